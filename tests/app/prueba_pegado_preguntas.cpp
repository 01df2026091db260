// Typed and pasted text end the same in the prompts and the name boxes. Every command of every
// window the main window can open (a record window's toolbar keys and the entries of its drop-down
// buttons, and every window's buttons) is run, answering each prompt once as a user going ahead would; the text prompts with
// a list of allowed characters met on the way (a table number, a name to save a copy under) are
// shown again for real, and each paste of a table ends as the same keys typed end, or is refused
// whole with one message. The amount prompts met on the way name the kind of their value. In the
// name boxes of every window (those that drop a typed apostrophe), a pasted apostrophe ends as a
// typed one does, or is refused whole with one message: "D'Or" never stands beside "DOr".
#include "programa_con_dialogos.h"
#include "entorno.h"
#include "guion.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "shell/campos.h"
#include "shell/comandos.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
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
// would turn into others, a name with letters and an apostrophe no name takes, a very long text.
const QStringList kPegados{" 7 ", "12\n", "1.234", "1,5", "-5", "1e3", "Menú de Otoño", "D'Or", kLarga};

// The toolbar keys the record base answers itself.
const QStringList kTeclasDeLaBase{"Nuevo", "Guardar", "Borrar", "Primero", "Anterior", "Posterior", "Ultimo", "Ayuda"};

QString visible(QString t) {
    if (t.size() > 40) t = t.left(20) + QString("…(%1)").arg(t.size());
    return "'" + t.replace('\n', "\\n") + "'";
}

// What the walk met.
struct Recorrido {
    QList<Peticion> conLista;   // text prompts with a list of allowed characters, once each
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
        if (p.tipo == "Preguntar_Texto" && !permitidos.isEmpty() &&
            std::none_of(recorrido_->conLista.cbegin(), recorrido_->conLista.cend(),
                         [&p](const Peticion& q) { return q.titulo == p.titulo && q.texto == p.texto && q.datos == p.datos; }))
            recorrido_->conLista << p;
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
        QTimer guardia;
        guardia.setInterval(100);
        connect(&guardia, &QTimer::timeout, this, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        guardia.start();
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

    // Each text prompt with a list of allowed characters that a command raises, shown for real:
    // each paste of the table, over what the prompt offers, ends as the same keys typed into the
    // empty box end (Enter, which would accept, aside), or is refused whole with one message,
    // titled "Pegar", the box keeping what it held.
    void pegado_en_preguntas_con_caracteres_permitidos() {
        const Recorrido& r = recorrido();
        QVERIFY2(!r.conLista.isEmpty(), "ninguna orden pregunta un texto con caracteres permitidos");
        QStringList mal, vistas;
        for (const Peticion& p : r.conLista) {
            const int largo = p.datos.value("Longitud").toInt();
            const QString permitidos = p.datos.value("Caracteres_permitidos").toString();
            const QString defecto = p.datos.value("Default").toString();
            vistas << p.titulo + " / " + p.texto.section('\n', -1);
            for (const QString& pegado : kPegados) {
                QString enCaja, tecleado;
                Conductor c;
                c.luego([&](QWidget* w) {
                    auto* caja = hijo<QLineEdit>(w, "Caja_de_texto_texto");
                    caja->selectAll();
                    QGuiApplication::clipboard()->setText(pegado);
                    caja->paste();
                    QCoreApplication::processEvents();  // a paste refused is told once it is over
                    enCaja = caja->text();
                    caja->clear();
                    // Typing stops at the box's length: one key more than fits says as much.
                    QString teclas = pegado;
                    teclas.remove(u'\n');
                    teclear(caja, largo > 0 ? teclas.left(largo + 1) : teclas);
                    tecleado = caja->text();
                    pulsar(w, "Btn_Cancelar");
                });
                c.aceptarMensaje();  // at most one message
                programa_.dialogos->Preguntar_Texto(p.titulo, p.texto, std::int16_t(largo), permitidos, defecto, 0, 0, 0, 0);
                const int avisos = int(c.mensajes().size()) + (c.fallo() ? 1 : 0);
                const QString donde = QString("%1 (%2, %3)").arg(p.titulo).arg(largo).arg(visible(permitidos));
                if (avisos == 0 && enCaja != tecleado)
                    mal << QString("%1: %2 pegado da %3; tecleado, %4")
                               .arg(donde, visible(pegado), visible(enCaja), visible(tecleado));
                else if (avisos == 1 && enCaja != defecto)
                    mal << QString("%1: %2 rechazado deja %3").arg(donde, visible(pegado), visible(enCaja));
                else if (avisos == 1 && c.mensajes().value(0).titulo != kTituloPegar)
                    mal << QString("%1: %2 rechazado con el título %3").arg(donde, visible(pegado), c.mensajes()[0].titulo);
                else if (avisos > 1)
                    mal << QString("%1: %2 pegado da más de un mensaje").arg(donde, visible(pegado));
            }
        }
        qInfo().noquote() << r.ordenes.size() << "órdenes; preguntas con caracteres permitidos:\n  " + vistas.join("\n  ");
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
