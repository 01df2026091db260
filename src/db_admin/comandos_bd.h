#pragma once

namespace shell {
class MDI;
}

// The database tools in the main window's menu "Herramientas" and toolbar.
namespace bdadmin {

// Registers the commands `hac_seg`, `rec_seg`, `compact`, `localizar_BD`, `crear_BD`,
// `opcion_actualizar_precios` and `adaptar_fichas`, and the window `BD_Red`.
void registrarComandos(shell::MDI* mdi);

}  // namespace bdadmin
