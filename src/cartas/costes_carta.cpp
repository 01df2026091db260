/*
 * Turns a cost per portion and a sale price into the price cell texts of a carta line, and prices
 * a whole stored carta that way. The figures are tied by percentage = cost / PVP * 100. A loaded,
 * an added and a replaced line each have their own function because they round at different steps,
 * while the edit functions work out one figure from the cell texts of the others. costearCarta
 * joins the stored lines, one costing of all their sheets and a running mean per classification.
 */
#include "costes_carta.h"

#include "menus/consultas_menu.h"
#include "menus/coste_menu.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "shell/globales.h"

namespace cartas {

namespace {

using plataforma::TipoValor;
using plataforma::textoValor;

QString moneda(double v) { return plataforma::FormatoMoneda(v, shell::Simbolo_moneda); }
// A sheet's sale price as the carta shows it, in cents: what its percentage is figured from.
double pvpMostrado(double pvp) { return plataforma::valorTipo(TipoValor::PrecioVenta, pvp); }

}  // namespace

double Costo_ficha(plataforma::ConexionBD& bd, qint64 id) { return menus::Costo_ficha(bd, id).coste; }

// A missing sheet and an unset price both give 0, which the cell functions treat as having no
// price.
double PVP_Ficha(plataforma::ConexionBD& bd, qint64 id) {
    const QVariant v = bd.valor("SELECT PRECIOVENTA FROM FICHASPRODUCCION WHERE IDFICHA = ? LIMIT 1", {id});
    return v.isValid() && !v.isNull() ? pvpMostrado(v.toDouble()) : 0.0;
}

double leerCelda(const QString& texto) {
    QString s = texto.trimmed();
    // Money texts have a space before the symbol, hence the second trim below: "15,00 €" becomes
    // "15,00 " and then "15,00".
    if (!shell::Simbolo_moneda.isEmpty() && s.endsWith(shell::Simbolo_moneda)) s.chop(shell::Simbolo_moneda.size());
    bool ok = false;
    const double v = plataforma::LeerNumero(s.trimmed(), &ok);
    return ok ? v : 0.0;
}

// With cost 3, factor 2 and a stored 40 %, the line costs 6 and the PVP is 6 / 40 * 100 = 15. With
// no stored percentage and a sheet price of 15, the percentage is 6 / 15 * 100 = 40. With neither,
// the percentage stays empty and the line is left out of the mean.
CeldasPrecio celdasCargada(double coste, double factor, double porcen, double pvpFicha) {
    pvpFicha = pvpMostrado(pvpFicha);
    CeldasPrecio c;
    const double linea = coste * factor;
    c.coste = moneda(linea);
    c.costePlano = textoValor(TipoValor::PrecioVenta, linea);
    if (porcen != 0) {
        c.porcentaje = textoValor(TipoValor::PorcentajeFino, porcen);
        // Uses the cost as shown, as pvpTrasPorcentaje does after an edit. A line cost of 6.004 at
        // 40 % gives 15.00, where the unrounded cost would give 15.01.
        c.pvp = moneda(leerCelda(c.costePlano) / porcen * 100);
        c.cuentaMedia = true;
        c.paraMedia = porcen;
    } else {
        if (pvpFicha != 0) {
            c.porcentaje = textoValor(TipoValor::PorcentajeFino, linea / pvpFicha * 100);
            c.cuentaMedia = true;
            // The mean takes the percentage as displayed, not the unrounded quotient.
            c.paraMedia = leerCelda(c.porcentaje);
        }
        c.pvp = moneda(pvpFicha);
    }
    return c;
}

CeldasPrecio celdasNueva(double coste, double pvpFicha) {
    pvpFicha = pvpMostrado(pvpFicha);
    CeldasPrecio c;
    c.coste = moneda(coste);
    c.costePlano = textoValor(TipoValor::PrecioVenta, coste);
    // Figured from the unrounded cost, unlike the replacement below. `cuentaMedia` stays false in
    // a new line.
    if (pvpFicha != 0) c.porcentaje = textoValor(TipoValor::Porcentaje, coste / pvpFicha * 100);
    c.pvp = moneda(pvpFicha);
    return c;
}

// Because the PVP is worked back from the rounded percentage, it can differ from the sheet's
// price: cost 0.10 and price 30.00 give 0.33 %, and the PVP becomes 0.10 / 0.33 * 100 = 30.30.
CeldasPrecio celdasReemplazo(double coste, double pvpFicha) {
    pvpFicha = pvpMostrado(pvpFicha);
    CeldasPrecio c;
    c.coste = moneda(coste);
    c.costePlano = textoValor(TipoValor::PrecioVenta, coste);
    const double redondeado = leerCelda(c.costePlano);
    // A cost that rounds to 0 must take the other branch, since its percentage would be 0 and the
    // PVP 0 / 0.
    if (pvpFicha != 0 && redondeado != 0) {
        const double m = plataforma::valorTipo(TipoValor::Porcentaje, redondeado / pvpFicha * 100);
        c.porcentaje = textoValor(TipoValor::PorcentajeFino, m);
        c.pvp = moneda(redondeado / m * 100);
    } else {
        if (pvpFicha != 0) c.porcentaje = textoValor(TipoValor::PorcentajeFino, redondeado / pvpFicha * 100);
        c.pvp = moneda(pvpFicha);
    }
    return c;
}

QString pvpTrasPorcentaje(const QString& costePlano, const QString& porcentaje) {
    const double p = leerCelda(porcentaje);
    // Covers an empty or unreadable percentage too, as leerCelda gives 0 for both; the division
    // below needs a nonzero value.
    if (p == 0) return "0,00 " + shell::Simbolo_moneda;
    return moneda(leerCelda(costePlano) / p * 100);
}

// The inverse of pvpTrasPorcentaje: a plain cost of 6,00 and a PVP of 12,00 give 50 %.
QString porcentajeTrasPvp(const QString& costePlano, const QString& pvp) {
    const double v = leerCelda(pvp);
    if (v == 0) return QString();
    return textoValor(TipoValor::PorcentajeFino, leerCelda(costePlano) / v * 100);
}

namespace {
// An editor left empty or holding a lone separator commits as 0.
QString numeroEditado(const QString& editor) {
    const QString t = editor.trimmed();
    if (t.isEmpty() || t == QString(plataforma::separadorDecimal()) || t == QString(plataforma::separadorMiles()))
        return "0";
    return t;
}
}  // namespace

// What an edit commits is kept to the cell's kind: what the cell shows is what is stored.
QString textoPorcentajeEditado(const QString& editor) {
    return plataforma::TextoNumero(plataforma::valorTipo(TipoValor::PorcentajeFino, leerCelda(numeroEditado(editor))));
}

QString textoPvpEditado(const QString& editor) {
    return moneda(plataforma::valorTipo(TipoValor::PrecioVenta, leerCelda(numeroEditado(editor))));
}

CartaCosteada costearCarta(plataforma::ConexionBD& bd, qint64 idCarta) {
    CartaCosteada r;
    MediaClasificacion media;
    QString anterior;
    bool primera = true;
    // A sheet on two lines is read and costed once; all the dishes' sheets in one reading.
    QHash<qint64, std::pair<double, double>> precios;
    QHash<qint64, QString> nombres;
    const QList<LineaGuardada> lineas = AlmacenCartas::lineas(bd, idCarta);
    QList<qint64> ids;
    ids.reserve(lineas.size());
    for (const LineaGuardada& g : lineas) ids << g.idFicha;
    const QHash<qint64, menus::CostoFicha> costes = menus::Costos_fichas(bd, ids);
    for (const LineaGuardada& g : lineas) {
        if (primera || g.clasif != anterior) {
            // A change of classification closes the run before it: its mean is stored before the
            // accumulator is cleared for the new one.
            if (!primera) r.medias << media.texto();
            media.reiniciar();
        }
        primera = false;
        anterior = g.clasif;
        if (!precios.contains(g.idFicha)) {
            // The costing's read of the sheet gives its name and sale price too.
            const menus::CostoFicha f = costes.value(g.idFicha);
            const double pvp = f.precioVenta.isValid() && !f.precioVenta.isNull() ? f.precioVenta.toDouble() : 0.0;
            precios.insert(g.idFicha, {f.coste, pvp});
            nombres.insert(g.idFicha, f.motivo == menus::MotivoCosto::NoExiste ? menus::Nombre_Ficha(bd, g.idFicha)
                                                                               : f.nombreFicha);
        }
        const auto [coste, pvp] = precios.value(g.idFicha);
        // The number of means already closed is the index this run's own mean will get. Lines of
        // the first run get 0; once that mean is appended, lines of the second get 1.
        const LineaCartaCosteada l{g, nombres.value(g.idFicha), celdasCargada(coste, g.factor, g.porcen, pvp),
                                   int(r.medias.size())};
        media.anadir(l.celdas);
        r.lineas << l;
    }
    // No later line closes the last run, so it is closed here. A carta without lines gets no mean.
    if (!primera) r.medias << media.texto();
    return r;
}

// A plain average, not weighted by cost or price: 40 and 30 give 35.
QString MediaClasificacion::texto() const {
    return cuenta_ == 0 ? QString() : textoValor(TipoValor::PorcentajeFino, suma_ / cuenta_);
}

}  // namespace cartas
