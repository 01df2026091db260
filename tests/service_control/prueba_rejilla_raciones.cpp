/*
 * Drives the portion grid through its public calls and compares mostly formatted cell text, so the
 * expected values rely on a decimal comma and on output without a thousands separator. Grid tests
 * load the carta first, then write portions or add specials, calculate percentages where needed,
 * and read back cells, totals, print rows or rows to save. Row indexes count headings as well as
 * dishes, so the first dish sits at row 1. Grid tests build their own RejillaRaciones, so nothing
 * carries over between slots. The remaining tests check the free functions for portion entry,
 * percentage parsing, covers sums and the summary text.
 */
#include "platform/formato.h"
#include "prueba_main.h"
#include "service_control/cubiertos.h"
#include "service_control/rejilla_raciones.h"

#include <QTest>

using namespace control;

namespace {

// A carta of one group with the given first-service portions.
RejillaRaciones grupo(const QString& clasif, const QList<double>& s1) {
    RejillaRaciones r;
    QList<LineaCarta> l;
    for (int i = 0; i < s1.size(); ++i) l << LineaCarta{i + 1, 100 + i, QString("Plato %1").arg(i + 1), clasif};
    r.cargarComposicion(l);
    // Loading must come first because it creates the rows written here. All dishes share one
    // classification, so there is a single heading at row 0 and dish i lands on row i + 1.
    for (int i = 0; i < s1.size(); ++i) r.ponerCelda(i + 1, Col_raciones_S1, plataforma::TextoNumero(s1[i]));
    return r;
}

// Collects one column from top to bottom, leaving out headings and removed dishes. A removed row
// can remain in filas() with its flag set, so skipping it by flag keeps the list to live dishes.
QStringList columna(const RejillaRaciones& r, int col) {
    QStringList c;
    for (const FilaRacion& f : r.filas())
        if (!f.cabecera && !f.quitada) c << f[col];
    return c;
}

}  // namespace

