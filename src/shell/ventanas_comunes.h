#pragma once

// The common windows every area reuses: the pick lists, the input box, the open-file dialog
// and the settings window. The program calls this once at start-up so that the prompt seam
// shows the real windows and the main window can open the settings.
namespace shell {

void iniciarVentanasComunes();

}  // namespace shell
