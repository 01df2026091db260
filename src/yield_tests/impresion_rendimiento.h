#pragma once
#include "platform/informes/trabajo.h"

// The printout of a yield test (Dsr_Test_rendimiento). It shows the stored test as its window
// shows it once loaded: every quantity, percentage and cost is the text of the window's grid,
// worked out by the test's costing (CosteoTest) and handed to the job, never by the layout:
//  - "TEST_CIFRAS", by the test's Id: PRECIO (the price box), then the cells of the gross,
//    waste and net rows (BRUTO_, MERMA_, NETO_ + CANT, PORC, COSTE_UNIDAD, COSTE), and the
//    totals of the applications' percentages and costs as shown (APLICACIONES_PORC,
//    APLICACIONES_COSTE);
//  - "TEST_APLICACIONES", by the application's Id: NOMBRE, CANT, PORC, COSTE_UNIDAD, COSTE,
//    PESO_RACION, RACIONES, COSTE_RACION (columns 2 to 9 of its row).
namespace rendimiento {

informes::TrabajoImpresion trabajoTest(qint64 idTest);

}  // namespace rendimiento
