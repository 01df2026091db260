/*
 * Turns keys into names and names into keys for products, classifications and sheets, by SQL run
 * on the connection the caller passes in. The product lookups share one column list and one row
 * reader, so they fill the same struct. The sheet list and its reverse lookup share one query, so
 * a text shown in the list leads back to its key. No state is kept here between calls.
 */
#include "consultas_ficha.h"

#include "platform/bd.h"

#include <QSqlQuery>

namespace fichas {

using plataforma::nombreSql;

namespace {

// producto() reads these columns by position, so their order must match it; the trailing blank
// separates the WHERE that callers append.
const char* const kColumnasProducto = "SELECT IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra FROM PRODUCTOS ";

// Consumes one row at most; with none, the struct keeps its defaults and hallado stays false.
DatosProducto producto(QSqlQuery& q) {
    DatosProducto p;
    if (!plataforma::siguienteFila(q)) return p;
    p.hallado = true;
    p.id = q.value(0).toLongLong();
    p.nombre = q.value(1).toString();
    p.unidad = q.value(2).toString();
    p.precio = q.value(3).toDouble();
    return p;
}

}  // namespace

DatosProducto Nombre_Producto(plataforma::ConexionBD& bd, qint64 id) {
    QSqlQuery q = bd.consulta(QString(kColumnasProducto) + "WHERE IDPRODUCTO = ? AND NUMPRODUCTO <> 0", {id});
    return producto(q);
}

DatosProducto Id_producto(plataforma::ConexionBD& bd, const QString& nombre) {
    QSqlQuery q = bd.consulta(QString(kColumnasProducto) +
                                  "WHERE " + plataforma::sqlMismoNombre("PRODUCTO") +
                                  " AND NUMPRODUCTO <> 0 ORDER BY IDPRODUCTO LIMIT 1",
                              {plataforma::claveNombre(nombre)});
    return producto(q);
}

bool Producto_existe(plataforma::ConexionBD& bd, const QString& nombre) {
    return bd.hayFilas("SELECT 1 FROM PRODUCTOS WHERE " + plataforma::sqlMismoNombre("PRODUCTO") +
                           " AND NUMPRODUCTO <> 0 LIMIT 1",
                       {plataforma::claveNombre(nombre)});
}

QString Nombre_Clasificacion(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 id) {
    const QString tabla = nombreSql(j.clasificaciones);
    QSqlQuery q = bd.consulta(
        QString("SELECT CLASIFICACION FROM %1 WHERE NUMCLASI = ? ORDER BY rowid LIMIT 1").arg(tabla), {id});
    if (plataforma::siguienteFila(q)) return q.value(0).toString();
    // The second query runs only when no row matched, to tell an unknown number (one blank) from
    // an empty table (null string).
    return bd.hayFilas(QString("SELECT 1 FROM %1 LIMIT 1").arg(tabla)) ? QString(" ") : QString();
}

namespace {
QString sqlClasificaciones(const JuegoTablasFicha& j) {
    return "SELECT NUMCLASI, CLASIFICACION FROM " + nombreSql(j.clasificaciones);
}
}  // namespace

QList<registro::EntradaLista> clasificacionesGuardadas(plataforma::ConexionBD& bd, const JuegoTablasFicha& j) {
    return registro::entradasDeGuardadas(bd, sqlClasificaciones(j));
}

QString sqlListaFichas(const JuegoTablasFicha& j, const QString& condicion) {
    // The window count sees only rows that meet condicion. Two ARROZ sheets both numbered 1903,
    // with keys 12 and 40, are therefore told apart by 12 and 40.
    return "SELECT " + plataforma::sqlNombreConNumero(
                      "NOMBREFICHA",
                      // Its number, or its key where another of its name has the same number.
                      "CASE WHEN COUNT(*) OVER (PARTITION BY " + plataforma::sqlClaveNombre("NOMBREFICHA") +
                      ", NUMFICHA) > 1 THEN IDFICHA "
                      "ELSE COALESCE(NUMFICHA, IDFICHA) END") +
           " AS NOMBREFICHA, IDFICHA FROM " +
           nombreSql(j.cabecera) + " WHERE " + condicion + " ORDER BY 1 ASC, IDFICHA";
}

qint64 claveListaFichas(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, const QString& condicion,
                        const QString& texto) {
    // Pass the same condicion that built the list, since the labels depend on it. It may hold no
    // placeholder, as texto is the only value bound.
    const QVariant v = bd.valor("SELECT IDFICHA FROM (" + sqlListaFichas(j, condicion) +
                                    ") WHERE NOMBREFICHA = ? COLLATE BINARY ORDER BY IDFICHA LIMIT 1",
                                {texto});
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

}  // namespace fichas
