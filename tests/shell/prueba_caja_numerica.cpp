#include "guion.h"
#include "prueba_main.h"
#include "shell/campos.h"
#include "shell/rejilla.h"

#include <QLineEdit>
#include <QTableWidget>

using plataforma::TipoValor;

// A number box made from its value's kind: the kind's keys, length, display and reader, for
// every kind of the table; the stored value kept beside the text until the user changes the box;
// after a save the box shows what it saved. A grid's editor takes the kind of the column it edits.
class PruebaCajaNumerica : public QObject {
    Q_OBJECT

private slots:
    void por_tipo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");     // what typing leaves in the box
        QTest::addColumn<QVariant>("guardado");  // what a save writes
        QTest::addColumn<QString>("mostrado");  // what the box shows after the save
        using T = TipoValor;
        QTest::newRow("precio de compra") << int(T::PrecioCompra) << "12,34567" << "12,3456" << QVariant(12.3456) << "12,3456";
        QTest::newRow("precio de compra de 0,00004") << int(T::PrecioCompra) << "0,00004" << "0,00004" << QVariant(0.0) << "0,00";
        QTest::newRow("precio de venta") << int(T::PrecioVenta) << "14,555" << "14,555" << QVariant(14.56) << "14,56";
        QTest::newRow("medio céntimo") << int(T::PrecioVenta) << "0,005" << "0,005" << QVariant(0.01) << "0,01";
        QTest::newRow("precio de venta grande") << int(T::PrecioVenta) << "9.999.999,9999" << "9.999.999"
                                               << QVariant(9999999.0) << "9.999.999";
        QTest::newRow("cantidad") << int(T::Cantidad) << "0,00004" << "0,00004" << QVariant(0.0) << "0,0000";
        QTest::newRow("porcentaje") << int(T::Porcentaje) << "12,345" << "12,345" << QVariant(12.35) << "12,35";
        QTest::newRow("entero") << int(T::Entero) << "1234" << "1234" << QVariant(qint64(1234)) << "1234";
        QTest::newRow("peso") << int(T::Peso) << "1,23456" << "1,23456" << QVariant(1.235) << "1,235";
        QTest::newRow("raciones") << int(T::Raciones) << "2,25" << "2,25" << QVariant(2.3) << "2,3";
        QTest::newRow("porcentaje fino") << int(T::PorcentajeFino) << "20,2145" << "20,2145" << QVariant(20.215) << "20,215";
    }
    void por_tipo() {
        QFETCH(int, tipo);
        QFETCH(QString, tecleado);
        QLineEdit caja;
        shell::cajaNumerica(&caja, TipoValor(tipo));
        QVERIFY(shell::tipoDeCaja(&caja) == TipoValor(tipo));
        QCOMPARE(shell::longitudLimitada(&caja), plataforma::reglaValor(TipoValor(tipo)).largo);
        QCOMPARE(bool(shell::opcionesTeclas(&caja) & shell::kSoloDigitos), plataforma::reglaValor(TipoValor(tipo)).entero);
        QTest::keyClicks(&caja, tecleado);
        QTEST(caja.text(), "queda");
        QTEST(shell::valorCaja(&caja), "guardado");
        shell::mostrarValorGuardado(&caja);
        QTEST(caja.text(), "mostrado");
        QTEST(shell::valorCaja(&caja), "guardado");
    }

    // A box keeps the stored value it was shown from while it shows that text: a save writes it,
    // never the number read back from its rounded display. Once the user changed the box, the
    // text is what counts, also when it comes back to the text shown.
    void valor_guardado_hasta_que_cambia() {
        QLineEdit caja;
        shell::cajaNumerica(&caja, TipoValor::PrecioCompra);
        shell::mostrarValor(&caja, 12.34567);
        QCOMPARE(caja.text(), QString("12,3457"));
        QCOMPARE(shell::valorCaja(&caja), QVariant(12.34567));
        caja.selectAll();
        QTest::keyClicks(&caja, "12,3457");
        QCOMPARE(caja.text(), QString("12,3457"));
        QCOMPARE(shell::valorCaja(&caja), QVariant(12.3457));
        // A Null value shows the empty text given, and is Null again unless the box changes.
        shell::mostrarValor(&caja, QVariant(), "0,00");
        QCOMPARE(caja.text(), QString("0,00"));
        QCOMPARE(shell::valorCaja(&caja), QVariant(0.0));
        shell::mostrarValor(&caja, QVariant());
        QVERIFY(shell::valorCaja(&caja).isNull());
    }

    // A box whose figure no save writes is left as typed after a save; one that takes no group
    // separator shows none.
    void sin_guardar_y_sin_separadores() {
        QLineEdit prueba, anio;
        shell::cajaNumerica(&prueba, TipoValor::PrecioVenta, shell::kSinGuardar);
        QTest::keyClicks(&prueba, "14,555");
        shell::mostrarValorGuardado(&prueba);
        QCOMPARE(prueba.text(), QString("14,555"));
        shell::cajaNumerica(&anio, TipoValor::Entero, shell::kSinSeparadores, 4);
        shell::mostrarValor(&anio, 2024);
        QCOMPARE(anio.text(), QString("2024"));
    }

    // A grid's editor takes the kind and length of the column it edits, and none on a column of
    // text.
    void editor_de_columna() {
        QTableWidget t(2, 3);
        shell::columnaNumerica(&t, 1, TipoValor::Entero, 4);
        shell::columnaNumerica(&t, 2, TipoValor::PrecioVenta, 8);
        QCOMPARE(shell::columnasNumericas(&t), QList<int>({1, 2}));
        QLineEdit editor;
        QVERIFY(shell::editorDeColumna(&editor, &t, 1));
        QTest::keyClicks(&editor, "12345");
        QCOMPARE(editor.text(), QString("1234"));
        QVERIFY(shell::editorDeColumna(&editor, &t, 2));
        editor.clear();
        QTest::keyClicks(&editor, "2.5");
        QCOMPARE(editor.text(), QString("2,5"));
        QCOMPARE(shell::longitudLimitada(&editor), 8);
        QVERIFY(!shell::editorDeColumna(&editor, &t, 0));
        shell::cajaDeTexto(&editor, 0);
        QVERIFY(!shell::tipoDeCaja(&editor));
        editor.clear();
        QTest::keyClicks(&editor, "2.5x");
        QCOMPARE(editor.text(), QString("2.5x"));
    }
};

PRUEBA_MAIN(PruebaCajaNumerica)
#include "prueba_caja_numerica.moc"
