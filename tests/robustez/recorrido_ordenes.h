#pragma once
// Every command of every record window, reached as the user reaches it (toolbar keys and their
// drop-down entries, the card's buttons, clicks and double clicks on the grids, the pop-up menus
// they open, the lists, the tabs, leaving a box), for the tests that run them all under one
// condition: the database held by another program, the file replaced under the window, every
// text prompt answered with a text too long.
//
// The windows are a table: a window is one more row (its registry name, the rows it needs in
// the test data); the commands are found on the window itself.
#include "bloqueo_bd.h"
#include "entorno.h"
#include "platform/dialogo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;
namespace registro {
class Formulario_registro;
}

namespace recorrido {

// One record window of the table.
struct Ventana {
    QString nombre;       // its name in the main window's registry
    QString preparacion;  // SQL run on the test data before the window opens
};

// Every record window (robustez::ventanas(), the registry's).
const QList<Ventana>& ventanas();

// What the message says when another program holds the database.
extern const QString kEnUso;

QByteArray leerFichero(const QString& ruta);

// While it lives, the connections the program opens wait 20 ms for a lock instead of the
// program's five seconds: a test that holds the database does not wait that long at each refusal.
class EsperaCorta {
public:
    EsperaCorta();
    ~EsperaCorta();
    EsperaCorta(const EsperaCorta&) = delete;
    EsperaCorta& operator=(const EsperaCorta&) = delete;

private:
    int antes_;
};

// Answers every prompt as a user going ahead would: Yes and Accept, the first item of a list,
// a date, a text; cancels file dialogs and anything it does not know. Records what was asked.
class Contestador : public plataforma::Interlocutor {
public:
    Contestador();
    ~Contestador() override;
    void reiniciar();
    bool cerrando = false;  // closing windows between commands: changes are not saved
    // Another program takes the database `rutaBloqueo` once prompt number `bloquearEn` (from 1)
    // has been answered, and holds it until `bloqueo` is reset.
    int bloquearEn = 0;
    QString rutaBloqueo;
    std::optional<BloqueoBD> bloqueo;
    // The answer to the lists of the database, when not the usual one.
    QString eleccion;
    // Text prompts answered with 10 000 characters, cut where the prompt stops typing (its
    // length; none when it has none), as the dialog library and the input box do.
    bool largos = false;

    plataforma::Respuesta atender(const plataforma::Peticion& p) override;
    QList<plataforma::Peticion> mensajes() const;

    QList<plataforma::Peticion> pedidas;

private:
    plataforma::Interlocutor* anterior_ = nullptr;
};

// What a real message box does to the window beneath it while it is open: a modal window that
// takes the activation (and the focus) in an event loop of its own, and closes once it has them.
// A window deleted under a command while its box is open is met there, as in the program.
void comoUnaCajaModal();
// The boxes among `pedidas` that tell something (a message with only "Aceptar"), as
// "title: main text".
QStringList avisos(const QList<plataforma::Peticion>& pedidas);

// What the window shows: every box, list, tick, grid cell, tab, label, toolbar state, caption.
QStringList foto(registro::Formulario_registro* w);
// The first lines where two pictures of a window differ, for a failure's message.
QString diferencias(const QStringList& a, const QStringList& b);

// The commands of every tab of the window, by name: those on a tab not shown carry the tab they
// need ("en:<tabs>:<i>|<command>"), which `elegirSolapa` chooses before the command runs. A
// window that is not a record window gives the keys of its toolbars, named, with the rest.
QStringList ordenesConSolapas(QWidget* w);
// Chooses the tab a command needs (outside the lock) and gives the command itself.
QString elegirSolapa(QWidget* w, const QString& id);
// Runs the command `id` on the window; pop-up entries it opens are added to `mas`. False when
// the command is not there (any more) on this window.
bool ejecutar(QWidget* w, const QString& id, QStringList* mas);
// The entries of the pop-up menus a command opened, added to the commands still to run, on the
// same tab as the command.
void anadirEmergentes(QStringList& ordenes, const QString& id, const QStringList& emergentes);
void cerrarMenus();

// What a command must not do while the database is held: show a list of the database (it would
// be empty; the command says that the database is in use instead), or ask about changes that a
// window it failed to open never had ("El registro se ha visto modificado...").
QStringList trasElAviso(const Contestador& c, const QString& id);

// The whole program on a copy of the test data for each test function (the program's report
// definitions beside it: the prints reach the database), started as the administrator, as after
// the master log-in.
class PruebaOrdenes : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<EntornoPrueba> entorno_;
    QString base_;  // the test data, never opened
    QString bd_;    // this function's copy of it, the program's database
    int copia_ = 0;

    // Closes every window but the main one, changes dropped.
    void cerrarVentanas(Contestador& c);
    // The record window of registry name `nombre`, opened and loaded.
    registro::Formulario_registro* abrir(const QString& nombre);
    // The window of the test function's row ("fila"), its own rows written in the test data.
    const Ventana& ventanaDeLaFila();
    // Before a command of the walk: the record window `nombre` opened anew (the others closed,
    // changes dropped) when `reabrir` says so or the window is gone; `reabrir` cleared. False when
    // it does not open.
    bool reabrirSiHaceFalta(QPointer<registro::Formulario_registro>& w, const QString& nombre, Contestador& c,
                            bool& reabrir);
    // Runs command `id` of the walk (`orden`: the command, its tab chosen) on the window, the
    // entries of the pop-up menus it opens added to `ordenes`, the events it left processed and
    // every menu closed. False when the command is not there (any more).
    static bool hacerOrden(QWidget* w, QStringList& ordenes, const QString& id, const QString& orden);
    // Whether the next command starts on the window opened anew: the command closed it, changed
    // what it shows (`antes`, its picture before) or opened another window.
    static bool haCambiado(registro::Formulario_registro* w, const QStringList& antes);
    // A row of test data for each window of the table: "fila", its place in `ventanas()`. With
    // `partes`, only the windows of part `parte` (1 to `partes`), for a test built as several
    // programs that share the windows out.
    static void filasVentanas(int parte = 1, int partes = 1);

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
};

}  // namespace recorrido
