// The keyed lists of the record windows at the sample's size: opening the yield test's
// "Producto" list (every product, as the user drops it down), coming back to the window after a
// save elsewhere, and the menus' client list read and sorted.
//
// - `listas/rendimiento_producto/abrir`: the list dropped down and painted, then closed, on the
//   yield-test window opened on the sample; beside `/qt_combo`, a plain QComboBox holding the
//   same texts (addItems), opened and closed the same way: what Qt's own combo costs.
// - `listas/rendimiento_producto/abrir_tras_rellenar`: the same opening, each the first after the
//   list was filled again (untimed), which measures the widest entry again; `abrir` times the
//   openings after the first, which reuse that measure.
// - `listas/rendimiento_producto/volver/...`: the window's return to the front
//   (Formulario_registro::ponerListasAlDia) after a commit made untimed: a wine saved by the
//   program (`guardado_vino`: the list's table untouched, nothing read), a product saved by the
//   program (`guardado_producto`) and a wine changed by another program (`otro_programa`), both
//   of which read the list again.
// - `listas/menus/clientes`: the clients of the menus' list (menus::clientesMenu: read in key
//   order, named, sorted in the program's order), beside `/crudo`, the raw reading of the same
//   rows already in that order (the program's text order registered on the raw connection, the
//   engine sorting).
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "comun/ventana_abierta.h"
#include "menus/consultas_menu.h"
#include "platform/bd.h"
#include "registro/lista_registros.h"
#include "yield_tests/test_rendimiento.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

