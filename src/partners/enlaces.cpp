/*
 * Opens the window of a product, wine or tasting menu at one record, once the user's access has
 * been checked. Products go through their own window class; wines and menus share one opening
 * routine, which positions the window with the function registered for it. Those functions live in
 * two statics, empty until registered, and a later registration replaces the earlier one.
 */
#include "enlaces.h"

#include "platform/dialogo.h"
#include "platform/reloj_arena.h"
#include "products/productos.h"
#include "registro/formulario_registro.h"
#include "shell/mdi.h"

#include <QAction>
#include <QPointer>

namespace socios {
namespace {

Localizador& localizadorVino() {
    static Localizador l;
    return l;
}
Localizador& localizadorMenu() {
    static Localizador l;
    return l;
}

QWidget* abrir(const QString& ventana, const Localizador& l, qint64 id);

}  // namespace

bool conAcceso(const QString& menu, const QString& modulo) {
    shell::MDI* mdi = shell::MDI::existente();
    // Without a main window the answer is a silent no; a missing or disabled item is what brings
    // up the message.
    if (!mdi) return false;
    QAction* item = mdi->item(menu);
    if (item && item->isEnabled()) return true;
    plataforma::MsgBox("No tiene permiso para acceder al módulo de " + modulo + ".", plataforma::Icono::Informacion,
                       plataforma::Botones::Aceptar, "Ver detalle");
    return false;
}

namespace {

// Call it after conAcceso, which has made sure that the main window exists.
QWidget* abrir(const QString& ventana, const Localizador& l, qint64 id) {
    plataforma::RelojArena reloj;
    // The guarded pointer turns null if the window is destroyed while being positioned, so the
    // caller gets nullptr and not a dangling pointer.
    QPointer<QWidget> w = shell::MDI::existente()->abrirVentana(ventana);
    if (!w) return nullptr;
    if (l) {
        if (!l(w, id)) return nullptr;
    } else if (auto* r = qobject_cast<registro::Formulario_registro*>(w.data())) {
        if (!r->abrirDetalle(id, false)) return nullptr;
    }
    return w;
}

}  // namespace

void registrarLocalizadorVino(Localizador l) { localizadorVino() = std::move(l); }
void registrarLocalizadorMenu(Localizador l) { localizadorMenu() = std::move(l); }

QWidget* Ver_producto(qint64 idProducto) {
    if (!conAcceso("Menu_productos", "Productos")) return nullptr;
    return productos::Productos::Ver_detalle_producto(idProducto, false);
}

QWidget* Ver_vino(qint64 idVino) {
    if (!conAcceso("menu_vinos", "Vinos")) return nullptr;
    return abrir("vinos", localizadorVino(), idVino);
}

QWidget* Ver_menu(qint64 idMenu) {
    if (!conAcceso("menu_menus", "Menús")) return nullptr;
    return abrir("Menus", localizadorMenu(), idMenu);
}

}  // namespace socios
