#pragma once
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>

// The costing of a yield test. Every figure of a test lives as display text in its grid, shown
// by its kind (plataforma::TipoValor): quantities as weights "#,##0.000", percentages
// "#,##0.00 %", money "#,##0.00 €". Quantities and
// percentages are read back from those texts, so recomputes work on the values the cook sees
// and what is saved is what was shown; a row's cost multiplies the exact unit cost behind its
// money text (see costeExacto) and is rounded once.
//
// Rows: 0 header, 1 "PESO BRUTO", 2 "MERMAS (-)", 3 line, 4 "PESO NETO", 5 line,
// 6 "Aplicaciones del Producto:", 7 line, 8 onward one row per application.
// Columns: 0 tick ("0"/"1"), 1 tick picture, 2 name, 3 "CANT.", 4 "%", 5 "COSTE",
// 6 "COSTE TOTAL", 7 "PESO RACIÓN", 8 "Nº RACIONES", 9 "COSTE RACIÓN".
namespace rendimiento {

inline constexpr int kColumnas = 10;
inline constexpr int kFilaBruto = 1;
inline constexpr int kFilaMermas = 2;
inline constexpr int kFilaNeto = 4;
inline constexpr int kFilaTituloAplicaciones = 6;
inline constexpr int kPrimeraAplicacion = 8;
inline constexpr int kFilasFijas = 8;
// The most portions an application can store.
inline constexpr qint64 kMaximoRaciones = 32767;

using Celdas = std::array<QString, kColumnas>;

// Figures as texts: quantities, percentages, money and plain numbers (no grouping, no trailing
// zeros, the locale's decimal separator).
QString textoCantidad(double v);
QString textoPorcentaje(double v);
QString textoDosDecimales(double v);
QString textoMoneda(double v, const QString& simbolo);
// A unit price or unit cost (the product's price, the net unit cost, an application's unit
// cost): money with its sub-cent digits, up to four decimals ("12,50 €", "0,004 €").
QString textoPrecio(double v, const QString& simbolo);
// Whether a unit cost shown (or stored) as `mostrado` is the exact `exacto` shown: at four
// decimals when it has sub-cent digits, else at two (a cost shown or stored with two decimals).
bool muestraA(double mostrado, double exacto);
// A count of portions, as a whole number shows it ("1.250", and "0" for none).
QString textoRaciones(qint64 n);
QString numeroPlano(double v);
// A money or percentage text read back: its last character dropped, trimmed, converted.
double leerImporte(const QString& texto);
// A quantity text read back: trimmed and converted.
double leerCantidad(const QString& texto);
// An answer of an amount prompt: a lone decimal or grouping separator counts as 0.
double leerRespuesta(const QString& texto);

class CosteoTest {
public:
    explicit CosteoTest(QString simbolo = QStringLiteral("€"));

    // The boxes above the grid: the gross quantity as typed, the unit and the unit price with
    // its sub-cent digits (empty while no product is chosen; set it through ponerPrecio).
    QString cantidad;
    QString unidad;
    QString precio;
    QString simbolo;

    // Lays the grid out afresh: the eight fixed rows, no application.
    void preparar();

    int filas() const { return int(filas_.size()); }
    const QString& celda(int fila, int columna) const { return filas_.at(fila).at(size_t(columna)); }
    void poner(int fila, int columna, const QString& texto) { filas_[fila][size_t(columna)] = texto; }
    bool vacia(int fila, int columna) const { return celda(fila, columna).trimmed().isEmpty(); }
    double cantidadEn(int fila, int columna) const { return leerCantidad(celda(fila, columna)); }
    double importeEn(int fila, int columna) const { return leerImporte(celda(fila, columna)); }
    const QList<Celdas>& todas() const { return filas_; }

    // The product's stored price into the price box.
    void ponerPrecio(double precioProducto);
    // The exact unit price behind `precio` (the stored price while the box shows it, else the
    // box read back; 0 when empty) and the gross quantity typed, kept to its kind's three decimals
    // as the PESO BRUTO row shows it (0 when empty).
    double precioUnitario() const;
    double bruto() const;
    bool hayProducto() const { return !precio.trimmed().isEmpty(); }

