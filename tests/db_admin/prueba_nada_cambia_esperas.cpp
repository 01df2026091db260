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
// after it. Every wait the run begins shows (none waits unseen: a second wait begun while the first
// one reads the events, an activation's), and each wait reads the events it was given while it
// lasts. The same holds for the writes of a record window: the delete, the lock taken while its
// question is up and answered through a box that takes the activation as a message box does, and
// a save the lock refuses at its limit (one wait shown, no second one).
#include "../common/bloqueo_bd.h"
#include "caja_modal.h"
#include "nada_cambia.h"
#include "platform/bd.h"
#include "platform/ejecutar.h"
#include "platform/errores.h"
#include "platform/progreso.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "guion.h"
#include "shell/comandos.h"
#include "shell/mdi.h"
#include "trabajos_programa.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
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

// The record window whose writes are run, the records it shows and what the save types.
const QString kVentana = "Productos";
const QString kProductos = "DELETE FROM PRODUCTOS WHERE IDPRODUCTO IN (1, 2);"
                           "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, NUMPRODUCTO) VALUES "
                           "(1, 'MERLUZA', 'kg', 1001), (2, 'RAPE', 'kg', 1002);";
const QString kNombreTecleado = "MERLUZA DEL CANTÁBRICO";
// One run: what is set up first with the file free, what the user does (its messages come back)
// and what it left.
struct Corrida {
    std::function<void()> preparar;
    std::function<QList<Peticion>()> ejecutar;
    std::function<QString()> resultado;
};

// The rows of the record window's writes.
const QString kEliminar = "eliminar un registro, bloqueada al preguntar";
const QString kGuardar = "guardar un registro";

// What one run of a job showed.
struct Observacion {
    int esperas = 0;      // the waits it began and showed
    int ocultas = 0;      // the waits it began that never showed
    bool sinLeer = false;  // a wait ended without reading what it was given while it showed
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
    // During a run whose file is locked as its command asks its question: what locks it.
    std::function<void()> bloquearAlPreguntar_;

