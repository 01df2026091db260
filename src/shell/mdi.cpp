/*
 * Builds the application's main window from the tables below and runs what its menus and toolbar
 * ask for. Menu rows and toolbar buttons are filed by control name in `items_`, and a click passes
 * that name to ejecutarComando(), which looks it up in `comandos_` at that moment. The window
 * exists once: instancia() builds it and runs cargar(), and until that succeeds `cargada_` keeps
 * it hidden from callers. activar() rereads settings into the globals on the first show and
 * whenever focus returns from another window of the program. Child windows come from factories
 * registered by name, while the background picture is read in a separate thread.
 */
#include "mdi.h"

#include "sesion/perfil.h"
#include "comandos.h"
#include "globales.h"
#include "modulos.h"
#include "platform/ajustes_usuario.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/iconos.h"
#include "platform/ini.h"
#include "platform/programa.h"
#include "platform/ventanas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QImageReader>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace shell {
namespace {

// The single main window. It is set before cargar() runs and stays set if the load fails, so
// `cargada_`, not this pointer, tells whether the window may be used.
MDI* g_mdi = nullptr;

struct Registrada {
    QString titulo;
    MDI::Fabrica fabrica;
};
// A local static is built on first use, so a window may register itself during static
// initialisation without depending on the order in which source files are initialised. Keys are
// lower-cased names.
QHash<QString, Registrada>& registradas() {
    static QHash<QString, Registrada> r;
    return r;
}

// The menu tree: parent control ("" for the menu bar), control, caption.
struct EntradaMenu {
    const char* padre;
    const char* control;
    const char* titulo;
};

// Order matters: construirMenus() walks the table once and looks the parent up among the menus
// already made, so a parent's row must come before its children's ("Camb" before
// "Cambiar_usuario"). A missing parent would give a null menu that is then dereferenced. No flag
// marks a submenu: a row becomes one because another row names it as parent. The caption "-" makes
// a separator.
const EntradaMenu kMenus[] = {
    {"", "menu_vino_bodegas", "Bodega"},
    {"menu_vino_bodegas", "menu_vinos", "&Vinos"},
    {"menu_vino_bodegas", "menu_bodega", "&Bodegas"},
    {"", "menu_tes_e_infusiones", "Tes e Infusiones"},
    {"", "Menu_productos_test", "Productos"},
    {"Menu_productos_test", "Menu_productos", "Productos"},
    {"Menu_productos_test", "g90", "-"},
    {"Menu_productos_test", "Menu_test_rendimiento", "Test de rendimiento"},
    {"", "menu_proveedores", "Proveedores"},
    {"", "menu_restaurante", "Restaurante"},
    {"menu_restaurante", "menu_recetas_base", "Recetas Base"},
    {"menu_restaurante", "menu_fichas_de_produccion", "Fichas de Producción"},
    {"menu_restaurante", "menu_menus", "Menús"},
    {"menu_restaurante", "menu_cartas", "Cartas"},
    {"menu_restaurante", "g12", "-"},
    {"menu_restaurante", "menu_clientes", "Clientes"},
    {"menu_restaurante", "g4", "-"},
    {"menu_restaurante", "Menu_controles", "Controles"},
    {"Menu_controles", "menu_cubiertos", "&Control de cubiertos"},
    {"Menu_controles", "menu_control_cartas", "&Control de raciones de las cartas"},
    {"", "menu_banquetes", "Banquetes"},
    {"menu_banquetes", "menu_fichas_produccion_banquetes", "Fichas de Produccion"},
    {"menu_banquetes", "menu_menus_banquetes", "Menús"},
    {"", "menu_glosario", "Glosario"},
    {"", "menu_usuarios", "Usuarios"},
    {"", "Menu_consultas", "Consultas"},
    {"Menu_consultas", "consulta_productos", "Productos"},
    {"Menu_consultas", "consulta_proveedores", "Proveedores"},
    {"Menu_consultas", "g_cs", "-"},
    {"Menu_consultas", "consulta_recetas_base", "Recetas base"},
    {"Menu_consultas", "consulta_fichas_de_produccion", "Fichas de Produccion"},
    {"Menu_consultas", "consulta_menus", "Menús"},
    {"Menu_consultas", "consulta_cartas", "Cartas"},
    {"Menu_consultas", "consulta_clientes", "Clientes"},
    {"Menu_consultas", "g7", "-"},
    {"Menu_consultas", "consulta_vinos", "Vinos"},
    {"", "menu_herramientas", "&Herramientas"},
    {"menu_herramientas", "bdatos", "&Base de Datos"},
    {"bdatos", "compact", "&Compactar y Reparar Base de Datos"},
    {"bdatos", "g2", "-"},
    {"bdatos", "crear_BD", "&Crear nueva Base de Datos"},
    {"bdatos", "importar_datos", "&Importar datos"},
    {"bdatos", "g5", "-"},
    {"bdatos", "Exportar_fichas", "&Exportar Fichas de Producción \\ Recetas Base"},
    {"bdatos", "Importar_fichas", "&Importar Fichas de Producción \\ Recetas Base"},
    {"menu_herramientas", "copseg", "Copia de &Seguridad"},
    {"copseg", "hac_seg", "&Crear Copia de Seguridad"},
    {"copseg", "rec_seg", "&Recuperar Copia de Seguridad"},
    {"menu_herramientas", "Camb", "&Cambiar"},
    {"Camb", "Cambiar_usuario", "Cambiar de Usuario"},
    {"Camb", "g21", "-"},
    {"Camb", "cambimp", "&Impresora"},
    {"Camb", "g20", "-"},
    {"Camb", "ccontr", "&Contraseña"},
    {"ccontr", "Contraseña_acceso", "&Acceso al programa"},
    {"ccontr", "guion2", "-"},
    {"ccontr", "Contraseña_modificar", "&Modificar datos"},
    {"ccontr", "Contraseña_eliminar", "&Eliminar datos"},
    {"menu_herramientas", "g120", "-"},
    {"menu_herramientas", "opcion_actualizar_precios", "Actualizar precios de productos"},
    {"menu_herramientas", "g112", "-"},
    {"menu_herramientas", "localizar_BD", "&Base de Datos en red"},
    {"menu_herramientas", "g6", "-"},
    {"menu_herramientas", "Menu_configuracion", "Configuración"},
    {"menu_herramientas", "g207", "-"},
    {"menu_herramientas", "calculadora", "Calculadora"},
    {"menu_herramientas", "adaptar_fichas", "=> Adaptar Fichas de Producción"},
    {"", "ayuda", "&Ayuda"},
    {"ayuda", "cont", "&Contenidos"},
    {"ayuda", "pasos_a_seguir", "&Pasos a seguir para ..."},
    {"pasos_a_seguir", "crear_ficha_producción", "Crear una Ficha de Producción"},
    {"pasos_a_seguir", "crear_menu", "Crear un Menú"},
    {"pasos_a_seguir", "crear_carta", "Crear una Carta"},
    {"ayuda", "guion3", "-"},
    {"ayuda", "acerca", "&Acerca de ..."},
    {"", "vent", "Ve&ntana"},
    {"", "fin", "&Finalizar"},
};

// Controls that are menus holding items (the rest of the top level are commands themselves).
bool esSubmenu(const QString& control) {
    // The text comparison reads the table's names as UTF-8, so accented controls match too. For
    // example "ccontr" is the parent of three commands and becomes a menu, while
    // "menu_proveedores" is nobody's parent and becomes a direct command.
    for (const auto& e : kMenus)
        if (control == e.padre) return true;
    return false;
}

// Hidden pop-up menus of the editors' grids.
const EntradaMenu kEmergentes[] = {
    {"opciones_fichas_paras", "fichas_modificar_nombre_para", "Modificar nombre del para"},
    {"opciones_fichas_paras", "fichas_eliminar_para", "Eliminar para"},
    {"opciones_rb_paras", "rb_modificar_nombre_para", "Modificar nombre del para"},
    {"opciones_rb_paras", "rb_eliminar_para", "Eliminar para"},
    {"opciones_fichas_banquetes_paras", "fichas_banquetes_modificar_nombre_para", "Modificar nombre del para"},
    {"opciones_fichas_banquetes_paras", "fichas_banquetes_eliminar_para", "Eliminar para"},
    {"opciones_menus_clasificaciones", "menus_modificar_nombre_clasificacion", "Modificar nombre de la clasificación"},
    {"opciones_menus_clasificaciones", "menus_eliminar_clasificacion", "Eliminar clasificación"},
    {"opciones_cartas_clasificaciones", "cartas_modificar_nombre_clasificacion", "Modificar nombre de la clasificación"},
    {"opciones_cartas_clasificaciones", "cartas_eliminar_clasificacion", "Eliminar clasificación"},
    {"opciones_recetas", "ver_detalle_producto_rb", "Ver detalle del Producto"},
    {"opciones_recetas", "cambiar_producto_rb", "Cambiar Producto actual por otro"},
    {"opciones_fichas", "ver_detalle_producto", "Ver detalle del Producto"},
    {"opciones_fichas", "cambiar_producto", "Cambiar Producto actual por otro"},
    {"opciones_fichas_banquetes", "ver_detalle_producto_banquetes", "Ver detalle del Producto"},
    {"opciones_fichas_banquetes", "cambiar_producto_banquetes", "Cambiar Producto actual por otro"},
    {"opciones_menus", "ver_detalle_ficha", "Ver detalle de la Ficha"},
    {"opciones_menus", "cambiar_ficha", "Cambiar Ficha actual por otra"},
    {"opciones_cartas", "ver_detalle_ficha_carta", "Ver detalle de la Ficha"},
    {"opciones_cartas", "cambiar_ficha_carta", "Cambiar Ficha actual por otra"},
    {"opciones_vinos", "ver_detalle_vino", "Ver detalle del Vino"},
    {"opciones_vinos", "cambiar_vino", "Cambiar Vino actual por otro"},
};
// These menus are created first and the rows of kEmergentes are then hung on them by name, so a
// parent used there needs its row here; without it the lookup gives null and adding the item would
// crash.
const char* const kTitulosEmergentes[][2] = {
    {"opciones_fichas_paras", "Opciones fichas paras"},
    {"opciones_rb_paras", "Opciones recetas base paras"},
    {"opciones_fichas_banquetes_paras", "Opciones fichas banquetes paras"},
    {"opciones_menus_clasificaciones", "Opciones menus clasificaciones"},
    {"opciones_cartas_clasificaciones", "Opciones cartas clasificaciones"},
    {"opciones_recetas", "Opciones recetas"},
    {"opciones_fichas", "Opciones fichas"},
    {"opciones_fichas_banquetes", "Opciones fichas banquetes"},
    {"opciones_menus", "Opciones menús"},
    {"opciones_cartas", "Opciones cartas"},
    {"opciones_vinos", "Opciones vinos"},
};

// The toolbar: position → key, tooltip, icon; an empty key is a separator.
struct EntradaBarra {
    const char* clave;
    const char* ayuda;
    QStyle::StandardPixmap icono;
};
// Index 0 holds position 1. The size is fixed at 21 and construirBarra() repeats that number in
// its loop, so a new button means changing both, as well as the size of `botones_`.
const EntradaBarra kBarra[21] = {
    {"", "", QStyle::SP_CustomBase},
    {"Compactar BD", "Compactar y Reparar Base de Datos", QStyle::SP_DriveHDIcon},
    {"", "", QStyle::SP_CustomBase},
    {"Crear Zip", "Crear Copia de Seguridad", QStyle::SP_DialogSaveButton},
    {"Recuperar Zip", "Recuperar Copia de Seguridad", QStyle::SP_DialogOpenButton},
    {"", "", QStyle::SP_CustomBase},
    {"BD en Red", "Base de Datos en red", QStyle::SP_DriveNetIcon},
    {"", "", QStyle::SP_CustomBase},
    {"Cambiar impresora", "Cambiar impresora", QStyle::SP_ComputerIcon},
    {"", "", QStyle::SP_CustomBase},
    {"Modificar menús", "Modificar menús desplegables", QStyle::SP_FileDialogDetailedView},
    {"", "", QStyle::SP_CustomBase},
    {"Contraseñas", "Cambiar contraseñas", QStyle::SP_DialogApplyButton},
    {"", "", QStyle::SP_CustomBase},
    {"Calculadora", "Calculadora", QStyle::SP_FileDialogListView},
    {"", "", QStyle::SP_CustomBase},
    {"Acerca de", "Acerca de ...", QStyle::SP_MessageBoxInformation},
    {"", "", QStyle::SP_CustomBase},
    {"Ayuda", "Mostrar Ayuda", QStyle::SP_DialogHelpButton},
    {"", "", QStyle::SP_CustomBase},
    {"End", "Finalizar programa", QStyle::SP_DialogCloseButton},
};

// construirBarra() states the number of rows by hand (13 here, 4 for the passwords below), because
// the tables' lengths are lost where it chooses between them. A row added here does not show until
// that count is raised.
const char* const kMenuDesplegables[][2] = {
    {"Desplegable_variedades_de_uva", "Variedades de Uva"},
    {"g1", "-"},
    {"Desplegable_tipo_movimientos_vinos", "Tipos de movimientos en el almacén de Vinos"},
    {"g2", "-"},
    {"Desplegable_unidades_productos", "Unidades de Productos"},
    {"g7", "-"},
    {"Desplegable_familias_productos", "Familias de productos"},
    {"g3", "-"},
    {"Desplegable_familias_proveedores", "Familias de proveedores"},
    {"g17", "-"},
    {"Desplegable_clasificacion_recetas_base", "Clasificaciones de Recetas Base"},
    {"g5", "-"},
    {"Desplegable_clasificacion_fichas", "Clasificaciones de Fichas de Producción"},
};
const char* const kMenuContrasenas[][2] = {
    {"Acceso", "Clave de Acceso"},
    {"Guion1", "-"},
    {"Modificar", "Modificar datos"},
    {"Eliminar", "Eliminar datos"},
};

// Status bar panels: width in twips.
const int kAnchoPaneles[10] = {0, 2000, 6000, 1440, 650, 750, 1000, 3000, 750, 2500};

// A panel of the status bar: as wide as its twips when there is room, and never narrower than its
// text, so that on a narrow screen the empty panels give up their room first and no text is cut
// or drawn over another.
class PanelEstado : public QLabel {
public:
    // The width is converted once, at construction.
    PanelEstado(int twips, QWidget* padre) : QLabel(padre), preferido_(plataforma::twipsAPixeles(twips)) {}
    // Just the preferred size is raised; the minimum size hint stays QLabel's own, which follows
    // the text, and that lets the layout squeeze a panel down to its text. With 100 pixels
    // preferred, a 30-pixel text asks for 100 and a 140-pixel text asks for 140.
    QSize sizeHint() const override {
        QSize s = QLabel::sizeHint();
        s.setWidth(std::max(s.width(), preferido_));
        return s;
    }

private:
    int preferido_;
};

}  // namespace

