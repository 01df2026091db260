// A wait for another program's lock is a job like any other. Each job of the program's one table
// (trabajos()) is run as the user runs it while another connection holds the working database in
// an exclusive transaction: a job that waits for it shows the wait (its window, shown at once, says
// what the program waits for), ends with the message that another program holds the database, and
// goes on as when left alone when the lock is let go during the wait. Run again with a gesture of
// the user made while the wait's window shows (Escape, the close button, a click on a command of
// another window, a key to its window, each followed by the main window's first toolbar command,
// clicked, by its key and by that key given and not yet read, and by the key of every button
// command the windows on screen declare): the job ends as when left alone (its messages and its
// file), no window opens or closes, nothing is asked, and no command runs, during the wait or
// after it.
#include "../common/bloqueo_bd.h"
#include "nada_cambia.h"
#include "platform/bd.h"
#include "platform/ejecutar.h"
#include "platform/errores.h"
#include "platform/progreso.h"
#include "prueba_main.h"
#include "shell/comandos.h"
#include "shell/mdi.h"
#include "trabajos_programa.h"

#include <QFileInfo>
#include <QPointer>

using namespace plataforma;
using nada_cambia::Gesto;
using nada_cambia::perturbaciones;
using nada_cambia::perturbar;
using nada_cambia::resultadoDe;
using nada_cambia::ventanasAbiertas;
using shell::MDI;

namespace {

// The title of the window of a wait for another program's lock.
const QString kTituloEspera = "Base de datos en uso";
// How long the program waits for the lock in this test (its own wait is longer): time enough, on
// a busy machine too, for the wait's window to show (a quarter of a second in) before it ends.
constexpr int kEsperaBloqueo = 1500;

// What one run of a job showed.
struct Observacion {
    int esperas = 0;      // the waits it began
    QList<int> porOrden;  // the waits each command of the user began
    bool espera = false;  // the wait's window showed
    bool hecho = false;   // the gesture was made
    QStringList inicio;   // the windows on screen at the wait's first step
    QList<QPointer<QWidget>> ventanas;
    QStringList cambios;    // the windows opened or closed meanwhile, or left after it
    QStringList preguntas;  // what the commands of the gesture asked
    QStringList ordenes;    // the commands of the user begun once the gesture was made
};

}  // namespace

class PruebaNadaCambiaEsperas : public PruebaTrabajos {
    Q_OBJECT

    int esperan_ = 0;
    QStringList noEsperan_;

    // One run of `t` writing `destino`: with the database held by another connection when
    // `bloqueada` (let go at the wait's first step when `soltar`), `g` made at the first step the
    // wait's window shows. Its messages and what it left in `destino`.
    QPair<QString, QString> correr(const Trabajo& t, const QString& destino, bool bloqueada, bool soltar, Gesto g,
                                   Observacion& o) {
        if (!t.escribeLaBase()) QFile::remove(destino);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        o = {};
        // Another program locks the file as the user gives the job's first command (what the job
        // prepares before reads it free).
        std::optional<BloqueoBD> bloqueo;
        const ObservadorOrdenes antesOrdenes = establecerObservadorOrdenes([&](const QString& n) {
            if (o.hecho) o.ordenes << (n.isEmpty() ? QString("(sin nombre)") : n);
            o.porOrden << 0;
            if (!bloqueada || bloqueo) return;
            bloqueo.emplace(bd_);
            if (!bloqueo->activo()) o.cambios << "no se ha podido bloquear la base de datos";
            establecerEsperaBloqueo(kEsperaBloqueo);
        });
        const MostradorProgreso antes = establecerMostradorProgreso([&](const QString& titulo, const QString& texto,
                                                                         double f) {
            mostrarVentanaProgreso(titulo, texto, f);
            if (titulo != kTituloEspera || f >= 1) return;
            if (f == 0) {
                ++o.esperas;
                if (!o.porOrden.isEmpty()) ++o.porOrden.last();
            }
            QWidget* v = ventanaProgreso();
            if (!v || !v->isVisible()) return;
            if (!o.espera) {
                o.espera = true;
                o.inicio = ventanasAbiertas();
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w != v) o.ventanas << w;
            } else if (const QStringList ahora = ventanasAbiertas(); ahora != o.inicio) {
                o.cambios << QString("paso %1: %2").arg(f).arg(ahora.join(", "));
            }
            if (soltar && bloqueo) bloqueo->soltar();
            if (g == Gesto::Ninguno || o.hecho) return;
            o.hecho = true;
            o.preguntas = perturbar(g, v, o.ventanas);
            if (const QStringList ahora = ventanasAbiertas(); ahora != o.inicio)
                o.cambios << "tras el gesto: " + ahora.join(", ");
        });
        QList<QPointer<QWidget>> estaban;
        for (QWidget* w : QApplication::topLevelWidgets()) estaban << w;
        const QList<Peticion> m = ejecutar(t, destino);
        // What the user gave during the job and the program has not read yet: read now.
        QCoreApplication::processEvents();
        establecerMostradorProgreso(antes);
        establecerObservadorOrdenes(antesOrdenes);
        bloqueo.reset();
        if (o.hecho) {
            QStringList ahora;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !estaban.contains(w)) ahora << w->metaObject()->className() + QString(" «%1»").arg(w->windowTitle());
            if (!ahora.isEmpty()) o.cambios << "después: " + ahora.join(", ");
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!estaban.contains(w) && w != MDI::existente() && !w->parentWidget()) {
                w->close();
                w->deleteLater();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return {textos(m), resultadoDe(destino)};
    }

