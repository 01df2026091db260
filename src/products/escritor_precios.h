#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace plataforma {
class ConexionBD;
}

// The one writer of the suppliers' prices: PRODPRO (a product's price at a supplier) and
// PROVVINO (a wine's price at a supplier). The product window rewrites the rows of one
// product, the supplier window those of one supplier (products and wines), the wine window
// those of one wine; each rewrite
// deletes the rows it owns and inserts the grid's rows, inside the caller's transaction; a row
// whose product, wine or supplier was deleted meanwhile is not written, and the save in course
// names it (registro::registroVigente). It
// also recomputes a product's purchase price (`preciomediodecompra`) as the mean of every
// supplier's price.
namespace productos {

// One price row as a grid shows it: the other side of the pair (the supplier for a product's
// rows, the product or wine for a supplier's rows), the price text ("#,##0.00##") and the
// exact price it stands for (Null: the text read, to four decimals).
struct PrecioFila {
    qint64 id = 0;
    QString precio;
    QVariant valor;
    QString nombre;  // the other side's name as shown, for the message when it is gone
};

class EscritorPrecios {
public:
    // The price stored for a row: its exact price, or its text read once by the locale's rules
    // and kept to four decimals; Null when the text holds no number.
    static QVariant costo(const PrecioFila& fila);
    // An amount's text read once by the locale's rules: the number, or Null when it holds none.
    static QVariant costo(const QString& precio);

    // Rewrites the PRODPRO rows of product `idProducto` (`filas`: its suppliers).
    static void porProducto(plataforma::ConexionBD& bd, qint64 idProducto, const QList<PrecioFila>& filas);
    // Rewrites the PRODPRO rows of supplier `idProveedor` (`filas`: its products).
    static void productosDeProveedor(plataforma::ConexionBD& bd, qint64 idProveedor, const QList<PrecioFila>& filas);
    // Rewrites the PROVVINO rows of supplier `idProveedor` (`filas`: its wines).
    static void vinosDeProveedor(plataforma::ConexionBD& bd, qint64 idProveedor, const QList<PrecioFila>& filas);
    // Rewrites the PROVVINO rows of wine `idVino` (`filas`: its distributors).
    static void porVino(plataforma::ConexionBD& bd, qint64 idVino, const QList<PrecioFila>& filas);

    // Sets the purchase price of each product of `productos` (each once) to the mean of its
    // PRODPRO prices, kept to four decimals (halves away from zero). A product without
    // prices, a tea or a product no longer in PRODUCTOS is skipped. Returns how many were set.
    static int recalcularPrecioCompra(plataforma::ConexionBD& bd, const QList<qint64>& productos);
    // The mean of product `idProducto`'s PRODPRO prices, kept to four decimals; Null when it
    // has none.
    static QVariant precioMedio(plataforma::ConexionBD& bd, qint64 idProducto);
};

}  // namespace productos