// Waits for a read still under way so that the loading thread does not outlive the area. valid()
// is false when no read was started or when imagen() has already taken the result, and waiting on
// such a future is undefined.
AreaFondo::~AreaFondo() {
    if (pendiente_.valid()) pendiente_.wait();
}

void AreaFondo::cargarImagen(const QStringList& rutas) {
    // The same list asked for while its read is outstanding shares that read. Once imagen() has
    // taken the result the future is no longer valid, so the same paths are then read afresh and a
    // file replaced under the same name is picked up.
    if (pendiente_.valid() && rutas == rutasPendientes_) return;
    // A different list has to wait for the earlier read, which blocks the interface for that time;
    // its result is then discarded when the future is replaced.
    if (pendiente_.valid()) pendiente_.wait();
    imagen_ = QPixmap();
    rutasPendientes_ = rutas;
    // A QImage may be read in any thread; it becomes the pixmap in this one.
    pendiente_ = std::async(std::launch::async, [rutas] {
        // The first path that decodes wins. A file that is missing or is no readable image makes
        // load() return false and the next one is tried; if none works the null image returned
        // below leads paintEvent() to draw no picture.
        for (const QString& r : rutas) {
            QImage imagen;
            if (imagen.load(r)) return imagen;
        }
        return QImage();
    });
    // The repaint goes to the viewport, since that is the widget a scroll area draws its contents
    // on. It is the repaint that later collects the picture through imagen().
    viewport()->update();
}

