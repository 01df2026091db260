/*
 * Recalculates the products' purchase prices from their suppliers' costs by mean, maximum or
 * minimum, first by calling actualizarPreciosCompra and then through the opcion_actualizar_precios
 * command with scripted dialogs. init() loads the same five products before each test, all at
 * 9.99, a price that no criterion yields from their costs. A product that still reads 9.99 was
 * therefore not changed, and the tests of cancelling, missing permission and failure rest on this.
 */
#include "sesion/perfil.h"
#include "apoyo_bd.h"
#include "db_admin/precios.h"
#include "prueba_main.h"

#include <QMdiArea>

using namespace plataforma;
using productos::CriterioPrecio;
using shell::MDI;

// The purchase price of every product worked out again from its suppliers' prices.
class PruebaPreciosCompra : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> e_;
    QString bd_;

    // Each call opens its own connection, so it reads what was really stored and not what an
    // earlier reading held. A null price would read as 0.
    double precio(qint64 id) {
        ConexionBD bd(bd_, true);
        return bd.valor("SELECT preciomediodecompra FROM PRODUCTOS WHERE IDPRODUCTO = ?", {id}).toDouble();
    }
    QVariant precioVariante(qint64 id) {
        ConexionBD bd(bd_, true);
        return bd.valor("SELECT preciomediodecompra FROM PRODUCTOS WHERE IDPRODUCTO = ?", {id});
    }
    // Products 1..5 priced 9.99; 1 has suppliers at 2.50, 3.00 and 4.00, 2 a sole 0, 3 none,
    // 4 one price without value, 5 (a tea) one price.
    void datos() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO PRODUCTOS (IDPRODUCTO, NUMPRODUCTO, PRODUCTO, preciomediodecompra) VALUES "
                                        "(1, 1001, 'Harina', 9.99), (2, 1002, 'Sal', 9.99), (3, 1003, 'Azúcar', 9.99), "
                                        "(4, 1004, 'Nata', 9.99), (5, 0, 'Menta poleoTEINF', 9.99);"
                                        "INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES "
                                        "(1, 1, 2.50), (1, 2, 3.00), (1, 3, 4.00), (2, 1, 0), (4, 1, NULL), (5, 2, 1.25);");
    }
    void responderCriterio(Guion& g, const QString& criterio) { g.responderTexto("Preguntar_ListBox", criterio); }

