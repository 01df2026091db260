// A question a job asks while it runs is answered by the user, whenever it opens. Every job of the
// program's one table (trabajos()) is run as the user runs it, and every question it asks while
// its progress window lives (found from that run) is asked again in the real window, shown as the
// job asks it, just before and just after the progress window's delay, and two seconds after the
// job began; it is answered by a real click on each of its buttons, by Enter and by Escape,
// delivered through the window system (as a user's, so that Qt's modality decides whether the
// window takes them), once the progress window's delay has passed (a file dialog holds the name
// the job's script gives). The question takes the answer and the job goes on as it does with that
// answer given by a script (its messages and its file); no window is left modal.
// A watchdog closes a question nobody can answer, and the test fails instead of hanging.
#include "apoyo_bd.h"
#include "platform/ejecutar.h"
#include "platform/progreso.h"
#include "prueba_main.h"
#include "shell/comandos.h"
#include "shell/mdi.h"
#include "trabajos_programa.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

using namespace plataforma;
using shell::MDI;

namespace {

// The progress window's delay in this test (ms), and when the question shows: as the job asks it
// (0), just before and just after the delay, and long after it.
constexpr int kEspera = 300;
const QList<QPair<int, QString>>& momentos() {
    static const QList<QPair<int, QString>> m{{0, "en cuanto se pregunta"},
                                               {kEspera - 60, "justo antes de la ventana de avance"},
                                               {kEspera + 60, "justo después de la ventana de avance"},
                                               {2000, "a los 2 s"}};
    return m;
}
// The answer given once the question has been on screen this long and the delay has passed.
constexpr int kTrasAparecer = 60, kTrasEspera = 150;
// A question that has not gone this long after the answer was given cannot be answered.
constexpr int kVigilancia = 3000;

// The buttons a question offers: its message box's, or those of its button row.
QList<QAbstractButton*> botonesDe(QDialog* d) {
    if (auto* m = qobject_cast<QMessageBox*>(d)) return m->buttons();
    QList<QAbstractButton*> r;
    for (QDialogButtonBox* b : d->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* x : b->buttons())
            if (x->isVisible()) r << x;
    return r;
}

// The button Escape presses in a message box, as Qt picks it: the one set, Cancelar, the only
// button, or the only one that rejects or says no.
QAbstractButton* botonDeEscape(QMessageBox* m) {
    if (m->escapeButton()) return m->escapeButton();
    if (QAbstractButton* c = m->button(QMessageBox::Cancel)) return c;
    const QList<QAbstractButton*> b = m->buttons();
    if (b.size() == 1) return b.first();
    for (QMessageBox::ButtonRole rol : {QMessageBox::RejectRole, QMessageBox::NoRole}) {
        QList<QAbstractButton*> con;
        for (QAbstractButton* x : b)
            if (m->buttonRole(x) == rol) con << x;
        if (con.size() == 1) return con.first();
    }
    return nullptr;
}

// How a question is answered: Enter, Escape or a click on its button number `boton`.
struct Gesto {
    enum { Intro, Escape, Clic } tipo;
    int boton = -1;
    QString nombre() const {
        return tipo == Intro ? QString("Intro") : tipo == Escape ? QString("Escape") : QString("clic en el botón %1").arg(boton + 1);
    }
};

// The user before the question a job shows: finds it on screen, answers it at its moment through
// the window system, and, as a watchdog, closes it when it takes no answer.
class Contestador : public QObject {
public:
    // A file dialog is given `fichero` (the script's answer) before it is answered.
    Contestador(const QElapsedTimer& trabajo, Gesto gesto, const QList<QPointer<QWidget>>& antes, const QString& fichero)
        : trabajo_(trabajo), gesto_(gesto), antes_(antes), fichero_(fichero) {
        connect(&reloj_, &QTimer::timeout, this, [this] { mirar(); });
        reloj_.start(10);
    }

