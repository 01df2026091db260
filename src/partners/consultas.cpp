#include "consultas.h"

#include "platform/bd.h"

#include <QSqlQuery>

namespace socios {

qint64 Ultimo_Id_Proveedor(plataforma::ConexionBD& bd) { return bd.ultimoIdDado("PROVEEDORES", "IDPROVEEDOR"); }

qint64 Ultimo_Id_Cliente(plataforma::ConexionBD& bd) { return bd.ultimoIdDado("CLIENTES", "IdClientes"); }

ProductoEncontrado Id_producto(plataforma::ConexionBD& bd, const QString& nombre) {
    ProductoEncontrado r;
    QSqlQuery q = bd.consulta("SELECT IDPRODUCTO, UNIDADES, preciomediodecompra FROM PRODUCTOS "
                              "WHERE NUMPRODUCTO <> 0 AND upper(trim(PRODUCTO)) = upper(?) ORDER BY rowid LIMIT 1",
                              {nombre});
    if (!plataforma::siguienteFila(q)) return r;
    r.id = q.value(0).toLongLong();
    r.unidad = q.value(1).toString();
    r.precio = q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toDouble());
    return r;
}

VinoEncontrado Id_Vino(plataforma::ConexionBD& bd, const QString& nombre, const QString& volumen) {
    VinoEncontrado r;
    QSqlQuery q = bd.consulta("SELECT Idvino, preciocosto FROM Vinos WHERE nombre <> '' "
                              "AND upper(trim(nombre)) = upper(?) AND volbotellas = ? ORDER BY rowid LIMIT 1",
                              {nombre, volumen});
    if (!plataforma::siguienteFila(q)) return r;
    r.id = q.value(0).toLongLong();
    r.precio = q.value(1).toDouble();
    return r;
}

}  // namespace socios
