#pragma once
#include "platform/informes/trabajo.h"
#include "shell/periodo.h"

#include <QString>
#include <QStringList>
#include <optional>

// The wine cellar's printouts: the wine cards, the wine list, the sales reports over a period
// (best-selling, turnover, net profit), the movement reports (by wine or by date), the bottle
// volume reports (by wine or by volume) and the wineries. The trabajo* functions build the
// print jobs; the Imprimir_* procedures ask what they need, print, and return the job printed
// (empty when the user cancelled).
namespace vinoteca {

// "Fecha_ini='…'", "Fecha_fin='…'", "Periodo='[…] - […]'": the period's values as the reports
// receive them (the dates as typed; empty dates for a report without period).
QStringList formulasPeriodo(const QString& inicio, const QString& fin);

informes::TrabajoImpresion trabajoFichaVino(qint64 idVino);
informes::TrabajoImpresion trabajoFichasVinos();
informes::TrabajoImpresion trabajoCartaVinos();
informes::TrabajoImpresion trabajoVinosMasVendidos(const shell::Periodo& p);
informes::TrabajoImpresion trabajoTotalFacturado(const shell::Periodo& p);
informes::TrabajoImpresion trabajoGananciasNetas(const shell::Periodo& p);
informes::TrabajoImpresion trabajoMovimientos(const shell::Periodo& p, bool porVino);
informes::TrabajoImpresion trabajoVolumenes(bool porVino);
informes::TrabajoImpresion trabajoBodegas();

using Impreso = std::optional<informes::TrabajoImpresion>;
Impreso imprimir_vino(qint64 idVino);
Impreso imprimir_todo_vinos();
Impreso imprimir_carta_vinos();
// Period prompt, then `vendidas` written for that period, then the report.
Impreso Imprimir_vinos_mas_vendidos();
Impreso Imprimir_Total_facturado();
Impreso Imprimir_Ganancias_netas();
// Period prompt, grouping prompt, report.
Impreso Imprimir_movimientos();
// Grouping prompt, report.
Impreso Imprimir_volumenes();
Impreso Imprimir_bodegas();

}  // namespace vinoteca