    QStringList fallos;
    QString esperado;   // the button the gesture means ("" when not known)
    Boton botonEsperado = Boton::Ninguno;
    int botones = 0;    // how many the question offers
    // After the run: the answer was given, and the question has gone.
    bool contestada() const { return hecho_ && (!caja_ || !caja_->isVisible()); }
    bool avanceVisible = false;  // the progress window showed while the question was on screen
    int aparece = -1;            // ms after the job began

private:
    void mirar() {
        const int ahora = int(trabajo_.elapsed());
        QWidget* avance = ventanaProgreso();
        if (!caja_ && !hecho_) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d || !d->isVisible() || d == avance || antes_.contains(w)) continue;
                caja_ = d;
                aparece = ahora;
                botones = int(botonesDe(d).size());
                break;
            }
            if (!caja_) {
                if (ahora > 30000) rendirse("la pregunta no aparece");
                return;
            }
        }
        if (avance && avance->isVisible() && !avanceVisto_) {
            // The window of a job that can stop: "Detener" under its bar, no minimise or maximise
            // button.
            avanceVisto_ = true;
            if (const QString f = formaVentanaProgreso(avance); !f.isEmpty()) fallos << "la ventana de avance " + f;
        }
        if (caja_ && caja_->isVisible() && avance && avance->isVisible()) avanceVisible = true;
        if (!hecho_) {
            if (!caja_ || ahora < std::max(aparece + kTrasAparecer, kEspera + kTrasEspera)) return;
            hecho_ = ahora;
            contestar();
            return;
        }
        if (!caja_ || !caja_->isVisible()) {
            reloj_.stop();
            return;
        }
        if (ahora > hecho_ + kVigilancia)
            rendirse(QString("la pregunta no atiende a %1 (%2 ms tras aparecer; ventana modal: %3)")
                         .arg(gesto_.nombre())
                         .arg(hecho_ - aparece)
                         .arg(QGuiApplication::modalWindow() ? QGuiApplication::modalWindow()->objectName() : "ninguna"));
    }

    void contestar() {
        QDialog* d = caja_.data();
        QWindow* ventana = d->windowHandle();
        if (!ventana) {
            rendirse("la pregunta no tiene ventana");
            return;
        }
        // Whoever is to answer the question must be able to: it is the window Qt's modality lets
        // take input (the progress window, if shown, is below it).
        QWindow* modal = QGuiApplication::modalWindow();
        if (modal && modal != ventana)
            fallos << QString("la ventana modal es «%1», no la pregunta").arg(modal->title());
        if (auto* f = qobject_cast<QFileDialog*>(d)) f->selectFile(fichero_);
        auto* m = qobject_cast<QMessageBox*>(d);
        QAbstractButton* elegido = nullptr;
        const QList<QAbstractButton*> botones = botonesDe(d);
        switch (gesto_.tipo) {
        case Gesto::Intro:
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->isDefault()) elegido = b;
            if (!elegido) elegido = qobject_cast<QPushButton*>(d->focusWidget());
            QTest::keyClick(ventana, Qt::Key_Return);
            break;
        case Gesto::Escape:
            elegido = m ? botonDeEscape(m) : nullptr;
            QTest::keyClick(ventana, Qt::Key_Escape);
            break;
        case Gesto::Clic:
            elegido = botones.value(gesto_.boton);
            if (!elegido) {
                rendirse("la pregunta no tiene ese botón");
                return;
            }
            QTest::mouseClick(ventana, Qt::LeftButton, {}, elegido->mapTo(d, elegido->rect().center()));
            break;
        }
        if (elegido) {
            esperado = elegido->text();
            if (m) botonEsperado = botonDeQt(m->standardButton(elegido));
        }
    }

    // Nobody can answer: the question is closed from inside, and the test fails.
    void rendirse(const QString& motivo) {
        fallos << motivo;
        reloj_.stop();
        for (int i = 0; i < 10; ++i) {
            QWidget* m = QApplication::activeModalWidget();
            auto* d = qobject_cast<QDialog*>(m);
            if (!d || d == ventanaProgreso()) break;
            d->reject();
        }
        if (caja_) caja_->reject();
    }

    const QElapsedTimer& trabajo_;
    Gesto gesto_;
    QList<QPointer<QWidget>> antes_;
    QString fichero_;
    QPointer<QDialog> caja_;
    int hecho_ = 0;
    bool avanceVisto_ = false;
    QTimer reloj_;
};

