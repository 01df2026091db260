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

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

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

// The same reading as the check's on a file made from the schema: every object of the file with
// its definition (tables, views, triggers, indexes), each one's text compared with the schema's
// (written as the schema writes it, a table has the schema's columns, types, collations and
// rules; the engine's reading of a table written otherwise is not timed here).
void BM_Crudo_Formato_BD_correcto(benchmark::State& st) {
    crudo::Conexion c(kMuestra.toUtf8().constData());
    // The schema's texts, as the program keeps them for the run.
    std::map<std::string, std::string> esquema;
    {
        crudo::Conexion m(kMuestra.toUtf8().constData());
        crudo::Sentencia s(m.h(), "SELECT type || ':' || upper(name), sql FROM sqlite_master WHERE sql IS NOT NULL");
        while (s.paso())
            esquema[reinterpret_cast<const char*>(sqlite3_column_text(s.s(), 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(s.s(), 1));
    }
    for (auto _ : st) {
        crudo::Sentencia t(c.h(), "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
        std::size_t n = 0;
        while (t.paso()) {
            const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(t.s(), 3));
            std::string clave = reinterpret_cast<const char*>(sqlite3_column_text(t.s(), 0));
            clave += ':';
            for (const char* p = reinterpret_cast<const char*>(sqlite3_column_text(t.s(), 1)); *p; ++p)
                clave += char(std::toupper(static_cast<unsigned char>(*p)));
            const auto it = esquema.find(clave);
            n += it != esquema.end() && sql && it->second == sql;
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

// The key of a new row as a save takes it, inside its write transaction (rolled back here, so
// that the file stays as it was): the highest key present, the table's sequence, and the
// sequence raised to the new key.
void siguienteId(benchmark::State& st, const QString& tabla, const QString& columna) {
    for (auto _ : st) {
        plataforma::ConexionBD bd(kMuestra);
        plataforma::Transaccion t(bd);
        benchmark::DoNotOptimize(bd.siguienteId(tabla, columna));
    }
}

void siguienteIdCrudo(benchmark::State& st, const std::string& tabla, const std::string& columna) {
    crudo::Conexion c(kMuestra.toUtf8().constData(), false);
    const std::string maximo = "SELECT MAX(" + columna + ") FROM " + tabla;
    for (auto _ : st) {
        c.ejecutar("BEGIN IMMEDIATE");
        std::int64_t siguiente = 1;
        {
            crudo::Sentencia m(c.h(), maximo.c_str());
            if (m.paso()) siguiente = std::max(siguiente, m.entero(0) + 1);
            crudo::Sentencia s(c.h(), "SELECT MAX(seq) FROM sqlite_sequence WHERE name = ?");
            s.texto(1, tabla);
            if (s.paso()) siguiente = std::max(siguiente, s.entero(0) + 1);
            crudo::Sentencia u(c.h(), "UPDATE sqlite_sequence SET seq = ? WHERE name = ? AND seq < ?");
            u.entero(1, siguiente).texto(2, tabla).entero(3, siguiente);
            u.paso();
        }
        c.ejecutar("ROLLBACK");
        benchmark::DoNotOptimize(siguiente);
    }
}

void BM_siguienteId_productos(benchmark::State& st) { siguienteId(st, "PRODUCTOS", "IDPRODUCTO"); }
BENCHMARK(BM_siguienteId_productos)->Name("siguienteId/PRODUCTOS");

void BM_Crudo_siguienteId_productos(benchmark::State& st) { siguienteIdCrudo(st, "PRODUCTOS", "IDPRODUCTO"); }
BENCHMARK(BM_Crudo_siguienteId_productos)->Name("siguienteId/PRODUCTOS/crudo");

// The largest table: the ingredient lines of the sheets.
void BM_siguienteId_lineas_ficha(benchmark::State& st) { siguienteId(st, "FICHASPRODUCTO", "Id_fichasproducto"); }
BENCHMARK(BM_siguienteId_lineas_ficha)->Name("siguienteId/FICHASPRODUCTO");

void BM_Crudo_siguienteId_lineas_ficha(benchmark::State& st) {
    siguienteIdCrudo(st, "FICHASPRODUCTO", "Id_fichasproducto");
}
BENCHMARK(BM_Crudo_siguienteId_lineas_ficha)->Name("siguienteId/FICHASPRODUCTO/crudo");

}  // namespace
