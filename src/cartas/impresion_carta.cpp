/*
 * Builds the print jobs of a carta as values: each function picks a layout and a title, attaches
 * the named values and returns the job without printing it. Priced lines and order figures are
 * attached as functions that receive their database connection when they are called. Several jobs
 * are the menu module's own with the title replaced. The names of values, rows and columns are the
 * link to the layouts, so they must change on both sides together.
 */
#include "impresion_carta.h"

#include "menus/pedido.h"

#include "costes_carta.h"

#include "menus/impresion_menu.h"
#include "menus/servicio_menu.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/nombres.h"
#include "sheets/impresion_fichas.h"
#include "shell/globales.h"

#include <QSqlQuery>

namespace cartas {

using informes::TrabajoImpresion;

namespace {

// Returns the same job it was given, by reference; a caller that returns the result by value hands
// out a copy, not a reference to its local.
TrabajoImpresion& centroYRestaurante(TrabajoImpresion& t) {
    return t.valor("nombre_centro", shell::Nombre_del_centro).valor("nombre_rte", shell::Nombre_restaurante);
}

// The stored carta's lines as its window shows them, by their key: "PRECIO_CARTA".
void ponerPrecios(TrabajoImpresion& t, qint64 idCarta) {
    // `idCarta` is captured by value because the function is kept in the job after this one
    // returns. The carta is costed when the rows are requested, not when the job is built.
    t.filas("PRECIO_CARTA", [idCarta](plataforma::ConexionBD& bd, const QStringList&) {
        informes::FilasTrabajo f;
        // The values passed to `poner` below must follow this order. MEDIA repeats the mean of the
        // run on each of its lines, and the key is the line's, so a sheet on two lines gives two
        // rows.
        f.columnas = QStringList{"NOMBRE", "FACTOR", "COSTE", "PORCENTAJE", "PVP", "MEDIA"};
        const CartaCosteada carta = costearCarta(bd, idCarta);
        for (const LineaCartaCosteada& l : carta.lineas)
            f.poner(l.guardada.idMenuFicha, {l.nombre, plataforma::TextoNumero(l.guardada.factor), l.celdas.coste,
                                             l.celdas.porcentaje, l.celdas.pvp, carta.medias.value(l.tramo)});
        return f;
    });
}

}  // namespace

TrabajoImpresion trabajoCarta(qint64 idCarta, const QString& codigo, const QString& slogan1, const QString& slogan2) {
    TrabajoImpresion t("cartaSolvar.rpt", "Carta del Restaurante");
    // The names are one step behind the parameters: `slogan1` goes to "Slogan" and `slogan2` to
    // "Slogan1".
    t.valorNumero("Num_menu", idCarta)
        .valor("Slogan", slogan1)
        .valor("Slogan1", slogan2)
        .valor("moneda", shell::Simbolo_moneda)
        .valor("idioma", codigo);
    ponerPrecios(t, idCarta);
    return t;
}

TrabajoImpresion trabajoCartaCostos(qint64 idCarta) {
    TrabajoImpresion t("menu carta Solvar.rpt", "Menú de la Carta de Solvar");
    t.valorNumero("Num_menu", idCarta);
    t.valor("nombre_rte", shell::Nombre_restaurante).valor("nombre_centro", shell::Nombre_del_centro);
    t.valor("moneda", shell::Simbolo_moneda);
    // The same rows as trabajoCarta attaches, so both prints show the same prices for a stored
    // carta.
    ponerPrecios(t, idCarta);
    return t;
}

// One price covers all the desserts, so no priced rows are attached. The price is sent as finished
// text: 12.5 with the symbol € becomes "12,50 €" under a locale with a decimal comma.
TrabajoImpresion trabajoCartaPostres(qint64 idCarta, double pvp, const QString& chef, const QString& slogan) {
    TrabajoImpresion t("menu carta Solvar - Postres.rpt", kTituloPostres);
    t.valor("PVP", plataforma::textoValor(plataforma::TipoValor::PrecioVenta, pvp) + " " + shell::Simbolo_moneda)
        .valor("Chef", "Chef de Pastelería: " + chef)
        .valor("Slogan", slogan)
        .valorNumero("Num_menu", idCarta)
        .valor("moneda", shell::Simbolo_moneda);
    return t;
}

TrabajoImpresion trabajoClasificacionCostos(const QList<qint64>& fichas) {
    TrabajoImpresion t("Dsr_Ficha_produccion_clasif_Vertical", "FICHAS DE LA CARTA");
    t.seleccion = menus::seleccionFichas(fichas);
    // Formulas are addressed by number, and the subreport numbers its own: the currency symbol is
    // 23 in the main layout and 2 in "suma".
    t.formula(21, shell::Nombre_del_centro).formula(22, shell::Nombre_restaurante).formula(23, shell::Simbolo_moneda);
    t.subinforme("suma").formula(2, shell::Simbolo_moneda);
    fichas::ponerCostes(t);
    return t;
}

TrabajoImpresion trabajoFichasCarta(const QList<qint64>& fichas) {
    TrabajoImpresion t = menus::trabajoFichasMenu(true, fichas);
    // Set after the menu job is built, because that job arrives with a title of its own; the rest
    // of it is kept.
    t.titulo = "Fichas de Producción de la Carta";
    return t;
}

TrabajoImpresion trabajoMiseEnPlaceCarta(bool porPartida, const QList<qint64>& fichas) {
    TrabajoImpresion t = menus::trabajoMiseEnPlace(porPartida, fichas);
    t.titulo = "PREPARACION DE LAS FICHAS DE LA CARTA";
    return t;
}

namespace {
// The common part of the kitchen and room reports, which differ in layout and title; the kitchen
// one then adds its portions.
TrabajoImpresion trabajoInforme(const QString& informe, const QString& titulo, qint64 idCarta) {
    TrabajoImpresion t(informe, titulo);
    t.valorNumero("Num_menu", idCarta);
    return centroYRestaurante(t);
}
}  // namespace

TrabajoImpresion trabajoInformeCocina(qint64 idCarta) {
    TrabajoImpresion t = trabajoInforme("Trebalu Solvar_cocina_mas.rpt", "Informe de Cocina", idCarta);
    fichas::ponerRaciones(t);  // "1" for a sheet of no portions, as its window shows
    return t;
}

TrabajoImpresion trabajoInformeSala(qint64 idCarta) {
    return trabajoInforme("Trebalu Solvar_sala.rpt", "Informe de Sala", idCarta);
}

TrabajoImpresion trabajoPedidoCarta(qint64 idCarta, qint64 pax) {
    TrabajoImpresion t("Pedido_carta.rpt", "Pedido de la Carta");
    // This layout takes the carta's key as "Cod_menu", where the others built here use "Num_menu".
    t.valorNumero("Cod_menu", idCarta).valorNumero("npax", pax);
    t.valor("nombre_rte", shell::Nombre_restaurante).valor("nombre_centro", shell::Nombre_del_centro);
    t.valor("moneda", shell::Simbolo_moneda);
    // Both numbers are captured by value, so the products are figured for the same `pax` that is
    // sent as "npax".
    menus::ponerCifrasPedido(t, [idCarta, pax](plataforma::ConexionBD& bd) {
        return menus::productosPedidoCarta(bd, idCarta, pax);
    });
    return t;
}

TrabajoImpresion trabajoPedidoAgrupado(qint64 idCarta, const QString& nombreCarta) {
    TrabajoImpresion t = menus::trabajoPedido(menus::PedidoMenu::AgrupadoProveedor, idCarta, nombreCarta);
    t.titulo = "Pedido de la Carta según Proveedor";
    return t;
}

TrabajoImpresion trabajoControlCarta(const QString& nombreCarta) {
    // Used both as the job's title and as the heading value on the page. A carta named Verano
    // gives CONTROL DE LA CARTA "Verano".
    const QString titulo = "CONTROL DE LA CARTA \"" + nombreCarta + "\"";
    TrabajoImpresion t("Control_carta.rpt", titulo);
    t.valor("Titulo", titulo)
        .valor("CABECERA_1", "FICHAS DE PRODUCCIÓN")
        .valor("CABECERA_2", "Nº RACIONES")
        .valor("CABECERA_3", "PRIORIDAD");
    return centroYRestaurante(t);
}

QList<qint64> ordenImpresion(plataforma::ConexionBD& bd, qint64 idCarta) {
    QList<qint64> r;
    QSqlQuery q = bd.consulta("SELECT FICHASPRODUCCION.IDFICHA FROM FICHASPRODUCCION JOIN Carta_fichas ON "
                              "Carta_fichas.idficha = FICHASPRODUCCION.IDFICHA WHERE Carta_fichas.IdMenu = ? "
                              "GROUP BY FICHASPRODUCCION.IDFICHA ORDER BY MAX(Carta_fichas.IdMenuficha)",
                              {idCarta});
    while (plataforma::siguienteFila(q)) r << q.value(0).toLongLong();
    return r;
}

// claveNombre brings each text to a common form before the comparison, so the literal must stay in
// capitals. An empty list gives false.
bool hayPostres(const QStringList& clasificaciones) {
    for (const QString& c : clasificaciones)
        if (plataforma::claveNombre(c) == "POSTRES") return true;
    return false;
}

}  // namespace cartas