// Collects the result on first need: get() blocks if the thread has not finished, and it also
// invalidates the future, so the conversion happens once per load and later calls return the
// stored pixmap. Call it from the interface thread, where pixmaps belong.
const QPixmap& AreaFondo::imagen() const {
    if (pendiente_.valid()) imagen_ = QPixmap::fromImage(pendiente_.get());
    return imagen_;
}

// The base class fills the background first, so the picture must be drawn after it. The picture is
// centred at its own size, not scaled: a picture 1200 wide in a viewport of 1000 starts at x =
// -100 and loses 100 pixels on either side.
void AreaFondo::paintEvent(QPaintEvent* e) {
    QMdiArea::paintEvent(e);
    const QPixmap& fondo = imagen();
    if (fondo.isNull()) return;
    QPainter p(viewport());
    const QSize v = viewport()->size();
    p.drawPixmap((v.width() - fondo.width()) / 2, (v.height() - fondo.height()) / 2, fondo);
}

MDI::MDI() {
    setObjectName("MDI");
    // Closing must not destroy the object: `g_mdi` owns it and descargar() is what deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    area_ = new AreaFondo(this);
    area_->setBackground(QBrush(QColor(128, 128, 128)));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every window opens whole in view, wherever the area's placement or another window puts it.
    plataforma::mantenerDentroDelArea(area_);
    setCentralWidget(area_);
    // The background picture is read while the menus and bars are built; the load step
    // (Cargar_imagen) then finds it under way.
    area_->cargarImagen(rutasFondo());
    construirMenus();
    construirBarra();
    construirEstado();
    instalarComandos(this);
    plataforma::registrarVentana(this);
    // The session reads the database in use and asks for the log-in through the shell.
    acceso::enlazarSesion({[] { return Ruta_base_datos; }, [] { Iniciar_de_nuevo(); },
                           [](int& x, qlonglong& y) {
                               // The dialog position is offered once the load has finished.
                               // cargar() sets it near its end, after the access key has been
                               // asked, so earlier callers get false and their x and y stay as
                               // they were.
                               if (!MDI::existente()) return false;
                               x = PosX_dialogos;
                               y = PosY_dialogos;
                               return true;
                           }});
    // Application-wide focus changes are watched because the window needs to know which window had
    // the focus before it, not just that it was activated.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MDI::vigilarActivacion);
}

