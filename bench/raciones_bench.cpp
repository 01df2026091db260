// The portion-control window on the sample database: the step to the next control (its header,
// the carta's dishes with their sheets' names, the stored portions, the stored day's specials
// and the running totals of one grouped query), beside the raw SQLite reading of the same rows
// (named like it, ending in /crudo). Works on a copy of the sample database.
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "comun/ventana_abierta.h"
#include "service_control/control_raciones.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

namespace {

bench::CopiaMuestra& entorno() {
    static bench::CopiaMuestra e("raciones.mdb");
    return e;
}

control::Control_raciones& ventana() { return bench::ventanaAbierta<control::Control_raciones>([] { entorno(); }); }

void BM_Raciones_siguiente(benchmark::State& st) {
    control::Control_raciones& w = ventana();
    for (auto _ : st) {
        bench::siguienteCircular(w);
    }
    entorno().preguntado(st);
}
BENCHMARK(BM_Raciones_siguiente)->Name("raciones/siguiente")->Unit(benchmark::kMillisecond);

// Raw: the keys in the list order (to find the next), the row, the carta's id by name, its
// dishes with each sheet's name, the stored portions, the specials and the running totals.
void BM_Raciones_siguiente_crudo(benchmark::State& st) {
    bench::ConexionCruda c(entorno().ruta, true);
    std::int64_t actual = 0;
    for (auto _ : st) {
        actual = crudo::siguienteClave(
            c.h(), "SELECT Id FROM Control_raciones ORDER BY Fecha DESC, Id_Carta, Num_comensales, Id", actual);
        crudo::Sentencia r(c.h(), "SELECT Id_Carta, Fecha FROM Control_raciones WHERE Id = ?");
        r.entero(1, actual);
        r.paso();
        const std::int64_t carta = r.entero(0);
        r.leerFila();
        crudo::Sentencia n(c.h(), "SELECT nombre FROM Carta WHERE IdMenu = ?");
        n.entero(1, carta);
        n.leerTodo();
        crudo::Sentencia p(c.h(), "SELECT idficha, clasif FROM Carta_fichas WHERE IdMenu = ? ORDER BY orden, IdMenuficha");
        p.entero(1, carta);
        while (p.paso()) {
            crudo::Sentencia f(c.h(), "SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA = ?");
            f.entero(1, p.entero(0));
            f.leerTodo();
        }
        crudo::Sentencia g(c.h(), "SELECT Id_ficha, Para, Raciones_S1, Raciones_S2 FROM Control_raciones_fichas "
                                  "WHERE Id_control_raciones = ?");
        g.entero(1, actual);
        g.leerTodo();
        crudo::Sentencia t(c.h(), "SELECT f.Id_ficha, f.Para, SUM(f.Raciones_S1), SUM(f.Raciones_S2) FROM "
                                  "Control_raciones_fichas AS f JOIN Control_raciones AS c ON c.Id = f.Id_control_raciones "
                                  "WHERE c.Id <> ? AND c.Id_Carta = ? AND c.Fecha <= (SELECT Fecha FROM Control_raciones "
                                  "WHERE Id = ?) GROUP BY f.Id_ficha, f.Para");
        t.entero(1, actual);
        t.entero(2, carta);
        t.entero(3, actual);
        t.leerTodo();
    }
}
BENCHMARK(BM_Raciones_siguiente_crudo)->Name("raciones/siguiente/crudo")->Unit(benchmark::kMillisecond);

}  // namespace
