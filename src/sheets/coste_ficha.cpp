#include "coste_ficha.h"

#include "platform/formato.h"

namespace fichas {

using plataforma::TipoValor;
using plataforma::textoValor;

namespace {

// Portions and portions to make: empty, zero or unreadable become "1".
double racionesValidas(const QString& texto, QString* salida, bool* reescrito) {
    double v = 0;
    if (CosteFicha::leerNumero(texto, &v) && v != 0) {
        *salida = texto;
        *reescrito = false;
        return v;
    }
    *salida = QStringLiteral("1");
    *reescrito = texto != *salida;
    return 1;
}

// A line's quantity as the costing reads it: empty or unreadable counts as 0.
bool cantidadDe(const LineaCoste& linea, double* cantidad) {
    if (CosteFicha::leerNumero(linea.cantidad, cantidad)) return true;
    *cantidad = 0;
    return false;
}

// Σ quantity × price over the lines not removed, in order; each product rounded to cents when
// `redondeadas`.
double sumarLineas(const QList<LineaCoste>& lineas, bool redondeadas) {
    double suma = 0;
    for (const LineaCoste& l : lineas) {
        if (l.quitada) continue;
        double cantidad = 0;
        cantidadDe(l, &cantidad);
        const double coste = cantidad * l.precio;
        suma += redondeadas ? plataforma::redondear(coste, 2) : coste;
    }
    return suma;
}

}  // namespace

bool CosteFicha::leerNumero(const QString& texto, double* valor) {
    bool ok = false;
    *valor = plataforma::LeerNumero(texto, &ok);
    return ok;
}

double CosteFicha::leerImporte(const QString& celda) { return plataforma::LeerNumero(celda); }

QString CosteFicha::textoPrecio(double precio, const QString& simbolo) {
    return plataforma::FormatoPrecioUnitario(precio, simbolo);
}

LineaCosteada CosteFicha::costearLinea(const LineaCoste& linea, double raciones, double racionesElaborar,
                                       const QString& simbolo) {
    LineaCosteada c;
    double cantidad = 0;
    c.cantidad = cantidadDe(linea, &cantidad) ? linea.cantidad : QStringLiteral("0");
    // The line is costed from the product's stored price, never from the price cell's text
    // (which shows at most four decimals): quantity × price, rounded to cents once.
    c.precio = textoPrecio(linea.precio, simbolo);
    c.costeExacto = cantidad * linea.precio;
    c.coste = plataforma::FormatoMoneda(c.costeExacto, simbolo, &c.costeMostrado);
    const double escalada = cantidad / raciones * racionesElaborar;
    c.cantidadEsc = plataforma::TextoNumero(escalada);
    c.costeEsc = plataforma::FormatoMoneda(escalada * linea.precio, simbolo, &c.costeEscMostrado);
    return c;
}

ResultadoCoste CosteFicha::calcular(const EntradaCoste& e) {
    ResultadoCoste r;

    // A sale price typed as a lone separator stands for 0.
    r.precioVenta = e.precioVenta;
    if (e.precioVenta.size() == 1 &&
        (e.precioVenta[0] == plataforma::separadorDecimal() || e.precioVenta[0] == plataforma::separadorMiles())) {
        r.precioVenta = QStringLiteral("0");
        r.precioVentaReescrito = true;
    }
    r.raciones = racionesValidas(e.numRaciones, &r.numRaciones, &r.numRacionesReescrito);
    const double elaborar = racionesValidas(e.racionesElaborar, &r.racionesElaborar, &r.racionesElaborarReescrito);

    r.lineas.reserve(e.lineas.size());
    double total = 0, totalEsc = 0;
    for (const LineaCoste& l : e.lineas) {
        r.lineas.append(costearLinea(l, r.raciones, elaborar, e.simbolo));
        if (l.quitada) continue;
        const LineaCosteada& c = r.lineas.constLast();
        total += c.costeMostrado;
        totalEsc += c.costeEscMostrado;
        r.sumaExacta += c.costeExacto;
    }
    r.costoFicha = textoValor(TipoValor::PrecioVenta, total, &r.total);
    r.costoFichaEsc = textoValor(TipoValor::PrecioVenta, totalEsc, &r.totalEsc);

    // Per portion from the total as shown; the percentage from the cost per portion as shown.
    r.costoUnitario = textoValor(TipoValor::PrecioVenta, r.total / r.raciones, &r.costeRacion);
    double pvp = 0;
    if (leerNumero(r.precioVenta, &pvp) && pvp != 0)
        r.porcentajeMP = textoValor(TipoValor::Porcentaje, r.costeRacion / pvp * 100);
    else
        r.porcentajeMP = QStringLiteral("-");
    return r;
}

double CosteFicha::total(const QList<LineaCoste>& lineas) {
    // The sum `calcular` gives as Costo_ficha: each line rounded to cents, then added.
    return plataforma::redondear(sumarLineas(lineas, true), 2);
}

double CosteFicha::sumaExacta(const QList<LineaCoste>& lineas) {
    // The sum `calcular` gives, in the same order, without the cells.
    return sumarLineas(lineas, false);
}

ParJugar CosteFicha::jugar(const QString& costoUnitario, const ParJugar& par, CampoJugar cambiado, bool jugarConPvp) {
    ParJugar r = par;
    double coste = 0;
    const bool hayCoste = leerNumero(costoUnitario, &coste);
    if (cambiado == CampoJugar::Porcentaje) {
        double porcentaje = 0;
        if (!jugarConPvp && hayCoste && leerNumero(par.porcentaje, &porcentaje) && coste != 0 && porcentaje != 0)
            r.pvp = textoValor(TipoValor::PrecioVenta, coste * 100 / porcentaje);
    } else {
        double pvp = 0;
        if (jugarConPvp && hayCoste && leerNumero(par.pvp, &pvp))
            r.porcentaje = pvp != 0 ? textoValor(TipoValor::Porcentaje, coste * 100 / pvp) : QString();
    }
    return r;
}

QString CosteFicha::tituloFormulas(const QString& registro) { return "Coste de la " + registro; }

QString CosteFicha::textoFormulas() {
    return QStringLiteral("\n"
                          "1.- Coste de cada Ingrediente = Precio del Ingrediente x Cantidad\n\n"
                          "2.- Coste Total = Suma del Coste de cada Ingrediente\n\n"
                          "3.- Coste Unitario = Coste Total / Nº Raciones\n\n"
                          "4.- Porcentaje de Coste Materia Prima = [Coste Unitario / PVP] x 100\n\n"
                          "5.- Precio recomendado = [Coste Unitario / Porcentaje Materia Prima deseado x 100]"
                          "         \n\n");
}

}  // namespace fichas
