#include "lectura_ficha.h"

#include "platform/bd.h"
#include "platform/formato.h"

#include <QSqlQuery>

namespace fichas {

using plataforma::nombreSql;

QList<TramoPara> LecturaFicha::composicion(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha) {
    auto c = [](const QString& columna) { return "l." + nombreSql(columna); };
    const QString sql =
        QString("SELECT %1, %2, %3, %4, %5, %6, p.PRODUCTO, p.UNIDADES, p.preciomediodecompra FROM %7 AS l "
                "LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = %2 AND p.NUMPRODUCTO <> 0 "
                "WHERE %8 = ? ORDER BY %6, %1")
            .arg(c(j.colLineaId), c(j.colLineaProducto), c(j.colLineaCantidad), c(j.colLineaPara),
                 c(j.colLineaObservaciones), c(j.colLineaOrden), nombreSql(j.lineas), c(j.colLineaFicha));
    QSqlQuery q = bd.consulta(sql, {idFicha});
    q.setForwardOnly(true);

    QList<TramoPara> tramos;
    QString anterior;
    bool primera = true;
    while (q.next()) {
        const QString para = q.value(3).toString().trimmed();
        // A new run whenever the para changes, compared exactly (Salsa then SALSA: two runs).
        if (primera || para != anterior) {
            tramos.append(TramoPara{para.toUpper(), {}});
            anterior = para;
            primera = false;
        }
        TramoPara& tramo = tramos.last();
        LineaFicha l;
        l.idLinea = q.value(0).toLongLong();
        l.idProducto = q.value(1).toLongLong();
        const QVariant cantidad = q.value(2);
        l.cantidad = cantidad.isNull() ? QStringLiteral("0") : plataforma::TextoNumero(cantidad.toDouble());
        l.para = tramo.para;
        l.observaciones = q.value(4).toString();
        l.orden = q.value(5).toLongLong();
        l.nombre = q.value(6).toString();
        l.unidad = q.value(7).toString();
        l.precio = q.value(8).toDouble();
        l.posicion = int(tramo.lineas.size()) + 1;
        tramo.lineas.append(std::move(l));
    }
    return tramos;
}

QList<PasoFicha> LecturaFicha::elaboraciones(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha) {
    const QString sql = QString("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? ORDER BY %4, %1")
                            .arg(nombreSql(j.colPasoId), nombreSql(j.colPasoPara), nombreSql(j.colPasoTexto),
                                 nombreSql(j.colPasoOrden), nombreSql(j.pasos), nombreSql(j.colPasoFicha));
    QSqlQuery q = bd.consulta(sql, {idFicha});
    q.setForwardOnly(true);
    QList<PasoFicha> pasos;
    while (q.next())
        pasos.append(PasoFicha{q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toString(),
                               q.value(3).toLongLong()});
    return pasos;
}

CabeceraCoste LecturaFicha::cabecera(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha) {
    QSqlQuery q = bd.consulta(QString("SELECT NOMBREFICHA, NUMRACIONES, %1 FROM %2 WHERE IDFICHA = ?")
                                  .arg(nombreSql(j.colPrecioVenta), nombreSql(j.cabecera)),
                              {idFicha});
    CabeceraCoste c;
    if (!q.next()) return c;
    c.hallada = true;
    c.nombre = q.value(0).toString();
    c.numRaciones = q.value(1);
    c.precioVenta = q.value(2);
    return c;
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
    e.numRaciones = cabecera.numRaciones.isNull() ? QString() : QString::number(cabecera.numRaciones.toLongLong());
    e.racionesElaborar = e.numRaciones;
    e.precioVenta =
        cabecera.precioVenta.isNull() ? QString() : plataforma::Format(cabecera.precioVenta.toDouble(), "#,##0.00");
    e.simbolo = simbolo;
    return e;
}

FichaCosteada costearFichaGuardada(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idFicha,
                                   const QString& simbolo) {
    FichaCosteada f;
    f.cabecera = LecturaFicha::cabecera(bd, j, idFicha);
    if (f.cabecera.hallada) f.tramos = LecturaFicha::composicion(bd, j, idFicha);
    f.coste = CosteFicha::calcular(LecturaFicha::entradaCoste(f.cabecera, f.tramos, simbolo));
    return f;
}

}  // namespace fichas
