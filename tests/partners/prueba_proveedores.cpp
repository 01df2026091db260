/*
 * Exercises the supplier window as a chain from screen to tables and back: a double-click or an
 * add button changes a row of a price list, the row is marked, and Guardar writes the card, the
 * price rows and, if the user agrees, the purchase price of the products concerned. Prompts are
 * answered by a Guion, whose answers must be queued before the action and in the order asked. The
 * last slots test the lookup functions on their own, and the link with the product window, which
 * edits the same price rows.
 */
#include "apoyo_socios.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "guion.h"
#include "partners/consultas.h"
#include "partners/proveedores.h"
#include "platform/bd.h"
#include "platform/programa.h"
#include "platform/formato.h"
#include "platform/ventanas.h"
#include "products/escritor_precios.h"
#include "products/productos.h"
#include "products/tabla_proveedores.h"
#include "prueba_main.h"
#include "registro/filas_enlazadas.h"
#include "registro/lista_registros.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>
#include <memory>

using namespace plataforma;
using socios::Proveedores;
using socios::TablaPrecios;

namespace {

std::unique_ptr<Proveedores> abrir() { return pruebas::abrirPropia<Proveedores>(); }

// The data row of the list whose name is `nombre`; -1 when none.
int filaDe(const TablaPrecios* t, const QString& nombre) {
    // Row 0 of the table holds the column titles, so data rows run from 1. This is also why
    // callers can check for a result greater than 0.
    for (int f = 1; f < t->rowCount(); ++f)
        if (t->fila(f).nombre == nombre) return f;
    return -1;
}

Respuesta texto(const QString& t) { return Respuesta::texto_(t); }

}  // namespace

// The supplier window on the shared test data: the card, the price lists, the one save of
// supplier, prices and purchase prices, the searches, the delete rules and the lookups.
class PruebaProveedores : public apoyo::PruebaSocios {
    Q_OBJECT
    // A product sold by suppliers 2 and 3 at 4,00 and 6,50 and by supplier 1 at `aqui`.
    void productoConPrecios(double otro1, double otro2, double aqui) {
        // The stored purchase price, 4.80, is not the mean of the usual prices: (4 + 6.5 + 4.5) /
        // 3 is 5. A product still at 4.80 after a save is therefore one whose price was not
        // recomputed.
        ejecutar(QString("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) "
                         "VALUES (20, 'PUERRO', 'kg', 4.80, 8020);"
                         "INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (20, 2, %1), (20, 3, %2), "
                         "(20, 1, %3);")
                     .arg(otro1)
                     .arg(otro2)
                     .arg(aqui));
    }
    // Supplier 1 on screen with PUERRO (4,00 and 6,50 elsewhere, 4,50 here) re-priced by
    // double-click to `nuevo`.
    std::unique_ptr<Proveedores> puerroCambiado(Guion& g, const QString& nuevo) {
        // The steps have an order: the product must exist before the window reads supplier 1, and
        // the price must be queued before the double-click that asks for it. The window is
        // returned unsaved, with the row marked, and the caller queues the answers for the save in
        // the same Guion.
        productoConPrecios(4.0, 6.5, 4.5);
        auto w = abrir();
        // QVERIFY contains a plain return, which does not compile in a function that returns a
        // value, so the failure is reported directly.
        if (!w->Localizar_Proveedor_Id(1)) QTest::qFail("proveedor 1", __FILE__, __LINE__);
        g.responderTexto("Preguntar_Importe", nuevo);
        w->dobleClicProductos(filaDe(w->Tabla_Productos(), "PUERRO"), TablaPrecios::kPrecio);
        return w;
    }

private slots:
    void init() {
        preparar();
        // Prices are read and shown with these globals. The slots type "4,50" and expect "22,50",
        // so the separators are fixed here and not left to the machine's settings.
        shell::Simbolo_moneda = "€";
        shell::Separador_decimal = ",";
        shell::Separador_miles = ".";
    }
    void cleanup() { terminar(); }

    // ---- The card ----------------------------------------------------------------------

    void primera_carga_y_tarjeta() {
        auto w = abrir();
        QCOMPARE(w->Caption(), QString("Proveedores - 1 / 5"));
        // ÁLVAREZ comes first of the five because the accent is ignored in sorting; by character
        // code it would be last.
        QCOMPARE(w->PROVEEDOR()->text(), QString("ÁLVAREZ E HIJOS"));
        QCOMPARE(w->Familia()->currentText(), QString("VARIOS"));
        QCOMPARE(w->texto("Persona_de_contacto_1"), QString("Ángel Álvarez"));
        QCOMPARE(w->Tabla_Productos()->filasDatos(), 2);
        QCOMPARE(w->Num_productos()->text(), QString("Número de productos: 2"));
        // Other families keep their wine rows, hidden.
        QVERIFY(!w->seccionVinosVisible());
        QCOMPARE(w->Tabla_vinos()->filasDatos(), 1);
        // Loading fills the fields and the lists from code, and that must not count as an edit, or
        // the user would be asked to save a record never touched.
        QVERIFY(!w->Registro_modificado());
        QCOMPARE(w->Familia()->itemText(0), QString(" "));
    }

