// The supplier and client windows on the sample database (300 suppliers, 20 000 products,
// 5 000 clients), each step beside the raw SQLite work that does the same (named like it,
// ending in /crudo). The raw connections get the program's text rules, so that both sides
// compare and sort alike. Every benchmark works on a copy of the sample database.
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "registro/filas_enlazadas.h"
#include "sesion/perfil.h"
#include "partners/clientes.h"
#include "partners/guardado_proveedor.h"
#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "shell/globales.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

namespace {

// The constructor reads everything the benchmarks need before any timing starts: one supplier's
// card, 60 priced products and a client's name. The benchmarks then only read these fields, so
// each iteration of a save works on the same input.
struct Entorno : bench::CopiaMuestra {
    qint64 proveedor = 0;            // the supplier saved
    socios::FichaProveedor ficha;    // its card and 60 prices, 10 of them changed
    QString clienteMedio;            // the full name of a client in the middle of the name order

    Entorno() : CopiaMuestra("socios.mdb") {
        plataforma::ConexionBD bd(ruta);
        // Taking the lowest key picks the same supplier on every run over the same sample.
        proveedor = bd.valor("SELECT min(IDPROVEEDOR) FROM PROVEEDORES").toLongLong();
        QSqlQuery c = bd.consulta("SELECT * FROM PROVEEDORES WHERE IDPROVEEDOR = ?", {proveedor});
        c.next();
        // The card's texts are the supplier's own stored values, keyed by column name, so a save
        // writes back what was already there and only the price rows below bring new data.
        for (const socios::CampoProveedor& k : socios::camposProveedor())
            ficha.textos.insert(k.columna, c.value(QString::fromUtf8(k.columna)).toString());
        QSqlQuery p = bd.consulta("SELECT IDPRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 ORDER BY IDPRODUCTO LIMIT 60");
        int n = 0;
        while (p.next()) {
            socios::FilaPrecio f;
            f.id = p.value(0).toLongLong();
            // Prices are text with a decimal comma and repeat every 17 rows: n = 0 gives "3,25", n
            // = 16 gives "19,25" and n = 17 is "3,25" again.
            f.precio = QString("%1,25").arg(3 + n % 17);
            f.cambiada = n % 6 == 0;  // 10 of 60
            ficha.productos << f;
            ++n;
        }
        ficha.recalcular = true;
        // OFFSET 2500 skips 2500 rows and takes the next one, which is the middle of the 5 000
        // clients.
        QSqlQuery m = bd.consulta("SELECT nombre, apellido1, apellido2 FROM CLIENTES WHERE IdClientes <> 0 "
                                  "ORDER BY nombre LIMIT 1 OFFSET 2500");
        m.next();
        // The name is put together by the same function that the raw search applies to each row,
        // so the two strings can be compared with plain equality.
        clienteMedio = socios::nombreLocalizar(m.value(0).toString(), m.value(1).toString(), m.value(2).toString());
    }
};

Entorno& entorno() {
    // Built on the first call and shared by all the benchmarks of this program, so rows written by
    // the save benchmarks stay in the copy for those that run later.
    static Entorno e;
    return e;
}

struct ConexionCruda : bench::ConexionCruda {
    // Calling entorno() here makes sure the copy exists before the connection opens its path. The
    // base needs its bench:: prefix because the bare name means this struct.
    explicit ConexionCruda(bool soloLectura = true) : bench::ConexionCruda(entorno().ruta, soloLectura) {}
};

// ---- Saving a supplier: its row, 60 product prices, 10 purchase prices recomputed ----------

void BM_Guardar_proveedor(benchmark::State& st) {
    Entorno& e = entorno();
    registro::FilasSinRegistro recogida;  // the save names what it leaves out
    for (auto _ : st) {
        // The connection is opened inside the loop, so its cost is part of each measured save. The
        // transaction is declared after it and is therefore destroyed first.
        plataforma::ConexionBD bd(e.ruta);
        plataforma::Transaccion t(bd);
        socios::GuardadoProveedor::escribir(bd, e.ficha, e.proveedor);
        t.confirmar();
    }
}
BENCHMARK(BM_Guardar_proveedor)->Name("socios/guardar_proveedor_60_precios");

void BM_Guardar_proveedor_crudo(benchmark::State& st) {
    Entorno& e = entorno();
    QStringList asignaciones;
    // The SET list follows the order of camposProveedor(), and the binding loop below walks the
    // same list, so the nth placeholder gets the nth column's text.
    for (const socios::CampoProveedor& k : socios::camposProveedor())
        asignaciones << plataforma::nombreSql(k.columna) + " = ?";
    const std::string update =
        ("UPDATE PROVEEDORES SET " + asignaciones.join(", ") + " WHERE IDPROVEEDOR = ?").toStdString();
    // Passing false turns off the read-only default, since this benchmark writes.
    ConexionCruda c(false);
    for (auto _ : st) {
        c.ejecutar("BEGIN IMMEDIATE");
        {
            // The statements live in this inner block so that they are gone before COMMIT, which
            // SQLite refuses while a write statement is still pending.
            crudo::Sentencia u(c.h(), update.c_str());
            int i = 1;
            for (const socios::CampoProveedor& k : socios::camposProveedor())
                u.texto(i++, e.ficha.textos.value(k.columna).toStdString());
            // After the loop, i is one past the last column, which is the placeholder of the WHERE
            // clause: with 3 columns the key would go to position 4.
            u.entero(i, e.proveedor);
            u.paso();
            // Deleting the supplier's prices before inserting them again keeps the table the same
            // size however many iterations run.
            crudo::Sentencia d(c.h(), "DELETE FROM PRODPRO WHERE IDPROVEEDOR = ?");
            d.entero(1, e.proveedor);
            d.paso();
            for (const socios::FilaPrecio& f : e.ficha.productos) {
                crudo::Sentencia ins(c.h(), "INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (?, ?, ?)");
                ins.entero(1, f.id).entero(2, e.proveedor).real(3, 3.25);
                ins.paso();
            }
            crudo::Sentencia dv(c.h(), "DELETE FROM PROVVINO WHERE IDPROVEEDOR = ?");
            dv.entero(1, e.proveedor);
            dv.paso();
            for (const socios::FilaPrecio& f : e.ficha.productos) {
                if (!f.cambiada) continue;
                // The average covers every supplier of the product, so it has to run after all the
                // inserts: with 3.25 stored here and 4.75 from one other supplier it gives 4.0.
                crudo::Sentencia m(c.h(), "SELECT round(avg(costo), 2) FROM PRODPRO WHERE IDPRODUCTO = ?");
                m.entero(1, f.id);
                // An aggregate without GROUP BY always returns one row, and the price just
                // inserted keeps the average from being null.
                m.paso();
                const double medio = sqlite3_column_double(m.s(), 0);
                crudo::Sentencia up(c.h(),
                                    "UPDATE PRODUCTOS SET preciomediodecompra = ? WHERE IDPRODUCTO = ? AND NUMPRODUCTO <> 0");
                up.real(1, medio).entero(2, f.id);
                up.paso();
            }
        }
        c.ejecutar("COMMIT");
    }
}
BENCHMARK(BM_Guardar_proveedor_crudo)->Name("socios/guardar_proveedor_60_precios/crudo");

// ---- The client window on 5 000 clients ----------------------------------------------------

socios::Clientes& ventana() {
    // The window is built once, on the first call, and later calls return the same one in whatever
    // position the previous benchmark left it.
    static std::unique_ptr<socios::Clientes> w = [] {
        // The copy must exist before the window is built. Being finished first, it is also
        // destroyed after the window's pointer at exit.
        entorno();
        bench::alTerminar([] { w.reset(); });
        auto v = std::make_unique<socios::Clientes>();
        // The unique_ptr owns the window, so Qt must not delete it on close as well, or it would
        // be freed twice.
        v->setAttribute(Qt::WA_DeleteOnClose, false);
        v->show();
        // The timer's handler is called directly, so its work is done here and not in the middle
        // of a measured step.
        v->Timer1_Timer();
        QApplication::processEvents();
        return v;
    }();
    return *w;
}

// What a client's step shows, raw: the keys of the record query in order (to find the place
// and the neighbour), the row, its menus, the dishes of the newest and the wines of all.
void clienteCrudo(sqlite3* h, std::int64_t& actual, bool mover = true) {
    // The ordered key scan runs even when mover is false and its result is dropped, so that a
    // search also pays for finding the client's place in the list.
    const std::int64_t siguiente =
        crudo::siguienteClave(h, "SELECT IdClientes FROM CLIENTES WHERE IdClientes <> 0 ORDER BY clave_nombre(nombre) COLLATE NOCASE", actual);
    if (mover) actual = siguiente;
    crudo::Sentencia r(h, "SELECT * FROM CLIENTES WHERE IdClientes = ?");
    r.entero(1, actual);
    r.leerTodo();
    // Newest first, so the first row gives the menu whose dishes are read below. A client without
    // menus leaves menu at 0.
    crudo::Sentencia m(h, "SELECT idmenu, nombre, Fecha FROM Menus WHERE idclientes = ? ORDER BY Fecha DESC");
    m.entero(1, actual);
    std::int64_t menu = 0;
    if (m.paso()) menu = m.entero(0);
    while (m.paso()) m.leerFila();
    crudo::Sentencia p(h, "SELECT mf.idmenuficha, mf.clasif, f.NOMBREFICHA FROM menus_fichas mf LEFT JOIN "
                          "FICHASPRODUCCION f ON f.IDFICHA = mf.idficha WHERE mf.idmenu = ? ORDER BY mf.orden");
    p.entero(1, menu);
    p.leerTodo();
    // DISTINCT lists a wine once even if several of the client's menus use it, and the LEFT JOIN
    // keeps a wine whose row in Vinos is missing, with a null name.
    crudo::Sentencia v(h, "SELECT DISTINCT s.idvino, w.nombre FROM vino_ficha_SOLV s LEFT JOIN Vinos w ON "
                          "w.Idvino = s.idvino WHERE s.idmenu IN (SELECT idmenu FROM Menus WHERE idclientes = ?)");
    v.entero(1, actual);
    v.leerTodo();
}

void BM_Clientes_siguiente(benchmark::State& st) {
    // Fetching the window before the loop keeps its construction out of the measured time.
    socios::Clientes& w = ventana();
    for (auto _ : st) {
        w.Ir_registro_siguiente();
        // Both %1 take the record count, so with 5000 records the test looks for a caption ending
        // in "5000 / 5000". On the last record the window returns to the first, so the next
        // iteration has somewhere to move.
        if (w.Caption().endsWith(QString("%1 / %1").arg(w.Num_registros()))) w.Ir_primer_registro();
    }
    entorno().preguntado(st);
}
BENCHMARK(BM_Clientes_siguiente)->Name("socios/clientes/siguiente")->Unit(benchmark::kMillisecond);

void BM_Clientes_siguiente_crudo(benchmark::State& st) {
    ConexionCruda c;
    // Passed by reference and updated on each step, so every iteration goes on from the client the
    // previous one read.
    std::int64_t actual = 0;
    for (auto _ : st) clienteCrudo(c.h(), actual);
}
BENCHMARK(BM_Clientes_siguiente_crudo)->Name("socios/clientes/siguiente/crudo")->Unit(benchmark::kMillisecond);

void BM_Localizar_Cliente(benchmark::State& st) {
    socios::Clientes& w = ventana();
    const QString nombre = entorno().clienteMedio;
    for (auto _ : st)
        if (!w.Localizar_Cliente(nombre)) st.SkipWithError("cliente no encontrado");
    entorno().preguntado(st);
}
BENCHMARK(BM_Localizar_Cliente)->Name("socios/clientes/localizar_cliente")->Unit(benchmark::kMillisecond);

// Raw: the names in order compared one by one, then the client's step.
void BM_Localizar_Cliente_crudo(benchmark::State& st) {
    ConexionCruda c;
    const QString nombre = entorno().clienteMedio;
    for (auto _ : st) {
        crudo::Sentencia s(c.h(), "SELECT IdClientes, nombre, apellido1, apellido2 FROM CLIENTES WHERE IdClientes <> 0 "
                                  "ORDER BY clave_nombre(nombre) COLLATE NOCASE ASC");
        std::int64_t id = 0;
        while (s.paso()) {
            // SQLite returns a null pointer for a NULL column, which becomes an empty string here.
            // The text is copied into the QString because SQLite's buffer does not outlive the
            // next step.
            auto col = [&](int i) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.s(), i));
                return t ? QString::fromUtf8(t) : QString();
            };
            if (socios::nombreLocalizar(col(1), col(2), col(3)) == nombre) {
                id = s.entero(0);
                // The scan stops at the first match, so its cost depends on how far down the order
                // the client stands, and of two clients with the same full name the first one
                // wins.
                break;
            }
        }
        // With false, the client just found is the one read; the default would move on to its
        // neighbour.
        clienteCrudo(c.h(), id, false);
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_Localizar_Cliente_crudo)->Name("socios/clientes/localizar_cliente/crudo")->Unit(benchmark::kMillisecond);

}  // namespace
