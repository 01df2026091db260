#pragma once
#include "platform/informes/trabajo.h"
#include "shell/periodo.h"

#include <QString>
#include <optional>

// The printouts of the service controls: one portion control, the portion controls of a
// period or of one carta in a period (from the print table the save fills), and the covers of
// one day or of a period (all covers, first service, second service, totals). The trabajo*
// functions build the jobs; the Imprimir_* procedures ask what they need and print, returning
// the job printed (empty when the user cancelled).
namespace control {

informes::TrabajoImpresion trabajoControlActual(qint64 idControl);
informes::TrabajoImpresion trabajoControlPeriodo(const shell::Periodo& p);
informes::TrabajoImpresion trabajoControlCarta(const shell::Periodo& p, const QString& carta);

informes::TrabajoImpresion trabajoCubiertosDiario(qint64 idControl, const QString& fechaTexto);
// `informe`: "Control_cubiertos_periodo.rpt", "…_periodo_primer.rpt", "…_periodo_segundo.rpt",
// "…_periodo_total.rpt".
informes::TrabajoImpresion trabajoCubiertosPeriodo(const QString& informe, const shell::Periodo& p);

using Impreso = std::optional<informes::TrabajoImpresion>;
Impreso Imprimir_control_actual(qint64 idControl);
Impreso Imprimir_control_entre_fechas();
Impreso Imprimir_control_carta();
Impreso Imprimir_informediario(qint64 idControl, const QString& fechaTexto);
Impreso Imprimir_cubiertos_periodo(const QString& informe);

}  // namespace control
