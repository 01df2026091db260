/*
 * Tests the supplier frame of the product card without the product window. The init step builds a
 * small card from a price box, a unit box, the supplier grid and a row of buttons, and hands them
 * to ProveedoresFicha; tests then click the grid or call the button handlers, with dialog answers
 * queued in a Guion. Grid edits and price-box changes both feed one counter, which stands for the
 * product's changed flag. Saving is tried by passing the grid's rows to GuardadoProducto inside a
 * transaction. Two tests start the main window as well, to check how a supplier's own window is
 * reached.
 */
#include "sesion/perfil.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/programa.h"
#include "registro/filas_enlazadas.h"
#include "registro/formulario_registro.h"
#include "products/proveedores_ficha.h"
#include "prueba_main.h"
#include "shell/campos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QAction>
#include <QComboBox>
#include <QBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <memory>

using namespace plataforma;
using namespace productos;

namespace {

// A stand-in of the supplier window: a record window over PROVEEDORES.
class ProveedoresProvisional : public registro::Formulario_registro {
public:
    // Name of the supplier shown last. It lets a test see which record the window was really
    // placed on.
    QString mostrado;
    // Static because the constructor calls it to build the argument for the base class, at a point
    // where the object itself does not exist yet.
    static registro::DescripcionRegistro descripcion() {
        registro::DescripcionRegistro d;
        d.nombre = "Proveedores";
        d.titulo = "Proveedores";
        d.tituloNuevo = "Proveedores - Nuevo proveedor";
        d.sqlRegistros = "SELECT * FROM PROVEEDORES ORDER BY PROVEEDOR ASC";
        d.tabla = "PROVEEDORES";
        d.columnaClave = "IDPROVEEDOR";
        d.reglaNombre = registro::ReglaNombre::Repetible;
        d.botones = registro::botonesEdicion() + registro::botonesNavegacion();
        return d;
    }
    ProveedoresProvisional() : Formulario_registro(descripcion()) {}

protected:
    void limpiar_pantalla() override { mostrado.clear(); }
    void mostrar_datos(ConexionBD&, const QSqlRecord& fila) override { mostrado = fila.value("PROVEEDOR").toString(); }
    // Writes nothing and hands the id back unchanged, which is enough because the test using this
    // class just looks at a supplier.
    QVariant escribirRegistro(ConexionBD&, const QVariant& id) override { return id; }
};

}  // namespace

// The frame "Proveedores" of the product card as the user works it: adding suppliers with
// their prices, ticking and removing rows, changing a price, working out the purchase price,
// opening a supplier, and the rows handed to the product's save.
class PruebaProveedoresFicha : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;
    // Owns the card. The grid and both boxes are created as its children, so resetting it deletes
    // them too; the plain pointers below are valid from init until cleanup.
    std::unique_ptr<QWidget> tarjeta_;
    TablaProveedores* tabla_ = nullptr;
    ProveedoresFicha* marco_ = nullptr;
    QLineEdit* precio_ = nullptr;
    QComboBox* unidad_ = nullptr;
    int cambios_ = 0;  // changes of the product: grid edits and price-box changes

    TablaProveedores* tabla() const { return tabla_; }
    // Supplier rows count from 0 here; the grid's row 0 is its heading.
    QString celda(int fila, int columna) const {
        // Cells without an item read as an empty string, so a supplier with no contact name
        // compares equal to QString(). The + 1 skips the heading row.
        const QTableWidgetItem* it = tabla_->item(fila + 1, columna);
        return it ? it->text() : QString();
    }
    // Gives null for a cell that has no item, unlike celda, so use it on cells known to be filled.
    QTableWidgetItem* item(int fila, int columna) const { return tabla_->item(fila + 1, columna); }
    // Counts on the heading row being there, which init sees to by emptying the grid once; an
    // emptied grid then gives 0 and not -1.
    int filas() const { return tabla_->rowCount() - 1; }
    QStringList nombres() const {
        QStringList r;
        for (int i = 0; i < filas(); ++i) r << celda(i, TablaProveedores::kProveedor);
        return r;
    }
    // The card's clear and show steps, as the product window does them: the heading row alone,
    // then one row per stored supplier.
    void vaciarTabla() { tabla_->vaciar(); }
    // The third argument is the product's own price, which the grid shows for a supplier stored
    // without one.
    void llenarTabla(int id, const QString& precio) {
        ConexionBD bd(bd_);
        tabla_->Visualizar_Tabla_Proveedores_producto(bd, id, precio);
    }
    // Prices come back with a decimal point and two decimals, so 1.500,50 in the grid is 1500.50
    // here. The order is by supplier id, not by name as in the grid.
    QStringList prodpro(int idProducto) {
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT IDPROVEEDOR, costo FROM PRODPRO WHERE IDPRODUCTO = ? ORDER BY IDPROVEEDOR",
                                  {idProducto});
        QStringList r;
        while (q.next()) r << q.value(0).toString() + ":" + QString::number(q.value(1).toDouble(), 'f', 2);
        return r;
    }
    // The card's price box marks the product as changed on every change, as the card does.
    void mostrarProducto(int id, const QString& precio) {
        // Setting the text fires textChanged and may raise the counter, which is why the counter
        // is set to 0 last, after the grid has been filled too.
        precio_->setText(precio);
        vaciarTabla();
        llenarTabla(id, precio);
        cambios_ = 0;
    }
    static Respuesta eleccion(const QString& texto) { return Respuesta::texto_(texto); }

