/*
 * Finds the last keys given to suppliers and clients, and reads one product by its key.
 */
#include "consultas.h"

#include "platform/bd.h"

#include <QSqlQuery>

namespace socios {

qint64 Ultimo_Id_Proveedor(plataforma::ConexionBD& bd) { return bd.ultimoIdDado("PROVEEDORES", "IDPROVEEDOR"); }

qint64 Ultimo_Id_Cliente(plataforma::ConexionBD& bd) { return bd.ultimoIdDado("CLIENTES", "IdClientes"); }

ProductoEncontrado Producto_de_clave(plataforma::ConexionBD& bd, const QVariant& id) {
    ProductoEncontrado r;
    // A null key and a key without a row both give the default record, whose id is 0. A row whose
    // NUMPRODUCTO is Null is also left out, as Null <> 0 is not true in SQL.
    if (id.isNull()) return r;
    QSqlQuery q = bd.consulta("SELECT IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra FROM PRODUCTOS "
                              "WHERE IDPRODUCTO = ? AND NUMPRODUCTO <> 0",
                              {id});
    if (!plataforma::siguienteFila(q)) return r;
    r.id = q.value(0).toLongLong();
    r.nombre = q.value(1).toString();
    r.unidad = q.value(2).toString();
    r.precio = q.value(3).isNull() ? QVariant() : QVariant(q.value(3).toDouble());
    return r;
}

}  // namespace socios
