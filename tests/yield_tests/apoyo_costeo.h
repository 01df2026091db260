#pragma once
#include "yield_tests/costeo_rendimiento.h"

#include <QStringList>

// A costing model with a product chosen at `precio` a kilo and the gross quantity `bruto`
// typed, and the texts of a run of cells of one row.
namespace apoyo {

inline rendimiento::CosteoTest conProducto(double precio, const QString& bruto) {
    rendimiento::CosteoTest m("€");
    m.elegirProducto("kg", precio);
    m.cantidad = bruto;
    m.cambiarCantidad();
    return m;
}

inline QStringList fila(const rendimiento::CosteoTest& m, int f, int desde, int hasta) {
    QStringList r;
    for (int c = desde; c <= hasta; ++c) r << m.celda(f, c);
    return r;
}

}  // namespace apoyo
