#pragma once
#include "comun/main_qt.h"

#include <QApplication>
#include <QList>
#include <QSize>
#include <QString>
#include <benchmark/benchmark.h>
#include <memory>

namespace bench {

// The record window V, opened once as the main window opens it (shown, its first load run) and
// closed when the benchmarks end. `preparar` runs first (the copy of the sample database);
// `tam`, when given, is the window's size.
template <class V, class Preparar>
V& ventanaAbierta(Preparar preparar, QSize tam = QSize()) {
    static std::unique_ptr<V> w = [&] {
        preparar();
        alTerminar([] { w.reset(); });
        auto v = std::make_unique<V>();
        v->setAttribute(Qt::WA_DeleteOnClose, false);
        if (tam.isValid()) v->resize(tam);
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

// The size the sheet windows' benchmarks give them.
inline const QSize kTamFicha(1160, 760);

// A new window V, shown, before its first load.
template <class V>
std::unique_ptr<V> ventanaNueva() {
    auto v = std::make_unique<V>();
    v->setAttribute(Qt::WA_DeleteOnClose, false);
    v->resize(kTamFicha);
    v->show();
    return v;
}

// The first load alone (Timer1_Timer), each round on a new window built and shown untimed; the
// load must show the record `primera`, or the benchmark fails with `error`.
template <class V>
void primeraCarga(benchmark::State& st, qint64 primera, const char* error) {
    for (auto _ : st) {
        st.PauseTiming();
        auto v = ventanaNueva<V>();
        QApplication::processEvents();
        st.ResumeTiming();
        v->Timer1_Timer();
        st.PauseTiming();
        if (v->Id_registro().toLongLong() != primera) st.SkipWithError(error);
        v.reset();
        st.ResumeTiming();
    }
    QApplication::processEvents();
}

// The window built and shown, before its first load (which is stopped untimed).
template <class V>
void construir(benchmark::State& st) {
    for (auto _ : st) {
        auto v = ventanaNueva<V>();
        st.PauseTiming();
        v->detenerPrimeraCarga();
        v.reset();
        st.ResumeTiming();
    }
    QApplication::processEvents();
}

// The step to the next record over `claves` (the window's order); from the last one, back to
// the first untimed.
template <class V>
void siguientePorClaves(benchmark::State& st, V& w, const QList<qint64>& claves) {
    w.Localizar_ficha_id(claves.first());
    for (auto _ : st) {
        w.Ir_registro_siguiente();
        if (w.Id_registro().toLongLong() == claves.last()) {
            st.PauseTiming();
            w.Localizar_ficha_id(claves.first());
            st.ResumeTiming();
        }
    }
    QApplication::processEvents();
}

}  // namespace bench
