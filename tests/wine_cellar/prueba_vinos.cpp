/*
 * Works the wine window and the winery window as a user would and compares what they show with
 * what they store. A test scripts its answers in a Guion first, because a command runs through its
 * prompts before it returns, and then checks boxes, grids, recorded prompts and, through filas,
 * the database rows. Edits in the grids live in the window until Guardar_registro writes them with
 * the card, so several tests look at both sides of a save. Data changed by direct SQL is seen by a
 * window once it is opened or moves to the record again.
 */
#include "../partners/apoyo_socios.h"
#include "guion.h"
#include "partners/proveedores.h"
#include "partners/tabla_precios.h"
#include "platform/bd.h"
#include "platform/ejecutar.h"
#include "platform/formato.h"
#include "prueba_main.h"
#include "shell/campos.h"
#include "shell/globales.h"
#include "wine_cellar/bodegas.h"
#include "wine_cellar/vinos.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QToolButton>
#include <QLabel>
#include <QFontMetrics>
#include <memory>

using namespace plataforma;
using vinoteca::Bodegas;
using vinoteca::vinos;

namespace {

// The caller owns the window. Grids and boxes taken from it belong to it, so their pointers last
// no longer than the returned object.
std::unique_ptr<vinos> abrir() { return pruebas::abrirPropia<vinos>(); }

// A missing item and an empty one both give an empty text, so a comparison with QString() holds
// for either.
QString celda(const QTableWidget* t, int f, int c) { return t->item(f, c) ? t->item(f, c)->text() : QString(); }

// The four answers of a movement.
void movimiento(Guion& g, const QString& fecha, const QString& cantidad, const QString& tipo, const QString& precio) {
    // Quantity and price go through the same prompt, so their order in the script decides which is
    // which. The quantity is given without a sign; the movement type supplies it.
    g.responderTexto("Preguntar_Fecha", fecha)
        .responderTexto("Preguntar_Importe", cantidad)
        .responderTexto("Preguntar_ListBox_RS", tipo)
        .responderTexto("Preguntar_Importe", precio);
}

}  // namespace

// The wine window on the shared test data: the card, the three lists through their prompts,
// the one save, the delete, the lookups; and the winery window.
class PruebaVinos : public apoyo::PruebaSocios {
    Q_OBJECT

private slots:
    void init() {
        preparar();
        shell::Simbolo_moneda = "€";
        // The sign of the type decides the direction: a Venta or Rotura answered with 3 enters the
        // grid as -3 and lowers the stock, a Compra raises it.
        ejecutar("INSERT INTO Tipos_Movimientos (Tipo, Signo) VALUES ('Compra', '+'), ('Venta', '-'), ('Rotura', '-');");
    }
    void cleanup() { terminar(); }

