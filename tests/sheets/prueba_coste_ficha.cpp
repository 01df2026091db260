/*
 * Checks the arithmetic of a sheet's costing and the texts it shows. Most tests build an
 * EntradaCoste through entrada(), pass it to CosteFicha::calcular() and compare the
 * ResultadoCoste, largely as formatted Spanish text with a decimal comma, so rounding and layout
 * are pinned together. The expected values follow a chain of rounded steps: line cost, total, cost
 * per portion, percentage, each starting from the figure shown before it. Slots ending in _data
 * fill a table, and Qt Test runs the slot of the same name once per row. The tests keep no state
 * between them, so they can run in any order.
 */
#include "prueba_main.h"
#include "sheets/coste_ficha.h"

#include <cstring>

using namespace fichas;

namespace {

// Builds the input for one costing. Each line is given as quantity text, price and a flag that
// marks the line as removed; portions and sale price stay as text because reading them is part of
// what is tested.
EntradaCoste entrada(QList<LineaCoste> lineas, const QString& raciones = "1", const QString& pvp = QString(),
                     const QString& elaborar = QString()) {
    EntradaCoste e;
    e.lineas = std::move(lineas);
    e.numRaciones = raciones;
    e.precioVenta = pvp;
    // Null and empty differ here: an omitted argument is a null QString and copies the portions,
    // giving a scale of 1, while "" is kept as an empty box. Testing isEmpty() instead would hide
    // the empty case from raciones_vacias_o_cero.
    e.racionesElaborar = elaborar.isNull() ? raciones : elaborar;
    e.simbolo = "€";
    return e;
}

}  // namespace

// The costing of a sheet, without window or database: line costs, totals, cost per portion,
// raw-material percentage, scaling, the what-if pair and the formula help.
class PruebaCosteFicha : public QObject {
    Q_OBJECT
private slots:
    // 0,67 × 0,50 = 0,335 shows as 0,34, and three of those add up to 1,02. Rounding just the
    // final sum would start from 1,005 and could not match the column the user adds up by eye.
    void cada_linea_se_redondea_y_el_total_suma_lo_mostrado() {
        const ResultadoCoste r = CosteFicha::calcular(
            entrada({{"0,67", 0.50, false}, {"0,67", 0.50, false}, {"0,67", 0.50, false}}));
        QCOMPARE(r.lineas.size(), 3);
        for (const LineaCosteada& l : r.lineas) {
            QCOMPARE(l.coste, QString("0,34 €"));
            QCOMPARE(l.precio, QString("0,50 €"));
            // The number kept next to the text is the rounded one, 0.34 and not 0.335, so it can
            // be added up to the total shown.
            QCOMPARE(l.costeMostrado, 0.34);
        }
        QCOMPARE(r.costoFicha, QString("1,02"));
        // The exact sum is 1,005: what the menu costing divides by the portions itself.
        QCOMPARE(r.sumaExacta, 0.67 * 0.5 * 3);
        // One portion and one to make, so the scaled total equals the plain one.
        QCOMPARE(r.costoFichaEsc, QString("1,02"));
    }

    // Each 0,004 rounds to 0,00 before it is added. Summing first would give 0,008 and show 0,01,
    // a total with no visible line behind it.
    void lineas_de_coste_casi_nulo_suman_cero() {
        const ResultadoCoste r = CosteFicha::calcular(entrada({{"0,004", 1.0, false}, {"0,004", 1.0, false}}));
        QCOMPARE(r.lineas[0].coste, QString("0,00 €"));
        QCOMPARE(r.costoFicha, QString("0,00"));
    }

