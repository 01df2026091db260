/*
 * Works out the rows of a purchase order, a quantity and an amount each, from a menu's sheets, a
 * carta's sheets or the rows staged in Rdos_consultas. The readers pass unrounded quantities to
 * linea, directly or after porProducto has added them up, and linea does the rounding.
 * ponerCifrasPedido takes such a reader and gives a print job four sets of scratch rows, whose
 * sums add figures that are already rounded.
 */
#include "pedido.h"

#include "platform/bd.h"
#include "platform/formato.h"

#include <QHash>
#include <QSqlQuery>

namespace menus {

double importePedido(double cantidad, double precio) { return plataforma::redondear(cantidad * precio, 2); }

namespace {

LineaPedido linea(const QString& clave, qint64 producto, double cantidad, double precio, const QString& grupo = {}) {
    LineaPedido l;
    l.clave = clave;
    l.idProducto = producto;
    l.grupo = grupo;
    l.cantidad = plataforma::redondear(cantidad, 3);
    l.precio = precio;
    // Taken from the unrounded quantity, not from l.cantidad: 0.0004 at a price of 100 prints a
    // quantity of 0 but an amount of 0.04.
    l.importe = importePedido(cantidad, precio);
    return l;
}

// Rows of (key, product, exact quantity, price) added up by product, in the order met.
QList<LineaPedido> porProducto(QSqlQuery& q) {
    // The hash has no order of its own, so this list keeps the products as first met.
    QList<qint64> orden;
    QHash<qint64, std::pair<double, double>> suma;  // product → quantity, price
    while (plataforma::siguienteFila(q)) {
        const qint64 p = q.value(1).toLongLong();
        if (!suma.contains(p)) {
            orden << p;
            // The first row's price serves for the whole product: both queries read it from
            // PRODUCTOS, so it does not vary by line.
            suma.insert(p, {0.0, q.value(3).toDouble()});
        }
        suma[p].first += q.value(2).toDouble();
    }
    QList<LineaPedido> r;
    // Rounding waits for the full sum: three lines of 0.0004 make 0.0012 and print 0.001, where
    // rounding each first would give 0.
    for (qint64 p : orden) r << linea(QString::number(p), p, suma[p].first, suma[p].second);
    return r;
}

// A line of 2 with factor 1.5, ten diners and 4 portions gives 2 × 1.5 × 10 / 4 = 7.5. Callers
// read the columns by position, so their order is fixed.
const QString kLineasMenu =
    "SELECT mf.idmenuficha || '-' || l.Id_fichasproducto, p.IDPRODUCTO, "
    "COALESCE(l.Cantidad, 0) * COALESCE(mf.factorescandallo, 0) * COALESCE(NULLIF(m.pax, 0), 1) / "
    "COALESCE(NULLIF(f.NUMRACIONES, 0), 1), COALESCE(p.preciomediodecompra, 0) "
    "FROM menus_fichas mf JOIN Menus m ON m.IdMenu = mf.idmenu JOIN FICHASPRODUCCION f ON f.IDFICHA = mf.idficha "
    "JOIN FICHASPRODUCTO l ON l.idficha = mf.idficha JOIN PRODUCTOS p ON p.IDPRODUCTO = l.IDPRODUCTO AND "
    "p.NUMPRODUCTO <> 0 WHERE mf.idmenu = ? ORDER BY mf.rowid, l.rowid";

}  // namespace

QList<LineaPedido> lineasPedidoMenu(plataforma::ConexionBD& bd, qint64 idMenu) {
    QList<LineaPedido> r;
    QSqlQuery q = bd.consulta(kLineasMenu, {idMenu});
    while (plataforma::siguienteFila(q))
        r << linea(q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toDouble(), q.value(3).toDouble());
    return r;
}

QList<LineaPedido> productosPedidoMenu(plataforma::ConexionBD& bd, qint64 idMenu) {
    QSqlQuery q = bd.consulta(kLineasMenu, {idMenu});
    return porProducto(q);
}

QList<LineaPedido> productosPedidoCarta(plataforma::ConexionBD& bd, qint64 idCarta, qint64 pax) {
    // The empty first column keeps product, quantity and price where porProducto reads them. The
    // first placeholder is the persons, the second the carta. Unlike a menu's diners, 0 persons is
    // not turned into one and gives quantities of 0.
    QSqlQuery q = bd.consulta(
        "SELECT '', PRODUCTOS.IDPRODUCTO, COALESCE(FICHASPRODUCTO.Cantidad, 0) * COALESCE(Carta_fichas.factorescandallo, 0) "
        "/ FICHASPRODUCCION.NUMRACIONES * ?, COALESCE(PRODUCTOS.preciomediodecompra, 0) FROM Carta_fichas "
        "JOIN FICHASPRODUCCION ON FICHASPRODUCCION.IDFICHA = Carta_fichas.idficha "
        "JOIN FICHASPRODUCTO ON FICHASPRODUCTO.idficha = Carta_fichas.idficha "
        "JOIN PRODUCTOS ON PRODUCTOS.IDPRODUCTO = FICHASPRODUCTO.IDPRODUCTO "
        "WHERE Carta_fichas.IdMenu = ? AND COALESCE(FICHASPRODUCCION.NUMRACIONES, 0) <> 0 "
        "ORDER BY Carta_fichas.rowid, FICHASPRODUCTO.rowid",
        {pax, idCarta});
    return porProducto(q);
}

QList<LineaPedido> lineasPedidoProveedor(plataforma::ConexionBD& bd) {
    // The staged figures are whole numbers of hundred-thousandths (Columna_9 0: one portion).
    QSqlQuery q = bd.consulta(
        "SELECT rowid, Columna_7, CAST(Columna_4 AS REAL) / 100000.0, CAST(Columna_2 AS REAL) / 100000.0, "
        "CAST(Columna_10 AS REAL), CAST(Columna_9 AS REAL) / 100000.0, CAST(Columna_3 AS REAL) / 100000.0 "
        "FROM Rdos_consultas");
    QList<LineaPedido> r;
    while (plataforma::siguienteFila(q)) {
        const double raciones = q.value(5).toDouble();
        const double cantidad = q.value(2).toDouble() * q.value(3).toDouble() * q.value(4).toDouble() /
                                (raciones == 0 ? 1.0 : raciones);
        // With product 0 for every staged row, only the grouping by supplier tells them apart in
        // the sums.
        r << linea(q.value(0).toString(), 0, cantidad, q.value(6).toDouble(), q.value(1).toString());
    }
    return r;
}

void ponerCifrasPedido(informes::TrabajoImpresion& t, const LeerPedido& leer) {
    // One reading for every set: the rows, their sums by product and by group, the total.
    struct Cifras {
        informes::FilasTrabajo filas, productos, grupos, total;
    };
    // Holds its own copy of leer and reads nothing until it is called with a connection.
    auto calcular = [leer](plataforma::ConexionBD& bd) {
        Cifras c;
        c.filas.columnas = QStringList{"CANTIDAD", "PRECIO", "IMPORTE"};
        c.productos.columnas = QStringList{"CANTIDAD_PRODUCTO", "IMPORTE_PRODUCTO"};
        c.grupos.columnas = QStringList{"IMPORTE_GRUPO"};
        c.total.columnas = QStringList{"TOTAL_PEDIDO"};
        QHash<qint64, std::pair<double, double>> productos;
        QHash<QString, double> grupos;
        double total = 0;
        for (const LineaPedido& l : leer(bd)) {
            c.filas.poner(l.clave, {l.cantidad, l.precio, l.importe});
            // Adds the rounded figures: three amounts of 1.004 print as 1.00 each and sum to 3.00,
            // not 3.01.
            productos[l.idProducto].first += l.cantidad;
            productos[l.idProducto].second += l.importe;
            grupos[l.grupo] += l.importe;
            total += l.importe;
        }
        // The terms are already rounded; rounding again removes the binary noise of adding
        // doubles.
        for (auto it = productos.begin(); it != productos.end(); ++it)
            c.productos.poner(it.key(), {plataforma::redondear(it->first, 3), plataforma::redondear(it->second, 2)});
        for (auto it = grupos.begin(); it != grupos.end(); ++it) c.grupos.poner(it.key(), {plataforma::redondear(*it, 2)});
        c.total.poner(1, {plataforma::redondear(total, 2)});
        return c;
    };
    // Picks one set by member pointer. Working out a set runs the whole calculation, so leer has
    // to give the same rows each time for the sets to agree.
    auto conjunto = [calcular](informes::FilasTrabajo Cifras::*cual) {
        return informes::CalculoFilas([calcular, cual](plataforma::ConexionBD& bd, const QStringList&) {
            return calcular(bd).*cual;
        });
    };
    t.filas("PEDIDO_FILAS", conjunto(&Cifras::filas));
    t.filas("PEDIDO_PRODUCTO", conjunto(&Cifras::productos));
    t.filas("PEDIDO_GRUPO", conjunto(&Cifras::grupos));
    t.filas("PEDIDO_TOTAL", conjunto(&Cifras::total));
}

}  // namespace menus
