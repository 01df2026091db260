#pragma once
#include <QString>
#include <functional>

class QWidget;

// The windows the supplier and client windows open at one record, browse-only: a product, a
// wine, a tasting menu. Each opening first checks the user's right to that window (its item of
// the main window's menu is enabled); without it the user is told and nothing opens. The wine
// and tasting-menu windows register how they are positioned on a record when they are built;
// until then their window is opened and, when it is a record window, shown browse-only.
namespace socios {

// Shows the record `id` in `ventana`; false when it was not shown (it told why).
using Localizador = std::function<bool(QWidget* ventana, qint64 id)>;
void registrarLocalizadorVino(Localizador l);
void registrarLocalizadorMenu(Localizador l);

// The user's right to the window behind main-window menu item `menu`; without it "No tiene
// permiso para acceder al módulo de " + `modulo` + "." is shown.
bool conAcceso(const QString& menu, const QString& modulo);

// Each returns the window showing the record, or nullptr: no right, the user kept the changes on
// the window, or the record not shown (told once; a window opened for it alone has closed).
QWidget* Ver_producto(qint64 idProducto);
QWidget* Ver_vino(qint64 idVino);
QWidget* Ver_menu(qint64 idMenu);

}  // namespace socios
