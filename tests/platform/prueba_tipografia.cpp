#include "platform/tipografia.h"
#include "prueba_main.h"

#include <QFontInfo>
#include <QLabel>

// The program's type: the family a window's design names becomes one the install script
// installs, and that family is the one drawn whatever other fonts the machine has (run under
// scripts/pruebas_tipografias.sh, where Comic Sans MS would otherwise be a script face and the
// default sans Noto Sans).
class PruebaTipografia : public QObject {
    Q_OBJECT

private slots:
    void familia_instalada_data() {
        QTest::addColumn<QString>("pedida");
        QTest::addColumn<QString>("instalada");
        QTest::newRow("Comic Sans MS") << "Comic Sans MS" << "DejaVu Sans";
        QTest::newRow("Arial") << "Arial" << "DejaVu Sans";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "DejaVu Sans";
        QTest::newRow("Tahoma") << "Tahoma" << "DejaVu Sans";
        QTest::newRow("una desconocida") << "Brush Script MT" << "DejaVu Sans";
        QTest::newRow("vacía") << "" << "DejaVu Sans";
        QTest::newRow("Times New Roman") << "Times New Roman" << "DejaVu Serif";
        QTest::newRow("Liberation Serif") << "Liberation Serif" << "DejaVu Serif";
        QTest::newRow("Book Antiqua") << "Book Antiqua" << "DejaVu Serif";
        QTest::newRow("Courier New") << "Courier New" << "DejaVu Sans Mono";
        QTest::newRow("Liberation Mono") << "Liberation Mono" << "DejaVu Sans Mono";
        QTest::newRow("las propias") << "dejavu serif" << "DejaVu Serif";
        QTest::newRow("DejaVu Sans Mono") << "DejaVu Sans Mono" << "DejaVu Sans Mono";
    }
    void familia_instalada() {
        QFETCH(QString, pedida);
        QFETCH(QString, instalada);
        QCOMPARE(plataforma::familiaInstalada(pedida), instalada);
        const QFont f = plataforma::fuente(pedida, 8.25);
        QCOMPARE(f.family(), instalada);
        QCOMPARE(f.pointSizeF(), 8.25);
        // What is drawn: that family itself, never a stand-in the system chose.
        QCOMPARE(QFontInfo(f).family(), instalada);
    }

    // Every widget draws in DejaVu Sans at 9 points with light hinting, unless its window says
    // otherwise; a window naming a family gets the installed one.
    void fuente_del_programa() {
        QLabel l("Prioridad Alta");
        QCOMPARE(QFontInfo(l.font()).family(), QString("DejaVu Sans"));
        QCOMPARE(l.font().pointSizeF(), 9.0);
        QCOMPARE(l.font().hintingPreference(), QFont::PreferVerticalHinting);
        QWidget ventana;
        ventana.setFont(plataforma::fuente("Comic Sans MS", 8.25));
        QLabel hija("Prioridad Alta", &ventana);
        QCOMPARE(QFontInfo(hija.font()).family(), QString("DejaVu Sans"));
        QCOMPARE(hija.font().pointSizeF(), 8.25);
    }
};

PRUEBA_MAIN(PruebaTipografia)
#include "prueba_tipografia.moc"
