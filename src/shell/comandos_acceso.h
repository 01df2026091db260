#pragma once

namespace shell {
class MDI;
}

namespace acceso {

// Plugs the commands of users and keys into the main window: "Cambiar de Usuario", the three
// key changes of the hidden menu "&Contraseña" and of the toolbar's "Contraseñas" drop-down.
void instalarComandos(shell::MDI* mdi);

}  // namespace acceso
