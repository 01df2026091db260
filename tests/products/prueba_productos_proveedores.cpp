/*
 * Opens the real product window on a freshly built test database and works it as a user would,
 * then compares the screen, the changed flag and the database. The init step rebuilds folder,
 * database and session before each test, so edits in one test do not reach the next. Dialogs are
 * answered by a Guion object: a test queues the answers first, then calls the action that asks for
 * them. What a save did is checked by reading the tables again through a separate connection, not
 * by asking the window.
 */
#include "abrir_ventana.h"
#include "../shell/apoyo_informes.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/informes/vista_previa.h"
#include "products/foto_producto.h"
#include "products/productos.h"
#include "products/proveedores_ficha.h"
#include "prueba_main.h"
#include "shell/globales.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <memory>

using namespace plataforma;
using productos::Productos;
using productos::TablaProveedores;

// The supplier grid, the photo and the printouts inside the product window: what the user
// does there reaches the product's save, its unsaved-changes flag and the print menu.
class PruebaProductosProveedores : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Database of the current test, filled in by init; the window under test and the direct SQL
    // checks both work on it.
    QString bd_;

    // Gives back null when the product is not found, so a test that is to fail cleanly on a
    // missing record checks the pointer before using it.
    std::unique_ptr<Productos> abrir(qint64 id) {
        auto w = pruebas::abrirPropia<Productos>();
        if (!w->Localizar_Producto_Id(id)) return nullptr;
        return w;
    }
    // Reads the stored rows past the window. QString::number writes a decimal point whatever the
    // locale, so a price shown as 12,50 in the grid comes back here as 12.50. The ORDER BY fixes
    // the sequence for the list comparisons.
    QStringList prodpro(int idProducto) {
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT IDPROVEEDOR, costo FROM PRODPRO WHERE IDPRODUCTO = ? ORDER BY IDPROVEEDOR",
                                  {idProducto});
        QStringList r;
        while (q.next()) r << q.value(0).toString() + ":" + QString::number(q.value(1).toDouble(), 'f', 2);
        return r;
    }
    // The grid's rows as "id:price", top-down.
    static QStringList rejilla(const Productos& w) {
        QStringList r;
        for (const productos::PrecioProveedor& p : w.Tabla_Proveedores()->filas())
            r << QString::number(p.idProveedor) + ":" + p.precio;
        return r;
    }
    // With imagen set the file is a real JPEG of 240 x 160; without it, plain text goes under an
    // image's name, which gives a file that exists but cannot be decoded. The path is returned in
    // both cases.
    QString foto(const QString& nombre, bool imagen) {
        const QString ruta = entorno_->ruta(nombre);
        if (imagen) {
            QImage img(240, 160, QImage::Format_RGB32);
            img.fill(QColor(0xC0, 0x80, 0x30));
            img.save(ruta, "JPG");
        } else {
            QFile f(ruta);
            f.open(QIODevice::WriteOnly);
            f.write("no es una foto");
        }
        return ruta;
    }