    void vinos_y_licores_muestra_los_vinos() {
        auto w = abrir();
        QVERIFY(w->Localizar_Proveedor_Id(4));
        QCOMPARE(w->PROVEEDOR()->text(), QString("BODEGAS PEÑA"));
        QVERIFY(w->seccionVinosVisible());
        QCOMPARE(w->Tabla_vinos()->filasDatos(), 2);
        QCOMPARE(w->Tabla_vinos()->fila(1).nombre, QString("PESQUERA CRIANZA"));
        QCOMPARE(w->Tabla_vinos()->fila(1).precio, QString("22,50"));
        QCOMPARE(w->Tabla_vinos()->fila(1).unidad, QString("0,75 l"));
        // The family decides whether the wines are visible, and it does so as soon as it is
        // picked, without a save. The change itself counts as an edit.
        w->Familia()->setCurrentIndex(w->Familia()->findText("VARIOS"));
        QVERIFY(!w->seccionVinosVisible());
        QVERIFY(w->Registro_modificado());
        // A twin of the family stored with a blank after its name: the list says its key, and
        // picked it shows the wines all the same.
        ejecutar("INSERT INTO Familias_proveedores (Id, Familia_proveedor) VALUES (990, 'VINOS Y LICORES ');");
        w->cargar_listas();
        // Two families now read the same but for a blank, so the text alone cannot tell them
        // apart. textoEnLista gives the text under which key 990 stands in the list.
        const int gemela = w->Familia()->findText(registro::textoEnLista(w->Familia(), 990));
        QVERIFY(gemela > 0);
        QVERIFY(w->Familia()->itemText(gemela).endsWith("(nº 990)"));
        w->Familia()->setCurrentIndex(gemela);
        QVERIFY(w->seccionVinosVisible());
        w->establecerModificado(false);
    }

    void otras_familias_conservan_sus_vinos_al_guardar() {
        auto w = abrir();  // ÁLVAREZ E HIJOS, VARIOS, one wine price
        // A change to the card alone is enough here, since a save writes the price rows back as
        // well. The wine rows are hidden for this family, and they must survive because the table
        // still holds them.
        w->escribir("tipodepago", "Transferencia a 30 días");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        // filas() gives one string for each row, with the columns joined by a colon: "1:17.9" is
        // wine 1 at 17.9.
        QCOMPARE(filas("SELECT IDVINO, costo FROM PROVVINO WHERE IDPROVEEDOR = 5"), QStringList{"1:17.9"});
        QCOMPARE(filas("SELECT IDPRODUCTO, costo FROM PRODPRO WHERE IDPROVEEDOR = 5 ORDER BY IDPRODUCTO"),
                 (QStringList{"1:12.75", "9:14.5"}));
        QCOMPARE(valor("SELECT tipodepago FROM PROVEEDORES WHERE IDPROVEEDOR = 5").toString(),
                 QString("Transferencia a 30 días"));
        // An empty field is stored as Null; the blank family as one blank.
        QVERIFY(valor("SELECT Fax FROM PROVEEDORES WHERE IDPROVEEDOR = 5").isNull());
    }

    void las_dos_direcciones_de_correo_en_su_sitio() {
        auto w = abrir();
        w->escribir("Email_contacto_1", "uno@ejemplo.es");
        w->escribir("Email_contacto_2", "dos@ejemplo.es");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        // The two column names differ by little more than case and a digit, which makes them easy
        // to swap. They need the double quotes because of the hyphen, which SQL would read as a
        // minus.
        QCOMPARE(valor("SELECT \"E-MAIL\" FROM PROVEEDORES WHERE IDPROVEEDOR = 5").toString(), QString("uno@ejemplo.es"));
        QCOMPARE(valor("SELECT \"e-mail1\" FROM PROVEEDORES WHERE IDPROVEEDOR = 5").toString(), QString("dos@ejemplo.es"));
        // Going to the next record and back makes the window read the supplier again. The check
        // below thus covers loading as well as saving; two mistakes that cancel out would be
        // caught by the SQL checks above.
        w->pulsarBoton("Posterior");
        w->pulsarBoton("Anterior");
        QCOMPARE(w->texto("Email_contacto_1"), QString("uno@ejemplo.es"));
        QCOMPARE(w->texto("Email_contacto_2"), QString("dos@ejemplo.es"));
    }

    void nombre_obligatorio_y_unico() {
        auto w = abrir();
        w->PROVEEDOR()->setText("   ");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Los siguientes campos son obligatorios:\n\n   - Nombre del Proveedor"));
        QCOMPARE(g.mensajes().last().titulo, QString("Campos obligatorios"));
        // Outer blanks and case are ignored when names are compared, also for the accented letter.
        // SQLite's own case folding handles ASCII only, so "ávila" and "ÁVILA" would not match by
        // it.
        w->PROVEEDOR()->setText(" huerta de ávila ");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Ya existe otro Proveedor con el mismo Nombre"));
        // After a refusal the record is still marked as modified: nothing was written, and the
        // text typed is still waiting to be saved.
        QVERIFY(w->Registro_modificado());
    }

    void un_proveedor_nuevo_toma_el_mayor_numero_mas_uno() {
        // The price rows go before the suppliers they refer to. Suppliers 2 and 40 remain, so the
        // new number has to be 40 + 1 = 41; two rows plus one would give 3.
        ejecutar("DELETE FROM PRODPRO; DELETE FROM PROVVINO; DELETE FROM PROVEEDORES WHERE IDPROVEEDOR NOT IN (2, 5);"
                 "UPDATE PROVEEDORES SET IDPROVEEDOR = 40 WHERE IDPROVEEDOR = 5;");
        {
            ConexionBD bd(bd_);
            QCOMPARE(socios::Ultimo_Id_Proveedor(bd), qint64(40));
        }
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        QCOMPARE(w->Caption(), QString("Proveedores - Nuevo proveedor"));
        w->PROVEEDOR()->setText("CARNES ZAFRA");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(w->Id_registro().toLongLong(), qint64(41));
        QCOMPARE(valor("SELECT PROVEEDOR FROM PROVEEDORES WHERE IDPROVEEDOR = 41").toString(), QString("CARNES ZAFRA"));
    }

