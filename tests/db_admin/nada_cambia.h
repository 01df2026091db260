#pragma once
// What the tests of a job's hold on the program share (prueba_nada_cambia and the programs that
// add rows of their own): a job run as the user runs it, its progress shown in the real window at
// once, then run again with a gesture of the user made while its window shows (Escape, the
// window's close button, a click on a command of another window, a key to its own window), each
// followed by a click and the key of the main window's first toolbar command (made at once and
// also left in the queue, as the window system leaves what the user gives a busy program) and the
// key of every button command the windows on screen declare. The run's messages and what it
// left are those of the run left alone, no window opens or closes during a job and none after it
// that the run left alone did not open; a job that can stop cleanly stops at Escape and the close
// button, says so and leaves the working database as it was. With RESTAURANTE_CAPTURAS naming a
// folder, a picture of the screen is saved there as each job's window first shows.
//
//     class MiPrueba : public PruebaNadaCambia { ... };
//     comprobarNadaCambia("mi trabajo", {[&] { return ejecutarlo(); }, [&] { return resultadoDe(fichero); }}, true);
#include "platform/dialogo.h"
#include "trabajos_programa.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QToolButton;
class QWidget;

namespace nada_cambia {

enum class Gesto { Ninguno, Escape, Cierre, Clic, Tecla };

// The gestures made while a job runs, each with its name.
const QList<QPair<Gesto, QString>>& perturbaciones();

// The windows on screen but the job's progress window: the top-level ones and the main window's
// child windows, each by its class, name and title.
QStringList ventanasAbiertas();

// The main window's first command on its toolbar (a key that opens no drop-down list).
QToolButton* ordenDeLaVentanaPrincipal();

// What a job left in its file, to be compared: a workbook's cells, an archive's entries, a
// database's rows table by table, a PDF's pages and content (its dates and identifiers left out),
// or the file's bytes.
QString resultadoDe(const QString& ruta);

// Makes `g` on the progress window `v`, then the main window's first command (a click and its
// key, at once and left in the queue) and the key of every button command the windows
// `ventanas` declare: what those commands asked (nothing, while a job holds the program).
QStringList perturbar(Gesto g, QWidget* v, const QList<QPointer<QWidget>>& ventanas);

// A probe of whether the program reads its events: an event posted to it (poner) counts in
// `leidas` once the program has read it.
class Sonda : public QObject {
public:
    static constexpr QEvent::Type kSenal = QEvent::Type(QEvent::User + 116);
    void poner();
    int leidas = 0;

protected:
    bool event(QEvent* e) override;
};

// What one run of a job showed.
struct Observacion {
    bool progreso = false;   // it told its progress
    bool mostrada = false;   // its window showed
    bool detenible = false;  // its window has a button to stop it
    bool hecho = false;      // the gesture was made
    bool enCurso = false;    // a job of the run has started and not ended
    bool sinLeer = false;    // a job of the run ended without reading what it was given while it showed
    QStringList inicio;      // the windows on screen at the first step of the job running
    QList<QPointer<QWidget>> ventanas;  // those windows, at the first job's first step
    QStringList cambios;     // the windows opened or closed during a job
    QStringList preguntas;   // what the commands of the gesture asked
    QStringList despues;     // the windows on screen once the run has ended
    QStringList textos;      // what its progress window told, in order (a text once)
    qint64 milisegundos = 0; // how long the run took
};

// One run of a job: it is run (its messages come back) and what it left is read.
struct Corrida {
    std::function<QList<plataforma::Peticion>()> ejecutar;
    std::function<QString()> resultado;
};

}  // namespace nada_cambia

// The base of the tests: PruebaTrabajos's jobs, and the runs with and without gestures.
class PruebaNadaCambia : public PruebaTrabajos {
    Q_OBJECT

protected:
    // One run of `c` with the gesture `g` made at the first step its window shows: its messages
    // and what it left.
    QPair<QString, QString> correr(const nada_cambia::Corrida& c, nada_cambia::Gesto g, nada_cambia::Observacion& o);
    // The job `nombre` run alone, then once with each gesture (those of `gestos`, every one when
    // empty): fails on what changed, and on a job that reads none of the events it is given while
    // its window shows (an event posted as its window first shows is still unread at its end). A
    // job that tells no progress is counted and named, and fails when `debeMostrarse` (every job
    // of the table but those that write the program's own files).
    void comprobarNadaCambia(const QString& nombre, const nada_cambia::Corrida& c, bool debeMostrarse = false,
                             const QList<nada_cambia::Gesto>& gestos = {});
    // The job of the table (trabajos()) named `trabajo`, as the user runs it.
    void comprobarTrabajoDeLaTabla(const QString& trabajo);
    // At the end: how many jobs showed their progress; run whole (`filas` rows ran), some did.
    void resumir(int filas);

    int conProgreso_ = 0, sinProgreso_ = 0;
    QStringList pasados_;

private:
    QString captura_;  // the name of the picture of the run under way (RESTAURANTE_CAPTURAS)
};