    // The second line carries the removed flag. It still shows 3 × 1,50 = 4,50 and, scaled from 2
    // portions to 4, 6 units at 9,00. The totals come from the other two: 1 × 2 + 0,5 × 4 = 4,00,
    // doubled to 8,00; 4,00 / 2 portions = 2,00, which is 20 % of the sale price of 10.
    void una_linea_quitada_conserva_su_coste_pero_no_suma() {
        const ResultadoCoste r = CosteFicha::calcular(
            entrada({{"1", 2.0, false}, {"3", 1.5, true}, {"0,5", 4.0, false}}, "2", "10", "4"));
        QCOMPARE(r.lineas[1].coste, QString("4,50 €"));
        QCOMPARE(r.lineas[1].cantidadEsc, QString("6"));
        QCOMPARE(r.lineas[1].costeEsc, QString("9,00 €"));
        QCOMPARE(r.costoFicha, QString("4,00"));
        QCOMPARE(r.costoFichaEsc, QString("8,00"));
        QCOMPARE(r.sumaExacta, 4.0);
        QCOMPARE(r.costoUnitario, QString("2,00"));
        QCOMPARE(r.porcentajeMP, QString("20,00"));
    }

    // With no lines the percentage depends on the sale price: 0 against 12 is a real 0,00, whereas
    // without a price there is nothing to divide by and the cell shows "-".
    void una_ficha_vacia_cuesta_cero() {
        const ResultadoCoste conPvp = CosteFicha::calcular(entrada({}, "4", "12"));
        QCOMPARE(conPvp.costoFicha, QString("0,00"));
        QCOMPARE(conPvp.costoFichaEsc, QString("0,00"));
        QCOMPARE(conPvp.costoUnitario, QString("0,00"));
        QCOMPARE(conPvp.porcentajeMP, QString("0,00"));
        QCOMPARE(CosteFicha::calcular(entrada({}, "4")).porcentajeMP, QString("-"));
    }

    // Cost per portion from the total as shown; percentage from the cost per portion as shown.
    void coste_por_racion_y_porcentaje_data() {
        // Column names and types must match the QFETCH calls of the test slot, and the values of
        // each row follow the order in which the columns are added.
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("raciones");
        QTest::addColumn<QString>("pvp");
        QTest::addColumn<QString>("unitario");
        QTest::addColumn<QString>("porcentaje");
        // 25 / 6 = 4,1666… shows as 4,17, and 4,17 / 12 gives 34,75 %. Dividing the unrounded cost
        // would give 34,72 %.
        QTest::newRow("25 € para 6, PVP 12") << "25" << 1.0 << "6" << "12" << "4,17" << "34,75";
        QTest::newRow("sin PVP") << "25" << 1.0 << "6" << "" << "4,17" << "-";
        QTest::newRow("PVP 0") << "25" << 1.0 << "6" << "0" << "4,17" << "-";
        QTest::newRow("PVP que no es un número") << "25" << 1.0 << "6" << "mucho" << "4,17" << "-";
        QTest::newRow("10 € para 3, PVP 10: de 3,33") << "10" << 1.0 << "3" << "10" << "3,33" << "33,30";
        // The dot groups thousands and the comma marks decimals, so "4.000,00" is read as four
        // thousand and 2.000 is half of it. Read as 4, it would give 50.000 %.
        QTest::newRow("PVP con miles") << "2000" << 1.0 << "1" << "4.000,00" << "2.000,00" << "50,00";
    }
    void coste_por_racion_y_porcentaje() {
        QFETCH(QString, cantidad);
        QFETCH(double, precio);
        QFETCH(QString, raciones);
        QFETCH(QString, pvp);
        QFETCH(QString, unitario);
        QFETCH(QString, porcentaje);
        const ResultadoCoste r = CosteFicha::calcular(entrada({{cantidad, precio, false}}, raciones, pvp));
        QCOMPARE(r.costoUnitario, unitario);
        QCOMPARE(r.porcentajeMP, porcentaje);
        // Each row has readable portions above zero, so the flag that reports a replaced text must
        // stay off.
        QVERIFY(!r.numRacionesReescrito);
    }