// Creates and loads the window on the first call. A call made from inside the load finds `g_mdi`
// set but not yet loaded and gets null instead of building a second window. After a failed load
// later calls also return null, until descargar() clears the pointer.
MDI* MDI::instancia() {
    if (g_mdi) return g_mdi->cargada_ ? g_mdi : nullptr;
    g_mdi = new MDI();
    if (!g_mdi->cargar()) return nullptr;
    return g_mdi;
}

// Unlike instancia(), this creates nothing, so code that may run before or during the load can ask
// without starting it.
MDI* MDI::existente() { return (g_mdi && g_mdi->cargada_) ? g_mdi : nullptr; }

// Deleting null is harmless, so this may be called with no window or twice; the session is closed
// in those cases too. A later instancia() would start again from nothing.
void MDI::descargar() {
    delete g_mdi;
    g_mdi = nullptr;
    // The session lives with the main window.
    acceso::cerrarSesion();
}

void MDI::construirMenus() {
    // Holds the menus made so far, by control name, so that later rows can find their parent.
    QHash<QString, QMenu*> menus;
    for (const auto& e : kMenus) {
        const QString padre = QString::fromUtf8(e.padre);
        const QString control = QString::fromUtf8(e.control);
        const QString titulo = QString::fromUtf8(e.titulo);
        QAction* accion = nullptr;
        if (titulo == "-") {
            accion = menus.value(padre)->addSeparator();
        } else if (esSubmenu(control)) {
            QMenu* m = padre.isEmpty() ? menuBar()->addMenu(titulo) : menus.value(padre)->addMenu(titulo);
            m->setObjectName(control);
            menus.insert(control, m);
            // A menu is filed by its own action, so item() can hide or disable a whole menu in the
            // same way as a single command.
            accion = m->menuAction();
        } else if (padre.isEmpty()) {
            // A top-level caption that is itself a command.
            accion = menuBar()->addAction(titulo);
        } else {
            accion = menus.value(padre)->addAction(titulo);
        }
        accion->setObjectName(control);
        // Separators are filed as well, which is how "g20" can be hidden further down.
        items_.insert(control, accion);
        // Menus and separators get no command. The lambda keeps the name and not the command, so
        // commands may be registered or replaced after the menus are built.
        if (!esSubmenu(control) && titulo != "-")
            connect(accion, &QAction::triggered, this, [this, control] { ejecutarComando(control); });
    }
    // A one-off renumbering of the sheets' para order, kept but never shown.
    items_.value("adaptar_fichas")->setVisible(false);
    // The window list: the child windows of the frame, refreshed when the menu opens.
    QAction* vent = items_.value("vent");
    // No table row names "vent" as its parent, so the loop made it a plain command. It is taken
    // off the bar and a real menu goes in at the same place, just before "fin"; the insert below
    // then replaces the old entry in `items_`.
    menuBar()->removeAction(vent);
    auto* menuVentana = new QMenu("Ve&ntana", this);
    menuVentana->setObjectName("vent");
    QAction* accionVentana = menuVentana->menuAction();
    menuBar()->insertAction(items_.value("fin"), accionVentana);
    accionVentana->setObjectName("vent");
    items_.insert("vent", accionVentana);
    connect(menuVentana, &QMenu::aboutToShow, this, [this, menuVentana] {
        // The list is rebuilt at each opening, so titles, numbering and the tick on the active
        // window are current.
        menuVentana->clear();
        menuVentana->addAction("&Cascada", area_, &QMdiArea::cascadeSubWindows);
        menuVentana->addAction("&Mosaico", area_, &QMdiArea::tileSubWindows);
        const auto hijas = area_->subWindowList();
        if (!hijas.isEmpty()) menuVentana->addSeparator();
        int n = 0;
        for (QMdiSubWindow* w : hijas) {
            // The number is filled in first and the title last, so a "%1" inside a title is not
            // taken for a placeholder. The third window, titled " Vinos ", gives "&3 Vinos"; from
            // the tenth on, the shortcut key is the first digit and repeats.
            QAction* a = menuVentana->addAction(QString("&%1 %2").arg(++n).arg(w->windowTitle().trimmed()));
            a->setCheckable(true);
            a->setChecked(w == area_->activeSubWindow());
            connect(a, &QAction::triggered, this, [this, w] { traerAlFrente(w); });
        }
    });
    // The separator goes together with the submenu below it, or it would be left with nothing
    // under it. Both remain in `items_` and can be found by name.
    items_.value("g20")->setVisible(false);
    items_.value("ccontr")->setVisible(false);

    QHash<QString, QMenu*> emergentes;
    for (const auto& t : kTitulosEmergentes) {
        // These menus hang from no menu bar entry; their parent is the main window, which frees
        // them, and editors obtain them through menuEmergente().
        auto* m = new QMenu(QString::fromUtf8(t[1]), this);
        m->setObjectName(QString::fromUtf8(t[0]));
        emergentes.insert(m->objectName(), m);
        emergentes_.insert(m->objectName(), m);
        items_.insert(m->objectName(), m->menuAction());
    }
    // Pop-up rows share `items_` and the command path with the menu bar, so their control names
    // must differ from those in kMenus: a repeated name would replace the earlier entry.
    for (const auto& e : kEmergentes) {
        const QString control = QString::fromUtf8(e.control);
        QAction* a = emergentes.value(QString::fromUtf8(e.padre))->addAction(QString::fromUtf8(e.titulo));
        a->setObjectName(control);
        items_.insert(control, a);
        connect(a, &QAction::triggered, this, [this, control] { ejecutarComando(control); });
    }
}

