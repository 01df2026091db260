/*
 * Runs the sheets' para-ordering dialog on the banquet table set under the banquet dialog's name,
 * passing the caller's editor, silent save and key lookup straight through.
 */
#include "ordenar_paras_banquetes.h"

#include "sheets/tablas_ficha.h"

namespace banquetes {

bool Ordenar_paras_fichas_banquetes(fichas::EditorFicha& editor, const std::function<bool()>& guardarSilencioso,
                                    const std::function<qint64()>& idFicha) {
    return fichas::Ordenar_paras_fichas(fichas::kFichasBanquete, editor, guardarSilencioso, idFicha,
                                        kOrdenarParasBanquetes);
}

}  // namespace banquetes