    void tabla_vacia_empieza_un_vino_nuevo() {
        ejecutar("DELETE FROM Vinos;");
        Guion g;
        // The message appears while the window is being opened, so the answer has to be in place
        // before abrir is called.
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes()[0].texto, QString("No hay ningún Vino dado de alta; se comenzará a crear uno nuevo."));
        QCOMPARE(g.mensajes()[0].titulo, QString("Vinos - No hay registros"));
        QCOMPARE(w->Caption(), QString("Vinos - Nuevo vino"));
        QCOMPARE(w->texto("Num_botellas"), QString("0"));
        QVERIFY(w->esNuevo());
    }

    void primera_carga_con_sus_rejillas() {
        auto w = abrir();
        QCOMPARE(w->Caption(), QString("Vinos - 1 / 3"));
        QCOMPARE(w->texto("nombre"), QString("MARTÍN CÓDAX"));
        QVERIFY(w->Localizar_vino_id(1));
        // Wine 1 is the third record: the position in the caption follows the window's order and
        // says nothing about the key.
        QCOMPARE(w->Caption(), QString("Vinos - 3 / 3"));
        QCOMPARE(w->texto("añada"), QString("2016"));
        QCOMPARE(w->texto("Vol_botella"), QString("0,75 l"));
        QCOMPARE(w->texto("Nom_Bodega"), QString("La Rioja Alta"));
        QCOMPARE(w->texto("Incluir_carta"), QString("Sí"));
        QCOMPARE(w->texto("Decantacion"), QString("No"));
        QCOMPARE(w->texto("preciocosto"), QString("18,00"));
        QCOMPARE(w->texto("Num_botellas"), QString("10"));
        // This grid has no heading row: its first variety is at row 0. The distributors and
        // movements below keep their headings in row 0, so 3 rows there mean 2 of data, starting
        // at row 1.
        QCOMPARE(w->Variedades()->rowCount(), 2);
        QCOMPARE(celda(w->Variedades(), 0, 2), QString("Tempranillo"));
        QCOMPARE(celda(w->Variedades(), 0, 3), QString("80 %"));
        QCOMPARE(w->Tabla_Distribuidores()->rowCount(), 3);
        // By supplier name, in Spanish order.
        QCOMPARE(celda(w->Tabla_Distribuidores(), 1, 2), QString("ÁLVAREZ E HIJOS"));
        QCOMPARE(celda(w->Tabla_Distribuidores(), 1, 5), QString("17,90"));
        QCOMPARE(celda(w->Tabla_Distribuidores(), 2, 2), QString("BODEGAS PEÑA"));
        QCOMPARE(celda(w->Tabla_Distribuidores(), 2, 4), QString("941777888"));
        QCOMPARE(w->Tabla_Almacen()->rowCount(), 3);
        QCOMPARE(celda(w->Tabla_Almacen(), 1, 1), QString("01/02/2024"));
        QCOMPARE(celda(w->Tabla_Almacen(), 1, 2), QString("-2"));
        // Exits are drawn in red and entries in black, which tells them apart beyond the minus
        // sign.
        QCOMPARE(w->Tabla_Almacen()->item(1, 2)->foreground().color(), QColor(255, 0, 0));
        QCOMPARE(w->Tabla_Almacen()->item(2, 2)->foreground().color(), QColor(0, 0, 0));
        QCOMPARE(w->texto("ultpreciocosto"), QString("18,00"));
        // Filling boxes and grids from the database must not count as an edit, or each move to
        // another wine would ask about changes.
        QVERIFY(!w->Registro_modificado());
    }

    void movimientos_por_sus_preguntas() {
        // Chosen for a round average: 8 bottles at 6,00 and 4 at 9,00 make 84,00 for 12 bottles,
        // which is 7,00 each.
        ejecutar("UPDATE Vinos SET numbotellas = 8, preciocosto = 6 WHERE Idvino = 1;");
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(1));
        Guion g;
        movimiento(g, "03/06/2024", "4", "Compra", "9,00");
        w->Anadir_movimiento_Click();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(w->texto("preciocosto"), QString("7,00"));
        QCOMPARE(w->texto("Num_botellas"), QString("12"));
        // The newest movement comes first, right under the headings. A purchase leaves the sale
        // price column empty.
        QCOMPARE(celda(w->Tabla_Almacen(), 1, 2), QString("4"));
        QCOMPARE(celda(w->Tabla_Almacen(), 1, 5), QString());
        QCOMPARE(g.pedidas()[0].titulo, QString("Paso 1/4 - Añadir movimiento al Almacén"));
        QCOMPARE(g.pedidas()[3].texto, QString("A continuación, indique el Precio de Compra de cada botella:"));
        // The prompt proposes the wine's purchase price as it was before this movement, as a plain
        // number without padding decimals.
        QCOMPARE(g.pedidas()[3].datos.value("Default").toString(), QString("6"));
        QVERIFY(w->Registro_modificado());
        // An exit, then changed into a bigger exit.
        movimiento(g, "04/06/2024", "3", "Venta", "12,00");
        w->Anadir_movimiento_Click();
        // 12 - 3 = 9. The exit takes over the average price of 7,00 as its cost and leaves that
        // average alone.
        QCOMPARE(w->texto("Num_botellas"), QString("9"));
        QCOMPARE(celda(w->Tabla_Almacen(), 1, 2), QString("-3"));
        QCOMPARE(celda(w->Tabla_Almacen(), 1, 4), QString("7,00"));
        QCOMPARE(celda(w->Tabla_Almacen(), 1, 5), QString("12,00"));
        QCOMPARE(w->Tabla_Almacen()->item(1, 1)->foreground().color(), QColor(255, 0, 0));
        // Changing a movement takes back its old effect before applying the new one: 9 + 3 - 5 = 7
        // bottles.
        movimiento(g, "04/06/2024", "5", "Rotura", "0");
        w->modificarMovimiento(1);
        QCOMPARE(g.pedidas().last().datos.value("Default").toString(), QString("12"));
        // The four prompts of the change are the last ones recorded, so the quantity is third from
        // the end. It proposes 3, the size of the exit without its sign.
        QCOMPARE(g.pedidas()[g.pedidas().size() - 3].datos.value("Default").toString(), QString("3"));
        QCOMPARE(w->texto("Num_botellas"), QString("7"));
        QCOMPARE(w->texto("preciocosto"), QString("7,00"));
        // A cancelled prompt changes nothing; a quantity of 0 ends the command.
        g.cancelar("Preguntar_Fecha");
        w->Anadir_movimiento_Click();
        g.responderTexto("Preguntar_Fecha", "05/06/2024").responderTexto("Preguntar_Importe", "");
        w->Anadir_movimiento_Click();
        // The headings, the two stored movements and the two added ones; neither of the
        // interrupted commands left a row.
        QCOMPARE(w->Tabla_Almacen()->rowCount(), 5);
        // Removal: ticked rows go, stock and price stay.
        w->Seleccionar_Fila_Almacen(1);
        // The button depends on ticked rows: it is enabled by the tick above and goes dark again
        // once the ticked row has been removed.
        QVERIFY(w->botonLista("Eliminar_movimiento")->isEnabled());
        g.responder("mensaje", Boton::Si);
        w->Eliminar_movimiento_Click();
        QCOMPARE(w->Tabla_Almacen()->rowCount(), 4);
        QCOMPARE(w->texto("Num_botellas"), QString("7"));
        QVERIFY(!w->botonLista("Eliminar_movimiento")->isEnabled());
        QCOMPARE(g.pendientes(), 0);
        // One separator alone is 0: as the quantity it ends the command, as a purchase price it
        // enters the weighted price as 0 (7 bottles at 7,00 and 1 at 0 cost 6,125, rounded 6,13).
        const qsizetype avisos = g.mensajes().size();
        g.responderTexto("Preguntar_Fecha", "06/06/2024").responderTexto("Preguntar_Importe", ".");
        w->Anadir_movimiento_Click();
        QCOMPARE(w->Tabla_Almacen()->rowCount(), 4);
        movimiento(g, "06/06/2024", "1", "Compra", ",");
        w->Anadir_movimiento_Click();
        QCOMPARE(g.pendientes(), 0);
        // Comparing with the count taken before shows that a lone separator is accepted quietly,
        // without a warning.
        QCOMPARE(g.mensajes().size(), avisos);
        QCOMPARE(w->texto("Num_botellas"), QString("8"));
        QCOMPARE(w->texto("preciocosto"), QString("6,13"));
        QCOMPARE(celda(w->Tabla_Almacen(), 1, 4), QString("0,00"));
    }

    void doble_clic_en_rejillas_vacias_no_hace_nada() {
        ejecutar("DELETE FROM Almacen_vinos; DELETE FROM PROVVINO; DELETE FROM Vinovariedad;");
        auto w = abrir();
        // Row 0 is the headings and row 1 lies past the end of the emptied grid; neither may be
        // taken for a movement. The variety grid is tried at row 0, which is its first data row
        // and is missing here.
        w->modificarMovimiento(0);
        w->modificarMovimiento(1);
        w->modificarVariedad(0);
        // Column 5 is the one that opens the price prompt, so it is tried on the headings, and a
        // missing row is tried on the name column.
        w->dobleClicDistribuidores(0, 5);
        w->dobleClicDistribuidores(1, 2);
        QVERIFY(!w->Registro_modificado());
        QVERIFY(sinPreguntas_->pedidas().isEmpty());
    }

    // Prices of seven digits show whole, decimals included, and a save keeps them.
    void precios_grandes_enteros() {
        // Six significant digits, a common default for turning a double into text, would lose the
        // last places of both values; seven whole digits with decimals expose that.
        ejecutar("UPDATE Vinos SET precioventa = 1500000.5, preciocosto = 9999999.99 WHERE Idvino = 1;");
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(1));
        QCOMPARE(w->texto("precioventa"), QString("1.500.000,50"));
        QCOMPARE(w->texto("preciocosto"), QString("9.999.999,99"));
        // Changing an unrelated field makes the save write the card, prices included, from what
        // the window holds.
        w->escribir("Decantacion", "Sí");
        QVERIFY(w->Guardar_registro(true));
        QCOMPARE(filas("SELECT precioventa, preciocosto FROM Vinos WHERE Idvino = 1"), QStringList({"1500000.5:9999999.99"}));
    }

    // The prices' row of captions in one type and on one baseline; the movements at their
    // largest prices (a purchase price with its four decimals) stay inside the grid, every
    // heading of it on one baseline.
    void precios_en_su_sitio() {
        // These dates are later than those of the stored movements, so the widest prices land in
        // the first rows of the grid, with the one of 02/03 at row 1.
        ejecutar("INSERT INTO Almacen_vinos VALUES (1, '2024-03-01', -1, 'Venta', 999999.99, 999999.99),"
                 "(1, '2024-03-02', -1, 'Venta', 9999999.9999, 9999999.99);"
                 "UPDATE Vinos SET preciocosto = 9999999.9999 WHERE Idvino = 1;");
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(1));
        QCOMPARE(w->texto("preciocosto"), QString("9.999.999,9999"));
        QCOMPARE(w->Tabla_Almacen()->item(1, 4)->text(), QString("9.999.999,9999"));
        QList<QLabel*> rotulos;
        // A caption is found through its buddy, the box it is tied to, and not through its text.
        // The count of 3 makes sure that each box has exactly one before they are compared.
        for (const char* c : {"precioventa", "preciocosto", "ultpreciocosto"})
            for (QLabel* l : w->findChildren<QLabel*>())
                if (l->buddy() == w->campo(c)) rotulos << l;
        QCOMPARE(rotulos.size(), 3);
        for (QLabel* l : rotulos) {
            QCOMPARE(l->font(), rotulos[0]->font());
            QCOMPARE(l->geometry().bottom(), rotulos[0]->geometry().bottom());
            // The text measured in the label's own font must fit its width, or the caption would
            // be cut off.
            QVERIFY2(QFontMetrics(l->font()).horizontalAdvance(l->text()) <= l->width(), qPrintable(l->text()));
        }
        QTableWidget* t = w->Tabla_Almacen();
        // Column positions and the viewport's width are settled only after the window has been
        // shown and its pending events handled.
        w->show();
        QCoreApplication::processEvents();
        const int ultima = t->columnCount() - 1;
        // The left edge of the last column plus its width is where the grid's content ends; beyond
        // the viewport the prices would be cut or need scrolling.
        QVERIFY(t->columnViewportPosition(ultima) + t->columnWidth(ultima) <= t->viewport()->width());
        const auto vertical = [t](int c) {  // an item's default is centred
            const int a = t->item(0, c)->textAlignment() & Qt::AlignVertical_Mask;
            return a ? a : int(Qt::AlignVCenter);
        };
        for (int c = 1; c < t->columnCount(); ++c) QCOMPARE(vertical(c), int(Qt::AlignVCenter));
    }

    void guardar_y_volver_a_mostrar() {
        // With no bottles, no price and no movements, the figures below come from the two
        // movements alone.
        ejecutar("UPDATE Vinos SET numbotellas = 0, preciocosto = NULL WHERE Idvino = 2; DELETE FROM Almacen_vinos;");
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(2));
        Guion g;
        // The point is a group separator here, so the answer means 1200 bottles and not one and a
        // fifth.
        movimiento(g, "01/03/2024", "1.200", "Compra", "11,20");
        w->Anadir_movimiento_Click();
        QCOMPARE(w->texto("preciocosto"), QString("11,20"));
        QCOMPARE(w->texto("Num_botellas"), QString("1200"));
        movimiento(g, "05/03/2024", "10", "Venta", "45,00");
        w->Anadir_movimiento_Click();
        w->escribir("Decantacion", "Sí");
        QVERIFY(w->Guardar_registro(true));
        QVERIFY(!w->Registro_modificado());
        // 1200 - 10 = 1190 bottles. The sale leaves the purchase price at 11,20, and the Sí of the
        // box is stored as 1.
        QCOMPARE(filas("SELECT numbotellas, preciocosto, decantacion FROM Vinos WHERE Idvino = 2"),
                 QStringList({"1190:11.2:1"}));
        QVERIFY(w->Localizar_vino_id(2));
        QCOMPARE(celda(w->Tabla_Almacen(), 1, 1), QString("05/03/2024"));
        QCOMPARE(celda(w->Tabla_Almacen(), 2, 2), QString("1200"));
        QCOMPARE(w->texto("ultpreciocosto"), QString("11,20"));
        // Shown again from the database the stock carries its group separator; while the movement
        // was being entered the box held 1200 without one.
        QCOMPARE(w->texto("Num_botellas"), QString("1.190"));
        // Only exits: no last purchase price.
        ejecutar("DELETE FROM Almacen_vinos WHERE Cantidad > 0;");
        QVERIFY(w->Localizar_vino_id(2));
        QCOMPARE(w->texto("ultpreciocosto"), QString());
    }

    // A purchase price keeps its sub-cent digits from where it is typed: the entry's price prompt,
    // the weighted price box, the movements' "P.Compra", the last purchase price and the
    // distributors' prices show them, and the save stores them; a sale price stays in cents.
    void precio_de_compra_con_sus_decimales() {
        ejecutar("UPDATE Vinos SET numbotellas = 0, preciocosto = NULL WHERE Idvino = 2; DELETE FROM Almacen_vinos;"
                 "UPDATE PROVVINO SET costo = 22.5012 WHERE IDVINO = 2;");
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(2));
        QCOMPARE(celda(w->Tabla_Distribuidores(), 1, 5), QString("22,5012"));
        Guion g;
        movimiento(g, "01/03/2024", "12", "Compra", "12,3456");
        w->Anadir_movimiento_Click();
        // Each movement asks four questions, so the price prompts are at 3 and 7. The purchase is
        // given the pattern for unit prices and the sale the one with two decimals.
        QCOMPARE(g.pedidas()[3].datos.value("Formato").toString(), plataforma::kPatronPrecioUnitario);
        movimiento(g, "05/03/2024", "7", "Venta", "45,678");
        w->Anadir_movimiento_Click();
        QCOMPARE(g.pedidas()[7].datos.value("Formato").toString(), QString("#,##0.00"));
        QCOMPARE(g.pendientes(), 0);
        // With no bottles in stock beforehand, the average is the purchase price itself, all four
        // decimals included.
        QCOMPARE(w->texto("preciocosto"), QString("12,3456"));
        QCOMPARE(celda(w->Tabla_Almacen(), 1, 4), QString("12,3456"));
        // 45,678 is cut to cents with rounding as soon as it enters the grid, while the cost
        // beside it keeps 12,3456.
        QCOMPARE(celda(w->Tabla_Almacen(), 1, 5), QString("45,68"));
        QCOMPARE(celda(w->Tabla_Almacen(), 2, 4), QString("12,3456"));
        QVERIFY(w->Guardar_registro(true));
        QCOMPARE(filas("SELECT preciocosto FROM Vinos WHERE Idvino = 2"), QStringList({"12.3456"}));
        QCOMPARE(filas("SELECT costo FROM PROVVINO WHERE IDVINO = 2"), QStringList({"22.5012"}));
        // The purchase ends in an empty piece because it has no sale price. The exit stores the
        // wine's price of that moment as its own cost.
        QCOMPARE(filas("SELECT Cantidad, Precio_costo, Precio_venta FROM Almacen_vinos ORDER BY Fecha"),
                 QStringList({"12:12.3456:", "-7:12.3456:45.68"}));
        QVERIFY(w->Localizar_vino_id(2));
        QCOMPARE(w->texto("ultpreciocosto"), QString("12,3456"));
        // Typed in the box.
        auto* costo = qobject_cast<QLineEdit*>(w->campo("preciocosto"));
        // With the whole text selected, the first key replaces the old price, as when a user types
        // over it.
        costo->selectAll();
        QTest::keyClicks(costo, "0,004");
        QVERIFY(w->Guardar_registro(true));
        QCOMPARE(filas("SELECT preciocosto FROM Vinos WHERE Idvino = 2"), QStringList({"0.004"}));
        QVERIFY(w->Localizar_vino_id(2));
        QCOMPARE(w->texto("preciocosto"), QString("0,004"));
        // The distributor's price, saved twice with the wine, as it was.
        QCOMPARE(filas("SELECT costo FROM PROVVINO WHERE IDVINO = 2"), QStringList({"22.5012"}));
        QCOMPARE(celda(w->Tabla_Distribuidores(), 1, 5), QString("22,5012"));
        // A fresh script keeps its own record, so the price prompt is at index 0 again.
        Guion d;
        d.responderTexto("Preguntar_Importe", "22,5013");
        w->dobleClicDistribuidores(1, 5);
        QCOMPARE(d.pedidas()[0].datos.value("Default").toString(), QString("22,5012"));
        QCOMPARE(celda(w->Tabla_Distribuidores(), 1, 5), QString("22,5013"));
        QVERIFY(w->Guardar_registro(true));
        QCOMPARE(filas("SELECT costo FROM PROVVINO WHERE IDVINO = 2"), QStringList({"22.5013"}));
    }

    // A purchase price typed in the wine's box is read as the product card's price box reads it
    // (the one reader of a purchase price): "12,34567" is stored 12,3457 and shown so. Typing back
    // the text a price stored with more decimals is shown as is a change in both boxes alike.
    void precio_tecleado_como_en_la_ficha_de_producto_data() {
        // Each row gives the price stored beforehand, the keys typed over it and the text expected
        // after the save.
        QTest::addColumn<double>("antes");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("cinco decimales") << 22.5 << "12,34567" << "12,3457";
        // Half a ten-thousandth goes up, and the next row, just below the half, goes down;
        // together they fix the rounding at the fourth decimal.
        QTest::newRow("medio diezmilésimo") << 22.5 << "0,00445" << "0,0045";
        QTest::newRow("por debajo") << 22.5 << "0,00444" << "0,0044";
        QTest::newRow("cuatro decimales") << 22.5 << "2,3456" << "2,3456";
        // The stored 12,34567 is already shown as 12,3457. Typing that same text must still count
        // as a change and replace the longer value, although the box looks the same before and
        // after.
        QTest::newRow("el texto mostrado otra vez") << 12.34567 << "12,3457" << "12,3457";
    }
    void precio_tecleado_como_en_la_ficha_de_producto() {
        QFETCH(double, antes);
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        // A purchase price's box as long as the wine's, so that the same keys reach both.
        QLineEdit cajaProducto;
        shell::cajaNumerica(&cajaProducto, plataforma::TipoValor::PrecioCompra, shell::kTeclasNormales, 10);
        // The product box goes through the same steps as the wine's: it shows the old price, has
        // its text selected and receives the same keys. The value read from it is what the wine's
        // save must store.
        shell::mostrarValor(&cajaProducto, antes);
        cajaProducto.selectAll();
        QTest::keyClicks(&cajaProducto, tecleado);
        const double producto = shell::valorCaja(&cajaProducto).toDouble();
        // Seventeen significant digits bring a double back exactly, so the starting price is not
        // altered on its way through the SQL text.
        ejecutar(QString("UPDATE Vinos SET preciocosto = %1 WHERE Idvino = 2;").arg(antes, 0, 'g', 17));
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(2));
        auto* costo = qobject_cast<QLineEdit*>(w->campo("preciocosto"));
        costo->selectAll();
        QTest::keyClicks(costo, tecleado);
        // The box leaves the typed text alone until the save; the cut to four decimals shows only
        // afterwards.
        QCOMPARE(costo->text(), tecleado);
        QVERIFY(w->Guardar_registro(true));
        // The box shows what was stored, right after the save and once shown again.
        QCOMPARE(w->texto("preciocosto"), mostrado);
        ConexionBD bd(shell::Ruta_base_datos);
        QCOMPARE(bd.valor("SELECT preciocosto FROM Vinos WHERE Idvino = 2").toDouble(), producto);
        QVERIFY(w->Localizar_vino_id(2));
        QCOMPARE(w->texto("preciocosto"), mostrado);
    }

    // A price box takes the largest price its column holds, with its decimals: shown whole, typed
    // with group separators, saved as typed. What is no number (pasted) or no whole number of
    // bottles is refused and nothing is written.
    void precios_grandes_y_numeros_no_validos() {
        ejecutar("UPDATE Vinos SET precioventa = 1500000 WHERE Idvino = 1;");
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(1));
        QCOMPARE(w->texto("precioventa"), QString("1.500.000,00"));
        auto* venta = qobject_cast<QLineEdit*>(w->campo("precioventa"));
        venta->clear();
        // Sent as single keys, so the box's own filter must let the separators through; setText
        // would not test that.
        QTest::keyClicks(venta, "1.500.000,50");
        QCOMPARE(venta->text(), QString("1.500.000,50"));
        QVERIFY(w->Guardar_registro(true));
        QCOMPARE(filas("SELECT printf('%.2f', precioventa) FROM Vinos WHERE Idvino = 1"), QStringList({"1500000.50"}));
        const QStringList antes = filas("SELECT precioventa, preciocosto, numbotellas FROM Vinos WHERE Idvino = 1");
        struct Caso {
            const char* campo;
            const char* texto;
            const char* invalido;
        };
        // One refusal for each kind of fault: letters in a price, a negative price and a fraction
        // of a bottle. The third value is the caption by which the message must name the box.
        for (const Caso& c : {Caso{"preciocosto", "12abc", "Precio medio de compra"},
                              Caso{"precioventa", "-3", "Precio de Venta"}, Caso{"Num_botellas", "2,5", "Stock"}}) {
            // The text refused in the previous round still counts as a change, and moving to a
            // wine would ask about it; clearing the mark lets the wine load without a question.
            w->establecerModificado(false);
            QVERIFY(w->Localizar_vino_id(1));
            // setText puts the text in without any key press, as pasting does, so the check made
            // on saving is the one that has to catch it.
            qobject_cast<QLineEdit*>(w->campo(c.campo))->setText(c.texto);
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            QVERIFY2(!w->Guardar_registro(), c.texto);
            QCOMPARE(g.mensajes().size(), 1);
            QVERIFY2(g.mensajes()[0].texto.contains(c.invalido), qPrintable(g.mensajes()[0].texto));
            QVERIFY(w->Fallo_al_guardar());
            // The other two columns are compared as well: one bad box must hold back the whole
            // record.
            QCOMPARE(filas("SELECT precioventa, preciocosto, numbotellas FROM Vinos WHERE Idvino = 1"), antes);
        }
        // Typed, the stock's separator stays: "2,5" is never read as 25 bottles.
        auto* stock = qobject_cast<QLineEdit*>(w->campo("Num_botellas"));
        stock->clear();
        QTest::keyClicks(stock, "2,5");
        QCOMPARE(stock->text(), QString("2,5"));
    }

    // A stock below zero (more bottles out than in) is saved as it is shown, although the minus
    // sign is no key the stock box takes.
    void stock_bajo_cero() {
        ejecutar("UPDATE Vinos SET numbotellas = -3 WHERE Idvino = 1;");
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(1));
        QCOMPARE(w->texto("Num_botellas"), QString("-3"));
        // The save needs some change to write; altering the name leaves the stock box untouched,
        // so the -3 goes back exactly as it was loaded.
        w->escribir("nombre", w->texto("nombre") + " B");
        Guion g;
        QVERIFY(w->Guardar_registro(true));
        QVERIFY(g.mensajes().isEmpty());
        QCOMPARE(filas("SELECT numbotellas FROM Vinos WHERE Idvino = 1"), QStringList({"-3"}));
    }

    // A new wine saved shows what was stored (a blank decanting or menu choice is stored "No");
    // its vintage is a year of four digits.
    void nuevo_vino_muestra_lo_guardado() {
        auto w = abrir();
        Guion g;
        w->Nuevo_registro();
        w->escribir("nombre", "Vino Nuevo");
        // A new wine starts with the blank entry in both lists, so that No is seen only once it
        // has been stored.
        QCOMPARE(w->texto("Decantacion"), QString(" "));
        QCOMPARE(w->texto("Incluir_carta"), QString(" "));
        auto* anada = qobject_cast<QComboBox*>(w->campo("añada"));
        anada->setEditText(QString());
        // Twelve digits are typed and the box keeps the first four, dropping the rest without a
        // message.
        QTest::keyClicks(anada, "123456789012");
        QCOMPARE(anada->currentText(), QString("1234"));
        // Put in as text, past the key filter: a year of two digits, a fraction and a mix of
        // digits and letters. Each must be refused on saving, with no wine inserted.
        for (const char* malo : {"98", "2,5", "12ab"}) {
            anada->setEditText(malo);
            g.responder("mensaje", Boton::Aceptar);
            QVERIFY2(!w->Guardar_registro(true), malo);
            QCOMPARE(g.mensajes().last().texto, QString("Los siguientes campos no tienen un valor válido:\n\n   - Añada"));
            QCOMPARE(filas("SELECT count(*) FROM Vinos WHERE nombre = 'Vino Nuevo'"), QStringList({"0"}));
        }
        anada->setEditText("1998");
        QVERIFY(w->Guardar_registro(true));
        QCOMPARE(w->texto("Decantacion"), QString("No"));
        QCOMPARE(w->texto("Incluir_carta"), QString("No"));
        QVERIFY(!w->Registro_modificado());
        QCOMPARE(filas("SELECT \"añada\", decantacion, incluir_carta FROM Vinos WHERE nombre = 'Vino Nuevo'"),
                 QStringList({"1998:0:0"}));
    }

    // The vintage of a new wine typed after a click of the mouse into its box (the cursor after
    // the list's blank entry) gives the four digits typed; 0 is taken as no vintage, stored 0 and
    // shown empty.
    void anada_tecleada_tras_un_clic() {
        auto w = abrir();
        w->show();
        QApplication::setActiveWindow(w.get());
        // Mouse clicks and key presses depend on the focus, and a box receives that only in an
        // active window; without the wait the outcome would hang on timing.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Nuevo_registro();
        w->escribir("nombre", "Vino Nuevo");
        auto* anada = qobject_cast<QComboBox*>(w->campo("añada"));
        // Clicks four pixels from the right edge, which puts the cursor behind the blank entry's
        // space. The checks inside return from this lambda alone: a failure marks the test as
        // failed, but the calling test goes on.
        auto teclear = [anada](const QString& teclas) {
            QLineEdit* l = anada->lineEdit();
            QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(l->width() - 4, l->height() / 2));
            // The focus may be held by the combo box or by the line edit inside it, so the keys
            // are sent to whichever has it.
            QVERIFY(QApplication::focusWidget() == anada || QApplication::focusWidget() == l);
            QVERIFY(!l->hasSelectedText());
            QTest::keyClicks(QApplication::focusWidget(), teclas);
        };
        QCOMPARE(anada->currentText(), QString(" "));
        // The space already in the box must not use up one of the four places: 2019 is kept whole
        // and only the fifth digit is dropped.
        teclear("20195");
        QCOMPARE(anada->currentText(), QString("2019"));
        QVERIFY(w->Guardar_registro(true));
        QCOMPARE(filas("SELECT \"añada\" FROM Vinos WHERE nombre = 'Vino Nuevo'"), QStringList({"2019"}));
        w->escribir("añada", " ");
        teclear("0");
        QCOMPARE(anada->currentText(), QString("0"));
        QVERIFY(w->Guardar_registro(true));
        QCOMPARE(filas("SELECT \"añada\" FROM Vinos WHERE nombre = 'Vino Nuevo'"), QStringList({"0"}));
        QVERIFY(!w->Registro_modificado());
        // The key is read from the database because the test did not choose it. Showing the wine
        // again is what turns the stored 0 back into the blank entry.
        QVERIFY(w->Localizar_vino_id(filas("SELECT Idvino FROM Vinos WHERE nombre = 'Vino Nuevo'").value(0).toLongLong()));
        QCOMPARE(w->texto("añada"), QString(" "));
    }

    void guardado_fallido_conserva_filas_y_cambios() {
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(1));
        // The rows as they were before the edit; after the failed save they must be found
        // unchanged, column by column.
        const QStringList antes = filas("SELECT * FROM Almacen_vinos WHERE ID_VINO = 1 ORDER BY Fecha");
        Guion g;
        movimiento(g, "03/06/2024", "4", "Compra", "9,00");
        w->Anadir_movimiento_Click();
        // From here on every insert into the movements is aborted, which makes the save break
        // while it writes. The window then keeps its new row, giving 4 with the headings, and the
        // stored stock must still be 10.
        ejecutar("CREATE TRIGGER falla BEFORE INSERT ON Almacen_vinos BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->Guardar_registro());
        QCOMPARE(g.mensajes().size(), 1);
        QVERIFY(g.mensajes()[0].detalle.contains("disco lleno"));  // the engine's text: in the details
        QVERIFY(w->Registro_modificado());
        QVERIFY(w->Fallo_al_guardar());
        QCOMPARE(w->Tabla_Almacen()->rowCount(), 4);
        QCOMPARE(filas("SELECT * FROM Almacen_vinos WHERE ID_VINO = 1 ORDER BY Fecha"), antes);
        QCOMPARE(filas("SELECT numbotellas FROM Vinos WHERE Idvino = 1"), QStringList({"10"}));
    }

    void nombre_y_volumen_unicos() {
        ejecutar("INSERT INTO Vinos (Idvino, nombre, volbotellas) VALUES (10, 'Marqués de Riscal', '1,5 l');");
        auto w = abrir();
        Guion g;
        w->Nuevo_registro();
        // Leading spaces and lower case do not make another name: this counts as equal to Marqués
        // de Riscal. It is refused because the volume matches too, and another volume is enough to
        // let it through.
        w->escribir("nombre", "  marqués de riscal");
        w->escribir("Vol_botella", "1,5 l");
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!w->Guardar_registro(true));
        QCOMPARE(g.mensajes().last().texto, QString("Ya existe otro Vino con el mismo Nombre"));
        QCOMPARE(g.mensajes().last().titulo, QString("Guardar datos"));
        w->escribir("Vol_botella", "3 l");
        QVERIFY(w->Guardar_registro(true));
        // Two wines of one name without volume.
        w->Nuevo_registro();
        w->escribir("nombre", "Sin Botella");
        QVERIFY(w->Guardar_registro(true));
        w->Nuevo_registro();
        w->escribir("nombre", "Sin Botella");
        QVERIFY(w->Guardar_registro(true));
        // A volume left blank is stored as NULL, and two such wines may share their name.
        QCOMPARE(filas("SELECT COUNT(*) FROM Vinos WHERE nombre = 'Sin Botella' AND volbotellas IS NULL"),
                 QStringList({"2"}));
        QCOMPARE(filas("SELECT denominacionorigen, incluir_carta, decantacion FROM Vinos WHERE nombre = 'Sin Botella' "
                       "LIMIT 1"),
                 QStringList({" :0:0"}));
    }

    void variedades() {
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(2));  // Tempranillo 100 %
        Guion g;
        // 130 is above the limit, so after the warning the percentage alone is asked again and the
        // variety chosen stays.
        g.responderTexto("Preguntar_ListBox", "Garnacha")
            .responderTexto("Preguntar_Importe", "130")
            .responder("mensaje", Boton::Aceptar)
            .responderTexto("Preguntar_Importe", "15");
        w->Anadir_variedad_Click();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.mensajes()[0].texto, QString("El porcentaje no puede ser mayor del 100 %"));
        QCOMPARE(g.mensajes()[0].titulo, QString("Variedad de uva"));
        QVERIFY(g.pedidas()[0].lista.contains("Garnacha"));
        QCOMPARE(g.pedidas()[1].texto,
                 QString("Introduzca el porcentaje (número entero) que representa la variedad de uva 'GARNACHA':"));
        // Without a heading row, the new variety is the second row, at index 1.
        QCOMPARE(w->Variedades()->rowCount(), 2);
        QCOMPARE(celda(w->Variedades(), 1, 3), QString("15 %"));
        g.responderTexto("Preguntar_ListBox", "Garnacha")
            .responderTexto("Preguntar_Importe", "5")
            .responder("mensaje", Boton::Aceptar);
        w->Anadir_variedad_Click();
        QCOMPARE(g.mensajes().last().texto, QString("Ya ha seleccionado previamente la variedad de uva 'GARNACHA'."));
        QCOMPARE(w->Variedades()->rowCount(), 2);
        // Changing a row to its own variety is allowed; 100 and an empty answer are taken.
        g.responderTexto("Preguntar_ListBox", "Garnacha").responderTexto("Preguntar_Importe", "100");
        w->modificarVariedad(1);
        QCOMPARE(celda(w->Variedades(), 1, 3), QString("100 %"));
        // Removal asks per row.
        w->Seleccionar_Fila_Uva(0);
        w->Seleccionar_Fila_Uva(1);
        // The answers go to the ticked rows in turn: row 0 is removed and row 1 kept. The kept row
        // is still ticked, which is why the button stays enabled below.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::No);
        w->Eliminar_variedad_Click();
        QCOMPARE(w->Variedades()->rowCount(), 1);
        QVERIFY(w->botonLista("Eliminar_variedad")->isEnabled());
        QVERIFY(w->Guardar_registro(true));
        // What is left in the table is the kept Garnacha, with the 100 entered in the change and
        // not its first 15.
        QCOMPARE(filas("SELECT iduva, tantoporciento FROM Vinovariedad WHERE idvino = 2"), QStringList({"2:100"}));
    }

    // A long variety takes the room it has; its percentage stays whole and in view beside it.
    void variedad_larga_deja_ver_su_porcentaje() {
        // Renaming the variety that wine 2 already has keeps its 100 % row and changes nothing but
        // the length of the text.
        ejecutar("UPDATE variedaduva SET variedad = 'Garnacha Tintorera de Alicante' WHERE iduva = 1;");
        auto w = abrir();
        w->show();
        QVERIFY(w->Localizar_vino_id(2));  // Tempranillo, now the long name, 100 %
        QTableWidget* t = w->Variedades();
        QCoreApplication::processEvents();
        QCOMPARE(celda(t, 0, 2), QString("Garnacha Tintorera de Alicante"));
        QCOMPARE(celda(t, 0, 3), QString("100 %"));
        // The rectangle is in the viewport's coordinates, so its edges can be compared directly
        // with 0 and the viewport's width.
        const QRect porcentaje = t->visualRect(t->model()->index(0, 3));
        QVERIFY2(porcentaje.left() >= 0 && porcentaje.right() < t->viewport()->width(),
                 qPrintable(QString("%1..%2 de %3").arg(porcentaje.left()).arg(porcentaje.right()).arg(t->viewport()->width())));
        // The column must hold the widest percentage, 100 %, with four pixels to spare.
        QVERIFY(porcentaje.width() >= QFontMetrics(t->font()).horizontalAdvance("100 %") + 4);
        QVERIFY(!t->horizontalScrollBar()->isVisible());
        // The name ends before the percentage begins, so a long variety cannot run into it.
        QVERIFY(t->visualRect(t->model()->index(0, 2)).right() < porcentaje.left());
    }

    void distribuidores() {
        ejecutar("INSERT INTO PROVEEDORES (IDPROVEEDOR, TIPODEPRODUCTO, PROVEEDOR, Telefono, Personadecontacto) VALUES "
                 "(6, 'VINOS Y LICORES', 'VINOTECA SOL', '600000000', 'Ana Sol');");
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(2));
        Guion g;
        // The answer differs from the stored name in case and has a space at its end, yet it must
        // be recognised as the supplier already on the card.
        g.responderTexto("Preguntar_ListBox", "bodegas peña ").responder("mensaje", Boton::Aceptar);
        w->Anadir_distribuidor_Click();
        QCOMPARE(g.mensajes().last().texto,
                 QString("El Distribuidor seleccionado (BODEGAS PEÑA) ya se encuentra en la ficha del Vino."));
        QCOMPARE(g.mensajes().last().titulo, QString("Añadir distribuidor a la ficha del Vino"));
        // Only the suppliers of wines and spirits are offered.
        QCOMPARE(g.pedidas()[0].lista, QStringList({"BODEGAS PEÑA", "VINOTECA SOL"}));
        g.responderTexto("Preguntar_ListBox", "VINOTECA SOL").responderTexto("Preguntar_Importe", "2040,75");
        w->Anadir_distribuidor_Click();
        QCOMPARE(g.pedidas().last().datos.value("Default").toString(), QString("22,50"));
        QCOMPARE(w->Tabla_Distribuidores()->rowCount(), 3);
        QCOMPARE(celda(w->Tabla_Distribuidores(), 2, 5), QString("2.040,75"));
        QCOMPARE(celda(w->Tabla_Distribuidores(), 2, 3), QString("Ana Sol"));
        // Column 1 carries the supplier's key, the value that the save writes next to the price.
        QCOMPARE(celda(w->Tabla_Distribuidores(), 2, 1), QString("6"));
        QVERIFY(w->Guardar_registro(true));
        QCOMPARE(filas("SELECT IDPROVEEDOR, costo FROM PROVVINO WHERE IDVINO = 2 ORDER BY IDPROVEEDOR"),
                 QStringList({"4:22.5", "6:2040.75"}));
        // The supplier's window shows the same rows from the other side. It is opened after the
        // save, since before that the new distributor exists just in the wine window.
        auto p = pruebas::abrirPropia<socios::Proveedores>();
        QVERIFY(p->Localizar_Proveedor_Id(6));
        QCOMPARE(p->Tabla_vinos()->filasDatos(), 1);
        QCOMPARE(p->Tabla_vinos()->fila(1).nombre, QString("PESQUERA CRIANZA"));
        QCOMPARE(p->Tabla_vinos()->fila(1).precio, QString("2.040,75"));
        // Price change; a cancel marks nothing.
        QVERIFY(w->Localizar_vino_id(2));
        g.cancelar("Preguntar_Importe");
        w->dobleClicDistribuidores(1, 5);
        QVERIFY(!w->Registro_modificado());
        // A price answered as one separator alone is 0, shown 0,00.
        const qsizetype avisos = g.mensajes().size();
        g.responderTexto("Preguntar_Importe", ",");
        w->dobleClicDistribuidores(1, 5);
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.mensajes().size(), avisos);
        QCOMPARE(celda(w->Tabla_Distribuidores(), 1, 5), QString("0,00"));
        QVERIFY(w->Registro_modificado());
        QVERIFY(w->Guardar_registro(true));
        QVERIFY(filas("SELECT costo FROM PROVVINO WHERE IDVINO = 2").contains("0"));
    }

    void borrar_un_vino_borra_sus_filas() {
        // Counted beforehand and required to be above zero: without a menu that uses the wine, the
        // second question would not be put.
        const QString enMenus = filas("SELECT COUNT(*) FROM vino_ficha_SOLV WHERE IDVINO = 1").value(0);
        QVERIFY(enMenus.toInt() > 0);
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(1));
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Si);
        w->Borrar_registro();
        QCOMPARE(g.mensajes().size(), 2);
        QCOMPARE(g.mensajes()[1].texto, QString("Actualmente hay Menús con el Vino que está intentando eliminar; ¿está "
                                                "seguro de que desea eliminarlo?."));
        QCOMPARE(filas("SELECT COUNT(*) FROM Vinos WHERE Idvino = 1"), QStringList({"0"}));
        QCOMPARE(filas("SELECT COUNT(*) FROM Vinovariedad WHERE idvino = 1"), QStringList({"0"}));
        QCOMPARE(filas("SELECT COUNT(*) FROM PROVVINO WHERE IDVINO = 1"), QStringList({"0"}));
        QCOMPARE(filas("SELECT COUNT(*) FROM Almacen_vinos WHERE ID_VINO = 1"), QStringList({"0"}));
        // The menus' rows are not removed with the wine, and their count must be the same as
        // before; the varieties, distributors and movements checked above do go.
        QCOMPARE(filas("SELECT COUNT(*) FROM vino_ficha_SOLV WHERE IDVINO = 1"), QStringList({enMenus}));
        // Of the three rows for distributors, the two of wine 1 are gone and the one of wine 2 is
        // left, so the delete did not reach other wines.
        QCOMPARE(filas("SELECT COUNT(*) FROM PROVVINO"), QStringList({"1"}));
    }

    void bodegas_recargadas_sin_perder_cambios() {
        auto w = abrir();
        QVERIFY(w->Localizar_vino_id(1));
        // A pending edit in another field: filling the list of wineries again must neither discard
        // it nor clear the mark of a change.
        w->escribir("zona", "Haro");
        QVERIFY(w->Registro_modificado());
        ejecutar("INSERT INTO Bodega (IdBodega, nombrebodega) VALUES (3, 'Bodegas Palacio');");
        w->Cargar_bodegas();
        QVERIFY(w->Registro_modificado());
        auto* lista = qobject_cast<QComboBox*>(w->campo("Nom_Bodega"));
        // findText gives -1 for an entry that is not there; index 0 is not accepted either.
        QVERIFY(lista->findText("Bodegas Palacio") > 0);
        QCOMPARE(lista->currentText(), QString("La Rioja Alta"));
    }

    void localizar_sobre_cambios_pregunta() {
        auto w = abrir();
        w->escribir("zona", "Haro");
        Guion g;
        // Cancelling the question stops the move: the call returns false and the first wine stays
        // on screen with its edit.
        g.responder("mensaje", Boton::Cancelar);
        QVERIFY(!w->Localizar_vino_id(1));
        QCOMPARE(g.mensajes()[0].texto, registro::kMensajeCambios);
        QCOMPARE(w->texto("nombre"), QString("MARTÍN CÓDAX"));
    }

    // A wine of more vintages than the dialog library's list of items keeps (21): the second step
    // offers every one of them, newest first, after the empty item, dropped down, and the wine
    // shown is the vintage picked (the empty item: the first of the name, the newest).
    void busqueda_por_nombre_y_anada_data() {
        QTest::addColumn<QString>("anada");
        QTest::addColumn<qint64>("id");
        // The keys follow from the insert below, 100 plus the year less 1981: 1995 has 114 and
        // 1981 has 100. The wine of 2018 is inserted with key 20.
        QTest::newRow("la más reciente") << "2018" << qint64(20);
        QTest::newRow("una de en medio") << "1995" << qint64(114);
        QTest::newRow("la más antigua") << "1981" << qint64(100);
        QTest::newRow("sin añada") << "" << qint64(20);
    }
    void busqueda_por_nombre_y_anada() {
        QFETCH(QString, anada);
        QFETCH(qint64, id);
        // 2018, the 2016 of wine 1 and the thirty years from 1981 to 2010 make 32 vintages, more
        // than the 21 entries mentioned above. The local filas hides the inherited method of that
        // name in this test.
        QStringList filas, esperadas{"2018", "2016"};
        for (int a = 1981; a <= 2010; ++a)
            filas << QString("(%1, 'VIÑA ARDANZA', %2, '0,75 l', 0)").arg(100 + a - 1981).arg(a);
        // The rows were built from the oldest year upwards and are expected from the newest
        // downwards, so the order cannot come from the order of insertion.
        for (int a = 2010; a >= 1981; --a) esperadas << QString::number(a);
        ejecutar("INSERT INTO Vinos (Idvino, nombre, \"añada\", volbotellas, corcho) VALUES "
                 "(20, 'VIÑA ARDANZA', 2018, '1,5 l', 0), " + filas.join(", ") + ";");
        auto w = abrir();
        Guion g;
        g.responderTexto("Preguntar_ListBox_RS", "viña ardanza ").responderTexto("Preguntar_ListBox", anada);
        w->Buscar_registro();
        QCOMPARE(g.pedidas().size(), 2);
        const Peticion& p = g.pedidas()[1];
        QCOMPARE(p.titulo, QString("Volumen del Vino"));
        // A list of records (every entry, in the order given), never the array prompt.
        QVERIFY(p.datos.value("Registros").toBool());
        QCOMPARE(p.datos.value("Vacio").toInt(), 1);
        QCOMPARE(p.datos.value("Desplegado").toInt(), 1);
        QCOMPARE(p.lista, esperadas);
        // After the search the window steps through the wines found, using the query of the search
        // instead of the one it opened with.
        QCOMPARE(w->SQL_registros(), vinos::kSqlBusqueda);
        QCOMPARE(w->Id_registro().toLongLong(), id);
        QCOMPARE(w->texto("añada"), anada.isEmpty() ? QString("2018") : anada);
    }

    void menus_sin_permiso() {
        auto w = abrir();
        // The two rights act separately: without the first the reports are refused, without the
        // second the list of grape varieties is. The script holds no other answers than those to
        // the two messages.
        acceso::Permisos_I[acceso::kVinos] = false;
        acceso::Permisos_M[acceso::kVinos] = false;
        Guion g;
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("vinos_mas_vendidos");
        w->pulsarMenu("tipos_uvas");
        QCOMPARE(g.mensajes().size(), 2);
        QCOMPARE(g.mensajes()[0].texto, QString("No tiene permiso para imprimir informes."));
        QCOMPARE(g.mensajes()[0].titulo, QString("Imprimir informes"));
        QCOMPARE(g.mensajes()[1].texto, QString("No tiene permiso para modificar Vinos y por lo tanto no puede crear, "
                                                "modificar o eliminar las Variedades de uvas."));
        QCOMPARE(g.mensajes()[1].titulo, QString("Menús desplegables"));
    }

    // ---- The winery window ---------------------------------------------------------------

    void bodega_localizar() {
        ejecutar("INSERT INTO Bodega (IdBodega, nombrebodega) VALUES (3, 'Bodegas Palacio');");
        auto b = pruebas::abrirPropia<Bodegas>();
        QCOMPARE(b->Caption(), QString("Bodegas - 1 / 3"));
        // Case and outer spaces are ignored in the comparison, but the whole name must match: the
        // shortened name tried below finds nothing.
        QVERIFY(b->Localizar_Bodega(" bodegas PALACIO "));
        QCOMPARE(b->texto("nombrebodega"), QString("Bodegas Palacio"));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!b->Localizar_Bodega("Bodegas Pala"));
        QCOMPARE(g.mensajes()[0].texto, QString("No se ha encontrado ningún registro coincidente."));
        QCOMPARE(g.mensajes()[0].titulo, QString("Nombre de la Bodega"));  // as the window's own search
        // A search without a result leaves the window on the winery it was showing.
        QCOMPARE(b->texto("nombrebodega"), QString("Bodegas Palacio"));
    }

    void bodega_vacia_y_duplicada() {
        // The wines are detached first, so that none points to a winery that no longer exists.
        ejecutar("UPDATE Vinos SET idbodega = NULL; DELETE FROM Bodega;");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        auto b = pruebas::abrirPropia<Bodegas>();
        QCOMPARE(g.mensajes()[0].texto, QString("No hay ninguna Bodega dada de alta; se comenzará a crear una nueva."));
        QCOMPARE(g.mensajes()[0].titulo, QString("Bodegas - No hay registros"));
        QCOMPARE(b->Caption(), QString("Bodegas - Nueva bodega"));
        b->campo("nombrebodega")->setText("Muga");
        b->campo("www")->setText("bodegasmuga.com");
        QVERIFY(b->Guardar_registro(true));
        QCOMPARE(b->Caption(), QString("Bodegas - 1 / 1"));
        b->Nuevo_registro();
        // Spaces and case are left out of the comparison, so this is the Muga just saved. The
        // count of stored rows at the end shows that it was not written again.
        b->campo("nombrebodega")->setText("  muga ");
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!b->Guardar_registro(true));
        QCOMPARE(g.mensajes().last().texto, QString("Ya existe otra Bodega con el mismo Nombre"));
        // The e-mail was left empty and is stored as NULL, not as an empty text.
        QCOMPARE(filas("SELECT nombrebodega, www, email IS NULL FROM Bodega"), QStringList({"Muga:bodegasmuga.com:1"}));
    }

    void bodega_correo_y_web() {
        QList<QUrl> abiertas;
        // Replaces the opening of addresses with a function that merely records them, so no mail
        // program or browser starts. It refers to the local list and must therefore be taken out
        // again before the list goes, which the last line does.
        establecerAbridor([&abiertas](const QUrl& u) {
            abiertas << u;
            return true;
        });
        auto b = pruebas::abrirPropia<Bodegas>();
        Guion g;
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        // Spaces alone count as empty and lead to the same message as a box without text.
        b->campo("email")->setText("   ");
        b->Escribir_email_Click();
        b->Ver_url_Click();
        QCOMPARE(g.mensajes()[0].texto, QString("El email está vacio."));
        QCOMPARE(g.mensajes()[0].titulo, QString("Escribir email"));
        QCOMPARE(g.mensajes()[1].texto, QString("La URL está vacia."));
        b->campo("email")->setText(" info@rioja-alta.es ");
        b->campo("www")->setText("www.riojalta.com");
        b->Escribir_email_Click();
        b->Ver_url_Click();
        QCOMPARE(abiertas.size(), 2);
        QCOMPARE(abiertas[0].toString(), QString("mailto:info@rioja-alta.es"));
        QCOMPARE(abiertas[1].toString(), QString("http://www.riojalta.com"));
        // An http or https address is returned as written, whatever the case of its scheme, and
        // the other schemes tried give an empty result. In x.es:8080 the colon introduces a port,
        // so it must not be mistaken for a scheme.
        QCOMPARE(Bodegas::direccionWeb("https://x.es/a"), QString("https://x.es/a"));
        QCOMPARE(Bodegas::direccionWeb("HTTP://x.es"), QString("HTTP://x.es"));
        QCOMPARE(Bodegas::direccionWeb("file:///etc/passwd"), QString());
        QCOMPARE(Bodegas::direccionWeb("javascript:alert(1)"), QString());
        QCOMPARE(Bodegas::direccionWeb("x.es:8080/v"), QString("http://x.es:8080/v"));
        g.responder("mensaje", Boton::Aceptar);
        b->campo("www")->setText("file:///etc/passwd");
        b->Ver_url_Click();
        // The count is still 2: the file address was answered with a message and did not reach the
        // opener.
        QCOMPARE(abiertas.size(), 2);
        establecerAbridor({});
    }

    // The e-mail button hands the mail program one plain address and nothing else: no headers,
    // attachments or further addresses ride along.
    void bodega_correo_solo_una_direccion_data() {
        // An empty direccion means that the text must be refused; otherwise it is the exact
        // address handed over, without outer spaces.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("direccion");
        QTest::newRow("sencilla") << " info@rioja-alta.es " << "info@rioja-alta.es";
        QTest::newRow("punto y más") << "ventas.bodega+pedidos@muga.com" << "ventas.bodega+pedidos@muga.com";
        QTest::newRow("eñes") << "peña@viñedos.es" << "peña@viñedos.es";
        // In a mailto link a question mark starts the header fields, an ampersand separates them
        // and a comma separates addresses. A text with any of these would say more than one
        // address does, so it is refused.
        QTest::newRow("adjunto") << "a@b.es?attach=/etc/passwd&body=x" << "";
        QTest::newRow("cabecera") << "a@b.es&cc=otro@c.es" << "";
        QTest::newRow("dos direcciones") << "a@b.es,c@d.es" << "";
        QTest::newRow("punto y coma") << "a@b.es;c@d.es" << "";
        QTest::newRow("espacio") << "a b@c.es" << "";
        QTest::newRow("esquema") << "mailto:a@b.es" << "";
        QTest::newRow("sin dominio") << "a@b" << "";
        QTest::newRow("sin arroba") << "bodega.es" << "";
        // Percent signs are refused because a link decodes them: %0A stands for a line break,
        // after which another header could follow.
        QTest::newRow("escape") << "a%0Abcc@b.es" << "";
        QTest::newRow("ángulos") << "<a@b.es>" << "";
    }
    void bodega_correo_solo_una_direccion() {
        QFETCH(QString, texto);
        QFETCH(QString, direccion);
        QList<QUrl> abiertas;
        establecerAbridor([&abiertas](const QUrl& u) {
            abiertas << u;
            return true;
        });
        auto b = pruebas::abrirPropia<Bodegas>();
        Guion g;
        // A message is expected just for the refused texts; the accepted ones must go through
        // without a prompt.
        if (direccion.isEmpty()) g.responder("mensaje", Boton::Aceptar);
        b->campo("email")->setText(texto);
        b->Escribir_email_Click();
        // Taken out before the checks, because a failing check leaves the function and the
        // recorder would outlive the list it refers to.
        establecerAbridor({});
        QCOMPARE(Bodegas::direccionCorreo(texto), direccion);
        if (direccion.isEmpty()) {
            QVERIFY(abiertas.isEmpty());
            QCOMPARE(g.mensajes().size(), 1);
            QCOMPARE(g.mensajes()[0].titulo, QString("Escribir email"));
            QVERIFY2(g.mensajes()[0].texto.startsWith("El email '" + texto.trimmed() + "' no es una dirección de correo válida"),
                     qPrintable(g.mensajes()[0].texto));
            QCOMPARE(b->campo("email")->text(), texto);  // what was typed stays
        } else {
            QVERIFY(g.mensajes().isEmpty());
            QCOMPARE(abiertas.size(), 1);
            QCOMPARE(abiertas[0], QUrl("mailto:" + direccion));
            // An empty query means that no header fields were attached to the link.
            QCOMPARE(abiertas[0].query(), QString());
        }
    }

    void bodega_borrar_con_vinos_pregunta() {
        auto b = pruebas::abrirPropia<Bodegas>();
        QVERIFY(b->Localizar_Bodega("La Rioja Alta"));
        Guion g;
        // The first question is the usual one for a deletion and the second concerns the wines; a
        // No to the second keeps the winery although the first was accepted.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::No);
        b->Borrar_registro();
        QCOMPARE(g.mensajes()[1].texto, QString("Actualmente hay Vinos con la Bodega que está intentando eliminar; ¿está "
                                                "seguro de que desea eliminarla?."));
        QCOMPARE(filas("SELECT COUNT(*) FROM Bodega"), QStringList({"2"}));
    }

    // Deleting a winery leaves its wines without winery, in the same transaction: a write
    // that fails half-way leaves the winery and its wines as they were; and a new winery never
    // takes the deleted one's key, so no wine changes owner.
    void bodega_borrada_deja_sus_vinos_sin_bodega() {
        // The keys of the winery's wines are noted now, since after the deletion nothing in the
        // database tells which wines belonged to it.
        const QStringList suyos = filas("SELECT Idvino FROM Vinos WHERE idbodega = (SELECT IdBodega FROM Bodega "
                                        "WHERE nombrebodega = 'La Rioja Alta') ORDER BY Idvino");
        QVERIFY(!suyos.isEmpty());
        const QString id = filas("SELECT IdBodega FROM Bodega WHERE nombrebodega = 'La Rioja Alta'").value(0);
        // The highest key in use before any deletion; the new winery's key has to lie above it.
        const QString mayor = filas("SELECT MAX(IdBodega) FROM Bodega").value(0);
        auto b = pruebas::abrirPropia<Bodegas>();
        QVERIFY(b->Localizar_Bodega("La Rioja Alta"));
        Guion g;
        // Half-way: the wines were emptied, then the winery's own row refuses to go.
        ejecutar("CREATE TRIGGER falla BEFORE DELETE ON Bodega BEGIN SELECT RAISE(ABORT, 'forzado'); END");
        // The third answer is for the error message that the aborted deletion brings up, after the
        // two questions were accepted.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        b->Borrar_registro();
        QVERIFY(g.mensajes().last().titulo.startsWith("Error"));
        QCOMPARE(filas("SELECT COUNT(*) FROM Bodega WHERE IdBodega = " + id), QStringList({"1"}));
        // Had the wines been released in a transaction of their own, this list would now be empty.
        QCOMPARE(filas("SELECT Idvino FROM Vinos WHERE idbodega = " + id + " ORDER BY Idvino"), suyos);
        QCOMPARE(b->texto("nombrebodega"), QString("La Rioja Alta"));
        ejecutar("DROP TRIGGER falla");
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Si);
        b->Borrar_registro();
        QCOMPARE(filas("SELECT COUNT(*) FROM Bodega WHERE IdBodega = " + id), QStringList({"0"}));
        QCOMPARE(filas("SELECT COUNT(*) FROM Vinos WHERE idbodega = " + id), QStringList({"0"}));
        QStringList sinBodega;
        for (const QString& v : suyos) sinBodega << filas("SELECT idbodega IS NULL FROM Vinos WHERE Idvino = " + v);
        // One 1 per wine: each still exists and has NULL as its winery, so none was deleted along
        // with it.
        QCOMPARE(sinBodega, QStringList(suyos.size(), "1"));
        // A new winery, even right after deleting the one with the highest key.
        ejecutar("DELETE FROM Bodega WHERE IdBodega = " + mayor);
        b->Nuevo_registro();
        b->campo("nombrebodega")->setText("Bodega Nueva");
        // Called without true, a successful save shows a message, which this answers; the saves
        // with true in bodega_vacia_y_duplicada succeed without one.
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(b->Guardar_registro());
        QVERIFY(b->Id_registro().toLongLong() > mayor.toLongLong());
        QCOMPARE(filas("SELECT COUNT(*) FROM Vinos WHERE idbodega = " + b->Id_registro().toString()), QStringList({"0"}));
        QCOMPARE(g.pendientes(), 0);
    }
};

PRUEBA_MAIN(PruebaVinos)
#include "prueba_vinos.moc"
