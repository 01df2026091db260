/*
 * Works out the cost of a yield test in a grid of display texts: gross weight, waste, net weight
 * and the applications that share the net weight. Quantities and percentages are written as text
 * and read back for the next sum, while the unit price and the unit costs derived from it are
 * multiplied unrounded. Choosing a product, typing a gross quantity or setting the waste updates
 * some cells and then leads to one shared recompute. The grid rows and the list of cost-sharing
 * modes use the same index, so a row enters or leaves both together.
 */
#include "costeo_rendimiento.h"

#include "platform/formato.h"

#include <cmath>

namespace rendimiento {

using plataforma::LeerNumero;
using plataforma::redondear;

QString textoCantidad(double v) { return plataforma::textoValor(plataforma::TipoValor::Peso, v); }
QString textoPorcentaje(double v) { return plataforma::textoValor(plataforma::TipoValor::Porcentaje, v) + " %"; }
// A unit cost or a percentage to two decimals, as a percentage shows them.
QString textoDosDecimales(double v) { return plataforma::textoValor(plataforma::TipoValor::Porcentaje, v); }
QString textoMoneda(double v, const QString& simbolo) { return plataforma::FormatoMoneda(v, simbolo); }
QString textoPrecio(double v, const QString& simbolo) { return plataforma::FormatoPrecioUnitario(v, simbolo); }

// The shown figure decides the precision. 5,25 has nothing past the cents, so an exact 5,2533
// matches it; 0,0042 does, so an exact 0,0044 has to agree at four decimals and fails.
bool muestraA(double mostrado, double exacto) {
    const double m = redondear(mostrado, 4);
    return m == redondear(exacto, m == redondear(m, 2) ? 2 : 4);
}

QString textoRaciones(qint64 n) { return plataforma::textoValor(plataforma::TipoValor::Entero, double(n)); }

QString numeroPlano(double v) {
    if (v == 0) return "0";
    // Fifteen significant digits drop the tail of binary arithmetic, so 0,1 + 0,2 comes out as
    // 0,3.
    QString t = QString::number(v, 'g', 15);
    t.replace('.', plataforma::separadorDecimal());
    return t;
}

double leerImporte(const QString& texto) {
    QString t = texto;
    if (!t.isEmpty()) t.chop(1);
    return LeerNumero(t.trimmed());
}

double leerCantidad(const QString& texto) { return LeerNumero(texto.trimmed()); }

double leerRespuesta(const QString& texto) {
    const QString t = texto.trimmed();
    if (t == QString(plataforma::separadorDecimal()) || t == QString(plataforma::separadorMiles())) return 0;
    return LeerNumero(t);
}

CosteoTest::CosteoTest(QString simbolo_) : simbolo(std::move(simbolo_)) { preparar(); }

void CosteoTest::preparar() {
    filas_.clear();
    repartos_.clear();
    for (int i = 0; i < kFilasFijas; ++i) {
        filas_.append(Celdas{});
        repartos_.append(Reparto::Nada);
    }
    static const char* const kCabecera[kColumnas] = {"", "", "", "CANT.", "%", "COSTE", "COSTE TOTAL",
                                                     "PESO RACIÓN", "Nº RACIONES", "COSTE RACIÓN"};
    for (int c = 0; c < kColumnas; ++c) filas_[0][size_t(c)] = QString::fromUtf8(kCabecera[c]);
    filas_[kFilaBruto][2] = "PESO BRUTO";
    filas_[kFilaMermas][2] = "MERMAS (-)";
    filas_[kFilaNeto][2] = "PESO NETO";
    filas_[kFilaTituloAplicaciones][2] = "Aplicaciones del Producto:";
}

void CosteoTest::ponerPrecio(double precioProducto) {
    precioExacto_ = precioProducto;
    precio = textoPrecio(precioProducto, simbolo);
}

double CosteoTest::precioUnitario() const {
    if (!hayProducto()) return 0.0;
    // A stored price of 1,23456 shows as 1,2346 and still counts in full. Once the box holds any
    // other text, that text is read and the stored figure is ignored.
    return precio == textoPrecio(precioExacto_, simbolo) ? precioExacto_ : leerImporte(precio.trimmed());
}
double CosteoTest::bruto() const {
    return plataforma::valorTipo(plataforma::TipoValor::Peso, LeerNumero(cantidad.trimmed()));
}

int CosteoTest::anadirAplicacion() {
    Celdas c{};
    c[0] = "0";
    filas_.append(c);
    repartos_.append(Reparto::Nada);
    return filas() - 1;
}

int CosteoTest::marcadas() const {
    int n = 0;
    for (int f = kPrimeraAplicacion; f < filas(); ++f) n += marcada(f) ? 1 : 0;
    return n;
}

bool CosteoTest::alternarMarca(int fila) {
    if (!esAplicacion(fila)) return false;
    QString& marca = filas_[fila][0];
    if (marca == "0") marca = "1";
    else if (marca == "1") marca = "0";
    else return false;
    return true;
}

int CosteoTest::quitarMarcadas() {
    int n = 0;
    // From the bottom up, so a removal shifts only rows already visited.
    for (int f = filas() - 1; f >= kPrimeraAplicacion; --f)
        if (marcada(f)) {
            filas_.removeAt(f);
            repartos_.removeAt(f);
            ++n;
        }
    return n;
}

void CosteoTest::elegirProducto(const QString& unidadProducto, double precioProducto) {
    unidad = unidadProducto;
    ponerPrecio(precioProducto);
    poner(0, 5, "COSTE " + unidadProducto.toUpper());
    poner(kFilaBruto, 5, precio);
    actualizarPrecios();
}

// The cost of the waste falls on what is left: at 4,00 a unit and 80,00 % net, 4 / 0,8 gives 5,00.
// It reads the net row's percentage cell, which must be up to date.
double CosteoTest::costeNetoUnitario() const {
    const double t = importeEn(kFilaNeto, 4);
    return t == 0 ? 0 : precioUnitario() / (t / 100);
}

double CosteoTest::costearNeto() {
    const double neto = costeNetoUnitario();
    poner(kFilaNeto, 5, textoPrecio(neto, simbolo));
    poner(kFilaNeto, 6, textoMoneda(costeTotal(cantidadEn(kFilaNeto, 3), neto), simbolo));
    return neto;
}

void CosteoTest::escribirNeto(double g, double merma, double porcentaje) {
    // Quantity and percentage go in first because costearNeto reads both back. Without a product
    // the cost cells are emptied, so no earlier cost stays beside the new weights.
    poner(kFilaNeto, 3, textoCantidad(g - merma));
    poner(kFilaNeto, 4, textoPorcentaje(100 - porcentaje));
    if (hayProducto()) {
        costearNeto();
    } else {
        poner(kFilaNeto, 5, QString());
        poner(kFilaNeto, 6, QString());
    }
}

bool CosteoTest::cambiarCantidad() {
    if (!hayProducto()) return false;
    const QString separador(plataforma::separadorDecimal());
    if (cantidad == separador) cantidad = "0" + separador;
    const QString t = cantidad.trimmed();
    if (!t.isEmpty()) {
        const double tecleada = LeerNumero(t);
        const double P = precioUnitario();
        poner(kFilaBruto, 3, textoCantidad(tecleada));
        const double g = cantidadEn(kFilaBruto, 3);
        poner(kFilaBruto, 4, "100 %");
        poner(kFilaBruto, 6, textoMoneda(P * tecleada, simbolo));
        // The waste quantity stays; its percentage follows the new gross.
        double merma = 0;
        // A typed gross of 0 also resets the waste to 0. Otherwise the weight stays and its share
        // moves: a waste of 2 is 20 % of 10 but 10 % of 20.
        if (!vacia(kFilaMermas, 3) && cantidadEn(kFilaMermas, 3) != 0 && tecleada != 0)
            merma = cantidadEn(kFilaMermas, 3);
        poner(kFilaMermas, 3, textoCantidad(merma));
        // The gross read back can be 0 when the typed one is not (0,0004 shows as 0,000), so the
        // division is guarded by `g`.
        const double p = g == 0 ? 0 : merma / g * 100;
        poner(kFilaMermas, 4, textoPorcentaje(p));
        poner(kFilaMermas, 5, QString());
        poner(kFilaMermas, 6, QString());
        escribirNeto(g, merma, p);
    }
    actualizarPreciosCpu();
    return true;
}

void CosteoTest::actualizarPrecios() { recalcular(); }

void CosteoTest::actualizarPreciosCpu() {
    if (cantidad.trimmed().isEmpty()) return;
    recalcular();
}

// The net row comes before the applications because they take its unit cost. Its percentage is
// used as it stands, so callers that change the waste or the gross must write the net row
// beforehand.
void CosteoTest::recalcular() {
    const double P = precioUnitario();
    const double g = cantidadEn(kFilaBruto, 3);
    poner(kFilaBruto, 5, textoPrecio(P, simbolo));
    poner(kFilaBruto, 6, textoMoneda(g * P, simbolo));
    const double neto = costearNeto();
    // Each application keeps the way it carries the cost (Reparto); one typed at a cost of its
    // own takes the whole gross cost from now on.
    const double costeBruto = bruto() * P;
    for (int f = kPrimeraAplicacion; f < filas(); ++f) {
        const double q = cantidadEn(f, 3);
        double nuevo = 0;
        switch (repartos_[f]) {
        case Reparto::Nada: nuevo = 0; break;
        case Reparto::Neto: nuevo = neto; break;
        case Reparto::Bruto:
        case Reparto::Tecleado:
            // The whole gross cost falls on this row: 10 at 4,00 is 40,00, so an application of 5
            // costs 8,00 a unit. A quantity of 0 gets no cost instead of a division by zero.
            nuevo = q == 0 ? 0 : costeBruto / q;
            repartos_[f] = Reparto::Bruto;
            break;
        }
        poner(f, 5, textoPrecio(nuevo, simbolo));
        poner(f, 6, textoMoneda(costeTotal(q, nuevo), simbolo));
        costearRacion(f);
    }
}

void CosteoTest::aplicarMerma(double merma, double porcentaje) {
    const double g = bruto();
    poner(kFilaMermas, 3, textoCantidad(merma));
    poner(kFilaMermas, 4, textoPorcentaje(porcentaje));
    escribirNeto(g, merma, porcentaje);
    recalcular();
}

std::optional<QString> CosteoTest::revisarCantidades() const {
    const double neto = vacia(kFilaNeto, 3) ? 0 : cantidadEn(kFilaNeto, 3);
    double disponible = neto, suma = 0;
    for (int f = kFilaTituloAplicaciones + 1; f < filas(); ++f) {
        if (vacia(f, 3)) continue;
        disponible -= cantidadEn(f, 3);
        suma += cantidadEn(f, 3);
    }
    // Rounding absorbs binary remainders: 0,3 less three times 0,1 leaves a tiny negative number
    // that would otherwise raise the warning.
    if (redondear(disponible, 5) >= 0) return std::nullopt;
    return "La cantidad destinada a las aplicaciones del producto (" + numeroPlano(redondear(suma, 10)) + " " +
           unidad + ") supera al peso neto disponible (" + numeroPlano(neto) + " " + unidad + ") en " +
           textoCantidad(suma - neto) + " " + unidad +
           ".\n\nRevise las cantidades destinadas a cada una de las aplicaciones.";
}

void CosteoTest::escribirAplicacion(int fila, const QString& nombre, double q, double porcentaje, double coste) {
    poner(fila, 2, nombre);
    poner(fila, 3, textoCantidad(q));
    poner(fila, 4, textoPorcentaje(porcentaje));
    costearAplicacion(fila, q, coste);
    for (int c = 7; c <= 9; ++c) poner(fila, c, QString());
}

void CosteoTest::costearAplicacion(int fila, double q, double coste) {
    const auto [u, reparto] = costeYReparto(q, coste);
    repartos_[fila] = reparto;
    poner(fila, 5, textoPrecio(u, simbolo));
    poner(fila, 6, textoMoneda(costeTotal(q, u), simbolo));
}

double CosteoTest::costeTotal(double q, double unitario) { return redondear(q * unitario, 2); }

// The order of the tests sets which rule wins. With 10 gross at 4,00 and 80 % net, an application
// of 5 shown at 5,00 is Neto, at 8,00 Bruto (40 / 5) and at 6,00 Tecleado. If it takes all 8 net,
// both rules give 5,00 and Neto is chosen.
std::pair<double, CosteoTest::Reparto> CosteoTest::costeYReparto(double q, double mostrado) const {
    if (redondear(mostrado, 4) == 0) return {0.0, Reparto::Nada};
    const double neto = costeNetoUnitario();
    if (muestraA(mostrado, neto)) return {neto, Reparto::Neto};
    const double todo = q == 0 ? 0 : bruto() * precioUnitario() / q;
    if (q != 0 && muestraA(mostrado, todo)) return {todo, Reparto::Bruto};
    return {mostrado, Reparto::Tecleado};
}

void CosteoTest::costearRacion(int fila) {
    if (vacia(fila, 7)) return;
    // The total is split among whole portions, so they also bear the cost of any leftover: 40,00
    // over 30 portions is 1,33 each.
    const double n = cantidadEn(fila, 8);
    poner(fila, 9, n == 0 ? "0 " + simbolo : textoMoneda(importeEn(fila, 6) / n, simbolo));
}

qint64 CosteoTest::racionesEnteras(double q, double peso) {
    if (peso <= 0) return 0;
    // Rounding to nearest overshoots by one at most, so a single step back is enough: 1,1 / 0,4 is
    // 2,75 and rounds to 3, but 1,2 does not fit, which leaves 2.
    qint64 n = plataforma::CLng(q / peso);
    // Compared on rounded figures: 0,3 holds three portions of 0,1.
    if (redondear(q, 9) < redondear(peso * double(n), 9)) --n;
    return std::max<qint64>(n, 0);
}

qint64 CosteoTest::escribirRaciones(int fila, double q, double peso, double) {
    const qint64 n = racionesEnteras(q, peso);
    // Weight and count go in before costearRacion, which stops at an empty weight and divides by
    // the count. The row's total in column 6 must already be written.
    poner(fila, 7, textoCantidad(peso));
    poner(fila, 8, textoRaciones(n));
    costearRacion(fila);
    return n;
}

}  // namespace rendimiento
