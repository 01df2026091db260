// The banquet sheet window on a copy of the sample database, to which a banquet sheet of 50
// lines ("Cóctel de gala de cincuenta bocados", 4 paras, 4 steps, 4 materials) is added:
//   banquetes/coste_50_lineas: that sheet read and costed as the window does on load (an
//     operation opening the database, header and lines through LecturaFicha, every text of
//     CosteFicha made), beside the raw reading of the same rows with the cost added up (/crudo);
//   banquetes/ventana/primera_carga: the first load of a window built and shown (lists, the order
//     of the sheets, the first sheet), beside the raw reading of the rows that load shows (/crudo);
//     banquetes/ventana/construir: the window built and shown, before that load;
//   banquetes/ventana/siguiente: one navigation step (the sheet read, its lines costed, its steps
//     and materials shown), beside the raw reading of those rows (/crudo);
//   banquetes/guardar_50_lineas: the 50-line sheet saved by the window (header, lines, steps and
//     materials rewritten in one transaction, then shown again), beside the raw writes of the
//     same rows in one transaction (/crudo).
#include "banquets/fichas_banquetes.h"
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "comun/muestra.h"
#include "comun/ventana_abierta.h"
#include "platform/bd.h"
#include "sheets/coste_ficha.h"
#include "sheets/lectura_ficha.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <memory>

