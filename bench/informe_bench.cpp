// The report engine at volume, on the sample database: a 100-page listing, the production
// sheets of 100 dishes with their subreports, and a selection of 300 sheets.
#include "comun/muestra.h"
#include "platform/informes/motor.h"
#include "platform/informes/seleccion.h"
#include "platform/programa.h"
#include "sheets/impresion_fichas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A listing of products: about 45 lines to a page.
const char* kListado = R"J({
  "pagina": {"tamano": "A4", "margenes": 12},
  "datos": {"campos": "PRODUCTOS.*, FAMILIA.FAMILIA AS FAMILIA_NOMBRE",
            "desde": "PRODUCTOS LEFT JOIN FAMILIA ON FAMILIA.NUMFAMILIA = (PRODUCTOS.NUMPRODUCTO / 1000) * 1000",
            "donde": "PRODUCTOS.NUMPRODUCTO <> 0", "orden": "PRODUCTOS.PRODUCTO"},
  "cabecera_pagina": {"elementos": [{"texto": "PRODUCTOS · {$nombre_centro}", "x": 0, "y": 0, "ancho": 186, "alto": 8, "tam": 14, "negrita": true},
                                    {"tipo": "linea", "x": 0, "y": 9, "ancho": 186}]},
  "grupos": [{"campo": "FAMILIA_NOMBRE", "cabecera": {"elementos": [{"campo": "FAMILIA_NOMBRE", "x": 0, "y": 1, "ancho": 186, "alto": 6, "negrita": true}]},
              "pie": {"elementos": [{"texto": "{cuenta} productos, {suma:preciomediodecompra|moneda}", "x": 0, "y": 0, "ancho": 186, "alto": 5, "alinear": "derecha"}]}}],
  "detalle": {"elementos": [{"campo": "NUMPRODUCTO", "x": 0, "y": 0, "ancho": 18, "alto": 5},
                            {"campo": "PRODUCTO", "x": 18, "y": 0, "ancho": 90, "alto": 5},
                            {"campo": "UNIDADES", "x": 108, "y": 0, "ancho": 20, "alto": 5},
                            {"campo": "preciomediodecompra", "formato": "moneda", "x": 128, "y": 0, "ancho": 30, "alto": 5, "alinear": "derecha"},
                            {"campo": "procedencia", "x": 160, "y": 0, "ancho": 26, "alto": 5, "una_linea": true}]},
  "pie_pagina": {"elementos": [{"texto": "Página {#pagina} de {#paginas}", "x": 0, "y": 1, "ancho": 186, "alto": 5, "alinear": "centro"}]}
})J";

// Shared set-up of the benchmarks that compose reports. The temporary folder stands in for the
// program folder and goes, with its contents, when this object is destroyed.
struct Entorno {
    QTemporaryDir carpeta;
    QString muestra = bench::rutaMuestra();
    bool listo = false;

    Entorno() {
        // QGuiApplication keeps references to argc and argv for its whole life, so these must
        // outlive the constructor: hence static.
        static int argc = 1;
        static char nombre[] = "informe_bench";
        static char* argv[] = {nombre, nullptr};
        if (!QGuiApplication::instance()) {
            // Qt picks its platform plugin while the application object is being built, so the
            // variable has to be set before that. With offscreen no display is needed.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            new QGuiApplication(argc, argv);
            QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        }
        // The program folder: the repository's report definitions and the listing above.
        QDir().mkpath(carpeta.filePath("informes"));
        // QFile::copy never overwrites, which is no obstacle in a folder just made. The listing is
        // written after these copies, so it would replace a definition of the same name.
        for (const QString& f : QDir(INFORMES_DIR).entryList({"*.json"}, QDir::Files))
            QFile::copy(QDir(INFORMES_DIR).filePath(f), carpeta.filePath("informes/" + f));
        QFile l(carpeta.filePath("informes/Listado_bench.json"));
        l.open(QIODevice::WriteOnly);
        l.write(kListado);
        // Closing flushes the buffered text, so the definition is complete on disk before a report
        // is composed from it.
        l.close();
        plataforma::establecerCarpetaPrograma(carpeta.path());
        // Tests only that the file is there, without opening it. The benchmarks that read the
        // database check this flag and skip with an error when it is false.
        listo = QFileInfo::exists(muestra);
    }
};

