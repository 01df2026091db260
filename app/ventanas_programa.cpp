/*
 * Plugs the program's areas into the shell through two free functions that keep no state. In
 * main(), registrarVentanas() runs after the dialogs are installed and the `--clave-maestra`
 * branch has been passed, and before shell::Main(), so the registrations are in place by the time
 * the log-in and main window come up. The second function follows shell::Main(), because it needs
 * the window that call creates.
 */
#include "ventanas_programa.h"

#include "access/usuarios.h"
#include "banquets/fichas_banquetes.h"
#include "banquets/menus_banquetes.h"
#include "base_recipes/recetas_base.h"
#include "cartas/cartas.h"
#include "db_admin/comandos_bd.h"
#include "glossary_teas/glosario.h"
#include "glossary_teas/tes_e_infusiones.h"
#include "lookup_tables/modif_tabla.h"
#include "menus/menus.h"
#include "partners/clientes.h"
#include "partners/proveedores.h"
#include "products/productos.h"
#include "queries/formulario_consulta.h"
#include "queries/ventana_condiciones.h"
#include "service_control/control_cubiertos.h"
#include "service_control/control_raciones.h"
#include "sheets/fichas_produccion.h"
#include "shell/ventanas_comunes.h"
#include "wine_cellar/vinos.h"
#include "yield_tests/test_rendimiento.h"

namespace programa {

void registrarVentanas() {
    shell::iniciarVentanasComunes();
    acceso::registrarVentanaUsuarios();
    productos::registrarVentanaProductos();
    fichas::registrarVentanaFichas();
    recetas::registrarVentanaRecetasBase();
    banquetes::registrarVentanaFichasBanquetes();
    rendimiento::registrarVentanaTest();
    menus::registrarVentanaMenus();
    banquetes::registrarVentanaMenusBanquetes();
    cartas::registrarVentanaCartas();
    tablas::instalarModifTabla();
    glosario::registrarVentanaGlosario();
    glosario::registrarVentanaTes();
    socios::registrarVentanaProveedores();
    socios::registrarVentanaClientes();
    vinoteca::registrarVentanasBodega();
    control::registrarVentanaControlRaciones();
    control::registrarVentanaControlCubiertos();
    consultas::registrarVentanasConsulta();
    consultas::registrarVentanasCondiciones();
}

// Passes the pointer on unchecked: main() returns first when the log-in is cancelled and
// MDI::existente() is null, and another caller needs the same test.
void registrarComandos(shell::MDI* mdi) { bdadmin::registrarComandos(mdi); }

}  // namespace programa