    // Application rows.
    bool esAplicacion(int fila) const { return fila >= kPrimeraAplicacion && fila < filas(); }
    int anadirAplicacion();  // a new unticked row at the end; returns its index
    bool marcada(int fila) const { return esAplicacion(fila) && celda(fila, 0) == "1"; }
    int marcadas() const;
    // Ticks or unticks an application row; false for any other row.
    bool alternarMarca(int fila);
    // Takes the ticked applications out; returns how many.
    int quitarMarcadas();

    // The product chosen: its unit and price, the "COSTE <unidad>" header, the gross row's
    // price, then the recompute.
    void elegirProducto(const QString& unidadProducto, double precioProducto);
    // The gross quantity box changed (its new text is in `cantidad`): the gross, waste and net
    // rows, then the recompute. False when nothing was
    // computed (no product chosen): the test is not changed then.
    bool cambiarCantidad();
    // The recompute of the gross and net rows and of every application row: each application
    // keeps the way it carries the product's cost (Reparto).
    void actualizarPrecios();
    // The same, nothing while `cantidad` is empty (the gross box emptied while typing).
    void actualizarPreciosCpu();
    // The waste row set to `merma` (quantity) at `porcentaje`, the net row and the recompute.
    void aplicarMerma(double merma, double porcentaje);
    // The net row from the gross quantity `g`, the waste quantity `merma` and its percentage: the
    // quantity and percentage, then (with a product chosen) the net unit cost and the net cost.
    void escribirNeto(double g, double merma, double porcentaje);
    // The net unit cost: the unit price ÷ the net percentage as shown (two decimals) × 100; 0 when
    // it shows 0. The one rule for it: price 100,00 with 66,67 % net costs 149,99, not 150,00.
    double costeNetoUnitario() const;
    // Applications taking more than the net quantity: the warning's text, else nothing.
    std::optional<QString> revisarCantidades() const;

    // Writes an application row (name, quantity, percentage, unit cost and total; portions
    // emptied).
    void escribirAplicacion(int fila, const QString& nombre, double q, double porcentaje, double coste);
    // The unit cost and total of application row `fila` of quantity `q` whose unit cost shows
    // (or was stored as) `coste`: the exact unit cost (costeExacto) shown and multiplied.
    void costearAplicacion(int fila, double q, double coste);
    // The portions of an application: weight, count (whole portions that fit) and cost per
    // portion. Returns the count.
    qint64 escribirRaciones(int fila, double q, double peso, double coste);
    // Whole portions of weight `peso` in `q`: q ÷ peso rounded half to even, less one when
    // that many do not fit.
    static qint64 racionesEnteras(double q, double peso);

    // How an application carries the product's cost, decided when its unit cost is written (added,
    // changed, shown from the stored test) from the figure written, and kept by every recompute:
    // at the net unit cost it shares the cost by weight and follows the net unit cost wherever it
    // goes (below zero or to zero while a gross quantity is typed one key at a time); at 0 it
    // carries nothing; at the gross cost ÷ its quantity it carries the whole gross cost; a cost
    // typed otherwise stays as typed until the next recompute, which makes it carry the whole
    // gross cost. So a gross quantity typed one key at a time ends where the whole number pasted
    // at once ends.
    enum class Reparto { Nada, Neto, Bruto, Tecleado };

    // The one rule for a cost of a row (net row and applications, at entry, on recompute, on
    // reload and in print): the quantity × the exact unit cost, rounded to cents once.
    static double costeTotal(double q, double unitario);
    // The exact unit cost of an application of quantity `q` whose unit cost shows (or was
    // stored as) `mostrado`: 0 stays 0; the net unit cost as shown (muestraA) is the exact net
    // unit cost; the gross cost ÷ `q` as shown is that exact quotient; any other cost is taken
    // as typed.
    // So an application costs the same at entry, on recompute, on reload and in print.
    double costeExacto(double q, double mostrado) const { return costeYReparto(q, mostrado).first; }
    std::pair<double, Reparto> costeYReparto(double q, double mostrado) const;
    // The cost per portion of application row `fila` from what it shows: its cost ÷ its
    // portions; "0 €" when no whole portion fits; nothing without a portion weight.
    void costearRacion(int fila);

private:
    void recalcular();
    // Columns 5 and 6 of the net row from its quantity and percentage as shown; the unit cost.
    double costearNeto();
    QList<Celdas> filas_;
    QList<Reparto> repartos_;  // by row, as filas_
    double precioExacto_ = 0;
};

}  // namespace rendimiento
