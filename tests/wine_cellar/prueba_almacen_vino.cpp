/*
 * Checks how a wine's stock, cost price and lists change in memory and how they reach the
 * database. AlmacenVino holds the movements and updates the texts of a FichaAlmacen as they are
 * added or modified; GuardadoVino::escribir then saves a FichaVino with its movements, grapes and
 * distributors inside a transaction that the caller opens and confirms. What anadir works out has
 * to be copied into the FichaVino before saving. Amounts are texts with a decimal comma until they
 * are stored as numbers. The tests share the database bd_, set up and closed around each of them.
 */
#include "../partners/apoyo_socios.h"
#include "entorno.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "prueba_main.h"
#include "registro/filas_enlazadas.h"
#include "wine_cellar/datos_vino.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

using namespace plataforma;
using namespace vinoteca;

namespace {

// The quantity is positive in both helpers; the flag after the reason decides the direction.
// salida(4, 12.0) ends up as a row with "-4".
DatosMovimiento entrada(qint64 q, double precio) { return {QDate(2024, 6, 3), q, "Compra", true, precio}; }
DatosMovimiento salida(qint64 q, double precio) { return {QDate(2024, 6, 4), q, "Venta", false, precio}; }

}  // namespace

// The wine's lists without any window: how movements move the stock and the weighted purchase
// price, the bottles sold in a period, and the one save of a wine with its three lists.
class PruebaAlmacenVino : public apoyo::PruebaSocios {
    Q_OBJECT

    FichaVino fichaBasica(const QString& nombre, const QString& volumen) {
        FichaVino f;
        f.nombre = nombre;
        f.volumen = volumen;
        // A single blank stands for "not filled in". The save test shows that it is not stored
        // alike everywhere: the year becomes NULL, while the denomination keeps its blank.
        f.anada = " ";
        f.denominacion = f.zona = f.clasificacion = f.tipoCopa = f.decantacion = f.incluirCarta = f.bodega = " ";
        f.stock = "0";
        return f;
    }

private slots:
    // Runs before each data row too, so duplicados, which inserts wines 10 to 12, passes through
    // here once for each of its rows.
    void init() { preparar(); }
    void cleanup() { terminar(); }

    // ---- Movements -------------------------------------------------------------------

