/*
 * Reads a stored sheet back from the database and shapes it for the editor and for the costing:
 * header values, ingredient lines and elaboration steps. Table names and most column names come
 * from a JuegoTablasFicha, so one set of statements serves several families of sheets. For a
 * single sheet, costearFichaGuardada reads the header, then the lines, turns both into an
 * EntradaCoste and passes that to CosteFicha::calcular. The versions that take a statement
 * `fichas` read many sheets in one query and hand each one to a callback while the rows are still
 * being stepped.
 */
#include "lectura_ficha.h"

#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/sentencia.h"

namespace fichas {

using plataforma::nombreSql;
// A sheet's lines are read on every show and every costing of a stored sheet (menus and cartas
// cost dozens at once): they are read through raw statements, skipping the generic query layer.
using plataforma::Sentencia;

namespace {

// A line's quantity as the grid shows it: plain number text, "0" when empty.
QString cantidadLeida(const Sentencia& q, int c) {
    // A null quantity must become "0" here, as both the grid lines and the bulk costing take their
    // text from this function and have to agree.
    return q.nulo(c) ? QStringLiteral("0") : plataforma::TextoNumero(q.real(c));
}

}  // namespace

QList<TramoPara> LecturaFicha::composicion(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha) {
    auto c = [](const QString& columna) { return "l." + nombreSql(columna); };
    // The NUMPRODUCTO condition sits in the join and not in the WHERE, so a line whose product is
    // missing or has number 0 still comes back, with null product columns. In the WHERE it would
    // drop the line. The columns are read below by position, so the SELECT order must not change
    // alone.
    const QString sql =
        QString("SELECT %1, %2, %3, %4, %5, %6, p.PRODUCTO, p.UNIDADES, p.preciomediodecompra FROM %7 AS l "
                "LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = %2 AND p.NUMPRODUCTO <> 0 "
                "WHERE %8 = ? ORDER BY %6, %1")
            .arg(c(j.colLineaId), c(j.colLineaProducto), c(j.colLineaCantidad), c(j.colLineaPara),
                 c(j.colLineaObservaciones), c(j.colLineaOrden), nombreSql(j.lineas), c(j.colLineaFicha));
    Sentencia q(bd, sql);
    // Parameters are numbered from 1, the result columns from 0.
    q.enlazar(1, idFicha);

    QList<TramoPara> tramos;
    QString anterior;
    // Needed when the first line has an empty para: it would equal the empty `anterior`, no run
    // would be opened and tramos.last() would be asked of an empty list.
    bool primera = true;
    while (q.paso()) {
        // The para as a name is stored (no blank at its ends, no character that shows nothing).
        const QString para = plataforma::nombreGuardado(q.texto(3));
        // A new run whenever the para changes, compared exactly (Salsa then SALSA: two runs).
        if (primera || para != anterior) {
            // Only the copy kept in the run is in capitals; `anterior` keeps the case as read,
            // which is what the next line is compared with.
            tramos.append(TramoPara{para.toUpper(), {}});
            anterior = para;
            primera = false;
        }
        TramoPara& tramo = tramos.last();
        LineaFicha l;
        l.idLinea = q.entero(0);
        l.idProducto = q.entero(1);
        l.cantidad = cantidadLeida(q, 2);
        l.para = tramo.para;
        l.observaciones = q.texto(4);
        l.orden = q.entero(5);
        l.nombre = q.texto(6);
        l.unidad = q.texto(7);
        l.precio = q.real(8);
        // Taken before the append, so the first line of a run gets 1 and the third gets 3.
        l.posicion = int(tramo.lineas.size()) + 1;
        tramo.lineas.append(std::move(l));
    }
    return tramos;
}

void LecturaFicha::lineasCoste(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, const QString& fichas,
                               const QVariantList& valores,
                               const std::function<void(qint64, const QList<LineaCoste>&)>& cadaFicha) {
    // The lines `composicion` reads, in its order, with what the costing reads of them.
    auto c = [](const QString& columna) { return "l." + nombreSql(columna); };
    // `fichas` is joined on after arg() has run, so a percent sign in it is not taken for a place
    // marker. It becomes part of the SQL, and its placeholders are the only ones in the statement.
    const QString sql =
        QString("SELECT %1, p.preciomediodecompra, %2 FROM %3 AS l "
                "LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = %4 AND p.NUMPRODUCTO <> 0 WHERE %2 IN (")
            .arg(c(j.colLineaCantidad), c(j.colLineaFicha), nombreSql(j.lineas), c(j.colLineaProducto)) +
        fichas + ") ORDER BY " + c(j.colLineaFicha) + ", " + c(j.colLineaOrden) + ", " + c(j.colLineaId);
    Sentencia q(bd, sql);
    for (int i = 0; i < valores.size(); ++i) q.enlazar(i + 1, valores[i]);
    QList<LineaCoste> lineas;
    qint64 ficha = 0;
    while (q.paso()) {
        const qint64 id = q.entero(2);
        // Rows come sorted by sheet key, so a new key means the previous sheet is complete. Keys
        // 4, 4, 7 give a call for 4 with two lines here, and the call for 7 after the loop.
        if (!lineas.isEmpty() && id != ficha) {
            // The list is cleared right after the call, so the callback must copy what it wants to
            // keep.
            cadaFicha(ficha, lineas);
            lineas.clear();
        }
        ficha = id;
        lineas.append(LineaCoste{cantidadLeida(q, 0), q.real(1), false});
    }
    if (!lineas.isEmpty()) cadaFicha(ficha, lineas);
}

// Unlike the para of an ingredient line, a step's para keeps the case it was stored with.
QList<PasoFicha> LecturaFicha::elaboraciones(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha) {
    const QString sql = QString("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? ORDER BY %4, %1")
                            .arg(nombreSql(j.colPasoId), nombreSql(j.colPasoPara), nombreSql(j.colPasoTexto),
                                 nombreSql(j.colPasoOrden), nombreSql(j.pasos), nombreSql(j.colPasoFicha));
    Sentencia q(bd, sql);
    q.enlazar(1, idFicha);
    QList<PasoFicha> pasos;
    while (q.paso())
        pasos.append(PasoFicha{q.entero(0), plataforma::nombreGuardado(q.texto(1)), q.texto(2), q.entero(3)});
    return pasos;
}

CabeceraCoste LecturaFicha::cabecera(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha) {
    Sentencia q(bd, QString("SELECT NOMBREFICHA, NUMRACIONES, %1 FROM %2 WHERE IDFICHA = ?")
                        .arg(nombreSql(j.colPrecioVenta), nombreSql(j.cabecera)));
    q.enlazar(1, idFicha);
    // Without a matching row the default value goes back, with hallada false and the rest empty.
    CabeceraCoste c;
    if (!q.paso()) return c;
    c.hallada = true;
    c.nombre = q.texto(0);
    c.numRaciones = q.valor(1);
    c.precioVenta = q.valor(2);
    return c;
}

// A key without a header row causes no call, so the callback never receives hallada false.
void LecturaFicha::cabeceras(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, const QString& fichas,
                             const QVariantList& valores,
                             const std::function<void(qint64, const CabeceraCoste&)>& cadaFicha) {
    // What `cabecera` reads, for many sheets at once.
    Sentencia q(bd, QString("SELECT NOMBREFICHA, NUMRACIONES, %1, IDFICHA FROM %2 WHERE IDFICHA IN (")
                            .arg(nombreSql(j.colPrecioVenta), nombreSql(j.cabecera)) +
                        fichas + ")");
    for (int i = 0; i < valores.size(); ++i) q.enlazar(i + 1, valores[i]);
    while (q.paso()) {
        CabeceraCoste c;
        c.hallada = true;
        c.nombre = q.texto(0);
        c.numRaciones = q.valor(1);
        c.precioVenta = q.valor(2);
        cadaFicha(q.entero(3), c);
    }
}

QList<LineaCoste> LecturaFicha::lineasCoste(const QList<TramoPara>& tramos) {
    QList<LineaCoste> lineas;
    for (const TramoPara& t : tramos)
        for (const LineaFicha& l : t.lineas) lineas.append(LineaCoste{l.cantidad, l.precio, false});
    return lineas;
}

EntradaCoste LecturaFicha::entradaCoste(const CabeceraCoste& cabecera, const QList<TramoPara>& tramos,
                                        const QString& simbolo) {
    EntradaCoste e;
    e.lineas = lineasCoste(tramos);
    // Null and zero stay apart: a null NUMRACIONES gives empty text, a stored 0 gives "0".
    e.numRaciones = cabecera.numRaciones.isNull() ? QString() : QString::number(cabecera.numRaciones.toLongLong());
    e.racionesElaborar = e.numRaciones;
    e.precioVenta =
        cabecera.precioVenta.isNull() ? QString() : plataforma::textoValor(plataforma::TipoValor::PrecioVenta, cabecera.precioVenta.toDouble());
    e.simbolo = simbolo;
    return e;
}

FichaCosteada costearFichaGuardada(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha,
                                   const QString& simbolo) {
    FichaCosteada f;
    f.cabecera = LecturaFicha::cabecera(bd, j, idFicha);
    // The lines are not read when the header is missing, but the costing still runs on the empty
    // input, so `coste` is filled in either case.
    if (f.cabecera.hallada) f.tramos = LecturaFicha::composicion(bd, j, idFicha);
    f.coste = CosteFicha::calcular(LecturaFicha::entradaCoste(f.cabecera, f.tramos, simbolo));
    return f;
}

}  // namespace fichas
