/*
 * Checks how the rights of a log-in reach the program: as flags in the global Permisos arrays and
 * as the enabled state of the main window's items. Before each test the main window is rebuilt
 * over a fresh database and left with the administrator's profile. A test then brings flags and
 * items into a known state, inserts a user with chosen right columns, loads that user by name and
 * compares the outcome with the tables at the top. Flags and window are global, so a test that
 * sets no starting state of its own begins with what init left.
 */
#include "shell/inicio_sesion.h"
#include "sesion/perfil.h"
#include "shell/sesion_menus.h"
#include "entorno.h"
#include "guion.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "usuarios_prueba.h"

#include <QAction>

using namespace plataforma;
using acceso::InicioSesion;
using shell::MDI;

namespace {

// The rights matrix as the users table spells it: per area its columns and the main-window
// items that its access and query rights switch ("" = not read by the log-in).
struct Area {
    QString ac, a, m, b, i, cs;
    QStringList itemsAc, itemsCs;
};
// The row number doubles as the module index into the Permisos arrays, so a new area has to go in
// at its module's position. An empty column name keeps usuario_mixto from writing that column or
// comparing its print flag. Menu_productos_test is listed under Productos but also follows
// Menu_test_rendimiento, so the tests treat it apart.
const QList<Area> kAreas{
    {"Vinos_Ac", "Vinos_A", "Vinos_M", "Vinos_B", "Vinos_I", "Vinos_Cs", {"menu_vinos", "ver_detalle_vino"},
     {"consulta_vinos"}},
    {"Bodegas_Ac", "Bodega_A", "Bodegas_M", "Bodegas_B", "Bodegas_I", "", {"menu_bodega"}, {}},
    {"Productos_Ac", "Productos_A", "Productos_M", "Productos_B", "Productos_I", "Productos_Cs",
     {"Menu_productos", "Menu_productos_test", "ver_detalle_producto", "ver_detalle_producto_rb"},
     {"consulta_productos"}},
    {"Test_Rendimiento_Ac", "Test_Rendimiento_A", "Test_Rendimiento_M", "Test_Rendimiento_B", "Test_Rendimiento_I",
     "", {"Menu_test_rendimiento"}, {}},
    {"Tes_Ac", "Tes_A", "Tes_M", "Tes_B", "Tes_I", "", {"menu_tes_e_infusiones"}, {}},
    {"Proveedores_Ac", "Proveedores_A", "Proveedores_M", "Proveedores_B", "Proveedores_I", "Proveedores_Cs",
     {"menu_proveedores"}, {"consulta_proveedores"}},
    {"Fichas_Ac", "Fichas_A", "Fichas_M", "Fichas_B", "Fichas_I", "Fichas_Cs",
     {"menu_fichas_de_produccion", "menu_recetas_base", "ver_detalle_ficha", "ver_detalle_ficha_carta"},
     {"consulta_fichas_de_produccion", "consulta_recetas_base"}},
    {"Menús_Ac", "Menús_A", "Menús_M", "Menús_B", "Menús_I", "Menús_Cs", {"menu_menus"}, {"consulta_menus"}},
    {"Cartas_Ac", "Cartas_A", "Cartas_M", "Cartas_B", "Cartas_I", "Cartas_Cs", {"menu_cartas"}, {"consulta_cartas"}},
    {"Clientes_Ac", "Clientes_A", "Clientes_M", "Clientes_B", "Clientes_I", "Clientes_Cs", {"menu_clientes"},
     {"consulta_clientes"}},
    {"Cubiertos_Ac", "Cubiertos_A", "Cubiertos_M", "Cubiertos_B", "Cubiertos_I", "", {"menu_cubiertos"}, {}},
    {"Raciones_Ac", "Raciones_A", "Raciones_M", "Raciones_B", "Raciones_I", "", {"menu_control_cartas"}, {}},
    {"Usuarios_Ac", "Usuarios_A", "Usuarios_M", "Usuarios_B", "", "", {"menu_usuarios"}, {}},
};

// Compared after the administrator's profile. Menu_productos, menu_recetas_base and
// consulta_recetas_base are not in this list; the same test names them one by one.
const QStringList kVeinticinco{
    "menu_vinos", "ver_detalle_vino", "consulta_vinos", "menu_bodega", "Menu_productos_test", "ver_detalle_producto",
    "consulta_productos", "Menu_test_rendimiento", "menu_tes_e_infusiones", "menu_proveedores",
    "consulta_proveedores", "menu_restaurante", "ver_detalle_ficha", "ver_detalle_ficha_carta",
    "consulta_fichas_de_produccion", "menu_menus", "consulta_menus", "menu_cartas", "consulta_cartas",
    "menu_clientes", "consulta_clientes", "menu_cubiertos", "menu_control_cartas", "menu_usuarios",
    "menu_herramientas"};

// These buttons follow Herramientas_Ac: a user with 0 loses them and a user with 1 gets them.
const QStringList kSieteBotones{"Toolbar1:Compactar BD",      "Toolbar1:Crear Zip",       "Toolbar1:Recuperar Zip",
                                "Toolbar1:BD en Red",         "Toolbar1:Cambiar impresora", "Toolbar1:Modificar menús",
                                "Toolbar1:Calculadora"};
// Loading a user switches these on even when Herramientas_Ac is 0, as herramientas_denegadas
// proves by starting with everything off.
const QStringList kTrece{"bdatos",  "compact",         "crear_BD", "importar_datos", "hac_seg",
                         "Camb",    "Cambiar_usuario", "cambimp",  "Exportar_fichas", "Importar_fichas",
                         "opcion_actualizar_precios", "Menu_configuracion", "calculadora"};

}  // namespace

