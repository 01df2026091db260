// The query windows on the sample database (20 000 products): "Todos los Productos" as the
// product query window runs it (the statement, every row formatted into the result model),
// and the whole window step (the grid laid out and filled, the count), each beside the raw
// SQLite reading of the same rows (ending in /crudo) on a connection with the program's text
// rules, so that both sides return the same rows in the same order.
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "platform/bd.h"
#include "queries/catalogo.h"
#include "queries/formulario_consulta.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <memory>

namespace {

const char* const kSql = "SELECT IDPRODUCTO, PRODUCTO, preciomediodecompra, UNIDADES FROM PRODUCTOS "
                         "WHERE NUMPRODUCTO <> 0 ORDER BY PRODUCTO";

bench::CopiaMuestra& entorno() {
    static bench::CopiaMuestra e("consultas.mdb");
    return e;
}

void BM_Todos_los_productos(benchmark::State& st) {
    auto& e = entorno();
    const consultas::EntradaCatalogo* c = consultas::catalogoProductos().buscar("Todos los Productos");
    int filas = 0;
    for (auto _ : st) {
        consultas::MemoriaVentana m;
        consultas::Ejecucion r;
        consultas::ejecutarConsulta(*c, m, r, e.ruta);
        filas = r.resultado.numFilas();
        benchmark::DoNotOptimize(r);
    }
    if (e.preguntado(st)) return;
    st.counters["filas"] = filas;
}
BENCHMARK(BM_Todos_los_productos)->Name("consultas/todos_los_productos")->Unit(benchmark::kMillisecond);

void BM_Todos_los_productos_crudo(benchmark::State& st) {
    crudo::Conexion c(entorno().ruta.toStdString().c_str());
    plataforma::registrarFuncionesTexto(c.h());
    int filas = 0;
    for (auto _ : st) {
        crudo::Sentencia s(c.h(), kSql);
        filas = s.leerTodo();
    }
    st.counters["filas"] = filas;
}
BENCHMARK(BM_Todos_los_productos_crudo)->Name("consultas/todos_los_productos/crudo")->Unit(benchmark::kMillisecond);

// The window step as the user waits for it: the run, the grid of every row, the count.
void BM_Ventana_todos_los_productos(benchmark::State& st) {
    auto& e = entorno();
    static std::unique_ptr<consultas::Consulta_predefinida> w;
    if (!w) {
        w = std::make_unique<consultas::Consulta_predefinida>(consultas::catalogoProductos());
        w->Timer1_Timer();
        w->Consulta()->setCurrentText("Todos los Productos");
        bench::alTerminar([] { w.reset(); });
    }
    for (auto _ : st) w->Ejecutar();
    if (e.preguntado(st)) return;
    st.counters["filas"] = w->ejecucion().resultado.numFilas();
}
BENCHMARK(BM_Ventana_todos_los_productos)
    ->Name("consultas/ventana/todos_los_productos")
    ->Unit(benchmark::kMillisecond);

void BM_Ventana_todos_los_productos_crudo(benchmark::State& st) { BM_Todos_los_productos_crudo(st); }
BENCHMARK(BM_Ventana_todos_los_productos_crudo)
    ->Name("consultas/ventana/todos_los_productos/crudo")
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The sort buttons on the 20 000 products, descending then ascending (one press each).
void BM_Ordenar(benchmark::State& st) {
    auto& e = entorno();
    consultas::MemoriaVentana m;
    consultas::Ejecucion r;
    consultas::ejecutarConsulta(*consultas::catalogoProductos().buscar("Todos los Productos"), m, r, e.ruta);
    bool asc = false;
    for (auto _ : st) {
        r.resultado.ordenar(asc);
        asc = !asc;
    }
}
BENCHMARK(BM_Ordenar)->Name("consultas/ordenar_20000")->Unit(benchmark::kMillisecond);

}  // namespace

#include "platform/formato.h"
#include "queries/condiciones.h"

