#pragma once
#include "sheets/ordenar_paras.h"

// The para-ordering dialog of the banquet sheet window: the sheets' dialog and rebuild
// (sheets/ordenar_paras.h) on the banquet tables, under the dialog's own name.
namespace banquetes {

inline constexpr char kOrdenarParasBanquetes[] = "Ordenar_paras_fichas_banquetes";

// The click on `Ordenar_paras` of the banquet window: the silent save, then the dialog.
bool Ordenar_paras_fichas_banquetes(fichas::EditorFicha& editor, const std::function<bool()>& guardarSilencioso,
                                    const std::function<qint64()>& idFicha);

}  // namespace banquetes
