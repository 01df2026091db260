// main() of the benchmark programs that need Qt: a widget application (offscreen unless
// told otherwise) under the Spanish locale, then Google Benchmark's own run.
#include "main_qt.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <vector>

namespace {
std::vector<std::function<void()>>& alTerminarLista() {
    static std::vector<std::function<void()>> l;
    return l;
}

QtMessageHandler g_anterior = nullptr;
// The offscreen platform's note on every maximised window says nothing about the benchmark.
void filtrar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.contains(QLatin1String("propagateSizeHints"))) return;
    if (g_anterior) g_anterior(tipo, contexto, texto);
}
}  // namespace

void bench::alTerminar(std::function<void()> f) { alTerminarLista().push_back(std::move(f)); }

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_anterior = qInstallMessageHandler(filtrar);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto it = alTerminarLista().rbegin(); it != alTerminarLista().rend(); ++it) (*it)();
    return 0;
}
