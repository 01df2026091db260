#pragma once
#include "platform/informes/trabajo.h"
#include "tablas_ficha.h"

#include <QList>
#include <QString>
#include <optional>

// The printouts of the production-sheet window: the print jobs as plain values (tests read
// them and lay them out), and the steps that ask what to print. Sheets are always selected by
// their key (IDFICHA): a NUMFICHA repeats in block 0 and on the reserved row -1, and a base
// recipe may share a sheet's name. The listings leave out row -1 and the base recipes.
//
//     if (auto t = fichas::trabajoFichaActual(Id_ficha_actual())) shell::Lanzar_DSR(*t, {.maximizar = true});
namespace fichas {

// The figures of the sheet window that the costed sheet layouts print, worked out by the costing
// module (CosteFicha) for the sheets and lines the print reads, never by the layouts:
//  - "COSTE_FICHA", by IDFICHA: COSTE_TOTAL (Costo_ficha), COSTE_RACION (Costo_unitario),
//    PORC_COSTE (Porcentaje_MP, "-" without a sale price), COSTE_TOTAL_ESC (Costo_ficha_Esc);
//  - "COSTE_LINEA", by the line's key: PRECIO, COSTE, CANTIDAD_ESC and COSTE_ESC (columns 7, 8,
//    5 and 9 of the composition grid).
// Money goes as the number the window shows (rounded to cents as shown, so a layout's money
// format prints the window's digits), the percentage as the window's text. Each sheet is costed
// as its window shows it once loaded (its NUMRACIONES as portions and as portions to make), or,
// when `numRaciones` / `racionesElaborar` are given, with those texts (the cost breakdown of
// the sheet on screen, saved or not).
void ponerCostes(informes::TrabajoImpresion& t, const JuegoTablasFicha& j = kFichasProduccion,
                 const QString& numRaciones = QString(), const QString& racionesElaborar = QString());

// "{FICHASPRODUCCION.IDFICHA}=a Or {FICHASPRODUCCION.IDFICHA}=b ..."; "False" for no key.
QString seleccionPorIds(const QList<qint64>& ids);

// The sheet on screen, portrait production sheet.
informes::TrabajoImpresion trabajoFichaActual(qint64 idFicha);
// Chosen sheets as production sheets ("Vertical" portrait, anything else landscape).
informes::TrabajoImpresion trabajoFichasProduccion(const QString& seleccion, bool vertical,
                                                   const JuegoTablasFicha& j = kFichasProduccion);
// Technical sheets of a selection.
informes::TrabajoImpresion trabajoFichaTecnica(const QString& seleccion, bool vertical);
// Every production sheet by classification, with cost and price.
informes::TrabajoImpresion trabajoClasificacionPrecioCoste();

// The pickers: the tick list filled with the products of sheet `idFicha`, with every
// production sheet, or with every row of the sheet table (sheets and base recipes, for the
// export). Each item carries its key, so that two rows of one name stay apart.
void Preguntar_productos(qint64 idFicha, const QString& pregunta, const QString& titulo,
                         const JuegoTablasFicha& juego = kFichasProduccion);
void Preguntar_fichas(const QString& pregunta, const QString& titulo);
void Preguntar_fichas_RB(const QString& pregunta, const QString& titulo);

// The keys of the sheets ticked last (the first 300).
QList<qint64> fichasElegidas();

// The three steps that ask which sheets and how: the job, or nothing on a cancel at any step.
std::optional<informes::TrabajoImpresion> trabajoVariasFichas();
// Every production sheet, and those of one classification chosen, after the kind and
// orientation questions; nothing on a cancel.
std::optional<informes::TrabajoImpresion> trabajoListadoFichas();
std::optional<informes::TrabajoImpresion> trabajoFichasClasificacion();
// The photo sheet of every production sheet.
informes::TrabajoImpresion trabajoFotos();

// The report-file printouts: the blank sheet ("Corto" / "Largo"), the technical sheet and the
// cost breakdown of the sheet on screen, which take the classification, the portions and
// the portions to make as the window shows them.
informes::TrabajoImpresion trabajoFichaBlanco(bool largo);
informes::TrabajoImpresion trabajoFichaRevista(qint64 idFicha, qint64 numFicha, const QString& clasificacion);
informes::TrabajoImpresion trabajoEscandallo(qint64 idFicha, qint64 numFicha, const QString& clasificacion,
                                             const QString& numRaciones, const QString& racionesElaborar,
                                             const JuegoTablasFicha& j = kFichasProduccion);
// The format question of the blank sheet; nothing on a cancel.
std::optional<informes::TrabajoImpresion> trabajoFichaBlancoPreguntado();

// The three steps and the print; nothing is shown on a cancel at any step.
void Imprimir_varias_Ficha_de_Produccion();

}  // namespace fichas
