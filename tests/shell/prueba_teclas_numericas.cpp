#include "guion.h"
#include "prueba_main.h"
#include "shell/campos.h"
#include "shell/globales.h"

#include <QLineEdit>
#include <QToolTip>

using namespace plataforma;

// The keys of the number boxes, as a user types them, and the check of what a save takes.
class PruebaTeclasNumericas : public QObject {
    Q_OBJECT

    // A box with the key options `opciones` and at most `maximo` characters, after `teclas`.
    static QString teclear(int opciones, int maximo, const QString& teclas) {
        QLineEdit caja;
        shell::configurarTeclas(&caja, opciones);
        shell::limitarLongitud(&caja, maximo);
        QTest::keyClicks(&caja, teclas);
        return caja.text();
    }

private slots:
    void init() {
        shell::Separador_decimal = ",";
        shell::Separador_miles = ".";
    }

    void decimales_data() {
        QTest::addColumn<int>("maximo");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("queda");
        QTest::newRow("el punto es la coma") << 0 << "1.5" << "1,5";
        QTest::newRow("una sola coma") << 0 << "1,2,3" << "1,23";
        QTest::newRow("punto tras decimales") << 0 << "2.5,0a" << "2,50";
        QTest::newRow("letras y signos") << 0 << "a-1 b+2" << "12";
        QTest::newRow("miles y decimales") << 0 << "12.345,678" << "12.345,678";
        QTest::newRow("millones") << 0 << "1.500.000" << "1.500.000";
        QTest::newRow("millones con decimales") << 10 << "1.500.000,25" << "1.500.000,25";
        QTest::newRow("celda PVP de una carta") << 8 << "1.234,5" << "1.234,5";
        QTest::newRow("caja de precio de 7") << 7 << "12.345,678" << "12.345,6";
        QTest::newRow("grupo incompleto") << 0 << "1.500.00,5" << "1.500.00,5";
        QTest::newRow("cuatro cifras no son un grupo") << 0 << "1234,567,8" << "1234,5678";
        QTest::newRow("decimales que no son grupo") << 0 << "12,34.5" << "12,345";
        QTest::newRow("largo de caracteres") << 4 << "2003,5," << "2003";
        QTest::newRow("limite sin separadores de miles") << 7 << "1.234.567,8" << "1.234.567";
    }
    // Group separators are taken as such, never read as a decimal point between digits that
    // then join ("12.345,678" never becomes "12,3456").
    void decimales() {
        QFETCH(int, maximo);
        QFETCH(QString, teclas);
        QFETCH(QString, queda);
        QCOMPARE(teclear(shell::kNumerico, maximo, teclas), queda);
    }

    void enteros_data() {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<bool>("aviso");
        QTest::newRow("cifras") << "30" << "30" << false;
        QTest::newRow("coma") << "30,5" << "30,5" << true;
        QTest::newRow("punto") << "2.5" << "2,5" << true;
        QTest::newRow("punto ante cifras") << "1.50" << "1,50" << true;
        QTest::newRow("letras y signos") << "a-1" << "1" << false;
        QTest::newRow("largo") << "12345" << "1234" << false;
        // A second separator is dropped, and so is one the length has no room for.
        QTest::newRow("segundo punto") << "2.." << "2," << true;
        QTest::newRow("segunda coma") << "1,5," << "1,5" << true;
        QTest::newRow("puntos de miles") << "12.345.678" << "12,3" << true;
        QTest::newRow("separador sin sitio") << "1234." << "1234" << false;
    }
    // A separator in a box of whole numbers, by either key, is the decimal one where it was typed
    // and the box says that it takes whole numbers: the digits never join ("2,5" is never 25) and
    // none is a thousands point ("1.500" is never 1 500).
    void enteros() {
        QFETCH(QString, teclas);
        QFETCH(QString, queda);
        QFETCH(bool, aviso);
        QToolTip::hideText();
        QLineEdit caja;
        caja.show();
        shell::configurarTeclas(&caja, shell::kSoloDigitos);
        shell::limitarLongitud(&caja, 4);
        QTest::keyClicks(&caja, teclas);
        QCOMPARE(caja.text(), queda);
        QCOMPARE(QToolTip::text(), aviso ? shell::kSoloEnteros : QString());
    }

