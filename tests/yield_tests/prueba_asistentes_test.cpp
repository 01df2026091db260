/*
 * Runs the waste edit and the five-step application wizard against a costing model without showing
 * a dialog. Each test builds a model, loads a Guion with the answers in the order the prompts will
 * ask for them, calls the wizard, and then checks both sides: the titles, defaults and messages
 * the dialogs were given, and the cell texts left in the grid. The wizard call receives only the
 * model, so the script has to be filled before it. Expected texts use a comma for decimals, and
 * percentages are shares of the gross quantity.
 */
#include "apoyo_costeo.h"
#include "guion.h"
#include "prueba_main.h"
#include "yield_tests/asistentes_rendimiento.h"

using namespace plataforma;
using namespace rendimiento;
using apoyo::conProducto;
using apoyo::fila;

// The waste edit and the application wizard, answered through the dialog seam.
class PruebaAsistentesTest : public QObject {
    Q_OBJECT

    // The five answers of the wizard.
    static void cinco(Guion& g, const QString& nombre, const QString& q, const QString& pc, const QString& u,
                      const QString& peso) {
        // Queues name, quantity, percentage, unit cost and portion weight, in that order. The last
        // four share one dialog kind, so only their position tells them apart: swapping two lines
        // would feed a percentage to the quantity step. An empty weight leaves the portion cells
        // blank, and a weight that does not divide the quantity also needs an answer for the list
        // prompt, which the caller adds.
        g.responderTexto("Preguntar_Texto", nombre)
            .responderTexto("Preguntar_Importe", q)
            .responderTexto("Preguntar_Importe", pc)
            .responderTexto("Preguntar_Importe", u)
            .responderTexto("Preguntar_Importe", peso);
    }

private slots:
    // The percentage offered at step 2 comes from the quantity just typed: 2 of 3 kg is 66,67 %.
    // The net unit cost then follows from the rounded net share, 200 / 0,3333 = 600,06, where an
    // exact third would give 600,00.
    void merma_precio_200() {
        CosteoTest m = conProducto(200, "3");
        Guion g;
        g.responderTexto("Preguntar_Importe", "2,000").responderTexto("Preguntar_Importe", "66,67");
        QVERIFY(Modificar_merma(m));
        QCOMPARE(g.pedidas().at(0).titulo, QString("Paso 1/2 - Modificar mermas del Producto"));
        QCOMPARE(g.pedidas().at(0).datos.value("Default").toString(), QString("0,000"));
        QCOMPARE(g.pedidas().at(1).datos.value("Default").toString(), QString("66,67"));
        QCOMPARE(m.celda(kFilaMermas, 3), QString("2,000"));
        QCOMPARE(m.celda(kFilaNeto, 4), QString("33,33 %"));
        QCOMPARE(m.celda(kFilaNeto, 5), QString("600,06 €"));
    }

    // A refused answer shows a message and asks the same step again, so the script alternates
    // answers and messages. 12 kg is over the gross 10 and 120 % is over 100.
    void merma_por_porcentaje_y_limites() {
        CosteoTest m = conProducto(10, "10");
        Guion g;
        g.responderTexto("Preguntar_Importe", "12,000")
            .responder("mensaje", Boton::Aceptar)
            .responderTexto("Preguntar_Importe", "1,000")
            .responderTexto("Preguntar_Importe", "120,00")
            .responder("mensaje", Boton::Aceptar)
            .responderTexto("Preguntar_Importe", "30,00");
        QVERIFY(Modificar_merma(m));
        QCOMPARE(g.mensajes().at(0).texto, QString("La cantidad que desea destinar a mermas no puede ser superior a "
                                                   "10,00\n\nNota: La cantidad debe ir indicada en kg"));
        QCOMPARE(g.mensajes().at(1).texto,
                 QString("El porcentaje que desea destinar a mermas no puede ser superior al 100 %."));
        // The percentage is the last word: 1,000 kg was accepted at step 1, but 30 % of 10 kg
        // rewrites the waste as 3,000 and the net as 7,000.
        QCOMPARE(fila(m, kFilaMermas, 3, 4), (QStringList{"3,000", "30,00 %"}));
        QCOMPARE(m.celda(kFilaNeto, 3), QString("7,000"));
    }

