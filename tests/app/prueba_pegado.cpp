// Pastes into every box of every window the main window can open (its registry of child windows:
// a new window's boxes are caught without naming them here). A box that takes a number, found from
// the widget itself (the number boxes' key options, or a validator that refuses a letter), ends a
// paste as the same text typed key by key ends, or refuses it whole with one message. A text box
// with a length (a line box or an editable list) refuses a longer paste whole with one message,
// instead of cutting it, and takes one that fits; so does the text box of every prompt the query
// windows' condition wizard asks (the dialog library's question box, shown for real).
#include "programa_con_dialogos.h"
#include "entorno.h"
#include "guion.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "queries/formulario_consulta.h"
#include "queries/ventana_condiciones.h"
#include "registro/formulario_registro.h"
#include "shell/campos.h"
#include "shell/comandos.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTest>
#include <QValidator>
#include <memory>

using namespace plataforma;
using shell::MDI;

namespace {

// The pastes; kSalto and kLarga are judged by the rule rather than typed.
const QString kLarga(10000, QChar(u'9'));
const QString kSalto = QStringLiteral("\n");
const QStringList kPegados{" 7 ", "-5", "1e3", "1.234", "1.234,5", "12345678901234567890", kSalto, kLarga};

QLineEdit* lineaDe(QWidget* campo) { return lineaDeCampo(campo); }

// A box that takes a number: the number boxes' key options on it (or on its list), or a validator
// that refuses a letter.
bool tomaNumero(QWidget* campo) {
    QLineEdit* l = lineaDe(campo);
    if ((shell::opcionesTeclas(campo) | shell::opcionesTeclas(l)) & (shell::kNumerico | shell::kSoloDigitos))
        return true;
    if (!l || !l->validator()) return false;
    QString letra = "x";
    int pos = 0;
    return l->validator()->validate(letra, pos) == QValidator::Invalid;
}

// The boxes of a window the user types into: editable line boxes (not the hidden editors of the
// grids, the masked date boxes or the spin boxes) and editable lists, enabled.
QList<QWidget*> cajas(QWidget* ventana) {
    QList<QWidget*> r;
    for (QLineEdit* l : ventana->findChildren<QLineEdit*>()) {
        if (l->isHidden() || l->isReadOnly() || !l->isEnabled() || !l->inputMask().isEmpty()) continue;
        if (qobject_cast<QComboBox*>(l->parentWidget()) || qobject_cast<QAbstractSpinBox*>(l->parentWidget())) continue;
        r << l;
    }
    for (QComboBox* c : ventana->findChildren<QComboBox*>())
        if (c->isEditable() && c->lineEdit() && !c->isHidden() && c->isEnabled() && !c->lineEdit()->isReadOnly()) r << c;
    return r;
}

QString nombre(const QWidget* w) { return nombreCampo(w); }

QString visible(QString t) {
    if (t.size() > 40) t = t.left(20) + QString("…(%1)").arg(t.size());
    return "'" + t.replace('\n', "\\n") + "'";
}

}  // namespace

class PruebaPegado : public QObject, public Interlocutor {
    Q_OBJECT
    ProgramaConDialogos programa_;
    // While the condition wizards are walked: which field the first list answers, and the text
    // prompts asked.
    int campo_ = -1;
    int listas_ = 0;
    qsizetype campos_ = 0;  // the fields of the first list
    QList<Peticion> textos_;


    // Starts: every message accepted (or answered "No"); in the condition wizard, field
    // `campo_` of the first list and the first item of any other list, a text prompt recorded.
    Respuesta atender(const Peticion& p) override {
        if (p.tipo == "mensaje") return ProgramaConDialogos::contestarMensaje(p);
        if (campo_ >= 0 && p.tipo == "Preguntar_ListBox") {
            if (listas_ == 0) campos_ = p.lista.size();
            return Respuesta::texto_(p.lista.value(listas_++ == 0 ? campo_ : 0));
        }
        if (campo_ >= 0 && p.tipo == "Preguntar_Texto") textos_ << p;
        return Respuesta::cancelar();
    }

    static QWidget* abrir(const QString& nombre) { return abrirVentanaCargada(nombre); }
    static void cerrar(QWidget* w) { cerrarVentanas(w); }

    // Pastes `texto` over what the box holds, emptied first: what it holds then, and the messages
    // told (`g`).
    static QString pegar(QWidget* campo, const QString& texto, const Guion& g, int* avisos) {
        return ProgramaConDialogos::pegar(lineaDe(campo), texto, g, avisos);
    }
    // The same keys typed one by one into the box, emptied first: what it holds then.
    static QString teclear(QWidget* campo, const QString& texto) {
        QLineEdit* l = lineaDe(campo);
        l->clear();
        QTest::keyClicks(campo, texto);
        return l->text();
    }

private slots:
    void initTestCase() { QVERIFY2(programa_.arrancar(this), qPrintable(bibliotecaQuorvel().errorString())); }
    void cleanupTestCase() { programa_.terminar(); }