    // ---- Prices and the purchase price -------------------------------------------------

    void recalcular_el_precio_de_compra_data() {
        // otro1 and otro2 are the prices of suppliers 2 and 3, antes the price of supplier 1 and
        // nuevo the text typed over it. A negative otro2 means that supplier 3 does not sell the
        // product.
        QTest::addColumn<double>("otro1");
        QTest::addColumn<double>("otro2");
        QTest::addColumn<double>("antes");
        QTest::addColumn<QString>("nuevo");
        QTest::addColumn<bool>("si");
        QTest::addColumn<double>("precioCompra");
        // A purchase price keeps four decimals: (4 + 6,5 + 5) / 3 is 5,1667.
        QTest::newRow("sí") << 4.00 << 6.50 << 4.50 << "5" << true << 5.1667;
        QTest::newRow("no") << 4.00 << 6.50 << 4.50 << "5" << false << 4.80;
        // Half of the fourth decimal rounds away from zero: (1,00 + 1,0001) / 2 is 1,0001.
        QTest::newRow("medio diezmilésimo") << 1.00 << -1.0 << 1.00 << "1,0001" << true << 1.0001;
    }
    void recalcular_el_precio_de_compra() {
        QFETCH(double, otro1);
        QFETCH(double, otro2);
        QFETCH(double, antes);
        QFETCH(QString, nuevo);
        QFETCH(bool, si);
        QFETCH(double, precioCompra);
        productoConPrecios(otro1, otro2, antes);
        // Removes the row just inserted with the negative price, so the mean is taken over two
        // suppliers instead of three.
        if (otro2 < 0) ejecutar("DELETE FROM PRODPRO WHERE IDPRODUCTO = 20 AND IDPROVEEDOR = 3");
        auto w = abrir();
        QVERIFY(w->Localizar_Proveedor_Id(1));
        const int fila = filaDe(w->Tabla_Productos(), "PUERRO");
        QVERIFY(fila > 0);
        Guion g;
        g.responderTexto("Preguntar_Importe", nuevo);
        // The column decides what a double-click does: on the price it asks for a new one, on the
        // name it opens the product window, as the last slot shows.
        w->dobleClicProductos(fila, TablaPrecios::kPrecio);
        QCOMPARE(g.pedidas().last().titulo, QString("Modificar Precio de venta del Producto"));
        QCOMPARE(g.pedidas().last().texto,
                 QString("A continuación, introduzca el precio al que vende el producto 'PUERRO':\n\n[ kg = ... € ]"));
        QVERIFY(w->Tabla_Productos()->fila(fila).cambiada);
        QVERIFY(w->Registro_modificado());
        // Two messages come up during the save: first whether to recompute the purchase price,
        // then the notice that it was saved. Answering No still saves the supplier's new price and
        // leaves the purchase price at 4.80.
        g.responder("mensaje", si ? Boton::Si : Boton::No);
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        // The last message is the saved notice, so the question is the one before it. value()
        // gives an empty Peticion if the index is out of range, and the comparison then fails
        // cleanly.
        const Peticion pregunta = g.mensajes().value(g.mensajes().size() - 2);
        QCOMPARE(pregunta.titulo, QString("Actualizar Precios de compra"));
        QCOMPARE(pregunta.texto, socios::kPreguntaRecalcular);
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(valor("SELECT preciomediodecompra FROM PRODUCTOS WHERE IDPRODUCTO = 20").toDouble(), precioCompra);
        // The expected price is read from the typed text with the program's own number reader, so
        // "1,0001" is compared as 1.0001.
        QCOMPARE(valor("SELECT costo FROM PRODPRO WHERE IDPRODUCTO = 20 AND IDPROVEEDOR = 1").toDouble(),
                 LeerNumero(nuevo));
        // Other products of the supplier keep their purchase price.
        QCOMPARE(valor("SELECT preciomediodecompra FROM PRODUCTOS WHERE IDPRODUCTO = 1").toDouble(), 12.50);
        // The list is read again: no marks left, so the next save asks nothing.
        QVERIFY(!w->Tabla_Productos()->hayCambios());
        QVERIFY(!w->Registro_modificado());
    }

