// The shared database routines on the sample database, each beside the raw SQLite reading
// that answers the same question (named like it, ending in /crudo: a statement compiled,
// bound, stepped and finalised on a connection the engine opened once): opening a
// connection, the format check, the empty-query test and the next key.
#include "comun/crudo.h"
#include "comun/muestra.h"
#include "platform/bd.h"
#include "shell/globales.h"
#include "shell/modulos.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

const QString kMuestra = bench::rutaMuestra();
// The product window's record query (every product in number order).
const char* const kRegistrosProductos =
    "SELECT * FROM PRODUCTOS WHERE PRODUCTO<>'' AND NUMPRODUCTO<>0 ORDER BY NUMPRODUCTO";
// A query that returns nothing: the supplier prices of a product that does not exist.
const char* const kSinFilas = "SELECT * FROM PRODPRO WHERE IDPRODUCTO = -5";

// ---- Opening a connection ----------------------------------------------------------------

void BM_Conexion_abrir_cerrar(benchmark::State& st) {
    for (auto _ : st) {
        plataforma::ConexionBD bd(kMuestra);
        benchmark::DoNotOptimize(bd.manejador());
    }
}
BENCHMARK(BM_Conexion_abrir_cerrar)->Name("bd/abrir_conexion");

// The engine's own open and close (no statement: the schema is not read).
void BM_Crudo_abrir_cerrar(benchmark::State& st) {
    for (auto _ : st) {
        crudo::Conexion c(kMuestra.toUtf8().constData(), false);
        benchmark::DoNotOptimize(c.h());
    }
}
BENCHMARK(BM_Crudo_abrir_cerrar)->Name("bd/abrir_conexion/crudo");

// A whole small operation: open, one query, close. Ours keeps the engine's handle between
// operations; the engine alone, opening the file each time, reads the schema every time.
void BM_Conexion_abrir_consultar_cerrar(benchmark::State& st) {
    for (auto _ : st) {
        plataforma::ConexionBD bd(kMuestra);
        benchmark::DoNotOptimize(bd.hayFilas(kSinFilas));
    }
}
BENCHMARK(BM_Conexion_abrir_consultar_cerrar)->Name("bd/operacion_completa");

void BM_Crudo_abrir_consultar_cerrar(benchmark::State& st) {
    for (auto _ : st) {
        crudo::Conexion c(kMuestra.toUtf8().constData(), false);
        crudo::Sentencia s(c.h(), kSinFilas);
        benchmark::DoNotOptimize(s.paso());
    }
}
BENCHMARK(BM_Crudo_abrir_consultar_cerrar)->Name("bd/operacion_completa/crudo_abriendo");

// ---- Formato_BD_correcto -------------------------------------------------------------------

void BM_Formato_BD_correcto(benchmark::State& st) {
    for (auto _ : st) {
        if (!shell::Formato_BD_correcto(kMuestra)) st.SkipWithError("formato incorrecto");
    }
}
BENCHMARK(BM_Formato_BD_correcto)->Name("Formato_BD_correcto");

// The same reading: the names of the tables and views, then the columns of each.
void BM_Crudo_Formato_BD_correcto(benchmark::State& st) {
    crudo::Conexion c(kMuestra.toUtf8().constData());
    for (auto _ : st) {
        crudo::Sentencia t(c.h(), "SELECT name, type FROM sqlite_master WHERE type IN ('table','view')");
        crudo::Sentencia col(c.h(), "SELECT name FROM pragma_table_info(?)");
        std::size_t n = 0;
        while (t.paso()) {
            sqlite3_reset(col.s());
            col.texto(1, reinterpret_cast<const char*>(sqlite3_column_text(t.s(), 0)));
            while (col.paso()) ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Crudo_Formato_BD_correcto)->Name("Formato_BD_correcto/crudo");

// ---- Tabla_vacia ---------------------------------------------------------------------------

void BM_Tabla_vacia_productos(benchmark::State& st) {
    shell::Ruta_base_datos = kMuestra;
    for (auto _ : st) benchmark::DoNotOptimize(shell::Tabla_vacia(kRegistrosProductos));
}
BENCHMARK(BM_Tabla_vacia_productos)->Name("Tabla_vacia/registros_productos");

void BM_Crudo_Tabla_vacia_productos(benchmark::State& st) {
    crudo::Conexion c(kMuestra.toUtf8().constData());
    for (auto _ : st) {
        crudo::Sentencia s(c.h(), kRegistrosProductos);
        benchmark::DoNotOptimize(s.paso());
    }
}
BENCHMARK(BM_Crudo_Tabla_vacia_productos)->Name("Tabla_vacia/registros_productos/crudo");

void BM_Tabla_vacia_sin_filas(benchmark::State& st) {
    shell::Ruta_base_datos = kMuestra;
    for (auto _ : st) benchmark::DoNotOptimize(shell::Tabla_vacia(kSinFilas));
}
BENCHMARK(BM_Tabla_vacia_sin_filas)->Name("Tabla_vacia/sin_filas");

void BM_Crudo_Tabla_vacia_sin_filas(benchmark::State& st) {
    crudo::Conexion c(kMuestra.toUtf8().constData());
    for (auto _ : st) {
        crudo::Sentencia s(c.h(), kSinFilas);
        benchmark::DoNotOptimize(s.paso());
    }
}
BENCHMARK(BM_Crudo_Tabla_vacia_sin_filas)->Name("Tabla_vacia/sin_filas/crudo");

// ---- siguienteId ---------------------------------------------------------------------------

void BM_siguienteId_productos(benchmark::State& st) {
    for (auto _ : st) {
        plataforma::ConexionBD bd(kMuestra);
        benchmark::DoNotOptimize(bd.siguienteId("PRODUCTOS", "IDPRODUCTO"));
    }
}
BENCHMARK(BM_siguienteId_productos)->Name("siguienteId/PRODUCTOS");

void BM_Crudo_siguienteId_productos(benchmark::State& st) {
    crudo::Conexion c(kMuestra.toUtf8().constData());
    for (auto _ : st) {
        crudo::Sentencia s(c.h(), "SELECT MAX(IDPRODUCTO) FROM PRODUCTOS");
        s.paso();
        benchmark::DoNotOptimize(s.entero(0) + 1);
    }
}
BENCHMARK(BM_Crudo_siguienteId_productos)->Name("siguienteId/PRODUCTOS/crudo");

// The largest table: the ingredient lines of the sheets.
void BM_siguienteId_lineas_ficha(benchmark::State& st) {
    for (auto _ : st) {
        plataforma::ConexionBD bd(kMuestra);
        benchmark::DoNotOptimize(bd.siguienteId("FICHASPRODUCTO", "Id_fichasproducto"));
    }
}
BENCHMARK(BM_siguienteId_lineas_ficha)->Name("siguienteId/FICHASPRODUCTO");

void BM_Crudo_siguienteId_lineas_ficha(benchmark::State& st) {
    crudo::Conexion c(kMuestra.toUtf8().constData());
    for (auto _ : st) {
        crudo::Sentencia s(c.h(), "SELECT MAX(Id_fichasproducto) FROM FICHASPRODUCTO");
        s.paso();
        benchmark::DoNotOptimize(s.entero(0) + 1);
    }
}
BENCHMARK(BM_Crudo_siguienteId_lineas_ficha)->Name("siguienteId/FICHASPRODUCTO/crudo");

}  // namespace
