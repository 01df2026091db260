// The tasting-menu window on the sample database: the step to the next menu (its header, its
// client, its dishes each costed from its sheet's lines, its wines), beside the raw SQLite
// reading of the same rows (named like it, ending in /crudo). Works on a copy of the sample
// database.
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "comun/ventana_abierta.h"
#include "menus/menus.h"
#include "menus/servicio_menu.h"
#include "platform/bd.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>

namespace {

bench::CopiaMuestra& entorno() {
    static bench::CopiaMuestra e("menus.mdb");
    return e;
}

menus::Menus& ventana() { return bench::ventanaAbierta<menus::Menus>([] { entorno(); }); }

void BM_Menus_siguiente(benchmark::State& st) {
    menus::Menus& w = ventana();
    for (auto _ : st) {
        bench::siguienteCircular(w);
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
        actual = crudo::siguienteClave(c.h(), "SELECT IdMenu FROM Menus ORDER BY Fecha DESC, IdMenu", actual);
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


// The sample's menu with most ingredient lines (over all its dishes).
std::int64_t menuMayor() {
    static const std::int64_t id = [] {
        bench::ConexionCruda c(entorno().ruta, true);
        crudo::Sentencia s(c.h(), "SELECT m.idmenu FROM menus_fichas AS m JOIN FICHASPRODUCTO AS l ON l.idficha = "
                                  "m.idficha GROUP BY m.idmenu ORDER BY count(*) DESC, m.idmenu LIMIT 1");
        return s.paso() ? s.entero(0) : std::int64_t(0);
    }();
    return id;
}

// The grouped purchase order's staging of that menu: Rdos_consultas emptied and written, one
// transaction.
void BM_Menus_pedido_proveedor(benchmark::State& st) {
    const qint64 id = menuMayor();
    for (auto _ : st) {
        plataforma::ConexionBD bd(entorno().ruta);
        const menus::PedidoAgrupado p = menus::prepararPedidoProveedor(bd, menus::platosDelMenu(bd, id), "4");
        benchmark::DoNotOptimize(p.filas);
    }
}
BENCHMARK(BM_Menus_pedido_proveedor)->Name("menus/pedido_proveedor")->Unit(benchmark::kMillisecond);

// Raw: the same rows read straight from SQLite (dishes, lines with product, cheapest supplier
// with its name) and written in one transaction.
void BM_Menus_pedido_proveedor_crudo(benchmark::State& st) {
    const std::int64_t id = menuMayor();
    bench::ConexionCruda c(entorno().ruta, false);
    for (auto _ : st) {
        c.ejecutar("BEGIN IMMEDIATE");
        c.ejecutar("DELETE FROM Rdos_consultas");
        crudo::Sentencia l(c.h(),
                           "SELECT f.NOMBREFICHA, m.factorescandallo, l.Cantidad, p.PRODUCTO, p.UNIDADES, f.NUMRACIONES, "
                           "(SELECT pp.costo FROM PRODPRO AS pp WHERE pp.IDPRODUCTO = l.IDPRODUCTO ORDER BY pp.costo, "
                           "pp.rowid LIMIT 1), (SELECT v.PROVEEDOR FROM PRODPRO AS pp JOIN PROVEEDORES AS v ON "
                           "v.IDPROVEEDOR = pp.IDPROVEEDOR WHERE pp.IDPRODUCTO = l.IDPRODUCTO ORDER BY pp.costo, "
                           "pp.rowid LIMIT 1) FROM menus_fichas AS m LEFT JOIN FICHASPRODUCCION AS f ON f.IDFICHA = "
                           "m.idficha JOIN FICHASPRODUCTO AS l ON l.idficha = m.idficha LEFT JOIN PRODUCTOS AS p ON "
                           "p.IDPRODUCTO = l.IDPRODUCTO WHERE m.idmenu = ? ORDER BY m.rowid, l.rowid");
        l.entero(1, id);
        crudo::Sentencia w(c.h(), "INSERT INTO Rdos_consultas (Columna_1, Columna_2, Columna_3, Columna_4, Columna_5, "
                                  "Columna_6, Columna_7, Columna_8, Columna_9, Columna_10) VALUES "
                                  "(?, ?, ?, ?, ?, ?, ?, '', ?, '4')");
        const auto texto = [&](int col) {
            const unsigned char* t = sqlite3_column_text(l.s(), col);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        const auto escala = [&](int col) { return std::llrint(sqlite3_column_double(l.s(), col) * 100000); };
        while (l.paso()) {
            w.texto(1, texto(0)).entero(2, escala(1)).entero(3, escala(6)).entero(4, escala(2));
            w.texto(5, texto(3)).texto(6, texto(4)).texto(7, texto(7)).entero(8, escala(5));
            w.paso();
            sqlite3_reset(w.s());
        }
        c.ejecutar("COMMIT");
    }
}
BENCHMARK(BM_Menus_pedido_proveedor_crudo)->Name("menus/pedido_proveedor/crudo")->Unit(benchmark::kMillisecond);

}  // namespace
