/*
 * Checks the rules for reading, adding, renaming and deleting lookup-table rows, with no window
 * involved. The helpers open a connection, find the table's definition by its key, call the
 * function under test and hand back its Resultado. The tests then read the tables through another
 * connection, so a result and what was really stored are checked apart. The database is made anew
 * for each test, and the expected numbers and names rest on its shared data.
 */
#include "entorno.h"
#include "lookup_tables/tablas_auxiliares.h"
#include "platform/bd.h"
#include "prueba_main.h"

#include <memory>

using namespace plataforma;
using namespace tablas;

// The logic of the lookup tables: type labels, numbering, name checks, the delete checks and
// the carrying of renamed units and supplier families, each change in one transaction.
class PruebaTablasAuxiliares : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // The path of the current test's database, not a connection. The helpers open and close their
    // own on it, so what one has written is there for the next.
    QString bd_;

    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        ConexionBD bd(bd_);
        return bd.valor(sql, v);
    }
    // The definition is dereferenced without a check, so the key must exist.
    Contenido leerTabla(const QString& clave) {
        ConexionBD bd(bd_);
        return leer(bd, *definicion(clave), QString());
    }
    // The values follow the order of the table's fields, with the key first. The tests leave the
    // key null, because the new number is worked out by anadir, which hands it back through numero
    // when a pointer is given.
    Resultado alta(const QString& clave, const QList<QVariant>& valores, QVariant* numero = nullptr) {
        ConexionBD bd(bd_);
        return anadir(bd, *definicion(clave), leerTabla(clave).campos, valores, numero);
    }
    // antiguo is the name stored before the change. The tests have to keep it in step: after
    // renaming "kg" to "KG", the next call passes "KG".
    Resultado cambio(const QString& clave, const QVariant& id, const QList<QVariant>& valores, const QString& antiguo) {
        ConexionBD bd(bd_);
        return modificar(bd, *definicion(clave), leerTabla(clave).campos, id, valores, antiguo);
    }
    // The name goes along with the id because the two serve different checks: special families are
    // told by name, product and recipe references by number.
    Resultado baja(const QString& clave, const QVariant& id, const QString& nombre) {
        ConexionBD bd(bd_);
        return eliminar(bd, *definicion(clave), id, nombre);
    }