private slots:
    void init() {
        e_ = std::make_unique<EntornoPrueba>();
        bd_ = e_->crearBaseDatos();
        datos();
        shell::Ruta_base_datos = bd_;
    }
    void cleanup() {
        MDI::descargar();
        cerrarConexionesLibres();
        e_.reset();
    }

    void criterios_data() {
        QTest::addColumn<int>("criterio");
        QTest::addColumn<double>("esperado");
        // (2.50 + 3.00 + 4.00) / 3 = 3.16666..., kept to four decimals as 3.1667.
        QTest::newRow("medio") << int(CriterioPrecio::Medio) << 3.1667;
        QTest::newRow("maximo") << int(CriterioPrecio::Maximo) << 4.0;
        QTest::newRow("minimo") << int(CriterioPrecio::Minimo) << 2.5;
    }
    void criterios() {
        QFETCH(int, criterio);
        QFETCH(double, esperado);
        // The test table carries the criterion as an int, and it becomes the enum again here.
        const bdadmin::ResultadoPrecios r = bdadmin::actualizarPreciosCompra(bd_, CriterioPrecio(criterio));
        QCOMPARE(r.analizados, 5);
        // Products 1, 2 and 5 have at least one cost with a value; 3 has no supplier and 4 only a
        // null, so they are analysed but not updated. Products 2 and 5 have a single cost, so
        // their result is the same under the three criteria.
        QCOMPARE(r.actualizados, 3);
        QCOMPARE(precio(1), esperado);
        QCOMPARE(precio(2), 0.0);   // a sole price 0 counts
        QCOMPARE(precio(3), 9.99);  // no supplier: kept
        QCOMPARE(precio(4), 9.99);  // a price without value does not count
        QCOMPARE(precio(5), 1.25);  // teas are products too
    }

    // A purchase price keeps its sub-cent digits: four decimals.
    void redondeo_a_cuatro_decimales() {
        // Both costs end in a 5 at the fifth decimal, a tie that a binary double cannot hold
        // exactly. The minimum then tests 1.00005 and the maximum 2.33335.
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM PRODPRO WHERE IDPRODUCTO = 1;"
                                        "INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (1, 1, 1.00005), (1, 2, 2.33335);");
        bdadmin::actualizarPreciosCompra(bd_, CriterioPrecio::Minimo);
        // Compared with == because QCOMPARE lets two doubles differ slightly: the stored price
        // must be the very double written as 1.0001.
        QVERIFY(precio(1) == 1.0001);  // half away from zero on the decimal form
        bdadmin::actualizarPreciosCompra(bd_, CriterioPrecio::Maximo);
        QVERIFY(precio(1) == 2.3334);
        // Both suppliers now cost 0.004, so the mean is 0.004 too; rounding to cents would turn it
        // into 0.
        EntornoPrueba::ejecutarSql(bd_, "UPDATE PRODPRO SET costo = 0.004 WHERE IDPRODUCTO = 1");
        bdadmin::actualizarPreciosCompra(bd_, CriterioPrecio::Medio);
        QVERIFY(precio(1) == 0.004);
        QCOMPARE(precioVariante(1).typeId(), QMetaType::Double);  // stored as a number
    }

    void orden_con_ventana_abierta() {
        abrirProgramaConHerramientas(*e_, bd_);
        MDI::existente()->ejecutarComando("consulta_productos");  // runs whatever is open
        // Makes sure that a window is really open when the command runs, which is the case this
        // test is about.
        QCOMPARE(MDI::existente()->ventanasHijas(), 1);
        Guion g;
        // The criterion is asked first and the outcome told afterwards, so in these tests
        // pedidas()[0] is the list and pedidas()[1] the message.
        responderCriterio(g, "Precio medio");
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("opcion_actualizar_precios");
        QCOMPARE(g.pendientes(), 0);
        const Peticion& p = g.pedidas()[0];
        QCOMPARE(p.titulo, QString("Recalcular Precio medio de compra de los Productos"));
        QCOMPARE(p.lista, (QStringList{"Precio medio", "Precio máximo", "Precio mínimo"}));
        QVERIFY(p.texto.endsWith("Seleccione el criterio por el que desea recalcular el Precio de compra de cada uno "
                                 "de los Productos:"));
        // The figures are those of the direct call: 5 analysed, 3 updated.
        QCOMPARE(g.pedidas()[1].texto, QString("Se han analizado 5 productos, de los cuales se han actualizado los "
                                               "precios medios de compra de 3 productos."));
        QCOMPARE(g.pedidas()[1].icono, Icono::Informacion);
        QCOMPARE(precio(1), 3.1667);
    }

    void cancelar_o_sin_permiso() {
        abrirProgramaConHerramientas(*e_, bd_);
        {
            Guion g;
            g.cancelar("Preguntar_ListBox");
            MDI::existente()->ejecutarComando("opcion_actualizar_precios");
            // The list is the only request: after a cancel the command ends silently, with no
            // message of result.
            QCOMPARE(g.pedidas().size(), 1);
        }
        {
            Guion g;
            responderCriterio(g, "");  // an empty choice is a cancel
            MDI::existente()->ejecutarComando("opcion_actualizar_precios");
            QCOMPARE(g.pedidas().size(), 1);
        }
        // The permission is looked at after the criterion has been chosen, so the refusal arrives
        // as the second request.
        acceso::Permisos_M[acceso::kProductos] = false;
        Guion g;
        responderCriterio(g, "Precio máximo");
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("opcion_actualizar_precios");
        QCOMPARE(g.pedidas()[1].texto, QString("No tiene permiso para modificar Productos."));
        QCOMPARE(g.pedidas()[1].icono, Icono::Informacion);
        // Permisos_M outlives this test, so the permission is given back for the ones that follow.
        acceso::Permisos_M[acceso::kProductos] = true;
        // One check covers the three attempts: neither the cancel, nor the empty choice, nor the
        // refused change wrote a price.
        for (qint64 id : {1, 2, 3, 4, 5}) QCOMPARE(precio(id), 9.99);
    }

    void sin_productos() {
        // Only the products go; their suppliers' costs stay in PRODPRO. The criterion is still
        // asked, and the message then replaces the usual count.
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM PRODUCTOS;");
        abrirProgramaConHerramientas(*e_, bd_);
        Guion g;
        responderCriterio(g, "Precio medio");
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("opcion_actualizar_precios");
        QCOMPARE(g.pedidas()[1].texto, QString("No hay ningún producto dado de alta."));
    }

    void fallo_a_medias_no_cambia_nada() {
        // Once the program is working, a trigger refuses the write of the third product updated (at
        // the start the program would refuse a file holding a trigger of its own).
        abrirProgramaConHerramientas(*e_, bd_);
        // In SQLite, RAISE(ABORT) undoes only the statement that fired it and leaves the
        // transaction open with its earlier writes. The prices of products 1 and 2 go back only if
        // the whole transaction is rolled back.
        EntornoPrueba::ejecutarSql(bd_, "CREATE TRIGGER falla BEFORE UPDATE OF preciomediodecompra ON PRODUCTOS "
                                        "WHEN NEW.IDPRODUCTO = 5 BEGIN SELECT RAISE(ABORT, 'bloqueado'); END;");
        Guion g;
        responderCriterio(g, "Precio mínimo");
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("opcion_actualizar_precios");
        QCOMPARE(g.pendientes(), 0);
        // Only the beginning is compared, since the message goes on after it; if it differs, the
        // full text is printed.
        QVERIFY2(g.pedidas()[1].texto.startsWith(
                     "No se han podido actualizar los precios de compra: la base de datos ha rechazado el cambio"),
                 qPrintable(g.pedidas()[1].texto));
        QCOMPARE(g.pedidas()[1].icono, Icono::Exclamacion);
        // Had the earlier writes been kept, product 1 would read 2.50 and product 2 would read 0.
        for (qint64 id : {1, 2, 3, 4, 5}) QCOMPARE(precio(id), 9.99);
    }
};

PRUEBA_MAIN(PruebaPreciosCompra)
#include "prueba_precios_compra.moc"
