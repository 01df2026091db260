#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "registro/estado_guardado.h"

namespace plataforma {
class ConexionBD;
}

// What the wine window keeps of one wine, without any window: its stock movements with the
// rule by which they move the stock and the weighted purchase price, its grape varieties, its
// distributors, the card as typed, and the one save that writes all of it. The window's grids
// show these lists; tests drive them directly.
namespace vinoteca {

// ---------------------------------------------------------------------------------------------
// Stock movements

// The purchase price a save writes for a box or cell that shows `texto` and was filled from the
// stored value `guardado`: that value while the text is the one shown for it (a save never reads
// a number back from its display), else the number the text holds kept to four decimals, read as
// every purchase-price box reads it (plataforma::valorAGuardar); Null for an empty text.
QVariant precioCompraAGuardar(const QString& texto, const QVariant& guardado);

// One movement as the grid `Tabla_Almacen` shows it.
struct Movimiento {
    QString fecha;         // "dd/mm/yyyy"
    QString cantidad;      // plain whole number; an exit begins with "-"
    QString motivo;        // the movement type's name
    QString precioCompra;  // "P.Compra", plataforma::TextoPrecioCompra; empty when unknown
    QString precioVenta;   // "PVP" of an exit, "#,##0.00"; empty for an entry
    bool marcada = false;
    QVariant costo{};  // the purchase price behind `precioCompra` (Null: read from the text)
    bool salida() const { return cantidad.startsWith('-'); }
};

// The card fields a movement changes, as they show: stock (`Num_botellas`), weighted purchase
// price (`preciocosto`, with the value behind it) and sale price (`precioventa`).
struct FichaAlmacen {
    QString stock;
    QString precioCosto;
    QString precioVenta;
    QVariant costo{};  // the weighted purchase price behind `precioCosto` (precioCompraAGuardar)
};

// A new movement as the four prompts answer it.
struct DatosMovimiento {
    QDate fecha;
    qint64 cantidad = 0;  // bottles, above 0
    QString tipo;
    bool entrada = true;  // the type's sign is "+"
    double precio = 0.0;  // purchase price of an entry, sale price of an exit
};

// The movements of one wine, newest first, as edited before the wine is saved.
class AlmacenVino {
public:
    const QList<Movimiento>& movimientos() const { return filas_; }
    const Movimiento& movimiento(int i) const { return filas_.at(i); }
    int size() const { return int(filas_.size()); }
    void vaciar() { filas_.clear(); }
    void establecer(const QList<Movimiento>& filas) { filas_ = filas; }

    // Adds the movement at the top. An entry's price keeps up to four decimals; it sets the
    // weighted purchase price (stock × price + quantity × entry price) ÷ (stock + quantity),
    // rounded to cents, or the entry's price itself when the stock before it is 0 or less; an exit
    // keeps the price and records it, exact, as the row's "P.Compra". The stock moves by the
    // quantity. The stock is read as the save reads it (leerStock): one the save refuses ("1,500")
    // changes nothing, and false is returned.
    bool anadir(FichaAlmacen& ficha, const DatosMovimiento& m);
    // Rewrites movement `i`: the old quantity is taken back from the stock and the new one
    // applied; the weighted price is not recomputed. An exit keeps the row's "P.Compra". A stock
    // the save refuses changes nothing (false), as in anadir.
    bool modificar(int i, FichaAlmacen& ficha, const DatosMovimiento& m);
    // Removes the ticked movements (stock and price stay); returns how many went.
    int quitarMarcadas();
    bool alternarMarca(int i);
    int marcadas() const;
    // The "P.Compra" of the newest entry; empty when there is no entry.
    QString ultimoPrecioCompra() const;

    // Reads the movements of wine `idVino`, newest first.
    void leer(plataforma::ConexionBD& bd, qint64 idVino);
    // Replaces the wine's rows of Almacen_vinos by these (inside the caller's transaction).
    void escribir(plataforma::ConexionBD& bd, qint64 idVino) const;

private:
    QList<Movimiento> filas_;
};

// The sign of the movement type of that name (names compared trimmed, without case): "+" for
// an entry; empty when there is no such type.
QString Signo(plataforma::ConexionBD& bd, const QString& tipo);

// Writes into every wine's `vendidas` the bottles that left the cellar between the two dates,
// both included (0 for a wine without exits then), in one statement.
void Calcular_botellas_vendidas(plataforma::ConexionBD& bd, const QDate& inicio, const QDate& fin);

// The sales of one wine between two dates, both included: the bottles that left, and what they
// billed, cost and earned. Each exit counts its bottles × the bottle's price (the exit's own,
// else the wine's, each as the wine window shows it: the sale price to cents, the cost price with
// its sub-cent digits, plataforma::TextoPrecioCompra); a wine's figures are those amounts of its
// exits added exactly and rounded to cents once, at the wine's row (7 and 1 bottles at 12,3456
// cost 98,76, as 8 × 12,3456 does); its profit is what it billed less what it cost.
struct VentasVino {
    qint64 idVino = 0;
    qint64 vendidas = 0;
    double facturado = 0;
    double coste = 0;
    double ganancia = 0;
};
// Every wine with exits in the period, by key.
QList<VentasVino> ventasVinos(plataforma::ConexionBD& bd, const QDate& inicio, const QDate& fin);

// ---------------------------------------------------------------------------------------------
// Grape varieties

struct Variedad {
    qint64 iduva = 0;
    QString nombre;
    int porcentaje = 0;
    bool marcada = false;
};

class VariedadesVino {
public:
    const QList<Variedad>& variedades() const { return filas_; }
    const Variedad& variedad(int i) const { return filas_.at(i); }
    int size() const { return int(filas_.size()); }
    void vaciar() { filas_.clear(); }
    void establecer(const QList<Variedad>& filas) { filas_ = filas; }
    // Index of the row holding variety `iduva`, skipping row `salvo`; -1 when none.
    int buscar(qint64 iduva, int salvo = -1) const;
    int anadir(const Variedad& v);
    void cambiar(int i, qint64 iduva, const QString& nombre, int porcentaje);
    void quitar(int i) { filas_.removeAt(i); }
    bool alternarMarca(int i);
    int marcadas() const;

