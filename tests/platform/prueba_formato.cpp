/*
 * Checks the conversions between numbers, money or dates and their text, in both directions. Most
 * tests are Qt Test pairs: the slot ending in _data fills a table, and the slot of the same name
 * fetches one row at a time, so column names and types have to match in both. Patterns are written
 * with a point for decimals and a comma for groups, while the expected texts use the comma for
 * decimals and the point for groups. Readers come in a lenient and a strict kind, and several
 * texts appear in both tables with opposite results. No test leaves state for another.
 */
#include "platform/formato.h"
#include "prueba_main.h"

#include <cmath>
#include <limits>

using namespace plataforma;

class PruebaFormato : public QObject {
    Q_OBJECT
private slots:
    void formato_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("agrupa") << 1234.5 << "#,##0.00" << "1.234,50";
        QTest::newRow("millones") << 1234567.891 << "#,##0.00" << "1.234.567,89";
        QTest::newRow("cero") << 0.0 << "#,##0.00" << "0,00";
        QTest::newRow("medio lejos de cero") << 2.345 << "#,##0.00" << "2,35";
        // A half moves away from zero on both sides, so -2.345 gives -2,35 and not -2,34.
        QTest::newRow("medio negativo") << -2.345 << "#,##0.00" << "-2,35";
        QTest::newRow("forma de 15 cifras") << 3.33 * 100 / 20 << "#,##0.00" << "16,65";
        // The double nearest to 1.005 lies slightly below it, so rounding the stored binary value
        // would give 1,00. The decimal figure as written has to be rounded, which gives 1,01.
        QTest::newRow("1,005") << 1.005 << "#,##0.00" << "1,01";
        QTest::newRow("tres decimales") << 0.0005 << "#,##0.000" << "0,001";
        QTest::newRow("cuatro decimales") << 12.34565 << "#,##0.0000" << "12,3457";
        // With no decimals in the pattern the half in 1234.5 still goes up, giving 1.235. The
        // pattern has no 0 either, so in the next row a zero leaves an empty text.
        QTest::newRow("sin decimales") << 1234.5 << "#,##" << "1.235";
        QTest::newRow("sin decimales cero") << 0.0 << "#,##" << "";
        // Rounding 999.995 carries into a fourth integer digit, so grouping has to work on the
        // rounded number or the separator in 1.000,00 would be lost.
        QTest::newRow("acarreo") << 999.995 << "#,##0.00" << "1.000,00";
        // A negative number that rounds to zero loses its sign; -0,00 would be wrong here.
        QTest::newRow("negativo a cero") << -0.001 << "#,##0.00" << "0,00";
        QTest::newRow("sin grupos") << 1234.5 << "0.00" << "1234,50";
        QTest::newRow("grande") << 12345678901.0 << "#,##0.00" << "12.345.678.901,00";
        QTest::newRow("pequeno") << 1e-12 << "#,##0.00" << "0,00";
        // In 0.00## two decimals are required and two are optional: 0.004 shows three, 12.5 is
        // filled up to 12,50, and 2.34564 stops at 2,3456.
        QTest::newRow("precio por gramo") << 0.004 << "#,##0.00##" << "0,004";
        QTest::newRow("precio de cuatro decimales") << 2.34564 << "#,##0.00##" << "2,3456";
        QTest::newRow("precio en céntimos") << 12.5 << "#,##0.00##" << "12,50";
        // At four decimals 0.00004 rounds to zero; the optional places vanish and the two required
        // ones stay.
        QTest::newRow("precio por debajo de la diezmilésima") << 0.00004 << "#,##0.00##" << "0,00";
        QTest::newRow("precio máximo") << 9999999.99 << "#,##0.00##" << "9.999.999,99";
    }
    void formato() {
        QFETCH(double, valor);
        QFETCH(QString, patron);
        QFETCH(QString, esperado);
        QCOMPARE(Format(valor, patron), esperado);
        // The number the text shows.
        double mostrado = -1;
        // The variable starts at -1, a number none of the rows shows, so a call that left it
        // unwritten would fail the comparison below.
        Format(valor, patron, &mostrado);
        const int punto = patron.indexOf('.');
        // The decimals are the characters after the point of the pattern. In "#,##0.00##" the size
        // is 10 and the point is at 5, so 10 - 5 - 1 = 4; "#,##" has no point and counts as 0.
        QCOMPARE(mostrado, redondear(valor, punto < 0 ? 0 : int(patron.size() - punto - 1)));
    }

    void moneda() {
        QCOMPARE(FormatoMoneda(1234.5, "€"), QString("1.234,50 €"));
        QCOMPARE(FormatoMoneda(-3, "$"), QString("-3,00 $"));
        double mostrado = 0;
        // The product is 0.335, shown as 0,34. The number handed back is the rounded 0.34, so a
        // caller that adds up such numbers agrees with what is printed.
        QCOMPARE(FormatoMoneda(0.67 * 0.5, "€", &mostrado), QString("0,34 €"));
        QCOMPARE(mostrado, 0.34);
    }

    // Every group of three digits separated, the first one too, at every size.
    void enteros_agrupados() {
        QCOMPARE(FormatoEntero(std::numeric_limits<qint64>::max()), QString("9.223.372.036.854.775.807"));
        // The lowest qint64 has no positive counterpart, so code that negates the number before
        // grouping its digits would overflow on this one.
        QCOMPARE(FormatoEntero(std::numeric_limits<qint64>::min()), QString("-9.223.372.036.854.775.808"));
        QCOMPARE(FormatoEntero(1234), QString("1.234"));
        QCOMPARE(FormatoEntero(-123456), QString("-123.456"));
        QCOMPARE(FormatoEntero(999), QString("999"));
        QCOMPARE(FormatoEntero(0), QString("0"));
    }

    void enteros_a_la_par() {
        // Halves go to the even neighbour, unlike in Format(): 2.5 becomes 2 and 3.5 becomes 4.
        // Just past the half, 2.51 goes to 3 as usual.
        QCOMPARE(CLng(2.5), qint64(2));
        QCOMPARE(CLng(3.5), qint64(4));
        QCOMPARE(CLng(-2.5), qint64(-2));
        QCOMPARE(CLng(2.51), qint64(3));
        // Out of range stays at the ends, a NaN is 0 (they used to be undefined).
        QCOMPARE(CLng(9.3844e252), std::numeric_limits<qint64>::max());
        QCOMPARE(CLng(-1e19), std::numeric_limits<qint64>::min());
        QCOMPARE(CLng(std::nan("")), qint64(0));
    }

    // The plain text of a quantity: 15 significant digits, no grouping, no trailing zeros.
    void texto_numero_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("tercio") << 1.0 / 3 << "0,333333333333333";
        // The 15 digits count from the first significant one, so with one digit before the comma
        // 14 remain after it.
        QTest::newRow("dos tercios por dos") << 2.0 / 3 * 2 << "1,33333333333333";
        QTest::newRow("escalado") << 0.75 / 4 * 6 << "1,125";
        QTest::newRow("entero") << 12.0 << "12";
        QTest::newRow("sin grupos") << 1234567.5 << "1234567,5";
        QTest::newRow("negativo") << -0.5 << "-0,5";
        QTest::newRow("cero") << 0.0 << "0";
        // Minus zero compares equal to zero but carries a sign bit, which must not reach the text.
        QTest::newRow("menos cero") << -0.0 << "0";
        // The double sum is 0.30000000000000004; cut to 15 significant digits the error disappears
        // and 0,3 is left.
        QTest::newRow("suma inexacta") << 0.1 + 0.2 << "0,3";
        // Never an exponent: the 15 digits written out.
        QTest::newRow("diminuto") << 0.00001 << "0,00001";
        // Leading zeros do not count as significant: seven zeros follow the comma and then come
        // all 15 digits.
        QTest::newRow("diez millones de raciones") << 8.00000080000008e-08 << "0,0000000800000080000008";
        QTest::newRow("enorme") << 1e15 << "1000000000000000";
        QTest::newRow("enorme con decimales") << -1.5e20 << "-150000000000000000000";
    }
    void texto_numero() {
        QFETCH(double, valor);
        QFETCH(QString, esperado);
        QCOMPARE(TextoNumero(valor), esperado);
        bool bien = false;
        // The text holds 15 digits, so reading it back gives the value rounded to 15 digits, not
        // always the original double. The expected value is rounded the same way through
        // QString::number.
        QCOMPARE(LeerNumero(TextoNumero(valor), &bien), QString::number(valor, 'g', 15).toDouble());
        QVERIFY(bien);
    }

    void lectura_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("ok");
        QTest::newRow("decimal") << "1,5" << 1.5 << true;
        QTest::newRow("grupos") << "1.234,50" << 1234.5 << true;
        // The lenient reader accepts a currency sign after the number; the strict table further
        // down refuses "3 €".
        QTest::newRow("moneda") << "1.234,50 €" << 1234.5 << true;
        QTest::newRow("vacio") << "" << 0.0 << false;
        QTest::newRow("letras") << "abc" << 0.0 << false;
        QTest::newRow("negativo") << "-2,25" << -2.25 << true;
        QTest::newRow("blancos") << "  7 " << 7.0 << true;
        QTest::newRow("solo decimales") << ",5" << 0.5 << true;
        QTest::newRow("separador final") << "5," << 5.0 << true;
        // A second comma makes the whole text unreadable. A failed reading returns 0, so only the
        // flag tells it from a real zero.
        QTest::newRow("dos separadores") << "1,2,3" << 0.0 << false;
        QTest::newRow("exponente") << "1E-05" << 0.00001 << true;
        QTest::newRow("signo más") << "+3" << 3.0 << true;
        QTest::newRow("separador suelto") << "," << 0.0 << false;
        QTest::newRow("cifras de 15") << "0,333333333333333" << 0.333333333333333 << true;
    }
    void lectura() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QFETCH(bool, ok);
        bool bien = false;
        QCOMPARE(LeerNumero(texto, &bien), valor);
        QCOMPARE(bien, ok);
    }

    // The strict reading of what reaches a save: the whole text is one number, or nothing.
    void lectura_estricta_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("hay");
        QTest::addColumn<double>("valor");
        QTest::newRow("entero") << " 12 " << true << 12.0;
        QTest::newRow("decimales") << "4,5" << true << 4.5;
        QTest::newRow("grupos") << "1.500.000,25" << true << 1500000.25;
        QTest::newRow("solo decimales") << ",5" << true << 0.5;
        QTest::newRow("negativo") << "-3" << true << -3.0;
        QTest::newRow("letras detrás") << "12abc" << false << 0.0;
        QTest::newRow("moneda") << "3 €" << false << 0.0;
        // A point is only ever a group separator in this reader and needs exactly three digits
        // after it, so 12.5 is refused rather than read as 125 or 12,5.
        QTest::newRow("grupo corto") << "12.5" << false << 0.0;
        QTest::newRow("dos decimales") << "1,2,3" << false << 0.0;
        QTest::newRow("separador solo") << "," << false << 0.0;
        QTest::newRow("vacío") << "  " << false << 0.0;
    }
    void lectura_estricta() {
        QFETCH(QString, texto);
        QFETCH(bool, hay);
        QFETCH(double, valor);
        const std::optional<double> v = LeerNumeroEstricto(texto);
        QCOMPARE(v.has_value(), hay);
        // QCOMPARE leaves the slot on a mismatch, so the optional is opened only when it holds a
        // value. The 0.0 in the refused rows is just a filler.
        if (hay) QCOMPARE(*v, valor);
    }

    void fechas() {
        QCOMPARE(FormatoFecha(QDate(2024, 2, 1)), QString("01/02/2024"));
        QCOMPARE(LeerFecha("01/02/2024"), QDate(2024, 2, 1));
        // Impossible days are refused, not carried over into March.
        QVERIFY(!LeerFecha("31/02/2024").isValid());
        QVERIFY(!LeerFecha("01/13/2024").isValid());
        QVERIFY(!LeerFecha("01/02/").isValid());
        QCOMPARE(FechaBD(QDate(2024, 2, 1)), QString("2024-02-01"));
        QCOMPARE(FechaDesdeBD(QVariant("2024-02-01 10:00:00")), QDate(2024, 2, 1));
        // The hand-read forms agree with Qt's parser and writer.
        for (const char* t : {"2024-02-29", "2023-02-29", "2024-13-01", "2024-00-10", "1999-12-31T23:59", "0999-01-02",
                              "0000-01-01", "2024-2-01", "  2024-02-01", "01/02/2024", "2024-02-01x"}) {
            // The expected date takes the first ten characters as an ISO date and falls back to
            // LeerFecha(). So "2024-02-01x" still gives a date, and "01/02/2024" is read by the
            // fallback. FechaDesdeBD() itself gets the text with its blanks.
            const QString s = QString::fromLatin1(t).trimmed();
            QDate esperada = QDate::fromString(s.left(10), "yyyy-MM-dd");
            if (!esperada.isValid()) esperada = LeerFecha(s);
            QCOMPARE(FechaDesdeBD(QVariant(QString::fromLatin1(t))), esperada);
        }
        // Years with three or five digits and a negative year are included because a writer that
        // assumes four digits would differ from Qt on them.
        for (const QDate& d : {QDate(1000, 1, 1), QDate(2026, 12, 14), QDate(9999, 12, 31), QDate(999, 5, 6),
                               QDate(10000, 1, 1), QDate(-44, 3, 15)})
            QCOMPARE(FormatoFecha(d), d.toString("dd/MM/yyyy"));
        QCOMPARE(FechaLarga(QDate(2026, 12, 14)), QString("Lunes, 14 de diciembre de 2026"));
    }

    // More of the strict reading: where group separators may stand.
    void lectura_estricta_grupos_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("hay");
        QTest::addColumn<double>("valor");
        QTest::newRow("grupos y decimales") << "12.345,678" << true << 12345.678;
        QTest::newRow("millones") << "1.500.000" << true << 1500000.0;
        QTest::newRow("separador final") << "5," << true << 5.0;
        QTest::newRow("grupo de cuatro") << "1.2345" << false << 0.0;
        // The first group may hold one to three digits, so four digits before a point are refused
        // although the group after it is complete.
        QTest::newRow("primer grupo de cuatro") << "1234.567" << false << 0.0;
        QTest::newRow("grupo tras decimales") << "1,234.567" << false << 0.0;
        QTest::newRow("signo suelto") << "-" << false << 0.0;
        QTest::newRow("signo mas") << "+3" << false << 0.0;
        QTest::newRow("exponente") << "1E-05" << false << 0.0;
    }
    // QFETCH reads from the table of the running test, so the same body serves this table as long
    // as its three columns keep these names and types.
    void lectura_estricta_grupos() { lectura_estricta(); }

    void entero_estricto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("negativos");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("valor");
        QTest::newRow("cifras") << "30" << false << true << qint64(30);
        QTest::newRow("grupos") << "1.250" << false << true << qint64(1250);
        QTest::newRow("blancos") << " 4 " << false << true << qint64(4);
        QTest::newRow("decimales") << "2,5" << false << false << qint64(0);
        // A trailing comma is refused here even with nothing after it, while LeerNumeroEstricto()
        // accepts "5,".
        QTest::newRow("coma final") << "30," << false << false << qint64(0);
        QTest::newRow("punto entre cifras") << "2.5" << false << false << qint64(0);
        QTest::newRow("negativo no admitido") << "-3" << false << false << qint64(0);
        QTest::newRow("negativo admitido") << "-3" << true << true << qint64(-3);
        QTest::newRow("letras detras") << "12abc" << false << false << qint64(0);
        // Twenty digits exceed the qint64 maximum of 9223372036854775807. The reading fails
        // instead of stopping at the limit as CLng() does.
        QTest::newRow("fuera de rango") << "99999999999999999999" << false << false << qint64(0);
        QTest::newRow("vacio") << "" << false << false << qint64(0);
    }
    void entero_estricto() {
        QFETCH(QString, texto);
        QFETCH(bool, negativos);
        QFETCH(bool, ok);
        QFETCH(qint64, valor);
        const std::optional<qint64> v = LeerEnteroEstricto(texto, negativos);
        QCOMPARE(v.has_value(), ok);
        if (ok) QCOMPARE(*v, valor);
    }

    // Every date box tells empty from wrong the same way, masked or not.
    void estado_de_fecha_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("estado");
        QTest::newRow("vacía") << "" << int(EstadoFecha::Vacia);
        QTest::newRow("blancos") << "   " << int(EstadoFecha::Vacia);
        QTest::newRow("máscara mostrada") << "__/__/____" << int(EstadoFecha::Vacia);
        QTest::newRow("máscara leída") << "//" << int(EstadoFecha::Vacia);
        QTest::newRow("válida") << "29/02/2024" << int(EstadoFecha::Valida);
        QTest::newRow("imposible") << "29/02/2023" << int(EstadoFecha::Incorrecta);
        // A half-filled date is wrong, not empty, so it cannot pass as a date left out on purpose.
        QTest::newRow("a medias") << "12//" << int(EstadoFecha::Incorrecta);
        QTest::newRow("a medias con máscara") << "12/__/____" << int(EstadoFecha::Incorrecta);
    }
    void estado_de_fecha() {
        QFETCH(QString, texto);
        QFETCH(int, estado);
        QCOMPARE(int(estadoFecha(texto)), estado);
        QCOMPARE(fechaVacia(texto), estado == int(EstadoFecha::Vacia));
    }

    // What a number box makes of each key: the same rule for every box and prompt.
    void tecla_numerica_data() {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<bool>("enteros");
        QTest::addColumn<QString>("queda");
        QTest::newRow("grupos y coma") << "1.234,5" << false << "1.234,5";
        QTest::newRow("punto decimal") << "1.5" << false << "1,5";
        QTest::newRow("tres decimales") << "1.234" << false << "1,234";
        QTest::newRow("millones") << "1.500.000" << false << "1.500.000";
        QTest::newRow("segunda coma") << "2,5,1" << false << "2,51";
        QTest::newRow("signo y letras") << "-1e2a" << false << "12";
        // The comma stays even in an integer box: dropping it would turn 2,5 into 25, while
        // LeerEnteroEstricto() refuses 2,5 as it stands.
        QTest::newRow("entero con coma") << "2,5" << true << "2,5";
        QTest::newRow("entero con letras") << "-1e5" << true << "15";
    }
    void tecla_numerica() {
        QFETCH(QString, teclas);
        QFETCH(bool, enteros);
        QFETCH(QString, queda);
        QString t;
        for (QChar c : teclas) {
            // No result means the key is refused and the text stays as it was, which is how
            // letters and signs drop out of "-1e2a".
            const std::optional<Tecleo> r = teclaNumerica(QString(c), t, int(t.size()), enteros, 0, u',', u'.');
            if (!r) continue;
            // A later key can show that an earlier comma was a group separator: 1.234 ends as
            // 1,234, but 1.500.000 keeps both points. The old character is therefore rewritten
            // before the new text is appended.
            if (r->convertir >= 0) t[r->convertir] = u'.';
            t += r->insertar;
        }
        QCOMPARE(t, queda);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output is included after it; without that
// the metaobject would be missing at link time.
PRUEBA_MAIN(PruebaFormato)
#include "prueba_formato.moc"