    void el_mismo_precio_no_marca_la_fila() {
        productoConPrecios(4.0, 6.5, 4.5);
        auto w = abrir();
        QVERIFY(w->Localizar_Proveedor_Id(1));
        const int fila = filaDe(w->Tabla_Productos(), "PUERRO");
        Guion g;
        // Typing the price already there is not a change. The mark matters because it is what
        // later brings up the recompute question in the save.
        g.responderTexto("Preguntar_Importe", "4,50");
        w->dobleClicProductos(fila, TablaPrecios::kPrecio);
        QVERIFY(!w->Tabla_Productos()->fila(fila).cambiada);
        // A cancelled price changes nothing, not even the record.
        w->establecerModificado(false);
        g.cancelar("Preguntar_Importe");
        w->dobleClicProductos(fila, TablaPrecios::kPrecio);
        QVERIFY(!w->Registro_modificado());
        // A price answered as one separator alone is 0, shown 0,00.
        g.responderTexto("Preguntar_Importe", ",");
        w->dobleClicProductos(fila, TablaPrecios::kPrecio);
        // No answers left in the queue shows that the prompt accepted the lone separator at once,
        // and no message means it raised no complaint.
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(g.mensajes().isEmpty());
        QCOMPARE(w->Tabla_Productos()->fila(fila).precio, QString("0,00"));
        QVERIFY(w->Tabla_Productos()->fila(fila).cambiada);
        // A negative price is refused by the prompt as the price boxes refuse it (its window says
        // so, titled with its caption, and stays open); cancelled then, the row keeps its price.
        g.responderTexto("Preguntar_Importe", "-3");
        g.responder("mensaje", Boton::Aceptar);
        g.cancelar("Preguntar_Importe");
        w->dobleClicProductos(fila, TablaPrecios::kPrecio);
        QCOMPARE(g.mensajes().last().texto, QString("'-3' no es válido: este campo no admite números negativos."));
        QCOMPARE(g.mensajes().last().titulo, QString(" Modificar Precio de venta del Producto"));
        // The price kept is 0,00, the one set by the step before, not the 4,50 the row began with.
        QCOMPARE(w->Tabla_Productos()->fila(fila).precio, QString("0,00"));
        QCOMPARE(g.pendientes(), 0);
    }

    void cambio_rapido_marca_y_un_cancelado_conserva_precios() {
        auto w = abrir();
        QVERIFY(w->Localizar_Proveedor_Id(1));  // five products
        QCOMPARE(w->Tabla_Productos()->filasDatos(), 5);
        const QString primero = w->Tabla_Productos()->fila(1).precio;
        Guion g;
        // The quick change goes down the list asking for one price after another, so the three
        // entries are for rows 1, 2 and 3.
        g.responderTexto("Preguntar_Importe", primero);  // the same price: no mark
        g.responderTexto("Preguntar_Importe", "9,99");
        g.cancelar("Preguntar_Importe");
        w->Command1_Click();
        // Three prompts for five products: the cancel on the third ends the walk. What was entered
        // before it stays, so row 2 keeps its 9,99.
        QCOMPARE(g.pedidas().size(), 3);
        QVERIFY(!w->Tabla_Productos()->fila(1).cambiada);
        QCOMPARE(w->Tabla_Productos()->fila(2).precio, QString("9,99"));
        QVERIFY(w->Tabla_Productos()->fila(2).cambiada);
        QVERIFY(w->Registro_modificado());
        // Any marked row brings the question.
        g.responder("mensaje", Boton::No);
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        // One marked row is enough to bring the question, and it is the first message of the save.
        QCOMPARE(g.mensajes().first().titulo, QString("Actualizar Precios de compra"));
    }

