#pragma once
#include "error_fichero.h"

#include <QString>
#include <functional>
#include <stdexcept>

class QObject;
class QEvent;

// What the user is told when something fails, and how a command keeps a failure from ending
// the program.
//
// Libraries and the system report failures in their own words, mostly English ("database is
// locked", "Not a zip archive", "Error creating output xlsx file. Usually a permissions error.",
// "Unknown error"). Every message built from such a text says, in Spanish, what happened and
// what the user can do, and keeps the library's text in the message box's details. This file is the one place
// that turns those texts into Spanish.
//
// Every command of a window runs through `ejecutarOrdenDelUsuario`, declared with the gesture
// that reaches it (conectarOrden and ordenAlEvento in ordenes.h): the command check comes first
// (the session's), then a database or file error it lets out is told in a message and the
// command ends there.
//
//     plataforma::conectarOrden(boton, &QPushButton::clicked, this, [this] { Imprimir(); });
namespace plataforma {

class ErrorBD;

// The message for a failure that a library or the system reported in its own words: a Spanish
// sentence saying what happened, then, after a blank line, the library's text. `ruta` is the
// file or folder that was being read or written, when known: a write that failed ("Unknown
// error", "File too large", an I/O error) is told as a full disk when that disk has no room
// left; the engine's full disk is then that file's disk. A text this file does not know, or
// one already explained (holding a detail), comes back unchanged (the program's own Spanish
// messages among them).
QString explicarError(const QString& textoBiblioteca, const QString& ruta = QString());

// The message for a failed system call: a Spanish sentence naming the cause that the error
// number `codigo` (errno) stands for, and the system's own text (in whatever language the C
// library speaks, or `detalle` when given) as the message's detail. `ruta` as above. Every
// system error that reaches a message passes here: the cause is told by its number, never by
// the system's words, which a machine without a Spanish locale gives in English.
QString explicarErrorSistema(int codigo, const QString& ruta = QString(), const QString& detalle = QString());

// What failed, for a step whose failure a library or the system told in `texto`: the text
// explained (explicarError) when this file knows it, else `frase` with the text as its detail;
// a text already explained (one holding a detail) comes back as it is. Never the library's
// words alone.
QString explicarFallo(const QString& frase, const QString& texto, const QString& ruta = QString());

// `texto` with its first letter in lower case: a reason that follows "...: " in a message.
QString enLinea(const QString& texto);

// The same for a report definition that cannot be read: `detalle` is the parser's text.
QString explicarDefinicionDanada(const QString& informe, const QString& detalle);

// `frase`, then the library's text as the message's detail (see comoDetalle in dialogo.h: the
// message box shows it under "Mostrar detalles..."; the text left out when empty).
QString conDetalle(const QString& frase, const QString& detalle);
// True when `texto` holds one of the libraries' own (English) texts that explicarError knows.
bool contieneTextoBiblioteca(const QString& texto);

// Free space of the disk that holds `ruta` (or its nearest existing folder), in bytes; -1 when
// unknown. Tests replace it.
using MedidorEspacio = std::function<qint64(const QString& ruta)>;
void establecerMedidorEspacio(MedidorEspacio m);
qint64 espacioLibre(const QString& ruta);

// The one message of a database with a damaged page, wherever the program finds it (an
// operation that reads the page, the check of the start-up, a log-in or a file chosen, the
// compaction's refusal), titled kTituloBaseDanada. Its advice is the backup: a compaction
// rewrites what it can read and cannot mend a page that cannot be read.
inline const QString kTituloBaseDanada = QStringLiteral("Base de datos dañada");
QString textoBaseDanada();
// The titles of the other kinds of problem a database gives, the same wherever it is told: a
// database not found, one the program may not read, one another program holds locked, one that
// is not of the program's format.
inline const QString kTituloBaseNoEncontrada = QStringLiteral("La Base de Datos no se ha encontrado");
inline const QString kTituloSinPermisoLectura = QStringLiteral("Sin permiso para leer la base de datos");
inline const QString kTituloBaseEnUso = QStringLiteral("Base de datos en uso");
inline const QString kTituloFormatoIncorrecto = QStringLiteral("Formato de base de datos incorrecto");
inline const QString kTituloEscrituraAMedias = QStringLiteral("Escritura a medias en la base de datos");

// The title of every failure of a report (one that cannot be prepared, its data that cannot be
// read), wherever the print was asked.
inline const QString kTituloInformes = QStringLiteral("Imprimir informes");

// The code of a database error that stops a save for a reason the program states in its text
// (a record it needs was deleted meanwhile): told titled "Guardar datos".
inline const QString kCodigoErrorGuardado = "guardado";

// The title of the message of a database error: one per kind of problem, wherever it is told (a
// damaged file kTituloBaseDanada, one not found, not readable, in use, of another format or no
// database of the program's at all by the titles above, a refused session "Inicio de sesión", a stopped save "Guardar datos"); any other
// refusal of the engine "Error Nº " and its code, an error without a code the program's title.
QString tituloErrorBD(const ErrorBD& e);

// The messages of a failed command: a database error titled by tituloErrorBD, a report's error
// "Imprimir informes", any other error titled with the program's title, all with the
// exclamation icon. The hourglass pointer is put away first. Inside a command (the outermost
// ejecutarAvisandoErrores, with all it runs) a message is shown once: one already told during it
// (the same title and main text, whatever the library's detail) counts as told but is not shown
// again, so that one damaged page or one file gone that several reads of a command meet is told
// once. A command of the user reached from a modal window the command opened (a deeper event
// loop) is another gesture: it tells its own messages.
// While such a message's box is open, what runs in its event loop (a list refilled as a window
// takes the activation, a command reached as a box loses the focus) belongs to the command that
// opened it: it is no gesture of the user, who can only answer the box.
void avisarErrorBD(const ErrorBD& e);
void avisarError(const std::exception& e);
// What the message of a database error tells, as a key: a message that tells the same failure in
// words of its own (a report's data that cannot be read) carries it, so that one command tells
// the failure once.
QString causaDe(const ErrorBD& e);
// A failure told in the caller's words and title (a report that cannot be prepared), as
// avisarError tells its messages: once per command, and not when the command has already told
// `causa` (causaDe), the failure it comes from.
void avisarFallo(const QString& texto, const QString& titulo, const QString& causa = QString());
// True while the box of a failure is open: what changes a window meanwhile (a box the focus left
// for the message, recomputing what follows from it) is the program's doing, never work typed.
bool avisoAbierto();
// How many errors have been told so far. A handler that runs a step of another window which
// may fail (opening a record in detail) compares it before and after, and leaves its own window
// as it was when the step told an error.
int erroresAvisados();

// Runs `paso` telling the errors it lets out: a database, file, report or memory error is told
// (avisarError) and the step ends there; nothing of it reaches the event loop. No check is asked:
// a step of the program (a window's first load, giving up declined changes) or of the log-in,
// and every command of the user inside ejecutarOrdenDelUsuario. While it runs, a command of the
// user it starts belongs to it and is not checked again. False when it ended on an error.
bool ejecutarAvisandoErrores(const std::function<void()>& paso);

// The check every command of the user passes before it runs, set by the session: false when the
// command may not run (the file logged in on changed; the log-in has been asked again).
using ComprobacionOrden = std::function<bool()>;
void establecerComprobacionOrden(ComprobacionOrden comprobacion);
// The seam of every command of the user, whatever window and control it comes from (a menu entry,
// a toolbar key, a button, a grid's click, a list): the check above first, then the command as
// ejecutarAvisandoErrores runs it. A command run inside another (a step of the command that
// opened a window, a signal a command sent) belongs to that one, checked once. `declarada` is
// the name the command was declared under (ordenes.h; the main window's command table names its
// own). False when the check refused it or it ended on an error.
bool ejecutarOrdenDelUsuario(const std::function<void()>& orden, const QString& declarada = QString());

// Told, as each outermost command of the user begins (before its check), the name it was
// declared under, empty for one run without a declaration. For the tests; returns the observer
// it replaces.
using ObservadorOrdenes = std::function<void(const QString& declarada)>;
ObservadorOrdenes establecerObservadorOrdenes(ObservadorOrdenes observador);

// An action left for the end of the command now running (at the end of the innermost
// ejecutarAvisandoErrores, after its messages), or, asked outside any command, run from the event
// loop once no modal window waits for an answer. Only from the application's thread.
void despuesDeLaOrden(std::function<void()> accion);

// A rule of the program that its own code broke (a step reached without what it requires, such
// as a record window showing another record before the changes on screen were settled). It is
// told to the warning set here, which every test program makes a failure, so that no new path
// that breaks the rule passes the tests; without one it is logged as a critical message. The
// program goes on. Returns the warning it replaces.
using AvisoReglaRota = std::function<void(const QString& regla)>;
AvisoReglaRota establecerAvisoReglaRota(AvisoReglaRota aviso);
void avisarReglaRota(const QString& regla);

// The last line: an error that got past every command's own handling (the application's
// event dispatch caught it). It is logged and shown; the program goes on.
void atenderErrorEscapado(const QObject* receptor, const QEvent* evento, const std::exception* e);

}  // namespace plataforma
