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
