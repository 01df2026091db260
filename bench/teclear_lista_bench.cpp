// Typing into a long list the user cannot type into (plataforma::buscarAlTeclear), 100 000
// entries, closed: each key finds the first entry that begins with what was typed.
//
// - `listas/teclear/tecla`: a search, the start of the last entry ("PRODUCTO 12345") typed a key
//   at a time (14 keys; the time per key is the time shown over `teclas`), the list's index of
//   texts already made.
// - `listas/teclear/primera_tecla`: the first key after the list was filled again (the index of
//   texts made anew for the new filling: folding and sorting every entry).
#include "comun/main_qt.h"
#include "platform/busqueda_lista.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <memory>

namespace {

constexpr int kEntradas = 100000;

// The list, filled once and kept while the program lasts.
QComboBox* lista() {
    static QComboBox* c = [] {
        auto* l = new QComboBox;
        QStringList textos;
        textos.reserve(kEntradas);
        for (int i = 0; i < kEntradas; ++i)
            textos << QString("PRODUCTO %1 DE LA CASA Ñ").arg((i * 7919) % kEntradas, 5, 10, QChar('0'));
        l->addItems(textos);
        plataforma::prepararListaLarga(l);
        bench::alTerminar([l] { delete l; });
        return l;
    }();
    return c;
}

// Types `t` into the closed list, a key at a time, after the pause that starts a new search.
void teclear(QComboBox* c, const QString& t) {
    for (const QChar ch : t) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(c, &k);
    }
}
// A key that starts a new search (Home: the list's first entry).
void nuevaBusqueda(QComboBox* c) {
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(c, &k);
}

void BM_Tecla(benchmark::State& st) {
    QComboBox* c = lista();
    // The number of the list's last entry: each key finds it at the list's end.
    const QString kTecleado = c->itemText(c->count() - 1).left(14);
    teclear(c, "P");  // the index made
    for (auto _ : st) {
        st.PauseTiming();
        nuevaBusqueda(c);
        st.ResumeTiming();
        teclear(c, kTecleado);
    }
    if (!c->currentText().startsWith(kTecleado)) st.SkipWithError("no se halla la entrada tecleada");
    st.counters["teclas"] = double(kTecleado.size());
    st.counters["filas"] = c->count();
}
BENCHMARK(BM_Tecla)->Name("listas/teclear/tecla")->Unit(benchmark::kMillisecond);

void BM_Primera_tecla(benchmark::State& st) {
    QComboBox* c = lista();
    auto* m = qobject_cast<QStandardItemModel*>(c->model());
    for (auto _ : st) {
        st.PauseTiming();
        nuevaBusqueda(c);
        // The list filled again: the same entries, a new filling.
        if (m) emit m->layoutChanged();
        st.ResumeTiming();
        teclear(c, "P");
    }
    st.counters["filas"] = c->count();
}
BENCHMARK(BM_Primera_tecla)->Name("listas/teclear/primera_tecla")->Unit(benchmark::kMillisecond);

}  // namespace