    // Empty, zero or unreadable portions become "1", and the run says so.
    void raciones_vacias_o_cero_data() {
        QTest::addColumn<QString>("raciones");
        QTest::addColumn<QString>("elaborar");
        QTest::addColumn<bool>("racionesReescritas");
        QTest::addColumn<bool>("elaborarReescritas");
        QTest::newRow("vacías") << "" << "" << true << true;
        QTest::newRow("cero") << "0" << "0,0" << true << true;
        // The two boxes are corrected independently: the lone comma becomes "1" while the "2" to
        // make is left as typed, so one flag is set and the other is not.
        QTest::newRow("separador suelto") << "," << "2" << true << false;
        QTest::newRow("letras") << "abc" << "abc" << true << true;
        // The result is "1" here too, but nothing was replaced. The flag reports a change of text,
        // not the value 1.
        QTest::newRow("ya 1") << "1" << "1" << false << false;
    }
    void raciones_vacias_o_cero() {
        QFETCH(QString, raciones);
        QFETCH(QString, elaborar);
        QFETCH(bool, racionesReescritas);
        QFETCH(bool, elaborarReescritas);
        const ResultadoCoste r = CosteFicha::calcular(entrada({{"3", 1.0, false}}, raciones, "", elaborar));
        QCOMPARE(r.numRaciones, QString("1"));
        QCOMPARE(r.numRacionesReescrito, racionesReescritas);
        QCOMPARE(r.racionesElaborarReescrito, elaborarReescritas);
        QCOMPARE(r.costoUnitario, QString("3,00"));
        // Checked just for the rows that replace it, since the lone-comma row keeps its "2".
        if (elaborarReescritas) QCOMPARE(r.racionesElaborar, QString("1"));
    }

    // A price of just "," or "." is rewritten as "0" and flagged, as happens with portions, but
    // with 0 in place of 1. A zero price gives no percentage, hence the "-".
    void un_pvp_de_un_separador_suelto_es_cero() {
        const ResultadoCoste r = CosteFicha::calcular(entrada({{"1", 2.0, false}}, "1", ","));
        QCOMPARE(r.precioVenta, QString("0"));
        QVERIFY(r.precioVentaReescrito);
        QCOMPARE(r.porcentajeMP, QString("-"));
        const ResultadoCoste s = CosteFicha::calcular(entrada({{"1", 2.0, false}}, "1", "."));
        QCOMPARE(s.precioVenta, QString("0"));
    }

    // Columns 5 and 9: the quantity scaled to the portions to make, and its cost.
    void escandallo_data() {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("raciones");
        QTest::addColumn<QString>("elaborar");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("escalada");
        QTest::addColumn<QString>("costeEsc");
        // Scaled quantity = quantity × portions to make / portions of the sheet: 0,75 × 6 / 4 =
        // 1,125, and at 2,00 each that costs 2,25.
        QTest::newRow("0,75 para 4, 6 a elaborar") << "0,75" << "4" << "6" << 2.0 << "1,125" << "2,25 €";
        // A quotient that does not end is written with fifteen significant digits, while its cost
        // is rounded to cents: 2 × 2 / 3 at 1,00 shows 1,33.
        QTest::newRow("2 para 3, 2 a elaborar") << "2" << "3" << "2" << 1.0 << "1,33333333333333" << "1,33 €";
        QTest::newRow("0,5 para 4, 10 a elaborar") << "0,5" << "4" << "10" << 8.0 << "1,25" << "10,00 €";
        QTest::newRow("1 para 3, 1 a elaborar") << "1" << "3" << "1" << 3.0 << "0,333333333333333" << "1,00 €";
        // An empty box counts as one portion to make: 6 × 1 / 3 = 2.
        QTest::newRow("a elaborar vacío: 1") << "6" << "3" << "" << 1.0 << "2" << "2,00 €";
    }
    void escandallo() {
        QFETCH(QString, cantidad);
        QFETCH(QString, raciones);
        QFETCH(QString, elaborar);
        QFETCH(double, precio);
        QFETCH(QString, escalada);
        QFETCH(QString, costeEsc);
        EntradaCoste e = entrada({{cantidad, precio, false}}, raciones, "", elaborar);
        // Set again directly so that the row's text arrives untouched, without entrada() putting
        // the portions in its place.
        e.racionesElaborar = elaborar;
        const ResultadoCoste r = CosteFicha::calcular(e);
        QCOMPARE(r.lineas[0].cantidadEsc, escalada);
        QCOMPARE(r.lineas[0].costeEsc, costeEsc);
        // With a single line the scaled total is that line's scaled cost. The total carries no
        // currency symbol, so the final " €" is cut off before comparing.
        QCOMPARE(r.costoFichaEsc, costeEsc.chopped(2));
        // The unscaled side does not move.
        QCOMPARE(r.lineas[0].cantidad, cantidad);
    }

