/*
 * Ties seven menu and toolbar command names to four password and user functions; the toolbar names
 * reuse the menu's functions, so both routes behave alike. `mdi` is used unchecked and must not be
 * null.
 */
#include "comandos_acceso.h"

#include "inicio_sesion.h"
#include "sesion_menus.h"
#include "mdi.h"

namespace acceso {

void instalarComandos(shell::MDI* mdi) {
    mdi->registrarComando("Cambiar_usuario", [] { Cambiar_usuario(); });
    mdi->registrarComando("Contraseña_acceso", [] { Contrasena_acceso(); });
    mdi->registrarComando("Contraseña_modificar", [] { Contrasena_modificar(); });
    mdi->registrarComando("Contraseña_eliminar", [] { Contrasena_eliminar(); });
    mdi->registrarComando("Toolbar1:Acceso", [] { Contrasena_acceso(); });
    mdi->registrarComando("Toolbar1:Modificar", [] { Contrasena_modificar(); });
    mdi->registrarComando("Toolbar1:Eliminar", [] { Contrasena_eliminar(); });
}

}  // namespace acceso
