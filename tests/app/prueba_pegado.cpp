// Pastes into every box of every window the main window can open (its registry of child windows:
// a new window's boxes are caught without naming them here). A box that takes a number, found from
// the widget itself (the number boxes' key options, or a validator that refuses a letter), ends a
// paste as the same text typed key by key ends, or refuses it whole with one message. A text box
// with a length (a line box or an editable list) refuses a longer paste whole with one message,
// instead of cutting it, and takes one that fits; so does the text box of every prompt the query
// windows' condition wizard asks (the dialog library's question box, shown for real). A tab or a
// line break pasted into any box or into the wizard's free list ends as typing leaves it (around the
// text, nothing; inside it, one blank) or is refused whole; Qt's own maximum length, given to a box
// after its maker, cuts no paste. Every date box is the maker's, and reads what is typed, pasted or
// dropped on it alike.
#include "programa_con_dialogos.h"
#include "entorno.h"
#include "guion.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "tecleado.h"
#include "queries/formulario_consulta.h"
#include "queries/ventana_condiciones.h"
#include "registro/formulario_registro.h"
#include "shell/campos.h"
#include "shell/comandos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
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

// Pastes with tabs and line breaks, and what typing leaves of each: Tab moves on and Enter accepts
// or moves on, so nothing around the text; inside it, one blank (as a paste reads them).
// A line box's maximum length when it has none of its own (QLineEdit's default).
constexpr int kSinMaximoQt = 32767;

const QStringList kTabulados{"Rioja\tAlta", "\tRioja\t", "12\t", "Rioja\r\n\tAlta\n", "Rio\x01ja\x7f"};
using pruebas::comoTecleado;

// The dates pasted, dropped and typed into every date box, whether typing would drop a key of it
// (so that the paste is refused whole) and, where given, the message that refuses it: a date, its
// digits, blanks and a line break around it, a date half typed, an impossible one; other
// separators, letters and one digit too many; a right-to-left mark before a date (named by its
// code) and an emoji after it (named whole, one character).
struct Fecha {
    QString texto;
    bool rechazar;
    QString aviso;
};
const QString kAvisoUnCaracter = "El texto pegado lleva un carácter que este campo no admite (%1); no se ha pegado nada.";
const QList<Fecha> kFechas{
    {"12/03/2025", false, {}}, {"12032025", false, {}},   {" 12/03/2025\n", false, {}}, {"1/3/2025", false, {}},
    {"31/02/2025", false, {}}, {"12.03.2025", true, {}}, {"12-03-2025", true, {}},     {"ab", true, {}},
    {"12/03/20251", true, {}},
    {QStringLiteral("\u200F12/03/2025"), true, kAvisoUnCaracter.arg("U+200F")},
    {QStringLiteral("12/03/2025\U0001F600"), true, kAvisoUnCaracter.arg(QStringLiteral("\U0001F600"))}};

