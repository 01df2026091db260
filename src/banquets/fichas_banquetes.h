#pragma once
#include "sheets/fichas_produccion.h"

// The banquet sheet window: the dishes of the banquets, kept apart from the production sheets
// in their own tables (FICHASDEPRODUCCION, RELACIONALFICHASPRODUCTOS, fichaselaboraciones,
// classified in clasifichasdeproduccion, materials marked Banquete 1) and numbered on their
// own. It is the sheet window and editor given the banquet table set (`fichas::kFichasBanquete`)
// and the variant below: its captions and toolbar, the banquet header (weight, size, seven
// mise-en-place texts, no language names), six tabs, its own pop-up menus and para-ordering
// dialog, a delete that asks about nothing else, and its own unsaved-changes flag. It prints
// through the sheet window's own print code, on its table set.
namespace banquetes {

extern bool Registro_modificado_Fichas_banquetes;

// The variant of the sheet window that makes it the banquet sheet window.
fichas::VarianteFichas varianteFichasBanquetes();

class Fichas_de_Produccion_banquetes : public fichas::Fichas_de_Produccion {
    Q_OBJECT
public:
    explicit Fichas_de_Produccion_banquetes(QWidget* padre = nullptr);
};

// Makes the main window's "Fichas de Producción de banquetes" open this window.
void registrarVentanaFichasBanquetes();

}  // namespace banquetes
