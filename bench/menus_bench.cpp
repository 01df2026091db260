// The tasting-menu window on the sample database: the step to the next menu (its header, its
// client, its dishes each costed from its sheet's lines, its wines), beside the raw SQLite
// reading of the same rows (named like it, ending in /crudo). Works on a copy of the sample
// database.
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "menus/menus.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

namespace {

bench::CopiaMuestra& entorno() {
    static bench::CopiaMuestra e("menus.mdb");
    return e;
}

menus::Menus& ventana() {
    static std::unique_ptr<menus::Menus> w = [] {
        entorno();
        bench::alTerminar([] { w.reset(); });
        auto v = std::make_unique<menus::Menus>();
        v->setAttribute(Qt::WA_DeleteOnClose, false);
        v->show();
        v->Timer1_Timer();
        QApplication::processEvents();
        return v;
    }();
    return *w;
}

void BM_Menus_siguiente(benchmark::State& st) {
    menus::Menus& w = ventana();
    for (auto _ : st) {
        w.Ir_registro_siguiente();
        if (w.Caption().endsWith(QString("%1 / %1").arg(w.Num_registros()))) w.Ir_primer_registro();
    }
    entorno().preguntado(st);
}
BENCHMARK(BM_Menus_siguiente)->Name("menus/siguiente")->Unit(benchmark::kMillisecond);

// Raw: the keys in date order (to find the place and the neighbour), the row, the client's
// name, the dishes with each sheet's name, portions and priced lines, and the wines.
void BM_Menus_siguiente_crudo(benchmark::State& st) {
    bench::ConexionCruda c(entorno().ruta, true);
    std::int64_t actual = 0;
    for (auto _ : st) {
        crudo::Sentencia k(c.h(), "SELECT IdMenu FROM Menus ORDER BY Fecha DESC, IdMenu");
        std::int64_t siguiente = 0, primero = 0;
        bool visto = false;
        while (k.paso()) {
            const std::int64_t id = k.entero(0);
            if (!primero) primero = id;
            if (visto && !siguiente) siguiente = id;
            if (id == actual) visto = true;
        }
        actual = siguiente ? siguiente : primero;
        crudo::Sentencia r(c.h(), "SELECT * FROM Menus WHERE IdMenu = ?");
        r.entero(1, actual);
        r.paso();
        const std::int64_t cliente = r.entero(5);
        r.leerFila();
        crudo::Sentencia cl(c.h(), "SELECT nombre, apellido1, apellido2 FROM CLIENTES WHERE IdClientes = ?");
        cl.entero(1, cliente);
        cl.leerTodo();
        crudo::Sentencia p(c.h(), "SELECT idmenuficha, idficha, clasif, factorescandallo FROM menus_fichas "
                                  "WHERE idmenu = ? ORDER BY orden, idmenuficha");
        p.entero(1, actual);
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
        crudo::Sentencia v(c.h(), "SELECT s.IDVINO, s.COEFICIENTE, v.nombre, v.volbotellas, v.preciocosto FROM "
                                  "vino_ficha_SOLV AS s LEFT JOIN Vinos AS v ON v.Idvino = s.IDVINO "
                                  "WHERE s.idmenu = ? ORDER BY s.ORDEN");
        v.entero(1, actual);
        v.leerTodo();
    }
}
BENCHMARK(BM_Menus_siguiente_crudo)->Name("menus/siguiente/crudo")->Unit(benchmark::kMillisecond);

}  // namespace
