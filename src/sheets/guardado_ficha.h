#pragma once
#include "modelo_ficha.h"
#include "tablas_ficha.h"
#include "registro/estado_guardado.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace plataforma {
class ConexionBD;
}

// Writing and deleting sheets. Every function runs on the caller's open connection, inside the
// caller's write transaction (plataforma::Transaccion), so that a sheet's header, lines, steps
// and materials are stored or removed together or not at all:
//
//     plataforma::ConexionBD bd(ruta);
//     plataforma::Transaccion t(bd);
//     escribirCabeceraFicha(bd, juego, id, true, columnas);
//     Guardar_composicion_ficha(bd, juego, id, editor.composicion());
//     Guardar_elaboraciones_ficha(bd, juego, id, editor.elaboraciones());
//     Guardar_Materiales(bd, juego, id, editor.materiales());
//     t.confirmar();
//
// The production-sheet, base-recipe and banquet-sheet windows share these writers through
// their table set; values are always bound, names come only from the set.
namespace fichas {

// One column of the header row and the value it receives (a null QVariant stores Null).
struct ValorColumna {
    QString columna;
    QVariant valor;
};

// Inserts (`nueva`) or updates the header row `id` of the set with the columns given; the
// set's RB is written on production sheets and base recipes. Returns the rows changed (0 when
// a row to update no longer exists).
int escribirCabeceraFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id, bool nueva,
                          const QList<ValorColumna>& columnas);

// Rewrites the lines of sheet `id` from the composition grid, top-down: a header row makes its
// name (in capitals) the current para and counts one more para; each line still shown becomes
// a row with that para and that count as its `orden`. Lines above the first header get para ""
// and orden 0.
void Guardar_composicion_ficha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id,
                               const ModeloComposicion& m);
// Rewrites the steps of sheet `id` from the elaboration grid: one row per pair, keyed by
// siguienteIdElab, the header's text as its para, the step text (empty: Null), orden 1, 2, ...
void Guardar_elaboraciones_ficha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id,
                                 const ModeloElaboraciones& m);

// A material chosen for a sheet: the catalogue's Id and where it is used ("PA" pase,
// "PR" preparación); its name as shown names it when it has left the catalogue.
struct MaterialElegido {
    qint64 id = 0;
    QString para;
    QString nombre{};
    bool operator==(const MaterialElegido& o) const { return id == o.id && para == o.para; }
};
// Rewrites the materials of sheet `id` of the set (rows with the set's Banquete value only):
// pase rows first, then preparación rows, each in the order given. A material removed from the
// catalogue meanwhile is left out, and the save in course names it (registro::registroVigente).
void Guardar_Materiales(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id,
                        const QList<MaterialElegido>& materiales);
// The materials of sheet `id` as stored, pase first, in storing order; rows whose material left
// the catalogue are skipped.
QList<MaterialElegido> leerMateriales(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id);

// Removes sheet `id` of the set: its header row, lines, steps and materials (the set's Banquete
// value only), and the rows of `relacionadas` (table, column) that name it.
struct TablaRelacionada {
    QString tabla;
    QString columna;
};
void borrarFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id,
                 const QList<TablaRelacionada>& relacionadas = {});
// Removes the lines, steps and materials (the set's Banquete value only) kept under key `id`.
void borrarFilasDeFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id);
// True when the set holds a sheet of its own kind (its RB) with key `id`.
bool fichaGuardada(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id);

// The rows a sheet of the set is made of (its row, lines, steps and materials), which a save
// compares with those shown to find a change saved elsewhere.
QList<registro::FilasRegistro> filasRegistroFicha(const JuegoTablasFicha& j);

// The production sheet's related tables: menus, cartas and portion controls.
const QList<TablaRelacionada>& relacionadasFichaProduccion();

// A whole number typed in a field, as the engine stores it: rounded half to even, none for an
// empty text; `entero` false when the text holds a decimal part.
std::optional<qint64> numeroEntero(const QString& texto, bool* conDecimales = nullptr);

}  // namespace fichas
