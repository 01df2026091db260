#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
namespace registro {
class Formulario_registro;
}
namespace shell {
class MDI;
}

// Every record window of the program, for the tests that go through them all.
namespace robustez {

using Fabrica = std::function<registro::Formulario_registro*()>;

struct Ventana {
    QString nombre;
    Fabrica crear;
    // SQL run on the test data before the window opens: the first record can be saved (the
    // yield test of a product that is gone cannot) and the last one deleted (every supplier of
    // the test data has prices).
    QString preparacion;
};

const QList<Ventana>& ventanas();

// Types into the first data box of `w` that takes it, so that the record counts as changed.
// The box, or nullptr when none takes it.
QLineEdit* teclear(registro::Formulario_registro* w);

// Closes every child window of `principal` and every other visible top-level window; whoever
// calls it answers the questions a close may ask.
void cerrarVentanasAbiertas(shell::MDI* principal);

// The longest text of every sized text column (TEXT(n)) of the database at `ruta`, by
// "TABLA.columna", for the columns that hold any text.
QHash<QString, int> textosMasLargos(const QString& ruta);
// The columns whose longest text went past their size since `antes` (textosMasLargos): "TABLA.columna
// (largo > tamaño)". A text already that long before (a password hash) does not count.
QStringList textosDemasiadoLargos(const QHash<QString, int>& antes, const QHash<QString, int>& despues);

}  // namespace robustez
