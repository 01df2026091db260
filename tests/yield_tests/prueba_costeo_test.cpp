/*
 * Checks the costing model directly, without dialogs. Choosing a product and typing a gross
 * quantity fills the gross row; the waste takes its part, and the net row spreads the same total
 * cost over what is left. Applications are rows added below the fixed ones, and a price change
 * recomputes them from the net row. Results are compared as the formatted cell texts, so rounding
 * and number format are tested along with the arithmetic.
 */
#include "apoyo_costeo.h"
#include "prueba_main.h"
#include "yield_tests/almacen_rendimiento.h"
#include "yield_tests/costeo_rendimiento.h"

using namespace rendimiento;
using apoyo::conProducto;
using apoyo::fila;

// The yield costing: gross, waste and net rows, the recompute and its three application cases,
// the over-allocation check and the portions.
class PruebaCosteoTest : public QObject {
    Q_OBJECT


private slots:
    // The grid starts with 8 fixed rows, 0 to 7, row 0 being the headings. Choosing a product puts
    // its unit in the cost heading and stores the price as formatted text.
    void rejilla_vacia() {
        CosteoTest m;
        QCOMPARE(m.filas(), 8);
        QCOMPARE(m.celda(0, 3), QString("CANT."));
        QCOMPARE(m.celda(0, 8), QString("Nº RACIONES"));
        QCOMPARE(m.celda(kFilaMermas, 2), QString("MERMAS (-)"));
        QCOMPARE(m.celda(kFilaTituloAplicaciones, 2), QString("Aplicaciones del Producto:"));
        m.elegirProducto("kg", 8);
        QCOMPARE(m.celda(0, 5), QString("COSTE KG"));
        QCOMPARE(m.precio, QString("8,00 €"));
    }

    void bruto_mantiene_la_merma() {
        CosteoTest m = conProducto(8, "5");
        QCOMPARE(fila(m, kFilaBruto, 3, 6), (QStringList{"5,000", "100 %", "8,00 €", "40,00 €"}));
        // Waste raises the unit cost and leaves the total alone: 8 / 0,80 = 10,00, and 4 kg at 10
        // is still 40,00.
        m.aplicarMerma(1, 20);
        QCOMPARE(fila(m, kFilaMermas, 3, 4), (QStringList{"1,000", "20,00 %"}));
        QCOMPARE(fila(m, kFilaNeto, 3, 6), (QStringList{"4,000", "80,00 %", "10,00 €", "40,00 €"}));
        // A new gross keeps the waste in kilos and recomputes its share: 1 of 4 kg is 25 %, so the
        // net costs 8 / 0,75 = 10,6667.
        m.cantidad = "4";
        QVERIFY(m.cambiarCantidad());
        QCOMPARE(fila(m, kFilaMermas, 3, 4), (QStringList{"1,000", "25,00 %"}));
        QCOMPARE(fila(m, kFilaNeto, 3, 5), (QStringList{"3,000", "75,00 %", "10,6667 €"}));
        // A gross of 0 sets the waste back to 0.
        m.cantidad = "0";
        m.cambiarCantidad();
        QCOMPARE(fila(m, kFilaMermas, 3, 4), (QStringList{"0,000", "0,00 %"}));
    }

    void sin_producto_no_calcula() {
        CosteoTest m;
        m.cantidad = "5";
        QVERIFY(!m.cambiarCantidad());
        QVERIFY(m.vacia(kFilaBruto, 3));
        // A lone separator becomes "0,".
        m.elegirProducto("kg", 8);
        m.cantidad = ",";
        m.cambiarCantidad();
        QCOMPARE(m.cantidad, QString("0,"));
    }

    // With everything wasted the net share is 0 and cannot be divided by; the unit cost and the
    // total are expected as 0,00 €.
    void merma_total() {
        CosteoTest m = conProducto(10, "10");
        m.aplicarMerma(10, 100);
        QCOMPARE(fila(m, kFilaNeto, 3, 6), (QStringList{"0,000", "0,00 %", "0,00 €", "0,00 €"}));
    }

    // The divisor is the percentage the row shows: 100 / 0,6667 = 149,9925. The exact two thirds
    // would give 150,00, which does not match the visible figures.
    void coste_neto_del_porcentaje_mostrado() {
        CosteoTest m = conProducto(100, "3");
        m.aplicarMerma(1, 33.33);
        m.actualizarPrecios();
        QCOMPARE(m.celda(kFilaNeto, 4), QString("66,67 %"));
        QCOMPARE(m.celda(kFilaNeto, 5), QString("149,9925 €"));
    }

    // Shared by weight, carrying nothing, carrying the whole gross cost.
    void recalculo_tres_casos() {
        CosteoTest m = conProducto(8, "5");
        m.aplicarMerma(1, 20);
        const int a = m.anadirAplicacion(), b = m.anadirAplicacion(), c = m.anadirAplicacion();
        // At a price of 8 the net costs 10 a kilo. LOMOS is written at that cost, ESPINAS at 0 and
        // COCOCHAS at 12, which is neither, and these costs lead to the three results below.
        m.escribirAplicacion(a, "LOMOS", 1, 20, 10);
        m.escribirRaciones(a, 1, 0.25, 10);
        m.escribirAplicacion(b, "ESPINAS", 1, 20, 0);
        m.escribirAplicacion(c, "COCOCHAS", 2, 40, 12);
        m.precio = textoMoneda(9, "€");
        m.actualizarPrecios();
        // At 9 the net costs 9 / 0,80 = 11,25. LOMOS follows it, and its 0,25 kg portion costs
        // 2,81. ESPINAS stays at 0. COCOCHAS takes the whole gross cost, 5 × 9 = 45,00, over its 2
        // kg: 22,50 each.
        QCOMPARE(m.celda(kFilaNeto, 5), QString("11,25 €"));
        QCOMPARE(m.celda(a, 5), QString("11,25 €"));
        QCOMPARE(m.celda(a, 9), QString("2,81 €"));
        QCOMPARE(m.celda(b, 5), QString("0,00 €"));
        QCOMPARE(m.celda(c, 5), QString("22,50 €"));
        QCOMPARE(m.celda(c, 6), QString("45,00 €"));
    }

