#pragma once
#include "costeo_rendimiento.h"

// The prompts of a yield test, asked through the program's dialog seam: the two-step waste
// edit and the five-step application wizard (add and edit) with its leftover question. They
// change only the costing model; the window shows it afterwards.
namespace rendimiento {

// The waste edit (quantity, then percentage). True when the waste was changed. A gross
// quantity of 0 is refused with a message, as the application edit is.
bool Modificar_merma(CosteoTest& m);

enum class FinAplicacion {
    Detenida,  // stopped at the precondition or at a prompt: nothing changed
    SinFila,   // the final quantity was 0 or less: no row (add) / row unchanged (edit)
    Escrita,   // the row was written
};

// The add wizard (`filaEditada` < 0) or the edit of application row `filaEditada`, for the
// product named `producto` (the text of the product box). An empty gross box becomes "0,00"
// first.
FinAplicacion asistenteAplicacion(CosteoTest& m, const QString& producto, int filaEditada = -1);

// The explanation of the three leftover choices.
void explicarAjusteSobrantes();

inline const QString kRestarSobrante = "Restar el sobrante de la cantidad inicial de la aplicacion";
inline const QString kAlzaSobrante = "Reajustar al alza el peso medio de cada ración para que no haya sobrante";
inline const QString kBajaSobrante = "Reajustar a la baja el peso medio de cada ración para que no haya sobrante";

}  // namespace rendimiento
