#pragma once

// Puts every window of the program in the main window's registry (by name, as the menus and
// the toolbar open them), and the lookup-table editor in its place.
void registrarVentanasPrograma();
