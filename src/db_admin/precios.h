#pragma once
#include "products/proveedores_producto.h"

#include <QString>

// The purchase price of every product worked out again from its suppliers' prices.
namespace bdadmin {

struct ResultadoPrecios {
    int analizados = 0;    // every product row
    int actualizados = 0;  // the products with at least one supplier price
};

// Sets PRODUCTOS.preciomediodecompra of every product that has supplier prices (PRODPRO.costo
// with a value) to their mean, highest or lowest, kept to four decimals. One transaction:
// on failure (ErrorBD is thrown) every price stays as it was.
ResultadoPrecios actualizarPreciosCompra(const QString& rutaBD, productos::CriterioPrecio criterio);

// The command `opcion_actualizar_precios`.
void Actualizar_precios();

}  // namespace bdadmin
