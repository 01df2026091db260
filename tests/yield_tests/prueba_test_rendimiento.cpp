/*
 * Drives the yield-test window as a user would and compares its captions, boxes, grid cells,
 * messages and stored rows. Before each test a new database is built, the program's globals are
 * pointed at it and the rights are granted. A test then changes the data with SQL where it needs
 * to, queues the answers to the coming prompts in a Guion and presses buttons; the answers must be
 * queued before the call that asks, in the order of the prompts. Some tests replace hooks shared
 * by the whole process, such as the printer or the modal runner, and set them again afterwards.
 */
#include "abrir_ventana.h"
#include "../shell/apoyo_informes.h"
#include "apoyo_costeo.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/informes/motor.h"
#include "platform/informes/pagina.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "products/enlaces_producto.h"
#include "products/productos.h"
#include "platform/iconos.h"
#include "prueba_main.h"
#include "registro/lista_registros.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "yield_tests/explicaciones_rendimiento.h"
#include "yield_tests/test_rendimiento.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolButton>
#include <memory>

using namespace plataforma;
using rendimiento::Test_rendimiento;

namespace {

// A product of its own for the tests: 8,00 € a kilo, no test yet.
const QString kProducto = "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) "
                          "VALUES (40, 'RAPE', 'kg', 8.00, 40001);";

// The caller owns the window, which is destroyed when the test's own pointer goes out of scope.
std::unique_ptr<Test_rendimiento> abrir() {
    return pruebas::abrirPropia<Test_rendimiento>();
}

// setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user, so
// the signal is emitted by hand. A name that is not listed fails here, but QVERIFY2 leaves only
// this helper: the calling test goes on with the product it had.
void elegir(Test_rendimiento& w, const QString& nombre) {
    const int i = w.Producto()->findText(nombre);
    QVERIFY2(i >= 0, qPrintable(nombre));
    w.Producto()->setCurrentIndex(i);
    emit w.Producto()->activated(i);
}

// Reads the cost model behind the window and not the table widget; a test that must also prove
// what is displayed looks at Tabla_test as well.
QString celda(const Test_rendimiento& w, int f, int c) { return w.costeo().celda(f, c); }

// Both ends count: from 3 to 6 gives four texts, the quantity, percentage, unit cost and total of
// the row.
QStringList fila(const Test_rendimiento& w, int f, int desde, int hasta) {
    return apoyo::fila(w.costeo(), f, desde, hasta);
}

// The box names the three fields whichever one is absent: campos_obligatorios_y_fecha expects this
// same text once for a missing product and once for an emptied date.
const QString kObligatorios = "Los siguientes campos son obligatorios:\n\n   - Nombre del Producto\n   - Cantidad "
                              "inicial\n   - Fecha del Test";

}  // namespace

