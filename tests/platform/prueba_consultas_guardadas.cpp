/*
 * Reads the saved queries with the SQL their readers use and compares the rows with values known
 * from one prepared database. That database is made once before the tests, its path is kept in the
 * fixture, and each reading test opens its own connection to it. The one test that deletes works
 * on a fresh database, so the counts expected elsewhere stay true. Where a test has several cases,
 * its _data slot fills the table that the slot of the same name fetches row by row, and small
 * helpers turn the first column of a result into a list to compare.
 */
#include "entorno.h"
#include "platform/bd.h"
#include "prueba_main.h"

#include <cmath>

using namespace plataforma;

// The eight saved queries on the shared test data, read the way their readers read them.
namespace {

// Keeps only the first column of each row, in the order the query gives them. A query may select
// more columns, as the DISTINCT in clientes_vinos does; they then shape the rows but not the list.
// No rows give an empty list.
QVariantList columna(ConexionBD& bd, const QString& sql, const QVariantList& valores = {}) {
    QVariantList r;
    auto q = bd.consulta(sql, valores);
    while (q.next()) r << q.value(0);
    return r;
}

// A NULL becomes the text <NULL>, because toString() on a null variant gives an empty string and
// the two could not be told apart in a failed comparison.
QStringList textos(ConexionBD& bd, const QString& sql, const QVariantList& valores = {}) {
    QStringList r;
    for (const QVariant& v : columna(bd, sql, valores)) r << (v.isNull() ? QString("<NULL>") : v.toString());
    return r;
}

// toInt() gives 0 for a NULL, so a 0 in this list does not prove that a number was stored. Use
// textos where that difference matters.
QList<int> enteros(ConexionBD& bd, const QString& sql, const QVariantList& valores = {}) {
    QList<int> r;
    for (const QVariant& v : columna(bd, sql, valores)) r << v.toInt();
    return r;
}

// Costs are sums of products of doubles, and values such as 5.475 have no exact binary form, so ==
// could fail on the last bits. The tolerance is absolute: it suits amounts of this size and lies
// far below the thousandths in the expected costs.
bool casiIgual(double a, double b) { return std::fabs(a - b) < 1e-9; }

}  // namespace

class PruebaConsultasGuardadas : public QObject {
    Q_OBJECT
    EntornoPrueba entorno_;
    // Set by initTestCase, which Qt Test runs before the other slots, and only read after that.
    QString ruta_;

private slots:
    void initTestCase() { ruta_ = entorno_.crearBaseDatosConDatos(); }

    // Consulta6: the sheet's portions, and Sum(Costo) = Σ Cantidad × preciomediodecompra.
    void consulta6_data() {
        QTest::addColumn<int>("ficha");
        QTest::addColumn<QVariant>("raciones");  // invalid: no row at all
        QTest::addColumn<QVariant>("costo");     // invalid: Sum over no row (NULL)
        QTest::newRow("ficha con té, sin precio, sin producto y sin cantidad") << 1 << QVariant(4) << QVariant(5.475);
        QTest::newRow("ficha de pescado") << 2 << QVariant(6) << QVariant(17.655);
        QTest::newRow("receta base") << 3 << QVariant(10) << QVariant(3.36);
        QTest::newRow("ficha sin líneas") << 4 << QVariant(8) << QVariant(0.0);
        // A QVariant made from a type alone is valid but null, which gives the portions column
        // three states: invalid for no row, valid and null for a row whose NumRaciones is NULL,
        // and a number. A plain QVariant() here would instead say that sheet 5 is absent from the
        // query.
        QTest::newRow("ficha sin raciones") << 5 << QVariant(QMetaType::fromType<int>()) << QVariant(2.40);
        QTest::newRow("ficha reservada") << -1 << QVariant(QMetaType::fromType<int>()) << QVariant(0.0);
        QTest::newRow("ficha inexistente") << 999 << QVariant() << QVariant();
    }
    void consulta6() {
        QFETCH(int, ficha);
        QFETCH(QVariant, raciones);
        QFETCH(QVariant, costo);
        ConexionBD bd(ruta_, true);
        auto q = bd.consulta("SELECT NumRaciones FROM Consulta6 WHERE IdFicha=?", {ficha});
        // Presence of the row is settled first, then NULL against a number, and the number last.
        // Comparing toInt() alone would let a NULL pass for 0.
        QCOMPARE(q.next(), raciones.isValid());
        if (raciones.isValid()) {
            QCOMPARE(q.value(0).isNull(), raciones.isNull());
            if (!raciones.isNull()) QCOMPARE(q.value(0).toInt(), raciones.toInt());
        }
        // An aggregate without GROUP BY returns one row even when nothing matches, so sheet 999
        // shows up as a NULL total and not as a missing row. Sheet 4, which has no lines, must
        // give a real 0.0: a NULL there fails the next check.
        const QVariant total = bd.valor("SELECT Sum(Costo) As Costo_Total FROM Consulta6 WHERE IdFicha=?", {ficha});
        QCOMPARE(total.isNull(), !costo.isValid());
        if (costo.isValid()) QVERIFY2(casiIgual(total.toDouble(), costo.toDouble()), qPrintable(total.toString()));
        // The layouts read the same total as "Suma De costo", one row per sheet.
        const QVariantList suma = columna(bd, "SELECT \"Suma De costo\" FROM Consulta6 WHERE idficha = ?", {ficha});
        // The size check has to precede first(), which must not be called on an empty list.
        // QCOMPARE leaves the slot on failure, so past this line a valid cost means exactly one
        // element.
        QCOMPARE(suma.size(), costo.isValid() ? 1 : 0);
        if (costo.isValid()) QVERIFY(casiIgual(suma.first().toDouble(), costo.toDouble()));
    }