// The portion grid's model and the covers figures, without a window.
class PruebaRejillaRaciones : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with the test of the same name without _data and runs that test once
    // per row. Column names and types must match the QFETCH calls there.
    void porcentajes_del_grupo_data() {
        QTest::addColumn<QList<double>>("raciones");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("1, 1 y 2") << QList<double>{1, 1, 2} << QStringList{"25,00 %", "25,00 %", "50,00 %"};
        QTest::newRow("1 y 2") << QList<double>{1, 2} << QStringList{"33,33 %", "66,67 %"};
        // A group whose sum is zero must give 0,00 %, not the result of dividing by zero.
        QTest::newRow("cero") << QList<double>{0} << QStringList{"0,00 %"};
        QTest::newRow("2, 3 y 5") << QList<double>{2, 3, 5} << QStringList{"20,00 %", "30,00 %", "50,00 %"};
        QTest::newRow("uno solo") << QList<double>{4} << QStringList{"100,00 %"};
        QTest::newRow("0 en un grupo con raciones") << QList<double>{0, 3} << QStringList{"0,00 %", "100,00 %"};
    }
    void porcentajes_del_grupo() {
        QFETCH(QList<double>, raciones);
        QFETCH(QStringList, esperado);
        RejillaRaciones r = grupo("Entrantes", raciones);
        r.Calcular_porcentajes({});
        QCOMPARE(columna(r, Col_porc_S1), esperado);
        // The running totals are the screen's portions when nothing is stored.
        QStringList totales;
        for (double v : raciones) totales << plataforma::TextoNumero(v);
        QCOMPARE(columna(r, Col_total), totales);
    }

    void grupos_por_clasificacion_y_totales_anteriores() {
        RejillaRaciones r;
        // Resulting rows: 0 heading, 1 Sopa, 2 heading, 3 Ensalada, 4 heading, 5 Flan, 6 heading,
        // 7 Crema. The indexes below depend on this layout.
        r.cargarComposicion({{1, 10, "Sopa", "Entrantes"},
                             {2, 11, "Ensalada", "ENTRANTES"},
                             {3, 12, "Flan", "Postres"},
                             {4, 13, "Crema", "Entrantes"}});
        // A change of case starts a group; a classification that comes back starts another.
        QStringList cabeceras;
        for (const FilaRacion& f : r.filas())
            if (f.cabecera) cabeceras << f[Col_ficha];
        QCOMPARE(cabeceras, (QStringList{"ENTRANTES", "ENTRANTES", "POSTRES", "ENTRANTES"}));
        QCOMPARE(r.fila(1)[Col_para], QString("Entrantes"));
        QCOMPARE(r.fila(1)[Col_clasif], QString("ENTRANTES"));
        // Entries are keyed by sheet id plus the classification in capitals, and hold first and
        // second service portions. Ensalada and Flan have no entry and count as zero in the sums
        // below.
        r.ponerRaciones({{{10, "ENTRANTES"}, {2.25, 1}}, {{13, "ENTRANTES"}, {1, 0}}});
        QCOMPARE(r.fila(1)[Col_raciones_S1], QString("2,3"));  // one decimal
        r.ponerCelda(1, Col_raciones_S1, "2");
        // The group is every ENTRANTES dish, wherever it stands.
        r.Calcular_porcentajes({{{10, "ENTRANTES"}, {5, 1}}, {{13, "ENTRANTES"}, {2, 2}}});
        // Own portions plus the earlier totals passed in: 2 + 1 + 5 + 1 = 9. For Crema, 1 + 0 + 2
        // + 2 = 5.
        QCOMPARE(r.fila(1)[Col_total], QString("9"));
        QCOMPARE(r.fila(7)[Col_total], QString("5"));
        // Percentages use only the portions on the grid, not the earlier totals: 2 of 2 + 0 + 1 is
        // 66,67 %.
        QCOMPARE(r.fila(1)[Col_porc_S1], QString("66,67 %"));
        QCOMPARE(r.fila(7)[Col_porc_S1], QString("33,33 %"));
        QCOMPARE(r.fila(5)[Col_porc_S1], QString("0,00 %"));
        QCOMPARE(r.totalesServicio(), (QPair<double, double>{3, 1}));
    }

    void platos_del_dia() {
        RejillaRaciones r = grupo("Postres", {1, 1});
        QVERIFY(!r.especialRepetido(7));
        // The first special also creates its group's heading at row 3, so the dish goes to row 4.
        // Its total is 2 + 0 plus the earlier 3, which makes 5.
        r.anadirEspecial({7, "Sorbete de limón", 2, 0}, 3);
        QCOMPARE(r.fila(3)[Col_ficha], kPlatosDelDia);
        QVERIFY(r.fila(3).cabecera);
        QCOMPARE(r.fila(4)[Col_total], QString("5"));
        QVERIFY(r.especialRepetido(7));
        QVERIFY(!r.especialRepetido(70));  // another sheet, whatever its name
        r.anadirEspecial({8, "Tarta", 1, 0}, 0);
        r.anadirEspecial({9, "Helado", 1, 0}, 0);
        QCOMPARE(r.fila(6)[Col_ficha], QString("Helado"));
        // A dish of the carta is no special.
        QVERIFY(!r.especialRepetido(r.fila(1)[Col_id_ficha].toLongLong()));
        // Carta dishes and headings do not tick.
        QVERIFY(!r.alternarMarca(0));
        QVERIFY(!r.alternarMarca(1));
        QVERIFY(r.alternarMarca(4));
        QCOMPARE(r.numMarcadas(), 1);
        // The callback is asked with the dish name in capitals, and its answer decides whether the
        // ticked row goes.
        QCOMPARE(r.quitarMarcadas([](const QString& n) { return n == "SORBETE DE LIMÓN"; }), 1);
        QCOMPARE(r.numMarcadas(), 0);
        // A special taken out counts in no sum; the others share 100 %.
        r.Calcular_porcentajes({});
        // First service adds the two carta dishes and the two remaining specials, 1 + 1 + 1 + 1 =
        // 4. The removed Sorbete's 2 are left out, though its row still holds index 4.
        QCOMPARE(r.totalesServicio(), (QPair<double, double>{4, 0}));
        QCOMPARE(r.fila(5)[Col_porc_S1], QString("50,00 %"));
        QCOMPARE(r.fila(4)[Col_porc_S1], QString("0,00 %"));  // not updated: still the fill's value
        QVERIFY(!r.especialRepetido(7));
        // Answering No keeps the row ticked; taking out the last ones removes the group.
        r.alternarMarca(5);
        r.alternarMarca(6);
        QCOMPARE(r.quitarMarcadas([](const QString&) { return false; }), 0);
        QCOMPARE(r.numMarcadas(), 2);
        QCOMPARE(r.quitarMarcadas([](const QString&) { return true; }), 2);
        // Only the carta heading and its two dishes remain: the specials heading goes, and so does
        // the row removed earlier.
        QCOMPARE(r.size(), 3);
        QVERIFY(!r.filas().last().cabecera);
    }

    void filas_guardadas_y_de_impresion() {
        // POSTRES with three dishes (the second one's sheet gone) and two specials.
        RejillaRaciones r;
        r.cargarComposicion({{1, 1, "Flan", "Postres"}, {2, 2, " ", "Postres"}, {3, 3, "Natillas", "Postres"}});
        r.ponerCelda(1, Col_raciones_S1, "1");
        r.ponerCelda(3, Col_raciones_S1, "2");
        r.anadirEspecial({4, "Tarta", 1, 0}, 0);
        r.anadirEspecial({5, "Helado", 0, 2}, 0);
        r.anadirEspecial({6, "Sorbete", 0, 0}, 0);
        r.alternarMarca(7);
        // Sorbete leaves before the percentages are worked out, so it must appear neither among
        // the print rows nor among the lines to save.
        r.quitarMarcadas([](const QString&) { return true; });
        r.Calcular_porcentajes({});
        const QList<FilaImpresion> p = r.filasImpresion();
        QList<QPair<int, int>> orden;
        for (const auto& f : p) orden << qMakePair(f.ordenPara, f.ordenFicha);
        // The pairs are group number and place within the group. The dish with the blank name is
        // not printed but keeps its place, so Natillas stays 3 instead of moving up to 2.
        QCOMPARE(orden, (QList<QPair<int, int>>{{1, 1}, {1, 3}, {2, 1}, {2, 2}}));
        QCOMPARE(p[1].porcS1, 66.67);
        QCOMPARE(p[0].clasificacion, QString("POSTRES"));
        QCOMPARE(p[2].clasificacion, kPlatosDelDia);
        const QList<LineaGuardada> g = r.lineasGuardar();
        QCOMPARE(g.size(), 4);
        // Saved lines keep the classification as it was loaded, while print rows carry it in
        // capitals.
        QCOMPARE(g[0].para, QString("Postres"));
        QCOMPARE(g[3].para, kPlatosDelDia);
        QCOMPARE(g[3].s2, 2.0);
    }

    void entrada_de_raciones_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("sumar");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sustituir") << "3" << "2,5" << false << "2,5";
        QTest::newRow("sumar") << "3" << "2,5" << true << "5,5";
        QTest::newRow("vacía suma 0") << "3" << "" << true << "3";
        QTest::newRow("vacía sustituye por 0") << "3" << "" << false << "0";
        QTest::newRow("solo separador decimal") << "3" << "," << false << "0";
        // A lone thousands separator reads as 0, so adding it leaves 3 unchanged.
        QTest::newRow("solo separador de miles") << "3" << "." << true << "3";
        QTest::newRow("miles") << "0" << "1.234,5" << false << "1234,5";
    }
    void entrada_de_raciones() {
        QFETCH(QString, actual);
        QFETCH(QString, respuesta);
        QFETCH(bool, sumar);
        QFETCH(QString, esperado);
        QCOMPARE(nuevasRaciones(actual, respuesta, sumar), esperado);
    }

    void porcentajes_leidos() {
        QCOMPARE(leerPorcentaje("66,67 %"), 66.67);
        QCOMPARE(leerPorcentaje("0,00 %"), 0.0);
        QCOMPARE(leerPorcentaje("1.234,50 %"), 1234.5);
        QCOMPARE(porcentaje(1, 3), QString("33,33 %"));
        QCOMPARE(porcentaje(0, 0), QString("0,00 %"));
    }

    void sumas_de_cubiertos_data() {
        QTest::addColumn<QStringList>("celdas");
        QTest::addColumn<QStringList>("esperado");  // six typologies, two services, grand total
        // Twelve cells: indexes 0 to 5 are the first service and 6 to 11 the second, with the same
        // typology six places apart.
        QTest::newRow("vacías") << QStringList(12, QString())
                                << QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0"};
        QStringList c(12);
        c[0] = "0042";
        QTest::newRow("ceros a la izquierda") << c << QStringList{"42", "0", "0", "0", "0", "0", "42", "0", "42"};
        // Starts again from empty cells so that the 0042 of the previous row does not leak into
        // this one.
        c = QStringList(12);
        c[1] = "2500";
        c[7] = "800";
        // Cells 1 and 7 belong to the same typology, so it sums to 3300, while the services stay
        // apart at 2500 and 800.
        QTest::newRow("sin separador de miles") << c << QStringList{"0", "3300", "0", "0", "0", "0", "2500", "800", "3300"};
        // The largest cell accepted, in all twelve places. A service total of 5999999994 does not
        // fit in 32 bits, so the sums need a wider type.
        c = QStringList(12, "999999999");
        QTest::newRow("nueve cifras en todas")
            << c << QStringList{"1999999998", "1999999998", "1999999998", "1999999998", "1999999998", "1999999998",
                                "5999999994", "5999999994", "11999999988"};
    }
    void sumas_de_cubiertos() {
        QFETCH(QStringList, celdas);
        QFETCH(QStringList, esperado);
        std::array<QString, 12> a;
        for (int i = 0; i < 12; ++i) a[size_t(i)] = celdas[i];
        const SumasCubiertos s = Sumar(a);
        QStringList r(s.tipologias.begin(), s.tipologias.end());
        r << s.servicio1 << s.servicio2 << s.total;
        QCOMPARE(r, esperado);
    }

    void celdas_de_cubiertos() {
        QVERIFY(celdaCubiertosValida(""));
        QVERIFY(celdaCubiertosValida("123456789"));
        // Nine digits are the limit, which bounds the sums tested above.
        QVERIFY(!celdaCubiertosValida("1234567890"));
        QVERIFY(!celdaCubiertosValida("-1"));
        QVERIFY(!celdaCubiertosValida("1,5"));
    }

    void resumen_de_raciones() {
        const QString t = textoResumenRaciones("02/02/2025", 7.5, 4);
        QVERIFY(t.startsWith("Teniendo en cuenta los controles de raciones con fecha 02/02/2025, y sumando"));
        QVERIFY(t.contains("\n\n      * Raciones primer servicio: 7,5\n\n"));
        QVERIFY(t.endsWith("      * Raciones segundo servicio: 4"));
        // The summary writes thousands without a separator, like the grid cells.
        QVERIFY(textoResumenRaciones("x", 1234.5, 0).contains("servicio: 1234,5"));
    }
};

PRUEBA_MAIN(PruebaRejillaRaciones)
#include "prueba_rejilla_raciones.moc"
