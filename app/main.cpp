#include "access/clave_maestra.h"
#include "access/usuarios.h"
#include "banquets/menus_banquetes.h"
#include "glossary_teas/glosario.h"
#include "glossary_teas/tes_e_infusiones.h"
#include "lookup_tables/modif_tabla.h"
#include "menus/menus.h"
#include "partners/clientes.h"
#include "partners/proveedores.h"
#include "db_admin/comandos_bd.h"
#include "products/productos.h"
#include "service_control/control_cubiertos.h"
#include "service_control/control_raciones.h"
#include "queries/formulario_consulta.h"
#include "sheets/fichas_produccion.h"
#include "base_recipes/recetas_base.h"
#include "cartas/cartas.h"
#include "banquets/fichas_banquetes.h"
#include "queries/ventana_condiciones.h"
#include "shell/aplicacion.h"
#include "shell/dialogos.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "shell/ventanas_comunes.h"
#include "wine_cellar/vinos.h"
#include "yield_tests/test_rendimiento.h"
#include "platform/programa.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <thread>

int main(int argc, char** argv) {
    shell::Aplicacion app(argc, argv);
    shell::nombrarAplicacion();
    // The system's font list (reading fontconfig's configuration and caches takes a few
    // milliseconds) is gathered while the database is read and the main window is built; the
    // first text laid out waits for it. Joined before the application ends.
    std::jthread tipografias([] { QFontDatabase::families(); });

    // A Spanish program: without a locale of its own the machine's plain "C" locale is
    // replaced by Spanish (Spain), for separators and long dates.
    if (QLocale::system().language() == QLocale::C) QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QTranslator traductor;
    if (traductor.load(QLocale(QLocale::Spanish, QLocale::Spain), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traductor);

    plataforma::establecerCarpetaPrograma(QApplication::applicationDirPath());
    QApplication::setQuitOnLastWindowClosed(false);
    shell::instalarDialogos();
    // `Restaurante --clave-maestra`: sets the master log-in's password and ends.
    if (QApplication::arguments().contains("--clave-maestra")) return acceso::Establecer_clave_maestra() ? 0 : 1;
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
    shell::Main();
    if (!shell::MDI::existente()) return 0;  // log-in cancelled at the first start
    bdadmin::registrarComandos(shell::MDI::existente());
    return app.exec();
}