    // Joined to FICHASPRODUCCION by idficha, the layouts get each sheet once.
    void consulta6_una_fila_por_ficha() {
        // A sheet with two rows in Consulta6 would raise the count of the join, and a sheet with
        // none would lower it, so the join is compared with the plain count of sheets.
        ConexionBD bd(ruta_, true);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM FICHASPRODUCCION AS f JOIN Consulta6 AS c ON c.idficha = f.IDFICHA")
                     .toInt(),
                 bd.valor("SELECT COUNT(*) FROM FICHASPRODUCCION").toInt());
    }

    // Consulta Materiales Restaurante, filtered as the material lists filter it. Production
    // sheets and banquet sheets share key values; Banquete tells them apart.
    void materiales_data() {
        QTest::addColumn<int>("ficha");
        QTest::addColumn<int>("banquete");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QStringList>("materiales");
        // Expected lists must be written in QStringList::sort() order, since the test sorts what
        // it finds before comparing.
        QTest::newRow("pase, loza") << 1 << 0 << "PA" << "PL" << QStringList{"Plato hondo", "Plato llano 28 cm"};
        QTest::newRow("pase, cubertería") << 1 << 0 << "PA" << "PC" << QStringList{"Cuchillo de pescado"};
        QTest::newRow("pase, cristalería de la ficha") << 1 << 0 << "PA" << "PV" << QStringList{};
        // Key 1 with Banquete 0 finds no glassware in the case above, while the same key with
        // Banquete 1 finds this glass. A reader that leaves out the Banquete filter would mix the
        // two sheets.
        QTest::newRow("pase, cristalería del banquete") << 1 << 1 << "PA" << "PV" << QStringList{"Copa de vino tinto"};
        QTest::newRow("preparación, loza") << 1 << 0 << "PR" << "RL" << QStringList{"Cazuela de barro"};
        // Both codes are in lowercase and must still find the spoon, so the columns Para and
        // Categoria have to compare without regard to case.
        QTest::newRow("preparación en minúsculas") << 1 << 0 << "pr" << "rc" << QStringList{"Cuchara de madera"};
        QTest::newRow("preparación, cristalería") << 1 << 0 << "PR" << "RV" << QStringList{};
        QTest::newRow("otra ficha") << 2 << 0 << "PR" << "RV" << QStringList{"Vaso medidor"};
        QTest::newRow("ficha sin materiales") << 4 << 0 << "PA" << "PL" << QStringList{};
    }
    void materiales() {
        QFETCH(int, ficha);
        QFETCH(int, banquete);
        QFETCH(QString, para);
        QFETCH(QString, categoria);
        QFETCH(QStringList, materiales);
        ConexionBD bd(ruta_, true);
        QStringList hallados = textos(bd,
                                      "SELECT Material FROM [Consulta Materiales Restaurante] WHERE [IdFicha] = ? "
                                      "AND [Banquete] = ? AND [Para] = ? AND [Categoria] = ?",
                                      {ficha, banquete, para, categoria});
        // The query has no ORDER BY, so SQL promises no row order; sorting makes the comparison
        // independent of it.
        hallados.sort();
        QCOMPARE(hallados, materiales);
    }

    // A material deleted from the catalogue stays on the sheet without name or category,
    // and so matches no category filter.
    void materiales_material_borrado() {
        ConexionBD bd(ruta_, true);
        // The filters in materiales_data reach five rows of this sheet: two plates, one knife, one
        // casserole and one spoon. The sixth row is one that none of them finds.
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM [Consulta Materiales Restaurante] WHERE IdFicha = 1 AND Banquete = 0")
                     .toInt(),
                 6);
        // The row must exist and carry NULL in both catalogue columns. An inner join to the
        // catalogue would drop it, and the first check after this would fail.
        auto q = bd.consulta("SELECT Categoria, Material FROM [Consulta Materiales Restaurante] WHERE IdMaterial = 99");
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
        QVERIFY(q.value(1).isNull());
    }

    // Test_rendimiento_productos: each test with its product's current name and unit.
    void test_rendimiento_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("producto");
        QTest::addColumn<QString>("unidades");
        QTest::addColumn<double>("bruto");
        QTest::newRow("merluza") << 1 << "MERLUZA" << "kg" << 5.0;
        // Test 2 keeps its own gross weight of 2.0 although name and unit are NULL, so the view
        // must not lose a test whose product is gone.
        QTest::newRow("producto borrado") << 2 << "<NULL>" << "<NULL>" << 2.0;
        QTest::newRow("ñame") << 3 << "ÑAME" << "kg" << 3.0;
    }
    void test_rendimiento() {
        QFETCH(int, id);
        QFETCH(QString, producto);
        QFETCH(QString, unidades);
        QFETCH(double, bruto);
        ConexionBD bd(ruta_, true);
        // Only the first three columns are compared. Naming the others still requires the view to
        // offer them under these names.
        auto q = bd.consulta("SELECT PRODUCTO, UNIDADES, Peso_bruto_cant, Id_producto, Fecha, Ruta_producto, "
                             "Ruta_producto_terminado FROM Test_rendimiento_productos WHERE Id = ?",
                             {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).isNull() ? QString("<NULL>") : q.value(0).toString(), producto);
        QCOMPARE(q.value(1).isNull() ? QString("<NULL>") : q.value(1).toString(), unidades);
        QCOMPARE(q.value(2).toDouble(), bruto);
        // A second row for the same Id would mean that the link to the products multiplies tests.
        QVERIFY(!q.next());
    }

    // The window's order (product name, then gross quantity) and the product's delete guard.
    void test_rendimiento_orden_y_guarda() {
        ConexionBD bd(ruta_, true);
        // SQLite puts NULL first in ascending order, so test 2, whose product is gone, leads;
        // MERLUZA and ÑAME follow.
        QCOMPARE(enteros(bd, "SELECT Id FROM Test_rendimiento_productos ORDER BY PRODUCTO, Peso_bruto_cant"),
                 (QList<int>{2, 1, 3}));
        // The guard needs both answers: product 4 is used by a test and must be found, product 1
        // is used by none.
        QVERIFY(bd.hayFilas("SELECT * FROM Test_rendimiento_productos WHERE Id_producto = ?", {4}));
        QVERIFY(!bd.hayFilas("SELECT * FROM Test_rendimiento_productos WHERE Id_producto = ?", {1}));
    }

    // A delete through the view removes the test, never the product.
    void test_rendimiento_borrado() {
        // Declared before the connection, so it is destroyed after it and the database is closed
        // before its surroundings go.
        EntornoPrueba entorno;
        ConexionBD bd(entorno.crearBaseDatosConDatos(), false);
        const int productos = bd.valor("SELECT COUNT(*) FROM PRODUCTOS").toInt();
        // (SQLite counts no changed rows for a statement on a view; the trigger does the work.)
        bd.ejecutar("DELETE FROM Test_rendimiento_productos WHERE Id = ?", {1});
        // The check reads the table Test_rendimiento and not the view, since a row could vanish
        // from the view and still be stored. Of the tests 1, 2 and 3, two must remain.
        QVERIFY(!bd.hayFilas("SELECT * FROM Test_rendimiento WHERE Id = 1"));
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM Test_rendimiento").toInt(), 2);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM PRODUCTOS").toInt(), productos);
    }

    // informe_prodpro: the product's supplier grid (by product, ordered by supplier) and the
    // supplier's product grid (by supplier, ordered by product), in Spanish order.
    void informe_prodpro_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("esperado");
        // Joining the columns with || lets one text stand for a whole grid row. A single NULL
        // operand would make the whole text NULL, hence the COALESCE on the contact, which can be
        // missing: supplier PESCADOS DEL CANTÁBRICO shows "-". The brackets make
        // [Productos.IDPRODUCTO] one column name with a dot in it, not a table and its column.
        const QString porProducto =
            "SELECT PROVEEDOR || ' ' || costo || ' ' || COALESCE(Personadecontacto, '-') || ' ' || TELEFONO "
            "FROM informe_prodpro WHERE [Productos.IDPRODUCTO] = ? ORDER BY [PROVEEDOR] ASC";
        const QString porProveedor =
            "SELECT PRODUCTO || ' ' || UNIDADES || ' ' || costo FROM informe_prodpro "
            "WHERE [Prodpro.IDPROVEEDOR] = ? ORDER BY [PRODUCTO] ASC";
        // Á has to sort with A to put ÁLVAREZ ahead of HUERTA; by bytes it would follow every
        // unaccented letter. Prices are real numbers turned into text by SQLite, so a whole one
        // reads 12.0 and not 12.
        QTest::newRow("proveedores de un producto")
            << porProducto << 1
            << QStringList{"ÁLVAREZ E HIJOS 12.75 Ángel Álvarez 915999000", "HUERTA DE ÁVILA 13.1 Íñigo Ruiz 920111222",
                           "LÁCTEOS MUÑOZ 12.0 Begoña Muñoz 925333444"};
        QTest::newRow("proveedor sin contacto") << porProducto << 4
                                                << QStringList{"PESCADOS DEL CANTÁBRICO 11.0 - 942555666"};
        QTest::newRow("producto sin proveedores") << porProducto << 3 << QStringList{};
        // ÑAME belongs between NATA and QUESO. An order by bytes would put it last.
        QTest::newRow("productos de un proveedor")
            << porProveedor << 1
            << QStringList{"Aceite de oliva virgen extra lt. 6.1", "CEBOLLA kg 1.1", "NATA PARA MONTAR lt. 4.2",
                           "ÑAME kg 3.8", "QUESO MANCHEGO kg 13.1"};
        // Supplier 4 has wines in informe_provvino but no products, and this query must not show
        // them.
        QTest::newRow("proveedor de vinos") << porProveedor << 4 << QStringList{};
    }
    void informe_prodpro() {
        QFETCH(QString, sql);
        QFETCH(int, id);
        QFETCH(QStringList, esperado);
        ConexionBD bd(ruta_, true);
        // The list is compared as it comes, without sorting, so the ORDER BY of each query is
        // under test as well as its rows.
        QCOMPARE(textos(bd, sql, {id}), esperado);
    }

    // The query windows search it by supplier or product text.
    void informe_prodpro_por_texto() {
        ConexionBD bd(ruta_, true);
        // The name is given in lowercase while the stored one is in capitals, so = on PRODUCTO
        // must ignore case. DISTINCT leaves each supplier once.
        QCOMPARE(textos(bd, "SELECT DISTINCT PROVEEDOR FROM informe_prodpro WHERE PRODUCTO = ? ORDER BY PROVEEDOR",
                        {"queso manchego"}),
                 (QStringList{"ÁLVAREZ E HIJOS", "HUERTA DE ÁVILA", "LÁCTEOS MUÑOZ"}));
        // The LIKE built into SQLite folds only ASCII letters and would not match ñ with Ñ. This
        // case therefore depends on the connection comparing Spanish letters too.
        QCOMPARE(textos(bd, "SELECT PRODUCTO FROM informe_prodpro WHERE PROVEEDOR LIKE ? ORDER BY PRODUCTO",
                        {"%muñoz%"}),
                 (QStringList{"NATA PARA MONTAR", "QUESO MANCHEGO"}));
    }

    // informe_provvino: the wine's distributors and the supplier's wines.
    void informe_provvino_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("distribuidores de un vino")
            << "SELECT PROVEEDOR || ' ' || costo FROM informe_provvino WHERE [Vinos.IDVINO] = ? ORDER BY PROVEEDOR"
            << 1 << QStringList{"ÁLVAREZ E HIJOS 17.9", "BODEGAS PEÑA 18.0"};
        // There is no COALESCE here, so a NULL in any of the five columns would turn the whole row
        // into <NULL> and fail the case.
        QTest::newRow("vinos de un proveedor")
            << "SELECT NOMBRE || ' ' || VOLBOTELLAS || ' ' || \"añada\" || ' ' || CLASIFICACIONVINO || ' ' || "
               "TIPODEPRODUCTO FROM informe_provvino WHERE [provvino.IDPROVEEDOR] = ? ORDER BY NOMBRE"
            << 4
            << QStringList{"PESQUERA CRIANZA 0,75 l 2019 Crianza VINOS Y LICORES",
                           "VIÑA ARDANZA 0,75 l 2016 Reserva VINOS Y LICORES"};
        QTest::newRow("vino sin distribuidor")
            << "SELECT PROVEEDOR FROM informe_provvino WHERE [Vinos.IDVINO] = ?" << 3 << QStringList{};
    }
    void informe_provvino() {
        QFETCH(QString, sql);
        QFETCH(int, id);
        QFETCH(QStringList, esperado);
        ConexionBD bd(ruta_, true);
        QCOMPARE(textos(bd, sql, {id}), esperado);
    }

    // Consulta Bodegas - Vinos: the wineries with wines, and one winery's wines.
    void bodegas_vinos() {
        ConexionBD bd(ruta_, true);
        // The filter drops wines whose winery is NULL or empty, such as wine 3, which would
        // otherwise add a blank entry to the list of wineries.
        QCOMPARE(textos(bd, "SELECT DISTINCT nombrebodega FROM [Consulta Bodegas - Vinos] "
                            "WHERE COALESCE(nombrebodega, '') <> '' ORDER BY nombrebodega"),
                 (QStringList{"Alejandro Fernández", "La Rioja Alta"}));
        QCOMPARE(textos(bd, "SELECT nombre || ' ' || \"añada\" FROM [Consulta Bodegas - Vinos] WHERE nombrebodega = ?",
                        {"LA RIOJA ALTA"}),
                 QStringList{"VIÑA ARDANZA 2016"});
        // A wine without a winery stays in the view with a NULL name. The count of 3 below then
        // shows that no wine is lost or doubled.
        QCOMPARE(textos(bd, "SELECT COALESCE(nombrebodega, '<NULL>') FROM [Consulta Bodegas - Vinos] WHERE idvino = 3"),
                 QStringList{"<NULL>"});
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM [Consulta Bodegas - Vinos]").toInt(), 3);
    }

    // Consulta Clientes - Vinos: one row per wine of each of the client's menus; the wine
    // query lists a repeated wine once.
    void clientes_vinos_data() {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<int>("filas");
        QTest::addColumn<QList<int>>("vinos");
        // Client 1 has four rows but three different wines, so the plain count and the DISTINCT
        // list must differ by one.
        QTest::newRow("vino repetido en dos menús") << 1 << 4 << QList<int>{1, 2, 3};
        QTest::newRow("un menú") << 2 << 1 << QList<int>{3};
        QTest::newRow("sin menús") << 3 << 0 << QList<int>{};
        QTest::newRow("cliente reservado") << 0 << 0 << QList<int>{};
    }
    void clientes_vinos() {
        QFETCH(int, cliente);
        QFETCH(int, filas);
        QFETCH(QList<int>, vinos);
        ConexionBD bd(ruta_, true);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM [Consulta Clientes - Vinos] WHERE IdClientes = ?", {cliente}).toInt(),
                 filas);
        // DISTINCT applies to all five columns, though enteros keeps only IDVINO. If one of the
        // other columns differed between two rows of a wine, its number would appear twice.
        QCOMPARE(enteros(bd,
                         "SELECT DISTINCT IDVINO, NOMBRE, VOLBOTELLAS, \"añada\", CLASIFICACIONVINO "
                         "FROM [Consulta Clientes - Vinos] WHERE IdClientes = ? ORDER BY Idvino",
                         {cliente}),
                 vinos);
    }
    void clientes_vinos_sin_cliente() {
        ConexionBD bd(ruta_, true);
        QVERIFY(!bd.hayFilas("SELECT * FROM [Consulta Clientes - Vinos] WHERE IdClientes IS NULL"));
        // The cases above add up to this number: 4 rows for client 1, 1 for client 2 and none for
        // clients 3 and 0. A row of anyone else would break the sum.
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM [Consulta Clientes - Vinos]").toInt(), 5);
    }

    // CS_Control_raciones: the day's dishes of one control, and the portions of the other
    // controls of the same carta, dish and para up to a day.
    void control_raciones_del_dia_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QList<int>>("fichas");
        QTest::newRow("platos del día") << 1 << "PLATOS DEL DÍA" << QList<int>{4};
        // The lowercase í must match Í, whereas the case without the accent further down must find
        // nothing: the comparison ignores case but keeps accents apart.
        QTest::newRow("escrito en minúsculas") << 2 << "platos del día" << QList<int>{4};
        QTest::newRow("sin platos del día") << 3 << "PLATOS DEL DÍA" << QList<int>{};
        QTest::newRow("sin acento no es el mismo") << 1 << "PLATOS DEL DIA" << QList<int>{};
        QTest::newRow("control sin platos") << 4 << "PLATOS DEL DÍA" << QList<int>{};
    }
    void control_raciones_del_dia() {
        QFETCH(int, control);
        QFETCH(QString, para);
        QFETCH(QList<int>, fichas);
        ConexionBD bd(ruta_, true);
        QCOMPARE(enteros(bd,
                         "SELECT Id_Ficha FROM CS_Control_raciones WHERE [Control_raciones.Id] = ? AND Para = ? "
                         "ORDER BY Id_Ficha",
                         {control, para}),
                 fichas);
    }

    void control_raciones_acumulado_data() {
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<double>("s1");
        QTest::addColumn<double>("s2");
        // Moving the limit from the 4th to the 5th adds 2 portions to each service, 7 to 9 and 1
        // to 3, so the limit day itself counts.
        QTest::newRow("hasta el día 4") << "2024-10-04" << 7.0 << 1.0;
        QTest::newRow("hasta el día 5") << "2024-10-05" << 9.0 << 3.0;
        // TOTAL gives 0.0 when no row matches, where SUM would give NULL.
        QTest::newRow("antes del primero") << "2024-09-30" << 0.0 << 0.0;
    }
    void control_raciones_acumulado() {
        QFETCH(QString, hasta);
        QFETCH(double, s1);
        QFETCH(double, s2);
        ConexionBD bd(ruta_, true);
        // The placeholders are filled in order: carta 1, dish 1, "entrantes", the control to leave
        // out (1) and the last day. Control 1 is excluded so that its own portions do not enter
        // the sum. Dates written year first compare correctly as text.
        auto q = bd.consulta("SELECT TOTAL(Raciones_S1), TOTAL(Raciones_S2) FROM CS_Control_raciones "
                             "WHERE Id_Carta = ? AND Id_Ficha = ? AND Para = ? AND [Control_raciones.Id] <> ? "
                             "AND Fecha <= ?",
                             {1, 1, "entrantes", 1, hasta});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), s1);
        QCOMPARE(q.value(1).toDouble(), s2);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the output of moc is included after it; without
// that the link would lack its meta-object.
PRUEBA_MAIN(PruebaConsultasGuardadas)
#include "prueba_consultas_guardadas.moc"
