/*
 * Checks the texts of a line's cost, percentage and price cells against worked figures that rest
 * on one relation, percentage = cost / price × 100, so either of the last two can be derived from
 * the other. Most cases call free functions that turn numbers or edited text into cell text,
 * without a database. The portion cost case builds a database of its own and reads costs and
 * prices back through a connection.
 */
#include "cartas/costes_carta.h"
#include "entorno.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "shell/globales.h"

#include <memory>

using namespace cartas;

// The price cells of a carta line: loaded, added, replaced and edited, and the classification
// mean; the cost per portion through the sheets' costing module.
class PruebaCostesCarta : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { shell::Simbolo_moneda = "€"; }

    void linea_cargada_data() {
        QTest::addColumn<double>("coste");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("porcen");
        QTest::addColumn<double>("pvpFicha");
        QTest::addColumn<QString>("celdaCoste");
        QTest::addColumn<QString>("porcentaje");
        QTest::addColumn<QString>("pvp");
        // Cost 3 × factor 2 = 6,00, and the stored 40 % gives the price: 6 / 0.40 = 15,00.
        QTest::newRow("porcentaje guardado") << 3.0 << 2.0 << 40.0 << 0.0 << "6,00 €" << "40,000" << "15,00 €";
        // A stored percentage wins over the sheet's price: 3 / 0.25 = 12,00, and the 99 is
        // ignored.
        QTest::newRow("25 sobre 3") << 3.0 << 1.0 << 25.0 << 99.0 << "3,00 €" << "25,000" << "12,00 €";
        // With no stored percentage (0) the sheet's price stands and the percentage follows from
        // it: 2.4 / 8 = 30 %.
        QTest::newRow("precio de la ficha") << 2.4 << 1.0 << 0.0 << 8.0 << "2,40 €" << "30,000" << "8,00 €";
        QTest::newRow("sin precio") << 2.4 << 1.0 << 0.0 << 0.0 << "2,40 €" << "" << "0,00 €";
        // A zero cost with a price gives a real percentage of 0,000, while a missing price leaves
        // the cell blank. The two must stay distinct, because a blank is left out of the mean.
        QTest::newRow("ficha sin raciones") << 0.0 << 1.0 << 0.0 << 12.0 << "0,00 €" << "0,000" << "12,00 €";
        // A sale price stored with more than cents (written before prices were kept to cents) is
        // shown in cents, and the percentage is the one that price shown means.
        QTest::newRow("precio de la ficha con milésimas")
            << 2.943 << 1.0 << 0.0 << 14.555 << "2,94 €" << "20,213" << "14,56 €";
    }
    void linea_cargada() {
        QFETCH(double, coste);
        QFETCH(double, factor);
        QFETCH(double, porcen);
        QFETCH(double, pvpFicha);
        const CeldasPrecio c = celdasCargada(coste, factor, porcen, pvpFicha);
        QTEST(c.coste, "celdaCoste");
        QTEST(c.porcentaje, "porcentaje");
        QTEST(c.pvp, "pvp");
        QCOMPARE(c.cuentaMedia, !c.porcentaje.isEmpty());
    }

    void media_de_clasificacion() {
        MediaClasificacion m;
        m.anadir(celdasCargada(1, 1, 12, 0));
        m.anadir(celdasCargada(1, 1, 18, 0));
        m.anadir(celdasCargada(1, 1, 0, 0));  // no percentage: does not count
        // (12 + 18) / 2 = 15; counting the third line as zero would give 10.
        QCOMPARE(m.texto(), QString("15,000"));
        m.reiniciar();
        m.anadir(celdasCargada(1, 1, 0, 0));
        QCOMPARE(m.texto(), QString());
    }

    void edicion_data() {
        QTest::addColumn<QString>("plano");
        QTest::addColumn<bool>("porcentajeEditado");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("celda");
        QTest::addColumn<QString>("otra");
        QTest::newRow("% 30") << "4,50" << true << "30" << "30" << "15,00 €";
        QTest::newRow("PVP 9") << "4,50" << false << "9" << "9,00 €" << "50,000";
        QTest::newRow("% 12,50") << "3,00" << true << "12,50" << "12,5" << "24,00 €";
        // An emptied editor counts as 0, and a percentage of 0 gives the price 0,00 instead of a
        // division by zero.
        QTest::newRow("% vacío") << "3,00" << true << "" << "0" << "0,00 €";
        QTest::newRow("PVP 0") << "3,00" << false << "," << "0,00 €" << "";
        // What is committed is kept as its cell's kind keeps it: the percentage to three decimals,
        // the PVP in cents.
        QTest::newRow("% con cinco decimales") << "3,00" << true << "12,34567" << "12,346" << "24,30 €";
        // The percentage comes from the price as kept: 3 / 14.56 = 20,604, where the typed 14.555
        // would give 20,611.
        QTest::newRow("PVP con milésimas") << "3,00" << false << "14,555" << "14,56 €" << "20,604";
    }
    void edicion() {
        QFETCH(QString, plano);
        QFETCH(bool, porcentajeEditado);
        QFETCH(QString, editor);
        const QString celda = porcentajeEditado ? textoPorcentajeEditado(editor) : textoPvpEditado(editor);
        QTEST(celda, "celda");
        QTEST(porcentajeEditado ? pvpTrasPorcentaje(plano, celda) : porcentajeTrasPvp(plano, celda), "otra");
    }

    void linea_nueva_y_reemplazo() {
        const CeldasPrecio n = celdasNueva(2.5, 10);
        QCOMPARE(n.porcentaje, QString("25,00"));
        QCOMPARE(n.pvp, QString("10,00 €"));
        QCOMPARE(celdasNueva(2.5, 0).porcentaje, QString());
        const CeldasPrecio r = celdasReemplazo(1.5, 7);
        // 1.5 / 7 = 21.4286 %, rounded to two decimals and then written with three, unlike a
        // loaded line, which keeps its third decimal.
        QCOMPARE(r.porcentaje, QString("21,430"));
        QCOMPARE(r.pvp, QString("7,00 €"));
        QCOMPARE(celdasReemplazo(1, 3).porcentaje, QString("33,330"));
        QCOMPARE(celdasReemplazo(1, 3).pvp, QString("3,00 €"));
        QCOMPARE(celdasReemplazo(0, 12).porcentaje, QString("0,000"));
        QCOMPARE(celdasReemplazo(0, 12).pvp, QString("12,00 €"));
        QCOMPARE(celdasReemplazo(2, 0).porcentaje, QString());
    }

    void coste_por_racion() {
        EntornoPrueba entorno;
        const QString ruta = entorno.crearBaseDatos();
        // Product 2, with price 100 and NUMPRODUCTO 0, adds nothing to sheet 1, which costs 1.6 ×
        // 6 = 9.6, or 2.4 for each of its 4 portions.
        EntornoPrueba::ejecutarSql(
            ruta,
            "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, preciomediodecompra, NUMPRODUCTO) VALUES (1, 'P1', 6, 1), "
            "(2, 'TÉ', 100, 0);"
            "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA) VALUES "
            "(1, 'A', 4, 9.5), (2, 'B', 0, 3), (3, 'C', NULL, NULL);"
            "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
            "(1, 1, 1.6, '', 1), (1, 2, 1, '', 2), (2, 1, 1, '', 1), (3, 1, 1, '', 1)");
        plataforma::ConexionBD bd(ruta, true);
        QCOMPARE(Costo_ficha(bd, 1), 1.6 * 6 / 4);
        QCOMPARE(Costo_ficha(bd, 2), 0.0);  // 0 portions: silent 0
        QCOMPARE(Costo_ficha(bd, 3), 0.0);  // empty portions
        QCOMPARE(Costo_ficha(bd, 99), 0.0); // missing
        QCOMPARE(PVP_Ficha(bd, 1), 9.5);
        // An empty price and a sheet that does not exist both read as 0, so a caller cannot tell
        // them apart.
        QCOMPARE(PVP_Ficha(bd, 3), 0.0);
        QCOMPARE(PVP_Ficha(bd, 99), 0.0);
    }
};

PRUEBA_MAIN(PruebaCostesCarta)
#include "prueba_costes_carta.moc"
