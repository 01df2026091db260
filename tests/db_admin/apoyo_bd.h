#pragma once
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/programa.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QFile>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>
#include <sys/types.h>

// The main window on a fresh database (no users: the administrator profile), with the database
// tools' commands registered as the program does.
void abrirProgramaConHerramientas(EntornoPrueba& entorno, const QString& rutaBD);

// Number of rows of a table of the file at `ruta` (-1 when it cannot be read).
int contarFilas(const QString& ruta, const QString& tabla);

// Every row that `sql` reads from the file at `ruta`, each as its list of values.
QList<QVariantList> leerFilas(const QString& ruta, const QString& sql);

// The whole content of a file.
QByteArray leerFichero(const QString& ruta);

// Answers the next save or open dialog with `ruta`.
void responderFichero(Guion& g, const QString& tipo, const QString& ruta);

// Runs CUERPO in a child process (never left hanging: an alarm ends it after a minute) and waits
// for it; the child's pid when CUERPO killed it with SIGKILL (as kill -9), else -1. The child
// paints no progress window: painting waits on the toolkit's drawing threads, which a forked
// child does not have.
pid_t matadoEnUnHijo(const std::function<void()>& cuerpo);

// Runs `orden` with the file rights of an ordinary user when the test runs as the superuser (who
// writes anywhere, a read-only folder included), as itself otherwise. What `orden` reads must be
// open to others.
void comoUsuarioCorriente(const std::function<void()>& orden);

// Every entry of a folder, hidden ones and folders included, by name.
QStringList contenido(const QString& carpeta);

// Runs `orden`, which checks files whole `veces` times (every page, with its progress shown), and
// checks that each time the bar went from its start to its end: rising in many steps close to its
// end before the window went, not stopping part of the way.
void comprobacionHastaElFinal(const std::function<void()>& orden, int veces = 1);

// What is wrong with the form of the progress window `v` ("" when nothing): a minimise or maximise
// button (the window manager puts its own unless the window names its buttons), or room under
// its bar where no button is (each button it shows lies under the bar, the window's margin under
// the last).
QString formaVentanaProgreso(const QWidget* v);

// The records of scratch folders in the per-user settings (plataforma::carpetaRegistroTemporales),
// by name, but that of the running program's own scratch folder (plataforma::carpetaTemporal),
// which lives as long as the program does and is recorded in whatever settings folder was in use
// when it was first asked for.
QStringList registrosDeTemporales();

// How a name reaches a database file that lies in another folder: a symbolic link holding the
// file's absolute path; a relative link, which lies in a folder the name reaches through a link
// of its own (where the name's folder is new: its "../.." leads out of the folder the link
// really lies in, not out of the one the name shows); a chain of two, an absolute link to a
// relative one, the second in a folder reached through a link.
enum class Enlace { Ninguno, Absoluto, Relativo, Cadena };
struct TipoEnlace {
    Enlace enlace;
    const char* nombre;  // for a test's row: "enlace absoluto", ...
};
// The three kinds of link (Enlace::Ninguno left out).
const QList<TipoEnlace>& tiposEnlace();
// Makes the name `nombre` reach the existing file `fichero` through a link of kind `enlace`,
// making the folders it needs (those of the chain beside the file's folder).
void enlazar(Enlace enlace, const QString& nombre, const QString& fichero);

// Another program of the engine killed (SIGKILL) in the middle of a write into the database at
// `ruta`: `sql` and many pages more written in one transaction with a small cache, so that the
// engine has written pages into the file before its commit (a table "relleno" among them). Its hot
// journal stays beside the file (the file the engine opens: `ruta` may reach it through a link).
void escrituraMatada(const QString& ruta, const QByteArray& sql);
// Another program of the engine that turns the database at `ruta` to WAL mode, commits `sql` and is
// killed (SIGKILL) before it lets the file go: the commit is in the log alone, which stays beside
// the file with its shared memory.
void confirmadoEnWal(const QString& ruta, const QByteArray& sql);
