// The base-recipe window on the sample database:
//   recetas_base/primera_carga: the first load of a window built and shown (its lists, the order
//     of the recipes, the first recipe), beside the raw reading of the rows that load shows
//     (/crudo); recetas_base/ventana/construir: the window built and shown, before that load;
//   recetas_base/ventana/siguiente: one navigation step of the window (the recipe read, its
//     lines costed, its steps and materials shown), beside the raw reading of those rows;
//   recetas_base/localizar_id: the window positioned on a recipe by its key, beside the raw
//     reading of that header row.
#include "base_recipes/recetas_base.h"
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "comun/muestra.h"
#include "comun/ventana_abierta.h"
#include "platform/bd.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <memory>

namespace {

struct Entorno : bench::CopiaMuestra {
    QList<qint64> claves;  // the recipes by classification and name
    Entorno() : CopiaMuestra("recetas.mdb") {
        plataforma::ConexionBD bd(ruta);
        QSqlQuery q = bd.consulta("SELECT IDFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 1 "
                                  "ORDER BY idclasi_ficha, clave_nombre(NOMBREFICHA) COLLATE NOCASE, IDFICHA");
        while (q.next()) claves << q.value(0).toLongLong();
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

recetas::Recetas_Base& ventana() {
    return bench::ventanaAbierta<recetas::Recetas_Base>([] { entorno(); }, bench::kTamFicha);
}

struct ConexionCruda : crudo::Conexion {
    ConexionCruda() : crudo::Conexion(entorno().ruta.toUtf8().constData()) { plataforma::registrarFuncionesTexto(h()); }
};

// The rows one recipe shows: header, classification name, lines with their products, steps and
// materials.
void leerReceta(sqlite3* h, std::int64_t id) {
    crudo::Sentencia f(h, "SELECT * FROM FICHASPRODUCCION WHERE IDFICHA = ?");
    f.entero(1, id);
    f.leerTodo();
    crudo::Sentencia cl(h, "SELECT CLASIFICACION FROM CLASIFICACION_RB WHERE NUMCLASI = "
                           "(SELECT idclasi_ficha FROM FICHASPRODUCCION WHERE IDFICHA = ?)");
    cl.entero(1, id);
    cl.leerTodo();
    crudo::Sentencia l(h, "SELECT l.Id_fichasproducto, l.IDPRODUCTO, l.Cantidad, l.Para, l.Observacionesdecompra, "
                          "l.orden, p.PRODUCTO, p.UNIDADES, p.preciomediodecompra FROM FICHASPRODUCTO AS l LEFT JOIN "
                          "PRODUCTOS AS p ON p.IDPRODUCTO = l.IDPRODUCTO AND p.NUMPRODUCTO <> 0 WHERE l.idficha = ? "
                          "ORDER BY l.orden, l.Id_fichasproducto");
    l.entero(1, id);
    l.leerTodo();
    crudo::Sentencia e(h, "SELECT * FROM FICHASPROELABORACIONES WHERE idficha = ? ORDER BY orden, IdElaboracion");
    e.entero(1, id);
    e.leerTodo();
    crudo::Sentencia m(h, "SELECT * FROM \"Materiales Restaurante\" WHERE Idficha = ? AND Banquete = 0");
    m.entero(1, id);
    m.leerTodo();
}

void BM_Primera_carga(benchmark::State& st) {
    bench::primeraCarga<recetas::Recetas_Base>(st, entorno().claves.first(), "primera receta no mostrada");
}
BENCHMARK(BM_Primera_carga)->Name("recetas_base/primera_carga")->Unit(benchmark::kMillisecond);

// The distinct values of the four typed-before lists (temperature, partida, dish type, season)
// of one kind of sheet, in one reading of the header table.
const char* const kListasDeValores =
    "WITH f AS MATERIALIZED (SELECT TEMPERATURA, PARTIDA, TIPOPLATO, ESTACION FROM FICHASPRODUCCION WHERE RB = 1) "
    "SELECT * FROM (SELECT DISTINCT 0, TEMPERATURA FROM f WHERE TEMPERATURA <> '') UNION ALL "
    "SELECT * FROM (SELECT DISTINCT 1, PARTIDA FROM f WHERE PARTIDA <> '') UNION ALL "
    "SELECT * FROM (SELECT DISTINCT 2, TIPOPLATO FROM f WHERE TIPOPLATO <> '') UNION ALL "
    "SELECT * FROM (SELECT DISTINCT 3, ESTACION FROM f WHERE ESTACION <> '')";

void BM_Primera_carga_crudo(benchmark::State& st) {
    for (auto _ : st) {
        ConexionCruda c;
        crudo::Sentencia cl(c.h(), "SELECT CLASIFICACION FROM CLASIFICACION_RB ORDER BY CLASIFICACION");
        cl.leerTodo();
        crudo::Sentencia listas(c.h(), kListasDeValores);
        listas.leerTodo();
        crudo::Sentencia k(c.h(), "SELECT IDFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 1 "
                                  "ORDER BY idclasi_ficha, clave_nombre(NOMBREFICHA) COLLATE NOCASE, IDFICHA");
        k.leerTodo();
        crudo::Sentencia mat(c.h(), "SELECT * FROM Material");
        mat.leerTodo();
        leerReceta(c.h(), entorno().claves.first());
    }
}
BENCHMARK(BM_Primera_carga_crudo)->Name("recetas_base/primera_carga/crudo")->Unit(benchmark::kMillisecond);

// The window built and shown, its widgets and toolbar, before its first load (no reference: the
// bare Qt form of the same widgets is the floor of such a step).
void BM_Construir(benchmark::State& st) {
    entorno();
    bench::construir<recetas::Recetas_Base>(st);
}
BENCHMARK(BM_Construir)->Name("recetas_base/ventana/construir")->Unit(benchmark::kMillisecond);

void BM_Ventana_siguiente(benchmark::State& st) {
    bench::siguientePorClaves(st, ventana(), entorno().claves);
    entorno().preguntado(st);
}
BENCHMARK(BM_Ventana_siguiente)->Name("recetas_base/ventana/siguiente");

void BM_Ventana_siguiente_crudo(benchmark::State& st) {
    ConexionCruda c;
    const QList<qint64>& claves = entorno().claves;
    int i = 0;
    for (auto _ : st) {
        i = (i + 1) % int(claves.size());
        leerReceta(c.h(), claves[i]);
    }
}
BENCHMARK(BM_Ventana_siguiente_crudo)->Name("recetas_base/ventana/siguiente/crudo");

void BM_Localizar_id(benchmark::State& st) {
    recetas::Recetas_Base& w = ventana();
    const QList<qint64>& claves = entorno().claves;
    int i = 0;
    for (auto _ : st)
        if (!w.Localizar_ficha_id(claves[(i += 7) % claves.size()])) {
            st.SkipWithError("receta no encontrada");
            break;
        }
    QApplication::processEvents();
}
BENCHMARK(BM_Localizar_id)->Name("recetas_base/localizar_id");

void BM_Localizar_id_crudo(benchmark::State& st) {
    ConexionCruda c;
    const QList<qint64>& claves = entorno().claves;
    int i = 0;
    for (auto _ : st) leerReceta(c.h(), claves[(i += 7) % claves.size()]);
}
BENCHMARK(BM_Localizar_id_crudo)->Name("recetas_base/localizar_id/crudo");

}  // namespace
