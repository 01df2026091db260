#pragma once
// Looks at a window as laid out on screen and lists what a user would find cut, clipped or
// overlapped: a text wider or taller than its widget, a tab or a group title that does not
// fit, a grid heading or figure wider than its column, a figure partly outside what its grid
// shows, a figure wider than its box, a widget
// that reaches outside its parent, and two sibling controls drawn over each other.
#include <QString>
#include <QStringList>

class QWidget;

namespace revisor {

// Every fault of `raiz` and the widgets visible in it, one line each ("Ventana › Control: …").
// `raiz` must be shown, its layout done. Without `celdas` the cells of its grids are not looked
// at (their headings are): a grid of 100 000 rows whose texts another walk has looked at.
QStringList defectos(QWidget* raiz, const QString& nombre, bool celdas = true);

// True when `texto` is a figure: a number, an amount with its currency symbol, a percentage.
bool esCifra(const QString& texto);

}  // namespace revisor
