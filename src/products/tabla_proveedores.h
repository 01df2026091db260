#pragma once
#include "guardado_producto.h"

#include <QTableWidget>

namespace plataforma {
class ConexionBD;
}

// The product card's supplier grid `Tabla_Proveedores`: the working copy of the product's
// PRODPRO rows. It is filled when a product is shown, and the product's save writes back
// whatever it holds. Row 0 is the heading; one row per supplier below it, six columns: tick,
// supplier id (hidden), supplier, contact, telephone, price.
namespace productos {

// The largest purchase price the card shows (seven whole digits and four decimals), formatted:
// "9.999.999,9999". The price box and the suppliers' price column are sized for it.
QString mayorPrecio();

class TablaProveedores : public QTableWidget {
    Q_OBJECT
public:
    explicit TablaProveedores(QWidget* padre = nullptr);

    // Lays out the heading row and the column widths (the price heading carries the currency
    // symbol of the settings).
    void Preparar_tabla_Tabla_Proveedores();
    // Only the heading row left.
    void vaciar();
    // Appends the supplier rows of product `id`, by supplier name, each price with its sub-cent
    // digits; a row without price shows `precioProducto`, the product's own price as the card
    // shows it, and stands for `valorProducto`, the price that text stands for.
    void Visualizar_Tabla_Proveedores_producto(plataforma::ConexionBD& bd, qint64 id, const QString& precioProducto,
                                               const QVariant& valorProducto = QVariant());

    void anadirFilas(const QList<PrecioProveedor>& filas);
    // The supplier rows, top-down; each price with the exact value it stands for while its
    // cell shows it unchanged.
    QList<PrecioProveedor> filas() const;
    int filasProveedores() const { return rowCount() - 1; }

    enum Columna { kMarca = 0, kIdProveedor, kProveedor, kContacto, kTelefono, kPrecio, kColumnas };
};

}  // namespace productos