    // The sum alone (a query costs thousands of sheets) is the full costing's, to the last bit.
    void la_suma_sola_es_la_del_calculo() {
        // The cases cover an empty sheet, costs that round, a removed line, unreadable or padded
        // quantities, and a quantity written with an exponent. Both ways of adding have to skip
        // and read the same lines alike.
        const QList<QList<LineaCoste>> casos{
            {},
            {{"0,67", 0.50, false}, {"0,67", 0.50, false}, {"0,67", 0.50, false}},
            {{"1", 2.0, false}, {"3", 1.5, true}, {"0,5", 4.0, false}},
            {{"", 2.0, false}, {"abc", 3.0, false}, {"  2 ", 1.0, false}, {"0,1", 0.2, false}, {"0,7", 0.3, false}},
            {{"10", 0.505, false}, {"1", 1234.5, false}, {"1,5E-05", 3.3, false}}};
        for (const QList<LineaCoste>& l : casos) {
            const double sola = CosteFicha::sumaExacta(l);
            const double calculo = CosteFicha::calcular(entrada(l)).sumaExacta;
            // Compared byte by byte because QCOMPARE on doubles allows a small relative
            // difference, which would let a different order of operations pass.
            QVERIFY(std::memcmp(&sola, &calculo, sizeof sola) == 0);
            // And the total the menus divide by the portions is the sheet's Costo_ficha.
            QCOMPARE(CosteFicha::total(l), CosteFicha::calcular(entrada(l)).total);
        }
    }

    // An empty or unreadable quantity is replaced by "0" and costs nothing. "  2 " can be read
    // despite its spaces, so it counts as 2 and its text is kept as typed.
    void cantidades_vacias_o_ilegibles_cuentan_cero() {
        const ResultadoCoste r = CosteFicha::calcular(
            entrada({{"", 2.0, false}, {"abc", 3.0, false}, {"  2 ", 1.0, false}}));
        QCOMPARE(r.lineas[0].cantidad, QString("0"));
        QCOMPARE(r.lineas[0].coste, QString("0,00 €"));
        QCOMPARE(r.lineas[1].cantidad, QString("0"));
        QCOMPARE(r.lineas[1].cantidadEsc, QString("0"));
        QCOMPARE(r.lineas[2].cantidad, QString("  2 "));
        QCOMPARE(r.costoFicha, QString("2,00"));
    }

    // A line costs its quantity × the stored price, rounded once; the price cell shows the price's
    // sub-cent digits (up to four decimals) and is never what the line multiplies.
    void el_precio_es_el_guardado() {
        const ResultadoCoste r = CosteFicha::calcular(entrada(
            {{"10", 0.505, false}, {"1", 1234.5, false}, {"100", 0.004, false}, {"3", 1.0 / 3, false}}, "1", "", "2"));
        const QStringList precios{"0,505 €", "1.234,50 €", "0,004 €", "0,3333 €"};
        const QStringList costes{"5,05 €", "1.234,50 €", "0,40 €", "1,00 €"};
        for (int i = 0; i < precios.size(); ++i) {
            QCOMPARE(r.lineas[i].precio, precios[i]);
            QCOMPARE(r.lineas[i].coste, costes[i]);
        }
        QCOMPARE(r.lineas[2].costeEsc, QString("0,80 €"));
        QCOMPARE(r.costoFicha, QString("1.240,95"));
        // The line priced at one third tells the stored price from the displayed one: 3 × 0,3333
        // is 0,9999, which would still show as 1,00 but would move this sum.
        QCOMPARE(r.sumaExacta, 10 * 0.505 + 1234.5 + 100 * 0.004 + 3 * (1.0 / 3));
    }

