/*
 * Checks the menu services against throwaway SQLite databases: lookups, costs, sheet creation, the
 * staging of the grouped order, and the print jobs built from them. The database tests insert
 * their rows with plain SQL, open a connection on the same path, call the service and compare what
 * it returns or what it left in the tables. Two tables link the steps: Calcular_Costos fills
 * Costos and prepararPedidoProveedor fills Rdos_consultas, and both replace what was there before.
 * The report tests work at two levels, one reading the fields of a job without composing it, the
 * other composing PDFs and searching their text.
 */
#include "../shell/apoyo_informes.h"
#include "entorno.h"
#include "menus/impresion_menu.h"
#include "menus/servicio_menu.h"
#include "shell/globales.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "registro/filas_enlazadas.h"

#include <QSqlQuery>
#include <memory>

using namespace plataforma;
using namespace menus;

namespace {

// Flattens a result set to one string per row so that a whole table can be compared in a single
// QCOMPARE. The caller gives the column count, so columns past it are silently left out. A NULL
// becomes an empty string, which shows as two bars in a row. Rows keep the order of the query, so
// a query that can return several needs an ORDER BY for a stable comparison.
QStringList filas(ConexionBD& bd, const QString& sql, int columnas) {
    QStringList r;
    QSqlQuery q = bd.consulta(sql);
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < columnas; ++i) c << q.value(i).toString();
        r << c.join("|");
    }
    return r;
}

}  // namespace

// The wine cost, the costs for the printouts, the bare sheet, the grouped order's rows and the
// print texts, without a window.
class PruebaServicioMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Path of the database the running test uses. init() points it at a fresh one, and tests that
    // need the shared sample data replace it before they open a connection.
    QString bd_;

