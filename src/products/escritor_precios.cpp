/*
 * Rewrites the prices that link products and wines to their suppliers, and derives a product's
 * mean purchase price from them. Each writer deletes all the rows of one product, wine or supplier
 * and inserts the given list, so an entry missing from the list is removed. Delete and inserts
 * belong in one transaction, or a failure between them would lose prices. The mean is read from
 * the stored rows, so it must be recalculated after the writers have run.
 */
#include "escritor_precios.h"

#include "platform/bd.h"
#include "platform/formato.h"
#include "proveedores_producto.h"
#include "registro/filas_enlazadas.h"

#include <QSet>
#include <QSqlQuery>

namespace productos {

// Text that cannot be read as a number gives a null value, which is distinct from a price of 0.
QVariant EscritorPrecios::costo(const QString& precio) {
    bool ok = false;
    const double v = plataforma::LeerNumero(precio, &ok);
    return ok ? QVariant(v) : QVariant();
}

QVariant EscritorPrecios::costo(const PrecioFila& fila) { return plataforma::valorPrecio(fila.precio, fila.valor); }

void EscritorPrecios::porProducto(plataforma::ConexionBD& bd, qint64 idProducto, const QList<PrecioFila>& filas) {
    bd.ejecutar("DELETE FROM PRODPRO WHERE IDPRODUCTO = ?", {idProducto});
    // The old rows are already gone here, so an entry that registroVigente turns down ends up with
    // no row.
    for (const PrecioFila& f : filas)
        if (registro::registroVigente(bd, "PRODPRO", "IDPROVEEDOR", f.id, f.nombre))
            bd.ejecutar("INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (?, ?, ?)",
                    {idProducto, f.id, costo(f)});
}

void EscritorPrecios::productosDeProveedor(plataforma::ConexionBD& bd, qint64 idProveedor,
                                           const QList<PrecioFila>& filas) {
    bd.ejecutar("DELETE FROM PRODPRO WHERE IDPROVEEDOR = ?", {idProveedor});
    for (const PrecioFila& f : filas)
        if (registro::registroVigente(bd, "PRODPRO", "IDPRODUCTO", f.id, f.nombre))
            bd.ejecutar("INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (?, ?, ?)",
                    {f.id, idProveedor, costo(f)});
}

void EscritorPrecios::vinosDeProveedor(plataforma::ConexionBD& bd, qint64 idProveedor, const QList<PrecioFila>& filas) {
    bd.ejecutar("DELETE FROM PROVVINO WHERE IDPROVEEDOR = ?", {idProveedor});
    for (const PrecioFila& f : filas)
        if (registro::registroVigente(bd, "PROVVINO", "IDVINO", f.id, f.nombre))
            bd.ejecutar("INSERT INTO PROVVINO (IDPROVEEDOR, IDVINO, costo) VALUES (?, ?, ?)",
                    {idProveedor, f.id, costo(f)});
}

void EscritorPrecios::porVino(plataforma::ConexionBD& bd, qint64 idVino, const QList<PrecioFila>& filas) {
    bd.ejecutar("DELETE FROM PROVVINO WHERE IDVINO = ?", {idVino});
    for (const PrecioFila& f : filas)
        if (registro::registroVigente(bd, "PROVVINO", "IDPROVEEDOR", f.id, f.nombre))
            bd.ejecutar("INSERT INTO PROVVINO (IDPROVEEDOR, IDVINO, costo) VALUES (?, ?, ?)",
                    {f.id, idVino, costo(f)});
}

// Costs of 2, NULL and 4 reach Calcular_precio as 2, 0 and 4.
QVariant EscritorPrecios::precioMedio(plataforma::ConexionBD& bd, qint64 idProducto) {
    // Each row counts once; a row without price counts as 0, as the grids show it.
    QSqlQuery q = bd.consulta("SELECT costo FROM PRODPRO WHERE IDPRODUCTO = ?", {idProducto});
    QList<double> precios;
    while (plataforma::siguienteFila(q)) precios << q.value(0).toDouble();
    // Null means that the product has no price rows, which differs from a mean of 0.
    if (precios.isEmpty()) return QVariant();
    return plataforma::precioCompra(Calcular_precio(precios, CriterioPrecio::Medio));
}

// Repeated keys are handled once: 5, 5, 8 makes two passes. The result adds up what the updates
// return.
int EscritorPrecios::recalcularPrecioCompra(plataforma::ConexionBD& bd, const QList<qint64>& productos) {
    int n = 0;
    QSet<qint64> hechos;
    for (qint64 id : productos) {
        if (hechos.contains(id)) continue;
        hechos.insert(id);
        const QVariant medio = precioMedio(bd, id);
        // A product without price rows keeps the purchase price it has.
        if (medio.isNull()) continue;
        n += bd.ejecutar("UPDATE PRODUCTOS SET preciomediodecompra = ? WHERE IDPRODUCTO = ? AND NUMPRODUCTO <> 0",
                         {medio, id});
    }
    return n;
}

}  // namespace productos