    void celdas_de_dinero_leidas() {
        QCOMPARE(CosteFicha::leerImporte("12.345,60 €"), 12345.6);
        QCOMPARE(CosteFicha::leerImporte("0,34 €"), 0.34);
        QCOMPARE(CosteFicha::leerImporte(""), 0.0);
        // Starts at 7 to show that a failed read does write to the variable: it returns false and
        // leaves 0, not the earlier value.
        double v = 7;
        QVERIFY(!CosteFicha::leerNumero("abc", &v));
        QCOMPARE(v, 0.0);
        QCOMPARE(CosteFicha::textoPrecio(12345.6, "€"), QString("12.345,60 €"));
    }

    // One run on the final texts: the run's own output, fed back, changes nothing.
    void el_resultado_es_estable() {
        const EntradaCoste e = entrada({{"0,67", 0.5, false}, {"", 3.0, false}, {"2", 1.11, true}}, "", "9", "0");
        const ResultadoCoste r = CosteFicha::calcular(e);
        EntradaCoste otra = e;
        for (int i = 0; i < otra.lineas.size(); ++i) otra.lineas[i].cantidad = r.lineas[i].cantidad;
        otra.numRaciones = r.numRaciones;
        otra.precioVenta = r.precioVenta;
        otra.racionesElaborar = r.racionesElaborar;
        const ResultadoCoste s = CosteFicha::calcular(otra);
        QVERIFY(!s.numRacionesReescrito && !s.racionesElaborarReescrito && !s.precioVentaReescrito);
        QCOMPARE(s.costoFicha, r.costoFicha);
        QCOMPARE(s.costoUnitario, r.costoUnitario);
        QCOMPARE(s.porcentajeMP, r.porcentajeMP);
        QCOMPARE(s.costoFichaEsc, r.costoFichaEsc);
        for (int i = 0; i < r.lineas.size(); ++i) {
            QCOMPARE(s.lineas[i].cantidadEsc, r.lineas[i].cantidadEsc);
            QCOMPARE(s.lineas[i].costeEsc, r.lineas[i].costeEsc);
        }
        // A single line costed alone gives the cells of the whole run.
        const LineaCosteada sola = CosteFicha::costearLinea(otra.lineas[0], 1, 1, "€");
        QCOMPARE(sola.coste, r.lineas[0].coste);
        QCOMPARE(sola.cantidadEsc, r.lineas[0].cantidadEsc);
    }

