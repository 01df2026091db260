#include "guion.h"
#include "prueba_main.h"
#include "shell/campos.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <memory>

// A box stops at its length however text reaches it: typed, pasted or inserted (a line box or an
// editable list refuses a paste that does not fit whole, with one message; a multi-line box keeps
// what fits); the text the program sets stays whole.
class PruebaCampos : public QObject {
    Q_OBJECT

    enum Tipo { Linea, Multilinea, Combo };

    static std::unique_ptr<QWidget> caja(Tipo t) {
        std::unique_ptr<QWidget> w;
        if (t == Linea) w = std::make_unique<QLineEdit>();
        if (t == Multilinea) w = std::make_unique<QPlainTextEdit>();
        if (t == Combo) {
            auto c = std::make_unique<QComboBox>();
            c->setEditable(true);
            w = std::move(c);
        }
        return w;
    }
    // The widget that takes the keys and the paste.
    static QWidget* editor(QWidget* w) {
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->lineEdit();
        return w;
    }
    static void pegar(QWidget* w, const QString& texto) {
        QApplication::clipboard()->setText(texto);
        if (auto* l = qobject_cast<QLineEdit*>(editor(w))) l->paste();
        if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->paste();
        QCoreApplication::processEvents();  // a paste refused is told once it is over
    }
    static void alFinal(QWidget* w) {
        if (auto* l = qobject_cast<QLineEdit*>(editor(w))) l->end(false);
        if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->moveCursor(QTextCursor::End);
    }

private slots:
    void limite_data() {
        QTest::addColumn<int>("tipo");
        QTest::newRow("una línea") << int(Linea);
        QTest::newRow("varias líneas") << int(Multilinea);
        QTest::newRow("lista editable") << int(Combo);
    }
    void limite() {
        QFETCH(int, tipo);
        auto w = caja(Tipo(tipo));
        shell::limitarLongitud(w.get(), 5);
        QCOMPARE(shell::longitudLimitada(w.get()), 5);
        w->show();
        editor(w.get())->setFocus();

        // Typed: stops at five.
        QTest::keyClicks(editor(w.get()), "abcdefgh");
        QCOMPARE(shell::textoCampo(w.get()), QString("abcde"));
        // Pasted: a line box refuses whole, with one message, what does not fit, wherever it
        // goes in, and takes what fits; a multi-line box keeps what fits.
        Guion g;
        g.aceptarMensajesSinGuion(true);
        const bool linea = Tipo(tipo) != Multilinea;
        const auto enPos1 = [&w] {
            if (auto* l = qobject_cast<QLineEdit*>(editor(w.get()))) l->setCursorPosition(1);
            if (auto* p = qobject_cast<QPlainTextEdit*>(w.get())) {
                QTextCursor c = p->textCursor();
                c.setPosition(1);
                p->setTextCursor(c);
            }
        };
        shell::escribirCampo(w.get(), "");
        pegar(w.get(), QString(10000, 'x'));
        QCOMPARE(shell::textoCampo(w.get()), linea ? QString() : QString("xxxxx"));
        shell::escribirCampo(w.get(), "ab");
        enPos1();
        pegar(w.get(), "XYZWVU");
        QCOMPARE(shell::textoCampo(w.get()), linea ? QString("ab") : QString("aXYZb"));
        QCOMPARE(g.mensajes().size(), linea ? 2 : 0);
        if (linea) {
            QCOMPARE(g.mensajes().last().titulo, shell::kTituloPegar);
            QCOMPARE(g.mensajes().last().texto, shell::kTextoNoCabe.arg(5));
            enPos1();
            pegar(w.get(), "XYZ");
            QCOMPARE(shell::textoCampo(w.get()), QString("aXYZb"));
            QCOMPARE(g.mensajes().size(), 2);
        }
        // Set by the program: whole; what the user adds to it is refused, deleting still works.
        shell::escribirCampo(w.get(), "texto guardado largo");
        QCOMPARE(shell::textoCampo(w.get()), QString("texto guardado largo"));
        alFinal(w.get());
        pegar(w.get(), "más");
        QTest::keyClicks(editor(w.get()), "x");
        QCOMPARE(shell::textoCampo(w.get()), QString("texto guardado largo"));
        QTest::keyClick(editor(w.get()), Qt::Key_Backspace);
        QCOMPARE(shell::textoCampo(w.get()), QString("texto guardado larg"));
    }

    // Another validator of the box keeps judging what the length leaves.
    void otro_validador_sigue_valiendo() {
        QLineEdit l;
        QRegularExpressionValidator cifras(QRegularExpression("[0-9]*"));
        l.setValidator(&cifras);
        shell::limitarLongitud(&l, 4);
        l.show();
        l.setFocus();
        QTest::keyClicks(&l, "1a2b3c4d5");
        QCOMPARE(l.text(), QString("1234"));
        l.clear();
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QApplication::clipboard()->setText("12");
        l.paste();
        QApplication::clipboard()->setText("3a");
        l.paste();
        QCOMPARE(l.text(), QString("12"));
        QApplication::clipboard()->setText("345");
        l.paste();
        QCoreApplication::processEvents();
        QCOMPARE(l.text(), QString("12"));
        QCOMPARE(g.mensajes().size(), 1);
        QApplication::clipboard()->setText("34");
        l.paste();
        QCOMPARE(l.text(), QString("1234"));
    }

    // The sizes of the schema: the product name 150, the menu name 50; a memo has none.
    void limite_de_la_columna() {
        QLineEdit producto, menu;
        QPlainTextEdit definicion;
        shell::limitarAColumna(&producto, "PRODUCTOS", "PRODUCTO");
        shell::limitarAColumna(&menu, "Menus", "nombre");
        shell::limitarAColumna(&definicion, "Glosario", QString::fromUtf8("definición"));
        QCOMPARE(shell::longitudLimitada(&producto), 150);
        QCOMPARE(shell::longitudLimitada(&menu), 50);
        QCOMPARE(shell::longitudLimitada(&definicion), 0);
        QLineEdit propia;
        propia.setMaxLength(30);
        QCOMPARE(shell::longitudLimitada(&propia), 30);
    }

    // A figure box writes a figure too wide for it in a smaller font; a box that scrolls past a
    // real value's digits keeps its font and shows those digits whole.
    void cifra_entera_o_desplazable() {
        QLineEdit entera, desplazable;
        for (QLineEdit* l : {&entera, &desplazable}) {
            l->setFixedWidth(120);
            shell::limitarLongitud(l, 50);
            shell::configurarTeclas(l, shell::kNumerico);
        }
        shell::cifraDesplazable(&desplazable, 10);
        QCOMPARE(desplazable.property("cifrasReales").toInt(), 10);
        const qreal base = entera.font().pointSizeF();
        const QString larga(30, u'9');
        for (QLineEdit* l : {&entera, &desplazable}) {
            l->show();
            l->setText(larga);
        }
        QVERIFY(entera.font().pointSizeF() < base);
        QCOMPARE(desplazable.font().pointSizeF(), base);
        QVERIFY(desplazable.fontMetrics().horizontalAdvance(QString(10, u'9')) <
                desplazable.contentsRect().width() - 2 * 2);
        QCOMPARE(desplazable.text(), larga);
    }
};

PRUEBA_MAIN(PruebaCampos)
#include "prueba_campos.moc"
