#pragma once
#include "platform/informes/trabajo.h"
#include "sheets/fichas_produccion.h"

#include <functional>

// The banquet sheet window: the dishes of the banquets, kept apart from the production sheets
// in their own tables (FICHASDEPRODUCCION, RELACIONALFICHASPRODUCTOS, fichaselaboraciones,
// classified in clasifichasdeproduccion, materials marked Banquete 1) and numbered on their
// own. It is the sheet window and editor given the banquet table set (`fichas::kFichasBanquete`)
// and the variant below: its captions and toolbar, the banquet header (weight, size, seven
// mise-en-place texts, no language names), six tabs, its own pop-up menus and para-ordering
// dialog, a delete that asks about nothing else, and its own unsaved-changes flag.
namespace banquetes {

extern bool Registro_modificado_Fichas_banquetes;

// The variant of the sheet window that makes it the banquet sheet window.
fichas::VarianteFichas varianteFichasBanquetes();

class Fichas_de_Produccion_banquetes : public fichas::Fichas_de_Produccion {
    Q_OBJECT
public:
    explicit Fichas_de_Produccion_banquetes(QWidget* padre = nullptr);

    // A query or a menu window opens it at one sheet; null when the main window is not loaded.
    static Fichas_de_Produccion_banquetes* Ver_detalle_ficha_banquete(qint64 id, Origen origen);

    // ---- Prints -----------------------------------------------------------------------------
    // Every print is a job handed to `impresora()` (layouts: shell::Lanzar_DSR) or to
    // `lanzadorInformes()` (report files: shell::Lanzar_informe); tests put their own. Each one
    // selects the banquet sheets by key or by number, never by a name pasted into the formula.
    void Imprimir_Ficha_actual();
    void Imprimir_varias_Ficha_de_Produccion();
    void Imprimir_Ficha_de_Produccion_clasificacion();
    void Imprimir_listado_Ficha_de_Produccion();
    void Imprimir_clasificacion_precio_coste();
    void Imprimir_Ficha_Tecnica();
    void Imprimir_Ficha_blanco();
    void Imprimir_escandallo();
    void Imprimir_etiquetas();
    void Imprimir_fotos();
    static std::function<QWidget*(const informes::TrabajoImpresion&)>& impresora();
    static std::function<QWidget*(const informes::TrabajoImpresion&)>& lanzadorInformes();

    // The report-file jobs of one banquet sheet, selected by its key.
    static informes::TrabajoImpresion trabajoFichaTecnica(qint64 idFicha, qint64 numFicha, const QString& clasificacion);
    static informes::TrabajoImpresion trabajoEscandallo(qint64 idFicha, qint64 numFicha, const QString& clasificacion,
                                                        const QString& numRaciones, const QString& racionesElaborar);

protected:
    void menuPropio(const QString& clave) override;

private:
    // A job of a sheet layout with the centre, restaurant and currency values and its
    // subreports (`clasificacion`: the price-cost list's).
    static informes::TrabajoImpresion trabajo(const QString& disenio, const QString& titulo, bool clasificacion);
};

// Makes the main window's "Fichas de Producción de banquetes" open this window.
void registrarVentanaFichasBanquetes();

}  // namespace banquetes