// What a run of a job left: its messages and its file.
struct Resultado {
    QString mensajes, fichero;
    bool operator==(const Resultado& o) const { return mensajes == o.mensajes && fichero == o.fichero; }
};

}  // namespace

class PruebaPreguntaTrabajo : public PruebaTrabajos {
    Q_OBJECT

    int conPreguntas_ = 0, filas_ = 0;

    // One run of `t`: its first question like `q` (every question when `q` is empty) goes to
    // `pregunta`, which gets the time since the job began.
    Resultado correr(const Trabajo& t, const Peticion* q,
                     const std::function<Respuesta(const Peticion&, const std::function<Respuesta()>&, const QElapsedTimer&)>& pregunta) {
        const QString destino = destinoDe(t);
        if (!t.escribeLaBase()) QFile::remove(destino);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QElapsedTimer trabajo;
        const MostradorProgreso antes = establecerMostradorProgreso([&](const QString& titulo, const QString& texto, double f) {
            if (!trabajo.isValid()) trabajo.start();
            mostrarVentanaProgreso(titulo, texto, f);
        });
        bool hecha = false;
        preguntaDelTrabajo_ = [&](const Peticion& p, const std::function<Respuesta()>& otra) {
            if (q && (hecha || p.tipo != q->tipo || p.titulo != q->titulo)) return otra();
            hecha = true;
            return pregunta(p, otra, trabajo);
        };
        const QList<Peticion> m = ejecutar(t, destino);
        preguntaDelTrabajo_ = {};
        establecerMostradorProgreso(antes);
        Resultado r{textos(m), "(ningún fichero)"};
        if (!t.escribeLaBase() && QFileInfo(destino).isFile())
            r.fichero = QString::fromLatin1(QCryptographicHash::hash(leerFichero(destino), QCryptographicHash::Sha1).toHex());
        return r;
    }

private slots:
    void pregunta_de_un_trabajo_contestada_data() {
        QTest::addColumn<QString>("trabajo");
        for (const Trabajo& t : trabajos()) QTest::newRow(t.nombre) << QString(t.nombre);
    }
    void pregunta_de_un_trabajo_contestada() {
        QFETCH(QString, trabajo);
        const Trabajo* t = ::trabajo(trabajo);
        QVERIFY(t);
        ++filas_;
        struct Espera {
            Espera() { establecerEsperaProgreso(kEspera); }
            ~Espera() { establecerEsperaProgreso(-1); }
        } espera;
        preparar(*t);
        if (QTest::currentTestFailed()) return;
        MDI::existente()->show();  // as the user sees it
        establecerAbridor([](const QUrl&) { return true; });
        shell::establecerLanzador([](const QStringList& p) { return p.value(0); });

        // The questions the job asks while it runs, each kind once, answered by its script.
        QList<Peticion> preguntas;
        QList<Respuesta> delGuion;  // the script's answer to each
        correr(*t, nullptr, [&](const Peticion& p, const std::function<Respuesta()>& otra, const QElapsedTimer&) {
            const Respuesta r = otra();
            if (std::none_of(preguntas.cbegin(), preguntas.cend(),
                             [&p](const Peticion& x) { return x.tipo == p.tipo && x.titulo == p.titulo; })) {
                preguntas << p;
                delGuion << r;
            }
            return r;
        });
        if (QTest::currentTestFailed()) return;
        if (preguntas.isEmpty()) {
            qInfo("%s no pregunta nada mientras trabaja", qPrintable(trabajo));
            return;
        }
        ++conPreguntas_;

        QStringList fallos;
        for (int n = 0; n < preguntas.size(); ++n) {
            const Peticion& q = preguntas[n];
            // The job with each answer given by a script: what the real window's answer must match.
            QMap<QString, Resultado> conGuion;
            auto segun = [&](const Respuesta& a) {
                const QString clave = QString("%1|%2|%3").arg(int(a.boton)).arg(a.cancelada).arg(a.texto);
                if (!conGuion.contains(clave))
                    conGuion[clave] = correr(*t, &q, [a](const Peticion&, const std::function<Respuesta()>&, const QElapsedTimer&) {
                        return a;
                    });
                return conGuion[clave];
            };
            QList<Gesto> gestos{{Gesto::Intro}, {Gesto::Escape}};
            bool botonesContados = false;
            for (int g = 0; g < gestos.size(); ++g) {
                for (const auto& [momentoDado, cuando] : momentos()) {
                    const int momento = momentoDado;
                    const Gesto gesto = gestos[g];
                    QList<QPointer<QWidget>> antes;
                    for (QWidget* w : QApplication::topLevelWidgets()) antes << w;
                    std::unique_ptr<Contestador> usuario;
                    Respuesta real;
                    const Resultado r = correr(*t, &q, [&](const Peticion& p, const std::function<Respuesta()>&, const QElapsedTimer& trabajo) {
                        // The job asks it now, or the user sees it at its moment.
                        while (trabajo.elapsed() < momento) QTest::qWait(int(std::clamp<qint64>(momento - trabajo.elapsed(), 1, 10)));
                        usuario = std::make_unique<Contestador>(trabajo, gesto, antes, delGuion[n].texto);
                        real = interlocutorReal()->atender(p);
                        return real;
                    });
                    if (QTest::currentTestFailed()) return;
                    const QString caso = QString("«%1» (%2), %3, %4").arg(q.titulo, q.tipo, cuando, gesto.nombre());
                    QStringList mal;
                    if (!usuario) mal << "no se ha preguntado";
                    else {
                        mal << usuario->fallos;
                        if (!usuario->contestada() && usuario->fallos.isEmpty()) mal << "no se ha contestado";
                        if (!botonesContados) {
                            botonesContados = true;
                            for (int i = 0; i < usuario->botones; ++i) gestos << Gesto{Gesto::Clic, i};
                        }
                        if (usuario->botonEsperado != Boton::Ninguno && real.boton != usuario->botonEsperado)
                            mal << QString("contestada con otro botón que «%1»").arg(usuario->esperado);
                        else if (usuario->contestada() && !(r == segun(real)))
                            mal << "el trabajo no sigue como con esa respuesta: «" + r.mensajes.left(300) + "» en lugar de «" +
                                       segun(real).mensajes.left(300) + "»";
                        qInfo("%s: aparece a los %d ms%s; «%s»", qPrintable(caso), usuario->aparece,
                              usuario->avanceVisible ? ", bajo ella la ventana de avance" : "", qPrintable(usuario->esperado));
                    }
                    if (QGuiApplication::modalWindow() || QApplication::activeModalWidget())
                        mal << "queda una ventana modal: " +
                                   (QGuiApplication::modalWindow() ? QGuiApplication::modalWindow()->title() : QString());
                    if (ventanaProgreso()) mal << "queda la ventana de avance";
                    for (const QString& x : mal) fallos << caso + ": " + x;
                    // A window left open goes, so that the next run starts as this one did.
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (!antes.contains(w) && w->isVisible() && !w->parentWidget()) w->close();
                }
            }
        }
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join("\n")));
    }
    void cleanupTestCase() {
        // Run whole, the table holds jobs that ask while they run (the import of sheets).
        if (filas_ == trabajos().size()) QVERIFY(conPreguntas_ > 0);
    }
};

PRUEBA_MAIN(PruebaPreguntaTrabajo)
#include "prueba_pregunta_trabajo.moc"