private slots:
    // Qt Test calls this before each test function and before each data row, so no rows inserted
    // by one case reach the next. On assignment the new environment is built first and the
    // previous one destroyed afterwards, so both exist for a moment.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
    }

    // Qt Test pairs this table with costo_del_vino by the _data suffix, so the two must be renamed
    // together. The column types must match the QFETCH types exactly, hence the explicit qint64
    // around the ids.
    void costo_del_vino_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("volumen");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<double>("precio");
        // A volume of "-" means no volume was given. Both 20 and 21 then match the name, and the
        // first one wins. The match must fold Ñ as well as the plain letters, which SQLite's
        // built-in case folding does not do.
        QTest::newRow("nombre solo, el primero") << "viña alta" << "-" << qint64(20) << 8.5;
        QTest::newRow("con volumen") << "viña alta" << "150 CL" << qint64(21) << 15.0;
        // A name that exists with a volume that does not is a miss, with id 0 and price 0; the
        // search does not fall back to another bottle of the same wine.
        QTest::newRow("volumen que no existe") << "viña alta" << "37,5 cl" << qint64(0) << 0.0;
        QTest::newRow("no existe") << "viña baja" << "-" << qint64(0) << 0.0;
        // A NULL cost also gives price 0, but the id is still 23. Only the id tells a wine without
        // a price from a wine that was not found.
        QTest::newRow("sin precio") << "Ñandú" << "-" << qint64(23) << 0.0;
        // A corkage row (CORCHO 1) comes first in key order; the cellar row gives the cost.
        QTest::newRow("fila de descorche") << "tinto casa" << "75 cl" << qint64(25) << 6.0;
    }
    void costo_del_vino() {
        QFETCH(QString, nombre);
        QFETCH(QString, volumen);
        QFETCH(qint64, id);
        QFETCH(double, precio);
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO Vinos (Idvino, nombre, volbotellas, preciocosto, corcho) VALUES "
                                        "(20, 'VIÑA ALTA', '75 cl', 8.5, 0), (21, 'Viña Alta', '150 cl', 15, 0), "
                                        "(23, 'ÑANDÚ', NULL, NULL, 0), (24, 'TINTO CASA', '75 cl', 2, 1), "
                                        "(25, 'TINTO CASA', '75 cl', 6, 0)");
        ConexionBD bd(bd_);
        const VinoHallado v = Costo_del_Vino(bd, nombre, volumen);
        QCOMPARE(v.idVino, id);
        QCOMPARE(v.precio, precio);
    }

    // Costs are per portion: the rounded line totals are added up and divided by the portions of
    // the sheet. Sheet 31 uses 4 × 2,50 = 10,00 for 3 portions, so 3,333333; the division itself
    // is not rounded to cents. The row for sheet 999 is left over from an earlier run and must be
    // gone afterwards.
    void calcular_costos() {
        // 30: a line of 0,625 for one portion → 0,63, the total its sheet shows (each line rounded to
        // cents, half away from zero); 31: 10,00 for 3; 32: 0 portions;
        // 33: empty portions; 34 missing. 30 stands on two dishes.
        EntornoPrueba::ejecutarSql(
            bd_,
            "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
            "(90, 'P90', 'kg', 0.625, 9001), (91, 'P91', 'kg', 2.5, 9002);"
            "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, RB) VALUES "
            "(30, 1030, 'A', 1, 0), (31, 1031, 'B', 3, 0), (32, 1032, 'C', 0, 0), (33, 1033, 'D', NULL, 0);"
            "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
            "(30, 90, 1, '', 1), (31, 91, 4, '', 1), (32, 91, 1, '', 1), (33, 91, 1, '', 1);"
            "INSERT INTO Costos (IdFicha, Costo) VALUES (999, 1);"
            "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, factorescandallo) VALUES "
            "(1, 7, 30, 1), (2, 7, 31, 1), (3, 7, 30, 2), (4, 7, 32, 1), (5, 7, 33, 1), (6, 7, 34, 1), (7, 8, 31, 1)");
        ConexionBD bd(bd_);
        // One entry per dish of the menu, repeats included, so sheet 30 appears twice. Sheet 34 is
        // listed although it has no row in FICHASPRODUCCION, and the dish of menu 8 stays out.
        QCOMPARE(fichasDelMenu(bd, 7), QList<qint64>({30, 31, 30, 32, 33, 34}));
        Calcular_Costos(bd, fichasDelMenu(bd, 7));
        // The repeated sheet 30 gives a single row, and the factor 2 of its second dish does not
        // change its cost. Zero, empty and missing portions all store 0 instead of dividing by
        // them. The round() in the query only keeps binary noise out of the text.
        QCOMPARE(filas(bd, "SELECT IdFicha, round(Costo, 6) FROM Costos ORDER BY IdFicha", 2),
                 QStringList({"30|0.63", "31|3.333333", "32|0", "33|0", "34|0"}));
        // An empty list still clears the table, so the costs of the previous menu cannot linger.
        Calcular_Costos(bd, {});
        QCOMPARE(bd.valor("SELECT count(*) FROM Costos").toInt(), 0);
    }

    // Ties go to the even cent: 0,625 falls to 0,62 while 0,635 rises to 0,64. This differs from
    // the costs above, where 0,625 becomes 0,63, so the two roundings are not interchangeable. The
    // double 2.675 lies slightly below the tie, yet 2,68 is expected, so the value has to be
    // treated as the decimal it stands for.
    void redondeo_par_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("esperado");
        QTest::newRow("0,625") << 0.625 << 0.62;
        QTest::newRow("0,635") << 0.635 << 0.64;
        QTest::newRow("1,005") << 1.005 << 1.0;
        QTest::newRow("2,675") << 2.675 << 2.68;
        QTest::newRow("3,3333") << 3.3333 << 3.33;
    }
    void redondeo_par() {
        QFETCH(double, valor);
        QFETCH(double, esperado);
        QCOMPARE(redondearPar(valor, 2), esperado);
    }

    void ficha_basica() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (7000, 'TARTAS');"
                                        "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, RB) VALUES "
                                        "(70, 7001, 'T1', 0), (71, 7002, 'T2', 0), (72, 7010, 'T3', 1)");
        registro::FilasSinRegistro recogida;  // as the wizard does
        ConexionBD bd(bd_);
        // FichaCreada tests as true only when the sheet was written; otherwise its repetida and
        // vacia flags or alta.error give the reason.
        const FichaCreada c = crearFichaBasica(bd, " Tarta fina ", 7000);
        QVERIFY(c);
        // The number is the highest one in the classification's block plus one: 7001, 7002 and
        // 7010 give 7011, and the gap from 7003 is not filled. The base recipe 72 holds that 7010,
        // so base recipes count too.
        QCOMPARE(c.alta.numFicha, 7011);
        QCOMPARE(c.alta.idFicha, 73);
        // The name is stored with its outer blanks as typed. NUMRACIONES stays NULL rather than 0,
        // which the last column shows as 1.
        QCOMPARE(filas(bd, "SELECT NOMBREFICHA, idclasi_ficha, NUMFICHA, Zanet, PRECIOVENTA, RB, NUMRACIONES IS NULL "
                           "FROM FICHASPRODUCCION WHERE IDFICHA = 73", 7),
                 QStringList({" Tarta fina |7000|7011|1|0|0|1"}));
        // The lookup returns the sheet's id and ignores case and outer blanks, so it finds the
        // name stored above as " Tarta fina ".
        QCOMPARE(Ficha_existe(bd, "TARTA FINA"), 73);

        // Names in use (case and blanks aside, base recipes too), a blank name: nothing written.
        const int antes = bd.valor("SELECT count(*) FROM FICHASPRODUCCION").toInt();
        const FichaCreada r = crearFichaBasica(bd, "TARTA FINA", 7000);
        QVERIFY(!r && r.repetida);
        QVERIFY(crearFichaBasica(bd, "t3", 7000).repetida);
        QVERIFY(crearFichaBasica(bd, "   ", 7000).vacia);
        // The count is taken before the three refused calls and compared after them, so a row
        // written by any of them would show here.
        QCOMPARE(bd.valor("SELECT count(*) FROM FICHASPRODUCCION").toInt(), antes);
        QCOMPARE(kFichaRepetida, QString("Ya existe una Ficha de Producción con ese mismo nombre."));
    }

    // Covers the two ends of numbering: the first key in an empty table and a block with no number
    // left. The sqlite_sequence row is deleted as well because an AUTOINCREMENT table otherwise
    // remembers its highest key even after its rows are gone.
    void ficha_basica_primera_y_bloque_lleno() {
        bd_ = entorno_->crearBaseDatosConDatos("Bloque.mdb");
        // A sheet table that never gave a key but the reserved -1.
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM FICHASPRODUCTO; DELETE FROM FICHASPRODUCCION WHERE IDFICHA <> -1;"
                                        "DELETE FROM sqlite_sequence WHERE name = 'FICHASPRODUCCION';"
                                        "INSERT OR IGNORE INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, RB) VALUES (-1, 0, 0)");
        registro::FilasSinRegistro recogida;
        ConexionBD bd(bd_);
        const FichaCreada c = crearFichaBasica(bd, "Primera", 3000);
        QVERIFY(c);
        // With only -1 in the table, the highest key plus one would be 0.
        QCOMPARE(c.alta.idFicha, 1);  // never 0
        // An empty block starts at the classification plus one; the number 0 of the reserved row
        // lies outside it and has no influence.
        QCOMPARE(c.alta.numFicha, 3001);
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, RB) VALUES "
                                        "(50, 2999, 'Última', 0)");
        // 2999 is the last number of block 2000, and one more would be 3000, which belongs to the
        // next classification. The call must refuse with a text in alta.error, leave repetida
        // unset and write nothing.
        const FichaCreada lleno = crearFichaBasica(bd, "Otra", 2000);
        QVERIFY(!lleno && !lleno.repetida && !lleno.alta.error.isEmpty());
        QVERIFY(!Ficha_existe(bd, "Otra"));
    }

    // Each line of each chosen sheet becomes one row of Rdos_consultas, with numbers stored as
    // whole numbers scaled by 100000. The row 'vieja' marks whether a call touched the table at
    // all.
    void pedido_agrupado() {
        bd_ = entorno_->crearBaseDatosConDatos("Pedido.mdb");
        // Sheet 60 (4 portions): 30000 of product 1 (three suppliers, the cheapest LÁCTEOS MUÑOZ
        // 12,00) and 0,25 of product 95 (no supplier). Sheet 61 has no lines.
        EntornoPrueba::ejecutarSql(
            bd_,
            "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
            "(95, 'AZAFRÁN', 'g', 3.456789, 9501);"
            "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, RB) VALUES "
            "(60, 1060, 'ARROZ NEGRO', 4, 0), (61, 1061, 'VACÍA', 2, 0);"
            "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
            "(60, 1, 30000, '', 1), (60, 95, 0.25, '', 1);"
            "INSERT INTO Rdos_consultas (Columna_1) VALUES ('vieja')");
        ConexionBD bd(bd_);
        // Scaling rounds to the nearest whole number: 3,456789 × 100000 = 345678,9, which gives
        // 345679.
        QCOMPARE(escalado(3.456789), QString("345679"));
        QCOMPARE(escalado(1.5), QString("150000"));

        // Empty diners: nothing staged.
        PedidoAgrupado p = prepararPedidoProveedor(bd, {{60, 2.5}}, "  ");
        QVERIFY(!p.preparado);
        QCOMPARE(bd.valor("SELECT Columna_1 FROM Rdos_consultas").toString(), QString("vieja"));

        // Zero diners are raised to 1, unlike blank diners, which stop the call. Sheet 61 is
        // accepted but adds no row because it has no lines yet.
        p = prepararPedidoProveedor(bd, {{60, 2.5}, {61, 1}}, "0");
        QVERIFY(p.preparado);
        QCOMPARE(p.pax, QString("1"));
        QCOMPARE(p.filas, 2);
        // In the first row 250000 is the dish factor 2,5, 1200000 the price 12,00, 3000000000 the
        // quantity 30000 and 400000 the 4 portions; the diners come last, unscaled. The quantity
        // is not multiplied by the factor, and its scaled value exceeds a signed 32-bit integer.
        // SELECT * ties the comparison to the column order of the table.
        QCOMPARE(filas(bd, "SELECT * FROM Rdos_consultas ORDER BY rowid", 10),
                 QStringList({"ARROZ NEGRO|250000|1200000|3000000000|QUESO MANCHEGO|kg|LÁCTEOS "
                              "MUÑOZ||400000|1",
                              "ARROZ NEGRO|250000|0|25000|AZAFRÁN|g|SIN PROVEEDOR ASOCIADO||400000|1"}));
        // Equal lowest prices: the first stored; the cheapest price of a supplier removed since:
        // no supplier name, still a supplier price; a product removed: no name, no supplier.
        EntornoPrueba::ejecutarSql(
            bd_,
            "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
            "(96, 'PIMIENTA', 'g', 1, 9601), (97, 'SAL', 'kg', 1, 9701);"
            "INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (96, 5, 2.5), (96, 1, 2.5), (96, 3, 3), "
            "(97, 77, 0.4), (97, 2, 0.5);"
            "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
            "(61, 96, 1, '', 1), (61, 97, 2, '', 1), (61, 999, 3, '', 1)");
        // Sheet 61 is passed first, so its rows come first: the order follows the list, not the
        // sheet ids.
        p = prepararPedidoProveedor(bd, {{61, 1}, {60, 1}}, "3");
        QCOMPARE(p.filas, 5);
        // PIMIENTA costs 2,5 from suppliers 5 and 1, and 5 was stored first. SAL takes 0,4 from
        // supplier 77, who does not exist, so the name is blank; it does not move on to supplier 2
        // at 0,5. Product 999 has no price at all, so it gets 0 and the text for no supplier.
        QCOMPARE(filas(bd, "SELECT * FROM Rdos_consultas ORDER BY rowid", 10),
                 QStringList({"VACÍA|100000|250000|100000|PIMIENTA|g|ÁLVAREZ E HIJOS||200000|3",
                              "VACÍA|100000|40000|200000|SAL|kg|||200000|3",
                              "VACÍA|100000|0|300000|||SIN PROVEEDOR ASOCIADO||200000|3",
                              "ARROZ NEGRO|100000|1200000|3000000000|QUESO MANCHEGO|kg|LÁCTEOS "
                              "MUÑOZ||400000|3",
                              "ARROZ NEGRO|100000|0|25000|AZAFRÁN|g|SIN PROVEEDOR ASOCIADO||400000|3"}));
        // No dishes but valid diners: the diners are still returned and the rows of the previous
        // order are removed.
        p = prepararPedidoProveedor(bd, {}, "12");
        QCOMPARE(p.pax, QString("12"));
        QCOMPARE(bd.valor("SELECT count(*) FROM Rdos_consultas").toInt(), 0);
    }

    // Composes each job to a PDF and looks for the texts a reader should see. One database serves
    // the whole test and rows are added along the way, so the order of the blocks matters: the
    // English names, for instance, are added only after the Spanish menu has been checked.
    void informes_en_pdf() {
        apoyo::copiarInformes(entorno_->carpeta());
        bd_ = entorno_->crearBaseDatosConDatos("Informes.mdb");
        EntornoPrueba::ejecutarSql(
            bd_,
            "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, RB) VALUES "
            "(60, 1060, 'ARROZ NEGRO', 4, 0);"
            "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES (60, 1, 2, '', 1);"
            "INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax) VALUES (9, 'MENÚ DEL MAR', '2025-06-02', 45.5, 4);"
            "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) VALUES "
            "(901, 9, 60, 'ARROCES', 1, 1), (902, 9, 2, 'PESCADOS', 2, 2)");
        // These globals supply the names that the jobs print, so they must be set before the jobs
        // are built. They outlast this test; trabajos_de_informe sets them again and so can run
        // alone.
        shell::Nombre_del_centro = "Escuela";
        shell::Nombre_restaurante = "El Fogón";
        {
            // Fills Rdos_consultas and Costos before the reports are composed. The inner scope
            // ends this connection first, since componerPdf is given the path of the database and
            // not this object.
            ConexionBD bd(bd_);
            QVERIFY(prepararPedidoProveedor(bd, platosDelMenu(bd, 9), "4").preparado);
            Calcular_Costos(bd, fichasDelMenu(bd, 9));
        }
        const informes::Documento p = apoyo::componerPdf(trabajoPedido(PedidoMenu::AgrupadoProveedor, 9, "MENÚ DEL MAR"),
                                                         bd_, entorno_->carpeta() + "/pedido.pdf");
        // The second argument of QVERIFY2 names the missing text when the check fails. fromUtf8 is
        // needed because the literals hold accented letters.
        for (const char* t : {"PEDIDO POR PROVEEDOR", "MENÚ DEL MAR", "ARROZ NEGRO", "QUESO MANCHEGO",
                              "LÁCTEOS MUÑOZ", "MERLUZA EN SALSA VERDE", "El Fogón"})
            QVERIFY2(p.contiene(QString::fromUtf8(t)), t);
        informes::TrabajoImpresion c = trabajoMenuCostos(9, 45.5);
        const informes::Documento d = apoyo::componerPdf(c, bd_, entorno_->carpeta() + "/costos.pdf");
        for (const char* t : {"MENÚ CON COSTOS", "MENÚ DEL MAR", "ARROCES", "ARROZ NEGRO", "PESCADOS",
                              "MERLUZA EN SALSA VERDE", "45,50 €"})
            QVERIFY2(d.contiene(QString::fromUtf8(t)), t);
        const informes::Documento k =
            apoyo::componerPdf(trabajoComanda(9, "12", "Luis Gil", "4", QDate(2025, 6, 2)), bd_, entorno_->carpeta() + "/comanda.pdf");
        for (const char* t : {"MENÚ DEL MAR", "COMANDA · Mesa 12", "Luis Gil", "4 comensales · Lunes, 2 de junio de 2025",
                              "ARROCES", "ARROZ NEGRO", "MERLUZA EN SALSA VERDE"})
            QVERIFY2(k.contiene(QString::fromUtf8(t)), t);
        QCOMPARE(k.textos().count("ARROZ NEGRO"), 4);  // four tickets
        // Several menus: the chosen menu in the first slot, the empty slots print nothing.
        const informes::Documento vm =
            apoyo::componerPdf(trabajoVariosMenus({9, 0, 0, 0}), bd_, entorno_->carpeta() + "/varios.pdf");
        // A slot with id 0 is an empty one. The count of 1 below shows that the dish is not
        // repeated in the three unused slots.
        for (const char* t : {"MENÚ DEL MAR", "ARROCES", "ARROZ NEGRO", "PESCADOS", "MERLUZA EN SALSA VERDE"})
            QVERIFY2(vm.contiene(QString::fromUtf8(t)), t);
        QCOMPARE(vm.textos().count("ARROZ NEGRO"), 1);
        // A second menu of the same name prints its own dishes, not the first one's.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax) VALUES "
                                        "(10, 'MENÚ DEL MAR', '2025-06-09', 30, 2);"
                                        "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, "
                                        "factorescandallo, orden) VALUES (1001, 10, 2, 'PESCADOS', 1, 1)");
        const informes::Documento vm2 =
            apoyo::componerPdf(trabajoVariosMenus({10}), bd_, entorno_->carpeta() + "/varios2.pdf");
        QVERIFY(vm2.contiene("MENÚ DEL MAR"));
        QVERIFY(vm2.contiene("MERLUZA EN SALSA VERDE"));
        QVERIFY(!vm2.contiene("ARROZ NEGRO"));
        // Both side by side, each in its own copy.
        const informes::Documento vm3 =
            apoyo::componerPdf(trabajoVariosMenus({9, 10}), bd_, entorno_->carpeta() + "/varios3.pdf");
        // The menu name and the hake dish belong to both menus and must appear twice, while the
        // rice dish is only in menu 9. A slot that read the other menu's dishes would upset these
        // counts.
        QCOMPARE(vm3.textos().count("MENÚ DEL MAR"), 2);
        QCOMPARE(vm3.textos().count("ARROZ NEGRO"), 1);
        QCOMPARE(vm3.textos().count("MERLUZA EN SALSA VERDE"), 2);
        const informes::Documento ca = apoyo::componerPdf(trabajoMenuCarta(9, "ESP", "Cocina de mar", "Temporada 2025"),
                                                         bd_, entorno_->carpeta() + "/carta.pdf");
        for (const char* t : {"MENÚ DEL MAR", "Cocina de mar", "Temporada 2025", "ARROCES", "ARROZ NEGRO"})
            QVERIFY2(ca.contiene(QString::fromUtf8(t)), t);
        // In English the classification and the dish take their English names; a dish without one
        // keeps its Spanish name.
        EntornoPrueba::ejecutarSql(bd_,
                                   "INSERT INTO clasif_menus (clasif, ingles) VALUES ('ARROCES', 'RICE DISHES');"
                                   "UPDATE FICHASPRODUCCION SET ingles = 'BLACK RICE' WHERE IDFICHA = 60");
        const informes::Documento en = apoyo::componerPdf(trabajoMenuCarta(9, "ING", "Sea cuisine", "Season 2025"),
                                                         bd_, entorno_->carpeta() + "/carta_en.pdf");
        // PESCADOS has no row of its own added to clasif_menus, so it is still expected in Spanish
        // next to RICE DISHES.
        for (const char* t : {"MENÚ DEL MAR", "Sea cuisine", "RICE DISHES", "BLACK RICE", "PESCADOS"})
            QVERIFY2(en.contiene(QString::fromUtf8(t)), t);
        // The English name replaces the Spanish one instead of being printed beside it.
        QVERIFY(!en.contiene("ARROZ NEGRO"));
        // The three product orders: quantities for the menu's 4 diners (2 of sheet 60's 4 portions
        // → 2,000 kg of QUESO MANCHEGO).
        const struct {
            PedidoMenu tipo;
            const char* pdf;
            const char* titulo;
        } pedidos[] = {{PedidoMenu::Total, "total.pdf", "PEDIDO DEL MENÚ"},
                       {PedidoMenu::SegunProducto, "producto.pdf", "PEDIDO DEL MENÚ POR PRODUCTO"},
                       {PedidoMenu::ConProveedor, "con_proveedor.pdf", "PEDIDO CON PROVEEDORES"}};
        for (const auto& caso : pedidos) {
            // No menu name is passed here, unlike in the order by supplier above, so the name and
            // the 4 diners in the heading have to come from the Menus row.
            const informes::Documento o =
                apoyo::componerPdf(trabajoPedido(caso.tipo, 9), bd_, entorno_->carpeta() + "/" + caso.pdf);
            for (const char* t : {caso.titulo, "MENÚ DEL MAR · 4 comensales", "QUESO MANCHEGO", "2,000 kg"})
                QVERIFY2(o.contiene(QString::fromUtf8(t)), t);
        }
    }

    void textos_de_impresion() {
        // Several ids are joined with Or. An empty list gives an empty string, not a condition
        // that matches nothing, so a caller has to deal with the empty case itself.
        QCOMPARE(seleccionFichas({5, 9}), QString("{FICHASPRODUCCION.IDFICHA}=5 Or {FICHASPRODUCCION.IDFICHA}=9"));
        QCOMPARE(seleccionFichas({}), QString());
        QCOMPARE(fechaComanda(QDate(2025, 6, 2)), QString("Lunes, 2 de junio de 2025"));
    }

    // The chef's label depends on the language: Spanish has the longer "Chef de Cocina:", and the
    // other three share "Chef:". The apostrophe in the name checks that quotes reach the job
    // unchanged.
    void trabajo_menu_data() {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("chef");
        QTest::newRow("español") << "Español" << "ESP" << "Chef de Cocina: Ana O'Neill";
        QTest::newRow("inglés") << "Inglés" << "ING" << "Chef: Ana O'Neill";
        QTest::newRow("francés") << "Francés" << "FRA" << "Chef: Ana O'Neill";
        QTest::newRow("italiano") << "Italiano" << "ITA" << "Chef: Ana O'Neill";
    }
    void trabajo_menu() {
        QFETCH(QString, idioma);
        QFETCH(QString, codigo);
        QFETCH(QString, chef);
        QCOMPARE(codigoIdioma(idioma), codigo);
        const informes::TrabajoImpresion t = trabajoMenu(4, codigo, "Ana O'Neill", "Sabor ' y \"temporada\"");
        QCOMPARE(t.informe, QString("Dsr_Menu"));
        QCOMPARE(t.titulo, QString("Menú de Degustación"));
        QCOMPARE(t.seleccion, QString("{Menus.Idmenu}=4"));
        // Formulas are found by number, so a new or moved formula in the report means changing
        // these numbers too: 15 is the chef line, 16 the language code and 2 the free text.
        QCOMPARE(t.formulas.value(15), chef);
        QCOMPARE(t.formulas.value(16), codigo);
        QCOMPARE(t.formulas.value(2), QString("Sabor ' y \"temporada\""));
    }

    void trabajos_de_informe() {
        shell::Nombre_del_centro = "Escuela";
        shell::Nombre_restaurante = "El Fogón";
        const informes::TrabajoImpresion c = trabajoComanda(7, "12", "Luis", "4", QDate(2025, 6, 2));
        QCOMPARE(c.informe, QString("Comanda.rpt"));
        // Four sub-reports, one per ticket, each carry the full set of five values. The date comes
        // last, already written out as text.
        QCOMPARE(c.subinformes.size(), 4);
        for (const auto& s : c.subinformes) {
            QCOMPARE(s.valores.size(), 5);
            QCOMPARE(s.valores.at(4).nombre, QString("fecha"));
            QCOMPARE(s.valores.at(4).valor, QString("Lunes, 2 de junio de 2025"));
        }
        const informes::TrabajoImpresion v = trabajoVariosMenus({7, 8});
        // The job has four slots however many menus are passed. With {7, 8}, slot 1 holds "8" and
        // slot 3 holds an empty value rather than "0".
        QCOMPARE(v.subinformes.size(), 4);
        QCOMPARE(v.subinformes.at(1).valores.at(0).nombre, QString("IdMenu"));
        QCOMPARE(v.subinformes.at(1).valores.at(0).valor, QString("8"));
        QCOMPARE(v.subinformes.at(3).valores.at(0).valor, QString());
        const informes::TrabajoImpresion p = trabajoPedido(PedidoMenu::AgrupadoProveedor, 7, "Menú 'otoño'");
        QCOMPARE(p.informe, QString("Pedido_proveedor.rpt"));
        QCOMPARE(p.buscarValor("menu")->valor, QString("Menú 'otoño'"));
        QCOMPARE(p.buscarValor("nombre_rte")->valor, QString("El Fogón"));
        QVERIFY(trabajoPedido(PedidoMenu::ConProveedor, 7).buscarSubinforme("Proveedores"));
        const informes::TrabajoImpresion k = trabajoMenuCostos(7, 45.5);
        // The price travels as text with a decimal comma and two decimals, without the euro sign
        // that appears in the printed report.
        QCOMPARE(k.buscarValor("PVP")->valor, QString("45,50"));
        const informes::TrabajoImpresion f = trabajoFichasMenu(true, {5, 9});
        QCOMPARE(f.seleccion, QString("{FICHASPRODUCCION.IDFICHA}=5 Or {FICHASPRODUCCION.IDFICHA}=9"));
        // The centre and the restaurant are separate globals: formula 21 of the sheets takes the
        // centre, formula 9 of the mise en place the restaurant.
        QCOMPARE(f.formulas.value(21), QString("Escuela"));
        QCOMPARE(trabajoMiseEnPlace(true, {3}).formulas.value(9), QString("El Fogón"));
    }
};

PRUEBA_MAIN(PruebaServicioMenu)
#include "prueba_servicio_menu.moc"
