#pragma once
#include "platform/informes/trabajo.h"

#include <QList>
#include <QString>

namespace plataforma {
class ConexionBD;
}

// The figures of the purchase orders (menu and carta: by product, in total, with suppliers,
// grouped by supplier), worked out here and handed to the order prints as scratch rows: each
// row is the exact quantity × the stored price, rounded to cents once (the price prints with its
// sub-cent digits, "#,##0.00##", so that a reader can check the row), and every total is the sum
// of the rows printed above it. The definitions only lay them out.
namespace menus {

// One amount of an order: the exact quantity × the exact price, rounded to cents once.
double importePedido(double cantidad, double precio);

// An order row: its key in the print (a line, a product or a staged row), the product, the
// quantity as printed (to three decimals), the stored price, and their amount.
struct LineaPedido {
    QString clave;
    qint64 idProducto = 0;
    QString grupo;  // the supplier of a grouped order
    double cantidad = 0;
    double precio = 0;
    double importe = 0;
};

// The sheet lines of menu `idMenu` for its stored diners (none or 0: one), each the line's
// quantity × the dish's factor × the diners ÷ the sheet's portions (none or 0: one); keyed
// "idmenuficha-Id_fichasproducto".
QList<LineaPedido> lineasPedidoMenu(plataforma::ConexionBD& bd, qint64 idMenu);
// The same lines added up by product (keyed by IDPRODUCTO): the quantity is the sum of the
// exact quantities, and the amount that quantity × the price, rounded once.
QList<LineaPedido> productosPedidoMenu(plataforma::ConexionBD& bd, qint64 idMenu);
// The products of carta `idCarta` for `pax` persons, as productosPedidoMenu (sheets of no or
// 0 portions are left out, as the carta's order always did).
QList<LineaPedido> productosPedidoCarta(plataforma::ConexionBD& bd, qint64 idCarta, qint64 pax);
// The rows staged in Rdos_consultas for the order grouped by supplier (keyed by rowid),
// `grupo` the supplier.
QList<LineaPedido> lineasPedidoProveedor(plataforma::ConexionBD& bd);

// The scratch rows of an order print:
//  - `filas`: CANTIDAD, PRECIO, IMPORTE by the row's key;
//  - `porProducto` (lines only): CANTIDAD_PRODUCTO, IMPORTE_PRODUCTO by IDPRODUCTO, the sums of
//    the product's rows as printed;
//  - `porGrupo`: IMPORTE_GRUPO by supplier, the sum of its rows as printed;
//  - `total`: TOTAL_PEDIDO under key 1, the sum of every row as printed.
using LeerPedido = std::function<QList<LineaPedido>(plataforma::ConexionBD& bd)>;
void ponerCifrasPedido(informes::TrabajoImpresion& t, const LeerPedido& leer);

}  // namespace menus
