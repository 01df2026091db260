/*
 * Checks Visualizar_Test, which opens the yield-test window of a product or, when the product has
 * no test, asks whether to create one. The shell starts on a starter database and is then pointed
 * at one holding a product with a test and a product without. Both tests load the main window,
 * register two callbacks that record which route was taken, locating a test or beginning a new
 * one, and then make the call. A Guion answers the message boxes and keeps the requests for
 * checking.
 */
#include "entorno.h"
#include "guion.h"
#include "platform/programa.h"
#include "products/enlaces_producto.h"
#include "prueba_main.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <memory>

using namespace plataforma;
using namespace productos;

// The card's link to the yield test of the product.
class PruebaEnlacesProducto : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    void cargarVentanaPrincipal() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos("inicio.mdb"));
        // Reports a fixed 1280 by 800 screen, so the result does not hang on the monitor of the
        // machine running the test.
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        {
            // This Guion serves the startup alone and ends with the block; the tests then make
            // their own.
            Guion g;
            shell::Main();
        }
        QVERIFY(shell::MDI::existente());
        // Startup ran on inicio.mdb, but the calls under test must find the products stored in
        // bd_.
        shell::Ruta_base_datos = bd_;
    }

private slots:
    // The yield-test window's place, held by a window of its own (that area is not linked here).
    void initTestCase() { shell::MDI::registrarVentana("Test_rendimiento", "Test de rendimiento", [] { return new QWidget; }); }
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        // Product 1 has a row in Test_rendimiento and product 2 has none, which gives the two
        // cases tested below.
        bd_ = entorno_->crearBaseDatosSql(
            "enlaces.mdb", sqlEsquema() +
                               "DELETE FROM FAMILIA; DELETE FROM UNIDADES;"
                               "INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES (1000, 'VARIOS'), (2000, 'QUESOS'), "
                               "(3000, 'MOLUSCOS'), (4000, ''), (5000, 'Ñoras'), (6000, 'nata');"
                               "INSERT INTO UNIDADES (UNIDAD) VALUES ('kg'), ('lt.'), ('unid.'), ('');"
                               "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES "
                               "(1, 'MERLUZA', 3001), (2, 'BOLETUS', 1001);"
                               "INSERT INTO Test_rendimiento (Id, Id_producto) VALUES (1, 1);");
        shell::Ruta_base_datos = bd_;
    }
    void cleanup() {
        shell::MDI::descargar();
        // The registered lambdas hold references to local lists of the test that has just ended,
        // so they must not stay registered.
        registrarEnlaceTest({});
        establecerMedidorPantalla({});
    }

    void test_de_rendimiento_existente_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("igual") << "MERLUZA";
        QTest::newRow("otras mayúsculas y blancos") << "  merluza ";
    }
    void test_de_rendimiento_existente() {
        QFETCH(QString, nombre);
        cargarVentanaPrincipal();
        QStringList localizados, nuevos;
        registrarEnlaceTest({[&](QWidget*, const QVariant&, const QString& n) { localizados << n; },
                             [&](QWidget*, const QVariant&, const QString& n) { nuevos << n; }});
        Guion g;
        QWidget* w = Visualizar_Test(1, nombre);
        QVERIFY(w);
        QCOMPARE(w->objectName(), QString("Test_rendimiento"));
        // The callback gets the name exactly as passed: "  merluza " keeps its blanks and lower
        // case although the product is stored as MERLUZA.
        QCOMPARE(localizados, QStringList{nombre});
        QVERIFY(nuevos.isEmpty());
        QVERIFY(g.pedidas().isEmpty());
    }

    void sin_test_de_rendimiento() {
        cargarVentanaPrincipal();
        QStringList localizados, nuevos;
        registrarEnlaceTest({[&](QWidget*, const QVariant&, const QString& n) { localizados << n; },
                             [&](QWidget*, const QVariant&, const QString& n) { nuevos << n; }});
        Guion g;
        g.responder("mensaje", Boton::No);
        QVERIFY(!Visualizar_Test(2, "Boletus"));
        const Peticion m = g.mensajes().value(0);
        // The message shows the name in capitals although "Boletus" was passed; the callback
        // further down receives "Boletus" unchanged.
        QCOMPARE(m.texto, QString("No se ha encontrado ningún Test de rendimiento para el producto 'BOLETUS'.\n\n"
                                  "¿Desea crear uno?"));
        QCOMPARE(m.titulo, QString("Test de rendimiento"));
        QCOMPARE(m.icono, Icono::Informacion);
        QCOMPARE(m.botones, Botones::SiNo);
        // Answering No gives a null result and must leave no child window behind.
        QCOMPARE(shell::MDI::existente()->ventanasHijas(), 0);

        // The same call again, now accepted: the new-test callback runs and the locating one stays
        // unused.
        g.responder("mensaje", Boton::Si);
        QWidget* w = Visualizar_Test(2, "Boletus");
        QVERIFY(w);
        QCOMPARE(nuevos, QStringList{"Boletus"});
        QVERIFY(localizados.isEmpty());
    }
};

PRUEBA_MAIN(PruebaEnlacesProducto)
#include "prueba_enlaces_producto.moc"