private slots:
    void init() {
        // The new environment is built before the previous one is destroyed, so the two exist
        // together for a moment.
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos();
    }

    // A text with a size shows it in three digits, so 40 gives "040" and 1 gives "001". A text
    // without a size is a memo, and a type outside the known ones gives dashes.
    void etiquetas_de_tipo_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("texto 40") << "TEXT(40)" << QString("Texto" + QString(11, ' ') + "040");
        QTest::newRow("texto 1") << "TEXT(1)" << QString("Texto" + QString(11, ' ') + "001");
        QTest::newRow("memo") << "TEXT" << "Memo";
        QTest::newRow("doble") << "REAL" << "Doble";
        QTest::newRow("entero largo") << "INTEGER" << "Autonumérico";
        QTest::newRow("otro") << "BLOB" << "- - -";
    }
    void etiquetas_de_tipo() {
        QFETCH(QString, tipo);
        QFETCH(QString, etiqueta);
        QCOMPARE(etiquetaTipo(tipo), etiqueta);
        // The other labels carry no size, so the way back from label to type and size is checked
        // for these alone.
        if (etiqueta.startsWith("Texto")) {
            QCOMPARE(tipoDeEtiqueta(etiqueta), QString("Texto"));
            // The last three characters are the size: "040" is read as 40.
            QCOMPARE(tamanoDeEtiqueta(etiqueta), etiqueta.right(3).toInt());
        }
    }

    void lectura_con_campos_y_etiquetas() {
        const Contenido c = leerTabla("Unidades");
        QCOMPARE(c.campos.size(), 3);
        QCOMPARE(c.campos[1].nombre, QString("UNIDAD"));
        QCOMPARE(c.campos[1].etiqueta, QString("Texto" + QString(11, ' ') + "010"));
        QCOMPARE(c.campos[0].etiqueta, QString("Autonumérico"));
        // The search prefix is the name of the first field in brackets, followed by an equals
        // sign. It therefore changes with the table, as the next line shows.
        QCOMPARE(c.prefijoBusqueda, QString("[Id]="));
        QCOMPARE(leerTabla("Familia").prefijoBusqueda, QString("[NUMFAMILIA]="));
        // The family number is a REAL column and so reads "Doble", unlike the Id of the units,
        // which is an INTEGER.
        QCOMPARE(leerTabla("Familia").campos[0].etiqueta, QString("Doble"));
        // An empty table: the names and labels of its layout.
        ejecutar("DELETE FROM Tipos_Movimientos");
        const Contenido v = leerTabla("Tipos_Movimientos");
        QVERIFY(v.filas.isEmpty());
        QCOMPARE(v.campos[2].nombre, QString("Signo"));
        // With no rows the size is not padded: "1" here, where a table with rows would give "001".
        QCOMPARE(v.campos[2].etiqueta, QString("Texto" + QString(11, ' ') + "1"));
    }

    // ---- Numbering ------------------------------------------------------------------------

    void numeracion_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("preparacion");
        QTest::addColumn<qint64>("numero");
        // The classifications of sheets and of base recipes share one numbering, while banquets
        // have their own. With 2000 and 4000 as the highest of the first two, either one gets 5000
        // next. Banquets go up by 100, so 1200 is followed by 1300.
        const QString clasif = "DELETE FROM CLASIFICACION; DELETE FROM CLASIFICACION_RB; DELETE FROM clasifichasdeproduccion;"
                               "INSERT INTO CLASIFICACION VALUES (1000, 'A'), (2000, 'B');"
                               "INSERT INTO CLASIFICACION_RB VALUES (4000, 'C');"
                               "INSERT INTO clasifichasdeproduccion VALUES (100, 'D'), (1200, 'E');";
        QTest::newRow("fichas") << "Clasificaciones" << clasif << qint64(5000);
        QTest::newRow("recetas base") << "Clasificaciones_RB" << clasif << qint64(5000);
        QTest::newRow("banquetes") << "Clasificaciones_B" << clasif << qint64(1300);
        // The reverse case: the highest number, 7000, is now in the table's own rows and not in
        // the base recipes, which stop at 5000. The next is 8000.
        QTest::newRow("fichas mayor") << "Clasificaciones"
                                      << "DELETE FROM CLASIFICACION_RB; INSERT INTO CLASIFICACION_RB VALUES (5000, 'X');"
                                         "INSERT INTO CLASIFICACION VALUES (7000, 'Y');"
                                      << qint64(8000);
        QTest::newRow("familia") << "Familia" << "DELETE FROM FAMILIA WHERE NUMFAMILIA > 9000" << qint64(10000);
        // An empty table starts at one step and not at zero: 1000 for families and
        // classifications, 100 for banquets.
        QTest::newRow("familia vacía") << "Familia" << "DELETE FROM FAMILIA" << qint64(1000);
        // Both tables have to be emptied, since a row left in either would raise the number.
        QTest::newRow("clasificación vacía")
            << "Clasificaciones" << "DELETE FROM CLASIFICACION; DELETE FROM CLASIFICACION_RB" << qint64(1000);
        QTest::newRow("banquete vacío") << "Clasificaciones_B" << "DELETE FROM clasifichasdeproduccion" << qint64(100);
    }
    void numeracion() {
        QFETCH(QString, clave);
        QFETCH(QString, preparacion);
        QFETCH(qint64, numero);
        // The rows are removed with plain SQL before anything is added through anadir, so the
        // number expected depends on the rows that are left.
        ejecutar(preparacion);
        QVariant dado;
        QCOMPARE(alta(clave, {QVariant(), "nueva"}, &dado), Resultado::Hecho);
        QCOMPARE(dado.toLongLong(), numero);
        const DefinicionTabla& d = *definicion(clave);
        // Families name their columns differently from the three classification tables, which
        // share the same two names.
        const QString campo = clave == "Familia" ? "FAMILIA" : "CLASIFICACION";
        const QString numeroCampo = clave == "Familia" ? "NUMFAMILIA" : "NUMCLASI";
        // The number handed back and the one stored are checked separately. arg puts in table and
        // column names here, which SQL does not accept as bound values.
        QCOMPARE(valor(QString("SELECT %1 FROM %2 WHERE %3 = 'nueva'").arg(numeroCampo, d.tabla, campo)).toLongLong(),
                 numero);
    }

    // A number given once is never given again, though its row was deleted.
    void numero_borrado_no_se_da_otra_vez_data() {
        QTest::addColumn<QString>("clave");
        // The distance between two consecutive numbers of the table, which is also the size of the
        // block each row owns.
        QTest::addColumn<qint64>("paso");
        QTest::newRow("fichas") << "Clasificaciones" << qint64(1000);
        QTest::newRow("banquetes") << "Clasificaciones_B" << qint64(100);
        QTest::newRow("familia") << "Familia" << qint64(1000);
    }
    void numero_borrado_no_se_da_otra_vez() {
        QFETCH(QString, clave);
        QFETCH(qint64, paso);
        QVariant primero, segundo;
        QCOMPARE(alta(clave, {QVariant(), "primera"}, &primero), Resultado::Hecho);
        // Deletes the row with the highest number. Counting on from the rows left would give that
        // same number again: if the first was 10000, the second must be 11000.
        QCOMPARE(baja(clave, primero, "primera"), Resultado::Hecho);
        QCOMPARE(alta(clave, {QVariant(), "segunda"}, &segundo), Resultado::Hecho);
        QCOMPARE(segundo.toLongLong(), primero.toLongLong() + paso);
    }

    // ---- Names ----------------------------------------------------------------------------

    void nombre_vacio_o_repetido_no_se_escribe() {
        const int familias = valor("SELECT count(*) FROM FAMILIA").toInt();
        // A null, a text of blanks and a name that differs just in capitals and outer blanks are
        // all refused, the first two as empty and the last as repeated.
        QCOMPARE(alta("Familia", {QVariant(), QVariant()}), Resultado::NombreVacio);
        QCOMPARE(alta("Familia", {QVariant(), "   "}), Resultado::NombreVacio);
        QCOMPARE(alta("Familia", {QVariant(), " quesos "}), Resultado::NombreRepetido);
        QCOMPARE(valor("SELECT count(*) FROM FAMILIA").toInt(), familias);

        ejecutar("INSERT INTO Familias_proveedores (Familia_proveedor) VALUES ('VINOS')");
        const int proveedores = valor("SELECT count(*) FROM Familias_proveedores").toInt();
        QCOMPARE(alta("Familia_proveedor", {QVariant(), " vinos "}), Resultado::NombreRepetido);
        QCOMPARE(valor("SELECT count(*) FROM Familias_proveedores").toInt(), proveedores);
        // The message trims the name and puts it in capitals itself, so it can be given the text
        // as typed.
        QCOMPARE(mensajeRepetidoAlta(*definicion("Familia_proveedor"), " vinos "),
                 QString("Ya existe la Familia de proveedores 'VINOS'.\n\nNo se ha podido dar de alta la nueva Familia "
                         "de Proveedores."));
        // A name that passes is stored as every name is: without the blanks around it.
        QCOMPARE(alta("Unidades", {QVariant(), " kgs ", QVariant()}), Resultado::Hecho);
        // The description was passed as null and must be stored as NULL, not as an empty text.
        QCOMPARE(valor("SELECT count(*) FROM UNIDADES WHERE UNIDAD = 'kgs' AND DESCRIPCION IS NULL").toInt(), 1);
        // Varieties and movement types have no name check.
        QCOMPARE(alta("variedaduva", {QVariant(), "Garnacha"}), Resultado::Hecho);
        // Two rows: the one in the shared data and the one just added, which is let through
        // although it repeats the name.
        QCOMPARE(valor("SELECT count(*) FROM variedaduva WHERE variedad = 'Garnacha'").toInt(), 2);
    }

    void mensajes_de_modificacion() {
        QCOMPARE(mensajeRepetidoModificacion(*definicion("Familia"), "quesos"),
                 QString("Ya existe una Familia con el nombre 'QUESOS'. Por favor, modifique de nuevo el nombre de la "
                         "Familia.\n\nNo se ha podido modificar la Familia."));
        // The name is shown in capitals for units too, so 'KG' appears in the message although the
        // table holds "kg".
        QCOMPARE(mensajeRepetidoModificacion(*definicion("Unidades"), "kg"),
                 QString("Ya existe la Unidad de medida 'KG'. Por favor, modifique de nuevo el nombre de la Unidad de "
                         "medida.\n\nNo se ha podido modificar la Unidad de medida."));
    }

    void modificar_familia_en_mayusculas_y_nombres_repetidos() {
        // Renaming a family trims the name and stores it in capitals: "  verduras  " becomes
        // 'VERDURAS'.
        QCOMPARE(cambio("Familia", 8000, {QVariant(), "  verduras  "}, "VERDURAS Y HORTALIZAS"), Resultado::Hecho);
        QCOMPARE(valor("SELECT FAMILIA FROM FAMILIA WHERE NUMFAMILIA = 8000").toString(), QString("VERDURAS"));
        // The pair á and Á matters: SQLite's built-in upper() changes ASCII letters only, so a
        // check resting on it would miss this repetition.
        QCOMPARE(cambio("Familia", 8000, {QVariant(), "lácteos"}, "VERDURAS"), Resultado::NombreRepetido);
        QCOMPARE(valor("SELECT FAMILIA FROM FAMILIA WHERE NUMFAMILIA = 8000").toString(), QString("VERDURAS"));
        // Its own name in another case is no repetition.
        const QString kg = valor("SELECT Id FROM UNIDADES WHERE UNIDAD = 'kg'").toString();
        QCOMPARE(cambio("Unidades", kg, {QVariant(), "KG", "Kilogramo"}, "kg"), Resultado::Hecho);
        // 'lt.' belongs to another unit, so it is refused. In the call above the row had just its
        // own name to clash with, and that does not count.
        QCOMPARE(cambio("Unidades", kg, {QVariant(), "lt.", "Kilogramo"}, "KG"), Resultado::NombreRepetido);
    }

    void un_nombre_vaciado_se_rechaza_y_ningun_producto_pierde_su_unidad() {
        const QString kg = valor("SELECT Id FROM UNIDADES WHERE UNIDAD = 'kg'").toString();
        const int conKg = valor("SELECT count(*) FROM PRODUCTOS WHERE upper(trim(UNIDADES)) = 'KG'").toInt();
        // Without a product in kg the last check would compare zero with zero and prove nothing.
        QVERIFY(conKg > 0);
        QCOMPARE(cambio("Unidades", kg, {QVariant(), QVariant(), "Kilogramo"}, "kg"), Resultado::NombreVacio);
        QCOMPARE(cambio("Unidades", kg, {QVariant(), "  ", "Kilogramo"}, "kg"), Resultado::NombreVacio);
        QCOMPARE(valor("SELECT UNIDAD FROM UNIDADES WHERE Id = ?", {kg}).toString(), QString("kg"));
        // The refusal must come before the products are touched, so as many of them as before
        // still have the unit.
        QCOMPARE(valor("SELECT count(*) FROM PRODUCTOS WHERE upper(trim(UNIDADES)) = 'KG'").toInt(), conKg);
    }

    // ---- Carrying a new name --------------------------------------------------------------

    void renombrar_una_unidad_cambia_sus_productos() {
        // Blanks around the unit of product 2 show that products are matched by trimmed name, and
        // not by exact text.
        ejecutar("UPDATE PRODUCTOS SET UNIDADES = ' kg ' WHERE IDPRODUCTO = 2");
        const QString kg = valor("SELECT Id FROM UNIDADES WHERE UNIDAD = 'kg'").toString();
        // The new name differs from the old one just in a capital, and the products are rewritten
        // all the same.
        QCOMPARE(cambio("Unidades", kg, {QVariant(), "Kg", "Kilogramo"}, "kg"), Resultado::Hecho);
        QCOMPARE(valor("SELECT UNIDAD FROM UNIDADES WHERE Id = ?", {kg}).toString(), QString("Kg"));
        // Products get the unit in capitals, while the units table keeps it as typed: 'Kg' there,
        // 'KG' here.
        for (int id : {1, 2, 9}) QCOMPARE(valor("SELECT UNIDADES FROM PRODUCTOS WHERE IDPRODUCTO = ?", {id}).toString(), QString("KG"));
        // A product with another unit must keep its own.
        QCOMPARE(valor("SELECT UNIDADES FROM PRODUCTOS WHERE IDPRODUCTO = 7").toString(), QString("lt."));
    }

    void renombrar_una_familia_de_proveedores_cambia_sus_proveedores() {
        // The supplier's ' carnes ' matches the family 'Carnes' once capitals and blanks are set
        // aside.
        ejecutar("INSERT INTO Familias_proveedores (Familia_proveedor) VALUES ('Carnes');"
                 "INSERT INTO PROVEEDORES (IDPROVEEDOR, TIPODEPRODUCTO, PROVEEDOR) VALUES (20, ' carnes ', 'CARNICAS PÉREZ')");
        const QString id = valor("SELECT Id FROM Familias_proveedores WHERE Familia_proveedor = 'Carnes'").toString();
        QCOMPARE(cambio("Familia_proveedor", id, {QVariant(), "Carnes frescas"}, "Carnes"), Resultado::Hecho);
        QCOMPARE(valor("SELECT Familia_proveedor FROM Familias_proveedores WHERE Id = ?", {id}).toString(),
                 QString("Carnes frescas"));
        QCOMPARE(valor("SELECT TIPODEPRODUCTO FROM PROVEEDORES WHERE IDPROVEEDOR = 20").toString(),
                 QString("CARNES FRESCAS"));
        // Supplier 1 belongs to another family and must be left as it was.
        QCOMPARE(valor("SELECT TIPODEPRODUCTO FROM PROVEEDORES WHERE IDPROVEEDOR = 1").toString(), QString("VERDURAS"));
    }

    void un_apostrofo_en_alta_cambio_borrado_y_arrastre() {
        // An apostrophe would end a text literal if the name were pasted into the SQL. The name
        // goes through adding, the repeat check, the reference check, renaming and deleting.
        const QString nombre = "Vins d'Oc";
        QCOMPARE(alta("Familia_proveedor", {QVariant(), nombre}), Resultado::Hecho);
        QCOMPARE(alta("Familia_proveedor", {QVariant(), "vins d'oc "}), Resultado::NombreRepetido);
        const QString id = valor("SELECT Id FROM Familias_proveedores WHERE Familia_proveedor = ?", {nombre}).toString();
        // Inside a literal the apostrophe is written twice, so the value stored is VINS D'OC.
        ejecutar("INSERT INTO PROVEEDORES (IDPROVEEDOR, TIPODEPRODUCTO, PROVEEDOR) VALUES (21, 'VINS D''OC', 'CAVE')");
        {
            // The braces close this connection before the deletion and the rename below open
            // theirs to write.
            ConexionBD bd(bd_);
            QVERIFY(referenciado(bd, *definicion("Familia_proveedor"), id, nombre));
        }
        // The supplier refers to the family by name and not by Id, so the apostrophe must also
        // survive the search for references.
        QCOMPARE(baja("Familia_proveedor", id, nombre), Resultado::Referenciado);
        QCOMPARE(cambio("Familia_proveedor", id, {QVariant(), "Vins d'Oc rouges"}, nombre), Resultado::Hecho);
        QCOMPARE(valor("SELECT TIPODEPRODUCTO FROM PROVEEDORES WHERE IDPROVEEDOR = 21").toString(),
                 QString("VINS D'OC ROUGES"));
        // With its one supplier gone nothing holds the family, and the same deletion that was
        // refused now goes through.
        ejecutar("DELETE FROM PROVEEDORES WHERE IDPROVEEDOR = 21");
        QCOMPARE(baja("Familia_proveedor", id, "Vins d'Oc rouges"), Resultado::Hecho);
        QCOMPARE(valor("SELECT count(*) FROM Familias_proveedores WHERE Id = ?", {id}).toInt(), 0);
    }

    // ---- Deleting -------------------------------------------------------------------------

    void familias_especiales() {
        QVERIFY(familiaEspecial("setas y hongos"));
        QVERIFY(familiaEspecial("Quesos"));
        // Capitals are ignored but blanks are not: with one in front, the name is no longer
        // special.
        QVERIFY(!familiaEspecial(" QUESOS"));
        QCOMPARE(baja("Familia", 2000, "setas y hongos"), Resultado::Especial);
        QCOMPARE(valor("SELECT count(*) FROM FAMILIA WHERE NUMFAMILIA = 2000").toInt(), 1);
    }

    void referencias_por_numero() {
        // A family is held by the products of its block only.
        ejecutar("INSERT INTO FAMILIA VALUES (20000, 'CARNES'); INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) "
                 "VALUES (50, 'X', 21000)");
        // The block of family 20000 runs from 20000 to 20999. Product number 21000 is the first
        // one past it and does not hold the family.
        QCOMPARE(baja("Familia", 20000, "CARNES"), Resultado::Hecho);
        // The shared data has products in the block of family 8000, so here the deletion is
        // refused.
        QCOMPARE(baja("Familia", 8000, "VERDURAS Y HORTALIZAS"), Resultado::Referenciado);
        // A base-recipe classification is held by base recipes only.
        ejecutar("INSERT INTO CLASIFICACION_RB VALUES (6000, 'MASAS');"
                 "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA, idclasi_ficha, RB) VALUES (60, 'Ficha', 6500, 0)");
        // Stays open while more rows are inserted through other connections, so each call to
        // referenciado must query the tables afresh.
        ConexionBD bd(bd_);
        // Sheet 60 is in the block, since 6500 lies between 6000 and 6999, but its RB is 0, so it
        // does not count as a base recipe.
        QVERIFY(!referenciado(bd, *definicion("Clasificaciones_RB"), 6000, "MASAS"));
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA, idclasi_ficha, RB) "
                                        "VALUES (61, 'Receta', 6500, 1)");
        QVERIFY(referenciado(bd, *definicion("Clasificaciones_RB"), 6000, "MASAS"));
        // The same recipe at 6500 is outside the block of 5000, which ends at 5999.
        QVERIFY(!referenciado(bd, *definicion("Clasificaciones_RB"), 5000, "X"));
        // Production sheets hold a production-sheet classification; banquet sheets theirs.
        QVERIFY(referenciado(bd, *definicion("Clasificaciones"), 6000, "X"));
        QVERIFY(!referenciado(bd, *definicion("Clasificaciones"), 7000, "X"));
        // Banquet sheets are kept in a table of their own, with a very similar name. Their blocks
        // are of 100, so 350 belongs to 300, which ends at 399, and not to 400.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASDEPRODUCCION (IDFICHA, NOMBREFICHA, idclasi_ficha) "
                                        "VALUES (70, 'B', 350)");
        QVERIFY(referenciado(bd, *definicion("Clasificaciones_B"), 300, "X"));
        QVERIFY(!referenciado(bd, *definicion("Clasificaciones_B"), 400, "X"));
        // Varieties are checked for references too, although their names are not checked for
        // repetition.
        QVERIFY(referenciado(bd, *definicion("variedaduva"), 1, "Tempranillo"));
    }

    void tipos_de_movimiento_se_borran_aunque_se_usen() {
        const QString compra = valor("SELECT Id FROM Tipos_Movimientos WHERE Tipo = 'Compra'").toString();
        // Makes sure the type is in use, since deleting an unused one would not show that
        // references are ignored here.
        QVERIFY(valor("SELECT count(*) FROM Almacen_vinos WHERE Motivo = 'Compra'").toInt() > 0);
        QCOMPARE(baja("Tipos_Movimientos", compra, "Compra"), Resultado::Hecho);
        QCOMPARE(valor("SELECT count(*) FROM Tipos_Movimientos WHERE Tipo = 'Compra'").toInt(), 0);
    }

    void una_fila_borrada_entretanto_no_borra_otra() {
        const int filas = valor("SELECT count(*) FROM variedaduva").toInt();
        // An id without a row must give NoEncontrado and not Hecho, so the caller learns that
        // nothing was changed.
        QCOMPARE(baja("variedaduva", 99, "Inexistente"), Resultado::NoEncontrado);
        QCOMPARE(cambio("variedaduva", 99, {QVariant(), "Otra"}, "Inexistente"), Resultado::NoEncontrado);
        // The same count shows that the deletion took no other row and that the rename did not add
        // one.
        QCOMPARE(valor("SELECT count(*) FROM variedaduva").toInt(), filas);
    }

    void rango_de_productos_de_una_familia() {
        ConexionBD bd(bd_);
        const auto r = Buscar_Rango_Productos(bd, 7000);
        QVERIFY(r.has_value());
        QCOMPARE(r->inicio, qint64(7000));
        // The end belongs to the range: a block of 1000 numbers that starts at 7000 finishes at
        // 7999.
        QCOMPARE(r->fin, qint64(7999));
        // A number that is no family gives no range at all, so the caller has to test the result
        // before using it.
        QVERIFY(!Buscar_Rango_Productos(bd, 123456).has_value());
    }
};

// The moc code included below needs the full class, so it comes after it.
PRUEBA_MAIN(PruebaTablasAuxiliares)
#include "prueba_tablas_auxiliares.moc"
