#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// The para ordinal of the ingredient lines of sheets and base recipes: lines are grouped by
// para, and each line's `orden` holds the ordinal of its para within its sheet.
namespace bdadmin {

struct LineaPara {
    qint64 idficha = 0;
    QVariant para;  // Null: a line without a para
    qint64 orden = 0;  // written by numerarParas
};

// Walks the lines in the order given. A new sheet starts its ordinals again; each change of
// para (trimmed, case ignored) starts the next ordinal; a line without para (Null) takes the
// current ordinal (0 at the start of a sheet); an empty para is a para of its own. Returns
// the number of sheets started.
int numerarParas(QList<LineaPara>& lineas);

// Numbers every line of the database at `ruta` in its present order (sheet, present order,
// line key) and its elaboration steps 1, 2, 3 ... over the whole table (sheet, step key,
// present order). One transaction; throws plataforma::ErrorBD on failure. For databases
// brought from the first edition, which hold no order. `porFila`, when given, runs for each line
// and step read and each written.
void Mirar_orden_fichas_produccion(const QString& ruta, const std::function<void()>& porFila = {});

// Numbers the lines that have no order yet (orden Null or empty), para by para in
// alphabetical order within each sheet. One transaction; returns the number of sheets that
// had such lines. Throws plataforma::ErrorBD on failure.
int adaptarFichas(const QString& ruta);

// The hidden command `adaptar_fichas` on the database in use.
void Adaptar_fichas();

}  // namespace bdadmin