    // One run of `c`: with the database held by another connection when `bloqueada` (let go at
    // the wait's first step when `soltar`), `g` made at the first step the wait's window shows.
    // The file is locked as the user gives the run's first command, or with `alPreguntar` as that
    // command asks its question (answered Sí through a box that stands for the message box).
    // Its messages and what it left.
    QPair<QString, QString> correr(const Corrida& c, bool bloqueada, bool soltar, Gesto g, Observacion& o,
                                   bool alPreguntar = false) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        o = {};
        if (c.preparar) c.preparar();
        // Another program locks the file as the user gives the job's first command (what the job
        // prepares before reads it free).
        std::optional<BloqueoBD> bloqueo;
        auto bloquear = [&] {
            if (!bloqueada || bloqueo) return;
            bloqueo.emplace(bd_);
            if (!bloqueo->activo()) o.cambios << "no se ha podido bloquear la base de datos";
            establecerEsperaBloqueo(kEsperaBloqueo);
        };
        const ObservadorOrdenes antesOrdenes = establecerObservadorOrdenes([&](const QString& n) {
            if (o.hecho) o.ordenes << (n.isEmpty() ? QString("(sin nombre)") : n);
            o.porOrden << 0;
            if (!alPreguntar) bloquear();
        });
        bloquearAlPreguntar_ = alPreguntar ? std::function<void()>(bloquear) : std::function<void()>();
        // Whether each wait read what it was given while it showed: an event posted as it shows.
        nada_cambia::Sonda sonda;
        int senales = 0;
        // The window under the wait's: the window system gives it the activation back when the
        // wait's window goes.
        QPointer<QWidget> bajo;
        const int empezadas = esperasEmpezadas();
        const MostradorProgreso antes = establecerMostradorProgreso([&](const QString& titulo, const QString& texto,
                                                                         double f) {
            mostrarVentanaProgreso(titulo, texto, f);
            if (titulo != kTituloEspera) return;
            if (f >= 1) {
                if (senales > sonda.leidas) o.sinLeer = true;
                senales = sonda.leidas;
                if (bajo && !ventanaProgreso()) bajo->activateWindow();
                bajo = nullptr;
                return;
            }
            if (f == 0) {
                ++o.esperas;
                if (!o.porOrden.isEmpty()) ++o.porOrden.last();
            }
            QWidget* v = ventanaProgreso();
            if (!v || !v->isVisible()) return;
            if (senales == sonda.leidas) {
                sonda.poner();
                ++senales;
            }
            if (!bajo) bajo = v->parentWidget() ? v->parentWidget()->window() : MDI::existente();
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
        const QList<Peticion> m = c.ejecutar();
        o.ocultas = esperasEmpezadas() - empezadas - o.esperas;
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
        bloquearAlPreguntar_ = {};
        return {textos(m), c.resultado()};
    }

    // The run of a job of the table writing `destino`.
    Corrida corridaDe(const Trabajo& t, const QString& destino) {
        Corrida c;
        c.preparar = [&t, destino] {
            if (!t.escribeLaBase()) QFile::remove(destino);
        };
        c.ejecutar = [this, &t, destino] { return ejecutar(t, destino); };
        c.resultado = [destino] { return resultadoDe(destino); };
        return c;
    }

    // The run of a write of the record window kVentana, open on its first record (the records
    // of kProductos put back and the window opened before each run, the file free): its delete
    // (`borrar`), or a save of its name typed anew.
    Corrida corridaDeVentana(bool borrar) {
        Corrida c;
        c.preparar = [this, borrar] {
            EntornoPrueba::ejecutarSql(bd_, kProductos);
            auto* f = qobject_cast<registro::Formulario_registro*>(abrirVentana(kVentana));
            [&] { QVERIFY2(f, qPrintable(kVentana)); }();
            if (!f) return;
            f->pulsarBoton("Primero");
            if (borrar) return;
            const QList<QLineEdit*> nombres = f->cajasDeNombre();
            [&] { QVERIFY(!nombres.isEmpty()); }();
            if (!nombres.isEmpty()) nombres.first()->setText(kNombreTecleado);
        };
        c.ejecutar = [this, borrar] {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            // The delete's question: the file locked meanwhile (bloquearAlPreguntar_), answered Sí
            // through a box that takes the activation as the message box does.
            if (borrar)
                g.responderCon("mensaje", [this](const Peticion&) {
                    if (bloquearAlPreguntar_) bloquearAlPreguntar_();
                    pruebas::cajaModal(true);
                    return Respuesta::boton_(Boton::Si);
                });
            auto* f = qobject_cast<registro::Formulario_registro*>(MDI::existente()->primeraVentanaHija());
            [&] { QVERIFY2(f, qPrintable(kVentana)); }();
            if (!f) return g.mensajes();
            auto* accion = f->findChild<QAction*>(borrar ? "Borrar" : "Guardar");
            [&] { QVERIFY(accion); }();
            if (accion) accion->trigger();
            const QList<Peticion> m = g.mensajes();
            f->establecerModificado(false);
            cerrarVentanas();
            return m;
        };
        c.resultado = [this] { return resultadoDe(bd_); };
        return c;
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
        // The writes of a record window (the base's delete and save), which every window shares.
        nombres << kEliminar << kGuardar;
        filasDeEstaParte(nombres);
    }
    void nada_cambia_mientras_dura_un_trabajo() {
        QFETCH(QString, trabajo);
        const bool deVentana = trabajo == kEliminar || trabajo == kGuardar;
        const bool alPreguntar = trabajo == kEliminar;
        const Trabajo* t = deVentana ? &trabajos().first() : ::trabajo(trabajo);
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
        const Corrida c = deVentana ? corridaDeVentana(trabajo == kEliminar) : corridaDe(*t, destino);

        Observacion o;
        const QPair<QString, QString> bloqueada = correr(c, true, false, Gesto::Ninguno, o, alPreguntar);
        if (QTest::currentTestFailed()) return;
        // Every wait shows, and reads what it is given.
        QVERIFY2(o.ocultas == 0, qPrintable(QString("%1 esperas sin mostrarse").arg(o.ocultas)));
        QVERIFY2(!o.sinLeer, "una espera no lee los eventos mientras se muestra");
        if (!o.espera) {
            QVERIFY2(!deVentana, "no muestra que espera");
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
        const QPair<QString, QString> libre = correr(c, false, false, Gesto::Ninguno, o, alPreguntar);
        const QPair<QString, QString> soltada = correr(c, true, true, Gesto::Clic, o, alPreguntar);
        QVERIFY2(o.espera, "la espera no se muestra");
        QVERIFY2(soltada == libre, qPrintable(QString("al quedar libre: «%1» %2 en lugar de «%3» %4")
                                                  .arg(soltada.first, soltada.second, libre.first, libre.second)));
        QVERIFY2(o.cambios.isEmpty() && o.preguntas.isEmpty() && o.ordenes.isEmpty(),
                 qPrintable((o.cambios + o.preguntas + o.ordenes).join("\n")));

        QStringList fallos;
        for (const auto& [gesto, nombre] : perturbaciones()) {
            const QPair<QString, QString> r = correr(c, true, false, gesto, o, alPreguntar);
            if (QTest::currentTestFailed()) return;
            QStringList mal;
            if (!o.hecho) mal << "la espera no se muestra";
            if (o.ocultas > 0) mal << QString("%1 esperas sin mostrarse").arg(o.ocultas);
            if (o.sinLeer) mal << "una espera no lee los eventos mientras se muestra";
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
