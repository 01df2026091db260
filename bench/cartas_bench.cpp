// The carta window on the sample database: a carta of about 30 dishes shown with each dish's
// cost, raw-material percentage and price (each sheet costed from its stored lines), beside the
// raw SQLite reading of the same rows (named like it, ending in /crudo). Works on a copy of the
// sample database.
#include "cartas/cartas.h"
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "platform/bd.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

namespace {

bench::CopiaMuestra& entorno() {
    static bench::CopiaMuestra e("cartas.mdb");
    return e;
}

// The sample's carta whose number of dishes is nearest 30.
std::int64_t cartaDeTreinta() {
    static const std::int64_t id = [] {
        bench::ConexionCruda c(entorno().ruta, true);
        crudo::Sentencia s(c.h(), "SELECT IdMenu FROM Carta_fichas GROUP BY IdMenu ORDER BY abs(count(*) - 30), IdMenu "
                                  "LIMIT 1");
        return s.paso() ? s.entero(0) : std::int64_t(0);
    }();
    return id;
}

cartas::Cartas& ventana() {
    static std::unique_ptr<cartas::Cartas> w = [] {
        entorno();
        bench::alTerminar([] { w.reset(); });
        auto v = std::make_unique<cartas::Cartas>();
        v->setAttribute(Qt::WA_DeleteOnClose, false);
        v->show();
        v->Timer1_Timer();
        QApplication::processEvents();
        return v;
    }();
    return *w;
}

void BM_Cartas_mostrar(benchmark::State& st) {
    cartas::Cartas& w = ventana();
    const std::int64_t id = cartaDeTreinta();
    for (auto _ : st) {
        w.Localizar_Carta_Id(id);
        benchmark::DoNotOptimize(w.Fichas()->rowCount());
    }
    entorno().preguntado(st);
}
BENCHMARK(BM_Cartas_mostrar)->Name("cartas/mostrar_30_platos")->Unit(benchmark::kMillisecond);

// Raw: the keys in name order, the carta's row, its dishes, and for each dish its sheet's name,
// portions and price and its priced ingredient lines.
void BM_Cartas_mostrar_crudo(benchmark::State& st) {
    bench::ConexionCruda c(entorno().ruta, true);
    const std::int64_t id = cartaDeTreinta();
    for (auto _ : st) {
        crudo::Sentencia k(c.h(), "SELECT IdMenu FROM Carta ORDER BY clave_nombre(nombre) COLLATE NOCASE ASC, IdMenu");
        k.leerTodo();
        crudo::Sentencia r(c.h(), "SELECT * FROM Carta WHERE IdMenu = ?");
        r.entero(1, id);
        r.leerTodo();
        crudo::Sentencia p(c.h(), "SELECT IdMenuficha, idficha, clasif, factorescandallo, Porcen FROM Carta_fichas "
                                  "WHERE IdMenu = ? ORDER BY orden, IdMenuficha");
        p.entero(1, id);
        while (p.paso()) {
            const std::int64_t ficha = p.entero(1);
            crudo::Sentencia f(c.h(), "SELECT NOMBREFICHA, NUMRACIONES, PRECIOVENTA FROM FICHASPRODUCCION WHERE IDFICHA = ?");
            f.entero(1, ficha);
            f.leerTodo();
            crudo::Sentencia l(c.h(), "SELECT l.Cantidad, p.preciomediodecompra FROM FICHASPRODUCTO AS l LEFT JOIN "
                                      "PRODUCTOS AS p ON p.IDPRODUCTO = l.IDPRODUCTO AND p.NUMPRODUCTO <> 0 "
                                      "WHERE l.idficha = ?");
            l.entero(1, ficha);
            l.leerTodo();
        }
    }
}
BENCHMARK(BM_Cartas_mostrar_crudo)->Name("cartas/mostrar_30_platos/crudo")->Unit(benchmark::kMillisecond);

}  // namespace

