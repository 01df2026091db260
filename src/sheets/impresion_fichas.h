#pragma once
#include "platform/informes/trabajo.h"
#include "tablas_ficha.h"

#include <QList>
#include <QString>
#include <optional>

namespace plataforma {
class ConexionBD;
}

// The printouts of the sheet windows: the print jobs as plain values (tests read them and lay
// them out), and the steps that ask what to print. Production sheets and banquet sheets print
// through the same functions, each on its table set: the selections name the set's header
// table, the classification list is the set's, and the captions and titles say the set's
// `nombreImpresion`. Sheets are always selected by their key (IDFICHA): a NUMFICHA repeats in
// block 0 and on the reserved row -1, and a base recipe may share a sheet's name. The
// listings leave out row -1 and the rows of the other RB value.
//
//     if (auto t = fichas::trabajoFichaActual(Id_ficha_actual())) shell::Lanzar_DSR(*t, {.maximizar = true});
namespace fichas {

// The figures of the sheet window that the costed sheet layouts print, worked out by the costing
// module (CosteFicha) for the sheets and lines the print reads, never by the layouts:
//  - "COSTE_FICHA", by IDFICHA: COSTE_TOTAL (Costo_ficha), COSTE_RACION (Costo_unitario),
//    PORC_COSTE (Porcentaje_MP, "-" without a sale price), COSTE_TOTAL_ESC (Costo_ficha_Esc);
//  - "COSTE_LINEA", by the line's key: PRECIO, COSTE, CANTIDAD_ESC and COSTE_ESC (columns 7, 8,
//    5 and 9 of the composition grid), and CANTIDAD_FICHA (column 4). The two quantities go as
//    the grid writes them ("6", "0,036963").
// Money goes as the number the window shows (rounded to cents as shown, so a layout's money
// format prints the window's digits), the percentage as the window's text. Each sheet is costed
// as its window shows it once loaded (its NUMRACIONES as portions and as portions to make), or,
// when `numRaciones` / `racionesElaborar` are given, with those texts (the cost breakdown).
// Every costed job below carries them; a job built by hand for a costed layout adds them here.
// The layouts without costs: "RACIONES_FICHA" (RACIONES by IDFICHA), the portions each sheet
// is costed for as its window shows them ("1" for a sheet stored with none or 0).
void ponerRaciones(informes::TrabajoImpresion& t, const JuegoTablasFicha& juego = kFichasProduccion);
void ponerCostes(informes::TrabajoImpresion& t, const JuegoTablasFicha& juego = kFichasProduccion,
                 const QString& numRaciones = QString(), const QString& racionesElaborar = QString());

// "{FICHASPRODUCCION.IDFICHA}=a Or {FICHASPRODUCCION.IDFICHA}=b ..."; "False" for no key.
QString seleccionPorIds(const QList<qint64>& ids, const JuegoTablasFicha& juego = kFichasProduccion);

// The sheet on screen, portrait production sheet.
informes::TrabajoImpresion trabajoFichaActual(qint64 idFicha, const JuegoTablasFicha& juego = kFichasProduccion);
// Chosen sheets as production sheets ("Vertical" portrait, anything else landscape).
// `nombresApaisada`: the landscape sheet also gets the names in fields 9 and 10 (when the set
// asks for it).
informes::TrabajoImpresion trabajoFichasProduccion(const QString& seleccion, bool vertical,
                                                   const JuegoTablasFicha& juego = kFichasProduccion,
                                                   bool nombresApaisada = false);
// Technical sheets of a selection.
informes::TrabajoImpresion trabajoFichaTecnica(const QString& seleccion, bool vertical,
                                               const JuegoTablasFicha& juego = kFichasProduccion);
// Every sheet of the set by classification, with cost and price.
informes::TrabajoImpresion trabajoClasificacionPrecioCoste(const JuegoTablasFicha& juego = kFichasProduccion);

// The pickers: the tick list filled with the products of sheet `idFicha`, with every sheet of
// the set, or with every named row of the production-sheet table but the reserved one (sheets
// and base recipes, for the export). Each item carries its key, so that two rows of one name
// stay apart. Throws ErrorBD.
void Preguntar_productos(qint64 idFicha, const QString& pregunta, const QString& titulo,
                         const JuegoTablasFicha& juego = kFichasProduccion);
void Preguntar_fichas(const QString& pregunta, const QString& titulo, const JuegoTablasFicha& juego = kFichasProduccion);
void Preguntar_fichas_RB(const QString& pregunta, const QString& titulo);

// The keys of the sheets ticked last (the first 300).
QList<qint64> fichasElegidas();

// The three steps that ask which sheets and how: the job, or nothing on a cancel at any step.
std::optional<informes::TrabajoImpresion> trabajoVariasFichas(const JuegoTablasFicha& juego = kFichasProduccion);
// Every sheet of the set, and those of one classification chosen, after the kind and
// orientation questions; nothing on a cancel.
std::optional<informes::TrabajoImpresion> trabajoListadoFichas(const JuegoTablasFicha& juego = kFichasProduccion);
std::optional<informes::TrabajoImpresion> trabajoFichasClasificacion(const JuegoTablasFicha& juego = kFichasProduccion);
// The photo sheet of every sheet of the set.
informes::TrabajoImpresion trabajoFotos(const JuegoTablasFicha& juego = kFichasProduccion);

// The report-file printouts: the blank sheet ("Corto" / "Largo"), the technical sheet and the
// cost breakdown of the sheet on screen, which take the classification, the portions and
// the portions to make as the window shows them.
informes::TrabajoImpresion trabajoFichaBlanco(bool largo);
informes::TrabajoImpresion trabajoFichaRevista(qint64 idFicha, qint64 numFicha, const QString& clasificacion,
                                               const JuegoTablasFicha& juego = kFichasProduccion);
informes::TrabajoImpresion trabajoEscandallo(qint64 idFicha, qint64 numFicha, const QString& clasificacion,
                                             const QString& numRaciones, const QString& racionesElaborar,
                                             const JuegoTablasFicha& juego = kFichasProduccion);
// The cost breakdown of sheet `idFicha` as stored: its number, classification and portions
// read from the database (never the unsaved ones on screen), scaled to `racionesElaborar`.
informes::TrabajoImpresion trabajoEscandalloGuardado(plataforma::ConexionBD& bd, qint64 idFicha,
                                                     const QString& racionesElaborar,
                                                     const JuegoTablasFicha& juego = kFichasProduccion);
// The format question of the blank sheet; nothing on a cancel.
std::optional<informes::TrabajoImpresion> trabajoFichaBlancoPreguntado();

}  // namespace fichas
