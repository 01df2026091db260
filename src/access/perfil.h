#pragma once
#include <QString>
#include <QVariant>
#include <array>

// The rights profile of the person at the keyboard and the three program-wide keys.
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
inline QString Usuario_actual;

// The three keys as kept in the settings store: a salted hash, an older clear value, or
// empty (no key: its check never asks).
inline QString Clave_acceso;
inline QString Clave_modificar;
inline QString Clave_eliminar;

inline const QString kSeccionClaves = "Contraseñas";
inline const QString kEntradaAcceso = "Acceso al Sistema";
inline const QString kEntradaModificar = "Modificar datos";
inline const QString kEntradaEliminar = "Eliminar datos";

// True when the profile grants any add, print, modify or delete right.
bool hayDerechos();

// A Yes/No right of USUARIOS counts only when it holds 1; 0 and Null are no right.
bool derechoConcedido(const QVariant& valor);

// Reads the three keys from the per-user settings store.
void leerClaves();

// Asks for the key of the kind ("A" access, "M" modify, "E" delete) until it is given;
// true when it was given or no key is set, false when the prompt was cancelled. A cancelled
// prompt never matches, whatever the key. A key still stored in clear is stored again as a
// hash once it has been given.
bool Comprobar_clave(const QString& tipo);

// The key-change commands (toolbar "Contraseñas"): the current key is asked and checked
// first, then the new key is asked twice; the store keeps its hash. Cancelling anywhere
// changes nothing. "|" is refused as a key.
void Contrasena_acceso();
void Contrasena_modificar();
void Contrasena_eliminar();

// Every right granted, and every item of the main window that a user profile or a cancelled
// log-in may have disabled enabled again (the main window is loaded when needed).
void Perfil_administrador();

// No right at all: every flag off, and the items of the areas (access and query), their parent
// menus and the data menus disabled (the reduced menus of a database that cannot be used). Run
// before any log-in is shown and when another database is chosen, so that nothing of the last
// profile lasts on a database nobody has logged in to.
void Limpiar_perfil();

// The database somebody has logged in to in this run: set by a log-in that succeeded (a user of
// USUARIOS, with `herramientas` his tools right, or the master log-in) and by the administrator's
// start on a database without users (`sinUsuarios`); ended with the profile (Limpiar_perfil), so
// by every log-in shown, every change of database and every restore. The session belongs to the
// file, not to its path: it records the identity (device and inode) of the file the path named,
// links followed, and whether that file had users.
void abrirSesion(const QString& rutaBD, bool herramientas, bool sinUsuarios = false);
// True while the session is on the database file at `rutaBD` (the same file, however named)
// and holds the tools right.
bool sesionConHerramientas(const QString& rutaBD);
// True while the session's rights still belong to the database in use: the path still names the
// file logged in on (a file another copy restored over it, or a link pointed elsewhere, is
// another file), and a session begun on a database without users finds it still without users.
// Cheap: one look at the file's identity and, for a session without users, one row of USUARIOS.
// True when nobody has logged in (there are no rights to lose) or the file is not there (nothing
// can be done on it).
bool sesionVigente();
// Before a command that a right guards: when the session no longer holds, says so and asks for
// the log-in again (start-up run again on the database in use); false then, and the command is
// not run.
bool comprobarSesion();
// Forgets the database logged in on (the rights stay as they are): the main window is gone.
void cerrarSesion();
// After this copy replaced the database in use by a file of the same data (a compaction), the
// session having held just before: it goes on on the new file.
void renovarSesion(const QString& rutaBD);

// The log-in window, shown modally by start-up when users are defined and by "Cambiar de
// Usuario", after the profile has been cleared (Limpiar_perfil). It passes through the prompt seam (kind "Login"); the real window is installed
// on first use.
void Mostrar_login();

}  // namespace acceso
