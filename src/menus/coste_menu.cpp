/*
 * Costs a menu from its stored dishes and wines, with the figures its window shows. costearMenu
 * reads the dishes, gets their sheets' costs through one call to Costos_fichas, reads the wines
 * through vinosDelMenu, and turns both into lines whose cost costeLinea works out from the cell
 * texts. Costo_ficha and Costos_fichas both end in costoDe, so one sheet and a batch follow the
 * same portion rules. JugarMenu moves between a what-if price and a percentage, handing back the
 * old value when a text it needs is empty. Nothing is kept between calls.
 */
#include "coste_menu.h"

#include "almacen_menu.h"
#include "consultas_menu.h"
#include "platform/bd.h"
#include "shell/globales.h"
#include "platform/formato.h"
#include "sheets/coste_ficha.h"
#include "sheets/lectura_ficha.h"
#include "sheets/tablas_ficha.h"

#include <QSet>
#include <algorithm>

namespace menus {

namespace {

// A sheet's cost per portion from its header and its total as the sheet shows it (the sum of
// its line costs, each the quantity × the stored price rounded to cents).
CostoFicha costoDe(const fichas::CabeceraCoste& cabecera, double total) {
    CostoFicha r;
    if (!cabecera.hallada) {
        r.motivo = MotivoCosto::NoExiste;
        return r;
    }
    // Filled in before the portions are checked, so a sheet that ends with a reason instead of a
    // cost still has its name and sale price for the caller.
    r.nombreFicha = cabecera.nombre;
    r.precioVenta = cabecera.precioVenta;
    r.nombre = cabecera.nombre.toUpper();
    const QVariant& nr = cabecera.numRaciones;
    if (nr.isNull() || nr.toString().trimmed().isEmpty()) {
        r.motivo = MotivoCosto::RacionesVacias;
        return r;
    }
    // Portions are a whole number, of any size.
    bool ok = false;
    const double leidas = nr.toDouble(&ok);
    // Text that is not a number counts as 0 portions, so it leaves below with RacionesCero and the
    // division is never reached with 0.
    const qint64 raciones = ok ? plataforma::CLng(leidas) : 0;
    if (raciones == 0) {
        r.motivo = MotivoCosto::RacionesCero;
        return r;
    }
    // Left unrounded: a total of 10.00 over 3 portions stays 3.3333… here, and is cut to cents
    // when costearMenu writes it as text.
    r.coste = total / double(raciones);
    return r;
}

// Sheets read per statement: well below the engine's smallest limit of bound values (999).
constexpr int kFichasPorLectura = 500;

}  // namespace

CostoFicha Costo_ficha(plataforma::ConexionBD& bd, qint64 id) {
    const fichas::FichaCosteada f = fichas::costearFichaGuardada(bd, fichas::kFichasProduccion, id);
    return costoDe(f.cabecera, f.coste.total);
}

QHash<qint64, CostoFicha> Costos_fichas(plataforma::ConexionBD& bd, const QList<qint64>& ids) {
    QList<qint64> unicas;
    {
        // Drops repeats but keeps the order of first appearance: 7, 3, 7 becomes 7, 3.
        QSet<qint64> vistas;
        for (qint64 id : ids)
            if (!vistas.contains(id)) {
                vistas.insert(id);
                unicas << id;
            }
    }
    QHash<qint64, CostoFicha> r;
    r.reserve(unicas.size());
    // Works through the sheets in blocks: 1200 different ids are read as 500, 500 and 200.
    for (qsizetype desde = 0; desde < unicas.size(); desde += kFichasPorLectura) {
        const qsizetype n = std::min<qsizetype>(kFichasPorLectura, unicas.size() - desde);
        QVariantList valores;
        valores.reserve(n);
        for (qsizetype i = 0; i < n; ++i) valores << unicas[desde + i];
        QString marcas = QStringLiteral("?");
        // A block holds at least one id, so the text starts with one mark and gains n - 1 more: 3
        // ids give "?,?,?", matching the values bound.
        for (qsizetype i = 1; i < n; ++i) marcas += QStringLiteral(",?");
        // The same reads as `costearFichaGuardada`: the header, then (for a sheet found) the
        // lines, totalled by the costing module as the sheet does. A sheet without lines sums 0.
        QHash<qint64, fichas::CabeceraCoste> cabeceras;
        fichas::LecturaFicha::cabeceras(bd, fichas::kFichasProduccion, marcas, valores,
                                        [&](qint64 id, const fichas::CabeceraCoste& c) { cabeceras.insert(id, c); });
        QHash<qint64, double> sumas;
        fichas::LecturaFicha::lineasCoste(bd, fichas::kFichasProduccion, marcas, valores,
                                          [&](qint64 id, const QList<fichas::LineaCoste>& lineas) {
                                              sumas.insert(id, fichas::CosteFicha::total(lineas));
                                          });
        for (qsizetype i = 0; i < n; ++i) {
            const qint64 id = unicas[desde + i];
            // Each id asked for gets an entry, even one that neither read returned: it goes in
            // with a default header and a sum of 0.
            r.insert(id, costoDe(cabeceras.value(id), sumas.value(id, 0.0)));
        }
    }
    return r;
}

// A portion's cost is an amount in cents.
QString textoPrecioLinea(double precio) { return plataforma::textoValor(plataforma::TipoValor::PrecioVenta, precio); }

// Multiplies what the user sees, not the stored figures: "1,2" × "3,50 €" gives 4.20.
double costeLinea(const QString& numero, const QString& precio) {
    // A number cell read back ("1,67", "3,50 €"): 0 when empty or unreadable.
    auto leer = [](QString t) {
        t.remove(shell::Simbolo_moneda);
        bool ok = false;
        const double v = plataforma::LeerNumero(t.trimmed(), &ok);
        return ok ? v : 0.0;
    };
    return plataforma::redondear(leer(numero) * leer(precio), 2);
}

QList<VinoDelMenu> vinosDelMenu(plataforma::ConexionBD& bd, qint64 idMenu) {
    QList<VinoDelMenu> r;
    for (const VinoGuardado& g : AlmacenMenus::vinos(bd, idMenu)) {
        DatosVino d;
        const QString nombre = Nombre_Vino(bd, g.idVino, &d);
        r.append({g.fila, g.idVino, nombre, d.volumen, QString::number(g.coeficiente), d.precio});
    }
    return r;
}

MenuCosteado costearMenu(plataforma::ConexionBD& bd, qint64 idMenu) {
    // What the window's grids hold once the menu is shown, line by line, and Calcular_coste_del_menu.
    MenuCosteado m;
    double total = 0;
    // Takes the line by value, fills in its cost and adds that same rounded amount to the total,
    // so the menu cost matches the sum of the visible lines.
    auto linea = [&total](LineaMenu l) {
        const double v = costeLinea(l.numero, l.precio);
        l.coste = plataforma::FormatoMoneda(v, shell::Simbolo_moneda);
        total += v;
        return l;
    };
    const QList<PlatoGuardado> platos = AlmacenMenus::platos(bd, idMenu);
    QList<qint64> ids;
    for (const PlatoGuardado& p : platos) ids << p.idFicha;
    const QHash<qint64, CostoFicha> costes = Costos_fichas(bd, ids);
    for (const PlatoGuardado& p : platos) {
        const CostoFicha c = costes.value(p.idFicha);
        LineaMenu l;
        l.clave = p.idMenuFicha;
        // A sheet that no longer exists brings no name from the costing, so the name is asked for
        // separately; its line stays in the menu with a price of 0.
        l.nombre = c.motivo == MotivoCosto::NoExiste ? Nombre_Ficha(bd, p.idFicha) : c.nombreFicha;
        l.numero = plataforma::TextoNumero(p.factor);
        // The price becomes text in cents before the factor is applied: a cost of 3.3333 shows as
        // 3.33, and a factor of 3 then gives 9.99, not 10.00.
        l.precio = textoPrecioLinea(c.coste);
        m.platos << linea(l);
    }
    for (const VinoDelMenu& v : vinosDelMenu(bd, idMenu)) {
        LineaMenu l;
        l.clave = v.fila;
        l.nombre = v.nombre;
        l.volumen = v.volumen;
        l.numero = v.coeficiente;
        l.precio = plataforma::TextoPrecioCompra(v.precio);
        m.vinos << linea(l);
    }
    m.costoMenu = plataforma::textoValor(plataforma::TipoValor::PrecioVenta, total);
    return m;
}

QString mensajeRacionesVacias(const QString& nombreMayusculas) {
    return "La Ficha '" + nombreMayusculas +
           "' no se tendrá en cuenta en el Coste Total del menú ya que el Nº de raciones es 0";
}

QString mensajeFichasSinRaciones(const QStringList& lineas) {
    return "Las siguientes Fichas no se tendrá en cuenta en el Coste Total del menú ya que el Nº de raciones de "
           "éstas es 0:\n\n" +
           lineas.join("\r\n");
}

bool JugarMenu::separadorSolo(const QString& t) {
    const QString s = t.trimmed();
    return s == QString(plataforma::separadorDecimal()) || s == QString(plataforma::separadorMiles());
}

QString JugarMenu::desdePvp(const QString& costoMenu, const QString& pvp, const QString& porcentaje,
                            QString* pvpReescrito) {
    if (pvp.isEmpty() || costoMenu.isEmpty()) return porcentaje;
    QString precio = pvp;
    // The replacement is passed back through the optional pointer so that the caller can show the
    // same price the percentage was worked out from.
    if (separadorSolo(precio)) {
        precio = "1";
        if (pvpReescrito) *pvpReescrito = precio;
    }
    // The pair goes in as percentage first, price second, the reverse of this method's own
    // parameter order.
    const fichas::ParJugar par =
        fichas::CosteFicha::jugar(costoMenu, {porcentaje, precio}, fichas::CampoJugar::Pvp, true);
    return par.porcentaje;
}

QString JugarMenu::desdePorcentaje(const QString& costoMenu, const QString& porcentaje, const QString& pvp) {
    if (costoMenu.isEmpty() || porcentaje.isEmpty()) return pvp;
    const fichas::ParJugar par =
        fichas::CosteFicha::jugar(costoMenu, {porcentaje, pvp}, fichas::CampoJugar::Porcentaje, false);
    return par.pvp;
}

}  // namespace menus
