#pragma once
#include <QList>
#include <QString>
#include <functional>

namespace registro {
class Formulario_registro;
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

}  // namespace robustez
