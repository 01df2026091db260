#include "perfil.h"

#include "platform/ajustes_usuario.h"
#include "platform/dialogo.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QAction>

namespace acceso {

void leerClaves() {
    const QString app = shell::kAplicacionAjustes;
    Clave_acceso = plataforma::LeerAjuste(app, kSeccionClaves, "Acceso al Sistema").trimmed();
    Clave_modificar = plataforma::LeerAjuste(app, kSeccionClaves, "Modificar datos").trimmed();
    Clave_eliminar = plataforma::LeerAjuste(app, kSeccionClaves, "Eliminar datos").trimmed();
}

bool Comprobar_clave(const QString& tipo) {
    QString esperada, pregunta;
    if (tipo == "A") {
        esperada = Clave_acceso;
        pregunta = "Introduzca la clave de acceso al programa:";
    } else if (tipo == "M") {
        esperada = Clave_modificar;
        pregunta = "Introduzca la clave para poder modificar datos:";
    } else if (tipo == "E") {
        esperada = Clave_eliminar;
        pregunta = "Introduzca la clave para poder eliminar datos:";
    }
    if (esperada.isEmpty()) return true;
    for (;;) {
        plataforma::Peticion p;
        p.tipo = "Preguntar_Password";
        p.titulo = "Comprobación de claves";
        p.texto = pregunta;
        p.datos = {{"PosX", shell::PosX_dialogos}, {"PosY", qlonglong(shell::PosY_dialogos)}, {"PassChar", "*"}};
        const plataforma::Respuesta r = plataforma::preguntar(p);
        if (r.cancelada) return false;
        if (r.texto == esperada) return true;
    }
}

void Perfil_administrador() {
    Permisos_A.fill(true);
    Permisos_I.fill(true);
    Permisos_M.fill(true);
    Permisos_B.fill(true);
    shell::MDI* mdi = shell::MDI::instancia();
    if (!mdi) return;
    static const char* const kItems[] = {
        "menu_vinos", "ver_detalle_vino", "consulta_vinos", "menu_bodega", "Menu_productos_test",
        "ver_detalle_producto", "consulta_productos", "Menu_test_rendimiento", "menu_tes_e_infusiones",
        "menu_proveedores", "consulta_proveedores", "menu_restaurante", "ver_detalle_ficha",
        "ver_detalle_ficha_carta", "consulta_fichas_de_produccion", "menu_menus", "consulta_menus", "menu_cartas",
        "consulta_cartas", "menu_clientes", "consulta_clientes", "menu_cubiertos", "menu_control_cartas",
        "menu_usuarios", "menu_herramientas"};
    for (const char* c : kItems)
        if (QAction* a = mdi->item(QString::fromUtf8(c))) a->setEnabled(true);
}

void Mostrar_login() {
    // The log-in window answers through the prompt seam; it returns when the window closes.
    plataforma::Peticion p;
    p.tipo = "Login";
    p.titulo = " Inicio de sesión";
    plataforma::preguntar(p);
}

}  // namespace acceso
