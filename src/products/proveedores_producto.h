#pragma once
#include "guardado_producto.h"
#include "platform/formato.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace plataforma {
class ConexionBD;
}

// The suppliers of a product and the price each one charges, as the product card's supplier
// grid edits them (the card reads them from PRODPRO and its save writes them back), and the
// purchase price worked out from those prices. Nothing here touches a window.
namespace productos {

// One supplier row of the grid: the supplier's price and whether the row is ticked.
struct FilaProveedor : PrecioProveedor {
    bool marcada = false;
};

// A supplier picked from a list, read by its key.
struct ProveedorEncontrado {
    qint64 id = 0;  // 0: no supplier has that key
    QString nombre;
    QString contacto;
    QString telefono;
};

// The supplier keyed `id` (a supplier's key travels from the list it was picked in: another of
// the same name is never the one read). Throws plataforma::ErrorBD.
ProveedorEncontrado Proveedor_de_clave(plataforma::ConexionBD& bd, const QVariant& id);

// The supplier rows of one product, in the order the grid shows them.
class FilasProveedores {
public:
    const QList<FilaProveedor>& filas() const { return filas_; }
    const FilaProveedor& fila(int i) const { return filas_.at(i); }
    int size() const { return int(filas_.size()); }
    bool isEmpty() const { return filas_.isEmpty(); }

    void vaciar() { filas_.clear(); }
    void establecer(const QList<FilaProveedor>& filas) { filas_ = filas; }

    // Index of the row of the supplier keyed `idProveedor`; -1 when none.
    int indiceDe(qint64 idProveedor) const;
    // Appends the row and sorts the rows by supplier name (each row whole, its tick with it).
    // Returns the index the row ended at.
    int anadir(const FilaProveedor& f);
    // Toggles the tick of row `i`; returns the new state.
    bool alternarMarca(int i);
    int marcadas() const;
    // Removes the ticked rows; returns how many went.
    int quitarMarcadas();

    // Every row's price as a number (its exact price: plataforma::valorPrecio), in row order.
    QList<double> precios() const;
    // The rows as the product's save takes them.
    QList<PrecioProveedor> preciosProveedores() const;

private:
    QList<FilaProveedor> filas_;
};

// The three ways of working out the purchase price from the supplier prices.
enum class CriterioPrecio { Medio, Maximo, Minimo };

// The choices offered, in the order they are passed to the list prompt.
inline const QString kPrecioMedio = "Precio medio";
inline const QString kPrecioMaximo = "Precio máximo";
inline const QString kPrecioMinimo = "Precio mínimo";
std::optional<CriterioPrecio> criterioDeTexto(const QString& eleccion);

// The mean, highest or lowest of `precios`; 0 for an empty list. The lowest is taken over the
// prices themselves, whatever their size.
double Calcular_precio(const QList<double>& precios, CriterioPrecio criterio);

// A price answered in the amount prompt, formatted "#,##0.00" (an amount in cents), or, for a
// purchase price per unit (`compra`), kept to four decimals and shown with its sub-cent digits
// ("#,##0.00##": 0,004); an answer that holds no number (only a decimal or thousands separator)
// counts as 0. Empty for a cancel ("|") or a blank answer, and for an answer the strict reader
// refuses or a negative price, which is told (titled `titulo`) with the number boxes' own message.
QString precioRespondido(const QString& respuesta, const QString& titulo, bool compra = false);
// Asks a price in the amount prompt (in the format of the price's kind, default `defecto`; an
// answer made of one separator alone as `separador` says) and reads the answer as
// precioRespondido does: the price formatted, or empty when cancelled or refused.
QString preguntarPrecio(const QString& titulo, const QString& pregunta, const QString& defecto,
                        plataforma::SeparadorSolo separador, bool compra = false);
// The same for a purchase price per unit (a product's or a wine's price at a supplier): the
// default shown with its sub-cent digits (`defecto`: the exact price) and the answer kept to
// four decimals.
QString preguntarPrecioCompra(const QString& titulo, const QString& pregunta, double defecto,
                              plataforma::SeparadorSolo separador);

}  // namespace productos