    void leer(plataforma::ConexionBD& bd, qint64 idVino);
    void escribir(plataforma::ConexionBD& bd, qint64 idVino) const;

private:
    QList<Variedad> filas_;
};

// The name of variety `iduva`: " " when there is no such variety or it has no name, "" when
// there is no variety at all.
QString Nombre_Uva(plataforma::ConexionBD& bd, qint64 iduva);

// ---------------------------------------------------------------------------------------------
// Distributors

struct Distribuidor {
    qint64 idProveedor = 0;
    QString nombre;
    QString contacto;
    QString telefono;
    QString precio;  // the supplier's purchase price, plataforma::TextoPrecioCompra
    bool marcada = false;
};

class DistribuidoresVino {
public:
    const QList<Distribuidor>& distribuidores() const { return filas_; }
    const Distribuidor& distribuidor(int i) const { return filas_.at(i); }
    int size() const { return int(filas_.size()); }
    void vaciar() { filas_.clear(); }
    void establecer(const QList<Distribuidor>& filas) { filas_ = filas; }
    // Index of the row of the supplier keyed `idProveedor`; -1 when none.
    int buscar(qint64 idProveedor) const;
    int anadir(const Distribuidor& d);
    void cambiarPrecio(int i, const QString& precio) { filas_[i].precio = precio; }
    int quitarMarcadas();
    bool alternarMarca(int i);
    int marcadas() const;

    // Reads the wine's distributors by supplier name; a price missing in the database shows
    // `precioFicha` (the card's purchase price).
    void leer(plataforma::ConexionBD& bd, qint64 idVino, const QString& precioFicha);
    // Rewrites the wine's PROVVINO rows (through the one writer of supplier prices).
    void escribir(plataforma::ConexionBD& bd, qint64 idVino) const;

private:
    QList<Distribuidor> filas_;
};

// ---------------------------------------------------------------------------------------------
// The card and its save

struct FichaVino {
    QString nombre, anada, volumen, denominacion, zona, clasificacion, tipoCopa;
    QString decantacion;   // "Sí", "No" or " "
    QString incluirCarta;  // "Sí", "No" or " "
    QString bodega;        // the winery's name, " " for none
    QVariant idBodega;     // the winery's key, kept as shown or picked (never looked up by name); Null: none
    QString observaciones, otros;
    QString precioVenta, precioCosto, stock;
    QVariant costo;  // the stored weighted purchase price behind `precioCosto`
    QList<Variedad> variedades;
    QList<Distribuidor> distribuidores;
    QList<Movimiento> movimientos;
    QVariant venta;  // the sale price behind `precioVenta` (shell::valorCaja); invalid: the text read
};

// The stock as its box and the save read it: a whole number by the kind's reader ("12," is 12;
// "2,5" and "1,500" are refused), below zero too (the movements out); Null when the box holds
// no number; nothing when the save refuses it.
std::optional<QVariant> leerStock(const QString& texto);

class GuardadoVino {
public:
    // The fields whose text the table cannot take (a vintage, stock or price that is not a
    // number), by their captions; empty when all can be stored.
    static QStringList camposNoValidos(const FichaVino& f);
    // A vintage: a year of four digits ("1998"); nothing else ("98", "2,5", "123456789012").
    static bool esAnada(const QString& texto);
    // Another wine whose name, upper-cased, equals `nombre` trimmed and upper-cased, in exactly
    // that bottle volume (`id`: the wine itself, Null for a new one). A wine without volume
    // never clashes.
    static bool duplicado(plataforma::ConexionBD& bd, const QString& nombre, const QString& volumen,
                          const QVariant& id);
    // Writes the wine row, its varieties, its distributors' prices and its movements, inside
    // the caller's transaction; returns the wine's key (a new one for `id` Null).
    static qint64 escribir(plataforma::ConexionBD& bd, const FichaVino& f, const QVariant& id);
    // Deletes the wine with its varieties, distributors' prices and movements, inside the
    // caller's transaction. The menus that serve it keep their rows: they name a key that no
    // new wine takes.
    static void borrar(plataforma::ConexionBD& bd, qint64 id);
    // The rows a wine is made of (its row, varieties, distributors' prices, movements), which
    // a save compares with those shown; the sales reports' scratch count is left out.
    static QList<registro::FilasRegistro> filasRegistro();
};

// The columns of a winery's card, in table order.
const QStringList& columnasBodega();
// Writes the winery, `textos` by the columns of columnasBodega() exactly as typed (empty:
// Null), over the stored winery `id` or, when `id` is 0 or another copy removed it meanwhile,
// as a new winery; returns its key.
qint64 escribirBodega(plataforma::ConexionBD& bd, const QStringList& textos, qint64 id);
// Deletes the winery, inside the caller's transaction; its wines are left without winery.
void borrarBodega(plataforma::ConexionBD& bd, qint64 id);

// The winery's name of key `id`: " " when there is none.
QString Nombre_Bodega(plataforma::ConexionBD& bd, qint64 id);

}  // namespace vinoteca
