#pragma once
#include <QString>
#include <QVariantList>

namespace plataforma {
class ConexionBD;
class ErrorBD;
struct ComprobacionBD;
}

// Shared routines of the shell.
namespace shell {

// Path of the program folder's Fichero.INI.
QString rutaFicheroIni();
// Reads a value of the program folder's Fichero.INI.
QString LeerIni(const QString& seccion, const QString& clave);
// Writes a value into the program folder's Fichero.INI (plataforma::EscribirEnIni); false with
// `error` (a reason to follow "...: ") when it could not be written, the file as it was.
bool EscribirEnIni(const QString& seccion, const QString& clave, const QString& valor, QString* error = nullptr);

// True when the query returns no row (also when the database cannot be read).
bool Tabla_vacia(const QString& sql, const QVariantList& valores = {});

// True when the file at `ruta` holds every table and saved query of the program's schema with
// the columns the program reads (plataforma::faltasEsquema) and no trigger or index the program
// does not accept (plataforma::objetosAjenos). Its pages are not read: a file that is to become
// the working database goes through plataforma::comprobarBaseDatos, which checks them too.
bool Formato_BD_correcto(const QString& ruta);
// The same check on an open connection (it only reads).
bool Formato_BD_correcto(plataforma::ConexionBD& bd);

// The program's names (application, maker, version) and its title for message boxes without
// one. No display name is set: the toolkit would append it to every window title.
void nombrarAplicacion();

// Start-up: finds the database, decides between log-in and the administrator profile and
// shows the main window with its menus in the right state. Runs again after the user
// chooses another database file.
void Main();

// The reduced menus for a database that cannot be used.
void Deshabilitar_menus();

// The three menu states set by start-up.
enum class EstadoMenus { NoEncontrada, FormatoIncorrecto, FormatoCorrecto };
void aplicarEstadoMenus(EstadoMenus estado);

// The wrong-format warning (start-up and log-in show it alike).
void avisarFormatoIncorrecto();
// The check of the working database at start-up, at the log-in and at the change of user
// (plataforma::comprobarBaseDatos, its schema), then its users read whole: a file whose users
// cannot be read for a damaged page (or bytes the engine does not take for a database) is a
// damaged file (ComprobacionBD::Danada, the engine's words as its detail), told as every damaged
// page is; one another program holds is in use.
plataforma::ComprobacionBD comprobarConUsuarios(const QString& ruta);
// The warning for a file that failed the check (plataforma::comprobarBaseDatos): damaged,
// in use, or the wrong-format warning, naming the objects the program does not accept. `ruta` is
// the file checked (the database in use when empty): a file the program may not read is named.
void avisarBaseNoValida(const plataforma::ComprobacionBD& c, const QString& ruta = QString());
// The title of the message of a file the check `c` refused: one per kind of problem, the same
// wherever it is told (plataforma::tituloErrorBD's); empty for a file it did not refuse.
QString tituloComprobacion(const plataforma::ComprobacionBD& c);

// Start-up again on the database of Fichero.INI, as after a change of database: nobody keeps
// the rights of the session before it (the log-in when the database has users).
void Iniciar_de_nuevo();

// The warning for a database another program holds locked, offering to try again (true) or
// to leave (false).
bool avisarBaseEnUso(const plataforma::ErrorBD& e);

}  // namespace shell