// What a date box shows after `accion`, the box emptied first, and how many messages it gave.
// `previo`, when given, runs first on the empty box (a paste it refuses, the selection left as the
// refusal leaves it), its messages not counted.
QString enFecha(QLineEdit* l, const Guion& g, int* avisos, const std::function<void()>& accion,
                const std::function<void()>& previo = {}) {
    l->clear();
    l->selectAll();
    if (previo) {
        previo();
        QCoreApplication::processEvents();
    }
    const qsizetype antes = g.mensajes().size();
    accion();
    QCoreApplication::processEvents();  // a paste refused is told once it is over
    *avisos = int(g.mensajes().size() - antes);
    return l->displayText();
}
// A text dropped on the middle of box `l`, as the mouse lets it go there.
void soltar(QLineEdit* l, const QString& texto) {
    QMimeData datos;
    datos.setText(texto);
    const QPoint p(l->width() / 2, l->height() / 2);
    QDragEnterEvent entra(p, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(l, &entra);
    QDropEvent suelta(QPointF(p), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(l, &suelta);
}

QString visible(QString t) {
    if (t.size() > 40) t = t.left(20) + QString("…(%1)").arg(t.size());
    return "'" + t.replace('\n', "\\n").replace('\r', "\\r").replace('\t', "\\t") + "'";
}

}  // namespace

class PruebaPegado : public QObject, public Interlocutor {
    Q_OBJECT
    ProgramaConDialogos programa_;
    // While the condition wizards are walked: which field the first list answers, and the text
    // prompts and free lists asked.
    int campo_ = -1;
    int listas_ = 0;
    qsizetype campos_ = 0;  // the fields of the first list
    QList<Peticion> textos_;
    QList<Peticion> libres_;
    bool recorridos_ = false;


    // Starts: every message accepted (or answered "No"); in the condition wizard, field
    // `campo_` of the first list and the first item of any other list, a text prompt recorded.
    Respuesta atender(const Peticion& p) override {
        if (p.tipo == "mensaje") return ProgramaConDialogos::contestarMensaje(p);
        if (campo_ >= 0 && p.tipo == "Preguntar_ListBox") {
            if (listas_ == 0) campos_ = p.lista.size();
            return Respuesta::texto_(p.lista.value(listas_++ == 0 ? campo_ : 0));
        }
        if (campo_ >= 0 && p.tipo == "Preguntar_Texto") textos_ << p;
        if (campo_ >= 0 && p.tipo == "Preguntar_ListBox_RS_Libre") libres_ << p;
        return Respuesta::cancelar();
    }

    // Every query window's condition wizard, each field of its first list in turn (its first
    // comparison) until it has asked a text and offered a free list: the prompts recorded.
    void recorrerAsistentes() {
        if (recorridos_) return;
        recorridos_ = true;
        for (const QString& v : MDI::ventanasRegistradas()) {
            auto* c = qobject_cast<consultas::Ventana_condiciones*>(abrir(v));
            if (!c) {
                cerrar(nullptr);
                continue;
            }
            const qsizetype textos = textos_.size(), libres = libres_.size();
            campos_ = 1;
            for (campo_ = 0; campo_ < campos_ && (textos_.size() == textos || libres_.size() == libres); ++campo_) {
                listas_ = 0;
                c->Anadir_condicion();
            }
            campo_ = -1;
            cerrar(c);
        }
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
        recorrerAsistentes();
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

    // The free list of every query window's condition wizard (the values a field holds, or any
    // text), shown for real: a paste with tabs or line breaks into its line ends as typing leaves
    // it, as in a text box.
    void pegado_en_la_lista_libre() {
        recorrerAsistentes();
        QVERIFY2(!libres_.isEmpty(), "ninguna ventana de consulta ofrece una lista libre");
        QStringList mal, vistas;
        for (const Peticion& p : libres_) {
            vistas << p.titulo + " / " + p.texto.section('[', -1);
            for (const QString& pegado : kTabulados) {
                QString enCaja = "(sin lista)";
                Conductor c;
                c.luego([&](QWidget* w) {
                    QLineEdit* l = hijo<QComboBox>(w, "List_box_libre")->lineEdit();
                    l->selectAll();
                    QGuiApplication::clipboard()->setText(pegado);
                    l->paste();
                    QCoreApplication::processEvents();
                    enCaja = l->text();
                    pulsar(w, "Btn_Cancelar");
                });
                programa_.dialogos->Preguntar_ListBox_RS_Libre(
                    p.titulo, p.texto, p.datos.value("Default").toString(),
                    p.datos.value("Ruta_BD", shell::Ruta_base_datos).toString(), p.datos.value("Tabla_RS").toString(),
                    p.datos.value("Campo").toString(), p.datos.value("Password", shell::Password_base_datos).toString(),
                    0, 0, 0, 0, 0);
                if (c.fallo() || c.pendientes() != 0 || enCaja != comoTecleado(pegado))
                    mal << QString("%1: %2 pegado da %3; tecleado, %4")
                               .arg(p.titulo, visible(pegado), visible(enCaja), visible(comoTecleado(pegado)));
            }
        }
        qInfo().noquote() << "Listas libres:\n  " + vistas.join("\n  ");
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    void tabulador_pegado_en_cada_caja_data() { filasPorVentana(); }
    // Each box of the window (text, number, editable list): a paste holding tabs or line breaks
    // ends as typing leaves it (the text around them typed key by key, a blank for each run of them
    // inside) or is refused whole with one message: "Rioja<tab>Alta" never stands beside
    // "Rioja Alta" as another name.
    void tabulador_pegado_en_cada_caja() {
        QFETCH(QString, ventana);
        QWidget* w = abrir(ventana);
        QVERIFY2(w, qPrintable(ventana));
        QStringList mal;
        int n = 0;
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            for (QWidget* campo : cajas(w)) {
                ++n;
                for (const QString& p : kTabulados) {
                    int avisos = 0;
                    const QString pegado = pegar(campo, p, g, &avisos);
                    const QString tecleado = teclear(campo, comoTecleado(p));
                    if (avisos == 0 ? pegado != tecleado : avisos > 1 || !pegado.isEmpty())
                        mal << QString("%1: %2 pegado da %3 con %4 mensajes; tecleado, %5")
                                   .arg(nombre(campo), visible(p), visible(pegado))
                                   .arg(avisos)
                                   .arg(visible(tecleado));
                }
            }
            cerrar(w);
        }
        qInfo().noquote() << ventana << ":" << n << "cajas";
        if (!mal.isEmpty()) mal.prepend(QString("%1 de %2 casos:").arg(mal.size()).arg(n * kTabulados.size()));
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // Every date box of every window (a masked box, or one named for a date), found from the
    // widgets, is made by the maker (shell::cajaFecha). In each, every date of the table pasted by
    // Ctrl+V, by the context menu's paste and dropped on its middle ends as the same keys typed into
    // the empty box end, or, when typing would drop one of its keys, is refused whole with one
    // message titled "Pegar" (the table's, where it gives one: a character that shows nothing named
    // by its code, an emoji whole); and the box's reader reads the date the typed keys give.
    void cajas_de_fecha_del_fabricante() {
        QStringList mal, vistas;
        int editables = 0, casos = 0;
        for (const QString& v : MDI::ventanasRegistradas()) {
            QWidget* w = abrir(v);
            if (!w) {
                cerrar(nullptr);
                continue;
            }
            {
                Guion g;
                g.aceptarMensajesSinGuion(true);
                for (QLineEdit* l : w->findChildren<QLineEdit*>()) {
                    if (l->inputMask().isEmpty() && !l->objectName().contains("fecha", Qt::CaseInsensitive)) continue;
                    const QString donde = v + "/" + nombre(l);
                    vistas << donde;
                    if (!shell::esCajaFecha(l)) {
                        mal << donde + ": no la hace shell::cajaFecha";
                        continue;
                    }
                    if (l->isReadOnly() || !l->isEnabled()) continue;
                    ++editables;
                    for (const auto& [fecha, rechazar, aviso] : kFechas) {
                        const QString& f = fecha;  // a lambda below captures it
                        int avisos = 0;
                        const QString tecleada = enFecha(l, g, &avisos, [&] { ::teclear(l, f.trimmed()); });
                        const QDate leida = shell::fechaCaja(l);
                        if (avisos != 0) mal << QString("%1: %2 tecleado da %3 mensajes").arg(donde, visible(f)).arg(avisos);
                        const std::pair<QString, std::function<void()>> formas[] = {
                            {"Ctrl+V", [&] {
                                 QGuiApplication::clipboard()->setText(f);
                                 QTest::keyClick(l, Qt::Key_V, Qt::ControlModifier);
                             }},
                            {"pegar", [&] {
                                 QGuiApplication::clipboard()->setText(f);
                                 l->paste();
                             }},
                            {"soltar", [&] { soltar(l, f); }}};
                        // Each way, on the empty box, after a paste the box refused, and after a
                        // refused paste and a refused drop.
                        const std::function<void()> rechazado = [l] {
                            QGuiApplication::clipboard()->setText("16.12.2026");
                            l->paste();
                        };
                        const std::function<void()> rechazadoYSoltado = [l, rechazado] {
                            rechazado();
                            QCoreApplication::processEvents();
                            soltar(l, "1-3-2025");
                        };
                        const std::pair<QString, std::function<void()>> previos[] = {
                            {QString(), nullptr},
                            {", tras un pegado rechazado", rechazado},
                            {", tras un pegado y un soltado rechazados", rechazadoYSoltado}};
                        for (const auto& [forma, accion] : formas) {
                            for (const auto& [tras, previo] : previos) {
                                ++casos;
                                const QString como = forma + tras;
                                const QString queda = enFecha(l, g, &avisos, accion, previo);
                                const qsizetype antes = g.mensajes().size() - avisos;
                                const bool comoTecleada = avisos == 0 && queda == tecleada;
                                const bool rechazada = avisos == 1 && queda == kFechaVaciaMascara &&
                                                       g.mensajes().value(antes).titulo == kTituloPegar &&
                                                       (aviso.isEmpty() || g.mensajes().value(antes).texto == aviso);
                                if (rechazar ? !rechazada : !comoTecleada)
                                    mal << QString("%1: %2 (%3) da %4 con %5 mensajes (%6); tecleado, %7")
                                               .arg(donde, visible(f), como, visible(queda))
                                               .arg(avisos)
                                               .arg(avisos > 0 ? g.mensajes().value(antes).texto : QString(),
                                                    visible(tecleada));
                                else if (comoTecleada && shell::fechaCaja(l) != leida)
                                    mal << QString("%1: %2 (%3) se lee %4; tecleado, %5")
                                               .arg(donde, visible(f), como, shell::fechaCaja(l).toString(),
                                                    leida.toString());
                            }
                        }
                    }
                }
                cerrar(w);
            }
        }
        qInfo().noquote() << "Cajas de fecha:" << vistas.join(", ");
        QVERIFY2(editables > 0, "ninguna caja de fecha editable");
        if (!mal.isEmpty()) mal.prepend(QString("%1 de %2 casos:").arg(mal.size()).arg(casos));
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // Qt's own maximum length, given to a box after its maker (setMaxLength), cuts no paste: a
    // text box and a number box refuse a paste longer than it whole, with one message, also into a
    // full box, and take one that fits. No box of any window has such a length: each takes its
    // length from its maker (shell::limitarLongitud, shell::cajaNumerica, shell::cajaFecha).
    void longitud_posterior_no_corta_el_pegado() {
        QStringList mal;
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            QLineEdit texto, numero;
            shell::limitarLongitud(&texto, 10);
            shell::cajaNumerica(&numero, TipoValor::Entero);
            for (QLineEdit* l : {&texto, &numero}) {
                l->setMaxLength(5);
                const QString donde = l == &texto ? QString("texto") : QString("número");
                int avisos = 0;
                const QString largo = ProgramaConDialogos::pegar(l, "1234567", g, &avisos);
                if (avisos != 1 || !largo.isEmpty())
                    mal << QString("%1: '1234567' pegado deja '%2' con %3 mensajes").arg(donde, largo).arg(avisos);
                const QString cabe = ProgramaConDialogos::pegar(l, "12345", g, &avisos);
                if (avisos != 0 || cabe != "12345")
                    mal << QString("%1: '12345' pegado deja '%2' con %3 mensajes").arg(donde, cabe).arg(avisos);
                l->end(false);
                QGuiApplication::clipboard()->setText("6");
                const qsizetype antes = g.mensajes().size();
                l->paste();
                QCoreApplication::processEvents();
                if (g.mensajes().size() - antes != 1 || l->text() != "12345")
                    mal << QString("%1: '6' pegado en la caja llena deja '%2' con %3 mensajes")
                               .arg(donde, l->text())
                               .arg(g.mensajes().size() - antes);
            }
        }
        for (const QString& v : MDI::ventanasRegistradas()) {
            QWidget* w = abrir(v);
            if (!w) {
                cerrar(nullptr);
                continue;
            }
            for (QLineEdit* l : w->findChildren<QLineEdit*>())
                if (l->inputMask().isEmpty() && l->maxLength() != kSinMaximoQt)
                    mal << QString("%1/%2: longitud propia de Qt %3").arg(v, nombre(l)).arg(l->maxLength());
            cerrar(w);
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }
};

PRUEBA_MAIN(PruebaPegado)
#include "prueba_pegado.moc"