namespace {

// The position in this array also gives the Orden of a line or step, as index + 1: BASE is 1 and
// DECORACIÓN is 4.
const char* const kParas[] = {"BASE", "SALSA", "GUARNICIÓN", "DECORACIÓN"};

// The constructor first adds the 50-line sheet and then reads the keys, so `claves` contains that
// sheet too and is never empty; the benchmarks that take claves.first() or divide by claves.size()
// rely on this.
struct Entorno : bench::CopiaMuestra {
    QList<qint64> claves;  // the banquet sheets by classification and name
    qint64 id50 = 0;       // the 50-line sheet
    Entorno() : CopiaMuestra("banquetes.mdb") {
        plataforma::ConexionBD bd(ruta);
        {
            plataforma::Transaccion t(bd);
            // COALESCE covers an empty table, where max() is NULL: the first id is then 1.
            id50 = bd.valor("SELECT COALESCE(max(IDFICHA), 0) + 1 FROM FICHASDEPRODUCCION").toLongLong();
            const qint64 clasi = bd.valor("SELECT min(NUMCLASI) FROM clasifichasdeproduccion").toLongLong();
            // Sheet numbers run within a band of 100 that starts at the classification's number.
            // With classification 100 and 107 as the highest number in the band, the new sheet
            // gets 108; with the band empty, the first parameter stands in for the maximum and the
            // sheet gets 101.
            const qint64 num = bd.valor("SELECT COALESCE(max(NUMFICHA), ?) + 1 FROM FICHASDEPRODUCCION "
                                        "WHERE NUMFICHA >= ? AND NUMFICHA < ?",
                                        {clasi, clasi, clasi + 100})
                                   .toLongLong();
            // RB = 0 and a name that is not empty are what the key query below filters on; without
            // them the sheet would be missing from `claves`.
            bd.ejecutar("INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, NUMRACIONES, "
                        "PVP, Zanet, RB) VALUES (?, ?, ?, 'Cóctel de gala de cincuenta bocados', 120, 18, 1, 0)",
                        {id50, num, clasi});
            // LIMIT sets only an upper bound: with fewer than 50 usable products the sheet gets
            // fewer lines, which BM_Coste_50_lineas reports as an error after its loop.
            QSqlQuery p = bd.consulta("SELECT IDPRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 ORDER BY IDPRODUCTO "
                                      "LIMIT 50");
            int l = 0;
            while (p.next()) {
                // Quantities rise by 0.01 a line and the paras take turns. Line l = 5 gets 0.05 +
                // 0.05 = 0.10, SALSA and Orden 2; the last, l = 49, gets 0.54, SALSA and Orden 2.
                // Two paras thus have 13 lines and two have 12.
                bd.ejecutar("INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, Orden) "
                            "VALUES (?, ?, ?, ?, ?)",
                            {id50, p.value(0), 0.05 + 0.01 * l, QString::fromUtf8(kParas[l % 4]), l % 4 + 1});
                ++l;
            }
            // Holds the highest id in use, not the next free one; the loop increments it before
            // each insert, so with 200 as the maximum the steps get 201 to 204.
            qint64 paso = bd.valor("SELECT COALESCE(max(\"IdElaboración\"), 0) FROM fichaselaboraciones").toLongLong();
            for (int i = 0; i < 4; ++i)
                bd.ejecutar("INSERT INTO fichaselaboraciones (\"IdElaboración\", IDFICHA, \"ParaElaboración\", "
                            "\"Elaboración\", Orden) VALUES (?, ?, ?, 'Preparar y reservar en frío.', ?)",
                            {++paso, id50, "Para " + QString::fromUtf8(kParas[i]), i + 1});
            QSqlQuery m = bd.consulta("SELECT Id, Categoria FROM Material ORDER BY Id LIMIT 4");
            while (m.next())
                bd.ejecutar("INSERT INTO \"Materiales Restaurante\" (Idficha, Idmaterial, Para, Banquete) "
                            "VALUES (?, ?, ?, 1)",
                            {id50, m.value(0), m.value(1).toString().startsWith('P') ? "PA" : "PR"});
            t.confirmar();
        }
        // Runs after the commit, so the new sheet is listed. The final IDFICHA settles ties
        // between equal names, which keeps the order the same from run to run and equal to that of
        // the raw query in BM_Primera_carga_crudo.
        QSqlQuery q = bd.consulta("SELECT IDFICHA FROM FICHASDEPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 "
                                  "ORDER BY idclasi_ficha, clave_nombre(NOMBREFICHA) COLLATE NOCASE, IDFICHA");
        while (q.next()) claves << q.value(0).toLongLong();
    }
};

// The copy is made at the first call and shared by all the benchmarks after it, whichever of them
// runs first. A benchmark must therefore call this before its timed loop, or the making of the
// copy would count in its first pass.
Entorno& entorno() {
    static Entorno e;
    return e;
}

// Gives the navigation and saving benchmarks their window; the lambda ties its opening to
// entorno(), which makes the database copy the window works on.
banquetes::Fichas_de_Produccion_banquetes& ventana() {
    return bench::ventanaAbierta<banquetes::Fichas_de_Produccion_banquetes>([] { entorno(); }, bench::kTamFicha);
}

// Needed wherever the SQL uses clave_nombre, which is no built-in of SQLite: on a connection
// without that function the statement could not be prepared. The costing reference has no such
// call in its SQL and uses a plain crudo::Conexion. Read-only unless told otherwise; only the
// saving reference passes false.
struct ConexionCruda : crudo::Conexion {
    explicit ConexionCruda(bool soloLectura = true) : crudo::Conexion(entorno().ruta.toUtf8().constData(), soloLectura) {
        plataforma::registrarFuncionesTexto(h());
    }
};

// The rows one banquet sheet shows: header, classification name, lines with their products,
// steps and materials.
void leerFicha(sqlite3* h, std::int64_t id) {
    crudo::Sentencia f(h, "SELECT * FROM FICHASDEPRODUCCION WHERE IDFICHA = ?");
    f.entero(1, id);
    f.leerTodo();
    // The classification is looked up from the sheet's id in a subquery, so the caller needs to
    // know nothing but that id.
    crudo::Sentencia cl(h, "SELECT CLASIFICACION FROM clasifichasdeproduccion WHERE NUMCLASI = "
                           "(SELECT idclasi_ficha FROM FICHASDEPRODUCCION WHERE IDFICHA = ?)");
    cl.entero(1, id);
    cl.leerTodo();
    // The test on NUMPRODUCTO belongs to the join and not to WHERE: a line whose product is
    // missing or numbered 0 still comes out, with NULL in the product's columns. In WHERE the same
    // test would drop the line.
    crudo::Sentencia l(h, "SELECT l.Id_fichasproducto, l.idproducto, l.cantidad, l.para, l.Observacionesdecompra, "
                          "l.Orden, p.PRODUCTO, p.UNIDADES, p.preciomediodecompra FROM RELACIONALFICHASPRODUCTOS AS l "
                          "LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = l.idproducto AND p.NUMPRODUCTO <> 0 "
                          "WHERE l.IDFICHA = ? ORDER BY l.Orden, l.Id_fichasproducto");
    l.entero(1, id);
    l.leerTodo();
    crudo::Sentencia e(h, "SELECT * FROM fichaselaboraciones WHERE IDFICHA = ? ORDER BY Orden");
    e.entero(1, id);
    e.leerTodo();
    // The table also holds rows with Banquete 0, whose Idficha refers to FICHASPRODUCCION, another
    // table of sheets. The same id can exist in both, so Idficha alone could bring in materials of
    // a sheet of the other kind.
    crudo::Sentencia m(h, "SELECT * FROM \"Materiales Restaurante\" WHERE Idficha = ? AND Banquete = 1");
    m.entero(1, id);
    m.leerTodo();
}

// ---- Costing ---------------------------------------------------------------------------------

void BM_Coste_50_lineas(benchmark::State& st) {
    const qint64 id = entorno().id50;
    for (auto _ : st) {
        // Opened inside the loop on purpose: the opening is part of the operation being timed.
        plataforma::ConexionBD bd(entorno().ruta, true);
        const fichas::FichaCosteada f = fichas::costearFichaGuardada(bd, fichas::kFichasBanquete, id, "€");
        benchmark::DoNotOptimize(f.coste.costoUnitario.size());
    }
    // The line count is checked once, after the loop and on a connection of its own, so the check
    // adds nothing to the measured time.
    plataforma::ConexionBD bd(entorno().ruta, true);
    const int lineas = int(fichas::costearFichaGuardada(bd, fichas::kFichasBanquete, id).coste.lineas.size());
    if (lineas != 50) st.SkipWithError(qPrintable(QString("la ficha tiene %1 líneas").arg(lineas)));
}
BENCHMARK(BM_Coste_50_lineas)->Name("banquetes/coste_50_lineas");

// The connection stays open across the passes, while both statements are prepared anew in each
// one.
void BM_Coste_50_lineas_crudo(benchmark::State& st) {
    crudo::Conexion c(entorno().ruta.toUtf8().constData());
    const qint64 id = entorno().id50;
    for (auto _ : st) {
        crudo::Sentencia cab(c.h(), "SELECT NOMBREFICHA, NUMRACIONES, PVP FROM FICHASDEPRODUCCION WHERE IDFICHA = ?");
        cab.entero(1, id);
        if (!cab.paso()) continue;
        cab.leerFila();
        // Read while the header row is still the current one. Result columns count from 0, so 1 is
        // NUMRACIONES; bound parameters count from 1.
        const double raciones = sqlite3_column_double(cab.s(), 1);
        crudo::Sentencia l(c.h(), "SELECT l.Id_fichasproducto, l.idproducto, l.cantidad, l.para, "
                                  "l.Observacionesdecompra, l.Orden, p.PRODUCTO, p.UNIDADES, p.preciomediodecompra "
                                  "FROM RELACIONALFICHASPRODUCTOS AS l LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = "
                                  "l.idproducto AND p.NUMPRODUCTO <> 0 WHERE l.IDFICHA = ? ORDER BY l.Orden, "
                                  "l.Id_fichasproducto");
        l.entero(1, id);
        double total = 0;
        while (l.paso()) {
            l.leerFila();
            // Column 2 is the quantity and column 8 the average purchase price. A line without a
            // product has a NULL price, which SQLite hands over as 0.0, so it adds nothing to the
            // total.
            total += sqlite3_column_double(l.s(), 2) * sqlite3_column_double(l.s(), 8);
        }
        // The cost per serving: a total of 240 over the sheet's 120 servings gives 2. Zero
        // servings count as 1, which avoids a division by zero.
        benchmark::DoNotOptimize(total / (raciones != 0 ? raciones : 1));
    }
}
BENCHMARK(BM_Coste_50_lineas_crudo)->Name("banquetes/coste_50_lineas/crudo");

// ---- The window ------------------------------------------------------------------------------

void BM_Primera_carga(benchmark::State& st) {
    // The expected sheet is the first by classification and name, the one that heads `claves`.
    bench::primeraCarga<banquetes::Fichas_de_Produccion_banquetes>(st, entorno().claves.first(), "primera ficha no mostrada");
    entorno().preguntado(st);
}
BENCHMARK(BM_Primera_carga)->Name("banquetes/ventana/primera_carga")->Unit(benchmark::kMillisecond);

// The window built and shown, before its first load (no reference: the bare Qt form of the same
// widgets is the floor of such a step).
void BM_Construir(benchmark::State& st) {
    // Called for its effect alone: the copy must exist before the helper starts to build windows.
    entorno();
    bench::construir<banquetes::Fichas_de_Produccion_banquetes>(st);
}
BENCHMARK(BM_Construir)->Name("banquetes/ventana/construir")->Unit(benchmark::kMillisecond);

void BM_Primera_carga_crudo(benchmark::State& st) {
    for (auto _ : st) {
        // A new connection for each pass, unlike the navigation reference, which opens one before
        // its loop.
        ConexionCruda c;
        crudo::Sentencia cl(c.h(), "SELECT CLASIFICACION FROM clasifichasdeproduccion ORDER BY CLASIFICACION");
        cl.leerTodo();
        // The four typed-before lists' distinct values, in one reading of the header table.
        crudo::Sentencia d(c.h(), "WITH f AS MATERIALIZED (SELECT TEMPERATURA, PARTIDA, TIPOPLATO, ESTACION "
                                  "FROM FICHASDEPRODUCCION WHERE RB = 0) "
                                  "SELECT * FROM (SELECT DISTINCT 0, TEMPERATURA FROM f WHERE TEMPERATURA <> '') UNION ALL "
                                  "SELECT * FROM (SELECT DISTINCT 1, PARTIDA FROM f WHERE PARTIDA <> '') UNION ALL "
                                  "SELECT * FROM (SELECT DISTINCT 2, TIPOPLATO FROM f WHERE TIPOPLATO <> '') UNION ALL "
                                  "SELECT * FROM (SELECT DISTINCT 3, ESTACION FROM f WHERE ESTACION <> '')");
        d.leerTodo();
        // Reads the whole order only for its cost; the sheet shown next is taken from entorno(),
        // whose list was made with this same query.
        crudo::Sentencia k(c.h(), "SELECT IDFICHA FROM FICHASDEPRODUCCION WHERE NOMBREFICHA <> '' AND RB = 0 "
                                  "ORDER BY idclasi_ficha, clave_nombre(NOMBREFICHA) COLLATE NOCASE, IDFICHA");
        k.leerTodo();
        crudo::Sentencia mat(c.h(), "SELECT * FROM Material");
        mat.leerTodo();
        leerFicha(c.h(), entorno().claves.first());
    }
}
BENCHMARK(BM_Primera_carga_crudo)->Name("banquetes/ventana/primera_carga/crudo")->Unit(benchmark::kMillisecond);

void BM_Ventana_siguiente(benchmark::State& st) {
    // The arguments are evaluated before the helper is entered, so opening the window stays
    // outside whatever the helper times.
    bench::siguientePorClaves(st, ventana(), entorno().claves);
    entorno().preguntado(st);
}
BENCHMARK(BM_Ventana_siguiente)->Name("banquetes/ventana/siguiente");

void BM_Ventana_siguiente_crudo(benchmark::State& st) {
    ConexionCruda c;
    const QList<qint64>& claves = entorno().claves;
    int i = 0;
    for (auto _ : st) {
        // Advances before reading, so the first pass reads the second sheet, and the remainder
        // wraps at the end: with three keys the order is 1, 2, 0, 1.
        i = (i + 1) % int(claves.size());
        leerFicha(c.h(), claves[i]);
    }
}
BENCHMARK(BM_Ventana_siguiente_crudo)->Name("banquetes/ventana/siguiente/crudo");

// ---- Saving ------------------------------------------------------------------------------------

void BM_Guardar_50_lineas(benchmark::State& st) {
    banquetes::Fichas_de_Produccion_banquetes& w = ventana();
    // Without this sheet on show the loop would save some other one, and the figures would not be
    // those of 50 lines.
    if (!w.Localizar_ficha_id(entorno().id50)) {
        st.SkipWithError("ficha de 50 líneas no encontrada");
        return;
    }
    for (auto _ : st) {
        // Set again in each pass, so that no pass depends on the state in which the save before it
        // left the window.
        w.establecerModificado(true);
        if (!w.guardarConPermiso(true)) {
            st.SkipWithError("no se ha guardado");
            break;
        }
    }
    // Events left pending by the saves are handled here, after the timing has ended.
    QApplication::processEvents();
    entorno().preguntado(st);
}
BENCHMARK(BM_Guardar_50_lineas)->Name("banquetes/guardar_50_lineas")->Unit(benchmark::kMillisecond);

void BM_Guardar_50_lineas_crudo(benchmark::State& st) {
    ConexionCruda c(false);
    const qint64 id = entorno().id50;
    for (auto _ : st) {
        // IMMEDIATE takes the write lock at the start instead of at the first write. The inner
        // block that follows ends before COMMIT, so the statement objects are gone by then.
        c.ejecutar("BEGIN IMMEDIATE");
        {
            // Columns assigned to themselves make SQLite write the row while its name and price
            // stay as they are, so each pass finds the same header.
            crudo::Sentencia u(c.h(), "UPDATE FICHASDEPRODUCCION SET NOMBREFICHA = NOMBREFICHA, PVP = PVP, Zanet = 1 "
                                      "WHERE IDFICHA = ?");
            u.entero(1, id);
            u.paso();
            crudo::Sentencia l(c.h(), "SELECT idproducto, cantidad, para, Orden FROM RELACIONALFICHASPRODUCTOS "
                                      "WHERE IDFICHA = ? ORDER BY Orden, Id_fichasproducto");
            l.entero(1, id);
            l.leerTodo();
            // The old rows go before the new ones are inserted; otherwise the sheet would grow by
            // 50 lines in each pass and the passes would not be comparable.
            for (const char* sql : {"DELETE FROM RELACIONALFICHASPRODUCTOS WHERE IDFICHA = ?",
                                    "DELETE FROM fichaselaboraciones WHERE IDFICHA = ?",
                                    "DELETE FROM \"Materiales Restaurante\" WHERE Idficha = ? AND Banquete = 1"}) {
                crudo::Sentencia d(c.h(), sql);
                d.entero(1, id);
                d.paso();
            }
            // Prepared once for the 50 rows. The reset makes it ready to run again but keeps the
            // old bindings, so each turn binds all five parameters anew.
            crudo::Sentencia ins(c.h(), "INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, "
                                        "Orden) VALUES (?, ?, ?, ?, ?)");
            for (int i = 0; i < 50; ++i) {
                sqlite3_reset(ins.s());
                ins.entero(1, id);
                ins.entero(2, i + 1);
                ins.real(3, 0.05 + 0.01 * i);
                ins.texto(4, kParas[i % 4]);
                ins.entero(5, i % 4 + 1);
                ins.paso();
            }
            // The subquery is evaluated at each insert and sees the row inserted just before it,
            // so the four steps get consecutive ids: 201 to 204 after a maximum of 200.
            crudo::Sentencia pas(c.h(), "INSERT INTO fichaselaboraciones (\"IdElaboración\", IDFICHA, "
                                        "\"ParaElaboración\", \"Elaboración\", Orden) VALUES ((SELECT "
                                        "COALESCE(max(\"IdElaboración\"), 0) + 1 FROM fichaselaboraciones), ?, ?, ?, ?)");
            for (int i = 0; i < 4; ++i) {
                sqlite3_reset(pas.s());
                pas.entero(1, id);
                pas.texto(2, kParas[i]);
                pas.texto(3, "Preparar y reservar en frío.");
                pas.entero(4, i + 1);
                pas.paso();
            }
            crudo::Sentencia mat(c.h(), "INSERT INTO \"Materiales Restaurante\" (Idficha, Idmaterial, Para, Banquete) "
                                        "VALUES (?, ?, 'PA', 1)");
            for (int i = 0; i < 4; ++i) {
                sqlite3_reset(mat.s());
                mat.entero(1, id);
                mat.entero(2, i + 1);
                mat.paso();
            }
        }
        c.ejecutar("COMMIT");
        // Inside the timed loop, as the counterpart of the window showing the sheet again after a
        // save.
        leerFicha(c.h(), id);
    }
}
BENCHMARK(BM_Guardar_50_lineas_crudo)->Name("banquetes/guardar_50_lineas/crudo")->Unit(benchmark::kMillisecond);

}  // namespace
