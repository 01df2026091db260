#pragma once
#include "comun/main_qt.h"

#include <QApplication>
#include <QString>
#include <memory>

namespace bench {

// The record window V, opened once as the main window opens it (shown, its first load run) and
// closed when the benchmarks end. `preparar` runs first (the copy of the sample database).
template <class V, class Preparar>
V& ventanaAbierta(Preparar preparar) {
    static std::unique_ptr<V> w = [&] {
        preparar();
        alTerminar([] { w.reset(); });
        auto v = std::make_unique<V>();
        v->setAttribute(Qt::WA_DeleteOnClose, false);
        v->show();
        v->Timer1_Timer();
        QApplication::processEvents();
        return v;
    }();
    return *w;
}

// One step to the next record; from the last one, back to the first.
template <class V>
void siguienteCircular(V& w) {
    w.Ir_registro_siguiente();
    if (w.Caption().endsWith(QString("%1 / %1").arg(w.Num_registros()))) w.Ir_primer_registro();
}

}  // namespace bench