// The rights profile: the administrator's, and a user's row mapped onto flags and items.
class PruebaPerfil : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    // Looked up at every use because init and cleanup unload the window; a stored pointer would
    // dangle.
    static MDI* mdi() { return MDI::existente(); }
    // An unknown name ends the run with that name in the output, so a misspelt item cannot pass
    // for a disabled one.
    static bool activo(const QString& c) {
        QAction* a = mdi()->item(c);
        if (!a) qFatal("control desconocido %s", qPrintable(c));
        return a->isEnabled();
    }
    static void poner(const QString& c, bool si) { mdi()->item(c)->setEnabled(si); }
    // With every item off, one that is found enabled later can only have been switched on after
    // this call.
    static void todoApagado() {
        for (const QString& c : mdi()->controles()) mdi()->item(c)->setEnabled(false);
    }
    // The load reads from the database that the global path names, so the path is set first. Only
    // the name is passed: no password takes part.
    void cargarUsuario(const QString& nombre) {
        shell::Ruta_base_datos = bd_;
        InicioSesion::Ver_perfiles_usuario(nombre);
    }

private slots:
    // The old window is unloaded before its environment is replaced. The fixed screen size, the
    // terminator that does nothing and the cleared flags are in place before Main runs, so the
    // start depends neither on the machine nor on the previous test.
    void init() {
        MDI::descargar();
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
        entorno_->apuntarBaseDatos(bd_);
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        establecerTerminador([](int) {});
        acceso::Permisos_A.fill(false);
        acceso::Permisos_I.fill(false);
        acceso::Permisos_M.fill(false);
        acceso::Permisos_B.fill(false);
        Guion g;
        shell::Main();  // no users yet: the main window with the administrator profile
        QVERIFY(mdi());
    }
    void cleanup() { MDI::descargar(); }

    // init has already applied this profile, so flags and items are cleared first; otherwise the
    // checks would pass even if Perfil_administrador did nothing.
    void administrador_todo_concedido() {
        acceso::Permisos_A.fill(false);
        acceso::Permisos_I.fill(false);
        acceso::Permisos_M.fill(false);
        acceso::Permisos_B.fill(false);
        todoApagado();
        acceso::Perfil_administrador();
        for (int i = 0; i < acceso::kNumModulos; ++i) {
            QVERIFY(acceso::Permisos_A[i]);
            QVERIFY(acceso::Permisos_I[i]);
            QVERIFY(acceso::Permisos_M[i]);
            QVERIFY(acceso::Permisos_B[i]);
        }
        for (const QString& c : kVeinticinco) QVERIFY2(activo(c), qPrintable(c));
        // What a user's profile may have switched off is usable again as well.
        for (const QString& c : kSieteBotones + kTrece) QVERIFY2(activo(c), qPrintable(c));
        QVERIFY(activo("Menu_productos") && activo("menu_recetas_base") && activo("consulta_recetas_base"));
    }

    // The offset decides which of the three values the first right column gets; the following
    // columns go on from there.
    void usuario_mixto_data() {
        QTest::addColumn<int>("desplazamiento");
        QTest::newRow("1, 0, nulo") << 0;
        QTest::newRow("0, nulo, 1") << 1;
        QTest::newRow("nulo, 1, 0") << 2;
    }
    void usuario_mixto() {
        // The right columns in turn hold 1, 0 or Null; over the three rows each column holds each.
        QFETCH(int, desplazamiento);
        QVariantMap derechos;
        // Counts the columns written, skipping empty names. With offset 0 the six Vinos columns
        // get 1, 0, Null, 1, 0, Null, the five of Bodegas get 1, 0, Null, 1, 0, and Productos_Ac,
        // at position 11, gets Null (11 % 3 = 2).
        int n = desplazamiento;
        const QVariant valores[3] = {1, 0, QVariant()};
        for (const Area& a : kAreas)
            for (const QString& c : {a.ac, a.a, a.m, a.b, a.i, a.cs})
                if (!c.isEmpty()) derechos.insert(c, valores[n++ % 3]);
        // Written as 0 on purpose: the print flag of Usuarios must still be true after the load,
        // which shows that this column is not read.
        derechos.insert("Usuarios_I", 0);
        derechos.insert("Herramientas_Ac", 1);
        insertarUsuario(bd_, "MARTA", QVariant(), derechos);

        acceso::Perfil_administrador();  // everything on and granted before
        // The row was stored as MARTA, so this also checks that the name is found whatever its
        // case.
        cargarUsuario("marta");
        // The expected result is worked out from the values inserted, not read back: 0 and Null
        // both count as not granted.
        auto concedido = [&](const QString& c) { return derechos.value(c).isValid() && derechos.value(c).toInt() == 1; };
        for (int i = 0; i < kAreas.size(); ++i) {
            const Area& a = kAreas[i];
            QCOMPARE(acceso::Permisos_A[i], concedido(a.a));
            QCOMPARE(acceso::Permisos_M[i], concedido(a.m));
            QCOMPARE(acceso::Permisos_B[i], concedido(a.b));
            if (!a.i.isEmpty()) QCOMPARE(acceso::Permisos_I[i], concedido(a.i));
            // Menu_productos_test is left out because Test_Rendimiento_Ac can switch it on too; it
            // is compared with both of its items further down.
            for (const QString& item : a.itemsAc)
                if (item != "Menu_productos_test") QCOMPARE(activo(item), concedido(a.ac));
            for (const QString& item : a.itemsCs) QCOMPARE(activo(item), concedido(a.cs));
        }
        // The print flag of Usuarios and the four flags of Herramientas are not read.
        QVERIFY(acceso::Permisos_I[acceso::kUsuarios]);
        QVERIFY(acceso::Permisos_A[acceso::kHerramientas] && acceso::Permisos_M[acceso::kHerramientas]);
        // The parents follow their items.
        QCOMPARE(activo("menu_vino_bodegas"), activo("menu_vinos") || activo("menu_bodega"));
        // Productos_Ac and Test_Rendimiento_Ac are columns 11 and 17 of the count, so they hold
        // the same value in each data row. The case where just one is granted is in
        // padres_siguen_a_sus_hijos.
        QCOMPARE(activo("Menu_productos_test"), activo("Menu_productos") || activo("Menu_test_rendimiento"));
        // With offset 0, Cubiertos_Ac (column 57) is 1 and Raciones_Ac (column 62) is Null: one
        // enabled item is enough for the parent.
        QCOMPARE(activo("Menu_controles"), activo("menu_cubiertos") || activo("menu_control_cartas"));
        QVERIFY(activo("menu_herramientas"));
    }

    // Separates what the load switches off, what it switches on and what it leaves alone. Three
    // items are enabled by hand after everything was turned off; they must stay on, while rec_seg,
    // Toolbar1:Ayuda and Toolbar1:End must stay off.
    void herramientas_denegadas() {
        insertarUsuario(bd_, "JUAN", "x", {{"Herramientas_Ac", 0}});
        todoApagado();
        poner("Toolbar1:Contraseñas", true);
        poner("Toolbar1:Acerca de", true);
        poner("localizar_BD", true);  // untouched by the profile: keeps what it had
        cargarUsuario("JUAN");
        QVERIFY(!activo("menu_herramientas"));
        for (const QString& b : kSieteBotones) QVERIFY2(!activo(b), qPrintable(b));
        for (const QString& c : kTrece) QVERIFY2(activo(c), qPrintable(c));
        QVERIFY(activo("Toolbar1:Contraseñas") && activo("Toolbar1:Acerca de") && activo("localizar_BD"));
        QVERIFY(!activo("rec_seg") && !activo("Toolbar1:Ayuda") && !activo("Toolbar1:End"));
    }

    void herramientas_concedidas() {
        insertarUsuario(bd_, "JUAN", "x", {{"Herramientas_Ac", 1}});
        todoApagado();
        cargarUsuario("JUAN");
        QVERIFY(activo("menu_herramientas"));
        for (const QString& b : kSieteBotones) QVERIFY2(activo(b), qPrintable(b));
    }

    // Each row grants at most one right and lists which of the five parent menus must end enabled;
    // those not listed must end disabled.
    void padres_siguen_a_sus_hijos_data() {
        QTest::addColumn<QStringList>("concedidos");
        QTest::addColumn<QStringList>("padresActivos");
        const QStringList padres{"menu_vino_bodegas", "Menu_consultas", "Menu_productos_test", "Menu_controles",
                                 "menu_restaurante"};
        QTest::newRow("ninguno") << QStringList() << QStringList();
        QTest::newRow("solo bodegas") << QStringList{"Bodegas_Ac"} << QStringList{"menu_vino_bodegas"};
        QTest::newRow("solo consulta de clientes") << QStringList{"Clientes_Cs"} << QStringList{"Menu_consultas"};
        QTest::newRow("test sin productos") << QStringList{"Test_Rendimiento_Ac"}
                                            << QStringList{"Menu_productos_test"};
        // One right reaches two parents here: the menu of controls and the restaurant menu.
        QTest::newRow("cubiertos") << QStringList{"Cubiertos_Ac"}
                                   << QStringList{"Menu_controles", "menu_restaurante"};
        QTest::newRow("fichas") << QStringList{"Fichas_Ac"} << QStringList{"menu_restaurante"};
        QTest::newRow("consulta de recetas") << QStringList{"Fichas_Cs"} << QStringList{"Menu_consultas"};
        Q_UNUSED(padres);
    }
    // The administrator's profile enables the parents first, so one without a granted item has to
    // be switched off by the load itself.
    void padres_siguen_a_sus_hijos() {
        QFETCH(QStringList, concedidos);
        QFETCH(QStringList, padresActivos);
        QVariantMap derechos;
        for (const QString& c : concedidos) derechos.insert(c, 1);
        insertarUsuario(bd_, "ROSA", QVariant(), derechos);
        acceso::Perfil_administrador();
        cargarUsuario("ROSA");
        for (const QString& p : QStringList{"menu_vino_bodegas", "Menu_consultas", "Menu_productos_test", "Menu_controles",
                                 "menu_restaurante"})
            QVERIFY2(activo(p) == padresActivos.contains(p), qPrintable(p));
    }

    // Starting from everything granted makes any change visible: a name without a row must neither
    // revoke flags nor disable items.
    void usuario_desconocido_no_cambia_nada() {
        acceso::Perfil_administrador();
        cargarUsuario("NADIE");
        QVERIFY(acceso::Permisos_M[acceso::kVinos]);
        QVERIFY(activo("menu_vinos"));
    }

    // The right is the exact value 1. The row with -1 keeps a plain test for non-zero from being
    // enough.
    void derecho_solo_con_uno_data() {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("concedido");
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("nulo") << QVariant() << false;
        QTest::newRow("-1") << QVariant(-1) << false;
    }
    void derecho_solo_con_uno() {
        QFETCH(QVariant, valor);
        QFETCH(bool, concedido);
        QCOMPARE(acceso::derechoConcedido(valor), concedido);
    }
};

PRUEBA_MAIN(PruebaPerfil)
#include "prueba_perfil.moc"