private slots:
    // The order matters: the environment supplies the folder for the reports and creates the
    // database, and the session is prepared on the path that the database step returns.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        apoyo::copiarInformes(entorno_->carpeta());
        bd_ = entorno_->crearBaseDatosConDatos();
        prepararSesionPrueba(bd_);
    }

    // Add, tick and remove, change a price: the product counts as changed, and its save
    // leaves PRODPRO as the grid shows it.
    void prodpro_como_la_rejilla_tras_guardar() {
        auto w = abrir(1);
        QVERIFY(w);
        productos::ProveedoresFicha* acciones = w->accionesProveedores();
        QVERIFY(acciones->Calcular_precio()->isEnabled());
        QVERIFY(!w->Registro_modificado());
        Guion g;
        g.responderTexto("Preguntar_ListBox", "PESCADOS DEL CANTÁBRICO");
        g.responderTexto("Preguntar_Importe", "14,2");
        acciones->Anadir_proveedor_Click();
        QVERIFY(w->Registro_modificado());
        // Index 1 is the second question of the add: the supplier list comes first, the price
        // second.
        QCOMPARE(g.pedidas()[1].texto, QString("A continuación, introduzca el precio al que vende el proveedor:\n\n"
                                               "[ kg = ... € ]"));
        // Grid row 0 is the heading, so row 1 is the first supplier. The answer to the
        // confirmation is queued before the button is pressed.
        acciones->pulsarTabla(1, TablaProveedores::kMarca);  // ÁLVAREZ E HIJOS
        g.responder("mensaje", Boton::Si);
        acciones->Quitar_proveedor_Click();
        g.responderTexto("Preguntar_Importe", "12,5");
        // LÁCTEOS MUÑOZ was row 3 until ÁLVAREZ E HIJOS was removed above; the rows below a
        // removed one move up, and the row number here counts on that.
        acciones->dobleClicTabla(2, TablaProveedores::kPrecio);  // LÁCTEOS MUÑOZ
        QCOMPARE(rejilla(*w), (QStringList{"1:13,10", "2:12,50", "3:14,20"}));
        g.responder("mensaje", Boton::Aceptar);  // "Información guardada correctamente."
        w->pulsarBoton("Guardar");
        // The failure flag is checked before the table, so that a save that failed is told apart
        // from one that wrote other rows.
        QVERIFY(!w->Fallo_al_guardar());
        QCOMPARE(prodpro(1), (QStringList{"1:13.10", "2:12.50", "3:14.20"}));
        QVERIFY(!w->Registro_modificado());
    }

    // The purchase price from the suppliers: a change of the card, kept by the save.
    void precio_de_compra_calculado() {
        auto w = abrir(1);  // 12,75 / 13,10 / 12,00
        Guion g;
        g.responderTexto("Preguntar_ListBox", "Precio mínimo");
        w->accionesProveedores()->Calcular_precio_Click();
        // The lowest of the three supplier prices, 12,00, goes into the purchase price box.
        QCOMPARE(w->Preciomediocompra()->text(), QString("12,00"));
        QVERIFY(w->Registro_modificado());
        // Moving away asks about the change.
        g.responder("mensaje", Boton::Cancelar);
        // Cancel in the question must stop the move as well as the save, so the window is still on
        // product 1 afterwards.
        w->pulsarBoton("Posterior");
        QCOMPARE(g.mensajes().value(0).texto, QString("El registro se ha visto modificado.\n\n¿Desea guardar los cambios?"));
        QCOMPARE(w->Id_registro().toLongLong(), qint64(1));
    }

    // A supplier whose stored price is empty shows the product's price, which the save stores.
    void precio_vacio_de_un_proveedor() {
        // The price is emptied before the window opens, since the grid takes its rows from the
        // database when the product is shown.
        EntornoPrueba::ejecutarSql(bd_, "UPDATE PRODPRO SET costo = NULL WHERE IDPRODUCTO = 7 AND IDPROVEEDOR = 2");
        auto w = abrir(7);
        QCOMPARE(rejilla(*w), (QStringList{"1:4,20", "2:4,10"}));
        // Just the name is edited. Supplier 2 was not touched in the grid, yet the save turns its
        // empty price into the 4.10 that was on display.
        w->nombre()->setText("NATA PARA MONTAR 35%");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(prodpro(7), (QStringList{"1:4.20", "2:4.10"}));
    }

    // One row per photo state, with the label and the two buttons expected. A damaged file can
    // still be removed from the product but not shown; a path to a file that is gone allows
    // neither.
    void estados_de_la_foto_data() {
        QTest::addColumn<QString>("cual");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<bool>("eliminar");
        QTest::addColumn<bool>("mostrar");
        QTest::newRow("sin foto") << "" << "SIN IMAGEN" << false << false;
        QTest::newRow("borrada") << "borrada" << "IMAGEN NO DISPONIBLE" << false << false;
        QTest::newRow("dañada") << "dañada" << "IMAGEN DAÑADA" << true << false;
        QTest::newRow("buena") << "buena" << "" << true << true;
    }
    void estados_de_la_foto() {
        QFETCH(QString, cual);
        QFETCH(QString, rotulo);
        QFETCH(bool, eliminar);
        QFETCH(bool, mostrar);
        // Stays empty for the row without a photo. That case is stored as NULL below, and the
        // window is expected to show an empty path for it.
        QString ruta;
        if (cual == "borrada") ruta = entorno_->ruta("no_existe.jpg");
        if (cual == "dañada") ruta = foto("nota.jpg", false);
        if (cual == "buena") ruta = foto("merluza.jpg", true);
        EntornoPrueba::ejecutarSql(bd_, "UPDATE PRODUCTOS SET ruta = " + (ruta.isEmpty() ? QString("NULL") : "'" + ruta + "'") +
                                            " WHERE IDPRODUCTO = 4");
        auto w = abrir(4);
        QCOMPARE(w->Image_no()->text(), rotulo);
        QCOMPARE(w->Ruta()->text(), ruta);
        QCOMPARE(w->fotoFicha()->Eliminar_foto()->isEnabled(), eliminar);
        QCOMPARE(w->fotoFicha()->Mostrar_imagen()->isEnabled(), mostrar);
        QVERIFY(!w->Registro_modificado());  // the show step leaves the product unchanged
    }

    // Removing the photo is a change of the product, which the save stores.
    void quitar_la_foto_y_guardar() {
        const QString ruta = foto("merluza.jpg", true);
        EntornoPrueba::ejecutarSql(bd_, "UPDATE PRODUCTOS SET ruta = '" + ruta + "' WHERE IDPRODUCTO = 4");
        auto w = abrir(4);
        Guion g;
        g.responder("mensaje", Boton::Si);
        w->fotoFicha()->Eliminar_foto_Click();
        QVERIFY(w->Registro_modificado());
        QCOMPARE(w->Image_no()->text(), QString("SIN IMAGEN"));
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        ConexionBD bd(bd_);
        // Removing clears the reference in the product's row and leaves the image file on disk, as
        // the next check shows.
        QVERIFY(bd.valor("SELECT ruta FROM PRODUCTOS WHERE IDPRODUCTO = 4").isNull());
        QVERIFY(QFile::exists(ruta));
    }

    // The print menu of the window reaches the printouts.
    void imprimir_desde_la_ventana() {
        auto w = abrir(4);
        QVERIFY(w->entradaMenu("Imprimir_listado_prods_familia")->isEnabled());
        Guion g;
        g.responderTexto("Preguntar_ListBox", "PESCADOS BLANCOS");
        w->pulsarMenu("Imprimir_listado_prods_familia");
        QCOMPARE(g.pedidas().value(0).titulo, QString("Imprimir listado de Productos de una Familia"));
        // The preview is a window of its own, not reached through the product window, so it is
        // looked for among the application's top-level widgets. The QPointer turns null by itself
        // if the preview is destroyed.
        QPointer<informes::VistaPrevia> vista;
        for (QWidget* v : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<informes::VistaPrevia*>(v)) vista = p;
        QVERIFY(vista);
        QCOMPARE(vista->windowTitle(), QString("Listado de Productos de una Familia"));
        // MERLUZA belongs in the chosen family's list and QUESO MANCHEGO does not, which shows
        // that the answer to the question really filters the printout.
        QVERIFY(vista->documento().contiene("MERLUZA"));
        QVERIFY(!vista->documento().contiene("QUESO MANCHEGO"));
        // The test deletes the preview it found, so that it does not stay open after the test
        // ends.
        delete vista.data();
    }
};

PRUEBA_MAIN(PruebaProductosProveedores)
#include "prueba_productos_proveedores.moc"