    void pegado_en_cada_caja_numerica_data() { filasPorVentana(); }
    // Each box that takes a number: every paste of the table ends as typed or is refused whole
    // with one message, and one with more digits than the box takes is refused; each box has a
    // length, so that no paste or typing runs on without end.
    // Each text box with a length: a paste one character longer is refused whole with one
    // message, one that fits is taken whole.
    void pegado_en_cada_caja_numerica() {
        QFETCH(QString, ventana);
        QWidget* w = abrir(ventana);
        QVERIFY2(w, qPrintable(ventana));
        QStringList mal;
        int numericas = 0;
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            for (QWidget* campo : cajas(w)) {
                const QString n = nombre(campo);
                const int largo = shell::longitudLimitada(campo);
                if (tomaNumero(campo)) {
                    ++numericas;
                    if (largo <= 0) mal << n + ": sin longitud";
                    for (const QString& p : kPegados) {
                        int avisos = 0;
                        const QString pegado = pegar(campo, p, g, &avisos);
                        // Typed, Enter writes nothing; more digits than the box takes stop there.
                        QString tecleado;
                        if (p == kSalto) tecleado = teclear(campo, QString());
                        else if (p == kLarga) tecleado = largo > 0 ? teclear(campo, p.left(largo + 1)) : p;
                        else tecleado = teclear(campo, p);
                        // More digits than the box takes: typing stops, a paste is refused whole.
                        const bool noCabe = largo > 0 && p.count(QRegularExpression("[0-9]")) > largo;
                        if (noCabe && avisos != 1)
                            mal << QString("%1 (%2): %3 pegado da %4 sin rechazarse")
                                       .arg(n)
                                       .arg(largo)
                                       .arg(visible(p), visible(pegado));
                        else if (avisos == 0 && pegado != tecleado)
                            mal << QString("%1: %2 pegado da %3; tecleado, %4")
                                       .arg(n, visible(p), visible(pegado), visible(tecleado));
                        else if (avisos == 1 && !pegado.isEmpty())
                            mal << QString("%1: %2 rechazado deja %3").arg(n, visible(p), visible(pegado));
                        else if (avisos > 1)
                            mal << QString("%1: %2 pegado da %3 mensajes").arg(n, visible(p)).arg(avisos);
                    }
                } else if (largo > 0) {
                    const QChar letra = u'ñ';
                    int avisos = 0;
                    const QString largoDeMas = pegar(campo, QString(largo + 1, letra), g, &avisos);
                    if (avisos != 1 || !largoDeMas.isEmpty())
                        mal << QString("%1 (%2): %3 pegados dan %4 mensajes y dejan %5")
                                   .arg(n)
                                   .arg(largo)
                                   .arg(largo + 1)
                                   .arg(avisos)
                                   .arg(largoDeMas.size());
                    const QString justo = pegar(campo, QString(largo, letra), g, &avisos);
                    if (avisos != 0 || justo.size() != largo)
                        mal << QString("%1 (%2): %2 pegados dan %3 mensajes y dejan %4")
                                   .arg(n)
                                   .arg(largo)
                                   .arg(avisos)
                                   .arg(justo.size());
                }
            }
            cerrar(w);
        }
        if (numericas > 0) qInfo().noquote() << ventana << ":" << numericas << "cajas numéricas";
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // The text prompts of every query window's condition wizard (each field of its first list,
    // its first comparison), shown for real: a paste one character longer than the prompt's
    // length is refused whole with one message; one that fits is taken whole.
    void pegado_en_las_preguntas() {
        textos_.clear();
        for (const QString& v : MDI::ventanasRegistradas()) {
            auto* c = qobject_cast<consultas::Ventana_condiciones*>(abrir(v));
            if (!c) {
                cerrar(nullptr);
                continue;
            }
            const qsizetype antes = textos_.size();
            campos_ = 1;
            for (campo_ = 0; campo_ < campos_ && textos_.size() == antes; ++campo_) {
                listas_ = 0;
                c->Anadir_condicion();
            }
            campo_ = -1;
            cerrar(c);
        }
        QVERIFY2(!textos_.isEmpty(), "ninguna ventana de consulta pregunta un texto");
        QStringList mal;
        for (const Peticion& p : textos_) {
            const int largo = p.datos.value("Longitud").toInt();
            const QString permitidos = p.datos.value("Caracteres_permitidos").toString();
            const QChar letra = permitidos.isEmpty() ? QChar(u'ñ') : permitidos[0];
            if (largo <= 0) continue;
            QString deMas, justo;
            Conductor c;
            c.luego([&](QWidget* w) {
                auto* caja = hijo<QLineEdit>(w, "Caja_de_texto_texto");
                caja->selectAll();
                QGuiApplication::clipboard()->setText(QString(largo + 1, letra));
                caja->paste();
                QCoreApplication::processEvents();  // a paste refused is told once it is over
                deMas = caja->text();
                caja->selectAll();
                QGuiApplication::clipboard()->setText(QString(largo, letra));
                caja->paste();
                QCoreApplication::processEvents();
                justo = caja->text();
                pulsar(w, "Btn_Cancelar");
            });
            c.aceptarMensaje();
            programa_.dialogos->Preguntar_Texto(p.titulo, p.texto, std::int16_t(largo), permitidos,
                                       p.datos.value("Default").toString(), 0, 0, 0, 0);
            const QString donde = QString("%1 (%2)").arg(p.titulo).arg(largo);
            if (c.mensajes().size() != 1 || c.pendientes() != 0 || deMas != p.datos.value("Default").toString())
                mal << QString("%1: %2 pegados dan %3 mensajes y dejan %4")
                           .arg(donde)
                           .arg(largo + 1)
                           .arg(c.mensajes().size())
                           .arg(deMas.size());
            else if (c.mensajes()[0].titulo != kTituloPegar)
                mal << donde + ": " + c.mensajes()[0].titulo;
            if (justo.size() != largo) mal << QString("%1: %2 pegados dejan %3").arg(donde).arg(largo).arg(justo.size());
            if (c.fallo()) mal << donde + ": ventana inesperada";
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }
};

PRUEBA_MAIN(PruebaPegado)
#include "prueba_pegado.moc"
