// main() of the benchmark programs that need Qt: a widget application (offscreen unless
// told otherwise) under the Spanish locale, then Google Benchmark's own run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>

namespace {
QtMessageHandler g_anterior = nullptr;
// The offscreen platform's note on every maximised window says nothing about the benchmark.
void filtrar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.contains(QLatin1String("propagateSizeHints"))) return;
    if (g_anterior) g_anterior(tipo, contexto, texto);
}
}  // namespace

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
    return 0;
}