void MDI::construirBarra() {
    barra_ = addToolBar("Toolbar1");
    barra_->setObjectName("Toolbar1");
    barra_->setMovable(false);
    barra_->setIconSize(QSize(24, 24));
    // Slot 0 stays null so that positions 1 to 21 can be used as indices directly.
    botones_.resize(22);
    for (int pos = 1; pos <= 21; ++pos) {
        const auto& e = kBarra[pos - 1];
        const QString clave = QString::fromUtf8(e.clave);
        // A separator takes up its position in `botones_` but has no name and is not filed in
        // `items_`.
        if (clave.isEmpty()) {
            botones_[pos] = barra_->addSeparator();
            continue;
        }
        // The help button carries the program's one help icon.
        const QIcon icono = clave == "Ayuda" ? plataforma::icono("Ayuda") : style()->standardIcon(e.icono);
        QAction* a = new QAction(icono, QString::fromUtf8(e.ayuda), this);
        a->setToolTip(QString::fromUtf8(e.ayuda));
        // The prefix is part of the command's name: a handler for the button with key "End" is
        // registered and looked up as "Toolbar1:End". It keeps toolbar names apart from those of
        // the menus.
        a->setObjectName("Toolbar1:" + clave);
        items_.insert(a->objectName(), a);
        botones_[pos] = a;
        const bool desplegable = clave == "Modificar menús" || clave == "Contraseñas";
        if (desplegable) {
            auto* m = new QMenu(this);
            // The two tables differ in length, so the choice between them reduces both to a
            // pointer to rows and the size is gone; that is why the count is written out on the
            // next line.
            const auto& entradas = clave == "Contraseñas" ? kMenuContrasenas : kMenuDesplegables;
            const int n = clave == "Contraseñas" ? 4 : 13;
            for (int i = 0; i < n; ++i) {
                const QString k = QString::fromUtf8(entradas[i][0]);
                const QString texto = QString::fromUtf8(entradas[i][1]);
                QAction* sub = texto == "-" ? m->addSeparator() : m->addAction(texto);
                sub->setObjectName("Toolbar1:" + k);
                // Separators get a name but are neither filed nor connected.
                if (texto != "-") {
                    items_.insert(sub->objectName(), sub);
                    const QString control = sub->objectName();
                    connect(sub, &QAction::triggered, this, [this, control] { ejecutarComando(control); });
                }
            }
            a->setMenu(m);
            barra_->addAction(a);
            // The tool button exists only after the action has been added to the bar, so the popup
            // mode cannot be set earlier. This mode gives the button a separate arrow that opens
            // the menu.
            if (auto* b = qobject_cast<QToolButton*>(barra_->widgetForAction(a)))
                b->setPopupMode(QToolButton::MenuButtonPopup);
        } else {
            barra_->addAction(a);
            const QString control = a->objectName();
            connect(a, &QAction::triggered, this, [this, control] { ejecutarComando(control); });
        }
    }
}

