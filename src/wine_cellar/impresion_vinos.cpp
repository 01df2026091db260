/*
 * Builds the print jobs of the wine cellar and runs the dialogs that lead up to them. A job starts
 * from one of two helpers, with or without the period formulas, and a trabajo function then adds
 * what its report needs: a selection, a subreport or rows computed from the sales. The printing
 * procedures ask for a period, a grouping or neither, return an empty result when an answer is
 * missing, and otherwise launch the finished job and hand it back. The sales reports first have
 * the bottles sold in the period calculated in the database, so that step must come before the
 * launch.
 */
#include "impresion_vinos.h"

#include "datos_vino.h"

#include "platform/errores.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"

namespace vinoteca {
namespace {

// Serves both as an entry of the list and as the text the answer is compared with, so a change of
// wording cannot make agrupacion misread the choice.
const QString kPorVino = "Agrupar según el vino";

informes::TrabajoImpresion trabajo(const QString& informe, const QString& titulo) {
    informes::TrabajoImpresion t(informe, titulo);
    t.valor("nombre_centro", shell::Nombre_del_centro).valor("nombre_rte", shell::Nombre_restaurante);
    return t;
}

// Adds the three period formulas to the two names. Empty dates are accepted: trabajoVolumenes
// passes two null strings and the report still receives its formulas, with Periodo='[] - []'.
informes::TrabajoImpresion conPeriodo(const QString& informe, const QString& titulo, const QString& inicio,
                                      const QString& fin) {
    informes::TrabajoImpresion t(informe, titulo);
    for (const QString& f : formulasPeriodo(inicio, fin)) t.formulaNombrada(f);
    t.valor("nombre_centro", shell::Nombre_del_centro).valor("nombre_rte", shell::Nombre_restaurante);
    return t;
}

// The filled result tells the caller that the launch was reached; the empty one is kept for the
// early exits.
Impreso lanzar(const informes::TrabajoImpresion& t) {
    shell::Lanzar_informe(t);
    return t;
}

// The grouping prompt: true for the by-wine report, false for the other; empty when cancelled.
std::optional<bool> agrupacion(const QString& titulo, const QString& pregunta, const QString& otra) {
    const plataforma::Respuesta r = shell::Preguntar_ListBox(titulo, pregunta, kPorVino, shell::PosX_dialogos,
                                                            int(shell::PosY_dialogos), 0, 0, {kPorVino, otra});
    // A cancelled, "|" or empty answer must be sorted out before the comparison. It would differ
    // from kPorVino and come back as false, which means the other grouping.
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return std::nullopt;
    return r.texto == kPorVino;
}

// The sales reports: the period, then `vendidas` for it, then the report.
Impreso ventas(const QString& tituloPrompt, informes::TrabajoImpresion (*hacer)(const shell::Periodo&)) {
    const auto p = shell::Preguntar_periodo(tituloPrompt);
    if (!p) return std::nullopt;
    try {
        // The connection lives in this block alone, so it is gone before the report is launched.
        // An error ends the procedure without a printout, because the figures for this period may
        // not have been written.
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        Calcular_botellas_vendidas(bd, p->desde, p->hasta);
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        return std::nullopt;
    }
    return lanzar(hacer(*p));
}

}  // namespace

// The texts go between the quotes as they come, so a date text must hold no apostrophe.
QStringList formulasPeriodo(const QString& inicio, const QString& fin) {
    return {"Fecha_ini='" + inicio + "'", "Fecha_fin='" + fin + "'", "Periodo='[" + inicio + "] - [" + fin + "]'"};
}

informes::TrabajoImpresion trabajoFichaVino(qint64 idVino) {
    informes::TrabajoImpresion t = trabajo("Ficha_vino.rpt", "FICHA DE VINO");
    // For wine 12 the selection reads {Vinos.IdVino}=12. trabajoFichasVinos uses the same report
    // without a selection.
    t.seleccion = "{Vinos.IdVino}=" + QString::number(idVino);
    t.subinforme("Variedad");
    return t;
}

informes::TrabajoImpresion trabajoFichasVinos() {
    informes::TrabajoImpresion t = trabajo("Ficha_vino.rpt", "FICHAS DE VINOS");
    t.subinforme("Variedad");
    return t;
}

informes::TrabajoImpresion trabajoCartaVinos() { return trabajo("Carta_vino.rpt", "CARTA DE VINOS"); }

informes::TrabajoImpresion trabajoVinosMasVendidos(const shell::Periodo& p) {
    return conPeriodo("Vinos_mas_vendidos.rpt", "INFORME DE VINOS MÁS VENDIDOS ENTRE FECHAS - " + p.texto(), p.inicio,
                      p.fin);
}

namespace {
// The sales figures of the period by wine ("VENTAS_VINO": VENDIDAS, FACTURADO, COSTE, GANANCIA)
// and their totals ("VENTAS_TOTAL" under key 1: TOTAL_FACTURADO, TOTAL_GANANCIA), the sums of
// the rows printed.
informes::TrabajoImpresion& conVentas(informes::TrabajoImpresion& t, const shell::Periodo& p) {
    // A period may come with its texts alone: an invalid date is read back from the matching text.
    const QDate desde = p.desde.isValid() ? p.desde : plataforma::LeerFecha(p.inicio);
    const QDate hasta = p.hasta.isValid() ? p.hasta : plataforma::LeerFecha(p.fin);
    // The dates are captured by value, so the callback depends neither on p nor on this call still
    // being alive.
    t.filas("VENTAS_VINO", [desde, hasta](plataforma::ConexionBD& bd, const QStringList&) {
        informes::FilasTrabajo f;
        // The values given to poner must follow the order of these columns.
        f.columnas = QStringList{"VENDIDAS", "FACTURADO", "COSTE", "GANANCIA"};
        for (const VentasVino& v : ventasVinos(bd, desde, hasta))
            f.poner(v.idVino, {v.vendidas, v.facturado, v.coste, v.ganancia});
        return f;
    });
    t.filas("VENTAS_TOTAL", [desde, hasta](plataforma::ConexionBD& bd, const QStringList&) {
        informes::FilasTrabajo f;
        f.columnas = QStringList{"TOTAL_FACTURADO", "TOTAL_GANANCIA"};
        double facturado = 0, ganancia = 0;
        for (const VentasVino& v : ventasVinos(bd, desde, hasta)) {
            facturado += v.facturado;
            ganancia += v.ganancia;
        }
        // Rounding is done once, on the finished sums, so the small remainders of adding doubles
        // do not show. Without sales the row still exists and holds 0 and 0.
        f.poner(1, {plataforma::redondear(facturado, 2), plataforma::redondear(ganancia, 2)});
        return f;
    });
    return t;
}
}  // namespace

informes::TrabajoImpresion trabajoTotalFacturado(const shell::Periodo& p) {
    informes::TrabajoImpresion t =
        conPeriodo("Vinos_facturacion.rpt", "INFORME DE FACTURACIÓN ENTRE FECHAS - " + p.texto(), p.inicio, p.fin);
    // conVentas gives back a reference to the local t; the returned job is copied from it before t
    // goes.
    return conVentas(t, p);
}

informes::TrabajoImpresion trabajoGananciasNetas(const shell::Periodo& p) {
    informes::TrabajoImpresion t =
        conPeriodo("Vinos_ganancia.rpt", "INFORME DE GANANCIAS NETAS ENTRE FECHAS - " + p.texto(), p.inicio, p.fin);
    return conVentas(t, p);
}

informes::TrabajoImpresion trabajoMovimientos(const shell::Periodo& p, bool porVino) {
    return conPeriodo(porVino ? "Vinos_movimientos_vino.rpt" : "Vinos_movimientos_fecha.rpt",
                      "INFORME DE MOVIMIENTOS DEL ALMACÉN ENTRE FECHAS - " + p.texto(), p.inicio, p.fin);
}

informes::TrabajoImpresion trabajoVolumenes(bool porVino) {
    return conPeriodo(porVino ? "Vinos_volumenes_vino.rpt" : "Vinos_volumenes_volumen.rpt",
                      "INFORME DE VOLÚMENES DE BOTELLAS DE VINOS", QString(), QString());
}

informes::TrabajoImpresion trabajoBodegas() { return trabajo("Bodega.rpt", "INFORME DE BODEGAS"); }

Impreso imprimir_vino(qint64 idVino) { return lanzar(trabajoFichaVino(idVino)); }
Impreso imprimir_todo_vinos() { return lanzar(trabajoFichasVinos()); }
Impreso imprimir_carta_vinos() { return lanzar(trabajoCartaVinos()); }
Impreso Imprimir_bodegas() { return lanzar(trabajoBodegas()); }

Impreso Imprimir_vinos_mas_vendidos() {
    return ventas("Imprimir informe de vinos más vendidos", trabajoVinosMasVendidos);
}
Impreso Imprimir_Total_facturado() { return ventas("Imprimir informe de facturación total", trabajoTotalFacturado); }
Impreso Imprimir_Ganancias_netas() { return ventas("Imprimir informe de ganancias netas", trabajoGananciasNetas); }

Impreso Imprimir_movimientos() {
    const QString titulo = "Imprimir informe de movimientos del almacén";
    const auto p = shell::Preguntar_periodo(titulo);
    // Both prompts come before the launch, so leaving either one prints nothing.
    if (!p) return std::nullopt;
    const auto porVino =
        agrupacion(titulo, "Indique si prefiere que el informe salga agrupado por vino o por fecha:", "Agrupar según la fecha");
    if (!porVino) return std::nullopt;
    return lanzar(trabajoMovimientos(*p, *porVino));
}

Impreso Imprimir_volumenes() {
    const auto porVino = agrupacion(
        "Imprimir informe de volúmenes de vinos",
        "Indique si prefiere que el informe salga agrupado por volumen de la botella o por vinos:",
        "Agrupar según el volumen de la botella");
    if (!porVino) return std::nullopt;
    return lanzar(trabajoVolumenes(*porVino));
}

}  // namespace vinoteca