// The yield-test window on the shared test data: browsing, new tests and their costs, saving
// with its checks and rights, deleting, copying, the product window's link and price refresh,
// the readings and the printout.
class PruebaTestRendimiento : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Lives through the whole test with no answers queued, so a test that expects silence can
    // check that its list of requests stayed empty.
    std::unique_ptr<Guion> sinPreguntas_;
    QString bd_;

    // Writes through EntornoPrueba::ejecutarSql and not through ConexionBD, so the tests also use
    // it to play another copy of the program that changes the data while the window is open.
    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }
    // Opens a connection of its own by path, so it reads what is stored and not what a window
    // still holds unsaved.
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        ConexionBD bd(bd_);
        return bd.valor(sql, v);
    }
    // The table name is joined into the SQL, because a placeholder can stand for a value but not
    // for a table. Pass literals only.
    int cuenta(const QString& tabla) { return valor("SELECT count(*) FROM " + tabla).toInt(); }

    // MERLUZA at 8,00 € and its test (key 1): gross 5, waste 1 (20 %), uses at the net unit
    // cost (10,00), at 0 and one at 12,00 of 2 kg.
    void testAOcho() {
        // The figures fit together: 5 kg at 8,00 cost 40,00, and the 4 kg left after the waste
        // cost 10,00 each. Percentages are of the gross, so 1 kg is 20 and 2 kg is 40. The earlier
        // applications are deleted first so that just these three remain, in rows 8 to 10 of the
        // grid.
        ejecutar("UPDATE PRODUCTOS SET preciomediodecompra = 8 WHERE IDPRODUCTO = 4;"
                 "DELETE FROM Test_rendimiento_aplicacion WHERE Id_test = 1;"
                 "UPDATE Test_rendimiento SET Fecha = '2024-05-02', Peso_bruto_cant = 5, Peso_perdida_cant = 1, "
                 "Peso_perdida_porc = 20 WHERE Id = 1;"
                 "INSERT INTO Test_rendimiento_aplicacion (Id_test, Nombre_aplicacion, Aplicacion_peso, "
                 "\"Aplicación_porc\", \"Aplicación_coste\", Aplicacion_peso_racion, Aplicacion_num_raciones, "
                 "Aplicacion_coste_racion, Orden) VALUES "
                 "(1, 'Lomos', 1, 20, 10, 0.25, 4, 2.5, 1), (1, 'Espinas', 1, 20, 0, NULL, NULL, NULL, 2), "
                 "(1, 'Cocochas', 2, 40, 12, NULL, NULL, NULL, 3);");
    }

    // The product LUBINA (kg) at `precio` and the program's report definitions, for a test that
    // is costed and printed.
    void lubinaConInformes(double precio) {
        // QString::number writes a decimal point whatever the locale, so 0,004 reaches the SQL as
        // 0.004. A decimal comma would split the price into two values.
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) "
                 "VALUES (41, 'LUBINA', 'kg', " + QString::number(precio, 'g', 15) + ", 40002);");
        // registrarDisenos takes no path, so the report files are copied and the program folder is
        // set before it runs.
        apoyo::copiarInformes(entorno_->carpeta());
        establecerCarpetaPrograma(entorno_->carpeta());
        shell::registrarDisenos();
    }
    // A prompt answered with its own default.
    static Respuesta porDefecto(const Peticion& p) {
        // The proposal is read from the request itself, so a test can accept whatever percentage
        // or cost the window worked out without repeating the sum.
        Respuesta r;
        r.texto = p.datos.value("Default").toString();
        return r;
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so all of them
    // start from the same data and with the rights granted again. The database is created first
    // because the globals need its path.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos();
        shell::Ruta_base_datos = bd_;
        shell::Simbolo_moneda = "€";
        shell::Nombre_restaurante = "Restaurante Arbola";
        shell::Nombre_del_centro = "L'Escola de Cuina";
        todosLosDerechos();
        sinPreguntas_ = std::make_unique<Guion>();
    }
    void cleanup() {
        // The script goes before the main window is unloaded. Windows held by a test's own pointer
        // are already gone, as they were locals of the test.
        sinPreguntas_.reset();
        shell::MDI::descargar();
    }

    // ---- Browsing ------------------------------------------------------------------------

    void carga_y_muestra() {
        auto w = abrir();
        // The test of a product that no longer exists sorts first.
        QCOMPARE(w->Caption(), QString("Test de rendimiento - 1 / 3"));
        QCOMPARE(w->Producto()->currentText(), QString(" "));
        QVERIFY(w->Precio()->text().isEmpty());
        QVERIFY(celda(*w, 4, 5).isEmpty());
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Caption(), QString("Test de rendimiento - 2 / 3"));
        QCOMPARE(w->Producto()->currentText(), QString("MERLUZA"));
        QCOMPARE(w->Cantidad()->text(), QString("5,000"));
        // This test has 5 kg at 11,20, a gross cost of 56,00, which the sums further down start
        // from.
        QCOMPARE(w->Unidad()->text(), QString("kg"));
        QCOMPARE(w->Precio()->text(), QString("11,20 €"));
        QCOMPARE(w->Fecha()->text(), QString("01/03/2024"));
        QCOMPARE(fila(*w, 2, 3, 4), (QStringList{"1,500", "30,00 %"}));
        // The 3,5 kg left after the waste carry the whole gross cost, so a net kilo costs 56 ÷ 3,5
        // = 16,00.
        QCOMPARE(fila(*w, 4, 3, 6), (QStringList{"3,500", "70,00 %", "16,00 €", "56,00 €"}));
        QCOMPARE(celda(*w, 0, 5), QString("COSTE KG"));
        // The portion cost fits the whole number of portions: 2,5 ÷ 0,180 = 13,9 is shown as 14,
        // and 70 ÷ 14 = 5,00. Multiplying 28,00 by 0,180 would give 5,04.
        QCOMPARE(fila(*w, 8, 2, 9),
                 (QStringList{"LOMOS", "2,500", "50,00 %", "28,00 €", "70,00 €", "0,180", "14", "5,00 €"}));
        QCOMPARE(fila(*w, 10, 7, 9), (QStringList{"", "", ""}));
        // The grid shows the model.
        QCOMPARE(w->Tabla_test()->rowCount(), 11);
        QCOMPARE(w->Tabla_test()->item(4, 5)->text(), QString("16,00 €"));
        QCOMPARE(w->Tabla_test()->item(8, 2)->text(), QString("LOMOS"));
        QVERIFY(!w->Registro_modificado());
        w->pulsarBoton("Ultimo");
        QCOMPARE(w->Producto()->currentText(), QString("ÑAME"));
        // A step forward from the last test stays there; it neither wraps round nor starts a new
        // test.
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Caption(), QString("Test de rendimiento - 3 / 3"));
    }

    // A product created and one renamed while the window is open, by another copy of the program
    // or through the program's own connection, in either journal mode: once the window comes
    // back to the front, the list offers the new one (after "Nuevo" too) and shows the one on
    // screen by its new name, still by its key, with nothing to save.
    void lista_al_dia_al_volver_data() {
        QTest::addColumn<bool>("wal");
        QTest::addColumn<bool>("otraCopia");
        QTest::newRow("diario, otra copia") << false << true;
        QTest::newRow("diario, el programa") << false << false;
        QTest::newRow("wal, otra copia") << true << true;
        QTest::newRow("wal, el programa") << true << false;
    }
    void lista_al_dia_al_volver() {
        QFETCH(bool, wal);
        QFETCH(bool, otraCopia);
        // The mode is set before the window opens. In WAL mode SQLite writes a commit to a
        // separate log and may leave the main file as it was, so a change noticed by that file
        // alone would be missed here.
        if (wal) ejecutar("PRAGMA journal_mode = WAL");
        auto w = abrir();
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Producto()->currentText(), QString("MERLUZA"));
        // The product's INSERT ends in a semicolon, so the UPDATE can follow it directly. The
        // other copy gets the whole text; the program's connection gets it split, one statement to
        // a call.
        const QString cambio = kProducto + "UPDATE PRODUCTOS SET PRODUCTO = 'MERLUZA DE PINCHO' WHERE IDPRODUCTO = 4";
        if (otraCopia) {
            ejecutar(cambio);
        } else {
            ConexionBD bd(bd_);
            for (const QString& sql : cambio.split(';')) bd.ejecutar(sql);
        }
        // Sent straight to the window, so the test does not depend on a window manager. sendEvent
        // returns after the event is handled, which lets the checks follow at once.
        QEvent activar(QEvent::WindowActivate);
        QApplication::sendEvent(w.get(), &activar);
        QCOMPARE(w->Producto()->currentText(), QString("MERLUZA DE PINCHO"));
        QCOMPARE(w->Producto()->currentData().toLongLong(), qint64(4));
        // The match must be exact: the new name begins with the old one, so a search by prefix
        // would still find it.
        QCOMPARE(w->Producto()->findText("MERLUZA", Qt::MatchExactly), -1);
        QVERIFY(w->Producto()->findText("RAPE") > 0);
        QVERIFY(!w->Registro_modificado());
        w->pulsarBoton("Nuevo");
        elegir(*w, "RAPE");
        QCOMPARE(w->Unidad()->text(), QString("kg"));
        QCOMPARE(w->Precio()->text(), QString("8,00 €"));
    }

    void base_vacia_empieza_un_test_nuevo() {
        ejecutar("DELETE FROM Test_rendimiento_aplicacion; DELETE FROM Test_rendimiento;");
        Guion g;
        // Queued before the window is opened, because the message comes up while it loads.
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        QCOMPARE(g.mensajes().value(0).titulo, QString("Test de rendimiento - No hay registros"));
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("No hay ningún Test de rendimiento dado de alta; se comenzará a crear uno nuevo."));
        QCOMPARE(w->Caption(), QString("Test de rendimiento - Nuevo test de rendimiento"));
        QCOMPARE(w->Fecha()->text(), FormatoFecha(QDate::currentDate()));
        // Nothing is stored yet that could be copied or printed.
        QVERIFY(!w->boton("Guardar_como")->isEnabled());
        QVERIFY(!w->boton("Imprimir")->isEnabled());
    }

    // ---- A new test, its costs and its save --------------------------------------------------

    void nuevo_test_con_mermas_y_cambio_de_bruto() {
        ejecutar(kProducto);
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        elegir(*w, "RAPE");
        QCOMPARE(w->Precio()->text(), QString("8,00 €"));
        // At most 7 characters are typed.
        QTest::keyClicks(w->Cantidad(), "12345678");
        QCOMPARE(w->Cantidad()->text(), QString("1234567"));
        // A lone decimal separator becomes "0,"; letters are not typed.
        w->Cantidad()->clear();
        QTest::keyClicks(w->Cantidad(), "a,");
        QCOMPARE(w->Cantidad()->text(), QString("0,"));
        w->Cantidad()->setText("5");
        QVERIFY(w->Registro_modificado());
        Guion g;
        // The waste is asked for twice, as a quantity and as a percentage of the gross: 1 ÷ 5 = 20
        // %. The 4 kg left carry the whole 40,00, so the net kilo costs 10,00.
        g.responderTexto("Preguntar_Importe", "1,000").responderTexto("Preguntar_Importe", "20,00");
        w->dobleClicCelda(2);
        QCOMPARE(fila(*w, 2, 3, 4), (QStringList{"1,000", "20,00 %"}));
        QCOMPARE(fila(*w, 4, 3, 6), (QStringList{"4,000", "80,00 %", "10,00 €", "40,00 €"}));
        QCOMPARE(w->Tabla_test()->item(4, 4)->text(), QString("80,00 %"));
        // The waste keeps its weight and its percentage follows: 1 ÷ 4 = 25 %. The net falls to 3
        // kg and carries 4 × 8,00 = 32,00, hence 32 ÷ 3 = 10,6667.
        w->Cantidad()->setText("4");
        QCOMPARE(fila(*w, 2, 3, 4), (QStringList{"1,000", "25,00 %"}));
        QCOMPARE(fila(*w, 4, 3, 5), (QStringList{"3,000", "75,00 %", "10,6667 €"}));
        // A use of 2 kg, no portions.
        g.responderTexto("Preguntar_Texto", "Lomos")
            .responderTexto("Preguntar_Importe", "2,000")
            .responderTexto("Preguntar_Importe", "50,00")
            .responderTexto("Preguntar_Importe", "10,67")
            .responderTexto("Preguntar_Importe", "");
        // Five prompts in a fixed order: name, quantity, percentage, unit cost and portion weight.
        w->Anadir_uso_producto_Click();
        // 10,67 is the net unit cost rounded to cents, so the row takes the fuller 10,6667 and
        // costs 2 × 10,6667 = 21,33; 2 × 10,67 would be 21,34. The name is turned into capitals.
        QCOMPARE(fila(*w, 8, 2, 6), (QStringList{"LOMOS", "2,000", "50,00 %", "10,6667 €", "21,33 €"}));
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(w->Caption(), QString("Test de rendimiento - 4 / 4"));  // ÑAME < RAPE
        const qint64 id = w->Id_registro().toLongLong();
        QCOMPARE(id, qint64(4));
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT Id_producto, Fecha, Peso_bruto_cant, Peso_perdida_cant, Peso_perdida_porc, "
                                  "Ruta_producto FROM Test_rendimiento WHERE Id = ?",
                                  {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 40);
        QCOMPARE(q.value(1).toString(), FechaBD(QDate::currentDate()));
        QCOMPARE(q.value(2).toDouble(), 4.0);
        QCOMPARE(q.value(3).toDouble(), 1.0);
        QCOMPARE(q.value(4).toDouble(), 25.0);
        // With no picture path given, the column is stored as NULL.
        QVERIFY(q.value(5).isNull());
        // The four decimals are stored, not the 10,67 typed, so the test gives the same total when
        // it is loaded again.
        QCOMPARE(bd.valor("SELECT \"Aplicación_coste\" FROM Test_rendimiento_aplicacion WHERE Id_test = ?", {id})
                     .toDouble(),
                 10.6667);
        QVERIFY(!w->Registro_modificado());
    }

    // A row's cost is its quantity × the exact unit cost, rounded once: the net row pays what the
    // gross cost (10,00 × 3 = 30,00, not 2,3 × 13,04 = 29,99), and an application at the net unit
    // cost, or carrying the whole gross cost, costs one figure when added, recomputed, saved and
    // shown again, and printed.
    void coste_de_una_fila_data() {
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("bruto");
        QTest::addColumn<QString>("merma");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("unitario");
        QTest::addColumn<QString>("mostrado");  // the unit cost the row shows and multiplies
        QTest::addColumn<QString>("neto");
        QTest::addColumn<QString>("aplicacion");
        // The net unit cost fits the price over the net percentage rounded to two decimals: 0,7 of
        // 3 is 23,33 %, the net is 76,67 %, and 10 ÷ 0,7667 = 13,0429, while 30 ÷ 2,3 would be
        // 13,0435. 2,3 × 13,0429 still rounds to 30,00.
        QTest::newRow("neto de 3 con 0,7 de merma")
            << 10.0 << "3" << "0,700" << "2,300" << "13,04" << "13,0429 €" << "30,00 €" << "30,00 €";
        // 1 of 3 is 33,33 %, the net is 66,67 %, and 100 ÷ 0,6667 = 149,9925. Twice that is
        // 299,985, shown as 299,99 and not as the 300,00 of the gross row; the application must
        // land on the same cent as the net row.
        QTest::newRow("neto a 149,99") << 100.0 << "3" << "1,000" << "2,000" << "149,99" << "149,9925 €" << "299,99 €" << "299,99 €";
        // This application does not follow the net unit cost, which is 10 ÷ 0,7 = 14,2857. The
        // 33,33 typed for 3 kg stands for the whole 100,00 spread over them, so the row takes 100
        // ÷ 3 = 33,3333.
        QTest::newRow("aplicación con todo el coste")
            << 10.0 << "10" << "3,000" << "3,000" << "33,33" << "33,3333 €" << "100,00 €" << "100,00 €";
        // A price with sub-cent digits is shown with them and costs unrounded: 1.000 g at
        // 0,004 €/g with 125 g of waste cost 4,00 €, the net gram 0,0046 €.
        QTest::newRow("precio por gramo de 0,004")
            << 0.004 << "1000" << "125,000" << "875,000" << "0,0046" << "0,0046 €" << "4,00 €" << "4,00 €";
    }
    void coste_de_una_fila() {
        QFETCH(double, precio);
        QFETCH(QString, bruto);
        QFETCH(QString, merma);
        QFETCH(QString, cantidad);
        QFETCH(QString, unitario);
        QFETCH(QString, mostrado);
        QFETCH(QString, neto);
        QFETCH(QString, aplicacion);
        lubinaConInformes(precio);
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        elegir(*w, "LUBINA");
        w->Cantidad()->setText(bruto);
        // The expected text comes from the program's own formatter, because the number of decimals
        // shown depends on the price.
        const QString caja = plataforma::FormatoPrecioUnitario(precio, "€");
        QCOMPARE(w->Precio()->text(), caja);
        QCOMPARE(celda(*w, 1, 5), caja);
        QCOMPARE(celda(*w, 1, 6), plataforma::FormatoMoneda(precio * LeerNumero(bruto), "€"));
        Guion g;
        // Only the quantity of the waste is typed. The percentage is the one proposed, so its
        // rounding to two decimals is the window's own and enters the unit cost as it does for a
        // user.
        g.responderTexto("Preguntar_Importe", merma).responderCon("Preguntar_Importe", porDefecto);
        w->dobleClicCelda(2);
        QCOMPARE(celda(*w, 4, 6), neto);
        // Added: the quantity at the percentage proposed, no portions.
        g.responderTexto("Preguntar_Texto", "Lomos")
            .responderTexto("Preguntar_Importe", cantidad)
            .responderCon("Preguntar_Importe", porDefecto)
            .responderTexto("Preguntar_Importe", unitario)
            .responderTexto("Preguntar_Importe", "");
        w->Anadir_uso_producto_Click();
        // Nothing pending means that each prompt came up. An answer left over would be taken by a
        // later prompt and shift the ones after it.
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(celda(*w, 8, 5), mostrado);
        QCOMPARE(celda(*w, 8, 6), aplicacion);
        // Recomputed when the gross box is left.
        w->salirDeCantidad();
        QCOMPARE(fila(*w, 8, 5, 6), (QStringList{mostrado, aplicacion}));
        QCOMPARE(celda(*w, 4, 6), neto);
        // Saved and shown again.
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.pendientes(), 0);
        const qint64 id = w->Id_registro().toLongLong();
        // Moving to another test first makes localizarId bring the saved one back, so the figures
        // come from the stored row and not from what was left on screen.
        w->pulsarBoton("Primero");
        QVERIFY(w->localizarId(id));
        QCOMPARE(fila(*w, 8, 5, 6), (QStringList{mostrado, aplicacion}));
        QCOMPARE(celda(*w, 4, 6), neto);
        // Printed.
        informes::TrabajoImpresion capturado;
        // The printer is a hook shared by the whole process. The lambda keeps the job and returns
        // nullptr, so no report is opened. The old hook is put back right after the call, before a
        // failing check can leave the test and while the local it refers to is still alive.
        auto anterior = Test_rendimiento::impresora();
        Test_rendimiento::impresora() = [&](const informes::TrabajoImpresion& t) {
            capturado = t;
            return nullptr;
        };
        w->pulsarMenu("Imprimir_test");
        Test_rendimiento::impresora() = anterior;
        // componer is given nothing but the job, so the database and the currency are filled in
        // here.
        capturado.baseDatos = bd_;
        capturado.moneda = "€";
        const informes::Documento d = informes::componer(capturado);
        QStringList costes, netos;
        for (const informes::Elemento& e : d.elementosDe("COSTE")) costes << e.texto;
        for (const informes::Elemento& e : d.elementosDe("NETO_COSTE")) netos << e.texto;
        // Whole lists are compared, so a row printed twice fails as well as a wrong figure.
        QCOMPARE(costes, QStringList{aplicacion});
        QCOMPARE(netos, QStringList{neto});
    }

    // The gross quantity typed one key at a time passes through quantities below the waste (a
    // negative net row) or equal to it (a net row of 0): an application that follows the net unit
    // cost follows it at every key and ends where the whole number pasted at once ends; one that
    // carries the whole gross cost carries it at every key. Saved, shown again and printed alike.
    void bruto_tecleado_tecla_a_tecla_data() {
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("unitario");  // the application's unit cost: "" takes the one offered
        QTest::addColumn<QString>("bruto");     // typed over the whole box, one key at a time
        QTest::addColumn<QStringList>("aplicacion");  // its unit cost and total at the end
        // A waste of 2 on 10 leaves 80 %, so the unit cost is 10 ÷ 0,8 = 12,50 and 5 kg cost
        // 62,50. After the first key the gross is 1, below the waste, and the cost is negative for
        // a moment; the application must recover from that.
        QTest::newRow("10 pasa por 1") << 10.0 << "" << "10" << QStringList{"12,50 €", "62,50 €"};
        // 2 of 12 is 16,67 %, the net is 83,33 %, and 10 ÷ 0,8333 = 12,0005.
        QTest::newRow("12 pasa por 1") << 10.0 << "" << "12" << QStringList{"12,0005 €", "60,00 €"};
        // The first key leaves a gross of 2, equal to the waste, so the net is 0 and cannot serve
        // as a divisor. At 20 the application must be following again: 10 ÷ 0,9 = 11,1111.
        QTest::newRow("20 pasa por 2, la merma entera") << 10.0 << "" << "20" << QStringList{"11,1111 €", "55,56 €"};
        // Here the number also ends below the waste: 2 of 1,5 is 133,33 %, the net is −33,33 %,
        // and 10 ÷ −0,3333 = −30,003. Five kilos come to −150,015, shown as −150,02.
        QTest::newRow("1,5 bajo la merma") << 10.0 << "" << "1,5" << QStringList{"-30,003 €", "-150,02 €"};
        QTest::newRow("0,004 el gramo, 1000") << 0.004 << "" << "1000" << QStringList{"0,004 €", "0,02 €"};
        // 20,00 × 5 is the 100,00 that the gross of 10 costs, so this application carries the
        // whole cost. At 12 it ends at 120 ÷ 5 = 24,00, not at the net unit cost of 12,0005.
        QTest::newRow("todo el coste, 12") << 10.0 << "20,00" << "12" << QStringList{"24,00 €", "120,00 €"};
        // At 7 the whole gross cost ÷ 5 (14,00) shows as the net unit cost (13,9997) does.
        QTest::newRow("todo el coste, 70 pasa por 7") << 10.0 << "20,00" << "70" << QStringList{"140,00 €", "700,00 €"};
        // A cost of 0 is a choice too: it stays 0 whatever the gross becomes, and does not begin
        // to follow the net unit cost.
        QTest::newRow("sin coste, 20") << 10.0 << "0" << "20" << QStringList{"0,00 €", "0,00 €"};
    }
    void bruto_tecleado_tecla_a_tecla() {
        QFETCH(double, precio);
        QFETCH(QString, unitario);
        QFETCH(QString, bruto);
        QFETCH(QStringList, aplicacion);
        lubinaConInformes(precio);
        // A new test at gross 10 with a waste of 2 and the application LOMOS of 5.
        Guion g;
        // Called twice, so that pasting and typing start from two equal windows. Each call queues
        // just the answers its own prompts use up, which the check on pending answers confirms.
        auto nuevo = [&] {
            auto w = abrir();
            w->pulsarBoton("Nuevo");
            elegir(*w, "LUBINA");
            w->Cantidad()->setText("10");
            g.responderTexto("Preguntar_Importe", "2").responderCon("Preguntar_Importe", porDefecto);
            w->dobleClicCelda(2);
            g.responderTexto("Preguntar_Texto", "Lomos")
                .responderTexto("Preguntar_Importe", "5")
                .responderCon("Preguntar_Importe", porDefecto);
            // One answer is queued for the unit cost in either case; without it the answer for the
            // portion weight would be taken in its place.
            if (unitario.isEmpty()) g.responderCon("Preguntar_Importe", porDefecto);
            else g.responderTexto("Preguntar_Importe", unitario);
            g.responderTexto("Preguntar_Importe", "");
            w->Anadir_uso_producto_Click();
            return w;
        };
        auto pegado = nuevo();
        pegado->Cantidad()->selectAll();
        // insert replaces the selection and changes the text once, while keyClicks further down
        // changes it at each character and so makes the window recompute every intermediate
        // number.
        pegado->Cantidad()->insert(bruto);  // the whole number at once, as a paste
        auto tecleado = nuevo();
        QCOMPARE(g.pendientes(), 0);
        // With the whole text selected the first key replaces the old 10. Typing after it would
        // pass through numbers such as 101 instead of the short ones this test is about.
        tecleado->Cantidad()->selectAll();
        QTest::keyClicks(tecleado->Cantidad(), bruto);
        QCOMPARE(tecleado->Cantidad()->text(), bruto);
        QCOMPARE(fila(*tecleado, 8, 5, 6), aplicacion);
        QCOMPARE(fila(*pegado, 8, 5, 6), aplicacion);
        // The waste, the net and the fixed rows between them are compared too, so a difference
        // left outside the application's row does not go unnoticed.
        for (int f = 1; f <= 8; ++f) QCOMPARE(fila(*tecleado, f, 2, 6), fila(*pegado, f, 2, 6));
        // The box left: the same recompute (after the warning of a net below the application's 5).
        if (LeerNumero(bruto) - 2 < 5) g.responder("mensaje", Boton::Aceptar);
        tecleado->salirDeCantidad();
        QCOMPARE(fila(*tecleado, 8, 5, 6), aplicacion);
        // Saved and shown again.
        g.responder("mensaje", Boton::Aceptar);
        tecleado->pulsarBoton("Guardar");
        QCOMPARE(g.pendientes(), 0);
        const qint64 id = tecleado->Id_registro().toLongLong();
        tecleado->pulsarBoton("Primero");
        QVERIFY(tecleado->localizarId(id));
        QCOMPARE(fila(*tecleado, 8, 5, 6), aplicacion);
        // Printed.
        informes::TrabajoImpresion capturado;
        auto anterior = Test_rendimiento::impresora();
        Test_rendimiento::impresora() = [&](const informes::TrabajoImpresion& t) {
            capturado = t;
            return nullptr;
        };
        tecleado->pulsarMenu("Imprimir_test");
        Test_rendimiento::impresora() = anterior;
        capturado.baseDatos = bd_;
        capturado.moneda = "€";
        const informes::Documento d = informes::componer(capturado);
        QStringList costes;
        for (const informes::Elemento& e : d.elementosDe("COSTE")) costes << e.texto;
        // aplicacion holds the unit cost and then the total; the printed COSTE is the total.
        QCOMPARE(costes, QStringList{aplicacion.last()});
    }

    void bruto_con_tres_decimales_no_se_redondea() {
        // 10.125 has an exact binary form, so a difference at the end comes from rounding on the
        // way through the window and not from the number chosen.
        ejecutar("UPDATE Test_rendimiento SET Peso_bruto_cant = 10.125 WHERE Id = 1");
        auto w = abrir();
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Cantidad()->text(), QString("10,125"));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        // Marked as changed without an edit, so that the save writes back the quantity just as it
        // was loaded.
        w->establecerModificado(true);
        w->pulsarBoton("Guardar");
        QCOMPARE(valor("SELECT Peso_bruto_cant FROM Test_rendimiento WHERE Id = 1").toDouble(), 10.125);
    }

    // What the window shows right after "Guardar" is what it shows once the test is shown again:
    // the applications as they were written (one at a cost of its own keeps it: 12,00 €, not the
    // whole gross cost ÷ its quantity), the gross quantity as its kind shows a weight. The next
    // application's quantity is offered as a figure its prompt takes: none once the applications
    // take more than the net quantity.
    void tras_guardar_muestra_lo_que_se_vuelve_a_mostrar_data() {
        QTest::addColumn<QString>("bruto");               // typed
        QTest::addColumn<QList<QStringList>>("usos");     // name, quantity, unit cost, portion weight
        QTest::addColumn<QString>("nuevoBruto");          // typed over it afterwards ("": none)
        QTest::addColumn<QList<QStringList>>("filas");    // the applications' "CANT." to "COSTE RACIÓN"
        QTest::addColumn<QString>("cantidad");            // the gross box after the save
        QTest::addColumn<QString>("siguiente");           // the next application's quantity offered
        // 20 kg at 10,00 cost 200,00. Both costs are the applications' own: neither the net 10,00
        // nor the whole cost over 5 kg, 40,00. A portion of 0,25 kg gives 5 ÷ 0,25 = 20 portions
        // at 12 × 0,25 = 3,00. Of the 20 kg, 10 are left to offer to the next application.
        QTest::newRow("dos aplicaciones a coste propio")
            << "20" << QList<QStringList>{{"Lomos", "5", "12", "0,25"}, {"Colas", "5", "14", "0,5"}} << ""
            << QList<QStringList>{{"5,000", "25,00 %", "12,00 €", "60,00 €", "0,250", "20", "3,00 €"},
                                  {"5,000", "25,00 %", "14,00 €", "70,00 €", "0,500", "10", "7,00 €"}}
            << "20,000" << "10,000";
        // The application keeps its 15 kg, and the 75 % they were of 20, when the gross drops to
        // 10. The rest would be 10 − 15 = −5, so no quantity is offered.
        QTest::newRow("aplicaciones por encima del neto")
            << "20" << QList<QStringList>{{"Lomos", "15", "", ""}} << "10"
            << QList<QStringList>{{"15,000", "75,00 %", "10,00 €", "150,00 €", "", "", ""}} << "10,000" << "";
        // With no waste and no applications the whole gross is offered to the next one. The typed
        // 1234,5 gains a thousands separator and three decimals once saved, and box, grid and
        // prompt must agree on that text.
        QTest::newRow("bruto con millares")
            << "1234,5" << QList<QStringList>{} << "" << QList<QStringList>{} << "1.234,500" << "1.234,500";
    }
    void tras_guardar_muestra_lo_que_se_vuelve_a_mostrar() {
        QFETCH(QString, bruto);
        QFETCH(QList<QStringList>, usos);
        QFETCH(QString, nuevoBruto);
        QFETCH(QList<QStringList>, filas);
        QFETCH(QString, cantidad);
        QFETCH(QString, siguiente);
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) "
                 "VALUES (42, 'BACALAO', 'kg', 10, 40003);");
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        elegir(*w, "BACALAO");
        // Typed key by key, so the box's own limits apply: 1234,5 is six characters, within the
        // seven it takes.
        QTest::keyClicks(w->Cantidad(), bruto);
        Guion g;
        for (const QStringList& u : usos) {
            // The percentage proposed; an empty unit cost takes the net unit cost offered.
            g.responderTexto("Preguntar_Texto", u[0])
                .responderTexto("Preguntar_Importe", u[1])
                .responderCon("Preguntar_Importe", porDefecto);
            if (u[2].isEmpty()) g.responderCon("Preguntar_Importe", porDefecto);
            else g.responderTexto("Preguntar_Importe", u[2]);
            g.responderTexto("Preguntar_Importe", u[3]);
            w->Anadir_uso_producto_Click();
        }
        if (!nuevoBruto.isEmpty()) {
            w->Cantidad()->selectAll();
            QTest::keyClicks(w->Cantidad(), nuevoBruto);
        }
        QCOMPARE(g.pendientes(), 0);
        // The application rows as the grid shows them.
        auto aplicaciones = [&w] {
            // Reads the widget and not the cost model, because this test is about what the user
            // sees before and after the save.
            QList<QStringList> r;
            for (int f = rendimiento::kPrimeraAplicacion; f < w->Tabla_test()->rowCount(); ++f) {
                QStringList textos;
                for (int c = 3; c <= 9; ++c) textos << w->Tabla_test()->item(f, c)->text();
                r << textos;
            }
            return r;
        };
        // The same list is expected three times: before the save, right after it, and once the
        // test has been left and loaded again.
        QCOMPARE(aplicaciones(), filas);
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(aplicaciones(), filas);
        QCOMPARE(w->Cantidad()->text(), cantidad);
        QCOMPARE(w->Tabla_test()->item(1, 3)->text(), cantidad);
        QVERIFY(!w->Registro_modificado());
        const qint64 id = w->Id_registro().toLongLong();
        w->pulsarBoton("Primero");
        QVERIFY(w->localizarId(id));
        QCOMPARE(aplicaciones(), filas);
        QCOMPARE(w->Cantidad()->text(), cantidad);
        // The next application: its quantity offered, then cancelled.
        g.responderTexto("Preguntar_Texto", "Otra").cancelar("Preguntar_Importe");
        // Cancelling at the second of the five prompts must add nothing, which the row count at
        // the end confirms. The quantity offered is read from the recorded request, which keeps it
        // although the answer was a cancel.
        w->Anadir_uso_producto_Click();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas().last().titulo, QString("Paso 2/5 - Añadir nueva aplicación"));
        QCOMPARE(g.pedidas().last().datos.value("Default").toString(), siguiente);
        QCOMPARE(w->costeo().filas(), rendimiento::kPrimeraAplicacion + int(filas.size()));
    }

    // A gross quantity typed before any product changes nothing: no save question follows. Once a
    // product is chosen, the same typing marks the test as changed.
    void cantidad_sin_producto_no_cambia_el_test() {
        ejecutar(kProducto);
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        QTest::keyClicks(w->Cantidad(), "3,5");
        QCOMPARE(w->Cantidad()->text(), QString("3,5"));
        QVERIFY(!w->Registro_modificado());
        // Returns true at once, as there is nothing to save. A question would have gone to
        // sinPreguntas_, whose list is checked next.
        QVERIFY(w->Preguntar_guardar_cambios(false));  // nothing asked
        QCOMPARE(sinPreguntas_->pedidas().size(), 0);
        elegir(*w, "RAPE");
        // Choosing the product may itself mark the test as changed, so the mark is cleared to show
        // that the typing alone sets it.
        w->establecerModificado(false);
        QTest::keyClicks(w->Cantidad(), "2");
        QVERIFY(w->Registro_modificado());
    }

    // A tea is listed but cannot be tested: its save says so, with the name on screen; it never
    // says that the product's name is missing.
    void un_te_no_admite_test() {
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, NUMPRODUCTO) VALUES (41, 'ManzanillaTEINF', 0);");
        auto w = abrir();
        // Counted before the attempt, so the last check shows that the refused save stored
        // nothing.
        const int tests = cuenta("Test_rendimiento");
        w->pulsarBoton("Nuevo");
        elegir(*w, "ManzanillaTEINF");
        w->Cantidad()->setText("2");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().texto,
                 QString("'ManzanillaTEINF' es un Te o Infusión: los Tes e Infusiones no admiten Test de rendimiento. "
                         "Elija un producto del catálogo."));
        QCOMPARE(g.mensajes().first().titulo, QString("Guardar datos"));
        // A refused save is reported through Fallo_al_guardar, and the test remains a new one on
        // screen.
        QVERIFY(w->Fallo_al_guardar());
        QVERIFY(w->esNuevo());
        QCOMPARE(cuenta("Test_rendimiento"), tests);
    }

    void campos_obligatorios_y_fecha() {
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        // Only the product is missing here: the quantity is typed, and a new test starts with the
        // current date.
        w->Cantidad()->setText("3");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        // value(0) gives a default Peticion when no message came, so the comparisons below fail
        // with a plain report; first() may not be called on an empty list.
        const Peticion p = g.mensajes().value(0);
        QCOMPARE(p.titulo, QString("Campos obligatorios"));
        QCOMPARE(p.texto, kObligatorios);
        QCOMPARE(p.icono, Icono::Exclamacion);
        QCOMPARE(cuenta("Test_rendimiento"), 3);
        // A gross quantity without a product changes nothing: no save question follows.
        QVERIFY(!w->Registro_modificado());
        QVERIFY(w->esNuevo());
        // The date box is checked strictly.
        for (const char* bien : {"29/02/2024", ""}) {
            w->Fecha()->setText(bien);
            QVERIFY2(w->comprobarFecha(), bien);
        }
        // 2023 has no 29 February, 14 is not a month, and a lone 2 is an unfinished date. Each one
        // brings up its own message, so one answer is queued on each turn.
        for (const char* mal : {"29/02/2023", "15/14/2024", "2"}) {
            w->Fecha()->setText(mal);
            g.responder("mensaje", Boton::Aceptar);
            QVERIFY2(!w->comprobarFecha(), mal);
            QCOMPARE(g.mensajes().last().texto, QString("Fecha incorrecta"));
            QCOMPARE(g.mensajes().last().titulo, QString("Error"));
        }
        // The refused text stays in the box, and the mask shows underscores for the digits still
        // to be typed.
        QCOMPARE(w->Fecha()->displayText(), QString("2_/__/____"));
        // A product, a quantity and an empty date: the same box.
        elegir(*w, "MERLUZA");
        w->Fecha()->setText("");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, kObligatorios);
        QCOMPARE(cuenta("Test_rendimiento"), 3);
    }

    void derechos_y_clave() {
        auto w = abrir();
        w->pulsarBoton("Posterior");
        w->Cantidad()->setText("6");
        // Withdrawn with the window already open: the right is looked up when the save is pressed,
        // so this is enough to refuse it.
        acceso::Permisos_M.fill(false);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().value(0).texto, QString("No tiene permiso para modificar registros."));
        QVERIFY(w->Registro_modificado());
        acceso::Permisos_M.fill(true);
        // A refused modify key is a failed save: the changes stay.
        acceso::Clave_modificar = "clave";
        // Cancelling the prompt for the key stops the save before anything is written: the
        // database keeps the gross of 5, and the 6 typed is still an unsaved change.
        g.cancelar("Preguntar_Password");
        w->pulsarBoton("Guardar");
        QVERIFY(w->Registro_modificado());
        QVERIFY(w->Fallo_al_guardar());
        QCOMPARE(valor("SELECT Peso_bruto_cant FROM Test_rendimiento WHERE Id = 1").toDouble(), 5.0);
        acceso::Clave_modificar.clear();
        // A new test needs the add right.
        acceso::Permisos_A.fill(false);
        g.responder("mensaje", Boton::No);
        g.responder("mensaje", Boton::Aceptar);
        // Two answers in this order: Nuevo first asks about the edit still pending, and after the
        // No comes the refusal for lack of the add right.
        w->pulsarBoton("Nuevo");
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para añadir nuevos registros."));
    }

    // ---- Deleting ---------------------------------------------------------------------------

    void borrar_el_unico_test() {
        // Only the tests are deleted here, so the last check counts the applications of test 1 and
        // not the whole table.
        ejecutar("DELETE FROM Test_rendimiento WHERE Id <> 1");
        auto w = abrir();
        QCOMPARE(w->Caption(), QString("Test de rendimiento - 1 / 1"));
        Guion g;
        // Si confirms the deletion. Aceptar closes the message that no tests are left, after which
        // the window starts a new one by itself, as it does when opened on an empty table.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.mensajes().value(0).texto, QString("¿Está seguro de que desea eliminar este registro?"));
        QCOMPARE(g.mensajes().value(1).texto,
                 QString("No hay ningún Test de rendimiento dado de alta; se comenzará a crear uno nuevo."));
        QCOMPARE(g.mensajes().value(1).titulo, QString("Test de rendimiento - No hay registros"));
        QCOMPARE(w->Caption(), QString("Test de rendimiento - Nuevo test de rendimiento"));
        QCOMPARE(cuenta("Test_rendimiento"), 0);
        QCOMPARE(valor("SELECT count(*) FROM Test_rendimiento_aplicacion WHERE Id_test = 1").toInt(), 0);
    }

    void test_borrado_en_otra_copia_se_guarda_como_nuevo() {
        auto w = abrir();
        w->pulsarBoton("Posterior");
        // An unsaved edit, so that there is something to lose when the stored test disappears.
        w->Cantidad()->setText("6");
        // Deleted from outside while the window still shows the test. The applications go first,
        // so that at no point do they belong to a test that is gone.
        ejecutar("DELETE FROM Test_rendimiento_aplicacion WHERE Id_test = 1; DELETE FROM Test_rendimiento WHERE Id = 1;");
        Guion g;
        // Si agrees to store the test again, and Aceptar closes the confirmation.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.mensajes().size(), 2);
        QCOMPARE(g.mensajes().value(0).texto, registro::kBorradoFuera);
        // The confirmation says which test was stored.
        QCOMPARE(g.mensajes().value(1).texto, QString("Información guardada correctamente.\n\nSe ha guardado como un nuevo "
                                                      "Test de rendimiento: MERLUZA, 6,000 kg, del 01/03/2024."));
        // The test does not get its old key 1 back but a new one. Its three applications are
        // written again from what the window held, since their stored rows were deleted too.
        QCOMPARE(w->Id_registro().toLongLong(), qint64(4));
        QCOMPARE(valor("SELECT Peso_bruto_cant FROM Test_rendimiento WHERE Id = 4").toDouble(), 6.0);
        QCOMPARE(valor("SELECT count(*) FROM Test_rendimiento_aplicacion WHERE Id_test = 4").toInt(), 3);
    }

    // ---- Ticking and removing uses -----------------------------------------------------------

    void quitar_aplicaciones_marcadas() {
        auto w = abrir();
        w->pulsarBoton("Posterior");
        QToolButton* quitar = w->botonLateral("Quitar_uso_producto");
        QVERIFY(!quitar->isEnabled());
        // Ticking works in column 1 of the application rows. Row 7 lies above the first
        // application and column 2 holds the name, so neither of these clicks enables the button.
        w->pulsarCelda(7, 1);
        w->pulsarCelda(9, 2);
        QVERIFY(!quitar->isEnabled());
        w->pulsarCelda(9, 1);
        QVERIFY(quitar->isEnabled());
        QCOMPARE(w->Tabla_test()->item(9, 1)->text(), QString("☑"));
        Guion g;
        g.responder("mensaje", Boton::Si);
        w->Quitar_uso_producto_Click();
        // One of the 11 rows goes. Row 9 held COCOCHAS, and the application under it moves up into
        // its place.
        QCOMPARE(w->Tabla_test()->rowCount(), 10);
        QCOMPARE(celda(*w, 9, 2), QString("ESPINAS PARA FUMET"));
        QVERIFY(w->Registro_modificado());
        // Row 7 opens no edit, but the test counts as changed.
        w->establecerModificado(false);
        w->dobleClicCelda(7);
        QVERIFY(w->Registro_modificado());
    }

    // ---- The product window ------------------------------------------------------------------

    void refresco_de_precio_conserva_los_cambios() {
        testAOcho();
        auto w = abrir();
        // The test created this window directly, so it is registered here. The save in the product
        // window further down has to reach it and change its price.
        registrarVentana(w.get());
        w->Localizar_Producto(4, "merluza");
        // The counter covers the tests of this product alone, one of the three stored. The name
        // given in lower case still fits.
        QCOMPARE(w->Caption(), QString("Test de rendimiento - 1 / 1"));
        QCOMPARE(fila(*w, 4, 4, 5), (QStringList{"80,00 %", "10,00 €"}));
        w->Fecha()->setText("03/05/2024");  // an unsaved edit
        auto p = std::make_unique<productos::Productos>();
        // The unique_ptr owns the window. If closing it deleted it as well, it would be destroyed
        // twice.
        p->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(p->abrirDetalle(4, true, productos::Productos::kSqlNombre));
        p->Preciomediocompra()->setText("9,00");
        Guion g;
        // The first answer closes the product's own confirmation. The second says No to the
        // question about the unsaved date, which the price refresh raises under the test window's
        // title.
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::No);
        p->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().value(1).titulo, QString("Test de rendimiento - 1 / 1"));
        QCOMPARE(w->Precio()->text(), QString("9,00 €"));
        // At 9,00 the 5 kg cost 45,00, so the net kilo is 45 ÷ 4 = 11,25. Lomos stood at the net
        // unit cost and follows it, Espinas stays at 0, and Cocochas, which was at neither, takes
        // the whole cost over its 2 kg: 45 ÷ 2 = 22,50.
        QCOMPARE(celda(*w, 4, 5), QString("11,25 €"));
        QCOMPARE(celda(*w, 8, 5), QString("11,25 €"));
        QCOMPARE(celda(*w, 9, 5), QString("0,00 €"));
        QCOMPARE(celda(*w, 10, 5), QString("22,50 €"));
        QCOMPARE(w->Fecha()->text(), QString("03/05/2024"));
        QVERIFY(!w->Registro_modificado());  // dropped by the answer No, the edits stay on screen
        QCOMPARE(valor("SELECT Fecha FROM Test_rendimiento WHERE Id = 1").toString(), QString("2024-05-02"));
    }

    void desde_la_ficha_del_producto() {
        // A second test of MERLUZA, dated a month after the first, gives the window two to step
        // through.
        ejecutar("INSERT INTO Test_rendimiento (Id, Id_producto, Fecha, Peso_bruto_cant) VALUES (11, 4, '2024-04-01', 8)");
        auto w = abrir();
        // The name comes with blanks around it and in lower case, and the product is still found.
        QVERIFY(w->abrirEnProducto(4, "  merluza ", false));
        QCOMPARE(w->Caption(), QString("Test de rendimiento - 1 / 2"));
        QCOMPARE(w->Cantidad()->text(), QString("5,000"));
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Caption(), QString("Test de rendimiento - 2 / 2"));
        // The window is already on the second of the two, so the step changes nothing and the test
        // of 8 kg stays.
        w->pulsarBoton("Posterior");
        QCOMPARE(w->Cantidad()->text(), QString("8,000"));
        // Its own edits are asked about first; Cancel keeps them.
        w->Cantidad()->setText("9");
        Guion g;
        g.responder("mensaje", Boton::Cancelar);
        // false tells the caller that the window did not move: after Cancelar the 9 typed is still
        // there.
        QVERIFY(!w->abrirEnProducto(10, "CEBOLLA", true));
        QCOMPARE(w->Cantidad()->text(), QString("9"));
        g.responder("mensaje", Boton::No);
        // Product 10 has no test, so a new one is begun for it with its name, unit and price
        // filled in. That filling does not count as a change.
        QVERIFY(w->abrirEnProducto(10, "CEBOLLA", true));
        QCOMPARE(w->Caption(), QString("Test de rendimiento - Nuevo test de rendimiento"));
        QCOMPARE(w->Producto()->currentText(), QString("CEBOLLA"));
        QCOMPARE(w->Unidad()->text(), QString("kg"));
        QCOMPARE(w->Precio()->text(), QString("1,20 €"));
        QVERIFY(!w->Registro_modificado());
    }

    void enlace_de_la_ficha_con_la_ventana_principal() {
        // The main window has to exist for the link to open anything in it, so the program is
        // started on a database of its own; only afterwards is the path turned to the shared data.
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos("inicio.mdb"));
        // A fixed screen size makes the start independent of the machine's display.
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        {
            Guion g;
            // Messages of the start-up are not what is tested, so this script accepts them without
            // a queue. It ends with the block, and later messages need an answer of their own
            // again.
            g.aceptarMensajesSinGuion(true);
            shell::Main();
        }
        QVERIFY(shell::MDI::existente());
        shell::Ruta_base_datos = bd_;
        rendimiento::registrarVentanaTest();
        QWidget* v = productos::Visualizar_Test(4, "merluza");
        auto* w = qobject_cast<Test_rendimiento*>(v);
        QVERIFY(w);
        QCOMPARE(w->Producto()->currentText(), QString("MERLUZA"));
        QCOMPARE(w->Caption(), QString("Test de rendimiento - 1 / 1"));
        Guion g;
        g.responder("mensaje", Boton::Si);
        // The same pointer comes back: the open window is reused and moved to the other product.
        // Si answers the question whether to create a test for it.
        QCOMPARE(productos::Visualizar_Test(10, "CEBOLLA"), v);
        QVERIFY(w->esNuevo());
        QCOMPARE(w->Precio()->text(), QString("1,20 €"));
        // The link and the screen measure belong to the whole process and would outlive this test,
        // so both are cleared.
        productos::registrarEnlaceTest({});
        establecerMedidorPantalla({});
    }

    // Two products of one name (data brought from elsewhere): the product window's "Test de
    // rendimiento" opens the tests of the product it shows, by its key, or offers a new test for
    // that product; never its namesake's.
    void test_del_producto_y_no_de_su_homonimo_data() {
        QTest::addColumn<bool>("conTest");
        QTest::newRow("el homónimo con su test") << true;
        QTest::newRow("el homónimo sin test") << false;
    }
    void test_del_producto_y_no_de_su_homonimo() {
        QFETCH(bool, conTest);
        // Same name, another key and another price. On screen the 6,00 tells this product from the
        // first MERLUZA, which costs 11,20.
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
                 "(41, 'MERLUZA', 'kg', 6.00, 3002)");
        if (conTest)
            ejecutar("INSERT INTO Test_rendimiento (Id, Id_producto, Fecha, Peso_bruto_cant) VALUES "
                     "(12, 41, '2024-04-01', 3)");
        entorno_->apuntarBaseDatos(bd_);
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        shell::MDI* mdi = nullptr;
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            mdi = shell::MDI::instancia();
        }
        QVERIFY(mdi);
        rendimiento::registrarVentanaTest();
        mdi->item("Menu_test_rendimiento")->setEnabled(true);
        auto p = std::make_unique<productos::Productos>();
        p->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(p->abrirDetalle(41, false, productos::Productos::kSqlNombre));
        Guion g;
        // Without a stored test the window asks whether to create one. With one nothing is asked,
        // and an answer queued in vain would show up as pending.
        if (!conTest) g.responder("mensaje", Boton::Si);
        p->pulsarBoton("Test_rendimiento");
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
        // Fetched by name from the main window, because the button opened it and the test holds no
        // pointer to it.
        auto* w = qobject_cast<Test_rendimiento*>(mdi->abrirVentana("Test_rendimiento"));
        QVERIFY(w);
        // The text reads MERLUZA for both products, so the key of the chosen entry is what gets
        // compared.
        QCOMPARE(registro::claveEnLista(w->Producto()).toLongLong(), qint64(41));
        QCOMPARE(w->Precio()->text(), QString("6,00 €"));
        if (conTest) {
            QCOMPARE(g.mensajes().size(), 0);
            QCOMPARE(w->Id_registro().toLongLong(), qint64(12));
            QCOMPARE(w->Caption(), QString("Test de rendimiento - 1 / 1"));
            QCOMPARE(w->Cantidad()->text(), QString("3,000"));
        } else {
            QCOMPARE(g.mensajes().size(), 1);
            QCOMPARE(g.mensajes()[0].texto, QString("No se ha encontrado ningún Test de rendimiento para el producto "
                                                    "'MERLUZA'.\n\n¿Desea crear uno?"));
            QVERIFY(w->esNuevo());
        }
        productos::registrarEnlaceTest({});
        establecerMedidorPantalla({});
    }

    // ---- Search ------------------------------------------------------------------------------

    void buscar_por_nombre_exacto() {
        auto w = abrir();
        Guion g;
        // ÑA is only the beginning of ÑAME and must not match, and the failed search leaves the
        // window where it was. The whole name is found even in lower case.
        g.responderTexto("Preguntar_ListBox_RS", "ÑA").responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Buscar_nombre_producto");
        QCOMPARE(g.mensajes().value(0).texto, QString("No se ha encontrado ningún registro coincidente."));
        QCOMPARE(w->Caption(), QString("Test de rendimiento - 1 / 3"));
        g.responderTexto("Preguntar_ListBox_RS", "ñame");
        w->pulsarMenu("Buscar_nombre_producto");
        QCOMPARE(w->Producto()->currentText(), QString("ÑAME"));
        QCOMPARE(w->Caption(), QString("Test de rendimiento - 3 / 3"));
    }

    // ---- Copy ---------------------------------------------------------------------------------

    // The copy's duplicate check is by the product's key: a test of another product of the same
    // name, quantity and date is no duplicate.
    void copia_con_test_de_un_homonimo() {
        ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
                 "(41, 'MERLUZA', 'kg', 6.00, 3002);"
                 "INSERT INTO Test_rendimiento (Id, Id_producto, Fecha, Peso_bruto_cant) VALUES "
                 "(12, 41, '2024-04-01', 5)");
        auto w = abrir();
        QVERIFY(w->localizarId(12));
        QCOMPARE(w->Id_registro().toLongLong(), qint64(12));
        Guion g;
        // Test 1, of the other MERLUZA, already has this date and the same 5 kg. The copy is
        // accepted because the keys differ, 41 against 4.
        g.responderTexto("Preguntar_Fecha", "01/03/2024").responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar_como");
        QCOMPARE(g.mensajes().value(0).texto, QString("Información guardada correctamente."));
        // The trailing % accepts the date with or without a time stored after it.
        QCOMPARE(valor("SELECT count(*) FROM Test_rendimiento WHERE Id_producto = 41 AND Fecha LIKE '2024-03-01%'")
                     .toInt(),
                 1);
        // The same product's test of that date is one.
        g.responderTexto("Preguntar_Fecha", "01/03/2024").responder("mensaje", Boton::Aceptar).cancelar("Preguntar_Fecha");
        // After the message about the duplicate the date is asked for again, which is why a cancel
        // is queued last.
        w->pulsarBoton("Guardar_como");
        QCOMPARE(g.mensajes().value(1).texto,
                 QString("Ya existe otro Test de rendimiento con el mismo Producto, cantidad y fecha"));
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
    }

    void copia_a_otra_fecha() {
        // The picture paths are set so that the copy can be seen to take them along, although they
        // are not among the things it asks for.
        ejecutar("UPDATE Test_rendimiento SET Ruta_producto = '/fotos/merluza.jpg', "
                 "Ruta_producto_terminado = '/fotos/plato.jpg' WHERE Id = 1");
        auto w = abrir();
        w->pulsarBoton("Posterior");
        // A copy writes nothing over the test shown: a change saved elsewhere asks nothing.
        ejecutar("UPDATE Test_rendimiento_aplicacion SET Orden = Orden WHERE Id_test = 1; "
                 "UPDATE Test_rendimiento SET Peso_medio = 1 WHERE Id = 1");
        Guion g;
        // The first date is that of the test shown, so the copy collides with its own source and
        // the date is asked for again. The second date is free.
        g.responderTexto("Preguntar_Fecha", "01/03/2024")
            .responder("mensaje", Boton::Aceptar)
            .responderTexto("Preguntar_Fecha", "02/03/2024")
            .responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar_como");
        QCOMPARE(g.mensajes().value(0).texto,
                 QString("Ya existe otro Test de rendimiento con el mismo Producto, cantidad y fecha"));
        QCOMPARE(g.mensajes().value(1).texto, QString("Información guardada correctamente."));
        QCOMPARE(g.mensajes().value(1).titulo, QString("Guardar Test de rendimiento como ..."));
        QCOMPARE(w->Id_registro().toLongLong(), qint64(4));
        QCOMPARE(w->Fecha()->text(), QString("02/03/2024"));
        // The window moves to the copy. Sorted by product and then by date, it comes right after
        // its source and before ÑAME, third of four.
        QCOMPARE(w->Caption(), QString("Test de rendimiento - 3 / 4"));
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT Fecha || '|' || Ruta_producto || '|' || Ruta_producto_terminado FROM "
                          "Test_rendimiento WHERE Id = 4")
                     .toString(),
                 QString("2024-03-02|/fotos/merluza.jpg|/fotos/plato.jpg"));
        // Read in the stored order, so the check covers the sequence of the copied applications as
        // well as their names.
        QSqlQuery q = bd.consulta("SELECT Nombre_aplicacion FROM Test_rendimiento_aplicacion WHERE Id_test = 4 "
                                  "ORDER BY Orden");
        QStringList nombres;
        while (q.next()) nombres << q.value(0).toString();
        QCOMPARE(nombres, (QStringList{"LOMOS", "COCOCHAS", "ESPINAS PARA FUMET"}));
        QCOMPARE(valor("SELECT count(*) FROM Test_rendimiento_aplicacion WHERE Id_test = 1").toInt(), 3);
    }

    void copia_con_otro_bruto_no_es_duplicado() {
        ejecutar("INSERT INTO Test_rendimiento (Id, Id_producto, Fecha, Peso_bruto_cant) VALUES (11, 4, '2024-06-01', 12)");
        auto w = abrir();
        w->pulsarBoton("Posterior");
        // The other test of that date has 12 kg. A comparison in whole kilos would take 12,5 for
        // the same quantity and refuse the copy.
        w->Cantidad()->setText("12,5");
        Guion g;
        // No keeps the edit out of test 1, but the copy still takes the 12,5 on screen. The source
        // therefore stays at 5, and the new test gets the key after 11, the highest one stored.
        g.responder("mensaje", Boton::No)
            .responderTexto("Preguntar_Fecha", "01/06/2024")
            .responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar_como");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(valor("SELECT Peso_bruto_cant FROM Test_rendimiento WHERE Id = 12").toDouble(), 12.5);
        QCOMPARE(valor("SELECT Peso_bruto_cant FROM Test_rendimiento WHERE Id = 1").toDouble(), 5.0);
        // The same gross on that date is refused.
        g.responderTexto("Preguntar_Fecha", "01/06/2024").responder("mensaje", Boton::Aceptar).cancelar("Preguntar_Fecha");
        w->pulsarBoton("Guardar_como");
        // Three from the shared data, one inserted here and one copy; the refused second copy adds
        // none.
        QCOMPARE(cuenta("Test_rendimiento"), 5);
    }

    // ---- Readings -------------------------------------------------------------------------------

    // The button the note names ("marcado con una calculadora"): the program's own calculator
    // icon, with its tool tip.
    void boton_de_la_calculadora() {
        auto w = abrir();
        QToolButton* b = w->botonLateral("Interpretacion");
        QVERIFY(b);
        QCOMPARE(b->toolTip(), QString("Mostrar explicación de resultados"));
        // Compared as images, because QImage compares its pixels with == and QPixmap has no such
        // comparison.
        QCOMPARE(b->icon().pixmap(22).toImage(), plataforma::icono("Calculadora").pixmap(22).toImage());
        QVERIFY(plataforma::icono("Calculadora").pixmap(22).toImage() != plataforma::icono("").pixmap(22).toImage());
    }

    void lecturas_en_su_ventana() {
        auto w = abrir();
        w->pulsarBoton("Posterior");
        QPointer<rendimiento::Interpretacion_test> vista;
        QString lectura2;
        // Takes the place of the modal run: the dialog is examined and its copy button pressed in
        // here, without exec(), which would wait for a user. A QVERIFY that fails inside leaves
        // the lambda and not the test.
        Test_rendimiento::mostrarModal() = [&](QWidget* v) {
            auto* i = qobject_cast<rendimiento::Interpretacion_test*>(v);
            QVERIFY(i);
            lectura2 = i->texto("Texto_interpretacion_2")->text();
            QCOMPARE(i->windowTitle(), QString("Interpretación del Test de rendimiento"));
            // A script of its own for the copy message. It ends with the lambda, and the outer one
            // is in charge again.
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            i->Command2_Click();
            QCOMPARE(g.mensajes().value(0).texto, QString("Explicación copiada en el portapapeles."));
        };
        Guion g;
        g.responderTexto("Preguntar_item", "LOMOS");
        w->Interpretacion_Click();
        QCOMPARE(g.pedidas().value(0).titulo, QString("Explicación del Test de rendimiento"));
        // The choices are offered in alphabetical order, not in that of the grid, where LOMOS
        // comes first.
        QCOMPARE(g.pedidas().value(0).lista, (QStringList{"COCOCHAS", "ESPINAS PARA FUMET", "LOMOS"}));
        // The whole gross cost on the 2,5 kg of LOMOS: 56 ÷ 2,5 = 22,40.
        QVERIFY2(lectura2.contains("el nuevo coste unitario sería 22,40 € / kg"), qPrintable(lectura2));
        const QString copia = QApplication::clipboard()->text();
        QVERIFY(copia.contains("\n\na) Suponiendo que el coste"));
        QVERIFY(copia.contains("\n\nc) Suponiendo"));
        // Sets a runner that really opens the dialog. The lambda before it refers to locals of
        // this test and must not stay in the shared hook after they are gone.
        Test_rendimiento::mostrarModal() = [](QWidget* v) { qobject_cast<QDialog*>(v)->exec(); };
        // Without uses: the message only.
        w->pulsarBoton("Primero");
        w->pulsarBoton("Nuevo");
        g.responder("mensaje", Boton::Aceptar);
        w->Interpretacion_Click();
        QCOMPARE(g.mensajes().last().texto, QString("No hay ninguna aplicación para el producto."));
    }

    // ---- Printout -------------------------------------------------------------------------------

    void impresion_del_test_guardado() {
        auto w = abrir();
        w->pulsarBoton("Posterior");
        QList<informes::TrabajoImpresion> trabajos;
        auto anterior = Test_rendimiento::impresora();
        // Collects the jobs instead of printing them, so the test can also count how many were
        // sent.
        Test_rendimiento::impresora() = [&](const informes::TrabajoImpresion& t) {
            trabajos << t;
            return nullptr;
        };
        // After No the stored test is printed, the edit is not saved.
        const QString guardada = w->Cantidad()->text();
        w->Cantidad()->setText("7");
        Guion g;
        // The job names the test by its key and carries none of the edits, so after No the report
        // is that of the stored 5 kg and not of the 7 typed.
        g.responder("mensaje", Boton::No);
        w->pulsarMenu("Imprimir_test");
        QCOMPARE(trabajos.size(), 1);
        // A reference into the list: do not use it after the next print, since adding a job may
        // move the elements.
        const informes::TrabajoImpresion& t = trabajos.first();
        QCOMPARE(t.informe, QString("Dsr_Test_rendimiento"));
        QCOMPARE(t.titulo, QString("Test de Rendimiento"));
        QCOMPARE(t.seleccion, QString("{Test_rendimiento.Id}=1"));
        QCOMPARE(t.formulas.value(1), QString("Restaurante Arbola"));
        QCOMPARE(t.formulas.value(2), QString("L'Escola de Cuina"));
        QCOMPARE(valor("SELECT Peso_bruto_cant FROM Test_rendimiento WHERE Id = 1").toDouble(), 5.0);
        // "No" gave the edit up when the print ended: the stored test is on screen again.
        QCOMPARE(w->Cantidad()->text(), guardada);
        QVERIFY(!w->Registro_modificado());
        // Yes saves first.
        w->Cantidad()->setText("7");
        // Si saves and Aceptar closes the confirmation, after which the job is sent for the 7 now
        // stored.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Imprimir_test");
        QCOMPARE(trabajos.size(), 2);
        QCOMPARE(valor("SELECT Peso_bruto_cant FROM Test_rendimiento WHERE Id = 1").toDouble(), 7.0);
        // Without the right: a message and no print.
        acceso::Permisos_I.fill(false);
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Imprimir_test");
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para imprimir informes."));
        QCOMPARE(trabajos.size(), 2);
        Test_rendimiento::impresora() = anterior;
    }

    void documento_impreso() {
        // The report files have to be in the program folder and their designs registered before a
        // document can be composed from the captured job.
        apoyo::copiarInformes(entorno_->carpeta());
        establecerCarpetaPrograma(entorno_->carpeta());
        shell::registrarDisenos();
        auto w = abrir();
        w->pulsarBoton("Posterior");
        informes::TrabajoImpresion capturado;
        Test_rendimiento::impresora() = [&](const informes::TrabajoImpresion& t) {
            capturado = t;
            return nullptr;
        };
        w->pulsarMenu("Imprimir_test");
        // Sets a printer that really opens the report, so that the shared hook no longer refers to
        // the local capturado.
        Test_rendimiento::impresora() = [](const informes::TrabajoImpresion& t) {
            return shell::Lanzar_DSR(t, {.maximizar = true, .alFrente = true});
        };
        capturado.baseDatos = bd_;
        capturado.moneda = "€";
        const informes::Documento d = informes::componer(capturado);
        QVERIFY(d.contiene("MERLUZA"));
        QVERIFY(d.contiene("Lomos") || d.contiene("LOMOS"));
        QVERIFY(d.contiene("L'Escola de Cuina"));
        // ÑAME belongs to another test; its absence shows that the selection by key took effect in
        // the document.
        QVERIFY(!d.contiene("ÑAME"));
        const QString pdf = entorno_->ruta("test.pdf");
        QVERIFY(informes::exportarPdf(d, pdf));
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        // The tool comes from outside the program and may be absent. The document and its export
        // to PDF have been checked by this point, so only reading the file back is skipped.
        if (pdftotext.isEmpty()) QSKIP("pdftotext is not installed");
        QProcess p;
        p.start(pdftotext, {pdf, "-"});
        // Waits up to 20 seconds. A tool that does not end in that time fails the test here,
        // before its partial output is read.
        QVERIFY(p.waitForFinished(20000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(texto.contains("MERLUZA"), qPrintable(texto));
        // Case is ignored: the check is that an application reached the PDF, not how its name is
        // written.
        QVERIFY2(texto.contains("Cocochas", Qt::CaseInsensitive), qPrintable(texto));
    }
};

PRUEBA_MAIN(PruebaTestRendimiento)
#include "prueba_test_rendimiento.moc"
