// The wine window on the sample database (2 000 wines with their varieties, distributors and
// movements): the step to the next wine with its three grids, and the save of a wine with 12
// movements, each beside the raw SQLite work that does the same (named like it, ending in
// /crudo). Every benchmark works on a copy of the sample database.
#include "comun/copia_muestra.h"
#include "comun/crudo.h"
#include "comun/main_qt.h"
#include "comun/ventana_abierta.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "registro/filas_enlazadas.h"
#include "wine_cellar/datos_vino.h"
#include "wine_cellar/vinos.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <memory>

namespace {

// The state all the benchmarks share: the copied database and one card to save. The constructor
// takes the wine with the lowest Idvino, reads its name, volume, varieties and distributors, and
// lets AlmacenVino build the movements. Both save benchmarks write this card to the same copy the
// window benchmarks read, so once a save has run that wine has these 12 movements there.
struct Entorno : bench::CopiaMuestra {
    qint64 vino = 0;           // the wine saved
    vinoteca::FichaVino ficha;  // its card, varieties and distributors as stored, and 12 movements

    Entorno() : CopiaMuestra("vinos.mdb") {
        plataforma::ConexionBD bd(ruta);
        vino = bd.valor("SELECT min(Idvino) FROM Vinos").toLongLong();
        QSqlQuery c = bd.consulta("SELECT nombre, volbotellas, numbotellas, preciocosto FROM Vinos WHERE Idvino = ?",
                                  {vino});
        // A QSqlQuery stands before its first row after it runs, so the values can only be read
        // once next() has moved onto it.
        c.next();
        ficha.nombre = c.value(0).toString();
        ficha.volumen = c.value(1).toString();
        // The raw save writes these fields as literals in its UPDATE (' ', NULL or 0) instead of
        // binding them from the card. A change here needs the same change there, or the two
        // benchmarks stop saving the same row.
        ficha.anada = ficha.denominacion = ficha.zona = ficha.clasificacion = ficha.tipoCopa = " ";
        ficha.decantacion = ficha.incluirCarta = ficha.bodega = " ";
        ficha.stock = "0";
        ficha.precioCosto = "0,00";
        vinoteca::VariedadesVino v;
        v.leer(bd, vino);
        ficha.variedades = v.variedades();
        vinoteca::DistribuidoresVino d;
        d.leer(bd, vino, "0,00");
        ficha.distribuidores = d.distribuidores();
        vinoteca::AlmacenVino a;
        vinoteca::FichaAlmacen f{"0", "0,00", "20,00"};
        // One movement on the 10th of each month of 2024, with i % 3 == 0 a sale and the others
        // purchases. i = 0 gives 10 January, 6 bottles, "Venta", at 9.5; i = 11 gives 10 December,
        // 17 bottles, "Compra", at 20.5.
        for (int i = 0; i < 12; ++i)
            a.anadir(f, {QDate(2024, 1 + i, 10), 6 + i, i % 3 ? "Compra" : "Venta", i % 3 != 0, 9.5 + i});
        ficha.movimientos = a.movimientos();
        // `f` went through each call of anadir, so the stock and cost are read from it only after
        // the loop, to agree with the 12 movements.
        ficha.stock = f.stock;
        ficha.precioCosto = f.precioCosto;
    }
};

// Built on the first call and then kept. The benchmarks reach it before their timed loops, so
// copying the database and making the card stay out of the times.
Entorno& entorno() {
    static Entorno e;
    return e;
}

// Calling entorno() in the base's initialiser makes sure the copy exists before its path is
// opened. Connections are read-only unless `false` is passed, as the raw save does.
struct ConexionCruda : bench::ConexionCruda {
    explicit ConexionCruda(bool soloLectura = true) : bench::ConexionCruda(entorno().ruta, soloLectura) {}
};

// ---- Saving a wine: its row, varieties, distributor prices and 12 movements --------------

void BM_Guardar_vino(benchmark::State& st) {
    Entorno& e = entorno();
    registro::FilasSinRegistro recogida;  // the save names what it leaves out
    for (auto _ : st) {
        // The connection object and the transaction are made in each pass, so their cost is in the
        // time shown; the raw save opens its connection once, before its loop. `t` is declared
        // after `bd` and so is destroyed before it.
        plataforma::ConexionBD bd(e.ruta);
        plataforma::Transaccion t(bd);
        vinoteca::GuardadoVino::escribir(bd, e.ficha, e.vino);
        t.confirmar();
    }
}
BENCHMARK(BM_Guardar_vino)->Name("vinos/guardar_vino_12_movimientos");

void BM_Guardar_vino_crudo(benchmark::State& st) {
    Entorno& e = entorno();
    ConexionCruda c(false);
    for (auto _ : st) {
        // IMMEDIATE takes SQLite's write lock at the start, so the transaction does not begin as a
        // reader that must be upgraded at the first UPDATE.
        c.ejecutar("BEGIN IMMEDIATE");
        {
            // Only the question marks take a number: name 1, volume 2, cost 3, bottles 4, key 5.
            // Turning one of the literals into a bound value shifts the numbers of those after it.
            crudo::Sentencia u(c.h(), "UPDATE Vinos SET nombre = ?, \"añada\" = NULL, volbotellas = ?, "
                                      "denominacionorigen = ' ', zona = ' ', clasificacionvino = ' ', decantacion = 0, "
                                      "precioventa = NULL, preciocosto = ?, numbotellas = ?, Tipodecopa = ' ', "
                                      "idbodega = NULL, observaciones = NULL, otros = NULL, incluir_carta = '0' "
                                      "WHERE Idvino = ?");
            u.texto(1, e.ficha.nombre.toStdString()).texto(2, e.ficha.volumen.toStdString());
            u.real(3, plataforma::LeerNumero(e.ficha.precioCosto)).entero(4, e.ficha.stock.toLongLong()).entero(5, e.vino);
            u.paso();
            // The wine's rows are deleted and inserted again, here and in the two tables below, so
            // the tables do not grow from pass to pass and each pass after the first does the same
            // work.
            crudo::Sentencia dv(c.h(), "DELETE FROM Vinovariedad WHERE idvino = ?");
            dv.entero(1, e.vino);
            dv.paso();
            for (const auto& v : e.ficha.variedades) {
                // Prepared anew for each row, so the time includes compiling the INSERT once per
                // variety; the distributors and movements do the same.
                crudo::Sentencia i(c.h(), "INSERT INTO Vinovariedad (idvino, iduva, tantoporciento) VALUES (?, ?, ?)");
                i.entero(1, e.vino).entero(2, v.iduva).entero(3, v.porcentaje);
                i.paso();
            }
            crudo::Sentencia dp(c.h(), "DELETE FROM PROVVINO WHERE IDVINO = ?");
            dp.entero(1, e.vino);
            dp.paso();
            for (const auto& d : e.ficha.distribuidores) {
                crudo::Sentencia i(c.h(), "INSERT INTO PROVVINO (IDPROVEEDOR, IDVINO, costo) VALUES (?, ?, ?)");
                // The supplier comes first in this column list and the wine second, the reverse of
                // Vinovariedad above.
                i.entero(1, d.idProveedor).entero(2, e.vino).real(3, plataforma::LeerNumero(d.precio));
                i.paso();
            }
            crudo::Sentencia da(c.h(), "DELETE FROM Almacen_vinos WHERE ID_VINO = ?");
            da.entero(1, e.vino);
            da.paso();
            for (const auto& m : e.ficha.movimientos) {
                crudo::Sentencia i(c.h(), "INSERT INTO Almacen_vinos (ID_VINO, Fecha, Cantidad, Motivo, Precio_costo, "
                                          "Precio_venta) VALUES (?, ?, ?, ?, ?, ?)");
                // The card holds the movement as text, so each field is converted on the way: the
                // date is parsed and rewritten in the database's form, which the raw step later
                // sorts by, and the prices go through LeerNumero.
                i.entero(1, e.vino)
                    .texto(2, plataforma::FechaBD(plataforma::LeerFecha(m.fecha)).toStdString())
                    .entero(3, m.cantidad.toLongLong())
                    .texto(4, m.motivo.toStdString())
                    .real(5, plataforma::LeerNumero(m.precioCompra))
                    .real(6, plataforma::LeerNumero(m.precioVenta));
                i.paso();
            }
        }
        // The statements live in the inner block, so they are all destroyed before the COMMIT.
        c.ejecutar("COMMIT");
    }
}
BENCHMARK(BM_Guardar_vino_crudo)->Name("vinos/guardar_vino_12_movimientos/crudo");

// ---- The wine window on 2 000 wines ---------------------------------------------------------

vinoteca::vinos& ventana() { return bench::ventanaAbierta<vinoteca::vinos>([] { entorno(); }); }

void BM_Vinos_siguiente(benchmark::State& st) {
    // Taken before the loop, so opening the window is not part of the time per step.
    vinoteca::vinos& w = ventana();
    for (auto _ : st) {
        bench::siguienteCircular(w);
    }
    entorno().preguntado(st);
}
BENCHMARK(BM_Vinos_siguiente)->Name("vinos/siguiente")->Unit(benchmark::kMillisecond);

// Raw: the keys in name order (to find the place and the neighbour), the row, the winery's
// name, the varieties, the distributors and the movements.
void BM_Vinos_siguiente_crudo(benchmark::State& st) {
    ConexionCruda c;
    // Carries the key from one pass to the next, so each pass steps on from the wine the last one
    // read.
    std::int64_t actual = 0;
    for (auto _ : st) {
        // Idvino breaks ties between wines of the same name; without it their order would not be
        // fixed and the neighbour could change between passes. clave_nombre is not an SQLite
        // built-in, so the connection has to provide it.
        actual = crudo::siguienteClave(c.h(), "SELECT Idvino FROM Vinos ORDER BY clave_nombre(nombre) COLLATE NOCASE, Idvino", actual);
        crudo::Sentencia r(c.h(), "SELECT * FROM Vinos WHERE Idvino = ?");
        r.entero(1, actual);
        r.paso();
        // With one argument entero reads a column of the current row; with two it binds. The
        // number follows the column order of Vinos, because the query is SELECT *, so a column
        // added before this one would shift it.
        const std::int64_t bodega = r.entero(12);
        r.leerFila();
        crudo::Sentencia b(c.h(), "SELECT nombrebodega FROM Bodega WHERE IdBodega = ?");
        b.entero(1, bodega);
        b.leerTodo();
        // The LEFT JOIN keeps a variety's row even when its iduva is not in variedaduva; the name
        // is then NULL.
        crudo::Sentencia v(c.h(), "SELECT vv.iduva, u.variedad, vv.tantoporciento FROM Vinovariedad AS vv LEFT JOIN "
                                  "variedaduva AS u ON u.iduva = vv.iduva WHERE vv.idvino = ? ORDER BY vv.rowid");
        v.entero(1, actual);
        v.leerTodo();
        // The dots are part of the view's column names, hence the double quotes: unquoted, they
        // would be read as table.column.
        crudo::Sentencia d(c.h(), "SELECT \"provvino.IDPROVEEDOR\", PROVEEDOR, Personadecontacto, TELEFONO, costo FROM "
                                  "informe_provvino WHERE \"Vinos.IDVINO\" = ? ORDER BY clave_nombre(PROVEEDOR) COLLATE NOCASE");
        d.entero(1, actual);
        d.leerTodo();
        // Newest first; rowid gives movements of the same day a fixed order.
        crudo::Sentencia a(c.h(), "SELECT Fecha, Cantidad, Motivo, Precio_costo, Precio_venta FROM Almacen_vinos WHERE "
                                  "ID_VINO = ? ORDER BY Fecha DESC, rowid");
        a.entero(1, actual);
        a.leerTodo();
    }
}
BENCHMARK(BM_Vinos_siguiente_crudo)->Name("vinos/siguiente/crudo")->Unit(benchmark::kMillisecond);

}  // namespace