private slots:
    void nada_cambia_mientras_dura_un_trabajo_data() {
        QTest::addColumn<QString>("trabajo");
        // The jobs the main window's commands start (the others are its windows' own, or write the
        // program's own files): those that may read the working database. Shared out between the
        // runs of the program (PRUEBA_PARTE of PRUEBA_PARTES): each waits for the lock several times.
        QStringList nombres;
        for (const Trabajo& t : trabajos())
            if (*t.orden && !t.propio) nombres << t.nombre;
        filasDeEstaParte(nombres);
    }
    void nada_cambia_mientras_dura_un_trabajo() {
        QFETCH(QString, trabajo);
        const Trabajo* t = ::trabajo(trabajo);
        QVERIFY(t);
        struct Espera {
            Espera() { establecerEsperaProgreso(0); }
            ~Espera() { establecerEsperaProgreso(-1); }
        } espera;
        hastaDondeLlegue_ = true;
        preparar(*t);
        if (QTest::currentTestFailed()) return;
        MDI::existente()->show();  // as the user sees it: the mouse reaches its toolbar
        establecerAbridor([](const QUrl&) { return true; });
        shell::establecerLanzador([](const QStringList& p) { return p.value(0); });
        const QString destino = destinoDe(*t);

        Observacion o;
        const QPair<QString, QString> bloqueada = correr(*t, destino, true, false, Gesto::Ninguno, o);
        if (QTest::currentTestFailed()) return;
        if (!o.espera) {
            // A job that never waits for the file (it does not read the database, or ends before).
            QVERIFY2(!bloqueada.first.contains("en uso"),
                     qPrintable("no muestra que espera, pero dice: " + bloqueada.first));
            noEsperan_ << trabajo;
            qInfo("%s no espera: %s", qPrintable(trabajo), qPrintable(bloqueada.first.left(200)));
            return;
        }
        ++esperan_;
        QVERIFY2(o.cambios.isEmpty(), qPrintable(o.cambios.join("\n")));
        // One wait for the file for each command the user gave, then the message.
        QVERIFY2(std::all_of(o.porOrden.cbegin(), o.porOrden.cend(), [](int n) { return n <= 1; }),
                 qPrintable(QString("esperas por orden: %1").arg([&] {
                     QStringList l;
                     for (int n : std::as_const(o.porOrden)) l << QString::number(n);
                     return l.join(", ");
                 }())));
        QVERIFY2(bloqueada.first.contains("en uso por otro programa"), qPrintable(bloqueada.first));

        // The lock let go during the wait: the job goes on as with the file free.
        const QPair<QString, QString> libre = correr(*t, destino, false, false, Gesto::Ninguno, o);
        const QPair<QString, QString> soltada = correr(*t, destino, true, true, Gesto::Clic, o);
        QVERIFY2(o.espera, "la espera no se muestra");
        QVERIFY2(soltada == libre, qPrintable(QString("al quedar libre: «%1» %2 en lugar de «%3» %4")
                                                  .arg(soltada.first, soltada.second, libre.first, libre.second)));
        QVERIFY2(o.cambios.isEmpty() && o.preguntas.isEmpty() && o.ordenes.isEmpty(),
                 qPrintable((o.cambios + o.preguntas + o.ordenes).join("\n")));

        QStringList fallos;
        for (const auto& [gesto, nombre] : perturbaciones()) {
            const QPair<QString, QString> r = correr(*t, destino, true, false, gesto, o);
            if (QTest::currentTestFailed()) return;
            QStringList mal;
            if (!o.hecho) mal << "la espera no se muestra";
            if (!o.preguntas.isEmpty()) mal << "se ha preguntado: " + o.preguntas.join(", ");
            if (!o.ordenes.isEmpty()) mal << "se han ejecutado órdenes: " + o.ordenes.join(", ");
            if (!o.cambios.isEmpty())
                mal << "ventanas abiertas o cerradas: antes " + o.inicio.join(", ") + "; " + o.cambios.join("; ");
            if (r.first != bloqueada.first) mal << "mensajes «" + r.first + "» en lugar de «" + bloqueada.first + "»";
            if (r.second != bloqueada.second) mal << "resultado " + r.second + " en lugar de " + bloqueada.second;
            for (const QString& m : std::as_const(mal)) fallos << nombre + ": " + m;
        }
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join("\n")));
    }
    void cleanupTestCase() {
        qInfo("%d trabajos esperan a la base de datos; no esperan: %s", esperan_, qPrintable(noEsperan_.join(", ")));
        // Run whole, the table holds jobs that wait (the database tools among them).
        if (esperan_ + noEsperan_.size() > 1) QVERIFY(esperan_ > 0);
    }
};

PRUEBA_MAIN(PruebaNadaCambiaEsperas)
#include "prueba_nada_cambia_esperas.moc"
