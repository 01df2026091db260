#include "sesion_menus.h"

#include "dialogos.h"
#include "globales.h"
#include "inicio_sesion.h"
#include "mdi.h"
#include "modulos.h"
#include "platform/ajustes_usuario.h"
#include "platform/dialogo.h"
#include "platform/ini.h"
#include "sesion/claves.h"

#include <QAction>

namespace acceso {
namespace {

// Every flag of the four rights arrays to `si`.
void todosLosDerechos(bool si) {
    for (Permisos* p : {&Permisos_A, &Permisos_I, &Permisos_M, &Permisos_B}) p->fill(si);
}

void cambiarClave(QString& global, const QString& entrada, const QString& titulo) {
    // A store that cannot be read holds a key nobody knows: the one in use stays, for the rest of
    // the run, and no change is offered until the store can be read again.
    QString causa;
    if (!leerClave(entrada, global, &causa)) {
        plataforma::MsgBox(causa + "\n\nMientras no se pueda leer, la clave no se puede cambiar: sigue siendo la "
                                   "que era.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, plataforma::kTituloFicheroIni);
        return;
    }
    // The store keeps only a hash: the change dialog asks for the current key once and has it
    // checked here, against the hash (or an older clear value; none set, it must be left empty).
    const QString guardada = global;
    const plataforma::ComprobadorClave comprobar = [guardada](const QString& tecleada) {
        return claveCoincide(guardada, tecleada);
    };
    const plataforma::Respuesta r = shell::Modificar_password(titulo, 0, 0, comprobar);
    if (r.cancelada) return;
    const QString nueva = r.texto.trimmed();
    if (nueva == "|") {
        // The answer of a cancelled prompt cannot be a key: it could never be told apart.
        plataforma::MsgBox("El carácter \"|\" no puede usarse como clave. La clave no se ha cambiado.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, titulo);
        return;
    }
    const QString valor = nueva.isEmpty() ? QString() : hashClave(nueva);
    if (!guardarClave(entrada, valor, &causa)) {
        // The old key stays, in the store and for the rest of the run.
        plataforma::MsgBox("No se ha podido guardar la nueva clave en '" +
                               plataforma::ficheroAjustes(plataforma::kAplicacionAjustes) + "': " + causa +
                               "\n\nLa clave no se ha cambiado.",
                           plataforma::Icono::Critico, plataforma::Botones::Aceptar, titulo);
        return;
    }
    global = valor;
}

}  // namespace

void Contrasena_acceso() { cambiarClave(Clave_acceso, kEntradaAcceso, "Clave de acceso al programa"); }
void Contrasena_modificar() { cambiarClave(Clave_modificar, kEntradaModificar, "Clave para modificar datos"); }
void Contrasena_eliminar() { cambiarClave(Clave_eliminar, kEntradaEliminar, "Clave para eliminar datos"); }

void Perfil_administrador() {
    todosLosDerechos(true);
    Sin_usuario = false;
    shell::MDI* mdi = shell::MDI::instancia();
    if (!mdi) return;
    // The 25 items of the areas, then what a user's profile or a cancelled log-in may have
    // disabled earlier in the run: inner items, parent menus, the tools and their buttons.
    static const char* const kItems[] = {
        "menu_vinos", "ver_detalle_vino", "consulta_vinos", "menu_bodega", "Menu_productos_test",
        "ver_detalle_producto", "consulta_productos", "Menu_test_rendimiento", "menu_tes_e_infusiones",
        "menu_proveedores", "consulta_proveedores", "menu_restaurante", "ver_detalle_ficha",
        "ver_detalle_ficha_carta", "consulta_fichas_de_produccion", "menu_menus", "consulta_menus", "menu_cartas",
        "consulta_cartas", "menu_clientes", "consulta_clientes", "menu_cubiertos", "menu_control_cartas",
        "menu_usuarios", "menu_herramientas",
        // beyond the 25
        "Menu_productos", "menu_fichas_de_produccion", "menu_recetas_base", "ver_detalle_producto_rb",
        "consulta_recetas_base", "menu_vino_bodegas", "Menu_consultas", "Menu_controles", "bdatos", "compact",
        "crear_BD", "importar_datos", "hac_seg", "Camb", "Cambiar_usuario", "cambimp", "Exportar_fichas",
        "Importar_fichas", "opcion_actualizar_precios", "Menu_configuracion", "calculadora"};
    for (const char* c : kItems)
        if (QAction* a = mdi->item(QString::fromUtf8(c))) a->setEnabled(true);
    for (const QString& c : itemsHerramientas())
        if (QAction* a = mdi->item(c)) a->setEnabled(true);
}

void Limpiar_perfil() {
    cerrarSesion();
    todosLosDerechos(false);
    // Nobody's rights apply now: the status bar names nobody until a log-in.
    Usuario_actual.clear();
    Sin_usuario = true;
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return;
    auto apagar = [mdi](const QString& c) {
        if (QAction* a = mdi->item(c)) a->setEnabled(false);
    };
    for (const ColumnasArea& a : columnasDerechos()) {
        for (const QString& c : a.itemsAcceso) apagar(c);
        for (const QString& c : a.itemsConsulta) apagar(c);
    }
    for (const char* c : {"menu_vino_bodegas", "Menu_consultas", "Menu_productos_test", "Menu_controles",
                          "menu_restaurante"})
        apagar(QString::fromUtf8(c));
    shell::Deshabilitar_menus();
}

void Mostrar_login() {
    // Nobody keeps the rights of the last log-in while the window asks who is there.
    Limpiar_perfil();
    plataforma::Peticion p;
    p.tipo = "Login";
    p.titulo = " Inicio de sesión";
    plataforma::preguntar(p);
    // The status bar names whoever's rights apply now: the user who logged in, or nobody after a
    // cancelled log-in.
    if (shell::MDI* mdi = shell::MDI::existente()) mdi->escribirPanelUsuario();
}

}  // namespace acceso