    void un_producto_borrado_entretanto_se_salta() {
        Guion g;
        auto w = puerroCambiado(g, "5");
        ejecutar("DELETE FROM PRODUCTOS WHERE IDPRODUCTO = 20");  // another copy of the program
        g.responder("mensaje", Boton::Si);
        // Three answers for the save: Sí to the recompute question, then one each for the notice
        // about the missing product and the notice that the rest was saved.
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.pendientes(), 0);
        // Its price row is not written back, and the save names it.
        const QList<Peticion> m = g.mensajes();
        QCOMPARE(m[m.size() - 2].texto, registro::mensajeSinRegistro({"   - Producto: PUERRO"}, "del proveedor"));
        QCOMPARE(m.last().texto, QString("Información guardada correctamente."));
        QCOMPARE(valor("SELECT count(*) FROM PRODUCTOS WHERE IDPRODUCTO = 20").toInt(), 0);
        // The window still had the row in memory. Writing it back would leave a price for a
        // product that is gone.
        QCOMPARE(valor("SELECT count(*) FROM PRODPRO WHERE IDPRODUCTO = 20 AND IDPROVEEDOR = 1").toInt(), 0);
    }

    void un_fallo_al_guardar_no_escribe_nada() {
        productoConPrecios(4.0, 6.5, 4.5);
        // A price of 99 cannot be stored: the save fails after it has deleted the old prices.
        ejecutar("CREATE TRIGGER fallo BEFORE INSERT ON PRODPRO WHEN NEW.costo = 99 "
                 "BEGIN SELECT RAISE(ABORT, 'precio rechazado'); END;");
        // Snapshots from before the window is opened, each with a fixed order, so the later
        // comparison is about content and not about how the engine returns the rows.
        const QStringList prodpro = filas("SELECT * FROM PRODPRO ORDER BY IDPRODUCTO, IDPROVEEDOR");
        const QStringList provvino = filas("SELECT * FROM PROVVINO ORDER BY IDPROVEEDOR, IDVINO");
        const QStringList productos = filas("SELECT IDPRODUCTO, preciomediodecompra FROM PRODUCTOS ORDER BY 1");
        auto w = abrir();
        QVERIFY(w->Localizar_Proveedor_Id(1));
        // The card is edited along with the price. The failure comes from the price row, and the
        // town must stay unwritten too, which shows that both belong to one transaction.
        w->escribir("poblacion", "Arévalo");
        Guion g;
        g.responderTexto("Preguntar_Importe", "99");
        w->dobleClicProductos(filaDe(w->Tabla_Productos(), "PUERRO"), TablaPrecios::kPrecio);
        g.responder("mensaje", Boton::Si);        // recompute
        g.responder("mensaje", Boton::Aceptar);   // the error
        w->pulsarBoton("Guardar");
        // RAISE(ABORT) undoes just the statement that failed. The earlier deletes of the same save
        // come back only if the save rolls its transaction back.
        QVERIFY(g.mensajes().last().titulo.startsWith("Error Nº"));
        QVERIFY(g.mensajes().last().detalle.contains("precio rechazado"));  // the engine's text: in the details
        for (const Peticion& m : g.mensajes()) QVERIFY(m.texto != "Información guardada correctamente.");
        QCOMPARE(filas("SELECT * FROM PRODPRO ORDER BY IDPRODUCTO, IDPROVEEDOR"), prodpro);
        QCOMPARE(filas("SELECT * FROM PROVVINO ORDER BY IDPROVEEDOR, IDVINO"), provvino);
        QCOMPARE(filas("SELECT IDPRODUCTO, preciomediodecompra FROM PRODUCTOS ORDER BY 1"), productos);
        QCOMPARE(valor("SELECT poblacion FROM PROVEEDORES WHERE IDPROVEEDOR = 1").toString(), QString("Ávila"));
        // Nothing on screen is lost.
        QVERIFY(w->Registro_modificado());
        QCOMPARE(w->texto("poblacion"), QString("Arévalo"));
        // The window keeps the refused price on screen and the record stays modified, so the user
        // can correct it and save again.
        QCOMPARE(w->Tabla_Productos()->fila(filaDe(w->Tabla_Productos(), "PUERRO")).precio, QString("99,00"));
    }

    // ---- Adding, ticking and removing ---------------------------------------------------

    void anadir_producto_y_repetido() {
        // Product 21 has a purchase price to offer as default. Product 22 has none, and carries an
        // apostrophe in its name.
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
                 "(21, 'Ñora seca', 'kg', 18.00, 11003), (22, 'Salsa d''Arcy', 'lt.', NULL, 11004);");
        auto w = abrir();
        QVERIFY(w->Localizar_Proveedor_Id(1));
        Guion g;
        g.responderCon("Preguntar_ListBox", [](const Peticion&) { return texto("Ñora seca"); });
        // The answer lacks a second decimal on purpose: "12,5" has to show as "12,50" in the list.
        // The prompt's default, 18,00, is the product's purchase price, not one from another
        // supplier.
        g.responderTexto("Preguntar_Importe", "12,5");
        w->Anadir_producto_Click();
        QCOMPARE(g.pedidas()[0].titulo, QString("Paso 1/2 - Añadir Producto a la ficha del Proveedor"));
        QVERIFY(g.pedidas()[0].lista.contains("Ñora seca"));
        QCOMPARE(g.pedidas()[1].texto,
                 QString("A continuación, introduzca el precio al que vende el Producto:\n\n[ kg = ... € ]"));
        QCOMPARE(g.pedidas()[1].datos.value("Default").toString(), QString("18,00"));
        const int fila = filaDe(w->Tabla_Productos(), "Ñora seca");
        QVERIFY(fila > 0);
        QCOMPARE(w->Tabla_Productos()->fila(fila).id, qint64(21));
        QCOMPARE(w->Tabla_Productos()->fila(fila).precio, QString("12,50"));
        QCOMPARE(w->Num_productos()->text(), QString("Número de productos: 6"));
        QVERIFY(w->Registro_modificado());

        // The name is matched without outer blanks or case, and the repetition is found before any
        // price is asked, so no price is queued. Product 21 is not saved yet, so the check looks
        // at the list on screen, not at the table.
        g.responderTexto("Preguntar_ListBox", "  ñora SECA ");
        g.responder("mensaje", Boton::Aceptar);
        w->Anadir_producto_Click();
        QCOMPARE(g.mensajes().last().texto,
                 QString("El Producto seleccionado (ÑORA SECA) ya se encuentra en la ficha del Proveedor."));
        QCOMPARE(g.mensajes().last().titulo, QString("Añadir Producto a la ficha del Proveedor"));
        QCOMPARE(w->Tabla_Productos()->filasDatos(), 6);

        // An apostrophe in a name, and no purchase price: the prompt offers 0,00.
        g.responderTexto("Preguntar_ListBox", "Salsa d'Arcy");
        g.responderTexto("Preguntar_Importe", "3");
        w->Anadir_producto_Click();
        QCOMPARE(g.pedidas().last().datos.value("Default").toString(), QString("0,00"));
        QCOMPARE(w->Tabla_Productos()->fila(filaDe(w->Tabla_Productos(), "Salsa d'Arcy")).id, qint64(22));
    }

    void anadir_vino_en_otro_volumen() {
        // Two wines share a name and differ in the bottle. Supplier 4 already sells the smaller
        // one, so the name alone cannot decide whether a wine is repeated.
        ejecutar("INSERT INTO Vinos (Idvino, nombre, volbotellas, preciocosto) VALUES "
                 "(10, 'Viña Sol', '0,75 l', 5.20), (11, 'Viña Sol', '1,5 l', 9.80);"
                 "INSERT INTO PROVVINO (IDPROVEEDOR, IDVINO, costo) VALUES (4, 10, 5.00);");
        auto w = abrir();
        QVERIFY(w->Localizar_Proveedor_Id(4));
        Guion g;
        g.responderTexto("Preguntar_ListBox_RS", "Viña Sol");
        // The volume is picked only if it is really offered; otherwise the answer is "?", and the
        // checks on the list below fail.
        g.responderCon("Preguntar_ListBox", [](const Peticion& p) {
            return texto(p.lista.contains("1,5 l") ? "1,5 l" : "?");
        });
        g.responderTexto("Preguntar_Importe", "10");
        w->Anadir_vino_Click();
        QCOMPARE(g.pedidas()[1].titulo, QString("Paso 2/3 - Añadir Vino a la ficha del Proveedor"));
        // A column picker of its wizard: opened dropped down, after its empty item.
        QCOMPARE(g.pedidas()[1].datos.value("Desplegado").toInt(), 1);
        QCOMPARE(g.pedidas()[1].datos.value("Vacio").toInt(), 1);
        QCOMPARE(g.pedidas()[2].texto,
                 QString("A continuación, introduzca el precio al que vende el Vino:\n\n[ 1 botella de 1,5 l = ... € ]"));
        // 9,80 is the cost of wine 11, the larger bottle. This shows that the volume chosen in
        // step 2 decides which wine the price step works with.
        QCOMPARE(g.pedidas()[2].datos.value("Default").toString(), QString("9,80"));
        QCOMPARE(w->Tabla_vinos()->filasDatos(), 4);
        bool nueva = false;
        // The whole list is searched, because the position of the new row is not what is being
        // tested.
        for (const socios::FilaPrecio& f : w->Tabla_vinos()->filas())
            if (f.id == 11 && f.unidad == "1,5 l" && f.precio == "10,00") nueva = true;
        QVERIFY(nueva);

        g.responderTexto("Preguntar_ListBox_RS", "Viña Sol");
        g.responderTexto("Preguntar_ListBox", "0,75 l");
        g.responder("mensaje", Boton::Aceptar);
        w->Anadir_vino_Click();
        QCOMPARE(g.mensajes().last().texto,
                 QString("El Vino seleccionado (VIÑA SOL - 0,75 L) ya se encuentra en la ficha del Proveedor."));
        QCOMPARE(w->Tabla_vinos()->filasDatos(), 4);

        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        // Four rows after the save: the three the supplier had, unchanged, and wine 11 at the 10
        // typed. The second attempt added nothing.
        QCOMPARE(filas("SELECT IDVINO, costo FROM PROVVINO WHERE IDPROVEEDOR = 4 ORDER BY IDVINO"),
                 (QStringList{"1:18", "2:22.5", "10:5", "11:10"}));
    }

    void marcar_y_quitar() {
        auto w = abrir();
        QVERIFY(w->Localizar_Proveedor_Id(1));
        QVERIFY(!w->Quitar_producto()->isEnabled());
        // Ticked rows are what the remove button acts on. It is disabled while none is ticked, and
        // turns disabled again once the ticked rows are gone.
        w->Seleccionar_Fila(1);
        w->Seleccionar_Fila(3);
        QVERIFY(w->Quitar_producto()->isEnabled());
        QVERIFY(!w->Registro_modificado());  // ticking changes nothing
        QCOMPARE(w->Tabla_Productos()->item(1, 4)->background().color(), QColor(0xE0, 0xE0, 0xE0));
        // The name of the row between the two ticked ones. After the removal of rows 1 and 3 it
        // must be the first, which shows that the right rows went.
        const QString segundo = w->Tabla_Productos()->fila(2).nombre;
        Guion g;
        g.responder("mensaje", Boton::No);
        w->Quitar_producto_Click();
        QCOMPARE(w->Tabla_Productos()->filasDatos(), 5);
        QVERIFY(!w->Registro_modificado());
        // The ticks survive the No: the same two rows are removed now without being ticked again,
        // which takes the list from 5 to 3.
        g.responder("mensaje", Boton::Si);
        w->Quitar_producto_Click();
        QCOMPARE(g.mensajes().last().titulo, QString("Quitar Productos de la ficha del Proveedor"));
        QCOMPARE(w->Tabla_Productos()->filasDatos(), 3);
        QCOMPARE(w->Tabla_Productos()->fila(1).nombre, segundo);
        QVERIFY(!w->Quitar_producto()->isEnabled());
        QCOMPARE(w->Num_productos()->text(), QString("Número de productos: 3"));
        QVERIFY(w->Registro_modificado());
    }

    // ---- Searches and deletes ------------------------------------------------------------

    void buscar_por_familia_entera_y_recorrer() {
        // The rows are built to mislead: by supplier name AAA CARNES would come first, but its
        // family is CARNES ROJAS. The search for "carnes" has to reach the family that is exactly
        // CARNES.
        ejecutar("INSERT INTO PROVEEDORES (IDPROVEEDOR, TIPODEPRODUCTO, PROVEEDOR) VALUES "
                 "(6, 'CARNES ROJAS', 'AAA CARNES'), (7, 'CARNES', 'ZZZ CARNICERÍA'), (8, 'CARNES', 'MMM CARNES');");
        auto w = abrir();
        Guion g;
        g.responderTexto("Preguntar_ListBox_RS", "carnes");
        w->pulsarMenu("Buscar_PROVEEDOR_Familia");
        QCOMPARE(w->Familia()->currentText(), QString("CARNES"));
        // The search also changes the order of browsing to the one by family. Moving on therefore
        // passes the two CARNES suppliers, then CARNES ROJAS, then LÁCTEOS.
        QCOMPARE(w->SQL_registros(), Proveedores::kSqlFamilia);
        QStringList familias{w->Familia()->currentText()};
        for (int i = 0; i < 3; ++i) {
            w->pulsarBoton("Posterior");
            familias << w->Familia()->currentText();
        }
        QCOMPARE(familias, (QStringList{"CARNES", "CARNES", "CARNES ROJAS", "LÁCTEOS"}));
        // A family nobody has as a whole: nothing found.
        g.responderTexto("Preguntar_ListBox_RS", "CARNES R");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Buscar_PROVEEDOR_Familia");
        QCOMPARE(g.mensajes().last().texto, QString("No se ha encontrado ningún registro coincidente."));
        QCOMPARE(g.mensajes().last().titulo, QString("Buscar por Familia del Proveedor"));
    }

    void buscar_por_nombre_con_apostrofo() {
        ejecutar("INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR) VALUES (6, 'O''Neill 50% pescados')");
        auto w = abrir();
        Guion g;
        // Outer blanks and case are ignored, while the apostrophe and the percent sign are taken
        // as they are. A name may also be given by its beginning, as "lác" does below, unlike a
        // family, which has to be whole.
        g.responderTexto("Preguntar_ListBox_RS", " o'neill 50% ");
        w->pulsarMenu("Buscar_PROVEEDOR");
        QCOMPARE(w->PROVEEDOR()->text(), QString("O'Neill 50% pescados"));
        QCOMPARE(w->SQL_registros(), Proveedores::kSqlNombre);
        g.responderTexto("Preguntar_ListBox_RS", "lác");
        w->pulsarMenu("Buscar_PROVEEDOR");
        QCOMPARE(w->PROVEEDOR()->text(), QString("LÁCTEOS MUÑOZ"));
    }

    void negativas_a_borrar() {
        // Supplier 3 has only a price of a product that no longer exists; 4 only wine prices.
        ejecutar("DELETE FROM PRODUCTOS WHERE IDPRODUCTO = 4;");
        // The window opens after the product was deleted. What refuses the delete is the price row
        // itself, whether or not it still leads to a product.
        auto w = abrir();
        QVERIFY(w->Localizar_Proveedor_Id(3));
        Guion g;
        g.responder("mensaje", Boton::Si);
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.mensajes().last().texto,
                 QString("El proveedor no se puede eliminar ya que actualmente hay Productos asociados a éste."));
        QVERIFY(w->Localizar_Proveedor_Id(4));
        // Sí confirms the delete, and Aceptar closes the message that refuses it. The rule is
        // checked after the confirmation, so both answers are needed.
        g.responder("mensaje", Boton::Si);
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.mensajes().last().texto,
                 QString("El proveedor no se puede eliminar ya que actualmente hay Vinos asociados a éste."));
        QCOMPARE(valor("SELECT count(*) FROM PROVEEDORES").toInt(), 5);
        // Without prices it goes.
        ejecutar("INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR) VALUES (6, 'SIN PRECIOS')");
        QVERIFY(w->Localizar_Proveedor_Id(6));
        g.responder("mensaje", Boton::Si);
        w->pulsarBoton("Borrar");
        // Five again: the supplier just added made six, and the delete took that one away.
        QCOMPARE(valor("SELECT count(*) FROM PROVEEDORES").toInt(), 5);
    }

    // ---- Lookups -------------------------------------------------------------------------

    void busquedas_por_clave() {
        // Product 30 has NUMPRODUCTO 0, which marks a tea and not a product of the list, although
        // its name is the same as that of product 31. Product 32 has neither unit nor price.
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
                 "(30, 'PUERRO', 'unid.', 0.3, 0), (31, ' Puerro ', 'kg', 2.1, 8031), (32, 'Té d''Ávila', NULL, NULL, 8032);"
                 "INSERT INTO Vinos (Idvino, nombre, volbotellas, preciocosto) VALUES "
                 "(10, 'Viña Sol', '0,75 l', 5.2), (11, 'Viña Sol', '1,5 l', NULL), (12, 'Ca''n Pere', '0,75 l', 7);");
        ConexionBD bd(bd_);
        const socios::ProductoEncontrado p = socios::Producto_de_clave(bd, 31);
        QCOMPARE(p.id, qint64(31));
        QCOMPARE(p.nombre, QString(" Puerro "));
        QCOMPARE(p.unidad, QString("kg"));
        QCOMPARE(p.precio.toDouble(), 2.1);
        // An id of 0 is the answer for "no such product". It covers the tea, a key that does not
        // exist and a Null key, so callers need a single test.
        QCOMPARE(socios::Producto_de_clave(bd, 30).id, qint64(0));  // a tea
        QCOMPARE(socios::Producto_de_clave(bd, 99).id, qint64(0));
        QCOMPARE(socios::Producto_de_clave(bd, QVariant()).id, qint64(0));
        const socios::ProductoEncontrado sin = socios::Producto_de_clave(bd, 32);
        QCOMPARE(sin.id, qint64(32));
        QVERIFY(sin.unidad.isEmpty());
        QVERIFY(sin.precio.isNull());
        // The bottles the supplier's "Añadir Vino" offers for a wine's name, by their keys.
        const auto botellas = [&](const QString& nombre) {
            QStringList r;
            // Each bottle becomes its key and its volume in one string, such as "11 1,5 l", so one
            // comparison covers both.
            for (const auto& e : menus::botellasDelVino(bd, nombre, false, true)) r << e.clave.toString() + " " + e.nombre;
            return r;
        };
        QVERIFY(botellas("VIÑA SOL").contains("11 1,5 l"));
        QCOMPARE(botellas(" viña sol ").size(), botellas("VIÑA SOL").size());
        QCOMPARE(botellas("CA'N PERE"), QStringList{"12 0,75 l"});
        QVERIFY(botellas("NINGUNO").isEmpty());
        QCOMPARE(socios::Nombre_Vino(bd, 12), QString("Ca'n Pere"));
        // An unknown key gives one blank, not an empty string; callers that test for "not found"
        // have to allow for it.
        QCOMPARE(socios::Nombre_Vino(bd, 99), QString(" "));
        QCOMPARE(socios::Nombre_Ficha(bd, 2), QString("MERLUZA EN SALSA VERDE"));
        QCOMPARE(socios::Nombre_Ficha(bd, 99), QString(" "));
        // Left to the end because it empties the table the checks above rely on. With no wine at
        // all the result is an empty string instead of the blank.
        bd.ejecutar("DELETE FROM Vinos");
        QCOMPARE(socios::Nombre_Vino(bd, 12), QString());
    }

    // ---- The product window and the supplier window write the same rows ------------------

    void los_precios_se_ven_en_las_dos_ventanas() {
        Guion g;
        auto w = puerroCambiado(g, "5");
        g.responder("mensaje", Boton::Si);
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");

        auto p = pruebas::abrirPropia<productos::Productos>();
        QVERIFY(p->Localizar_Producto_Id(20));
        // (4 + 6,5 + 5) / 3, recomputed by the supplier window's save and read here by the product
        // window, with its four decimals.
        QCOMPARE(p->Preciomediocompra()->text(), QString("5,1667"));
        QStringList vistos;
        for (const productos::PrecioProveedor& f : p->Tabla_Proveedores()->filas())
            vistos << f.proveedor + "=" + f.precio;
        QVERIFY2(vistos.contains("HUERTA DE ÁVILA=5,00"), qPrintable(vistos.join(", ")));

        // The product's save, seen by the supplier window.
        p->Tabla_Proveedores()->item(1, productos::TablaProveedores::kPrecio)->setText("3,00");  // first by name
        // filas() leaves out the title row, so its first element is the table's row 1, the one
        // just edited. The supplier is taken from the screen, and its key is looked up by name
        // below.
        const QString primero = p->Tabla_Proveedores()->filas().first().proveedor;
        // The price was set from code, so the record is marked by hand to have something to save.
        p->establecerModificado(true);
        g.responder("mensaje", Boton::Aceptar);
        p->pulsarBoton("Guardar");
        const qint64 idPrimero =
            valor("SELECT IDPROVEEDOR FROM PROVEEDORES WHERE PROVEEDOR = ?", {primero}).toLongLong();
        // The supplier window has been open since before the product was saved. Locating the
        // supplier reads the price list again, and that is how the new price gets there.
        QVERIFY(w->Localizar_Proveedor_Id(idPrimero));
        QCOMPARE(w->Tabla_Productos()->fila(filaDe(w->Tabla_Productos(), "PUERRO")).precio, QString("3,00"));
    }

    void precio_medio_de_cada_producto() {
        ConexionBD bd(bd_);
        // Product 14 gets three prices and product 16 one, so the means are (1 + 2 + 2.5) / 3 =
        // 1.8333, cut to four decimals, and 10.
        bd.ejecutar("INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (14, 1, 1.0), (14, 2, 2.0), (14, 3, 2.5),"
                    "(16, 4, 10.0)");
        // The result counts the products updated, not the keys given. 14 is listed twice and
        // counts once, 13 is a tea and is passed over, and 99 does not exist: two remain.
        QCOMPARE(productos::EscritorPrecios::recalcularPrecioCompra(bd, {14, 16, 14, 13, 99}), 2);
        QCOMPARE(bd.valor("SELECT preciomediodecompra FROM PRODUCTOS WHERE IDPRODUCTO = 14").toDouble(), 1.8333);
        QCOMPARE(bd.valor("SELECT preciomediodecompra FROM PRODUCTOS WHERE IDPRODUCTO = 16").toDouble(), 10.0);
        QCOMPARE(bd.valor("SELECT preciomediodecompra FROM PRODUCTOS WHERE IDPRODUCTO = 13").toDouble(), 0.2);  // a tea
    }

    // ---- Opening other windows -----------------------------------------------------------

    void abrir_un_producto_comprueba_el_permiso() {
        shell::MDI* mdi = apoyo::arrancarPrograma(*entorno_, bd_);
        QVERIFY(mdi);
        // Both kinds of window have to be registered before they can be opened: the supplier
        // window by name here, the product window later by the double-click.
        productos::registrarVentanaProductos();
        socios::registrarVentanaProveedores();
        auto* w = qobject_cast<Proveedores*>(mdi->abrirVentana("Proveedores"));
        QVERIFY(w);
        // Calls the timer's handler directly, so the slot does not have to wait for the event loop
        // to fire it.
        w->Timer1_Timer();
        // The permission is read from the module's entry in the main menu. While it is disabled,
        // the double-click gives the refusal and loads no window.
        mdi->item("Menu_productos")->setEnabled(false);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->dobleClicProductos(1, TablaPrecios::kNombre);
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para acceder al módulo de Productos."));
        QVERIFY(!ventanaCargada("Productos"));
        mdi->item("Menu_productos")->setEnabled(true);
        w->dobleClicProductos(1, TablaPrecios::kNombre);
        auto* p = qobject_cast<productos::Productos*>(ventanaCargada("Productos"));
        QVERIFY(p);
        // The product window opens on the product of the row that was double-clicked, and for
        // consulting only: its Guardar is disabled.
        QCOMPARE(p->Id_registro().toLongLong(), w->Tabla_Productos()->fila(1).id);
        QVERIFY(!p->boton("Guardar")->isEnabled());
        establecerMedidorPantalla({});
    }
};

PRUEBA_MAIN(PruebaProveedores)
#include "prueba_proveedores.moc"