void MDI::construirEstado() {
    // As with the toolbar, slot 0 is left null and panels are numbered from 1.
    paneles_.resize(10);
    for (int i = 1; i <= 9; ++i) {
        auto* l = new PanelEstado(kAnchoPaneles[i], this);
        l->setObjectName(QString("StatusBar1:%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        paneles_[i] = l;
        // Panel 2, which carries the user's name, is the one with stretch, so it takes up the
        // spare width of the bar while the others keep to their preferred size.
        statusBar()->addWidget(l, i == 2 ? 1 : 0);
    }
    paneles_[4]->setText("NÚM");
    paneles_[5]->setText("MAYÚS");
    paneles_[9]->setText(kCorreoContacto);
    paneles_[9]->setToolTip(kCorreoContacto);
    auto* reloj = new QTimer(this);
    reloj->setObjectName("StatusBar1:reloj");
    connect(reloj, &QTimer::timeout, this, [this] { paneles_[8]->setText(QTime::currentTime().toString("HH:mm")); });
    // A tick per second for a text that shows hours and minutes keeps the clock within about a
    // second of the minute change. The first tick comes after a full second, hence the text set by
    // hand below.
    reloj->start(1000);
    paneles_[8]->setText(QTime::currentTime().toString("HH:mm"));
}

// Null for an unknown name, so callers must check before using the result.
QAction* MDI::item(const QString& control) const { return items_.value(control, nullptr); }
QStringList MDI::controles() const { return items_.keys(); }
QMenu* MDI::menuEmergente(const QString& control) const { return emergentes_.value(control, nullptr); }
// Slot 0 holds no label, so the range check also guards a null pointer. Outside 1 to 9 reading
// gives an empty text and writing does nothing.
QString MDI::panel(int numero) const { return (numero >= 1 && numero <= 9) ? paneles_[numero]->text() : QString(); }
void MDI::escribirPanel(int numero, const QString& texto) {
    if (numero >= 1 && numero <= 9) paneles_[numero]->setText(texto);
}

// The load step, in a fixed order: settings store, keys, access key, screen size. A false result
// means the end of the program has already been requested and `cargada_` is still false; the
// caller must not go on with the window.
bool MDI::cargar() {
    Titulo_aplicacion = "Trebalu";
    setWindowTitle(Titulo_aplicacion);
    Ruta_base_datos = LeerIni("Servidor", "Localizacion");
    // The program's keys live in the per-user store. One that is there but cannot be read is
    // named as Fichero.INI is; the access key it may hold cannot be asked, so the program ends,
    // as when that key is not given.
    if (const QString causa = plataforma::errorLecturaIni(plataforma::ficheroAjustes(plataforma::kAplicacionAjustes));
        !causa.isEmpty()) {
        plataforma::MsgBox(causa + "\n\nMientras no se pueda leer, el programa no puede comprobar las claves que "
                                   "guarda (la de acceso, la de modificar y la de eliminar datos), y se cierra.",
                           plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, plataforma::kTituloFicheroIni);
        plataforma::terminarPrograma(0);
        return false;
    }
    acceso::leerClaves();
    // The constructor asked for the same paths, so if that read is still outstanding and the
    // setting has not changed, this call joins it.
    Cargar_imagen();
    if (!acceso::Comprobar_clave("A")) {
        plataforma::terminarPrograma(0);
        return false;
    }
    const QSize pantalla = plataforma::tamanoPantalla();
    // The width alone decides, with some slack below the 1024 named in the message: 1024 passes
    // and 800 is refused.
    if (pantalla.width() < 1000) {
        plataforma::MsgBox(
            QString("La resolución de la pantalla debe ser 1024 x 768 para poder ejecutar correctamente el Trebalu V "
                    "2.0, y usted actualmente tiene una inferior (%1 x %2).\n\nPor favor, modifíquela desde el Panel "
                    "de Control de Windows y ejecute de nuevo la aplicación.")
                .arg(pantalla.width())
                .arg(pantalla.height()),
            plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar, "Resolución incorrecta");
        plataforma::terminarPrograma(0);
        return false;
    }
    PosX_dialogos = 4500;
    PosY_dialogos = 0;
    // Hiding the menu's action takes the whole submenu out of the bar, including its two commands,
    // though they stay in `items_`.
    items_.value("menu_banquetes")->setVisible(false);
    // Set last, because it opens the window to the rest of the program: instancia() and
    // existente() start to return it, and showEvent() and vigilarActivacion() may call activar().
    cargada_ = true;
    return true;
}

void MDI::escribirPanelUsuario() {
    // Trimming serves the test alone; the name is shown as stored. A user COCINA gives "Trebalu -
    // Usuario: COCINA", while a name of blanks counts as empty and falls to one of the other two
    // texts.
    const QString usuario = acceso::Usuario_actual.trimmed();
    // After a change of user that could not open the database nobody is at work, not the
    // administrator.
    paneles_[2]->setText(!usuario.isEmpty()    ? "Trebalu - Usuario: " + acceso::Usuario_actual
                         : acceso::Sin_usuario ? QString("Trebalu - Usuario: ninguno")
                                               : QString("Trebalu - Usuario: Administrador"));
}

// Runs many times in a session, so whatever is put here must bear repeating. Rereading the
// settings lets a change made in another window take effect when the focus comes back.
void MDI::activar() {
    Ruta_base_datos = LeerIni("Servidor", "Localizacion");
    const QString fecha = plataforma::FechaLarga(QDate::currentDate());
    escribirPanelUsuario();
    paneles_[7]->setText("  " + fecha + "  ");
    paneles_[6]->setText("---");
    Limpiar_Temps();
    Informe_en_ventana_principal = true;
    // Both separators must be set before Leer_parametros_configuracion(), which uses them to
    // normalise the margins. With "," as decimal sign the thousands sign becomes "."; with
    // anything else it becomes ",".
    Separador_decimal = plataforma::separadorDecimal();
    Separador_miles = Separador_decimal == "," ? "." : ",";
    Leer_parametros_configuracion();
    // Emitted last, so that listeners find the globals already refreshed.
    emit activado();
}

void MDI::Leer_parametros_configuracion() {
    const QString moneda = LeerIni("General", "Moneda").trimmed();
    // One character is kept: a setting of "Kr" yields "K", and an empty or blank one yields the
    // euro sign.
    Simbolo_moneda = moneda.isEmpty() ? QString("€") : moneda.left(1);
    Nombre_del_centro = LeerIni("General", "Nombre_Centro");
    Nombre_restaurante = LeerIni("General", "Nombre_Rte");
    Ruta_fondo = LeerIni("General", "Fondo");
    // Gives a margin as text with the current decimal sign. With "," as decimal sign "1.5" becomes
    // "1,5"; with "." the text "1,5" becomes "1.5". The thousands sign is thus read as a decimal
    // one, so "1.500" means one and a half. A missing setting gives "0".
    auto margen = [](const QString& seccion, const QString& clave) {
        QString v = LeerIni(seccion, clave);
        if (v.isEmpty()) v = "0";
        v.replace(Separador_miles, Separador_decimal);
        return v;
    };
    Margen_sup_2x7 = margen("Etiquetas_2x7", "Margen_sup");
    Margen_inf_2x7 = margen("Etiquetas_2x7", "Margen_inf");
    Margen_izq_2x7 = margen("Etiquetas_2x7", "Margen_izq");
    Margen_der_2x7 = margen("Etiquetas_2x7", "Margen_der");
    Margen_sup_3x8 = margen("Etiquetas_3x8", "Margen_sup");
    Margen_inf_3x8 = margen("Etiquetas_3x8", "Margen_inf");
    Margen_izq_3x8 = margen("Etiquetas_3x8", "Margen_izq");
    Margen_der_3x8 = margen("Etiquetas_3x8", "Margen_der");
}

QStringList MDI::rutasFondo() {
    // The configured picture, or when it is missing or unreadable the program's own; none
    // at all leaves the grey background alone.
    QStringList rutas;
    const QString configurada = LeerIni("General", "Fondo");
    if (plataforma::esFicheroNormal(configurada)) rutas << configurada;
    // The program's own picture is added whatever the setting says, so the list is not empty, and
    // it also serves when the configured file exists but cannot be decoded.
    rutas << plataforma::rutaPrograma("Fondo.Jpg");
    return rutas;
}

// May be called again after the setting changes: a different path starts a new read, and so does
// the same path once its picture has been taken for painting.
void MDI::Cargar_imagen() {
    Ruta_fondo = LeerIni("General", "Fondo");
    area_->cargarImagen(rutasFondo());
}

void MDI::Limpiar_Temps() {
    // Scratch files live only in the run's private folder: nothing is removed by a name
    // pattern from the program folder, and a scratch file still in use stays.
    QDir dir(plataforma::carpetaTemporal());
    // The list of names is taken before the loop, so removing files does not disturb it. Hidden
    // files are included and subfolders are left alone. A file that cannot be removed is passed
    // over and tried again at the next activation.
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
        if (!plataforma::temporalEnUso(dir.filePath(f))) dir.remove(f);
}

// An answer other than Yes keeps the program open.
bool MDI::confirmarFin() {
    return plataforma::MsgBox("¿Desea finalizar la sesión con este programa?.", plataforma::Icono::Pregunta,
                              plataforma::Botones::SiNo, Titulo_aplicacion,
                              plataforma::Boton::Si) == plataforma::Boton::Si;
}

void MDI::closeEvent(QCloseEvent* e) {
    // Children close first, because one of them may refuse, for instance over unsaved data. If one
    // is left the question is not asked and the close is abandoned. Those already closed stay
    // closed, also when the user then answers No.
    area_->closeAllSubWindows();
    if (!area_->subWindowList().isEmpty() || !confirmarFin()) {
        e->ignore();
        return;
    }
    e->accept();
    qApp->quit();
}

void MDI::mostrar() {
    // Does nothing when already visible, so a repeated call does not undo a size the user has
    // chosen.
    if (isVisible()) return;
    // Without a window manager a maximise request is not honoured: take the screen first.
    if (auto* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
    showMaximized();
}

void MDI::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Show events can come more than once, for example when a hidden window is shown again;
    // `mostrada_` limits this call to the first. Later refreshes come from vigilarActivacion().
    if (!mostrada_ && cargada_) {
        mostrada_ = true;
        activar();
    }
}

void MDI::vigilarActivacion(QWindow* nueva) {
    // The main window is activated again when it takes the focus back from another window of
    // the program (the log-in, a pick list); switching programs does not count.
    // The other window is remembered by a flag, never by a pointer: the log-in window is gone by
    // the time the main window takes the focus back from it.
    if (!nueva) return;
    QWindow* propia = windowHandle();
    if (nueva != propia) {
        otraVentanaConFoco_ = true;
        return;
    }
    const bool volvio = otraVentanaConFoco_;
    // Cleared before activar(), so that focus changes caused by the refresh itself are counted
    // anew and not wiped afterwards.
    otraVentanaConFoco_ = false;
    if (volvio && cargada_) activar();
}

// Names are matched without regard to case, and registering a name again replaces the earlier
// factory.
void MDI::registrarVentana(const QString& nombre, const QString& titulo, Fabrica f) {
    registradas().insert(nombre.toLower(), {titulo, std::move(f)});
}

QStringList MDI::ventanasRegistradas() {
    QStringList nombres = registradas().keys();
    // A hash gives its keys in no fixed order; sorting makes the list repeatable. The names come
    // out in lower case.
    nombres.sort();
    return nombres;
}

// Opens one window per name: a loaded one is brought to the front, otherwise its factory makes it.
// Returns null when the name is not registered or the factory gives nothing, so callers must
// check.
QWidget* MDI::abrirVentana(const QString& nombre) {
    if (QWidget* w = plataforma::ventanaCargada(nombre)) {
        // A loaded window may sit inside a child frame or stand alone. The frame, when there is
        // one, is what has to be restored and raised; acting on the inner widget would leave a
        // minimised frame as it was.
        QWidget* marco = w->parentWidget() && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(marco)) area_->setActiveSubWindow(sub);
        marco->showNormal();
        marco->raise();
        return w;
    }
    // An unknown name yields an empty entry whose factory is unset, which the next line turns into
    // null instead of calling it.
    const auto r = registradas().value(nombre.toLower());
    QWidget* w = r.fabrica ? r.fabrica() : nullptr;
    if (!w) return nullptr;
    // The factory's own object name is respected; the requested name is a fallback.
    if (w->objectName().isEmpty()) w->setObjectName(nombre);
    w->setAttribute(Qt::WA_DeleteOnClose);
    plataforma::registrarVentana(w);
    QMdiSubWindow* sub = area_->addSubWindow(w);
    // Both the window and the frame around it are deleted on close, so no empty frame remains in
    // the area.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showNormal();
    sub->raise();
    area_->setActiveSubWindow(sub);
    return w;
}

void MDI::traerAlFrente(QMdiSubWindow* sub) {
    // Activation comes first because it is what may maximise the frame; the check below would miss
    // that if it ran earlier.
    area_->setActiveSubWindow(sub);
    // A window of fixed size is never maximised: with another child maximised, the area would
    // maximise it too on activation; it comes back at its own size, on top.
    if (tamanoFijo(sub) && sub->isMaximized()) sub->showNormal();
    sub->raise();
}

// Equal minimum and maximum sizes are what setFixedSize() leaves behind, so fijarVentanaHija()
// needs no other mark for this test. A null frame counts as not fixed.
bool MDI::tamanoFijo(const QWidget* marco) {
    return marco && marco->minimumSize() == marco->maximumSize();
}

// Must be called once the window is inside its frame; with a null window, or one whose parent is
// not a child frame, it does nothing.
void MDI::fijarVentanaHija(QWidget* ventana) {
    auto* marco = ventana ? qobject_cast<QMdiSubWindow*>(ventana->parentWidget()) : nullptr;
    if (!marco) return;
    // Whatever maximises it (the area, following another maximised child), it goes back to its
    // own size and stays in front.
    if (!marco->property("fija").toBool()) {
        marco->setProperty("fija", true);
        QObject::connect(marco, &QMdiSubWindow::windowStateChanged, marco,
                         [marco](Qt::WindowStates, Qt::WindowStates nuevo) {
                             if (!(nuevo & Qt::WindowMaximized)) return;
                             // The restore waits for the event loop, so it does not change the
                             // state from within the change being reported. The state is tested
                             // again because it may have moved on meanwhile, and with the frame as
                             // context the call is dropped if the frame is deleted first.
                             QTimer::singleShot(0, marco, [marco] {
                                 if (!marco->isMaximized()) return;
                                 marco->showNormal();
                                 marco->raise();
                             });
                         });
    }
    // Its size is taken in its own state: maximised (the area following another maximised child)
    // the frame would measure without its title bar and borders, and the fixed frame would cut the
    // window's bottom off.
    if (marco->isMaximized()) marco->showNormal();
    // The list leaves out the maximise button. Changing the flags hides the widget, which is why
    // show() is needed at the end.
    marco->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    marco->adjustSize();
    // Fixed after the flags are set, since they determine the title bar and borders that the size
    // hint has to include.
    marco->setFixedSize(marco->sizeHint());
    marco->move(plataforma::twipsAPixeles(120), plataforma::twipsAPixeles(120));
    marco->show();
}

int MDI::ventanasHijas() const { return int(area_->subWindowList().size()); }
// The list comes in order of creation, so this is the oldest child still open, whichever one is
// active; null when there is none.
QWidget* MDI::primeraVentanaHija() const {
    const auto l = area_->subWindowList();
    return l.isEmpty() ? nullptr : l.first()->widget();
}

// A second registration for the same control replaces the first.
void MDI::registrarComando(const QString& control, std::function<void()> comando) {
    comandos_.insert(control, std::move(comando));
}

QStringList MDI::comandos() const {
    QStringList r = comandos_.keys();
    r.sort();
    return r;
}

void MDI::ejecutarComando(const QString& control) {
    const auto it = comandos_.constFind(control);
    // A name registered with an empty function is treated as not registered, since calling it
    // would throw.
    if (it != comandos_.constEnd() && *it) {
        // A copy: the command may register commands again (a window opened by it). The rights
        // belong to the file logged in on: when it is no longer that file (another copy restored
        // over it, a link was pointed elsewhere) the command seam asks for the log-in first. The
        // main window's command table declares it under its control's name.
        const std::function<void()> comando = *it;
        plataforma::ejecutarOrdenDelUsuario(comando, control);
        return;
    }
    // Reached when no command is registered for the name, so a registered "fin" would take
    // precedence over this ending. Other unknown names are ignored without a message.
    if (control == "fin" || control == "Toolbar1:End") {
        if (confirmarFin()) plataforma::terminarPrograma(0);
    }
}

}  // namespace shell

#include "moc_mdi.cpp"
