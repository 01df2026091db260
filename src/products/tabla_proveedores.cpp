/*
 * Keeps a product's supplier rows in the cells of the grid itself, with no separate list beside
 * them. Rows read from the database pass through anadirFilas into cells, and filas() rebuilds them
 * from those cells, so a column must be written and read in the same form. The price cell is given
 * both its text and its value. Loading appends, so the grid has to be emptied with vaciar() before
 * another product's rows replace the current ones.
 */
#include "tabla_proveedores.h"

#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/consulta_preparada.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "shell/globales.h"
#include "shell/rejilla.h"

#include <QHeaderView>
#include <algorithm>

namespace productos {

QString mayorPrecio() { return plataforma::TextoPrecioCompra(9999999.9999); }
using shell::celdaTexto;

// The column count must be set before the heading is laid out, since setItem ignores a cell
// outside the grid.
TablaProveedores::TablaProveedores(QWidget* padre) : QTableWidget(padre) {
    setObjectName("Tabla_Proveedores");
    setColumnCount(kColumnas);
    shell::prepararRejilla(this);
    horizontalHeader()->setStretchLastSection(true);
    setFocusPolicy(Qt::NoFocus);
    Preparar_tabla_Tabla_Proveedores();
}

// Can run again on a filled grid: a row is created only when there is none, so supplier rows
// survive, and setItem deletes the heading cell it replaces. The currency symbol is read anew each
// time.
void TablaProveedores::Preparar_tabla_Tabla_Proveedores() {
    setUpdatesEnabled(false);
    if (rowCount() < 1) setRowCount(1);
    const QString cabeceras[kColumnas] = {QString(), "Id Proveedor", "Proveedor", "Persona de contacto", "Teléfono",
                                          "Precio (" + shell::Simbolo_moneda + ")"};
    for (int c = 0; c < kColumnas; ++c) {
        auto* cab = shell::celdaTitulo(this, cabeceras[c]);
        if (c == kPrecio) cab->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        setItem(0, c, cab);
    }
    // Widths in twips: the tick 300, then 40 %, 30 %, 15 % and 15 % of 9180.
    const int anchos[kColumnas] = {300, 0, 3672, 2754, 1377, 1377};
    // A width of 0 hides the column. The supplier id is hidden this way, yet its cell still holds
    // the text that filas() turns back into the key.
    for (int c = 0; c < kColumnas; ++c) {
        setColumnHidden(c, anchos[c] == 0);
        if (anchos[c]) setColumnWidth(c, plataforma::twipsAPixeles(anchos[c]));
    }
    // The largest price shows whole, with the cell's margins.
    setColumnWidth(kPrecio, std::max(columnWidth(kPrecio), fontMetrics().horizontalAdvance(mayorPrecio()) + 12));
    setUpdatesEnabled(true);
}

// Shrinking to one row deletes the supplier cells, and laying out the heading again picks up the
// current currency symbol.
void TablaProveedores::vaciar() {
    setRowCount(1);
    Preparar_tabla_Tabla_Proveedores();
}

void TablaProveedores::Visualizar_Tabla_Proveedores_producto(plataforma::ConexionBD& bd, qint64 id,
                                                             const QString& precioProducto,
                                                             const QVariant& valorProducto) {
    // Run at every step of the card: prepared once for the file's handle and kept with it.
    plataforma::ConsultaPreparada q(bd,
                                    "SELECT \"Prodpro.IDPROVEEDOR\", PROVEEDOR, Personadecontacto, TELEFONO, "
                                    "costo FROM informe_prodpro WHERE \"Productos.IDPRODUCTO\" = ? "
                                    "ORDER BY " +
                                        plataforma::sqlOrdenNombre("PROVEEDOR") + " ASC");
    // Parameters are numbered from 1 here, while the result columns below are numbered from 0.
    q.enlazar(1, id);
    QList<PrecioProveedor> filas;
    while (q.siguiente()) {
        PrecioProveedor p;
        p.idProveedor = q.valor(0).toLongLong();
        p.proveedor = q.valor(1).toString();
        p.contacto = q.valor(2).toString();
        p.telefono = q.valor(3).toString();
        const QVariant costo = q.valor(4);
        // Text and value must come from the same source, so both lines test the same null. A cost
        // of 0 is not null: it stays 0 and does not take the product's price.
        p.precio = costo.isNull() ? precioProducto : plataforma::TextoPrecioCompra(costo.toDouble());
        p.valor = costo.isNull() ? valorProducto : costo;
        filas << p;
    }
    anadirFilas(filas);
}

// Takes a list without ticks, so none can be carried over into the new rows. An empty list leaves
// the grid as it is.
void TablaProveedores::anadirFilas(const QList<PrecioProveedor>& filas) {
    if (filas.isEmpty()) return;
    setUpdatesEnabled(false);
    // The old row count is the index of the first new row: with the heading and two suppliers it
    // is 3. The rows must exist before setItem is called on them.
    int fila = rowCount();
    setRowCount(fila + int(filas.size()));
    for (const PrecioProveedor& p : filas) {
        setItem(fila, kMarca, shell::celdaMarca());
        setItem(fila, kIdProveedor, celdaTexto(QString::number(p.idProveedor)));
        setItem(fila, kProveedor, celdaTexto(p.proveedor));
        setItem(fila, kContacto, celdaTexto(p.contacto));
        setItem(fila, kTelefono, celdaTexto(p.telefono));
        setItem(fila, kPrecio, shell::celdaValor(plataforma::TipoValor::PrecioCompra, p.precio, p.valor));
        ++fila;
    }
    setUpdatesEnabled(true);
}

// Starts at row 1 to skip the heading and leaves out the tick column. An id cell whose text is not
// a number gives key 0.
QList<PrecioProveedor> TablaProveedores::filas() const {
    QList<PrecioProveedor> r;
    auto texto = [this](int f, int c) { return shell::textoCelda(this, f, c); };
    for (int f = 1; f < rowCount(); ++f) {
        PrecioProveedor p;
        p.idProveedor = texto(f, kIdProveedor).toLongLong();
        p.proveedor = texto(f, kProveedor);
        p.contacto = texto(f, kContacto);
        p.telefono = texto(f, kTelefono);
        p.precio = texto(f, kPrecio);
        p.valor = shell::valorCelda(item(f, kPrecio));
        r << p;
    }
    return r;
}

}  // namespace productos

#include "moc_tabla_proveedores.cpp"
