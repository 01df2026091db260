/*
 * Holds the supplier rows of a product as a plain list, edits them, and turns prices and typed
 * answers into numbers or formatted text. The rows keep name order through anadir, which sorts
 * again after each addition, while ticking and removing leave the order as it is. For the purchase
 * price, precios() yields the list that Calcular_precio reduces by the criterion criterioDeTexto
 * recognised. The prompt functions all end in precioRespondido, so an answer is checked and
 * formatted in one place.
 */
#include "proveedores_producto.h"

#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "shell/dialogos.h"

#include <QSqlQuery>
#include <algorithm>

namespace productos {

// A null key returns before any query is run, and a key without a row ends the same way: the
// default record, whose id is 0.
ProveedorEncontrado Proveedor_de_clave(plataforma::ConexionBD& bd, const QVariant& id) {
    ProveedorEncontrado r;
    if (id.isNull()) return r;
    QSqlQuery q = bd.consulta("SELECT IDPROVEEDOR, PROVEEDOR, Personadecontacto, Telefono FROM PROVEEDORES "
                              "WHERE IDPROVEEDOR = ?",
                              {id});
    if (!plataforma::siguienteFila(q)) return r;
    r.id = q.value(0).toLongLong();
    r.nombre = q.value(1).toString();
    r.contacto = q.value(2).toString();
    r.telefono = q.value(3).toString();
    return r;
}

// Gives the first match if an id occurs twice. anadir does not look for duplicates, so a caller
// that wants one row per supplier asks here first.
int FilasProveedores::indiceDe(qint64 idProveedor) const {
    for (int i = 0; i < filas_.size(); ++i)
        if (filas_[i].idProveedor == idProveedor) return i;
    return -1;
}

// Sorts a list of positions instead of the rows, so the new row can be followed. With Ana and Luis
// held and Eva added, the positions 0, 1, 2 become 0, 2, 1; position 2 is the new row and it lands
// at index 1.
int FilasProveedores::anadir(const FilaProveedor& f) {
    filas_.append(f);
    // The new row is told apart by its position before the sort moves it.
    QList<int> orden(filas_.size());
    for (int i = 0; i < orden.size(); ++i) orden[i] = i;
    // The comparison reads filas_ by position, so filas_ must stay untouched until the sorted copy
    // replaces it. The stable sort puts a new row after existing ones whose names compare equal.
    std::stable_sort(orden.begin(), orden.end(), [this](int a, int b) {
        return plataforma::compararTexto(filas_[a].proveedor, filas_[b].proveedor) < 0;
    });
    QList<FilaProveedor> ordenadas;
    int destino = -1;
    for (int i = 0; i < orden.size(); ++i) {
        ordenadas.append(filas_[orden[i]]);
        if (orden[i] == filas_.size() - 1) destino = i;
    }
    filas_ = ordenadas;
    return destino;
}

// The index must lie between 0 and size() - 1, as it is not checked here. Index 0 is the first
// supplier, not a heading.
bool FilasProveedores::alternarMarca(int i) {
    filas_[i].marcada = !filas_[i].marcada;
    return filas_[i].marcada;
}

int FilasProveedores::marcadas() const {
    return int(std::count_if(filas_.begin(), filas_.end(), [](const FilaProveedor& f) { return f.marcada; }));
}

int FilasProveedores::quitarMarcadas() {
    const int antes = size();
    filas_.removeIf([](const FilaProveedor& f) { return f.marcada; });
    return antes - size();
}

// Keeps one entry per row: a price that does not convert becomes 0 and still counts in the mean
// and the minimum.
QList<double> FilasProveedores::precios() const {
    QList<double> r;
    for (const FilaProveedor& f : filas_) r << plataforma::valorPrecio(f.precio, f.valor).toDouble();
    return r;
}

// Appending to a list of the base type copies only the PrecioProveedor part, which drops the tick.
QList<PrecioProveedor> FilasProveedores::preciosProveedores() const {
    QList<PrecioProveedor> r;
    for (const FilaProveedor& f : filas_) r << f;
    return r;
}

std::optional<CriterioPrecio> criterioDeTexto(const QString& eleccion) {
    if (eleccion == kPrecioMedio) return CriterioPrecio::Medio;
    if (eleccion == kPrecioMaximo) return CriterioPrecio::Maximo;
    if (eleccion == kPrecioMinimo) return CriterioPrecio::Minimo;
    return std::nullopt;
}

// For 2, 3 and 7 the results are 4, 7 and 2. The empty list has to return first, because first()
// needs an element and the mean divides by the size.
double Calcular_precio(const QList<double>& precios, CriterioPrecio criterio) {
    if (precios.isEmpty()) return 0.0;
    double suma = 0.0;
    // Both extremes start from a real price; starting the minimum at 0 would give 0 for any list
    // of positive prices.
    double minimo = precios.first();
    double maximo = precios.first();
    for (double p : precios) {
        suma += p;
        minimo = std::min(minimo, p);
        maximo = std::max(maximo, p);
    }
    switch (criterio) {
    case CriterioPrecio::Medio: return suma / double(precios.size());
    case CriterioPrecio::Maximo: return maximo;
    case CriterioPrecio::Minimo: return minimo;
    }
    return 0.0;
}

QString precioRespondido(const QString& respuesta, const QString& titulo, bool compra) {
    if (respuesta == "|" || respuesta.trimmed().isEmpty()) return QString();
    // A price is never negative: one rule with the price boxes (the wine's, the product's).
    if (const std::optional<QString> aviso = plataforma::numeroNoValido(respuesta, false)) {
        plataforma::MsgBox(*aviso, plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, titulo);
        return QString();
    }
    const plataforma::TipoValor tipo = compra ? plataforma::TipoValor::PrecioCompra : plataforma::TipoValor::PrecioVenta;
    bool ok = false;
    const double v = plataforma::LeerNumero(respuesta, &ok);
    return plataforma::textoValor(tipo, ok ? v : 0.0);
}

// The flag `compra` selects the price kind for both the prompt and the reading of its answer, so
// the two agree. A cancelled answer is never parsed and so brings up no message.
QString preguntarPrecio(const QString& titulo, const QString& pregunta, const QString& defecto,
                        plataforma::SeparadorSolo separador, bool compra) {
    const plataforma::Respuesta r = shell::Preguntar_Importe(
        titulo, pregunta, compra ? plataforma::TipoValor::PrecioCompra : plataforma::TipoValor::PrecioVenta, separador,
        defecto);
    return r.cancelada ? QString() : precioRespondido(r.texto, titulo, compra);
}

QString preguntarPrecioCompra(const QString& titulo, const QString& pregunta, double defecto,
                              plataforma::SeparadorSolo separador) {
    return preguntarPrecio(titulo, pregunta, plataforma::textoValor(plataforma::TipoValor::PrecioCompra, defecto),
                           separador, true);
}

}  // namespace productos
