#pragma once
#include "platform/informes/trabajo.h"
#include "sheets/fichas_produccion.h"


// The base-recipe window: the kitchen's base recipes (stocks, sauces, doughs), kept as
// FICHASPRODUCCION rows with RB 1 and written and costed as production sheets. It is the sheet
// window and editor given the base-recipe table set (`fichas::kRecetasBase`) and the variant
// below: its captions and toolbar, its texts, no sale price, three tabs, a delete refused while a
// menu or a carta names the recipe, and its own unsaved-changes flag and product-refresh hooks.
namespace recetas {

extern bool Registro_modificado_Recetas_Base;

// The variant of the sheet window that makes it the base-recipe window.
fichas::VarianteFichas varianteRecetasBase();

class Recetas_Base : public fichas::Fichas_de_Produccion {
    Q_OBJECT
public:
    explicit Recetas_Base(QWidget* padre = nullptr);

    void Buscar_receta_base_nombre() { Buscar_ficha_nombre(); }
    // The click on `Ordenar_paras`: the silent save, then the para-ordering dialog, on the
    // base-recipe tables.
    void Ordenar_paras_fichas_RB() { Ordenar_paras_Click(); }

    // The designer printouts of the print menu, each a print job handed to the sheet window's
    // `impresora()` (tests put their own). Every one selects by key or by number, never by a
    // name pasted into the formula.
    void Imprimir_Ficha_actual();
    void Imprimir_varias_Ficha_de_Produccion();
    void Imprimir_Ficha_de_Produccion_clasificacion();
    void Imprimir_listado_Ficha_de_Produccion();
    void Imprimir_clasificacion_precio_coste();

    // The report-file printouts of one recipe, selected by its key, with the classification and
    // portions as the window shows them: the technical sheet; and the escandallo of the recipe
    // as stored (its number, classification and portions), scaled to the portions to make.
    static informes::TrabajoImpresion trabajoFichaTecnica(qint64 idFicha, qint64 numFicha, const QString& clasificacion);
    static informes::TrabajoImpresion trabajoEscandallo(plataforma::ConexionBD& bd, qint64 idFicha,
                                                        const QString& racionesElaborar);
    // Every report-file print goes through the sheet window's `lanzadorInformes()`.

protected:
    void menuPropio(const QString& clave) override;

private:
    // A job of the layout with the centre, restaurant and currency values and the subreports.
    static informes::TrabajoImpresion trabajo(const QString& disenio, const QString& titulo, bool clasificacion);
};

// Makes the main window's "Recetas Base" open this window.
void registrarVentanaRecetasBase();

}  // namespace recetas
