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

using Localizador = std::function<void(QWidget* ventana, qint64 id)>;
void registrarLocalizadorVino(Localizador l);
void registrarLocalizadorMenu(Localizador l);

// The user's right to the window behind main-window menu item `menu`; without it "No tiene
// permiso para acceder al módulo de " + `modulo` + "." is shown.
bool conAcceso(const QString& menu, const QString& modulo);

// Each returns the window opened, or nullptr.
QWidget* Ver_producto(qint64 idProducto);
QWidget* Ver_vino(qint64 idVino);
QWidget* Ver_menu(qint64 idMenu);

}  // namespace socios