    void movimientos_data() {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<bool>("esEntrada");
        QTest::addColumn<qint64>("cantidad");
        QTest::addColumn<double>("importe");
        QTest::addColumn<QString>("stockFinal");
        QTest::addColumn<QString>("precioFinal");
        QTest::addColumn<QString>("filaCantidad");
        QTest::addColumn<QString>("filaCompra");
        QTest::addColumn<QString>("filaVenta");
        // An entry weighs the old stock against the new bottles: (8 x 6,00 + 4 x 9,00) / 12 = 84 /
        // 12 = 7,00.
        QTest::newRow("8 a 6,00 + 4 a 9,00") << "8" << "6,00" << true << qint64(4) << 9.0 << "12" << "7,00" << "4" << "9,00" << "";
        // The average is 2,01 / 2 = 1,005, and the half cent goes up to 1,01. Binary floating
        // point can hold such a value slightly low, so careless rounding would give 1,00.
        QTest::newRow("1 a 1,00 + 1 a 1,01") << "1" << "1,00" << true << qint64(1) << 1.01 << "2" << "1,01" << "1" << "1,01" << "";
        // With no stock there is nothing to weigh, and the entry's price becomes the cost price.
        // An empty stock, in the next row, counts as 0.
        QTest::newRow("0 sin precio + 6 a 11,20") << "0" << "" << true << qint64(6) << 11.2 << "6" << "11,20" << "6" << "11,20" << "";
        QTest::newRow("stock vacío + 24 a 7,50") << "" << "" << true << qint64(24) << 7.5 << "24" << "7,50" << "24" << "7,50" << "";
        // (12 x 4,10 + 5 x 5,25) / 17 = 75,45 / 17 = 4,438..., kept as 4,44.
        QTest::newRow("12 a 4,10 + 5 a 5,25") << "12" << "4,10" << true << qint64(5) << 5.25 << "17" << "4,44" << "5" << "5,25" << "";
        // The stock ends at 0, so a weighted average would divide by zero; the entry's price is
        // taken instead.
        QTest::newRow("-4 a 10,00 + 4 a 12,00") << "-4" << "10,00" << true << qint64(4) << 12.0 << "0" << "12,00" << "4" << "12,00" << "";
        // A negative stock is not weighed either: the formula would give (-30 + 60) / 2 = 15,00,
        // dearer than either price, so 12,00 is expected.
        QTest::newRow("-3 a 10,00 + 5 a 12,00") << "-3" << "10,00" << true << qint64(5) << 12.0 << "2" << "12,00" << "5" << "12,00" << "";
        // The point in "1.250" is read as a thousands separator, and the new stock is written
        // without one: 1250 + 1200 = "2450".
        QTest::newRow("1.250 a 2,00 + 1.200 a 2,00") << "1.250" << "2,00" << true << qint64(1200) << 2.0 << "2450" << "2,00" << "1200" << "2,00" << "";
        // An exit leaves the cost price alone. Its row gets the current cost, 5,00, as purchase
        // price and the amount given, 12,00, as sale price.
        QTest::newRow("9 a 5,00, salida 4 a 12,00") << "9" << "5,00" << false << qint64(4) << 12.0 << "5" << "5,00" << "-4" << "5,00" << "12,00";
        QTest::newRow("17 a 4,44, salida 3 a 9,00") << "17" << "4,44" << false << qint64(3) << 9.0 << "14" << "4,44" << "-3" << "4,44" << "9,00";
        // An exit larger than the stock is not refused: 2 - 5 leaves "-3".
        QTest::newRow("2, salida 5 deja -3") << "2" << "3,00" << false << qint64(5) << 6.0 << "-3" << "3,00" << "-5" << "3,00" << "6,00";
    }
    void movimientos() {
        QFETCH(QString, stock);
        QFETCH(QString, precio);
        QFETCH(bool, esEntrada);
        QFETCH(qint64, cantidad);
        QFETCH(double, importe);
        AlmacenVino a;
        // One older movement is already there, so finding the new one at position 0 proves that it
        // went on top and not to the end.
        a.establecer({Movimiento{"01/01/2024", "3", "Compra", "5,00", "", false}});
        FichaAlmacen f{stock, precio, "20,00"};
        a.anadir(f, esEntrada ? entrada(cantidad, importe) : salida(cantidad, importe));
        // QTEST compares with the column of that name in the current data row, which is why these
        // columns are not fetched above.
        QTEST(f.stock, "stockFinal");
        QTEST(f.precioCosto, "precioFinal");
        QCOMPARE(f.precioVenta, QString("20,00"));
        QCOMPARE(a.size(), 2);
        const Movimiento& m = a.movimiento(0);  // the new one, on top
        QTEST(m.cantidad, "filaCantidad");
        QTEST(m.precioCompra, "filaCompra");
        QTEST(m.precioVenta, "filaVenta");
        QCOMPARE(m.salida(), !esEntrada);
        QCOMPARE(m.fecha, esEntrada ? QString("03/06/2024") : QString("04/06/2024"));
    }

