/*
 * Turns the general menu window into the banquet-menu window by data alone. A description filled
 * once gives the captions, the help page and the behaviour switches, and carries pointers to the
 * two globals defined here, through which the window keeps its changed flag and current key.
 */
#include "menus_banquetes.h"

#include "shell/mdi.h"

namespace banquetes {

bool Registro_modificado_Menus = false;
qint64 Id_menu_actual = 0;

// The lambda runs on the first call and its result lives until the program ends, so the reference
// given to the base class stays valid for any window.
const menus::DescripcionMenus& descripcionMenusBanquetes() {
    static const menus::DescripcionMenus d = [] {
        menus::DescripcionMenus m;
        m.nombre = "Menus_banquetes";
        m.titulo = "Menús de banquetes";
        m.tituloNuevo = "Menús de banquetes - Nuevo menú de banquetes";
        m.ayuda = "Ayuda/menus_banquetes/index.htm";
        m.modificado = &Registro_modificado_Menus;
        m.idActual = &Id_menu_actual;
        m.botonAnadirFicha = "Añadir_fichas_B";
        m.menuEnPregunta = "Menú de Banquetes";
        m.tituloVarios = "Paso 1/1 - Imprimir Menús de banquetes de Degustación";
        m.preguntaVarios = "Seleccione los Menús de banquetes a imprimir:\r\n\r\n[Nota: Únicamente podrá seleccionar "
                           "como máximo 4 Menús de banquetes]";
        m.pedidoAgrupado = false;
        m.emergenteClasificaciones = false;
        m.fichasPidenDerechoFichas = false;
        m.separadorPvpEsUno = false;
        m.costosPreguntaPvp = true;
        m.miseVaciaCostos = true;
        m.refrescoTrasFicha = false;
        return m;
    }();
    return d;
}

Menus_banquetes::Menus_banquetes(QWidget* padre) : menus::Menus(descripcionMenusBanquetes(), padre) {}

// Hands over a factory; no window exists until the lambda is run.
void registrarVentanaMenusBanquetes() {
    shell::MDI::registrarVentana("Menus_banquetes", "Menús", [] { return new Menus_banquetes; });
}

}  // namespace banquetes

#include "moc_menus_banquetes.cpp"
