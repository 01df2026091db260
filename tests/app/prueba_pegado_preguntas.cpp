// Typed and pasted text end the same in the prompts and the name boxes. Every command of every
// window the main window can open (a record window's toolbar keys and the entries of its drop-down
// buttons, and every window's buttons) is run, answering each prompt once as a user going ahead would; the text prompts
// met on the way (a table number, a name to save a copy under, a name to look for; the dialog
// library's and the program's input box) are shown again for real, and each paste of a table ends
// as the same keys typed end, or is refused whole with one message. The date prompts met on the
// way read a text dropped on them as its paste. The amount prompts met on the way name the kind of
// their value. In the name boxes of every window (those that drop a typed apostrophe), a pasted
// apostrophe ends as a typed one does, or is refused whole with one message: "D'Or" never stands
// beside "DOr".
#include "programa_con_dialogos.h"
#include "entorno.h"
#include "guion.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "tecleado.h"
#include "registro/formulario_registro.h"
#include "shell/campos.h"
#include "shell/comandos.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "vigia_modal.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputDialog>
#include <QMimeData>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

using namespace plataforma;
using registro::Formulario_registro;
using shell::MDI;

namespace {

const QString kLarga(10000, QChar(u'9'));
// The pastes: a number as a spreadsheet cell gives it (line break and all), numbers that typing
// would turn into others, a name with letters and an apostrophe no name takes, names and numbers
// with tabs (cells of a spreadsheet's row), a name holding control characters no key types, a
// very long text.
const QStringList kPegados{" 7 ",    "12\n",          "1.234",   "1,5",  "-5", "1e3", "Menú de Otoño", "D'Or",
                           "12\t", "Rioja\tAlta", "\tRioja\t", "Rio\x01ja\x7f", kLarga};

using pruebas::comoTecleado;

// What a box with a list of allowed characters says of a paste holding one it does not take.
const QString kAvisoUnCaracter = "El texto pegado lleva un carácter que este campo no admite (%1); no se ha pegado nada.";
// A character that shows nothing (a right-to-left mark) and one written in two units (an emoji),
// and how a refusal names each: by its code, and whole.
const QList<std::pair<QString, QString>> kInvisibles{{QStringLiteral("\u200F"), "U+200F"},
                                                     {QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")}};

// The dates dropped on, and pasted into, each date prompt, whether typing would drop a key of it
// (so that both are refused whole) and, where given, the message that refuses it: a date, blanks
// and a line break around it, a date half typed; other separators, letters, one digit too many;
// a right-to-left mark before a date and an emoji after it.
struct Fecha {
    QString texto;
    bool rechazar;
    QString aviso;
};
const QList<Fecha> kFechas{{"12/03/2025", false, {}},  {" 12/03/2025\n", false, {}}, {"1/3/2025", false, {}},
                           {"12.03.2025", true, {}},   {"ab", true, {}},              {"12/03/20251", true, {}},
                           {kInvisibles[0].first + "12/03/2025", true, kAvisoUnCaracter.arg(kInvisibles[0].second)},
                           {"12/03/2025" + kInvisibles[1].first, true, kAvisoUnCaracter.arg(kInvisibles[1].second)}};

// The toolbar keys the record base answers itself.
const QStringList kTeclasDeLaBase{"Nuevo", "Guardar", "Borrar", "Primero", "Anterior", "Posterior", "Ultimo", "Ayuda"};

QString visible(QString t) {
    if (t.size() > 40) t = t.left(20) + QString("…(%1)").arg(t.size());
    return "'" + t.replace('\n', "\\n").replace('\t', "\\t") + "'";
}

// What the walk met.
struct Recorrido {
    QList<Peticion> textos;     // text prompts (the dialog library's and the input box), once each
    QList<Peticion> fechas;     // date prompts, once each
    QList<Peticion> importes;   // amount prompts
    QStringList ordenes;        // the commands run
};

}  // namespace

class PruebaPegadoPreguntas : public QObject, public Interlocutor {
    Q_OBJECT
    ProgramaConDialogos programa_;
    std::unique_ptr<Recorrido> recorrido_;
    bool recorriendo_ = false;
    QSet<QString> respondidas_;

    static MDI* mdi() { return MDI::existente(); }

    // While the commands are walked: every prompt answered once as a user going ahead would (a
    // message accepted, or "No" where it asks; a text, an amount, a date or a list given what it
    // offers or a plain answer), and cancelled the next time it comes, so that no command loops;
    // what the walk is after recorded. Otherwise every message is accepted and the rest cancelled.
    Respuesta atender(const Peticion& p) override {
        if (p.tipo == "mensaje") return ProgramaConDialogos::contestarMensaje(p);
        if (!recorriendo_) return Respuesta::cancelar();
        const QString permitidos = p.datos.value("Caracteres_permitidos").toString();
        if (p.tipo == "Preguntar_Importe") recorrido_->importes << p;
        const auto igual = [&p](const Peticion& q) {
            return q.tipo == p.tipo && q.titulo == p.titulo && q.texto == p.texto && q.datos == p.datos;
        };
        if ((p.tipo == "Preguntar_Texto" || p.tipo == "InputBox") &&
            std::none_of(recorrido_->textos.cbegin(), recorrido_->textos.cend(), igual))
            recorrido_->textos << p;
        if (p.tipo == "Preguntar_Fecha" && std::none_of(recorrido_->fechas.cbegin(), recorrido_->fechas.cend(), igual))
            recorrido_->fechas << p;
        const QString clave = p.tipo + "|" + p.titulo + "|" + p.texto;
        if (respondidas_.contains(clave)) return Respuesta::cancelar();
        respondidas_.insert(clave);
        const QString defecto = p.datos.value("Default").toString();
        if (p.tipo == "Preguntar_Texto") {
            return Respuesta::texto_(permitidos.isEmpty() || permitidos.contains(u'1') ? QString("1") : permitidos.left(1));
        }
        if (p.tipo == "Preguntar_Importe") return Respuesta::texto_(defecto.trimmed().isEmpty() ? QString("1") : defecto);
        if (p.tipo == "Preguntar_Fecha" && LeerFecha(defecto).isValid()) return Respuesta::texto_(defecto);
        if (p.tipo == "Preguntar_ListBox" && !p.lista.isEmpty()) return Respuesta::texto_(p.lista.first());
        return Respuesta::cancelar();
    }

    static QWidget* abrir(const QString& nombre) { return ProgramaConDialogos::abrir(nombre); }
    // Closes every child window but `queda`, and every window of its own a command left open.
    void cerrarMenos(QWidget* queda, const QSet<QWidget*>& antes) {
        for (QMdiSubWindow* s : mdi()->area()->subWindowList()) {
            if (s->widget() == queda) continue;
            if (auto* r = qobject_cast<Formulario_registro*>(s->widget())) r->establecerModificado(false);
            s->close();
        }
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible() && !antes.contains(t)) t->close();
        QCoreApplication::processEvents();
    }

    // Runs every command of every window once, a record window from its first record.
    const Recorrido& recorrido() {
        if (recorrido_) return *recorrido_;
        recorrido_ = std::make_unique<Recorrido>();
        respondidas_.clear();
        // A window of the program that a command shows modally (an explanation, a chooser) would
        // wait for a user: it is closed, as a user would close it.
        pruebas::VigiaModal guardia(100);
        QSet<QWidget*> antes;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible()) antes.insert(t);
        recorriendo_ = true;
        for (const QString& nombre : MDI::ventanasRegistradas()) {
            QPointer<QWidget> w = abrir(nombre);
            if (!w) {
                cerrarMenos(nullptr, antes);
                continue;
            }
            // Its commands: the toolbar keys and drop-down entries of a record window, and the
            // buttons of any window (a button that opens a menu aside).
            enum class Orden { Tecla, Entrada, Boton };
            QList<std::pair<Orden, QString>> ordenes;
            if (auto* r = qobject_cast<Formulario_registro*>(w.data()))
                for (const registro::BotonBarra& b : r->descripcion().botones) {
                    if (b.tipo == registro::TipoBoton::Boton && !kTeclasDeLaBase.contains(b.clave))
                        ordenes.append({Orden::Tecla, b.clave});
                    if (b.tipo == registro::TipoBoton::Desplegable)
                        for (const registro::EntradaMenu& e : b.entradas)
                            if (e.texto != "-") ordenes.append({Orden::Entrada, e.clave});
                }
            for (const QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                const auto* p = qobject_cast<const QPushButton*>(b);
                const auto* t = qobject_cast<const QToolButton*>(b);
                if (b->objectName().isEmpty() || b->isCheckable() || (p && p->menu()) || (t && t->menu()) ||
                    qobject_cast<QToolBar*>(b->parentWidget()) || !b->isVisibleTo(w) || !b->isEnabled())
                    continue;
                ordenes.append({Orden::Boton, b->objectName()});
            }
            for (const auto& [orden, clave] : ordenes) {
                if (!w) w = abrir(nombre);
                if (!w) break;
                recorrido_->ordenes << nombre + ": " + clave;
                auto* r = qobject_cast<Formulario_registro*>(w.data());
                if (orden == Orden::Entrada) r->pulsarMenu(clave);
                else if (orden == Orden::Tecla) r->pulsarBoton(clave);
                else if (auto* b = w->findChild<QAbstractButton*>(clave); b && b->isEnabled()) b->click();
                QCoreApplication::processEvents();
                if (auto* f = qobject_cast<Formulario_registro*>(w.data())) f->establecerModificado(false);
                cerrarMenos(w, antes);
            }
            if (auto* r = qobject_cast<Formulario_registro*>(w.data())) r->establecerModificado(false);
            cerrarMenos(nullptr, antes);
        }
        recorriendo_ = false;
        return *recorrido_;
    }

private slots:
    void initTestCase() { QVERIFY2(programa_.arrancar(this), qPrintable(bibliotecaQuorvel().errorString())); }
    void cleanupTestCase() { programa_.terminar(); }

