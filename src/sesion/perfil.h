#pragma once
#include "platform/programa.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>

// The rights profile of the person at the keyboard, the three program-wide keys and the session
// (the database somebody logged in to). Below the shell and the record windows, which read them;
// the windows that fill them (the log-in, the users) sit above.
namespace acceso {

// Areas of the rights profile (`Modulo_permiso`).
enum Modulo_permiso : int {
    kVinos = 0, kBodegas, kProductos, kTest_Rendimiento, kTes, kProveedores, kFichas, kMenus, kCartas,
    kClientes, kCubiertos, kRaciones, kUsuarios, kHerramientas, kNumModulos
};

using Permisos = std::array<bool, kNumModulos>;
inline Permisos Permisos_A{};  // add
inline Permisos Permisos_I{};  // print
inline Permisos Permisos_M{};  // modify
inline Permisos Permisos_B{};  // delete

// Empty until somebody logs in; then the name as typed, upper-cased, or "Administrador".
// Emptied with the profile (Limpiar_perfil): it names the user whose rights apply.
inline QString Usuario_actual;
// True while the profile holds nobody's rights (cleared for a log-in that was then cancelled,
// or for a change of user that could not open the database): nobody is logged in, not even the
// administrator of a database without users, until the next session begins.
inline bool Sin_usuario = false;

// The three keys as kept in the settings store: a salted hash, an older clear value, or
// empty (no key: its check never asks).
inline QString Clave_acceso;
inline QString Clave_modificar;
inline QString Clave_eliminar;

inline const QString kSeccionClaves = "Contraseñas";
inline const QString kEntradaAcceso = "Acceso al Sistema";
inline const QString kEntradaModificar = "Modificar datos";
inline const QString kEntradaEliminar = "Eliminar datos";

// The columns of USUARIOS of one area of the rights matrix, and the main-window items its
// access and query rights switch. An empty column name marks a pair that does not apply.
struct ColumnasArea {
    const char* clave;        // area key ("Vinos", "Bodegas", ...)
    const char* acceso;       // "Vinos_Ac"
    const char* anadir;       // "Vinos_A"
    const char* modificar;    // "Vinos_M"
    const char* eliminar;     // "Vinos_B"
    const char* imprimir;     // "Vinos_I" ("" where the log-in does not read it)
    const char* consulta;     // "Vinos_Cs"
    QStringList itemsAcceso;
    QStringList itemsConsulta;
};
const std::array<ColumnasArea, kNumModulos>& columnasDerechos();

// The toolbar buttons and menu that the Herramientas access right switches.
const QStringList& itemsHerramientas();

// A Yes/No right of USUARIOS counts only when it holds 1; 0 and Null are no right.
bool derechoConcedido(const QVariant& valor);

// Reads the three keys from the per-user settings store.
void leerClaves();

// A key as the settings store keeps it (trimmed), by its entry. A store that is there but cannot
// be read (no permission, a pipe or a folder in its place) holds keys nobody knows: then false,
// with `error` the sentence that names the file and why, and `valor` untouched.
bool leerClave(const QString& entrada, QString& valor, QString* error = nullptr);
// Stores a key (already hashed, or empty for none) in the settings store: the entry written whole
// over the old one, never deleted first. False with `error` (a reason to follow "...: ", naming
// the cause) when the store could not take it: the old key stays, there and in the store.
bool guardarClave(const QString& entrada, const QString& valor, QString* error = nullptr);

// Asks for the key of the kind ("A" access, "M" modify, "E" delete) until it is given;
// true when it was given or no key is set, false when the prompt was cancelled. A cancelled
// prompt never matches, whatever the key. A key still stored in clear is stored again as a
// hash once it has been given.
bool Comprobar_clave(const QString& tipo);

// What the session needs from the main window, plugged in by the shell when it is built: the
// path of the database in use, start-up again (the log-in) and where prompts are placed (in
// twips; none while the main window is not loaded).
struct EnlaceSesion {
    std::function<QString()> rutaEnUso;
    std::function<void()> iniciarDeNuevo;
    std::function<bool(int& x, qlonglong& y)> posicionDialogos;
};
void enlazarSesion(EnlaceSesion enlace);

// The database somebody has logged in to in this run: set by a log-in that succeeded (a user of
// USUARIOS, with `herramientas` his tools right, or the master log-in) and by the administrator's
// start on a database without users (`sinUsuarios`); ended with the profile (Limpiar_perfil), so
// by every log-in shown, every change of database and every restore. The session belongs to the
// file, not to its path: it records the identity (device and inode) of the file the path named,
// links followed, and whether that file had users.
//
// It guards the file where every write on it begins and where a print or an export reads it
// (plataforma::establecerGuardaBD): once the file is no longer the one logged in on (another copy
// restored over it, the link of its path points elsewhere) or a session begun without users finds
// users in it (another program's commit is seen by the data version of a connection the session
// keeps to the file, which any other connection's commit moves in either journal mode, whatever
// it did to the file's size and time), the write is refused with a message that says which, and
// the log-in is asked once the command has told it. A file found in WAL mode is put back to the
// rollback journal at the next check that holds no connection to it, as soon as no other program
// holds it open.
void abrirSesion(const QString& rutaBD, bool herramientas, bool sinUsuarios = false);
// True while the session is on the database file at `rutaBD` (the same file, however named)
// and holds the tools right.
bool sesionConHerramientas(const QString& rutaBD);
// True while the session's rights still belong to the database in use: the path still names the
// file logged in on, and a session begun on a database without users finds it still without
// users. Cheap: one look at the file's identity and, for a session without users, at its data
// version (one row of USUARIOS read only when another commit changed it). True when nobody has
// logged in (there are no rights to lose) or the file is not there (nothing can be done on it).
bool sesionVigente();
// Before a command that a right guards: when the session no longer holds, says what happened to
// the database and asks for the log-in again (start-up run again on the database in use). True
// when the session holds, or when the file only gained users and somebody logged in on it (the
// command goes on, under the rights of that log-in); false otherwise (a file replaced or half
// written, a log-in not made), and the command is not run.
bool comprobarSesion();
// Forgets the database logged in on (the rights stay as they are): the main window is gone.
void cerrarSesion();
// The database in use refused by a check of the program: the start-up or a log-in found it not
// of the program's format (a table missing, another program's trigger, damaged...), or a
// command's check or a connection of the program found another program's half-done write on it,
// which only a check may undo. From then on, whatever its users table holds, no write on that
// file passes the gate and no print, query or export reads it (each refused with a message that
// says why; the windows still show what it holds), until a log-in on a file that passes the
// check: a session begun (abrirSesion) ends the refusal, and a start-up or a log-in whose check
// refused the file refuses it again once its session is open. It is kept by the path the
// program names the database by (a link stays a link: whatever file it names later stays
// refused) and outlives the session (Limpiar_perfil, cerrarSesion).
void rechazarBaseEnUso(const QString& rutaBD);
// True while the file at `rutaBD` is the refused database.
bool baseRechazada(const QString& rutaBD);
// The identity of the file a path names now (the one answer of plataforma::identidadFichero).
using plataforma::IdentidadFichero;
using plataforma::identidadFichero;
// After this copy replaced the database in use by a file of the same data (a compaction), the
// session having held on the file it replaced: it goes on on the new file `puesta`, the one this
// copy put, and only while `rutaBD` still names it.
void renovarSesion(const QString& rutaBD, const IdentidadFichero& puesta);

}  // namespace acceso