private slots:
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos();
        // The shell's globals are set before the frame is built. The currency symbol turns up
        // later in the price question, as in [ kg = ... € ].
        shell::Ruta_base_datos = bd_;
        shell::Simbolo_moneda = "€";
        tarjeta_ = std::make_unique<QWidget>();
        // The card's price box, a purchase price's box.
        precio_ = new QLineEdit(tarjeta_.get());
        shell::cajaNumerica(precio_, plataforma::TipoValor::PrecioCompra);
        unidad_ = new QComboBox(tarjeta_.get());
        unidad_->addItems({" ", "kg", "lt."});
        // The unit selected here is the one quoted in the price questions that the tests compare
        // word for word.
        unidad_->setCurrentText("kg");
        tabla_ = new TablaProveedores(tarjeta_.get());
        // Puts the heading row in place, on which the row arithmetic of the helpers above depends.
        vaciarTabla();
        auto* botones = new QHBoxLayout;
        auto* capa = new QVBoxLayout(tarjeta_.get());
        capa->addWidget(tabla_);
        capa->addLayout(botones);
        // Created after the grid, the button layout and the two boxes, since it works on the ones
        // it is given and makes none of them itself.
        marco_ = new ProveedoresFicha(tabla_, botones, precio_, unidad_);
        cambios_ = 0;
        // The connections come last, so that building the card is not counted as a change. With
        // marco_ as their context object they end when the frame is destroyed.
        connect(marco_, &ProveedoresFicha::modificado, marco_, [this] { ++cambios_; });
        connect(precio_, &QLineEdit::textChanged, marco_, [this] { ++cambios_; });
    }
    void cleanup() {
        // Runs after a failed test too. The card goes first, then the main window, and last the
        // supplier locator is cleared: one test registers a lambda that holds references to its
        // own local variables, which are gone by now.
        tarjeta_.reset();
        shell::MDI::descargar();
        registrarLocalizadorProveedor({});
    }

    // The buttons follow the grid however it is filled or emptied.
    void los_botones_siguen_a_la_tabla() {
        QVERIFY(!marco_->Quitar_proveedor()->isEnabled());
        QVERIFY(!marco_->Calcular_precio()->isEnabled());
        QCOMPARE(marco_->Anadir_proveedor()->objectName(), QString("Añadir_proveedor"));
        QCOMPARE(marco_->Ayuda_precio()->objectName(), QString("Ayuda_añadir_receta_base"));
        // The grid is filled directly, with no call to the frame, and the button must still become
        // enabled. The same goes for the emptying further down, which also has to bring the count
        // of ticked rows back to 0.
        llenarTabla(1, "12,50");
        QVERIFY(marco_->Calcular_precio()->isEnabled());
        marco_->pulsarTabla(1, 0);
        QVERIFY(marco_->Quitar_proveedor()->isEnabled());
        vaciarTabla();
        QVERIFY(!marco_->Quitar_proveedor()->isEnabled());
        QVERIFY(!marco_->Calcular_precio()->isEnabled());
        QCOMPARE(marco_->Proveedores_seleccionados(), 0);
    }

    void muestra_los_proveedores_del_producto() {
        mostrarProducto(1, "12,50");
        // Order by name with accents disregarded: sorting by character code would put Á after H
        // and L, and ÁLVAREZ E HIJOS would come last.
        QCOMPARE(nombres(), (QStringList{"ÁLVAREZ E HIJOS", "HUERTA DE ÁVILA", "LÁCTEOS MUÑOZ"}));
        QCOMPARE(celda(0, 0), QString("0"));
        QCOMPARE(celda(1, 1), QString("1"));
        QCOMPARE(celda(1, 3), QString("Íñigo Ruiz"));
        QCOMPARE(celda(2, 5), QString("12,00"));
        // Column 0 keeps the tick as the text 0 or 1. It is written in white, so the digit does
        // not stand out on a white row.
        QCOMPARE(item(0, 0)->foreground().color(), QColor(Qt::white));
        QVERIFY(marco_->Calcular_precio()->isEnabled());
        QVERIFY(!marco_->Quitar_proveedor()->isEnabled());
        // Product 5 has no suppliers: the heading stays alone and there is nothing to calculate
        // from.
        mostrarProducto(5, "3,40");
        QCOMPARE(filas(), 0);
        QVERIFY(!marco_->Calcular_precio()->isEnabled());
    }

    void marcar_y_desmarcar() {
        mostrarProducto(1, "12,50");
        marco_->pulsarTabla(2, 2);  // only the tick column ticks
        QCOMPARE(marco_->Proveedores_seleccionados(), 0);
        // Row 2 of the grid is supplier row 1 in the helpers, so the click and the checks below
        // speak of the same supplier.
        marco_->pulsarTabla(2, 0);
        QCOMPARE(celda(1, 0), QString("1"));
        QCOMPARE(marco_->Proveedores_seleccionados(), 1);
        // The tick colours the whole row, all six columns, and taking it away turns the row white
        // again.
        for (int c = 0; c < 6; ++c) QCOMPARE(item(1, c)->background().color(), QColor(0xE0, 0xE0, 0xE0));
        QVERIFY(marco_->Quitar_proveedor()->isEnabled());
        marco_->pulsarTabla(2, 0);
        QCOMPARE(celda(1, 0), QString("0"));
        QCOMPARE(item(1, 4)->background().color(), QColor(0xFF, 0xFF, 0xFF));
        QVERIFY(!marco_->Quitar_proveedor()->isEnabled());
        QCOMPARE(cambios_, 0);  // ticking changes nothing of the product
    }

    // With the mouse: a double-click is one click and one double-click.
    void con_el_raton() {
        mostrarProducto(1, "12,50");
        // The card must be on screen and wide enough for its columns, since the clicks below go to
        // real cell positions.
        tarjeta_->resize(900, 300);
        tarjeta_->show();
        QVERIFY(QTest::qWaitForWindowExposed(tarjeta_.get()));
        // The rectangle is in the viewport's coordinates, and for that reason the mouse events are
        // sent to the viewport and not to the table.
        const auto centro = [this](int fila, int columna) {
            return tabla_->visualRect(tabla_->model()->index(fila + 1, columna)).center();
        };
        // What the platform sends for a double-click: press, release, double-click, release.
        const auto dobleClic = [this](QPoint p) {
            QWidget* v = tabla_->viewport();
            QTest::mouseClick(v, Qt::LeftButton, {}, p);
            QMouseEvent doble(QEvent::MouseButtonDblClick, p, v->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
            // sendEvent delivers the event before it returns, so a local event object is enough.
            QApplication::sendEvent(v, &doble);
            QTest::mouseRelease(v, Qt::LeftButton, {}, p);
        };
        QTest::mouseClick(tabla_->viewport(), Qt::LeftButton, {}, centro(0, 0));
        QCOMPARE(celda(0, 0), QString("1"));
        QCOMPARE(cambios_, 0);
        // The tick goes from 1 to 0 with the click that opens the sequence. If the double-click
        // event toggled as well, it would end at 1 again.
        dobleClic(centro(0, 0));
        QCOMPARE(celda(0, 0), QString("0"));  // toggled once more by the first click
        QCOMPARE(cambios_, 1);                // and the double-click counts as an edit
        Guion g;
        g.responderTexto("Preguntar_Importe", "9");
        dobleClic(centro(2, TablaProveedores::kPrecio));
        // One question for the whole gesture: the single click on the price column asks nothing,
        // the double-click does.
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(celda(2, TablaProveedores::kPrecio), QString("9,00"));
    }

    void anadir_proveedor() {
        mostrarProducto(1, "12,50");
        marco_->pulsarTabla(3, 0);  // LÁCTEOS MUÑOZ ticked
        // Inserted after the card has been filled, so finding it in the list shows that the list
        // is read from the database no earlier than this.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR, Telefono) VALUES (9, 'CARNES ZAFRA', '924000111')");
        Guion g;
        g.responderCon("Preguntar_ListBox", [](const Peticion&) { return eleccion("CARNES ZAFRA"); });
        g.responderTexto("Preguntar_Importe", "13,3");
        marco_->Anadir_proveedor_Click();
        QCOMPARE(g.pedidas().size(), 2);
        const Peticion& lista = g.pedidas()[0];
        QCOMPARE(lista.titulo, QString("Paso 1/2 - Añadir proveedor a la ficha del Producto"));
        QCOMPARE(lista.texto, QString("A continuación, seleccione el proveedor que desea añadir a la ficha del Producto:"));
        // Suppliers already on the card are offered as well; choosing one of them is dealt with
        // after the choice, as the test for repeated suppliers shows.
        QVERIFY(lista.lista.contains("CARNES ZAFRA") && lista.lista.contains("LÁCTEOS MUÑOZ"));
        const Peticion& importe = g.pedidas()[1];
        QCOMPARE(importe.titulo, QString("Paso 2/2 - Añadir proveedor a la ficha del Producto"));
        QCOMPARE(importe.texto, QString("A continuación, introduzca el precio al que vende el proveedor:\n\n[ kg = ... € ]"));
        // A purchase price per unit: asked with its sub-cent digits.
        QCOMPARE(importe.datos.value("Formato").toString(), QString("#,##0.00##"));
        // The product's purchase price is proposed for the new supplier.
        QCOMPARE(importe.datos.value("Default").toString(), QString("12,50"));

        // The new row goes to its place by name, second of four, and not to the end. LÁCTEOS MUÑOZ
        // moves from row 2 to row 3 and must take its tick and its grey colour along.
        QCOMPARE(nombres(), (QStringList{"ÁLVAREZ E HIJOS", "CARNES ZAFRA", "HUERTA DE ÁVILA", "LÁCTEOS MUÑOZ"}));
        QCOMPARE(celda(1, 1), QString("9"));
        QCOMPARE(celda(1, 3), QString());
        QCOMPARE(celda(1, 4), QString("924000111"));
        QCOMPARE(celda(1, 5), QString("13,30"));
        QCOMPARE(celda(3, 0), QString("1"));  // the tick moved with its row
        QCOMPARE(item(3, 2)->background().color(), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(marco_->Proveedores_seleccionados(), 1);
        QCOMPARE(tabla()->currentColumn(), int(TablaProveedores::kProveedor));
        // A complete add counts as one change, although it inserts a row and fills several cells.
        QCOMPARE(cambios_, 1);
        QCOMPARE(precio_->text(), QString("12,50"));
    }

    void anadir_a_un_producto_sin_precio() {
        // A price box holding just blanks counts as no price. The add writes 0,00 into it and
        // proposes the same figure for the supplier.
        mostrarProducto(5, "  ");
        Guion g;
        g.responderTexto("Preguntar_ListBox", "HUERTA DE ÁVILA");
        // A price answered as one separator alone is 0, shown 0,00.
        g.responderTexto("Preguntar_Importe", ",");
        marco_->Anadir_proveedor_Click();
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(g.mensajes().isEmpty());
        QCOMPARE(precio_->text(), QString("0,00"));
        // Index 1 is the price question, which follows the supplier list.
        QCOMPARE(g.pedidas()[1].datos.value("Default").toString(), QString("0,00"));
        QCOMPARE(celda(0, 5), QString("0,00"));
        QVERIFY(marco_->Calcular_precio()->isEnabled());
    }

    void anadir_un_proveedor_repetido_data() {
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<QString>("enMensaje");
        QTest::newRow("igual") << "HUERTA DE ÁVILA" << "HUERTA DE ÁVILA";
        // Capitals and surrounding blanks do not make another supplier. The message quotes the
        // name as stored, not as it was answered.
        QTest::newRow("otras mayúsculas y blancos") << "  Huerta de Ávila " << "HUERTA DE ÁVILA";
    }
    void anadir_un_proveedor_repetido() {
        QFETCH(QString, elegido);
        QFETCH(QString, enMensaje);
        mostrarProducto(1, "12,50");
        Guion g;
        g.responderTexto("Preguntar_ListBox", elegido);
        // No price is queued: a repeated supplier is expected to end the add with this message,
        // before step 2.
        g.responder("mensaje", Boton::Aceptar);
        marco_->Anadir_proveedor_Click();
        const Peticion m = g.mensajes().value(0);
        QCOMPARE(m.texto, "El Proveedor seleccionado (" + enMensaje + ") ya se encuentra en la ficha del Producto.");
        QCOMPARE(m.titulo, QString("Añadir Proveedor a la ficha del Producto"));
        QCOMPARE(m.icono, Icono::Informacion);
        QCOMPARE(filas(), 3);
        QCOMPARE(cambios_, 0);
    }

    // The answer | is this test's own mark for pressing Cancel; other values are typed in as they
    // stand. That way cancelling and answering blank are tried for both steps.
    void anadir_cancelado_data() {
        QTest::addColumn<bool>("enLaLista");
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("lista cancelada") << true << "|";
        QTest::newRow("lista vacía") << true << "";
        QTest::newRow("precio cancelado") << false << "|";
        QTest::newRow("precio en blanco") << false << "  ";
    }
    void anadir_cancelado() {
        QFETCH(bool, enLaLista);
        QFETCH(QString, respuesta);
        mostrarProducto(1, "12,50");
        Guion g;
        if (enLaLista) {
            respuesta == "|" ? g.cancelar("Preguntar_ListBox") : g.responderTexto("Preguntar_ListBox", respuesta);
        } else {
            // This supplier is not on the card of product 1 yet, so the add gets past the first
            // step and the price question can be cancelled.
            g.responderTexto("Preguntar_ListBox", "PESCADOS DEL CANTÁBRICO");
            respuesta == "|" ? g.cancelar("Preguntar_Importe") : g.responderTexto("Preguntar_Importe", respuesta);
        }
        marco_->Anadir_proveedor_Click();
        // No answer left over proves that the dialogs really appeared; without this check, an add
        // that asked nothing would pass too.
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(filas(), 3);
        QCOMPARE(cambios_, 0);
    }

    void quitar_los_marcados() {
        mostrarProducto(1, "12,50");
        marco_->pulsarTabla(1, 0);
        marco_->pulsarTabla(3, 0);
        {
            // The inner block ends this script before the next one begins, so the answers and
            // recorded messages of the refusal do not mix with those of the acceptance.
            Guion g;
            g.responder("mensaje", Boton::No);
            marco_->Quitar_proveedor_Click();
            const Peticion m = g.mensajes().value(0);
            QCOMPARE(m.titulo, QString("Quitar Tabla_Proveedores de la ficha del Producto"));
            QCOMPARE(m.texto, QString("¿Está seguro de que desea quitar de la ficha del Producto los Proveedores "
                                      "seleccionados?\n\n[Los cambios no se harán efectivos hasta que no guarde el Producto]"));
            QCOMPARE(m.icono, Icono::Pregunta);
            QCOMPARE(m.botones, Botones::SiNo);
        }
        QCOMPARE(filas(), 3);
        QCOMPARE(cambios_, 0);
        Guion g;
        g.responder("mensaje", Boton::Si);
        marco_->Quitar_proveedor_Click();
        // Rows 1 and 3 were ticked and the one between them stays. Taking out the first shifts the
        // rest up, so this catches a removal that loses its place in the grid.
        QCOMPARE(nombres(), QStringList{"HUERTA DE ÁVILA"});
        QCOMPARE(marco_->Proveedores_seleccionados(), 0);
        QVERIFY(!marco_->Quitar_proveedor()->isEnabled());
        QVERIFY(marco_->Calcular_precio()->isEnabled());
        // Two rows removed in one go count as one change.
        QCOMPARE(cambios_, 1);
        // HUERTA DE ÁVILA is now the first row. Removing it leaves the heading alone and turns the
        // calculation off.
        marco_->pulsarTabla(1, 0);
        g.responder("mensaje", Boton::Si);
        marco_->Quitar_proveedor_Click();
        QCOMPARE(filas(), 0);
        QVERIFY(!marco_->Calcular_precio()->isEnabled());
    }

    void cambiar_un_precio() {
        mostrarProducto(1, "12,50");
        Guion g;
        g.responderTexto("Preguntar_Importe", "11,9");
        marco_->dobleClicTabla(2, TablaProveedores::kPrecio);
        const Peticion p = g.pedidas().value(0);
        QCOMPARE(p.titulo, QString("Modificar Precio de venta del Producto"));
        QCOMPARE(p.texto, QString("A continuación, introduzca el precio al que vende el proveedor 'HUERTA DE ÁVILA':\n\n"
                                  "[ kg = ... € ]"));
        // The proposal is the row's own price, 13,10, and not the product's 12,50.
        QCOMPARE(p.datos.value("Default").toString(), QString("13,10"));
        QCOMPARE(celda(1, 5), QString("11,90"));
        QCOMPARE(cambios_, 1);

        g.cancelar("Preguntar_Importe");
        marco_->dobleClicTabla(2, TablaProveedores::kPrecio);
        g.responderTexto("Preguntar_Importe", "");
        marco_->dobleClicTabla(2, TablaProveedores::kPrecio);
        QCOMPARE(celda(1, 5), QString("11,90"));
        QCOMPARE(cambios_, 1);  // a cancelled or blank price changes nothing

        // The thousands separator alone is 0 too.
        g.responderTexto("Preguntar_Importe", ".");
        marco_->dobleClicTabla(2, TablaProveedores::kPrecio);
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(g.mensajes().isEmpty());
        QCOMPARE(celda(1, 5), QString("0,00"));

        // Any other column marks the product as changed and asks nothing.
        cambios_ = 0;
        marco_->dobleClicTabla(2, TablaProveedores::kTelefono);
        QCOMPARE(cambios_, 1);
    }

    // For supplier prices 3, 7 and 2 the mean is 12 / 3 = 4,00, the highest 7,00 and the lowest
    // 2,00. An answer outside the three choices leaves the box at its 9,99.
    void calcular_el_precio_data() {
        QTest::addColumn<QString>("eleccion");
        QTest::addColumn<QString>("precio");
        QTest::newRow("medio") << "Precio medio" << "4,00";
        QTest::newRow("máximo") << "Precio máximo" << "7,00";
        QTest::newRow("mínimo") << "Precio mínimo" << "2,00";
        QTest::newRow("otra respuesta") << "Precio" << "9,99";
    }
    void calcular_el_precio() {
        QFETCH(QString, eleccion);
        QFETCH(QString, precio);
        // The product's rows are replaced before it is shown, because the calculation is checked
        // against these three prices and no others.
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM PRODPRO WHERE IDPRODUCTO = 7;"
                                        "INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (7, 1, 3), (7, 2, 7), (7, 5, 2);");
        mostrarProducto(7, "9,99");
        marco_->pulsarTabla(3, 0);  // ticked rows count too
        Guion g;
        g.responderTexto("Preguntar_ListBox", eleccion);
        marco_->Calcular_precio_Click();
        const Peticion p = g.pedidas().value(0);
        QCOMPARE(p.titulo, QString("Recalcular Precio de compra del Producto"));
        QCOMPARE(p.texto, QString("Seleccione el criterio por el que desea calcular el Precio de compra del Producto:\n\n"
                                  "* Nota: Para realizar el cálculo, no se tendrá en cuenta ningún método de cálculo por "
                                  "históricos (FIFO, LILO, FILO, LIFO, ...)"));
        QCOMPARE(p.lista, (QStringList{"Precio medio", "Precio máximo", "Precio mínimo"}));
        // The mean is the choice proposed at the start.
        QCOMPARE(p.datos.value("Default").toString(), QString("Precio medio"));
        QCOMPARE(precio_->text(), precio);
    }

    void calcular_cancelado_no_cambia_nada() {
        mostrarProducto(1, "12,50");
        Guion g;
        g.cancelar("Preguntar_ListBox");
        marco_->Calcular_precio_Click();
        // Cancelling must neither rewrite the box nor count as a change, even though the price has
        // already been read into the grid.
        QCOMPARE(precio_->text(), QString("12,50"));
        QCOMPARE(cambios_, 0);
    }

    void el_minimo_de_precios_por_encima_del_millon() {
        // The prices become 12.750.000, 13.100.000 and 12.000.000. A search for the minimum that
        // started from a fixed figure such as one million would return that figure, and the grid's
        // thousands separators have to be read properly as well.
        EntornoPrueba::ejecutarSql(bd_, "UPDATE PRODPRO SET costo = costo * 1000000 WHERE IDPRODUCTO = 1");
        mostrarProducto(1, "12,50");
        Guion g;
        g.responderTexto("Preguntar_ListBox", "Precio mínimo");
        marco_->Calcular_precio_Click();
        QCOMPARE(precio_->text(), QString("12.000.000,00"));
    }

    void guardar_deja_prodpro_como_la_tabla() {
        mostrarProducto(1, "12,50");
        marco_->pulsarTabla(1, 0);
        {
            Guion g;
            g.responder("mensaje", Boton::Si);
            marco_->Quitar_proveedor_Click();
            g.responderTexto("Preguntar_ListBox", "PESCADOS DEL CANTÁBRICO");
            g.responderTexto("Preguntar_Importe", "1.500,5");
            marco_->Anadir_proveedor_Click();
            g.responderTexto("Preguntar_Importe", "12,2");
            // Row 1 is HUERTA DE ÁVILA since ÁLVAREZ E HIJOS was removed. With the add and this
            // change the grid now differs from the database in all three ways: a row fewer, a row
            // more and a new price.
            marco_->dobleClicTabla(1, TablaProveedores::kPrecio);  // HUERTA DE ÁVILA
        }
        // The product's save: its row and then the grid's rows, one transaction.
        {
            // Locals are destroyed in reverse order, so this object outlives the transaction and
            // the connection declared after it.
            registro::FilasSinRegistro recogida;
            ConexionBD bd(bd_);
            Transaccion t(bd);
            GuardadoProducto::escribirProveedores(bd, 1, tabla_->filas());
            // The block closes right after the confirmation, so prodpro reads the result through a
            // new connection once the writing one is gone.
            t.confirmar();
        }
        QCOMPARE(prodpro(1), (QStringList{"1:12.20", "2:12.00", "3:1500.50"}));
        // Shown again, the grid reads what it wrote.
        mostrarProducto(1, "12,50");
        QCOMPARE(nombres(), (QStringList{"HUERTA DE ÁVILA", "LÁCTEOS MUÑOZ", "PESCADOS DEL CANTÁBRICO"}));
        // The price typed as 1.500,5 went to the database as a number and comes back with its
        // separator and two decimals.
        QCOMPARE(celda(2, 5), QString("1.500,50"));
    }

    // The grid is filled here with no product behind it. Its rows carry no product id; the id is
    // given at the save, which is what lets a new product collect suppliers before it has one.
    void un_producto_nuevo_recibe_proveedores() {
        vaciarTabla();
        precio_->setText("");
        Guion g;
        g.responderTexto("Preguntar_ListBox", "LÁCTEOS MUÑOZ");
        g.responderTexto("Preguntar_Importe", "2");
        marco_->Anadir_proveedor_Click();
        {
            registro::FilasSinRegistro recogida;
            ConexionBD bd(bd_);
            Transaccion t(bd);
            // The product's row goes in before its supplier rows and in the same transaction, so
            // both are confirmed together.
            bd.ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES (17, 'LECHE', 10002)");
            GuardadoProducto::escribirProveedores(bd, 17, tabla_->filas());
            t.confirmar();
        }
        QCOMPARE(prodpro(17), QStringList{"2:2.00"});
    }

    // The supplier link opens the supplier window when the user may use the suppliers.
    void abrir_la_ficha_del_proveedor() {
        // The main window of a program without users, then the test data.
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos("inicio.mdb"));
        // A fixed screen size keeps the main window's layout from depending on the machine that
        // runs the test; the empty function at the end takes it away again.
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        {
            // The script is in place while the main window starts and ends with the block, so
            // nothing it records gets into the checks below.
            Guion g;
            shell::Main();
        }
        shell::MDI* mdi = shell::MDI::existente();
        QVERIFY(mdi);
        // The program was started on the empty database; from here on the lookups need the one
        // that holds the suppliers.
        shell::Ruta_base_datos = bd_;
        // A plain widget will do as the window, because the locator registered below takes care of
        // placing it at a supplier.
        shell::MDI::registrarVentana("Proveedores", "Proveedores", [] { return new QWidget; });
        QList<qint64> localizados;
        QWidget* abierta = nullptr;
        // Captures the locals by reference, so it must not be called once this test has returned;
        // cleanup unregisters it.
        registrarLocalizadorProveedor([&](QWidget* w, qint64 id) {
            abierta = w;
            localizados << id;
            return true;
        });
        mostrarProducto(1, "12,50");
        // The right to use the suppliers is read from the state of this menu entry, so switching
        // it on and off plays both kinds of user.
        mdi->item("menu_proveedores")->setEnabled(true);
        marco_->dobleClicTabla(2, TablaProveedores::kProveedor);
        // Grid row 2 is HUERTA DE ÁVILA, whose id is 1: the locator gets the supplier's id, not
        // the row number.
        QCOMPARE(localizados, QList<qint64>{1});
        QVERIFY(abierta);
        QCOMPARE(abierta->objectName(), QString("Proveedores"));
        QCOMPARE(cambios_, 1);  // as any double-click on the grid

        // Without the right to the suppliers: a message, and no window.
        mdi->item("menu_proveedores")->setEnabled(false);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        marco_->dobleClicTabla(3, TablaProveedores::kProveedor);
        // The list still holds just the first id, so the refused double-click never got as far as
        // the locator.
        QCOMPARE(localizados, QList<qint64>{1});
        const Peticion m = g.mensajes().value(0);
        QCOMPARE(m.texto, QString("No tiene permiso para acceder al módulo de Proveedores."));
        QCOMPARE(m.titulo, QString("Ver detalle"));
        QCOMPARE(m.icono, Icono::Informacion);
        establecerMedidorPantalla({});
    }

    // Until the supplier window registers its own way in, a record window is opened in its
    // browse-only detail mode at the supplier.
    void la_ficha_del_proveedor_solo_se_consulta() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos("inicio.mdb"));
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        {
            Guion g;
            shell::Main();
        }
        shell::MDI* mdi = shell::MDI::existente();
        QVERIFY(mdi);
        shell::Ruta_base_datos = bd_;
        // No locator is registered in this test, so the window must be a real record window that
        // can be placed at a supplier without one.
        shell::MDI::registrarVentana("Proveedores", "Proveedores", [] { return new ProveedoresProvisional; });
        mostrarProducto(1, "12,50");
        // The cast yields null if nothing was opened or if it is another kind of window, and the
        // check after it covers both.
        auto* w = dynamic_cast<ProveedoresProvisional*>(Ver_ficha_proveedor(2));
        QVERIFY(w);
        QCOMPARE(w->mostrado, QString("LÁCTEOS MUÑOZ"));
        QCOMPARE(w->estado(), registro::Formulario_registro::Estado::DetalleConsulta);
        // Besides the state, the button itself is checked: a supplier opened from the product card
        // cannot be saved there.
        QVERIFY(!w->boton("Guardar")->isEnabled());
        establecerMedidorPantalla({});
    }

    void ayuda_del_precio_unitario() {
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        Ayuda_precio_unitario();
        const Peticion m = g.mensajes().value(0);
        QCOMPARE(m.titulo, QString("Precio unitario"));
        // The text is long, so its beginning and its end are compared; a change in the middle
        // would go unnoticed here.
        QVERIFY(m.texto.startsWith("El precio unitario que introduzca debe estar relacionado con la unidad en que se mide "
                                   "el producto.\n\n* Ejemplo #1: En caso de que el producto sea 'Aceite de girasol / 5 litros'"));
        QVERIFY(m.texto.endsWith("independientemente de que éste venga en paquetes de 250 gramos."));
        QCOMPARE(m.icono, Icono::Informacion);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the code that moc generates for it has to
// be included in this same file, after the class.
PRUEBA_MAIN(PruebaProveedoresFicha)
#include "prueba_proveedores_ficha.moc"
