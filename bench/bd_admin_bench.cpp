// The database tools on the sample database (20 000 products): the bulk update of purchase
// prices from the suppliers' prices beside the one raw SQL statement that writes the same
// prices (rounded to two decimals) on a connection the engine keeps open.
// Every benchmark works on a copy of the sample database, made once per run.
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "db_admin/precios.h"
#include "platform/bd.h"
#include "platform/programa.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

struct Entorno {
    QTemporaryDir carpeta;
    QString ruta;
    Entorno() {
        ruta = carpeta.filePath("precios.mdb");
        QFile::copy(QStringLiteral(BENCH_MUESTRA), ruta);
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        plataforma::establecerCarpetaPrograma(carpeta.path());
    }
};

Entorno& entorno() {
    static Entorno* e = [] {
        auto* x = new Entorno;
        bench::alTerminar([x] {
            plataforma::cerrarConexionesLibres();
            delete x;
        });
        return x;
    }();
    return *e;
}

void precios(benchmark::State& estado, productos::CriterioPrecio criterio) {
    const QString ruta = entorno().ruta;
    int actualizados = 0;
    for (auto _ : estado) {
        try {
            actualizados = bdadmin::actualizarPreciosCompra(ruta, criterio).actualizados;
        } catch (const plataforma::ErrorBD& e) {
            estado.SkipWithError(e.what());
            return;
        }
    }
    estado.counters["productos"] = actualizados;
}

// The same prices in one statement: each product with supplier prices gets their rounded mean
// (or highest, or lowest).
void preciosCrudo(benchmark::State& estado, const char* agregado) {
    const std::string ruta = QFile::encodeName(entorno().ruta).toStdString();
    crudo::Conexion c(ruta.c_str(), false);
    const std::string sql =
        std::string("UPDATE PRODUCTOS SET preciomediodecompra = (SELECT round(") + agregado +
        "(costo), 2) FROM PRODPRO WHERE PRODPRO.IDPRODUCTO = PRODUCTOS.IDPRODUCTO AND costo IS NOT NULL) "
        "WHERE EXISTS (SELECT 1 FROM PRODPRO WHERE PRODPRO.IDPRODUCTO = PRODUCTOS.IDPRODUCTO AND costo IS NOT NULL)";
    int cambiados = 0;
    for (auto _ : estado) {
        try {
            c.ejecutar("BEGIN IMMEDIATE");
            c.ejecutar(sql.c_str());
            cambiados = sqlite3_changes(c.h());
            c.ejecutar("COMMIT");
        } catch (const std::exception& e) {
            estado.SkipWithError(e.what());
            return;
        }
    }
    estado.counters["productos"] = cambiados;
}

}  // namespace

BENCHMARK_CAPTURE(precios, medio, productos::CriterioPrecio::Medio)
    ->Name("precios/actualizar_medio")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preciosCrudo, medio, "avg")
    ->Name("precios/actualizar_medio/crudo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(precios, minimo, productos::CriterioPrecio::Minimo)
    ->Name("precios/actualizar_minimo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preciosCrudo, minimo, "min")
    ->Name("precios/actualizar_minimo/crudo")->Unit(benchmark::kMillisecond);
