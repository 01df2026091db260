#pragma once
#include "rejilla_raciones.h"

#include <QDate>
#include <QStringList>
#include <optional>

#include "menus/servicio_menu.h"
#include "registro/estado_guardado.h"

namespace plataforma {
class ConexionBD;
}

// What the portion control reads and writes, on a connection its caller opened. Every value
// reaches SQL bound; dates are compared as dates ('yyyy-MM-dd').
namespace control {

// The carta list of the window: every carta with a name, newest date first, each with its key;
// two cartas of one name are shown with their numbers, "CARTA DE INVIERNO (nº 3)".
struct CartaDeLista {
    qint64 id = 0;
    QString nombre;
};
QList<CartaDeLista> cartasDeLista(plataforma::ConexionBD& bd);
// The dishes of carta `idCarta` in its order, each named by its sheet (" " when gone).
QList<LineaCarta> composicionCarta(plataforma::ConexionBD& bd, qint64 idCarta);
// The portions control `idControl` stores, by sheet and group (the first line of each).
RacionesPorFicha racionesGuardadas(plataforma::ConexionBD& bd, qint64 idControl);
// The day's specials control `idControl` stores, with their names and portions.
QList<RejillaRaciones::Especial> especialesGuardados(plataforma::ConexionBD& bd, qint64 idControl);
// The portions of every sheet and group in the other controls of carta `idCarta` dated up to
// `fecha`: one grouped query.
RacionesPorFicha totalesAnteriores(plataforma::ConexionBD& bd, qint64 idCarta, qint64 idControl, const QDate& fecha);
// The key of the production sheet (never a base recipe, never a blank name) named `nombre`;
// 0 when none.
qint64 Ficha_id(plataforma::ConexionBD& bd, const QString& nombre);
// The list of the specials' second step: the sheets of a classification, or every sheet that is
// not a base recipe (`numClasi` 0); its answer gives the sheet chosen (two of one name are listed
// with their numbers).
menus::ListaFichas listaPlatosDelDia(qint64 numClasi);

// A control's header as the window holds it.
struct CabeceraControl {
    QDate fecha;
    QString pax;            // digits; empty: Null
    QString observaciones;  // empty: Null
    qint64 idCarta = 0;
    QString carta;          // the carta's name as shown
};

// The save, on a connection inside the caller's transaction: the control's row (added when
// `id` is 0 or no longer stored), its dish rows and its rows of the print table. Returns the
// control's key. A carta or a dish's sheet deleted meanwhile: the save stops naming the carta,
// and leaves the dish out naming it (registro::claveVigente, registro::registroVigente).
qint64 guardarControl(plataforma::ConexionBD& bd, qint64 id, const CabeceraControl& c, const RejillaRaciones& r);
// Removes a control with its dish rows and print rows.
void borrarControl(plataforma::ConexionBD& bd, qint64 id);
// The rows a control is made of (its row and dish rows; the print rows follow them), which a
// save compares with those shown to find a change saved elsewhere.
QList<registro::FilasRegistro> filasRegistroControl();

// The portion totals of the controls of one date: (first service, second service); empty when
// no control has that date.
std::optional<QPair<double, double>> racionesDeFecha(plataforma::ConexionBD& bd, const QDate& fecha);

}  // namespace control