// Built on the first call, by whichever benchmark asks first. Those calls come before the timed
// loops, so the set-up is not measured.
Entorno& entorno() {
    static Entorno e;
    return e;
}

// Fills in what does not depend on the report; the caller adds its own values and selection.
informes::TrabajoImpresion trabajo(const QString& informe) {
    informes::TrabajoImpresion t(informe, "Prueba de rendimiento");
    t.baseDatos = entorno().muestra;
    t.moneda = "€";
    return t;
}

void BM_ListadoDeCienPaginas(benchmark::State& s) {
    if (!entorno().listo) return s.SkipWithError("falta la base de datos de muestra (cmake --build build --target bench)");
    informes::TrabajoImpresion t = trabajo("Listado_bench");
    // Fills the {$nombre_centro} placeholder in the page heading of kListado.
    t.valor("nombre_centro", "Escuela de Cocina");
    t.seleccion = "{PRODUCTOS.IDPRODUCTO} <= 5100";
    int paginas = 0;
    for (auto _ : s) {
        const informes::Documento d = informes::componer(t);
        // Kept outside the loop's scope to be reported as a counter: a change in the page count
        // shows that the timings no longer cover the same work.
        paginas = d.numPaginas();
        benchmark::DoNotOptimize(paginas);
    }
    s.counters["paginas"] = paginas;
}
BENCHMARK(BM_ListadoDeCienPaginas)->Unit(benchmark::kMillisecond);

void BM_FichasDeProduccion(benchmark::State& s) {
    if (!entorno().listo) return s.SkipWithError("falta la base de datos de muestra (cmake --build build --target bench)");
    // The job the sheet window prints, costed figures included.
    QList<qint64> ids;
    // Consecutive ids from 1 to the benchmark's argument, both included: with Arg(100), 1 to 100.
    for (qint64 id = 1; id <= s.range(0); ++id) ids << id;
    informes::TrabajoImpresion t = fichas::trabajoFichasProduccion(fichas::seleccionPorIds(ids), true);
    // This job does not come from trabajo(), so the database has to be set here.
    t.baseDatos = entorno().muestra;
    int paginas = 0;
    for (auto _ : s) {
        const informes::Documento d = informes::componer(t);
        paginas = d.numPaginas();
        benchmark::DoNotOptimize(paginas);
    }
    s.counters["paginas"] = paginas;
}
BENCHMARK(BM_FichasDeProduccion)->Arg(100)->Unit(benchmark::kMillisecond);

// Pure text work: it turns a selection formula into SQL without running it, so it needs neither
// entorno() nor the sample.
void BM_SeleccionDeTrescientasFichas(benchmark::State& s) {
    QStringList partes;
    // Joined below into "{FICHASPRODUCCION.IDFICHA}=1 Or {FICHASPRODUCCION.IDFICHA}=2 ...", up to
    // 300, before the timing starts.
    for (int i = 1; i <= 300; ++i) partes << QString("{FICHASPRODUCCION.IDFICHA}=%1").arg(i);
    const QString formula = partes.join(" Or ");
    for (auto _ : s) {
        const informes::Seleccion sel = informes::Seleccion::analizar(formula);
        QVariantList valores;
        // The callback names each column: FICHASPRODUCCION and IDFICHA give
        // "FICHASPRODUCCION.IDFICHA". The list of values is new in each round, so nothing carries
        // over from the previous one.
        benchmark::DoNotOptimize(sel.sql([](const QString& t, const QString& c) { return t + "." + c; }, valores));
    }
}
BENCHMARK(BM_SeleccionDeTrescientasFichas)->Unit(benchmark::kMicrosecond);

}  // namespace
