#pragma once

namespace shell {
class MDI;
}

// The program's windows and commands, plugged in once: the program's main() and the tests that
// walk the whole program use the same list.
namespace programa {

// Every area window, dialog and prompt handler of the program, before the main window is built.
void registrarVentanas();
// The commands that need the main window (the database tools), once it is built.
void registrarComandos(shell::MDI* mdi);

}  // namespace programa