    void revisar_cantidades() {
        CosteoTest m = conProducto(1, "6");
        m.unidad = "kg";
        QVERIFY(!m.revisarCantidades());
        const int a = m.anadirAplicacion(), b = m.anadirAplicacion();
        // 4,25 + 2 = 6,25 kg against a net of 6 exceeds it by 0,250. The result holds a text only
        // when there is an excess; using exactly 6 kg gives none.
        m.escribirAplicacion(a, "A", 4.25, 70.83, 1);
        m.escribirAplicacion(b, "B", 2, 33.33, 1);
        const auto aviso = m.revisarCantidades();
        QVERIFY(aviso);
        QCOMPARE(*aviso, QString("La cantidad destinada a las aplicaciones del producto (6,25 kg) supera al peso neto "
                                 "disponible (6 kg) en 0,250 kg.\n\nRevise las cantidades destinadas a cada una de "
                                 "las aplicaciones."));
        m.escribirAplicacion(a, "A", 4, 66.67, 1);
        QVERIFY(!m.revisarCantidades());
    }

    void raciones_data() {
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("peso");
        QTest::addColumn<qint64>("n");
        // The count is of portions that fit whole. 11 / 2 is 5,5, and a sixth portion would need
        // 12 kg. In binary 0,3 / 0,1 falls just under 3, so simply cutting the decimals would lose
        // a portion.
        QTest::newRow("9 / 4") << 9.0 << 4.0 << qint64(2);
        QTest::newRow("9 / 2: 4,5 a par") << 9.0 << 2.0 << qint64(4);
        QTest::newRow("11 / 2: 5,5 no cabe") << 11.0 << 2.0 << qint64(5);
        QTest::newRow("7 / 2") << 7.0 << 2.0 << qint64(3);
        QTest::newRow("5 / 2") << 5.0 << 2.0 << qint64(2);
        QTest::newRow("2 / 5") << 2.0 << 5.0 << qint64(0);
        QTest::newRow("0,3 / 0,1") << 0.3 << 0.1 << qint64(3);
        QTest::newRow("10 / 3") << 10.0 << 3.0 << qint64(3);
    }
    void raciones() {
        QFETCH(double, q);
        QFETCH(double, peso);
        QFETCH(qint64, n);
        QCOMPARE(CosteoTest::racionesEnteras(q, peso), n);
    }

    void sin_racion_entera() {
        CosteoTest m = conProducto(8, "5");
        const int a = m.anadirAplicacion();
        m.escribirAplicacion(a, "A", 2, 40, 10);
        // A portion heavier than the quantity gives 0 portions at no cost, while the weight typed
        // stays in the row.
        QCOMPARE(m.escribirRaciones(a, 2, 5, 10), qint64(0));
        QCOMPARE(fila(m, a, 7, 9), (QStringList{"5,000", "0", "0 €"}));
    }

    void marcas_y_quitar() {
        CosteoTest m = conProducto(8, "5");
        for (const char* n : {"A", "B", "C", "D", "E"}) m.escribirAplicacion(m.anadirAplicacion(), n, 0.5, 10, 10);
        // Fixed rows refuse a mark. The applications start at row 8, so 9 and 11 are B and D.
        // Removing B moves D up a row, and both must still go, leaving A, C and E in order.
        QVERIFY(!m.alternarMarca(7));
        QVERIFY(!m.alternarMarca(kFilaNeto));
        QVERIFY(m.alternarMarca(9));
        QVERIFY(m.alternarMarca(11));
        QCOMPARE(m.marcadas(), 2);
        QCOMPARE(m.quitarMarcadas(), 2);
        QCOMPARE(m.marcadas(), 0);
        QStringList nombres;
        for (int f = kPrimeraAplicacion; f < m.filas(); ++f) nombres << m.celda(f, 2);
        QCOMPARE(nombres, (QStringList{"A", "C", "E"}));
    }

    void textos() {
        // Quantities show three decimals and a dot for thousands. The plain form drops trailing
        // zeros and the binary noise of 0,1 + 0,2. Reading an amount back ignores the thousands
        // dot and the € or % sign.
        QCOMPARE(textoCantidad(10.125), QString("10,125"));
        QCOMPARE(textoCantidad(10), QString("10,000"));
        QCOMPARE(textoCantidad(1234.5), QString("1.234,500"));
        QCOMPARE(numeroPlano(2.5), QString("2,5"));
        QCOMPARE(numeroPlano(0.1 + 0.2), QString("0,3"));
        QCOMPARE(leerImporte("1.234,50 €"), 1234.5);
        QCOMPARE(leerImporte("20,00 %"), 20.0);
        QCOMPARE(leerRespuesta(","), 0.0);
        QCOMPARE(leerRespuesta("."), 0.0);
    }
};

PRUEBA_MAIN(PruebaCosteoTest)
#include "prueba_costeo_test.moc"