    void longitud_contada() {
        QLineEdit numero, texto;
        shell::configurarTeclas(&numero, shell::kNumerico);
        QCOMPARE(shell::longitudContada(&numero, "1.500.000,00"), qsizetype(10));
        QCOMPARE(shell::longitudContada(&texto, "1.500.000,00"), qsizetype(12));
    }

    void texto_del_programa_no_se_corta() {
        QLineEdit caja;
        shell::configurarTeclas(&caja, shell::kNumerico);
        shell::limitarLongitud(&caja, 7);
        caja.setText("12.345,67");
        QCOMPARE(caja.text(), QString("12.345,67"));
        QTest::keyClick(&caja, Qt::Key_1);  // eight characters without the group separator
        QCOMPARE(caja.text(), QString("12.345,67"));
    }

    // Inserted whole (a paste, a drop), a number that fits the box's length as the box counts it
    // is taken whole; one that does not is refused and told, never cut into another number. A
    // box limited again keeps only the last length (a grid's editor limited by its base first).
    void insertado_y_limitado_de_nuevo() {
        QLineEdit caja;
        shell::configurarTeclas(&caja, shell::kNumerico);
        shell::limitarLongitud(&caja, 4);
        shell::limitarLongitud(&caja, 7);
        caja.insert("1.234.567");
        QCOMPARE(caja.text(), QString("1.234.567"));
        caja.clear();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        caja.insert("1.234.567,8");
        QCOMPARE(caja.text(), QString());
        QCoreApplication::processEvents();
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().titulo, shell::kTituloPegar);
        QCOMPARE(g.mensajes().first().texto, shell::kNumeroNoCabe.arg(7));
        caja.clear();
        QTest::keyClicks(&caja, "12.345,6");
        QCOMPARE(caja.text(), QString("12.345,6"));
    }

    // A paste (a drop, an input method) reads as typing the same keys does: one reading on both
    // paths. What typing would drop (a letter, the minus sign, a separator a box does not take)
    // would make another number of it: the paste is refused whole and told, the box keeps what
    // it held. Blanks and line breaks around a pasted number go.
    void pegado_como_tecleado_data() {
        QTest::addColumn<int>("opciones");
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("queda");  // empty: refused
        const int n = shell::kNumerico, sm = shell::kNumerico | shell::kSinSeparadores;
        const int e = shell::kSoloDigitos, c = shell::kSoloDigitos | shell::kSinSeparadores;
        QTest::newRow("punto decimal") << n << "1.5" << "1,5";
        QTest::newRow("punto y tres cifras") << n << "1.234" << "1,234";
        QTest::newRow("miles y decimales") << n << "1.234,5" << "1.234,5";
        QTest::newRow("millones") << n << "1.500.000" << "1.500.000";
        QTest::newRow("blancos y salto de linea") << n << " 7\r\n" << "7";
        QTest::newRow("negativo") << n << "-5" << "";
        QTest::newRow("letras") << n << "12abc" << "";
        QTest::newRow("blanco dentro") << n << "1 5" << "";
        QTest::newRow("sin miles: decimal") << sm << "2.5" << "2,5";
        QTest::newRow("sin miles: miles") << sm << "1.234,5" << "";
        QTest::newRow("entero con miles") << e << "1.234" << "1,234";
        QTest::newRow("entero con dos separadores") << e << "2.." << "";
        QTest::newRow("cubiertos") << c << " 7 " << "7";
        QTest::newRow("cubiertos con punto") << c << "1.234" << "";
        QTest::newRow("cubiertos negativos") << c << "-5" << "";
    }
    void pegado_como_tecleado() {
        QFETCH(int, opciones);
        QFETCH(QString, pegado);
        QFETCH(QString, queda);
        QLineEdit tecleada, pegada;
        for (QLineEdit* caja : {&tecleada, &pegada}) {
            shell::configurarTeclas(caja, opciones);
            caja->setText("9");
        }
        Guion g;
        if (queda.isEmpty()) g.responder("mensaje", Boton::Aceptar);
        pegada.selectAll();
        pegada.insert(pegado);
        QCoreApplication::processEvents();
        if (queda.isEmpty()) {
            QCOMPARE(pegada.text(), QString("9"));
            QCOMPARE(g.mensajes().size(), 1);
            QCOMPARE(g.mensajes().first().titulo, shell::kTituloPegar);
            QCOMPARE(g.mensajes().first().texto, kPegadoNoValido.arg(pegado.trimmed()));
            return;
        }
        QCOMPARE(pegada.text(), queda);
        QVERIFY(g.mensajes().isEmpty());
        tecleada.clear();
        QTest::keyClicks(&tecleada, pegado.trimmed());
        QCOMPARE(tecleada.text(), queda);
    }

    // A one-line box holds one line: line breaks pasted around a text go, those inside it become
    // a blank; a text set by the program is left as it is. What does not fit then is refused
    // whole, with one message.
    void salto_de_linea_pegado() {
        QLineEdit caja;
        shell::configurarTeclas(&caja, shell::kEnterTabula);
        caja.insert("\nTomate\r\nfrito\n");
        QCOMPARE(caja.text(), QString("Tomate frito"));
        QLineEdit limitada;
        shell::limitarLongitud(&limitada, 10);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        limitada.insert("Salsa\nverde picante\n");
        QCoreApplication::processEvents();
        QCOMPARE(limitada.text(), QString());
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().texto, shell::kTextoNoCabe.arg(10));
        limitada.insert("\nAjo\r\nfrito\n");
        QCOMPARE(limitada.text(), QString("Ajo frito"));
    }

    // More than 15 significant digits are no number a field keeps: refused where it is taken.
    void demasiadas_cifras() {
        QCOMPARE(shell::numeroNoValido("12345678901234567890", false).value_or(QString()),
                 QString("'12345678901234567890' tiene demasiadas cifras: un número admite 15 como máximo."));
        QVERIFY(!shell::numeroNoValido("123.456.789.012.345", true));
        QVERIFY(!shell::numeroNoValido("0,000012345678901234500", false));
    }

    void numero_no_valido_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("enteros");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("vacio") << "" << false << "";
        QTest::newRow("separador suelto") << "," << false << "";
        QTest::newRow("precio") << "1.500.000,25" << false << "";
        QTest::newRow("letras detras") << "12abc" << false << "'12abc' no es un número válido.";
        QTest::newRow("negativo") << "-3" << false << "'-3' no es válido: este campo no admite números negativos.";
        QTest::newRow("entero") << "30" << true << "";
        QTest::newRow("entero con decimales")
            << "30,5" << true << "'30,5' no es un número entero. Este campo sólo admite números enteros.";
        // What the key rule leaves of "2..": the whole number 2.
        QTest::newRow("entero con coma final") << "2," << true << "";
        QTest::newRow("entero con coma y cero")
            << "2,0" << true << "'2,0' no es un número entero. Este campo sólo admite números enteros.";
        QTest::newRow("entero negativo")
            << "-3" << true << "'-3' no es válido: este campo no admite números negativos.";
    }
    void numero_no_valido() {
        QFETCH(QString, texto);
        QFETCH(bool, enteros);
        QFETCH(QString, aviso);
        QCOMPARE(shell::numeroNoValido(texto, enteros).value_or(QString()), aviso);
    }

    // The check of a save: the box gets the message and the focus; read-only and disabled boxes
    // and other fields pass.
    void comprobar_numero() {
        QWidget pagina, apagada;
        auto* ancho = new QLineEdit(&pagina);
        shell::configurarTeclas(ancho, shell::kSoloDigitos);
        ancho->setText("30,5");
        auto* otra = new QLineEdit(&apagada);
        shell::configurarTeclas(otra, shell::kNumerico);
        otra->setText("vcomestible");
        apagada.setEnabled(false);
        auto* texto = new QLineEdit(&pagina);
        texto->setText("12abc");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!shell::comprobarNumero(ancho, "Guardar datos"));
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().titulo, QString("Guardar datos"));
        QCOMPARE(g.mensajes().first().icono, Icono::Exclamacion);
        QCOMPARE(ancho->selectedText(), QString("30,5"));
        QVERIFY(shell::comprobarNumero(otra, "Guardar datos"));
        QVERIFY(shell::comprobarNumero(texto, "Guardar datos"));
        ancho->setReadOnly(true);
        QVERIFY(shell::comprobarNumero(ancho, "Guardar datos"));
        QCOMPARE(g.mensajes().size(), 1);
    }
};

PRUEBA_MAIN(PruebaTeclasNumericas)
#include "prueba_teclas_numericas.moc"