    void modificaciones_data() {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("cantidadAntes");
        QTest::addColumn<bool>("esEntrada");
        QTest::addColumn<qint64>("cantidad");
        QTest::addColumn<QString>("stockFinal");
        QTest::addColumn<QString>("filaCantidad");
        QTest::addColumn<QString>("filaCompra");
        QTest::addColumn<QString>("filaVenta");
        // A change takes the old movement back and applies the new one: 15 + 2 - 6 = 11. As an
        // exit it keeps the row's purchase price, 8,00, and the new amount becomes the sale price.
        QTest::newRow("15, salida 2 a salida 6") << "15" << "-2" << false << qint64(6) << "11" << "-6" << "8,00" << "30,00";
        // Turning an entry into an exit moves the stock by both amounts: 40 - 12 - 5 = 23.
        QTest::newRow("40, entrada 12 a salida 5") << "40" << "12" << false << qint64(5) << "23" << "-5" << "8,00" << "30,00";
        QTest::newRow("20, salida 5 a salida 8") << "20" << "-5" << false << qint64(8) << "17" << "-8" << "8,00" << "30,00";
        QTest::newRow("30, entrada 10 a salida 4") << "30" << "10" << false << qint64(4) << "16" << "-4" << "8,00" << "30,00";
        // The other way round, 10 + 3 + 3 = 16. The amount now replaces the purchase price and the
        // old sale price has to go.
        QTest::newRow("10, salida 3 a entrada 3") << "10" << "-3" << true << qint64(3) << "16" << "3" << "30,00" << "";
        // 40000 - 40000 + 50000 = 50000. These quantities are beyond the 32767 that a signed
        // 16-bit integer holds.
        QTest::newRow("0, entrada 40.000 a entrada 50.000") << "40000" << "40000" << true << qint64(50000) << "50000" << "50000" << "30,00" << "";
    }
    void modificaciones() {
        QFETCH(QString, stock);
        QFETCH(QString, cantidadAntes);
        QFETCH(bool, esEntrada);
        QFETCH(qint64, cantidad);
        AlmacenVino a;
        // Only an exit starts with a sale price, as in a real list; its "9,00" is what the change
        // from exit to entry must empty.
        a.establecer({Movimiento{"01/01/2024", cantidadAntes, "X", "8,00", cantidadAntes.startsWith('-') ? "9,00" : "", false}});
        FichaAlmacen f{stock, "7,25", "20,00"};
        a.modificar(0, f, {QDate(2024, 2, 2), cantidad, "Y", esEntrada, 30.0});
        QTEST(f.stock, "stockFinal");
        QCOMPARE(f.precioCosto, QString("7,25"));  // a change never recomputes the price
        const Movimiento& m = a.movimiento(0);
        QTEST(m.cantidad, "filaCantidad");
        QTEST(m.precioCompra, "filaCompra");
        QTEST(m.precioVenta, "filaVenta");
        QCOMPARE(m.fecha, QString("02/02/2024"));
        QCOMPARE(m.motivo, QString("Y"));
    }

    void quitar_no_cambia_stock_ni_precio() {
        AlmacenVino a;
        FichaAlmacen f{"10", "5,00", "9,00"};
        a.anadir(f, entrada(4, 8.0));
        a.anadir(f, salida(2, 12.0));
        // Copied after both movements, when the stock is 10 + 4 - 2 = 12. Removing the rows must
        // not take those movements back.
        const FichaAlmacen antes = f;
        QVERIFY(a.alternarMarca(0));
        QVERIFY(a.alternarMarca(1));
        QCOMPARE(a.marcadas(), 2);
        QCOMPARE(a.quitarMarcadas(), 2);
        QCOMPARE(a.size(), 0);
        QCOMPARE(f.stock, antes.stock);
        QCOMPARE(f.precioCosto, antes.precioCosto);
        // The list is empty by now, so position 0 is out of range and the call answers false.
        QVERIFY(!a.alternarMarca(0));
    }

    void ultimo_precio_de_compra() {
        AlmacenVino a;
        QCOMPARE(a.ultimoPrecioCompra(), QString());
        // The top row is a sale, and its 6,00 is only the cost at that moment. The search goes on
        // to the first entry from the top, 7,40, and does not reach the older 6,10.
        a.establecer({Movimiento{"05/01/2024", "-2", "Venta", "6,00", "9,00"},
                      Movimiento{"04/01/2024", "5", "Compra", "7,40", ""},
                      Movimiento{"03/01/2024", "5", "Compra", "6,10", ""}});
        QCOMPARE(a.ultimoPrecioCompra(), QString("7,40"));
        a.establecer({Movimiento{"05/01/2024", "-2", "Venta", "6,00", "9,00"}});
        // With sales alone there is no purchase price to give, and the result is empty, as for an
        // empty list.
        QCOMPARE(a.ultimoPrecioCompra(), QString());
    }

