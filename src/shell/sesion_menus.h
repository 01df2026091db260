#pragma once
#include "sesion/perfil.h"

// The rights profile on the main window's menus, the log-in asked through the prompt seam and
// the key-change commands.
namespace acceso {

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

// The log-in, shown modally by start-up when users are defined and by "Cambiar de Usuario",
// after the profile has been cleared (Limpiar_perfil). It passes through the prompt seam (kind
// "Login"); the program installs the real window (acceso::instalarVentanaLogin).
void Mostrar_login();

}  // namespace acceso