    void merma_cancelada_o_sin_bruto() {
        CosteoTest m = conProducto(10, "10");
        {
            Guion g;
            // Cancelling step 2 must also discard the 2,000 accepted at step 1, so the waste cell
            // still reads 0,000.
            g.responderTexto("Preguntar_Importe", "2,000").cancelar("Preguntar_Importe");
            QVERIFY(!Modificar_merma(m));
            QCOMPARE(m.celda(kFilaMermas, 3), QString("0,000"));
        }
        // With a gross of 0 there is nothing to take waste from: the edit reports it and returns
        // false. No amount is scripted, and the message title carries no step number.
        CosteoTest cero = conProducto(10, "0");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!Modificar_merma(cero));
        QCOMPARE(g.mensajes().at(0).titulo, QString("Modificar mermas del Producto"));
    }

    // Without a chosen product the wizard stops at a message before its first question, so the
    // script holds just the button that closes it.
    void sin_producto() {
        CosteoTest m;
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QCOMPARE(asistenteAplicacion(m, " "), FinAplicacion::Detenida);
        QCOMPARE(m.cantidad, QString("0,00"));
        const Peticion p = g.mensajes().at(0);
        QCOMPARE(p.titulo, QString("Añadir nueva aplicación"));
        QCOMPARE(p.texto, QString("Para poder añadir una nueva aplicación del producto, debe seleccionar previamente "
                                  "el producto e indicar la cantidad de producto de la cual se parte."));
        QCOMPARE(p.icono, Icono::Exclamacion);
    }

    // G 20, net 15, other uses 12: the free quantity is 3; a percentage may still go past it.
    void cantidad_libre_y_porcentaje() {
        CosteoTest m = conProducto(10, "20");
        m.aplicarMerma(5, 25);
        m.escribirAplicacion(m.anadirAplicacion(), "OTRA", 12, 60, 13.33);
        Guion g;
        // The name is typed in lower case and comes back in capitals in the message. 3,500 is over
        // the 3,000 left, so it is refused, and the empty answer that follows ends the wizard.
        g.responderTexto("Preguntar_Texto", "lomos")
            .responderTexto("Preguntar_Importe", "3,500")
            .responder("mensaje", Boton::Aceptar)
            .responderTexto("Preguntar_Importe", "");
        QCOMPARE(asistenteAplicacion(m, "MERLUZA"), FinAplicacion::Detenida);  // empty answer at step 3 stops
        QCOMPARE(g.mensajes().at(0).texto, QString("La cantidad que desea destinar a la aplicación 'LOMOS' no puede "
                                                   "ser superior a 3,000\n\nNota: La cantidad debe ir indicada en kg"));
        QCOMPARE(g.pedidas().at(1).datos.value("Default").toString(), QString("3,000"));
    }

    // The free quantity is offered with the three decimals quantities have: 0,542 kg, not 0,540;
    // and the whole of it is accepted.
    void cantidad_libre_con_tres_decimales() {
        // The other application takes 0,458 of 1 kg, which leaves 0,542. Rounding that to two
        // decimals would offer 0,540 and lose 2 g.
        CosteoTest m = conProducto(10, "1");
        m.escribirAplicacion(m.anadirAplicacion(), "OTRA", 0.458, 45.8, 10);
        Guion g;
        cinco(g, "lomos", "0,542", "54,20", "10,00", "");
        QCOMPARE(asistenteAplicacion(m, "MERLUZA"), FinAplicacion::Escrita);
        QCOMPARE(g.pedidas().at(1).datos.value("Default").toString(), QString("0,542"));
        QVERIFY(g.mensajes().isEmpty());
        QCOMPARE(m.celda(m.filas() - 1, 3), QString("0,542"));
    }

    void porcentaje_aceptado_hasta_el_neto() {
        CosteoTest m = conProducto(10, "20");
        m.aplicarMerma(5, 25);
        m.escribirAplicacion(m.anadirAplicacion(), "OTRA", 12, 60, 13.33);
        Guion g;
        // 3,000 kg is all that is free, yet 20 % of the gross 20 is 4 kg and is accepted, because
        // the percentage is held to the net share of 75 % and not to the free quantity. The row
        // takes its quantity from the percentage.
        cinco(g, "lomos", "3,000", "20,00", "13,33", "");
        QCOMPARE(asistenteAplicacion(m, "MERLUZA"), FinAplicacion::Escrita);
        const int f = m.filas() - 1;
        // At the net unit cost as shown: 4 × 13,333… = 53,33, not 4 × 13,33; the row shows the
        // unit cost it multiplies, with its sub-cent digits, and so does the prompt's default.
        QCOMPARE(fila(m, f, 2, 6), (QStringList{"LOMOS", "4,000", "20,00 %", "13,3333 €", "53,33 €"}));
        QCOMPARE(g.pedidas().at(3).datos.value("Default").toString(), QString("13,3333"));
        QCOMPARE(g.pedidas().at(3).datos.value("Formato").toString(), QString("#,##0.00##"));
        QVERIFY(m.vacia(f, 7) && m.vacia(f, 8) && m.vacia(f, 9));
        QCOMPARE(g.pedidas().at(2).titulo, QString("Paso 3/5 - Añadir nueva aplicación"));
        // The default percentage is worked out from the quantity of step 2: 3 of 20 kg is 15,00.
        QCOMPARE(g.pedidas().at(2).datos.value("Default").toString(), QString("15,00"));
    }

    // The ceiling for the percentage is the net share, 15 of 20 kg or 75,00, so 80,00 is refused.
    // Cancelling the repeated question must leave the grid with its fixed rows alone, with no
    // half-filled application behind.
    void porcentaje_por_encima_del_neto() {
        CosteoTest m = conProducto(10, "20");
        m.aplicarMerma(5, 25);
        Guion g;
        g.responderTexto("Preguntar_Texto", "a")
            .responderTexto("Preguntar_Importe", "1,000")
            .responderTexto("Preguntar_Importe", "80,00")
            .responder("mensaje", Boton::Aceptar)
            .cancelar("Preguntar_Importe");
        QCOMPARE(asistenteAplicacion(m, "MERLUZA"), FinAplicacion::Detenida);
        QCOMPARE(g.mensajes().at(0).texto,
                 QString("El porcentaje que desea destinar a la aplicación 'A' no puede ser superior a 75,00"));
        QCOMPARE(m.filas(), kFilasFijas);
    }

    // Q 9, W 4: two portions and 1 left over, with its three choices.
    void sobrante_data() {
        QTest::addColumn<QString>("eleccion");
        QTest::addColumn<QStringList>("esperado");  // CANT., PESO RACIÓN, Nº RACIONES
        // Subtracting the rest keeps the weight and cuts the quantity to 2 × 4 = 8. The other two
        // choices keep all 9 kg and change the weight: 9 / 2 = 4,500 with the same two portions,
        // or 9 / 3 = 3,000 with one portion more. No choice leaves quantity, weight and count as
        // they were.
        QTest::newRow("restar") << kRestarSobrante << QStringList{"8,000", "4,000", "2"};
        QTest::newRow("alza") << kAlzaSobrante << QStringList{"9,000", "4,500", "2"};
        QTest::newRow("baja") << kBajaSobrante << QStringList{"9,000", "3,000", "3"};
        QTest::newRow("ninguna") << QString() << QStringList{"9,000", "4,000", "2"};
    }
    void sobrante() {
        QFETCH(QString, eleccion);
        QFETCH(QStringList, esperado);
        CosteoTest m = conProducto(1, "10");
        Guion g;
        cinco(g, "asado", "9,000", "90,00", "1,00", "4,00");
        g.responderTexto("Preguntar_ListBox", eleccion);
        QCOMPARE(asistenteAplicacion(m, "MERLUZA"), FinAplicacion::Escrita);
        // The list must be the last dialog asked, since the leftover is known only once the weight
        // has been given.
        const Peticion p = g.pedidas().last();
        QCOMPARE(p.tipo, QString("Preguntar_ListBox"));
        QVERIFY2(p.texto.contains("sobran 1,000 kg."), qPrintable(p.texto));
        QCOMPARE(p.datos.value("Ancho").toInt(), 8250);
        const int f = m.filas() - 1;
        QCOMPARE((QStringList{m.celda(f, 3), m.celda(f, 7), m.celda(f, 8)}), esperado);
        // Nothing left in the script proves that each queued answer was asked for.
        QCOMPARE(g.pendientes(), 0);
    }

    // The three applications pile up on one model, so the gross of 40 has to hold 8 + 2 + 11 kg
    // for each quantity to be accepted. Each block has its own script, so answers and recorded
    // dialogs do not mix.
    void raciones_sin_sobrante_y_cero() {
        CosteoTest m = conProducto(1, "40");
        {
            Guion g;
            cinco(g, "a", "9,000", "22,50", "1,00", "2,00");
            g.responderTexto("Preguntar_ListBox", kRestarSobrante);  // 4 portions, 1 left: subtract
            asistenteAplicacion(m, "X");
            QCOMPARE(m.celda(m.filas() - 1, 8), QString("4"));
            QCOMPARE(m.celda(m.filas() - 1, 3), QString("8,000"));
        }
        {
            Guion g;
            // A portion of 5 kg does not fit in 2 kg: the row is still written, with 0 portions at
            // a cost of 0 €.
            cinco(g, "b", "2,000", "5,00", "1,00", "5,00");
            g.responderTexto("Preguntar_ListBox", "");
            asistenteAplicacion(m, "X");
            QCOMPARE(fila(m, m.filas() - 1, 8, 9), (QStringList{"0", "0 €"}));
        }
        {
            Guion g;  // 11 / 2: five portions, 1 left over
            cinco(g, "c", "11,000", "27,50", "1,00", "2,00");
            g.cancelar("Preguntar_ListBox");
            asistenteAplicacion(m, "X");
            QCOMPARE(m.celda(m.filas() - 1, 8), QString("5"));
        }
    }

    // 100 kg in portions of 0,001 makes 100.000 portions, which is refused with a message naming
    // 32.767. Only the weight is asked again, and 1,00 gives 100 portions.
    void demasiadas_raciones() {
        CosteoTest m = conProducto(1, "100");
        Guion g;
        cinco(g, "a", "100,000", "100,00", "1,00", "0,001");
        g.responder("mensaje", Boton::Aceptar).responderTexto("Preguntar_Importe", "1,00");
        QCOMPARE(asistenteAplicacion(m, "X"), FinAplicacion::Escrita);
        QVERIFY(g.mensajes().at(0).texto.contains("32.767"));
        QCOMPARE(m.celda(m.filas() - 1, 8), QString("100"));
    }

    // The quantity offered is one the prompt takes, answered with it: the free quantity, the
    // edited row's own while it fits, nothing (the empty answer stops) once the other applications
    // take more than the net quantity. Gross 10, no waste; A 6 kg and B 3 kg.
    void cantidad_ofrecida_la_toma_su_pregunta_data() {
        QTest::addColumn<int>("editada");     // -1: a new application; else A (0) or B (1)
        QTest::addColumn<double>("cantidadA");
        QTest::addColumn<QString>("defecto");
        QTest::addColumn<int>("fin");
        // The room for a row is the net 10 less the other applications. A new row beside 6 + 3 has
        // 1 left, and beside 9 + 3 it has none. When B is edited its own 3 kg do not count against
        // it: with A at 6 there is room for 4 and B keeps 3,000, with A at 9 it is cut to 1,000,
        // and with A at 12 nothing can be offered.
        QTest::newRow("nueva, 1 libre") << -1 << 6.0 << "1,000" << int(FinAplicacion::Escrita);
        QTest::newRow("nueva, el neto excedido") << -1 << 9.0 << "" << int(FinAplicacion::Detenida);
        QTest::newRow("B cabe") << 1 << 6.0 << "3,000" << int(FinAplicacion::Escrita);
        QTest::newRow("B no cabe, 1 libre") << 1 << 9.0 << "1,000" << int(FinAplicacion::Escrita);
        QTest::newRow("B sin sitio, A excede el neto") << 1 << 12.0 << "" << int(FinAplicacion::Detenida);
    }
    void cantidad_ofrecida_la_toma_su_pregunta() {
        QFETCH(int, editada);
        QFETCH(double, cantidadA);
        QFETCH(QString, defecto);
        QFETCH(int, fin);
        CosteoTest m = conProducto(10, "10");
        const int a = m.anadirAplicacion();
        m.escribirAplicacion(a, "A", cantidadA, cantidadA * 10, 10);
        const int b = m.anadirAplicacion();
        m.escribirAplicacion(b, "B", 3, 30, 10);
        Guion g;
        // Answers a prompt with its own default, as a user who just accepts would, so a default
        // over the limit would show up as a refusal.
        auto suDefecto = [](const Peticion& p) { return Respuesta::texto_(p.datos.value("Default").toString()); };
        g.responderTexto("Preguntar_Texto", "C");
        // A full run asks for four amounts, steps 2 to 5. When the quantity offered is empty,
        // accepting it stops the wizard there, so one answer is enough.
        for (int i = 0; i < (fin == int(FinAplicacion::Escrita) ? 4 : 1); ++i) g.responderCon("Preguntar_Importe", suDefecto);
        // The row to edit is an offset from the first application row, which works because A and B
        // were added in that order; -1 asks for a new row.
        QCOMPARE(int(asistenteAplicacion(m, "X", editada < 0 ? -1 : kPrimeraAplicacion + editada)), fin);
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(g.mensajes().isEmpty());  // the default is no answer the prompt refuses
        QCOMPARE(g.pedidas().at(1).datos.value("Default").toString(), defecto);
    }

    // Accepting each default must give back the same row. 6 kg in portions of 2 leaves no rest, so
    // no list answer is scripted; a changed default for quantity or weight could bring up that
    // extra dialog. The weight is offered as a plain 2, while the grid shows 2,000.
    void edicion_con_valores_por_defecto() {
        CosteoTest m = conProducto(1, "10");
        const int f = m.anadirAplicacion();
        m.escribirAplicacion(f, "A", 6, 60, 1);
        m.escribirRaciones(f, 6, 2, 1);
        Guion g;
        g.responderCon("Preguntar_Texto", [](const Peticion& p) { return Respuesta::texto_(p.datos.value("Default").toString()); });
        for (int i = 0; i < 4; ++i)
            g.responderCon("Preguntar_Importe",
                           [](const Peticion& p) { return Respuesta::texto_(p.datos.value("Default").toString()); });
        QCOMPARE(asistenteAplicacion(m, "X", f), FinAplicacion::Escrita);
        QCOMPARE(g.pedidas().at(0).titulo, QString("Paso 1/5 - Modificar aplicación"));
        QCOMPARE(g.pedidas().at(1).datos.value("Default").toString(), QString("6,000"));
        QCOMPARE(g.pedidas().at(4).datos.value("Default").toString(), QString("2"));
        QCOMPARE(fila(m, f, 2, 8), (QStringList{"A", "6,000", "60,00 %", "1,00 €", "6,00 €", "2,000", "3"}));
    }

    // An amount answered as one separator alone is 0, at both steps of the waste edit and at
    // steps 2 to 5 of an application, and nothing is said: no waste; an application of 0 adds
    // no row; a unit cost of 0 costs nothing; a portion weight of 0 gives no portions.
    void separador_solo_es_cero() {
        CosteoTest m = conProducto(10, "10");
        m.aplicarMerma(2, 20);
        {
            Guion g;
            // The model starts with 2 kg of waste, so reading the separators as 0 has a visible
            // effect: the net goes back from 8 to 10 kg.
            g.responderTexto("Preguntar_Importe", ",").responderTexto("Preguntar_Importe", ".");
            QVERIFY(Modificar_merma(m));
            QCOMPARE(g.pedidas().at(1).datos.value("Default").toString(), QString("0,00"));
            QVERIFY(g.mensajes().isEmpty());
            QCOMPARE(fila(m, kFilaMermas, 3, 4), (QStringList{"0,000", "0,00 %"}));
            QCOMPARE(m.celda(kFilaNeto, 3), QString("10,000"));
        }
        {
            Guion g;
            cinco(g, "a", ".", ",", "1,00", "");
            QCOMPARE(asistenteAplicacion(m, "X"), FinAplicacion::SinFila);
            // A quantity of 0 does not cut the wizard short: all five answers are used, and only
            // then does it report that no row was written.
            QCOMPARE(g.pendientes(), 0);
            QVERIFY(g.mensajes().isEmpty());
            QCOMPARE(g.pedidas().at(2).datos.value("Default").toString(), QString("0,00"));
        }
        // The row count before the call is also the index the new row will have.
        const int filas = m.filas();
        {
            Guion g;
            cinco(g, "b", "2,000", "20,00", ",", ".");
            QCOMPARE(asistenteAplicacion(m, "X"), FinAplicacion::Escrita);
            QVERIFY(g.mensajes().isEmpty());
            QCOMPARE(m.filas(), filas + 1);
            QCOMPARE(fila(m, filas, 2, 6), (QStringList{"B", "2,000", "20,00 %", "0,00 €", "0,00 €"}));
            QVERIFY(m.vacia(filas, 7) && m.vacia(filas, 8) && m.vacia(filas, 9));
        }
    }
};

// The class declares Q_OBJECT inside a .cpp, so the moc output has to be included after the class,
// at the end of the file.
PRUEBA_MAIN(PruebaAsistentesTest)
#include "prueba_asistentes_test.moc"
