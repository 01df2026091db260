/*
 * Builds the print jobs for portion controls and covers, and hands them to the report launcher.
 * Each job starts from a report file and a title, then gets what narrows it (a selection, a key or
 * the ends of a period) and last the names of the centre and the restaurant. The builders neither
 * ask nor print; the printing procedures put the questions first and stop with an empty result as
 * soon as one is cancelled.
 */
#include "impresion_control.h"

#include "platform/dialogo.h"
#include "platform/reloj_arena.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"

namespace control {
namespace {

informes::TrabajoImpresion conPeriodo(const QString& informe, const QString& titulo, const shell::Periodo& p) {
    informes::TrabajoImpresion t(informe, titulo);
    t.formulaNombrada("Fecha_ini='" + p.inicio + "'").formulaNombrada("Fecha_fin='" + p.fin + "'");
    return t;
}

// Fills in the caller's own job and returns a reference to it; the builders return by value, so
// what leaves them is a copy and not a reference to their local.
informes::TrabajoImpresion& conCentro(informes::TrabajoImpresion& t) {
    return t.valor("nombre_centro", shell::Nombre_del_centro).valor("nombre_rte", shell::Nombre_restaurante);
}

// A filled result means that the job was handed over, which is how a caller tells a print from a
// cancel.
Impreso lanzar(const informes::TrabajoImpresion& t) {
    shell::Lanzar_informe(t);
    return t;
}

}  // namespace

informes::TrabajoImpresion trabajoControlActual(qint64 idControl) {
    informes::TrabajoImpresion t("control_raciones.rpt", "Control de raciones de la carta");
    // Narrows the report to one control's print rows: key 12 gives
    // "{Imprimir_control_raciones.Id_Control}=12".
    t.seleccion = "{Imprimir_control_raciones.Id_Control}=" + QString::number(idControl);
    return conCentro(t);
}

informes::TrabajoImpresion trabajoControlPeriodo(const shell::Periodo& p) {
    informes::TrabajoImpresion t =
        conPeriodo("control_raciones_periodo.rpt", "Control de raciones entre fechas - " + p.texto(), p);
    return conCentro(t);
}

informes::TrabajoImpresion trabajoControlCarta(const shell::Periodo& p, const QString& carta) {
    informes::TrabajoImpresion t =
        conPeriodo("control_raciones_carta.rpt", "Control de raciones entre fechas - " + p.texto(), p);
    // The carta's name is a value of the report, bound by the engine.
    t.valor("Carta", carta);
    return conCentro(t);
}

informes::TrabajoImpresion trabajoCubiertosDiario(qint64 idControl, const QString& fechaTexto) {
    informes::TrabajoImpresion t("Control_cubiertos_diario.rpt", "CONTROL DE CUBIERTOS - " + fechaTexto);
    // The key travels as a double, which holds whole numbers exactly up to 2^53.
    t.valorNumero("Id", double(idControl));
    return conCentro(t);
}

informes::TrabajoImpresion trabajoCubiertosPeriodo(const QString& informe, const shell::Periodo& p) {
    informes::TrabajoImpresion t = conPeriodo(informe, "CONTROL DE CUBIERTOS ENTRE FECHAS - " + p.texto(), p);
    t.valor("Periodo", p.texto());
    return conCentro(t);
}

Impreso Imprimir_control_actual(qint64 idControl) {
    plataforma::RelojArena espera;
    return lanzar(trabajoControlActual(idControl));
}

Impreso Imprimir_control_entre_fechas() {
    const auto p = shell::Preguntar_periodo("Control de raciones entre fechas", true);
    if (!p) return std::nullopt;
    return lanzar(trabajoControlPeriodo(*p));
}

Impreso Imprimir_control_carta() {
    const QString titulo = "Control de raciones de una Carta";
    const plataforma::Respuesta r =
        shell::Preguntar_ListBox_RS(titulo, "Seleccione la carta cuyos controles de raciones desea imprimir:", QString(),
                                    shell::sqlNombresUnaVez("Carta", "Nombre"), "Nombre");
    // An answer of "|" or an empty one counts as no carta chosen, just like a cancel, and the
    // period is then not asked.
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return std::nullopt;
    const auto p = shell::Preguntar_periodo(titulo, true);
    if (!p) return std::nullopt;
    return lanzar(trabajoControlCarta(*p, r.texto));
}

Impreso Imprimir_informediario(qint64 idControl, const QString& fechaTexto) {
    return lanzar(trabajoCubiertosDiario(idControl, fechaTexto));
}

Impreso Imprimir_cubiertos_periodo(const QString& informe) {
    const auto p = shell::Preguntar_periodo("Imprimir informe entre fechas");
    if (!p) return std::nullopt;
    return lanzar(trabajoCubiertosPeriodo(informe, *p));
}

}  // namespace control