    void signo_del_tipo() {
        // The doubled quote is SQL's way of writing one apostrophe, so the stored type is "Ca'n
        // Pere". Looking it up below shows that Signo copes with an apostrophe in the name.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO Tipos_Movimientos (Tipo, Signo) VALUES ('Compra', '+'), "
                                        "('Rotura', '-'), ('Devolución', '*'), ('Ca''n Pere', '+');");
        ConexionBD bd(bd_);
        // Blanks around the type and differences in case don't count; the sign comes back as
        // stored, "*" included, and an unknown type gives an empty text.
        QCOMPARE(Signo(bd, "  compra "), QString("+"));
        QCOMPARE(Signo(bd, "ROTURA"), QString("-"));
        QCOMPARE(Signo(bd, "devolución"), QString("*"));
        QCOMPARE(Signo(bd, "Ca'n Pere"), QString("+"));
        QCOMPARE(Signo(bd, "Nada"), QString());
    }

    // ---- Bottles sold -------------------------------------------------------------------

    void botellas_vendidas() {
        // The rows surround the period from 3 to 10 June: wine 1 has exits just outside it and an
        // entry within, wine 2 has exits on both limits, and wine 3 has only an entry. The 99
        // makes a wine that is skipped stand out.
        EntornoPrueba::ejecutarSql(bd_,
                                   "DELETE FROM Almacen_vinos;"
                                   "INSERT INTO Almacen_vinos (ID_VINO, Fecha, Cantidad) VALUES "
                                   "(1, '2024-06-05', -3), (1, '2024-06-08', -4), (1, '2024-06-11', -6), "
                                   "(1, '2024-06-02', -9), (1, '2024-06-06', 20), "
                                   "(2, '2024-06-03', -1), (2, '2024-06-10', -2), "
                                   "(3, '2024-06-04', 12);"
                                   "UPDATE Vinos SET vendidas = 99;");
        ConexionBD bd(bd_);
        Calcular_botellas_vendidas(bd, QDate(2024, 6, 3), QDate(2024, 6, 10));
        // Wine 1 sells 3 + 4 = 7, without the 9 of the day before, the 6 of the day after or the
        // 20 that came in. Wine 2 gets 1 + 2 = 3 because both limits belong to the period.
        QCOMPARE(filas("SELECT Idvino, vendidas FROM Vinos ORDER BY Idvino"), QStringList({"1:7", "2:3", "3:0"}));
        // A second period rewrites every wine.
        Calcular_botellas_vendidas(bd, QDate(2024, 6, 11), QDate(2024, 6, 11));
        // A period may be a single day. Wine 2 goes from 3 back to 0, so totals are replaced and
        // not added up.
        QCOMPARE(filas("SELECT Idvino, vendidas FROM Vinos ORDER BY Idvino"), QStringList({"1:6", "2:0", "3:0"}));
    }

    // ---- The save ------------------------------------------------------------------------

    void guardar_y_leer_de_nuevo() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO Tipos_Movimientos (Tipo, Signo) VALUES ('Compra', '+'), ('Venta', '-');");
        FichaVino f = fichaBasica("Marqués de Riscal", "1,5 l");
        f.bodega = "La Rioja Alta";
        f.idBodega = 1;  // the key the window keeps with the winery shown
        f.decantacion = "Sí";
        f.incluirCarta = "Sí";
        f.precioVenta = "1.234,50";
        AlmacenVino a;
        FichaAlmacen fa{f.stock, "", "30,00"};
        a.anadir(fa, {QDate(2024, 1, 5), 1200, "Compra", true, 6.0});
        a.anadir(fa, {QDate(2024, 3, 1), 10, "Venta", false, 30.0});
        // Added after the March sale but dated before it, so the order read back below can only
        // come from the dates.
        a.anadir(fa, {QDate(2024, 2, 1), 100, "Compra", true, 7.3});
        // anadir changed only the FichaAlmacen. Without these copies the wine would be saved with
        // the "0" of fichaBasica beside movements that add up to 1290.
        f.stock = fa.stock;
        f.precioCosto = fa.precioCosto;
        f.movimientos = a.movimientos();
        // The second grape has its last field set to true and is saved all the same; both rows are
        // expected below.
        f.variedades = {Variedad{1, "Tempranillo", 90, false}, Variedad{2, "Garnacha", 10, true}};
        f.distribuidores = {Distribuidor{4, "BODEGAS PEÑA", "", "", "2.040,75", false}};
        qint64 id = 0;
        {
            registro::FilasSinRegistro recogida;
            ConexionBD bd(bd_);
            Transaccion t(bd);
            // A null id asks for a new wine, and escribir returns the key it was given: 4, after
            // the three wines already there.
            id = GuardadoVino::escribir(bd, f, QVariant());
            t.confirmar();
        }
        QCOMPARE(id, qint64(4));
        // Shows the stored forms: "Sí" becomes 1, "1.234,50" becomes 1234.5, and the stock is 1200
        // - 10 + 100 = 1290. The year is NULL, while the denomination is still a blank.
        QCOMPARE(filas("SELECT nombre, volbotellas, idbodega, decantacion, incluir_carta, precioventa, numbotellas, "
                       "\"añada\" IS NULL, denominacionorigen FROM Vinos WHERE Idvino = 4"),
                 QStringList({"Marqués de Riscal:1,5 l:1:1:1:1234.5:1290:1: "}));
        QCOMPARE(filas("SELECT iduva, tantoporciento FROM Vinovariedad WHERE idvino = 4 ORDER BY rowid"),
                 QStringList({"1:90", "2:10"}));
        QCOMPARE(filas("SELECT IDPROVEEDOR, costo FROM PROVVINO WHERE IDVINO = 4"), QStringList({"4:2040.75"}));
        ConexionBD bd(bd_);
        AlmacenVino leido;
        leido.leer(bd, 4);
        QCOMPARE(leido.size(), 3);
        // Newest first, quantities without grouping.
        QCOMPARE(leido.movimiento(0).fecha, QString("01/03/2024"));
        QCOMPARE(leido.movimiento(0).cantidad, QString("-10"));
        QCOMPARE(leido.movimiento(1).cantidad, QString("100"));
        QCOMPARE(leido.movimiento(2).cantidad, QString("1200"));
        QCOMPARE(leido.movimiento(1).precioCompra, QString("7,30"));
        // The newest row is the sale, so the price comes from the February entry and not from the
        // one of January.
        QCOMPARE(leido.ultimoPrecioCompra(), QString("7,30"));
        // An empty sale price is stored as NULL, not as 0: the two entries give 1 and the sale
        // gives 0.
        QCOMPARE(filas("SELECT Fecha, Precio_venta IS NULL FROM Almacen_vinos WHERE ID_VINO = 4 ORDER BY Fecha"),
                 QStringList({"2024-01-05:1", "2024-02-01:1", "2024-03-01:0"}));
        VariedadesVino v;
        v.leer(bd, 4);
        QCOMPARE(v.size(), 2);
        QCOMPARE(v.variedad(1).nombre, QString("Garnacha"));
        DistribuidoresVino d;
        d.leer(bd, 4, "0,00");
        QCOMPARE(d.distribuidor(0).precio, QString("2.040,75"));
        QCOMPARE(d.distribuidor(0).nombre, QString("BODEGAS PEÑA"));
        // The contact was saved as an empty text and comes back filled, so reading takes it from
        // the distributor's own record through the key 4.
        QCOMPARE(d.distribuidor(0).contacto, QString("Jesús Peña"));
    }

    void fallo_tras_borrar_movimientos_conserva_las_filas() {
        const QStringList antes = filas("SELECT * FROM Almacen_vinos WHERE ID_VINO = 1 ORDER BY Fecha");
        const QStringList vinoAntes = filas("SELECT * FROM Vinos WHERE Idvino = 1");
        // Makes any insert of a movement fail, which stops the save partway, after other
        // statements may already have run.
        EntornoPrueba::ejecutarSql(bd_, "CREATE TRIGGER falla BEFORE INSERT ON Almacen_vinos "
                                        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
        FichaVino f = fichaBasica("VIÑA ARDANZA", "0,75 l");
        f.movimientos = {Movimiento{"01/05/2024", "5", "Compra", "1,00", ""}};
        ConexionBD bd(bd_);
        bool fallo = false;
        // The transaction lives inside the try block: the exception skips confirmar and destroys
        // `t` before the handler runs, so the checks afterwards see the state with the save
        // undone.
        try {
            registro::FilasSinRegistro recogida;
            Transaccion t(bd);
            GuardadoVino::escribir(bd, f, 1);
            t.confirmar();
        } catch (const ErrorBD&) {
            fallo = true;
        }
        QVERIFY(fallo);
        QCOMPARE(filas("SELECT * FROM Almacen_vinos WHERE ID_VINO = 1 ORDER BY Fecha"), antes);
        QCOMPARE(filas("SELECT * FROM Vinos WHERE Idvino = 1"), vinoAntes);
        // The FichaVino carried no grapes or distributors, so a save that had got through in part
        // could have left fewer than these two rows in each table.
        QCOMPARE(filas("SELECT COUNT(*) FROM Vinovariedad WHERE idvino = 1"), QStringList({"2"}));
        QCOMPARE(filas("SELECT COUNT(*) FROM PROVVINO WHERE IDVINO = 1"), QStringList({"2"}));
    }

    void duplicados_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("volumen");
        QTest::addColumn<bool>("duplicado");
        QTest::newRow("mismo nombre otro caso y blancos") << "  marqués de riscal" << "1,5 l" << true;
        QTest::newRow("otro volumen") << "  marqués de riscal" << "3 l" << false;
        // A blank volume does not match a wine of the same name that has one: name and volume must
        // both agree.
        QTest::newRow("sin volumen") << "Marqués de Riscal" << " " << false;
        QTest::newRow("otro vino") << "Marqués de Murrieta" << "1,5 l" << false;
    }
    void duplicados() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO Vinos (Idvino, nombre, volbotellas) VALUES "
                                        "(10, 'Marqués de Riscal', '1,5 l'), (11, 'Sin Botella', NULL), "
                                        "(12, 'Sin Botella', NULL);");
        QFETCH(QString, nombre);
        QFETCH(QString, volumen);
        ConexionBD bd(bd_);
        QTEST(GuardadoVino::duplicado(bd, nombre, volumen, QVariant()), "duplicado");
        // The wine itself never clashes with itself.
        QVERIFY(!GuardadoVino::duplicado(bd, "Marqués de Riscal", "1,5 l", 10));
        // Two wines with this name and no volume are already stored, yet a third is no duplicate:
        // without a volume the name alone never clashes here.
        QVERIFY(!GuardadoVino::duplicado(bd, "Sin Botella", " ", QVariant()));
    }

    void campos_no_validos() {
        FichaVino f = fichaBasica("X", "0,75 l");
        // The blanks of fichaBasica pass, so a year not filled in is no error.
        QVERIFY(GuardadoVino::camposNoValidos(f).isEmpty());
        f.anada = "20a4";
        f.stock = "1,5";
        f.precioVenta = "abc";
        // All the wrong fields are reported together, by their visible names, and not just the
        // first. "1,5" fails as stock because bottles are counted whole.
        QCOMPARE(GuardadoVino::camposNoValidos(f), QStringList({"Añada", "Stock", "Precio de Venta"}));
    }

    void bodegas_y_uvas() {
        ConexionBD bd(bd_);
        QCOMPARE(Nombre_Bodega(bd, 2), QString("Alejandro Fernández"));
        // An unknown key gives a single blank and not an empty text, the same mark fichaBasica
        // uses for a field without a value.
        QCOMPARE(Nombre_Bodega(bd, 99), QString(" "));
        QCOMPARE(Nombre_Uva(bd, 3), QString("Albariño"));
        QCOMPARE(Nombre_Uva(bd, 99), QString(" "));
    }
};

PRUEBA_MAIN(PruebaAlmacenVino)
#include "prueba_almacen_vino.moc"