#include <cmath>

namespace {

// The sheet query window with only its base condition: every production sheet of the sample
// database with its raw-material cost, read through the costing module of the sheets; beside
// it one raw join that returns the same rows and the same sums.
const char* const kSqlFichas =
    "SELECT f.IDFICHA, f.NOMBREFICHA, c.CLASIFICACION, f.ESTACION, f.TIPOPLATO, f.\"PUNTUACIÓNPLATO\", "
    "f.TEMPERATURA, f.PARTIDA, f.MISEPLACE, f.PRECIOVENTA, f.\"añodiseño\", "
    "(SELECT TOTAL(IFNULL(l.Cantidad, 0) * IFNULL(p.preciomediodecompra, 0)) FROM FICHASPRODUCTO AS l "
    " LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = l.IDPRODUCTO AND p.NUMPRODUCTO <> 0 WHERE l.IDFICHA = f.IDFICHA) "
    "FROM FICHASPRODUCCION AS f LEFT JOIN CLASIFICACION AS c ON c.NUMCLASI = f.idclasi_ficha "
    "WHERE f.NOMBREFICHA <> '' AND IFNULL(f.RB, 0) = 0 ORDER BY f.NOMBREFICHA";

consultas::ResultadoConsulta fichasConCoste(const QString& ruta) {
    plataforma::ConexionBD bd(ruta, true);
    const consultas::ListaCondiciones l(consultas::varianteFichas());
    return consultas::rellenarFichas(bd, l.variante(), {}, l.componer(false));
}

// Rows and Σ cost of the raw join.
std::pair<int, double> fichasCrudo(sqlite3* h) {
    crudo::Sentencia s(h, kSqlFichas);
    int filas = 0;
    double suma = 0;
    while (s.paso()) {
        s.leerFila();
        suma += sqlite3_column_double(s.s(), 11);
        ++filas;
    }
    return {filas, suma};
}

void BM_Fichas_condiciones(benchmark::State& st) {
    auto& e = entorno();
    int filas = 0;
    double suma = 0;
    for (auto _ : st) {
        const consultas::ResultadoConsulta r = fichasConCoste(e.ruta);
        filas = r.numFilas();
        suma = 0;
        for (int f = 0; f < filas; ++f) suma += plataforma::LeerNumero(r.celda(f, 11));
        benchmark::DoNotOptimize(r);
    }
    // The counter first, and only the one every benchmark of this program sets: the CSV report
    // stops the program when a run names a counter the first one did not.
    st.counters["filas"] = filas;
    if (e.preguntado(st)) return;
    // Both sides must give the same rows and (to the shown thousandths) the same costs.
    crudo::Conexion c(e.ruta.toStdString().c_str());
    plataforma::registrarFuncionesTexto(c.h());
    const auto [filasCrudo, sumaCruda] = fichasCrudo(c.h());
    if (filas != filasCrudo || std::abs(suma - sumaCruda) > 0.0005 * filas + 1e-6)
        st.SkipWithError(qPrintable(QString("la consulta y la lectura cruda no coinciden: %1 filas, %2 / %3 filas, %4")
                                        .arg(filas).arg(suma, 0, 'f', 3).arg(filasCrudo).arg(sumaCruda, 0, 'f', 3)));
}
BENCHMARK(BM_Fichas_condiciones)->Name("consultas/fichas_condiciones")->Unit(benchmark::kMillisecond);

void BM_Fichas_condiciones_crudo(benchmark::State& st) {
    crudo::Conexion c(entorno().ruta.toStdString().c_str());
    plataforma::registrarFuncionesTexto(c.h());
    std::pair<int, double> r;
    for (auto _ : st) r = fichasCrudo(c.h());
    st.counters["filas"] = r.first;
}
BENCHMARK(BM_Fichas_condiciones_crudo)->Name("consultas/fichas_condiciones/crudo")->Unit(benchmark::kMillisecond);

}  // namespace
