#pragma once
#include <QString>
#include <QWidget>

class QMdiArea;
class QMessageBox;

// Registry of the program's loaded windows. Every window of the program registers itself
// under its name (its objectName) when created and leaves when destroyed.
namespace plataforma {

// Registers `ventana` under its objectName; its editable lists then take typing into their box when
// opened dropped down (tecleoEnListaAbierta).
void registrarVentana(QWidget* ventana);
// True when a window of that name is loaded (shown or not), compared without regard to case.
bool Formulario_cargado(const QString& nombre);
QWidget* ventanaCargada(const QString& nombre);

// The outer width, in pixels, a top-level window needs to show `titulo` whole in its title bar:
// the caption in the title bar's (bold) font, the close box and the frame.
int anchoParaTitulo(const QString& titulo);
// Makes a message box at least that wide for its own title, even when its text is short.
void ensancharParaTitulo(QMessageBox& caja);

// Every window of `area` opens, and is placed by the program, whole inside the part of the area
// in view, whatever the area's own placement chose (beside other windows, it may place a new one
// lower and to the right) and however the window came back from being maximised: a window that
// would reach past an edge is moved back inside, up to the area's top left corner when it is
// larger than the area. Windows shown maximised or minimised, and a window the user drags with
// the mouse, are left where they are.
void mantenerDentroDelArea(QMdiArea* area);

// Makes the program's style the application's: the platform's own, except that on a screen
// scaled by a fractional factor (125 %, 150 %...) a scrolled box (text box, grid; not a list, whose
// width is measured to fit its entries) keeps
// one more pixel of frame, so its viewport, rounded out to whole device pixels, no longer paints
// over the frame's bottom or right line. At whole factors nothing changes.
void establecerEstiloPrograma();

}  // namespace plataforma