    // The what-if pair follows the box that drives.
    void precio_recomendado_data() {
        // cambiado says which box was edited and conPvp whether the price is the one that drives.
        // The other box is recalculated when the edited box is the driving one; otherwise both
        // texts come back as they were.
        QTest::addColumn<QString>("unitario");
        QTest::addColumn<QString>("porcentaje");
        QTest::addColumn<QString>("pvp");
        QTest::addColumn<int>("cambiado");  // 0 percentage, 1 price
        QTest::addColumn<bool>("conPvp");
        QTest::addColumn<QString>("porcentajeEsperado");
        QTest::addColumn<QString>("pvpEsperado");
        // Price = cost / percentage × 100: 4,17 / 30 × 100 = 13,90. The driving box keeps its text
        // as typed, "30" and not "30,00".
        QTest::newRow("30 % de 4,17") << "4,17" << "30" << "" << 0 << false << "30" << "13,90";
        QTest::newRow("PVP 15 de 4,17") << "4,17" << "" << "15" << 1 << true << "27,80" << "15";
        // Percentage = cost / price × 100: 1,11 / 8 × 100 = 13,875, shown as 13,88.
        QTest::newRow("PVP 8 de 1,11") << "1,11" << "" << "8" << 1 << true << "13,88" << "8";
        QTest::newRow("25 % de 3,33") << "3,33" << "25" << "" << 0 << false << "25" << "13,32";
        QTest::newRow("PVP 20 de 3,33") << "3,33" << "" << "20" << 1 << true << "16,65" << "20";
        // A price of 0 clears the old percentage, while an empty price, further down, leaves it
        // alone. In the other direction a percentage of 0, empty or unreadable leaves the price as
        // it was.
        QTest::newRow("PVP 0 vacía el porcentaje") << "3,33" << "16,65" << "0" << 1 << true << "" << "0";
        QTest::newRow("0 % deja el PVP") << "3,33" << "0" << "13,32" << 0 << false << "0" << "13,32";
        QTest::newRow("porcentaje vacío deja el PVP") << "3,33" << "" << "13,32" << 0 << false << "" << "13,32";
        QTest::newRow("coste 0 deja el PVP") << "0,00" << "30" << "13,32" << 0 << false << "30" << "13,32";
        QTest::newRow("con el PVP al mando, el porcentaje no cambia nada")
            << "4,17" << "50" << "15" << 0 << true << "50" << "15";
        QTest::newRow("con el porcentaje al mando, el PVP no cambia nada")
            << "4,17" << "30" << "99" << 1 << false << "30" << "99";
        QTest::newRow("PVP vacío deja el porcentaje") << "4,17" << "30" << "" << 1 << true << "30" << "";
        QTest::newRow("porcentaje ilegible deja el PVP") << "4,17" << "," << "13,90" << 0 << false << "," << "13,90";
    }
    void precio_recomendado() {
        QFETCH(QString, unitario);
        QFETCH(QString, porcentaje);
        QFETCH(QString, pvp);
        QFETCH(int, cambiado);
        QFETCH(bool, conPvp);
        QFETCH(QString, porcentajeEsperado);
        QFETCH(QString, pvpEsperado);
        const ParJugar r = CosteFicha::jugar(unitario, {porcentaje, pvp},
                                             cambiado == 0 ? CampoJugar::Porcentaje : CampoJugar::Pvp, conPvp);
        QCOMPARE(r.porcentaje, porcentajeEsperado);
        QCOMPARE(r.pvp, pvpEsperado);
    }

    // The title is built from the name of the record's kind. The searched texts include the blank
    // lines around each formula, and the fifth also its trailing spaces, so a change of layout
    // fails here as much as a change of wording.
    void ayuda_de_formulas() {
        QCOMPARE(CosteFicha::tituloFormulas("Ficha de Producción"), QString("Coste de la Ficha de Producción"));
        QCOMPARE(CosteFicha::tituloFormulas("Receta Base"), QString("Coste de la Receta Base"));
        const QString t = CosteFicha::textoFormulas();
        QVERIFY(t.startsWith("\n1.- "));
        QVERIFY(t.contains("\n\n2.- Coste Total = Suma del Coste de cada Ingrediente\n\n"));
        QVERIFY(t.contains("\n\n3.- Coste Unitario = Coste Total / Nº Raciones\n\n"));
        QVERIFY(t.contains("\n\n4.- Porcentaje de Coste Materia Prima = [Coste Unitario / PVP] x 100\n\n"));
        QVERIFY(t.contains(
            "\n\n5.- Precio recomendado = [Coste Unitario / Porcentaje Materia Prima deseado x 100]         \n\n"));
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the code that moc generates for it must be
// included here, after the definition; without it the program does not link.
PRUEBA_MAIN(PruebaCosteFicha)
#include "prueba_coste_ficha.moc"
