#pragma once

class QMessageBox;

namespace plataforma {

// Makes a message box no taller than the screen it shows on (nor than the program's measure of
// the screen, tamanoPantalla): a text too long for it (a list of hundreds of names) goes into a
// scrolled area of the box, as wide as the box's own wrapped text, so that its buttons stay in
// view. A box whose text fits is left as it is. Called once the box is set up, before it shows.
void caberEnPantalla(QMessageBox& caja);

}  // namespace plataforma