namespace {

bench::CopiaMuestra& entorno() {
    static bench::CopiaMuestra e("listas_ventanas.mdb");
    return e;
}

rendimiento::Test_rendimiento& ventana() {
    return bench::ventanaAbierta<rendimiento::Test_rendimiento>([] { entorno(); });
}

QComboBox* listaProducto() { return ventana().findChild<QComboBox*>("Producto"); }

// Drops the list down, lets it paint, and closes it; false when it did not open.
bool abrirYCerrar(QComboBox* c) {
    c->showPopup();
    QApplication::processEvents();
    const bool abierta = c->view()->isVisible();
    c->hidePopup();
    QApplication::processEvents();
    return abierta;
}

void BM_Abrir_producto(benchmark::State& st) {
    QComboBox* c = listaProducto();
    if (!c || c->count() < 2) {
        st.SkipWithError("la ventana no tiene su lista de productos");
        return;
    }
    bool abierta = true;
    for (auto _ : st) abierta = abrirYCerrar(c) && abierta;
    if (!abierta) st.SkipWithError("la lista no se abrió");
    st.counters["filas"] = c->count();
    entorno().preguntado(st);
}
BENCHMARK(BM_Abrir_producto)->Name("listas/rendimiento_producto/abrir")->Unit(benchmark::kMillisecond);

// The first opening after the list was filled again (its entries the same, untimed): the width
// of the widest entry measured again (plataforma::anchoDesplegado), which later openings reuse.
void BM_Abrir_producto_rellenada(benchmark::State& st) {
    QComboBox* c = listaProducto();
    if (!c || c->count() < 2) {
        st.SkipWithError("la ventana no tiene su lista de productos");
        return;
    }
    QList<registro::EntradaLista> entradas;
    for (int i = 1; i < c->count(); ++i) entradas.append({c->itemData(i, Qt::UserRole), c->itemText(i)});
    bool abierta = true;
    for (auto _ : st) {
        st.PauseTiming();
        registro::llenarLista(c, entradas);
        st.ResumeTiming();
        abierta = abrirYCerrar(c) && abierta;
    }
    if (!abierta) st.SkipWithError("la lista no se abrió");
    st.counters["filas"] = c->count();
    entorno().preguntado(st);
}
BENCHMARK(BM_Abrir_producto_rellenada)
    ->Name("listas/rendimiento_producto/abrir_tras_rellenar")
    ->Unit(benchmark::kMillisecond);

void BM_Abrir_producto_qt(benchmark::State& st) {
    QComboBox* lista = listaProducto();
    if (!lista) {
        st.SkipWithError("la ventana no tiene su lista de productos");
        return;
    }
    QStringList textos;
    for (int i = 0; i < lista->count(); ++i) textos << lista->itemText(i);
    QWidget marco;
    marco.resize(ventana().size());
    QComboBox c(&marco);
    c.setGeometry(lista->geometry());
    c.setFont(lista->font());
    c.setMaxVisibleItems(lista->maxVisibleItems());
    c.addItems(textos);
    c.setCurrentIndex(lista->currentIndex());
    marco.show();
    QApplication::processEvents();
    bool abierta = true;
    for (auto _ : st) abierta = abrirYCerrar(&c) && abierta;
    if (!abierta) st.SkipWithError("la lista no se abrió");
    st.counters["filas"] = c.count();
}
BENCHMARK(BM_Abrir_producto_qt)->Name("listas/rendimiento_producto/abrir/qt_combo")->Unit(benchmark::kMillisecond);

// The first wine and the first product, to save again as they are.
qint64 primeraClave(const char* sql) {
    plataforma::ConexionBD bd(entorno().ruta, true);
    return bd.valor(sql).toLongLong();
}

void guardarPrograma(const QString& sql, qint64 clave) {
    plataforma::ConexionBD bd(entorno().ruta);
    plataforma::Transaccion t(bd);
    bd.ejecutar(sql, {clave});
    t.confirmar();
}

enum class Commit { Vino, Producto, OtroPrograma };

// A name that changes at every commit (a blank at its end, then none): a row written again as
// it was leaves the file as it was.
const char* const kAlternar =
    "UPDATE %1 SET %2 = CASE WHEN %2 LIKE '% ' THEN rtrim(%2) ELSE %2 || ' ' END WHERE %3 = ?";

void BM_Volver(benchmark::State& st, Commit commit) {
    rendimiento::Test_rendimiento& w = ventana();
    const qint64 vino = primeraClave("SELECT MIN(Idvino) FROM Vinos");
    const qint64 producto = primeraClave("SELECT MIN(IDPRODUCTO) FROM PRODUCTOS");
    w.ponerListasAlDia();
    int leidas = 0;
    for (auto _ : st) {
        st.PauseTiming();
        switch (commit) {
        case Commit::Vino: guardarPrograma(QString(kAlternar).arg("Vinos", "nombre", "Idvino"), vino); break;
        case Commit::Producto:
            guardarPrograma(QString(kAlternar).arg("PRODUCTOS", "PRODUCTO", "IDPRODUCTO"), producto);
            break;
        case Commit::OtroPrograma: {
            bench::ConexionCruda c(entorno().ruta, false);
            c.ejecutar(QString(kAlternar).arg("Vinos", "nombre", "Idvino").replace("?", QString::number(vino)).toUtf8().constData());
            break;
        }
        }
        st.ResumeTiming();
        leidas += w.ponerListasAlDia();
    }
    const int esperadas = commit == Commit::Vino ? 0 : int(st.iterations());
    if (leidas != esperadas)
        st.SkipWithError(qPrintable(QString("%1 listas leídas de nuevo, %2 esperadas").arg(leidas).arg(esperadas)));
    st.counters["filas"] = listaProducto()->count();
    entorno().preguntado(st);
}
void registrarVolver() {
    for (const auto& [nombre, commit] : {std::pair{"guardado_vino", Commit::Vino},
                                         std::pair{"guardado_producto", Commit::Producto},
                                         std::pair{"otro_programa", Commit::OtroPrograma}})
        benchmark::RegisterBenchmark((std::string("listas/rendimiento_producto/volver/") + nombre).c_str(), BM_Volver,
                                     commit)
            ->Unit(benchmark::kMillisecond);
}
const bool g_volver = (registrarVolver(), true);

void BM_Clientes_menu(benchmark::State& st) {
    entorno();
    qsizetype filas = 0;
    for (auto _ : st) {
        plataforma::ConexionBD bd(entorno().ruta, true);
        benchmark::DoNotOptimize(filas = menus::clientesMenu(bd).size());
    }
    st.counters["filas"] = double(filas);
}
BENCHMARK(BM_Clientes_menu)->Name("listas/menus/clientes")->Unit(benchmark::kMillisecond);

void BM_Clientes_menu_crudo(benchmark::State& st) {
    bench::leerCrudoEnBucle(
        st, entorno().ruta,
        "SELECT IDCLIENTES, nombre, apellido1, apellido2 FROM CLIENTES WHERE IDCLIENTES <> 0 ORDER BY "
        "trim(trim(COALESCE(nombre, '')) || ' ' || COALESCE(apellido1, '') || ' ' || COALESCE(apellido2, '')) "
        "COLLATE NOCASE, rowid");
}
BENCHMARK(BM_Clientes_menu_crudo)->Name("listas/menus/clientes/crudo")->Unit(benchmark::kMillisecond);

}  // namespace
