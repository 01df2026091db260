/*
 * Builds the print jobs of a tasting menu as values: each builder names a report layout and its
 * title, then adds the selection, named values, formula fields and subreports that layout needs,
 * and returns the job without launching it. Cost and order figures are attached as functions that
 * take a connection, so no builder opens one itself. The centre's and restaurant's names and the
 * currency symbol come from the shell's globals, which must therefore be set before a builder that
 * uses them is called.
 */
#include "impresion_menu.h"

#include "coste_menu.h"
#include "pedido.h"

#include "platform/formato.h"
#include "servicio_menu.h"
#include "sheets/impresion_fichas.h"
#include "shell/globales.h"

namespace menus {

using informes::TrabajoImpresion;

// The order matters beyond the prompt: codigoIdioma pairs these names with its codes by position,
// so both lists must change together.
QStringList idiomasMenu() { return {"Español", "Inglés", "Francés", "Italiano"}; }

QString codigoIdioma(const QString& idioma) {
    static const QStringList codigos{"ESP", "ING", "FRA", "ITA"};
    // The match is exact, accents and case included: "Francés" is at index 2 and gives "FRA",
    // while "frances" gives -1 and so an empty code.
    const int i = idiomasMenu().indexOf(idioma);
    return i < 0 ? QString() : codigos.at(i);
}

TrabajoImpresion trabajoMenu(qint64 idMenu, const QString& codigo, const QString& chef, const QString& slogan) {
    TrabajoImpresion t("Dsr_Menu", "Menú de Degustación");
    t.seleccion = "{Menus.Idmenu}=" + QString::number(idMenu);
    t.formula(2, slogan);
    // Any code other than "ESP", an empty one included, gets the short "Chef: ".
    t.formula(15, (codigo == "ESP" ? "Chef de Cocina: " : "Chef: ") + chef);
    t.formula(16, codigo);
    return t;
}

TrabajoImpresion trabajoVariosMenus(const QList<qint64>& ids) {
    TrabajoImpresion t("Menu degustacion_i.rpt", "MENU DE DEGUSTACION");
    // One entry for each slot of the page. QList::value gives 0 past the end, so with keys 7 and 9
    // the first two copies get "7" and "9" and the last two an empty IdMenu; a fifth key is never
    // read.
    static const QStringList copias{"Menu degustacion_i1.rpt", "Menu degustacion_i1.rpt - 01",
                                    "Menu degustacion_i1.rpt - 02", "Menu degustacion_i1.rpt - 03"};
    // Each copy prints its menu by key: two menus of one name print each its own dishes.
    for (int k = 0; k < copias.size(); ++k)
        t.subinforme(copias.at(k)).valor("IdMenu", ids.value(k) > 0 ? QString::number(ids.value(k)) : QString());
    return t;
}

namespace {
// Changes the job in place and returns that same job, so a caller may either return the result or
// ignore it.
TrabajoImpresion& centroYRestaurante(TrabajoImpresion& t) {
    return t.valor("nombre_centro", shell::Nombre_del_centro).valor("nombre_rte", shell::Nombre_restaurante);
}
}  // namespace

TrabajoImpresion trabajoMenuCostos(qint64 idMenu, double precioVenta) {
    TrabajoImpresion t("Menu degustacion_costos.rpt", "Menú de Degustación");
    t.valorNumero("num_menu", idMenu).valor("PVP", plataforma::textoValor(plataforma::TipoValor::PrecioVenta, precioVenta));
    // The menu's lines and cost as its window shows them, worked out by the menu costing.
    auto lineas = [idMenu](QList<LineaMenu> MenuCosteado::*cuales) {
        // The key and the member pointer are captured by value, because the function is stored in
        // the job and can run after this builder has returned.
        return informes::CalculoFilas([idMenu, cuales](plataforma::ConexionBD& bd, const QStringList&) {
            informes::FilasTrabajo f;
            // The values put in each row below follow this column order; a column added or moved
            // here must be added or moved there too.
            f.columnas = QStringList{"NOMBRE", "NUMERO", "PRECIO", "COSTE", "VOLUMEN"};
            // The costing is run again for each set of rows, so dishes, wines and total agree as
            // long as the stored menu does not change between the calls.
            const MenuCosteado m = costearMenu(bd, idMenu);
            for (const LineaMenu& l : m.*cuales) f.poner(l.clave, {l.nombre, l.numero, l.precio, l.coste, l.volumen});
            return f;
        });
    };
    t.filas("COSTE_PLATO", lineas(&MenuCosteado::platos));
    t.filas("COSTE_VINO", lineas(&MenuCosteado::vinos));
    // A single row, keyed by the menu itself. The total is taken from the costing, not added up
    // from the rows above.
    t.filas("COSTE_MENU", [idMenu](plataforma::ConexionBD& bd, const QStringList&) {
        informes::FilasTrabajo f;
        f.columnas = QStringList{"COSTE_MENU"};
        f.poner(idMenu, {costearMenu(bd, idMenu).costoMenu});
        return f;
    });
    return centroYRestaurante(t);
}

TrabajoImpresion trabajoMenuCarta(qint64 idMenu, const QString& codigo, const QString& slogan1,
                                  const QString& slogan2) {
    TrabajoImpresion t("menu_degust_carta.rpt", "Menú de Degustación");
    // The names are shifted by one: slogan1 fills the value "slogan", and slogan2 fills "slogan1".
    t.valorNumero("num_menu", idMenu).valor("slogan", slogan1).valor("slogan1", slogan2).valor("Idioma", codigo);
    return t;
}

TrabajoImpresion trabajoComanda(qint64 idMenu, const QString& mesa, const QString& comensal, const QString& pax,
                                const QDate& fecha) {
    TrabajoImpresion t("Comanda.rpt", "Comanda del Menú de Degustación");
    t.valorNumero("num_menu", idMenu);
    static const QStringList copias{"Sub_Comanda.rpt", "Sub_Comanda.rpt - 01", "Sub_Comanda.rpt - 02",
                                    "Sub_Comanda.rpt - 03"};
    // All four copies get identical values, so they differ only in their place on the page.
    for (const QString& c : copias)
        t.subinforme(c)
            .valor("num_menu", QString::number(idMenu))
            .valor("mesa", mesa)
            .valor("nombre_comensal", comensal)
            .valor("num_pax", pax)
            .valor("fecha", fechaComanda(fecha));
    return t;
}

TrabajoImpresion trabajoPedido(PedidoMenu tipo, qint64 idMenu, const QString& nombreMenu) {
    TrabajoImpresion t;
    switch (tipo) {
    case PedidoMenu::AgrupadoProveedor: t = TrabajoImpresion("Pedido_proveedor.rpt", "Pedido del Menú según Proveedor"); break;
    case PedidoMenu::SegunProducto: t = TrabajoImpresion("Pedido_menu_Solvar_Prod.rpt", "Pedido del Menú"); break;
    case PedidoMenu::Total: t = TrabajoImpresion("Pedido_menu_Solvar.rpt", "Pedido del Menú"); break;
    case PedidoMenu::ConProveedor:
        t = TrabajoImpresion("Pedido_proveedor_menu_Solvar.rpt", "Pedido del Menú según Proveedor");
        // Set after the assignment above, which replaces the whole job and would drop anything
        // added earlier. The subreport gets its own currency symbol besides the one given to the
        // main report.
        t.subinforme("Proveedores").valor("moneda", shell::Simbolo_moneda);
        break;
    }
    t.valorNumero("Cod_menu", idMenu).valor("moneda", shell::Simbolo_moneda);
    centroYRestaurante(t);
    // The amounts and totals, worked out here: each row from exact values rounded once, totals the
    // sums of the rows printed.
    switch (tipo) {
    // The only order whose lines are requested without the menu's key: idMenu reaches the report
    // as Cod_menu but does not choose these lines.
    case PedidoMenu::AgrupadoProveedor: ponerCifrasPedido(t, [](plataforma::ConexionBD& bd) { return lineasPedidoProveedor(bd); }); break;
    case PedidoMenu::SegunProducto:
        ponerCifrasPedido(t, [idMenu](plataforma::ConexionBD& bd) { return lineasPedidoMenu(bd, idMenu); });
        break;
    // Both orders print the same product figures; they differ in layout and in the suppliers
    // subreport.
    case PedidoMenu::Total:
    case PedidoMenu::ConProveedor:
        ponerCifrasPedido(t, [idMenu](plataforma::ConexionBD& bd) { return productosPedidoMenu(bd, idMenu); });
        break;
    }
    // Only the order grouped by supplier receives the menu's name; the other kinds ignore that
    // argument.
    if (tipo == PedidoMenu::AgrupadoProveedor) t.valor("menu", nombreMenu);
    return t;
}

namespace {
// A layout over the menu's sheets, with the centre's and the restaurant's names in its fields.
TrabajoImpresion trabajoSobreFichas(const QString& diseno, const QString& titulo, const QList<qint64>& fichas,
                                    int campoCentro, int campoRestaurante) {
    TrabajoImpresion t(diseno, titulo);
    t.seleccion = seleccionFichas(fichas);
    t.formula(campoCentro, shell::Nombre_del_centro);
    t.formula(campoRestaurante, shell::Nombre_restaurante);
    fichas::ponerRaciones(t);  // "1" for a sheet of no portions, as its window shows
    return t;
}
}  // namespace

// The two layouts number their name fields the opposite way round: by station the centre is field
// 10 and the restaurant 9, by classification the centre is 9 and the restaurant 10.
TrabajoImpresion trabajoMiseEnPlace(bool porPartida, const QList<qint64>& fichas) {
    return trabajoSobreFichas(porPartida ? "Dsr_Missemplace_partida" : "Dsr_Missemplace_clasificacion",
                              "Preparación de las Fichas de Producción del Menú", fichas, porPartida ? 10 : 9,
                              porPartida ? 9 : 10);
}

// The field numbers depend on the layout here too: centre 21 and restaurant 22 with costs, 10 and
// 9 without.
TrabajoImpresion trabajoFichasMenu(bool conCostos, const QList<qint64>& fichas) {
    TrabajoImpresion t = trabajoSobreFichas(conCostos ? "Dsr_Ficha_produccion_Vertical" : "Dsr_Ficha_produccion_sin_costos",
                                            "Fichas del Menú de Degustación", fichas, conCostos ? 21 : 10,
                                            conCostos ? 22 : 9);
    t.subinforme("Productos.rpt");
    if (conCostos) t.subinforme("Productos.rpt").formula(16, shell::Simbolo_moneda);
    t.subinforme("Elaboraciones");
    // The two material subreports and the cost figures go only with the layout that shows costs.
    if (conCostos) {
        t.subinforme("MaterialPrep");
        t.subinforme("MaterialPase");
        fichas::ponerCostes(t);
    }
    return t;
}

}  // namespace menus