    // Each text prompt that a command raises (the dialog library's, with or without a list of
    // allowed characters, and the program's input box), shown for real: each paste of the table,
    // over what the prompt offers, ends as the same keys typed into the empty box end (Enter, which
    // would accept, and Tab, which would move on, aside: comoTecleado), or is refused whole with one
    // message, titled "Pegar", the box keeping what it held. A right-to-left mark and an emoji that
    // a prompt's list of allowed characters leaves out are named in it by their code and whole.
    void pegado_en_preguntas_con_caracteres_permitidos() {
        const Recorrido& r = recorrido();
        QVERIFY2(std::any_of(r.textos.cbegin(), r.textos.cend(),
                             [](const Peticion& p) { return !p.datos.value("Caracteres_permitidos").toString().isEmpty(); }),
                 "ninguna orden pregunta un texto con caracteres permitidos");
        QStringList mal, vistas;
        int casos = 0;
        for (const Peticion& p : r.textos) {
            const bool entrada = p.tipo == "InputBox";
            const int largo = p.datos.value(entrada ? "longitud" : "Longitud").toInt();
            const QString permitidos = p.datos.value("Caracteres_permitidos").toString();
            const QString defecto = p.datos.value(entrada ? "defecto" : "Default").toString();
            vistas << p.tipo + ": " + p.titulo + " / " + p.texto.section('\n', -1);
            // The table, then a right-to-left mark before, and an emoji after, a character the
            // prompt takes: a prompt with a list of allowed characters refuses each, its message
            // naming that character alone.
            QList<std::pair<QString, QString>> pegados;
            for (const QString& t : kPegados) pegados.append({t, QString()});
            const QString admitida = permitidos.isEmpty() ? QString("1") : permitidos.left(1);
            for (const auto& [caracter, nombre] : kInvisibles)
                pegados.append({caracter == kInvisibles[0].first ? caracter + admitida : admitida + caracter,
                                permitidos.isEmpty() ? QString() : kAvisoUnCaracter.arg(nombre)});
            for (const auto& fila : pegados) {
                const QString& pegado = fila.first;
                const QString& aviso = fila.second;
                // Ten thousand keys typed into a box of no length would prove nothing more.
                if (pegado == kLarga && largo <= 0) continue;
                ++casos;
                QString enCaja, tecleado;
                bool hecho = false;
                // Pastes over what the box offers, then types the same keys into it emptied;
                // typing stops at the box's length: one key more than fits says as much.
                const auto pegarYTeclear = [&](QLineEdit* caja) {
                    hecho = true;
                    caja->selectAll();
                    QGuiApplication::clipboard()->setText(pegado);
                    caja->paste();
                    QCoreApplication::processEvents();  // a paste refused is told once it is over
                    enCaja = caja->text();
                    caja->clear();
                    const QString teclas = comoTecleado(pegado);
                    teclear(caja, largo > 0 ? teclas.left(largo + 1) : teclas);
                    tecleado = caja->text();
                };
                int avisos = 0;
                QString titulo, texto;
                if (entrada) {
                    // The program's own input box, shown for real; its messages pass the seam.
                    Guion g;
                    g.aceptarMensajesSinGuion(true);
                    // Once the box is up; a box still open after five seconds is closed.
                    pruebas::VigiaModal guardia(5000, true);
                    guardia.alAparecer<QInputDialog>([&](QInputDialog* d) {
                        pegarYTeclear(d->findChild<QLineEdit*>());
                        d->reject();
                    });
                    interlocutorReal()->atender(p);
                    avisos = int(g.mensajes().size());
                    titulo = g.mensajes().value(0).titulo;
                    texto = g.mensajes().value(0).texto;
                } else {
                    Conductor c;
                    c.luego([&](QWidget* w) {
                        pegarYTeclear(hijo<QLineEdit>(w, "Caja_de_texto_texto"));
                        pulsar(w, "Btn_Cancelar");
                    });
                    c.aceptarMensaje();  // at most one message
                    programa_.dialogos->Preguntar_Texto(p.titulo, p.texto, std::int16_t(largo), permitidos, defecto, 0, 0,
                                                        0, 0);
                    avisos = int(c.mensajes().size()) + (c.fallo() ? 1 : 0);
                    titulo = c.mensajes().value(0).titulo;
                    texto = c.mensajes().value(0).texto;
                }
                const QString donde = QString("%1 %2 (%3, %4)").arg(p.tipo, p.titulo).arg(largo).arg(visible(permitidos));
                if (!hecho)
                    mal << QString("%1: %2 no se ha podido pegar").arg(donde, visible(pegado));
                else if (avisos == 0 && enCaja != tecleado)
                    mal << QString("%1: %2 pegado da %3; tecleado, %4")
                               .arg(donde, visible(pegado), visible(enCaja), visible(tecleado));
                else if (avisos == 1 && enCaja != defecto)
                    mal << QString("%1: %2 rechazado deja %3").arg(donde, visible(pegado), visible(enCaja));
                else if (avisos == 1 && titulo != kTituloPegar)
                    mal << QString("%1: %2 rechazado con el título %3").arg(donde, visible(pegado), titulo);
                else if (avisos == 1 && !aviso.isEmpty() && texto != aviso)
                    mal << QString("%1: %2 rechazado con el mensaje '%3'").arg(donde, visible(pegado), texto);
                else if (avisos > 1)
                    mal << QString("%1: %2 pegado da más de un mensaje").arg(donde, visible(pegado));
            }
        }
        qInfo().noquote() << r.ordenes.size() << "órdenes; preguntas de texto:\n  " + vistas.join("\n  ");
        QVERIFY2(std::any_of(r.textos.cbegin(), r.textos.cend(), [](const Peticion& p) { return p.tipo == "InputBox"; }),
                 "ninguna orden pregunta con la caja de entrada del programa");
        if (!mal.isEmpty()) mal.prepend(QString("%1 de %2 casos:").arg(mal.size()).arg(casos));
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // Each date prompt that a command raises, shown for real: a text dropped on its box (where the
    // mouse lets it go, in the middle) ends as the same text pasted into it, over what it offers:
    // as the keys typed, or, when typing would drop one of its keys, refused whole with one message
    // titled "Pegar" (the table's, where it gives one).
    void fecha_soltada_como_pegada() {
        const Recorrido& r = recorrido();
        QVERIFY2(!r.fechas.isEmpty(), "ninguna orden pregunta una fecha");
        QStringList mal, vistas;
        for (const Peticion& p : r.fechas) {
            vistas << p.titulo + " / " + p.texto.section('\n', -1);
            for (const auto& [textoFecha, rechazar, aviso] : kFechas) {
                const QString& fecha = textoFecha;  // the lambdas below capture it
                QString pegada, soltada, tecleada, otraVez, trasSoltar;
                bool hecho = false;
                Conductor c;
                c.luego([&](QWidget* w) {
                    hecho = true;
                    auto* caja = hijo<QLineEdit>(w, "Caja_de_texto");
                    caja->clear();
                    teclear(caja, fecha.trimmed());
                    tecleada = caja->displayText();
                    caja->clear();
                    caja->selectAll();
                    QGuiApplication::clipboard()->setText(fecha);
                    caja->paste();
                    QCoreApplication::processEvents();
                    pegada = caja->displayText();
                    // Pasted again, after what the first paste left (a refusal and its message).
                    caja->selectAll();
                    caja->paste();
                    QCoreApplication::processEvents();
                    otraVez = caja->displayText();
                    caja->clear();
                    QMimeData datos;
                    datos.setText(fecha);
                    const QPoint sitio(caja->width() / 2, caja->height() / 2);
                    QDragEnterEvent entra(sitio, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
                    QCoreApplication::sendEvent(caja, &entra);
                    QDropEvent suelta(QPointF(sitio), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
                    QCoreApplication::sendEvent(caja, &suelta);
                    QCoreApplication::processEvents();
                    soltada = caja->displayText();
                    // Pasted once more, after a refused paste and a refused drop.
                    caja->selectAll();
                    QGuiApplication::clipboard()->setText(fecha);
                    caja->paste();
                    QCoreApplication::processEvents();
                    trasSoltar = caja->displayText();
                    pulsar(w, "Btn_Cancelar");
                });
                // Each refused paste and a refused drop say so once.
                c.aceptarMensaje().aceptarMensaje().aceptarMensaje().aceptarMensaje();
                programa_.dialogos->Preguntar_Fecha(p.titulo, p.texto, p.datos.value("Mascara", "##/##/####").toString(),
                                                    p.datos.value("Default").toString(), 0, 0, 0, 0);
                const int avisos = int(c.mensajes().size());
                const bool rechazadas = avisos == 4 && pegada == kFechaVaciaMascara && soltada == pegada &&
                                        otraVez == pegada && trasSoltar == pegada &&
                                        std::all_of(c.mensajes().cbegin(), c.mensajes().cend(), [&avisoFecha = aviso](const MensajeVisto& m) {
                                            return m.titulo == kTituloPegar &&
                                                   (avisoFecha.isEmpty() || m.texto == avisoFecha);
                                        });
                const bool comoTecleadas = c.pendientes() == 4 && pegada == tecleada && soltada == tecleada &&
                                           otraVez == tecleada && trasSoltar == tecleada;
                if (!hecho || c.fallo() || (rechazar ? !rechazadas : !comoTecleadas))
                    mal << QString("%1: %2 tecleado da %3, pegado %4 y otra vez %5, soltado %6, pegado tras soltar %7 "
                                   "(%8 mensajes: %9)")
                               .arg(p.titulo, visible(fecha), visible(tecleada), visible(pegada), visible(otraVez),
                                    visible(soltada), visible(trasSoltar))
                               .arg(avisos)
                               .arg([&c] {
                                   QStringList t;
                                   for (const MensajeVisto& m : c.mensajes()) t << m.texto;
                                   return t.join(" / ");
                               }());
            }
        }
        qInfo().noquote() << "Preguntas de fecha:\n  " + vistas.join("\n  ");
        if (!mal.isEmpty()) mal.prepend(QString("%1 de %2 casos:").arg(mal.size()).arg(r.fechas.size() * kFechas.size()));
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // Every amount prompt a command raises names the kind of its value, whose format and length
    // it takes.
    void preguntas_de_importe_con_su_tipo() {
        const Recorrido& r = recorrido();
        QVERIFY2(!r.importes.isEmpty(), "ninguna orden pregunta un importe");
        QStringList mal, vistas;
        for (const Peticion& p : r.importes) {
            if (!vistas.contains(p.titulo)) vistas << p.titulo;
            const ReglaValor* regla = reglaValor(p.datos.value("Tipo").toString());
            if (!regla)
                mal << p.titulo + ": sin tipo de valor";
            else if (p.datos.value("Formato").toString() != regla->patron ||
                     p.datos.value("Longitud").toInt() != regla->largo)
                mal << QString("%1: %2 con el formato '%3' y %4 caracteres")
                           .arg(p.titulo, regla->nombre, p.datos.value("Formato").toString())
                           .arg(p.datos.value("Longitud").toInt());
        }
        qInfo().noquote() << "Preguntas de importe:\n  " + vistas.join("\n  ");
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // Each box of every registered window that changes what is typed into it (a name box drops
    // the apostrophe, some boxes write capitals): "D'Or" and "dor" pasted end as the same keys
    // typed end, or are refused whole with one message.
    void apostrofo_pegado_como_tecleado() {
        QStringList mal;
        int cajas = 0, nombres = 0;
        for (const QString& nombre : MDI::ventanasRegistradas()) {
            QWidget* w = abrir(nombre);
            if (!w) continue;
            Guion g;
            g.aceptarMensajesSinGuion(true);
            for (QLineEdit* l : w->findChildren<QLineEdit*>()) {
                auto* combo = qobject_cast<QComboBox*>(l->parentWidget());
                QWidget* campo = combo && combo->lineEdit() == l ? static_cast<QWidget*>(combo) : l;
                const int opciones = shell::opcionesTeclas(campo) | shell::opcionesTeclas(l);
                if (!(opciones & (shell::kSinApostrofo | shell::kMayusculas))) continue;
                if (!campo->isVisibleTo(w) || !campo->isEnabled() || l->isReadOnly()) continue;
                ++cajas;
                nombres += (opciones & shell::kSinApostrofo) != 0;
                const QString donde = nombre + "/" + (campo->objectName().isEmpty() ? l->objectName() : campo->objectName());
                for (const QString& texto : {QString("D'Or"), QString("dor")}) {
                    int avisos = 0;
                    const QString pegado = ProgramaConDialogos::pegar(l, texto, g, &avisos);
                    l->clear();
                    QTest::keyClicks(campo, texto);
                    const QString tecleado = l->text();
                    if (!(avisos == 0 && pegado == tecleado) && !(avisos == 1 && pegado.isEmpty()))
                        mal << QString("%1: %2 pegado da %3 con %4 mensajes; tecleado, %5")
                                   .arg(donde, visible(texto), visible(pegado))
                                   .arg(avisos)
                                   .arg(visible(tecleado));
                }
            }
            if (auto* r = qobject_cast<Formulario_registro*>(w)) r->establecerModificado(false);
            for (QMdiSubWindow* s : mdi()->area()->subWindowList()) s->close();
            QCoreApplication::processEvents();
        }
        qInfo() << cajas << "cajas," << nombres << "de nombre";
        QVERIFY2(nombres > 0, "ninguna caja de nombre");
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }
};

PRUEBA_MAIN(PruebaPegadoPreguntas)
#include "prueba_pegado_preguntas.moc"
