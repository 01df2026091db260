/*
 * Moves portion controls between the database and the grid: it lists cartas and their dishes,
 * reads stored portions, adds up earlier controls, and saves or deletes a control. Portions are
 * keyed by sheet and by the group name as clave_nombre returns it, so stored and earlier figures
 * can be looked up in the same way. A save writes the control's own row first, because the dish
 * and print rows hang from its key, and then replaces both sets from the grid.
 */
#include "datos_raciones.h"

#include "menus/consultas_menu.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/nombres.h"
#include "registro/filas_enlazadas.h"

#include <QSqlQuery>

namespace control {

using plataforma::ConexionBD;
using plataforma::FechaBD;

QList<CartaDeLista> cartasDeLista(ConexionBD& bd) {
    QList<CartaDeLista> r;
    // Cartas with a Null or empty name are left out, and rowid settles the order of those sharing
    // a date.
    QSqlQuery q = bd.consulta("SELECT IdMenu, " + plataforma::sqlNombreConNumero("nombre", "IdMenu") +
                              " FROM Carta WHERE COALESCE(nombre, '') <> '' ORDER BY Fecha DESC, rowid");
    while (plataforma::siguienteFila(q)) r.append({q.value(0).toLongLong(), q.value(1).toString()});
    return r;
}

QList<LineaCarta> composicionCarta(ConexionBD& bd, qint64 idCarta) {
    QList<LineaCarta> r;
    QSqlQuery q = bd.consulta("SELECT IdMenuficha, idficha, clasif FROM Carta_fichas WHERE IdMenu = ? "
                              "ORDER BY orden, IdMenuficha",
                              {idCarta});
    while (plataforma::siguienteFila(q))
        r << LineaCarta{q.value(0).toLongLong(), q.value(1).toLongLong(), QString(), q.value(2).toString()};
    // The query brings no names: each line starts with an empty one and gets it here through its
    // own lookup.
    for (LineaCarta& l : r) l.nombre = menus::Nombre_Ficha(bd, l.idFicha);
    return r;
}

RacionesPorFicha racionesGuardadas(ConexionBD& bd, qint64 idControl) {
    RacionesPorFicha r;
    QSqlQuery q = bd.consulta("SELECT Id_ficha, clave_nombre(COALESCE(Para, '')), Raciones_S1, Raciones_S2 "
                              "FROM Control_raciones_fichas WHERE Id_control_raciones = ? ORDER BY rowid",
                              {idControl});
    while (plataforma::siguienteFila(q)) {
        const ClaveFicha k{q.value(0).toLongLong(), q.value(1).toString()};
        // Rows arrive in rowid order and the first of each key wins: a sheet stored twice in one
        // group with 5 and then 8 portions keeps 5. A Null portion reads as 0.
        if (!r.contains(k)) r.insert(k, {q.value(2).toDouble(), q.value(3).toDouble()});
    }
    return r;
}

QList<RejillaRaciones::Especial> especialesGuardados(ConexionBD& bd, qint64 idControl) {
    QList<RejillaRaciones::Especial> r;
    // The name comparison carries the second placeholder, which is why two values are bound
    // although only one question mark is visible here.
    QSqlQuery q = bd.consulta("SELECT Id_ficha, Raciones_S1, Raciones_S2 FROM Control_raciones_fichas "
                              "WHERE Id_control_raciones = ? AND " + plataforma::sqlMismoNombre("Para") + " ORDER BY rowid",
                              {idControl, plataforma::claveNombre(kPlatosDelDia)});
    while (plataforma::siguienteFila(q))
        r << RejillaRaciones::Especial{q.value(0).toLongLong(), QString(), q.value(1).toDouble(), q.value(2).toDouble()};
    // The portions shown are those of the first stored line of each sheet.
    const RacionesPorFicha guardadas = racionesGuardadas(bd, idControl);
    // A sheet stored on two lines stays as two entries, both with the same portions, since the
    // lookup goes by sheet and group and not by line.
    for (auto& e : r) {
        e.nombre = menus::Nombre_Ficha(bd, e.idFicha);
        const auto p = guardadas.value({e.idFicha, kPlatosDelDia});
        e.s1 = p.first;
        e.s2 = p.second;
    }
    return r;
}

RacionesPorFicha totalesAnteriores(ConexionBD& bd, qint64 idCarta, qint64 idControl, const QDate& fecha) {
    RacionesPorFicha r;
    if (!fecha.isValid()) return r;
    // The control being shown is excluded, so its own portions are not mixed into the earlier
    // ones. Other controls of the same carta on the same date do count, and taking ten characters
    // of Fecha leaves out any time stored after the date.
    QSqlQuery q = bd.consulta("SELECT f.Id_ficha, clave_nombre(COALESCE(f.Para, '')), SUM(f.Raciones_S1), SUM(f.Raciones_S2) "
                              "FROM Control_raciones_fichas AS f JOIN Control_raciones AS c ON c.Id = f.Id_control_raciones "
                              "WHERE c.Id <> ? AND c.Id_Carta = ? AND substr(c.Fecha, 1, 10) <= ? "
                              "GROUP BY f.Id_ficha, clave_nombre(COALESCE(f.Para, ''))",
                              {idControl, idCarta, FechaBD(fecha)});
    // Rounding to one decimal removes the residue of binary sums: 0.1 + 0.2 is held as
    // 0.30000000000000004 and comes out as 0.3.
    while (plataforma::siguienteFila(q))
        r.insert({q.value(0).toLongLong(), q.value(1).toString()},
                 {plataforma::redondear(q.value(2).toDouble(), 1), plataforma::redondear(q.value(3).toDouble(), 1)});
    return r;
}

// Several sheets may share the name: the lowest IDCLASI_FICHA wins, then the name order, then the
// lowest key. Only sheets with RB = 0 are considered, and 0 means that none matched.
qint64 Ficha_id(ConexionBD& bd, const QString& nombre) {
    const QVariant v = bd.valor(
        "SELECT IDFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 "
        "AND " +
            plataforma::sqlMismoNombre("NOMBREFICHA") + " ORDER BY IDCLASI_FICHA, " +
            plataforma::sqlOrdenNombre("NOMBREFICHA") + ", IDFICHA LIMIT 1",
        {plataforma::claveNombre(nombre)});
    return v.isValid() ? v.toLongLong() : 0;
}

menus::ListaFichas listaPlatosDelDia(qint64 numClasi) {
    // Base recipes are never offered, whichever the classification.
    return menus::ListaFichas{.conRecetasBase = false, .clasificacion = numClasi != 0 ? numClasi : -1};
}

// Returns the key the control ends up with, which differs from `id` when the row had to be added;
// the caller must go on with the returned one.
qint64 guardarControl(ConexionBD& bd, qint64 id, const CabeceraControl& c, const RejillaRaciones& r) {
    // The carta, checked: one deleted meanwhile stops the save (a control needs its carta).
    registro::claveVigente(bd, "Control_raciones", "Id_Carta", c.idCarta ? QVariant(c.idCarta) : QVariant(), c.carta);
    // These totals cover the whole grid and go into the control's row before the loop below finds
    // out which sheets are gone, so they may be lowered afterwards.
    const auto [s1, s2] = r.totalesServicio();
    // The diners as the box reads them: "2," is 2 and a separator alone 0.
    const QVariant pax = c.pax.isEmpty() ? QVariant() : QVariant(plataforma::CLng(plataforma::LeerNumero(c.pax)));
    const QVariant obs = c.observaciones.isEmpty() ? QVariant() : QVariant(c.observaciones);
    // Both statements share this list: the UPDATE puts the key after it and the INSERT before it.
    // A new column must take the same place in the list and in both SQL texts.
    const QVariantList cabecera{FechaBD(c.fecha), pax, obs, c.idCarta, s1, s2};
    // A control that another copy of the program removed meanwhile is added again, so that the
    // rows below never hang from a key that no longer exists.
    if (id == 0 || bd.ejecutar("UPDATE Control_raciones SET Fecha = ?, Num_comensales = ?, Observaciones = ?, "
                               "Id_Carta = ?, Num_raciones_S1 = ?, Num_raciones_S2 = ? WHERE Id = ?",
                               cabecera + QVariantList{id}) == 0) {
        // The old key is kept because `id` is about to change, and rows left under the old one
        // still have to be cleared. A control that was never saved has 0 here and nothing to
        // clear.
        const qint64 anterior = id;
        id = bd.siguienteId("Control_raciones", "Id");
        bd.ejecutar("INSERT INTO Control_raciones (Id, Fecha, Num_comensales, Observaciones, Id_Carta, Num_raciones_S1, "
                    "Num_raciones_S2) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    QVariantList{id} + cabecera);
        if (anterior != 0) {
            bd.ejecutar("DELETE FROM Control_raciones_fichas WHERE Id_control_raciones = ?", {anterior});
            bd.ejecutar("DELETE FROM Imprimir_control_raciones WHERE Id_Control = ?", {anterior});
        }
    }
    // The dish rows.
    bd.ejecutar("DELETE FROM Control_raciones_fichas WHERE Id_control_raciones = ?", {id});
    // Portions of the sheets skipped in the loop, gathered per service so that they can be taken
    // off the stored totals.
    double fueraS1 = 0, fueraS2 = 0;
    for (const LineaGuardada& l : r.lineasGuardar()) {
        // A sheet deleted meanwhile is named nowhere: neither its dish row, nor its print row,
        // nor its portions in the control's totals.
        if (!registro::registroVigente(bd, "Control_raciones_fichas", "Id_ficha", l.idFicha, l.nombre)) {
            fueraS1 += l.s1;
            fueraS2 += l.s2;
            continue;
        }
        bd.ejecutar("INSERT INTO Control_raciones_fichas (Id_control_raciones, Id_ficha, Raciones_S1, Raciones_S2, Para) "
                    "VALUES (?, ?, ?, ?, ?)",
                    {id, l.idFicha, l.s1, l.s2, l.para.isEmpty() ? QVariant() : QVariant(l.para)});
    }
    // The totals are rewritten only if a skipped sheet had portions: with s1 at 40 and a skipped
    // dish of 5.5, the stored figure becomes 34.5.
    if (fueraS1 != 0 || fueraS2 != 0)
        bd.ejecutar("UPDATE Control_raciones SET Num_raciones_S1 = ?, Num_raciones_S2 = ? WHERE Id = ?",
                    {plataforma::redondear(s1 - fueraS1, 1), plataforma::redondear(s2 - fueraS2, 1), id});
    // The print table (Pasar_informacion).
    bd.ejecutar("DELETE FROM Imprimir_control_raciones WHERE Id_Control = ?", {id});
    const QVariant carta = c.carta.isEmpty() ? QVariant() : QVariant(c.carta);
    // The print row's carta key follows its name: with no name both columns are Null, even though
    // the control's own row keeps the key.
    const QVariant idCarta = c.carta.isEmpty() ? QVariant() : QVariant(c.idCarta);
    for (const FilaImpresion& f : r.filasImpresion()) {
        // The same kind of check as for the dish rows, so a sheet that is gone gets no print row
        // either.
        if (!registro::registroVigente(bd, "Imprimir_control_raciones", "Id_Ficha", f.idFicha, f.ficha)) continue;
        bd.ejecutar("INSERT INTO Imprimir_control_raciones (Id_Control, Fecha, Id_Carta, Carta, Num_Comensales, "
                    "Id_Ficha, Ficha, Clasificacion, Raciones_S1, Porc_rac_S1, Raciones_S2, Porc_rac_S2, Total, "
                    "Porc_total, Orden_para, Orden_ficha) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {id, FechaBD(c.fecha), idCarta, carta, pax, f.idFicha, f.ficha, f.clasificacion, f.s1, f.porcS1,
                     f.s2, f.porcS2, f.total, f.porcTotal, f.ordenPara, f.ordenFicha});
    }
    return id;
}

// Each pair gives a table and the column in it that holds the control's key. The print table is
// not among them; its rows are made again from the grid at each save.
QList<registro::FilasRegistro> filasRegistroControl() {
    return {{"Control_raciones", "Id"}, {"Control_raciones_fichas", "Id_control_raciones"}};
}

// The dependent rows go first, so at no step does a dish or print row point to a control already
// removed.
void borrarControl(ConexionBD& bd, qint64 id) {
    bd.ejecutar("DELETE FROM Control_raciones_fichas WHERE Id_control_raciones = ?", {id});
    bd.ejecutar("DELETE FROM Imprimir_control_raciones WHERE Id_Control = ?", {id});
    bd.ejecutar("DELETE FROM Control_raciones WHERE Id = ?", {id});
}

std::optional<QPair<double, double>> racionesDeFecha(ConexionBD& bd, const QDate& fecha) {
    QSqlQuery q = bd.consulta("SELECT count(*), SUM(Num_raciones_S1), SUM(Num_raciones_S2) FROM Control_raciones "
                              "WHERE substr(Fecha, 1, 10) = ?",
                              {FechaBD(fecha)});
    // An aggregate without GROUP BY returns a row even when nothing matches, so the count is what
    // tells a date without controls (no value) from one whose controls add up to 0.
    if (!plataforma::siguienteFila(q) || q.value(0).toLongLong() == 0) return std::nullopt;
    return QPair<double, double>{q.value(1).toDouble(), q.value(2).toDouble()};
}

}  // namespace control
