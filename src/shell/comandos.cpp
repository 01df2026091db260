/*
 * Connects the main window's menus, toolbar and status bar to the code that runs them.
 * instalarComandos registers one function per command name on the MDI window; menu entries come
 * from ventanasDelMenu, and toolbar buttons go back through the command name of their menu item.
 * Table editors take another path: a key reaches ejecutarDesplegable, which checks the area's
 * permission and calls a Visualizar_ function, and Mostrar_Modif_tabla then asks for the editor
 * and sees that dependent lists are reloaded. Shared state is the replaceable launcher and the
 * program's single printer.
 */
#include "comandos.h"

#include "comandos_acceso.h"
#include "sesion/perfil.h"
#include "acerca_de.h"
#include "globales.h"
#include "mdi.h"
#include "platform/nombres.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/programa.h"
#include "recarga_listas.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

namespace shell {
namespace {

// Empty until establecerLanzador fills it; while it is empty, lanzarPrograma searches the
// installed programs itself.
Lanzador g_lanzador;

// Tries the names in list order and returns the first one that really started, or an empty string
// when none did. A program that is found but fails to start does not end the search.
QString lanzarInstalado(const QStringList& programas) {
    for (const QString& p : programas) {
        const QString ruta = QStandardPaths::findExecutable(p);
        if (ruta.isEmpty()) continue;
        // Started detached, so the program keeps running after this one closes and nobody waits
        // for it.
        if (QProcess::startDetached(ruta, {})) return p;
    }
    return QString();
}

// The printer set-up: the platform's printer dialog on the program's printer, without the
// page range.
plataforma::Respuesta dialogoImpresora(const plataforma::Peticion& p) {
    // The dialog works directly on the shared printer, so accepted settings stay there for later
    // users of impresoraPrograma.
    QPrintDialog d(&impresoraPrograma(), QApplication::activeWindow());
    d.setWindowTitle(p.titulo);
    d.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return d.exec() == QDialog::Accepted ? plataforma::Respuesta::boton_(plataforma::Boton::Aceptar)
                                         : plataforma::Respuesta::cancelar();
}

void abrirAyuda(MDI* mdi, const QString& pagina) {
    plataforma::Ejecutar_fichero(mdi, plataforma::rutaPrograma(pagina), "Open");
}

// The message appears only when lanzarPrograma returns an empty name, that is, when no candidate
// could be started.
void calculadora() {
    if (!lanzarPrograma(calculadoras()).isEmpty()) return;
    plataforma::MsgBox("No se ha encontrado ninguna calculadora instalada en este equipo.",
                       plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Calculadora");
}

// Goes through plataforma::preguntar instead of opening the dialog itself, so whichever handler is
// registered for "impresora" answers; instalarComandos puts dialogoImpresora there if there was
// none.
void cambiarImpresora() {
    plataforma::Peticion p;
    p.tipo = "impresora";
    p.titulo = "Cambio de Impresora";
    p.datos = {{"Flags", 8}};
    plataforma::preguntar(p);  // cancelling changes nothing and reports nothing
}

// The mail link of the last panel of the status bar.
class EnlaceCorreo : public QObject {
public:
    // The main window is the parent and so deletes the filter; instalarComandos keeps no pointer
    // to it.
    explicit EnlaceCorreo(MDI* mdi) : QObject(mdi) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // Only the double click is consumed, by returning true; other events go on to the label as
        // usual.
        if (e->type() == QEvent::MouseButtonDblClick) {
            // Override cursors are stacked by Qt, so this call must be paired with the restore
            // below on whatever path leaves the block; otherwise the whole application keeps the
            // wait cursor.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The mail program's answer is not looked at: nothing is reported when none answers.
            plataforma::abrirDireccion("mailto: " + kCorreoContacto);
            QApplication::restoreOverrideCursor();
            return true;
        }
        return QObject::eventFilter(o, e);
    }
};

// One table editor reachable by key: `area` is the index into acceso::Permisos_M, `procedimiento`
// opens the editor, and `rechazo` is the message shown instead when that area may not be modified.
// The texts are UTF-8 and must be converted with fromUtf8, since they hold accented letters.
struct Desplegable {
    const char* clave;
    int area;
    void (*procedimiento)();
    const char* rechazo;
};
// A row added here gets its "Toolbar1:" command from the loop in instalarComandos. Keys must be
// unique, because ejecutarDesplegable stops at the first match.
const Desplegable kDesplegables[] = {
    {"Desplegable_variedades_de_uva", acceso::kVinos, Visualizar_tipos_de_uvas,
     "No tiene permiso para modificar Vinos y por lo tanto no puede crear, modificar o eliminar las Variedades de "
     "uvas."},
    {"Desplegable_tipo_movimientos_vinos", acceso::kVinos, Visualizar_tipos_movimientos,
     "No tiene permiso para modificar Vinos y por lo tanto no puede crear, modificar o eliminar los Tipos de "
     "movimientos del almacén."},
    {"Desplegable_unidades_productos", acceso::kProductos, Visualizar_unidades,
     "No tiene permiso para modificar Productos y por lo tanto no puede crear, modificar o eliminar las Unidades de "
     "medida de productos."},
    {"Desplegable_familias_productos", acceso::kProductos, Visualizar_familias,
     "No tiene permiso para modificar Productos y por lo tanto no puede crear, modificar o eliminar las Familias de "
     "productos."},
    {"Desplegable_familias_proveedores", acceso::kProveedores, Visualizar_familias_proveedores,
     "No tiene permiso para modificar Proveedores y por lo tanto no puede crear, modificar o eliminar las Familias "
     "de proveedores."},
    {"Desplegable_clasificacion_recetas_base", acceso::kFichas, Visualizar_clasificaciones_recetas_base,
     "No tiene permiso para modificar Recetas Base y por lo tanto no puede crear, modificar o eliminar las "
     "Clasificaciones de Recetas Base."},
    {"Desplegable_clasificacion_fichas", acceso::kFichas, Visualizar_clasificaciones_fichas,
     "No tiene permiso para modificar Fichas de Producción y por lo tanto no puede crear, modificar o eliminar las "
     "Clasificaciones de Fichas de Producción."},
    // The banquet sheet window's own entry; the main window's menu does not list it.
    {"Desplegable_clasificacion_banquetes", acceso::kFichas, Visualizar_clasificaciones_banquetes,
     "No tiene permiso para modificar Fichas de Producción de Banquetes y por lo tanto no puede crear, modificar o "
     "eliminar las Clasificaciones de Fichas de Producción."},
};

}  // namespace

// The list is built once, at the first call, and the reference stays valid until the program ends.
// The final flag marks the query windows, which abrirVentanaDelMenu also positions.
const QList<VentanaDelMenu>& ventanasDelMenu() {
    static const QList<VentanaDelMenu> kVentanas{
        {"menu_vinos", "vinos", "Vinos", false},
        {"menu_bodega", "Bodega", "Bodega", false},
        {"menu_tes_e_infusiones", "Tes_e_infusiones", "Tes e Infusiones", false},
        {"Menu_productos", "Productos", "Productos", false},
        {"Menu_test_rendimiento", "Test_rendimiento", "Test de rendimiento", false},
        {"menu_proveedores", "Proveedores", "Proveedores", false},
        {"menu_recetas_base", "Recetas_Base", "Recetas Base", false},
        {"menu_fichas_de_produccion", "Fichas_de_Produccion", "Fichas de Producción", false},
        {"menu_menus", "Menus", "Menús", false},
        {"menu_cartas", "Cartas", "Cartas", false},
        {"menu_clientes", "Clientes", "Clientes", false},
        {"menu_cubiertos", "Control_cubiertos", "Control de Cubiertos", false},
        {"menu_control_cartas", "Control_raciones", "Control de Raciones", false},
        {"menu_fichas_produccion_banquetes", "Fichas_de_Produccion_banquetes", "Fichas de Producción de banquetes",
         false},
        {"menu_menus_banquetes", "Menus_banquetes", "Menús", false},
        {"menu_glosario", "Glosario", "Glosario de términos", false},
        {"menu_usuarios", "Usuarios", "Usuarios", false},
        {"Menu_configuracion", "Configuracion", "Configuración", false},
        {"consulta_productos", "Cs_Productos", "Consulta de Productos", true},
        {"consulta_proveedores", "Cs_Proveedores", "Consulta de Proveedores", true},
        {"consulta_recetas_base", "Cs_Recetas_base", "Consulta de Recetas base", true},
        {"consulta_fichas_de_produccion", "Cs_Fichas_de_produccion", "Consulta de Fichas de Producción", true},
        {"consulta_menus", "Cs_Menus", "Consulta de Menús de Degustación", true},
        {"consulta_cartas", "Cs_Cartas", "Consulta de Cartas", true},
        {"consulta_clientes", "Cs_Clientes", "Consulta de Clientes", true},
        {"consulta_vinos", "Cs_Vinos", "Consulta de Vinos", true},
    };
    return kVentanas;
}

// Returns null when there is no main window or when abrirVentana gives no window, so callers must
// check the result.
QWidget* abrirVentanaDelMenu(const VentanaDelMenu& v) {
    MDI* mdi = MDI::existente();
    if (!mdi) return nullptr;
    QWidget* w = mdi->abrirVentana(v.ventana);
    if (w && v.consulta) {
        // Inside an MDI area the visible frame is the QMdiSubWindow around the widget; moving the
        // widget itself would shift it within its frame. A window without such a parent is moved
        // directly.
        QWidget* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        // There are 1440 twips to the inch, so 120 are a twelfth of an inch: 8 pixels at 96 dpi.
        marco->move(plataforma::twipsAPixeles(120), plataforma::twipsAPixeles(120));
    }
    return w;
}

// Passing an empty launcher brings back the search for installed programs.
void establecerLanzador(Lanzador l) { g_lanzador = std::move(l); }
QString lanzarPrograma(const QStringList& programas) {
    return g_lanzador ? g_lanzador(programas) : lanzarInstalado(programas);
}

// The order is the preference: with both kcalc and xcalc installed, kcalc is started.
const QStringList& calculadoras() {
    static const QStringList k{"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"};
    return k;
}
const QStringList& herramientasInformacionSistema() {
    static const QStringList k{"hardinfo", "kinfocenter", "gnome-system-monitor", "mate-system-monitor"};
    return k;
}

// Created at the first call rather than at program start, because a QPrinter needs the application
// object to exist already. Callers share this one object and must not delete it.
QPrinter& impresoraPrograma() {
    static QPrinter impresora(QPrinter::HighResolution);
    return impresora;
}

// `tabla` is handed both to the editor and to Recargar_listas_dependientes, while the rows come
// from `sql`. The reload here also follows a cancelled editor, since only the answer
// kListasRecargadas skips it.
void Mostrar_Modif_tabla(const QString& tabla, const QString& sql, const QString& titulo) {
    plataforma::Peticion p;
    p.tipo = "Modif_tabla";
    p.titulo = titulo;
    p.datos = {{"Tabla_a_modificar", tabla}, {"SQL_tabla_a_modificar", sql}};
    const plataforma::Respuesta r = plataforma::preguntar(p);
    // The editor reloads the dependent lists when it closes; any other answer leaves it here.
    if (r.valor.toString() != kListasRecargadas) Recargar_listas_dependientes(tabla);
}

void Visualizar_tipos_de_uvas() {
    Mostrar_Modif_tabla("variedaduva",
                        "SELECT * FROM [variedaduva] ORDER BY " + plataforma::sqlOrdenNombre("[variedad]") + " ASC",
                        "Variedades de Uva");
}
void Visualizar_tipos_movimientos() {
    Mostrar_Modif_tabla("Tipos_Movimientos",
                        "SELECT * FROM [Tipos_Movimientos] ORDER BY " + plataforma::sqlOrdenNombre("[Tipo]") + " ASC",
                        "Tipos de movimientos del Almacén");
}
void Visualizar_unidades() {
    Mostrar_Modif_tabla(
        "Unidades", "SELECT * FROM [UNIDADES] ORDER BY " + plataforma::sqlOrdenNombre("[UNIDAD]") + " ASC", "Unidades");
}
void Visualizar_familias() {
    Mostrar_Modif_tabla(
        "Familia", "SELECT * FROM [FAMILIA] ORDER BY " + plataforma::sqlOrdenNombre("[FAMILIA]") + " ASC", "Familias");
}
// The first argument differs from the table named in the SQL (Familia_proveedor against
// Familias_proveedores), so the two must not be assumed interchangeable.
void Visualizar_familias_proveedores() {
    Mostrar_Modif_tabla(
        "Familia_proveedor",
        "SELECT * FROM [Familias_proveedores] ORDER BY " + plataforma::sqlOrdenNombre("[Familia_proveedor]") + " ASC",
        "Familias de Proveedores");
}
// Classifications are listed by their NUMCLASI column, not by name as the families and units are.
void Visualizar_clasificaciones_recetas_base() {
    Mostrar_Modif_tabla("Clasificaciones_RB", "SELECT * FROM [CLASIFICACION_RB] ORDER BY [NUMCLASI]ASC",
                        "Clasificaciones de Recetas base");
}
void Visualizar_clasificaciones_fichas() {
    Mostrar_Modif_tabla("Clasificaciones", "SELECT * FROM [CLASIFICACION] ORDER BY [NUMCLASI]ASC",
                        "Clasificaciones de Fichas de Producción");
}
void Visualizar_clasificaciones_banquetes() {
    Mostrar_Modif_tabla("Clasificaciones_B", "SELECT * FROM [clasifichasdeproduccion] ORDER BY [NUMCLASI]ASC",
                        "Clasificaciones de Fichas de Producción de banquetes");
}

// The permission is read at the moment of the call, so a change in Permisos_M counts from the next
// click. The check lives here: the Visualizar_ functions open their editor without asking. An
// unknown key does nothing.
void ejecutarDesplegable(const QString& clave) {
    for (const Desplegable& d : kDesplegables) {
        if (clave != QString::fromUtf8(d.clave)) continue;
        if (!acceso::Permisos_M[d.area]) {
            plataforma::MsgBox(QString::fromUtf8(d.rechazo), plataforma::Icono::Informacion,
                               plataforma::Botones::Aceptar, "Menús desplegables");
            return;
        }
        d.procedimiento();
        return;
    }
}

void instalarComandos(MDI* mdi) {
    // A handler registered earlier for "impresora" is kept, which lets another one stand in for
    // the dialog.
    if (!plataforma::hayManejador("impresora")) plataforma::registrarManejador("impresora", dialogoImpresora);

    // The lambda captures its own copy of the entry, so the command does not depend on the loop
    // variable.
    for (const VentanaDelMenu& v : ventanasDelMenu())
        mdi->registrarComando(v.control, [v] { abrirVentanaDelMenu(v); });

    mdi->registrarComando("cont", [mdi] { abrirAyuda(mdi, "Ayuda/index.htm"); });
    mdi->registrarComando("crear_ficha_producción", [mdi] { abrirAyuda(mdi, "Ayuda/pasos/fichas_produccion/index.htm"); });
    mdi->registrarComando("crear_menu", [mdi] { abrirAyuda(mdi, "Ayuda/pasos/menus/index.htm"); });
    mdi->registrarComando("crear_carta", [mdi] { abrirAyuda(mdi, "Ayuda/pasos/cartas/index.htm"); });
    mdi->registrarComando("calculadora", calculadora);
    mdi->registrarComando("cambimp", cambiarImpresora);
    mdi->registrarComando("acerca", [] { AcercaDe::mostrar(); });

    // Each toolbar button runs the command of its menu item, whoever provides it.
    const QList<QPair<QString, QString>> botones{
        {"Compactar BD", "compact"},  {"Crear Zip", "hac_seg"},          {"Recuperar Zip", "rec_seg"},
        {"BD en Red", "localizar_BD"}, {"Cambiar impresora", "cambimp"}, {"Calculadora", "calculadora"},
        {"Acerca de", "acerca"},       {"Ayuda", "cont"},                 {"End", "fin"}};
    // The target is looked up by name when the button is pressed, not now, so its command may be
    // registered after this loop. For example, "Toolbar1:Calculadora" runs "calculadora", which
    // calls calculadora().
    for (const auto& [clave, control] : botones) {
        // A named copy is needed because before C++20 a lambda cannot capture a structured
        // binding.
        const QString c = control;
        mdi->registrarComando("Toolbar1:" + clave, [mdi, c] { mdi->ejecutarComando(c); });
    }
    for (const Desplegable& d : kDesplegables) {
        const QString clave = QString::fromUtf8(d.clave);
        mdi->registrarComando("Toolbar1:" + clave, [clave] { ejecutarDesplegable(clave); });
    }

    // A main window without this label simply gets no mail link; the remaining commands are
    // installed all the same.
    if (QLabel* correo = mdi->findChild<QLabel*>("StatusBar1:9")) {
        correo->installEventFilter(new EnlaceCorreo(mdi));
        correo->setCursor(Qt::PointingHandCursor);
    }

    acceso::instalarComandos(mdi);
}

}  // namespace shell
