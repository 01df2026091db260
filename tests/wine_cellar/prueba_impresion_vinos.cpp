/*
 * Checks the wine cellar's print jobs, from the questions they ask to the text laid out on the
 * page. Each test gets its own folder, report definitions and database from init, which also
 * points the shell's globals at them. Some tests script the answers with a Guion, run a print
 * command and look at the job it returns; others build a job directly from a period, and componer
 * turns it into a Documento whose texts are compared. Many expected sums follow from the four
 * movements that init inserts, so a change there moves figures in several tests.
 */
#include "../partners/apoyo_socios.h"
#include "../shell/apoyo_informes.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "platform/informes/motor.h"
#include "platform/informes/vista_previa.h"
#include "prueba_main.h"
#include "shell/globales.h"
#include "shell/periodo.h"
#include "wine_cellar/datos_vino.h"
#include "wine_cellar/impresion_vinos.h"
#include "wine_cellar/vinos.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QPointer>
#include <memory>

using namespace plataforma;
using namespace vinoteca;

// The cellar printouts: the period prompt, the jobs (report, title, selection, values) and
// every definition laid out from the test data and written as PDF.
class PruebaImpresionVinos : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Path of the current test's database. init puts the same path into shell::Ruta_base_datos,
    // since the print commands take no path and must work on the rows the tests write and read
    // through this one.
    QString bd_;

    // The PDF takes the report's base name, so Vinos_facturacion.rpt becomes Vinos_facturacion.pdf
    // in the test's folder; two jobs of one report within a test share that path. The tests
    // compare the returned Documento, not the file.
    informes::Documento componer(const informes::TrabajoImpresion& t) {
        return apoyo::componerPdf(t, bd_, entorno_->ruta(QFileInfo(t.informe).completeBaseName() + ".pdf"));
    }
    static QString valor(const informes::TrabajoImpresion& t, const QString& n) { return apoyo::valorNombrado(t, n); }
    // The loop marks the previews with deleteLater and leaves them alive: deleting one on the spot
    // would also destroy its child widgets, which may still be waiting in the list that allWidgets
    // returned.
    static void cerrarVistas() {
        for (QWidget* v : QApplication::allWidgets())
            if (auto* p = qobject_cast<informes::VistaPrevia*>(v)) p->deleteLater();
        // Deferred deletions normally wait until control returns to an event loop. Sending them
        // here destroys the previews at once, before cleanup frees the environment.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Each end of the period is held as text and as a date. Deriving the date from the same text
    // keeps the two in step, so what a title shows and what a query compares cannot differ.
    shell::Periodo periodo(const QString& a, const QString& b) {
        return {a, b, LeerFecha(a), LeerFecha(b)};
    }

private slots:
    // The order matters: the folder must exist before the definitions are copied into it, and the
    // database before its path goes into the globals and the movements are replaced.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        apoyo::copiarInformes(entorno_->carpeta());
        establecerCarpetaPrograma(entorno_->carpeta());
        bd_ = entorno_->crearBaseDatosConDatos();
        shell::Ruta_base_datos = bd_;
        shell::Simbolo_moneda = "€";
        shell::Nombre_del_centro = "Escuela de Cocina";
        shell::Nombre_restaurante = "Restaurante Arbola";
        todosLosDerechos();
        // Between 02/05 and 30/05 wine 1 sells 3 × 38,00 = 114,00 at a cost of 54,00, and wine 2
        // sells 2 × 45,00 = 90,00 at a cost of 45,00. Those two exits and the purchase test the
        // limits of the period: one lies on its first day, one on its last. Wine 3 leaves the
        // cellar on 02/06, outside it.
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM Almacen_vinos;"
                                        "INSERT INTO Almacen_vinos (ID_VINO, Fecha, Cantidad, Motivo, Precio_costo, Precio_venta) VALUES "
                                        "(1, '2024-05-02', 12, 'Compra', 18.00, NULL),"
                                        "(1, '2024-05-10', -3, 'Venta', 18.00, 38.00),"
                                        "(2, '2024-05-30', -2, 'Venta', 22.50, 45.00),"
                                        "(3, '2024-06-02', -5, 'Venta', 9.00, 24.00);");
    }
    void cleanup() {
        cerrarVistas();
        entorno_.reset();
    }

    // An end before the start brings a warning, and then the end alone is asked again; the start
    // already given stays. An end equal to the start is accepted as a period of one day.
    void periodo_pide_de_nuevo_el_final() {
        Guion g;
        g.responderTexto("Preguntar_Fecha", "20/06/2024")
            .responderTexto("Preguntar_Fecha", "05/06/2024")
            .responder("mensaje", Boton::Aceptar)
            .responderTexto("Preguntar_Fecha", "20/06/2024");
        const auto p = shell::Preguntar_periodo("Imprimir informe de vinos más vendidos");
        QVERIFY(p);
        QCOMPARE(p->inicio, QString("20/06/2024"));
        QCOMPARE(p->fin, QString("20/06/2024"));
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes()[0].texto, QString("La fecha final no puede ser anterior a la inicial"));
        QCOMPARE(g.mensajes()[0].titulo, QString("Fecha incorrecta"));
        QCOMPARE(g.mensajes()[0].icono, Icono::Exclamacion);
        QCOMPARE(g.pedidas()[0].texto,
                 QString("Introduzca la fecha inicial del periodo (inclusive):\n\n[__/__/____] - [__/__/____]"));
        // The record of prompts counts the warning too: start, refused end, warning, second end.
        // That puts the second question for the end at index 3, with the start already filled into
        // its text.
        QCOMPARE(g.pedidas()[3].texto,
                 QString("Introduzca la fecha final del periodo (inclusive):\n\n[20/06/2024] - [__/__/____]"));
        QCOMPARE(g.pedidas()[3].titulo, QString("Imprimir informe de vinos más vendidos"));
        // Cancelling either date ends it.
        g.cancelar("Preguntar_Fecha");
        QVERIFY(!shell::Preguntar_periodo("x"));
        g.responderTexto("Preguntar_Fecha", "01/01/2024").cancelar("Preguntar_Fecha");
        QVERIFY(!shell::Preguntar_periodo("x"));
    }

    void facturacion_con_su_periodo() {
        // A stale count in every wine shows whether the command rewrites the whole column: wine 3
        // has no exit in the period and must drop to 0, not keep its 50.
        EntornoPrueba::ejecutarSql(bd_, "UPDATE Vinos SET vendidas = 50;");
        Guion g;
        g.responderTexto("Preguntar_Fecha", "02/05/2024").responderTexto("Preguntar_Fecha", "30/05/2024");
        const Impreso t = Imprimir_Total_facturado();
        QVERIFY(t);
        QCOMPARE(t->informe, QString("Vinos_facturacion.rpt"));
        QCOMPARE(t->titulo, QString("INFORME DE FACTURACIÓN ENTRE FECHAS - [02/05/2024] - [30/05/2024]"));
        // The formula carries its text inside single quotes, while the job's named value on the
        // next line is the bare text.
        QCOMPARE(formulasPeriodo("02/05/2024", "30/05/2024").value(2), QString("Periodo='[02/05/2024] - [30/05/2024]'"));
        QCOMPARE(valor(*t, "Periodo"), QString("[02/05/2024] - [30/05/2024]"));
        QCOMPARE(valor(*t, "Fecha_ini"), QString("02/05/2024"));
        QCOMPARE(valor(*t, "Fecha_fin"), QString("30/05/2024"));
        QCOMPARE(valor(*t, "nombre_rte"), QString("Restaurante Arbola"));
        QVERIFY(t->seleccion.isEmpty());
        // vendidas holds the period's exits: both end days count, entries never.
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT Idvino, vendidas FROM Vinos ORDER BY Idvino");
        QStringList r;
        while (q.next()) r << q.value(0).toString() + ":" + q.value(1).toString();
        // Wine 1 counts the 3 bottles of 10/05 and not the 12 bought on 02/05; wine 2 counts its 2
        // bottles of the last day; the June exit of wine 3 stays out.
        QCOMPARE(r, QStringList({"1:3", "2:2", "3:0"}));
        const informes::Documento d = componer(*t);
        QVERIFY(d.contiene("VIÑA ARDANZA"));
        QVERIFY(d.contiene("PESQUERA CRIANZA"));
        QVERIFY(!d.contiene("MARTÍN CÓDAX"));
        // 3 × 38,00 for wine 1, and below it the total with the 90,00 of wine 2.
        QVERIFY(d.contiene("114,00 €"));
        QVERIFY(d.contiene("204,00"));
    }

    // A row's cost is the bottles times the stored purchase price, rounded once: a weighted cost
    // price keeps its sub-cent digits (3 x 7,004 = 21,01 where 3 x 7,00 lost a cent); the sale
    // price per bottle is in cents.
    void coste_de_venta_con_precio_exacto() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO Almacen_vinos (ID_VINO, Fecha, Cantidad, Motivo, Precio_costo, "
                                        "Precio_venta) VALUES (1, '2024-07-01', -3, 'Venta', 7.004, 10.00);");
        ConexionBD bd(bd_);
        const QList<VentasVino> v = ventasVinos(bd, QDate(2024, 7, 1), QDate(2024, 7, 31));
        // The movements from init lie in May and early June, so July holds just the exit inserted
        // above. Its figures are 3 × 10,00 = 30,00, 3 × 7,004 = 21,012 rounded to 21,01, and the
        // difference 8,99.
        QCOMPARE(v.size(), 1);
        QCOMPARE(v[0].vendidas, qint64(3));
        QCOMPARE(v[0].facturado, 30.00);
        QCOMPARE(v[0].coste, 21.01);
        QCOMPARE(v[0].ganancia, 8.99);
    }

    // The profit print's row of a wine is its bottles × its cost price rounded to cents once, at
    // the row, however its exits split them: 7 and 1 bottles at 12,3456 cost 98,76 € (8 × 12,3456),
    // never 86,42 + 12,35 = 98,77 €.
    void fila_de_ganancia_redondeada_una_vez_data() {
        QTest::addColumn<QList<int>>("salidas");
        QTest::addColumn<double>("precio");
        QTest::newRow("7 y 1 botellas") << QList<int>{7, 1} << 12.3456;
        // Three single bottles at half a cent make 0,015, rounded in one go; rounding exit by exit
        // would add up three rounding errors instead.
        QTest::newRow("tres de medio céntimo") << QList<int>{1, 1, 1} << 0.005;
        QTest::newRow("una salida") << QList<int>{3} << 7.004;
    }
    void fila_de_ganancia_redondeada_una_vez() {
        QFETCH(QList<int>, salidas);
        QFETCH(double, precio);
        QString sql = "DELETE FROM Almacen_vinos;";
        int botellas = 0, dia = 1;
        for (int n : salidas) {
            // One exit per day from 1 May on. The day is padded to two digits to give a valid ISO
            // date such as 2024-05-01, and fifteen significant digits write a price like 12.3456
            // in full.
            sql += QString("INSERT INTO Almacen_vinos (ID_VINO, Fecha, Cantidad, Motivo, Precio_costo, Precio_venta) "
                           "VALUES (1, '2024-05-%1', %2, 'Venta', %3, 38.00);")
                       .arg(dia++, 2, 10, QChar('0'))
                       .arg(-n)
                       .arg(precio, 0, 'g', 15);
            botellas += n;
        }
        EntornoPrueba::ejecutarSql(bd_, sql);
        const informes::Documento d = componer(trabajoGananciasNetas(periodo("01/05/2024", "31/05/2024")));
        QStringList vendidas, costes;
        for (const informes::Elemento& e : d.elementosDe("VENDIDAS")) vendidas << e.texto;
        for (const informes::Elemento& e : d.elementosDe("COSTE")) costes << e.texto;
        // A list of one element also proves that the exits were gathered into a single row: 7 and
        // 1 bottles must appear as 8.
        QCOMPARE(vendidas, QStringList{QString::number(botellas)});
        QCOMPARE(costes, QStringList{FormatoMoneda(redondear(botellas * precio, 2), "€")});
        const double facturado = botellas * 38.0;
        // For 7 and 1 bottles this is 304,00 - 98,76 = 205,24; the profit is taken from the cost
        // already rounded, so the printed figures add up.
        QVERIFY(d.contiene("Ganancia neta: " + Format(facturado - redondear(botellas * precio, 2), "#,##0.00") + " €"));
    }

    // A purchase price with sub-cent digits (12,3456) is the one figure of window and print: the
    // wine's price box, its movements' "P.Compra" and its last purchase price show it with its
    // digits; the sales and profit prints cost 7 bottles at it, 86,42 € (the window's price × 7,
    // never 12,35 × 7 = 86,45 €), also for an exit without a cost price of its own, which costs
    // at the wine's. A save of another field writes the stored prices back unrounded; the card
    // and the movements print the price with its digits too.
    void ventas_y_ganancias_al_precio_de_la_ventana() {
        // Both wines cost 12,3456, but the exit of wine 2 has no cost price in its own row, so its
        // cost can come only from the wine.
        EntornoPrueba::ejecutarSql(bd_, "UPDATE Vinos SET preciocosto = 12.3456 WHERE Idvino IN (1, 2);"
                                        "DELETE FROM Almacen_vinos;"
                                        "INSERT INTO Almacen_vinos (ID_VINO, Fecha, Cantidad, Motivo, Precio_costo, "
                                        "Precio_venta) VALUES "
                                        "(1, '2024-05-02', 12, 'Compra', 12.3456, NULL),"
                                        "(1, '2024-05-10', -7, 'Venta', 12.3456, 38.00),"
                                        "(2, '2024-05-11', -7, 'Venta', NULL, 45.00);");
        const QString guardados = "SELECT Idvino, preciocosto FROM Vinos WHERE Idvino IN (1, 2) ORDER BY Idvino";
        const QString movimientos = "SELECT ID_VINO, Cantidad, Precio_costo FROM Almacen_vinos ORDER BY ID_VINO, Fecha";
        // Opens its own connection on each call and so reads what is stored at that moment.
        // Columns are joined with a colon and a NULL gives an empty piece, which makes a before
        // and after comparison of whole rows simple.
        auto leer = [this](const QString& sql) {
            ConexionBD bd(bd_);
            QSqlQuery q = bd.consulta(sql);
            QStringList r;
            while (q.next()) {
                QStringList f;
                for (int c = 0; c < q.record().count(); ++c) f << q.value(c).toString();
                r << f.join(':');
            }
            return r;
        };
        const QStringList antes = leer(guardados), movimientosAntes = leer(movimientos);
        QCOMPARE(antes, QStringList({"1:12.3456", "2:12.3456"}));
        // The window: each wine's price and the cost of its 7 bottles sold as it shows them.
        Guion g;
        auto w = pruebas::abrirPropia<vinos>();
        QStringList costesVentana;
        for (qint64 id : {1, 2}) {
            QVERIFY(w->Localizar_vino_id(id));
            QCOMPARE(w->texto("preciocosto"), QString("12,3456"));
            const QTableWidget* t = w->Tabla_Almacen();
            int salida = -1;
            // Row 0 holds the headings, so the search starts at 1; salida stays -1 when no exit of
            // 7 bottles is shown, and the check below stops the test before item is called with
            // it.
            for (int f = 1; f < t->rowCount(); ++f)
                if (t->item(f, 2) && t->item(f, 2)->text() == "-7") salida = f;
            QVERIFY(salida > 0);
            // The exit's own cost price, else the wine's.
            const QString celda = t->item(salida, 4)->text();
            const QString precio = celda.isEmpty() ? w->texto("preciocosto") : celda;
            QCOMPARE(precio, QString("12,3456"));
            // Wine 2 has no purchase among its movements and therefore no last purchase price to
            // compare.
            if (id == 1) QCOMPARE(w->texto("ultpreciocosto"), QString("12,3456"));
            // 7 × 12,3456 = 86,4192, shown as 86,42. The prints further down are held against
            // these very texts.
            costesVentana << FormatoMoneda(redondear(7 * LeerNumero(precio), 2), "€");
            // A save of another field keeps the stored prices as they were.
            w->escribir("Decantacion", "Sí");
            QVERIFY(w->Guardar_registro(true));
        }
        QCOMPARE(costesVentana, QStringList({"86,42 €", "86,42 €"}));
        QCOMPARE(leer(guardados), antes);
        QCOMPARE(leer(movimientos), movimientosAntes);
        // The prints.
        const shell::Periodo mayo = periodo("01/05/2024", "31/05/2024");
        const informes::Documento ganancia = componer(trabajoGananciasNetas(mayo));
        QStringList costes, facturados;
        for (const informes::Elemento& e : ganancia.elementosDe("COSTE")) costes << e.texto;
        QCOMPARE(costes, costesVentana);
        // 266,00 + 315,00 - 172,84 = 408,16, with each wine's cost rounded before the total is
        // formed.
        QVERIFY(ganancia.contiene("Ganancia neta: " + Format(7 * 38.0 + 7 * 45.0 - 2 * 86.42, "#,##0.00") + " €"));
        const informes::Documento facturacion = componer(trabajoTotalFacturado(mayo));
        for (const informes::Elemento& e : facturacion.elementosDe("FACTURADO")) facturados << e.texto;
        // The 7 × 45,00 of wine 2 comes before the 7 × 38,00 of wine 1, so this also pins down the
        // order of the rows.
        QCOMPARE(facturados, QStringList({"315,00 €", "266,00 €"}));
        // The card and the movements print the purchase price as the window shows it.
        QVERIFY(componer(trabajoFichaVino(1)).contiene("12,3456 €"));
        QVERIFY(componer(trabajoMovimientos(mayo, true)).contiene("12,3456"));
        QVERIFY(g.mensajes().isEmpty());
    }

    void cancelar_no_escribe_nada() {
        // The 50 serves as a marker: if either cancelled command had already counted exits, at
        // least one of the three wines would lose it.
        EntornoPrueba::ejecutarSql(bd_, "UPDATE Vinos SET vendidas = 50;");
        Guion g;
        g.responderTexto("Preguntar_Fecha", "02/05/2024").cancelar("Preguntar_Fecha");
        QVERIFY(!Imprimir_vinos_mas_vendidos());
        g.responderTexto("Preguntar_Fecha", "02/05/2024").responderTexto("Preguntar_Fecha", "30/05/2024").cancelar(
            "Preguntar_ListBox");
        QVERIFY(!Imprimir_movimientos());
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM Vinos WHERE vendidas = 50").toInt(), 3);
    }

    void agrupaciones() {
        Guion g;
        g.responderTexto("Preguntar_Fecha", "01/05/2024")
            .responderTexto("Preguntar_Fecha", "31/05/2024")
            .responderTexto("Preguntar_ListBox", "Agrupar según la fecha");
        Impreso t = Imprimir_movimientos();
        QVERIFY(t);
        QCOMPARE(t->informe, QString("Vinos_movimientos_fecha.rpt"));
        // The start and end dates are prompts 0 and 1, so the grouping list is at index 2.
        QCOMPARE(g.pedidas()[2].lista, QStringList({"Agrupar según el vino", "Agrupar según la fecha"}));
        g.responderTexto("Preguntar_ListBox", "Agrupar según el vino");
        t = Imprimir_volumenes();
        QVERIFY(t);
        QCOMPARE(t->informe, QString("Vinos_volumenes_vino.rpt"));
        QCOMPARE(t->titulo, QString("INFORME DE VOLÚMENES DE BOTELLAS DE VINOS"));
        // The volumes ask for no dates, and a period without texts leaves both pairs of brackets
        // empty.
        QCOMPARE(valor(*t, "Periodo"), QString("[] - []"));
    }

    void los_diez_informes_en_pdf() {
        const shell::Periodo mayo = periodo("02/05/2024", "30/05/2024");
        // One printout with the texts its layout must show and those it must leave out. The second
        // list is what proves a filter, since a report printing everything would pass the first.
        struct Caso {
            informes::TrabajoImpresion t;
            QStringList contiene;
            QStringList noContiene;
        };
        // The profit row expects 114,00 - 54,00 = 60,00 and 90,00 - 45,00 = 45,00. MARTÍN CÓDAX is
        // unwanted where the period applies because its one exit is dated 02/06.
        const QList<Caso> casos{
            {trabajoFichaVino(1), {"VIÑA ARDANZA", "Tempranillo", "80 %", "La Rioja Alta", "FICHA DE VINO"}, {"PESQUERA"}},
            {trabajoFichasVinos(), {"VIÑA ARDANZA", "PESQUERA CRIANZA", "MARTÍN CÓDAX", "Albariño"}, {}},
            {trabajoCartaVinos(), {"VIÑA ARDANZA", "PESQUERA CRIANZA", "Reserva", "38,00 €"}, {"MARTÍN CÓDAX"}},
            {trabajoVinosMasVendidos(mayo), {"VIÑA ARDANZA", "[02/05/2024] - [30/05/2024]"}, {"MARTÍN CÓDAX"}},
            {trabajoTotalFacturado(mayo), {"114,00 €"}, {}},
            {trabajoGananciasNetas(mayo), {"60,00 €", "45,00 €"}, {}},
            {trabajoMovimientos(mayo, true), {"VIÑA ARDANZA - 0,75 l", "10/05/2024", "Venta"}, {"02/06/2024"}},
            {trabajoMovimientos(mayo, false), {"30/05/2024", "PESQUERA CRIANZA"}, {"MARTÍN"}},
            {trabajoVolumenes(true), {"MARTÍN CÓDAX", "0,75 l"}, {}},
            {trabajoVolumenes(false), {"Botella de 0,75 l", "Total: 40 botellas"}, {}},
            {trabajoBodegas(), {"INFORME DE BODEGAS", "La Rioja Alta", "Alejandro Fernández"}, {}},
        };
        for (const Caso& c : casos) {
            const informes::Documento d = componer(c.t);
            // A failure names the report and the text, as the loop position alone would not tell
            // which job went wrong; it also ends the test, so later jobs are not laid out.
            for (const QString& s : c.contiene)
                if (!d.contiene(s)) QFAIL(qPrintable(c.t.informe + ": falta " + s));
            for (const QString& s : c.noContiene)
                if (d.contiene(s)) QFAIL(qPrintable(c.t.informe + ": sobra " + s));
        }
        // The test data has no wine 7: building a job does not look the wine up, it just writes
        // the key into the selection. An empty selection, as on the next line, prints every wine.
        QCOMPARE(trabajoFichaVino(7).seleccion, QString("{Vinos.IdVino}=7"));
        QVERIFY(trabajoFichasVinos().seleccion.isEmpty());
        QVERIFY(trabajoFichaVino(7).buscarSubinforme("Variedad"));
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is declared in this source
// and not in a header.
PRUEBA_MAIN(PruebaImpresionVinos)
#include "prueba_impresion_vinos.moc"
