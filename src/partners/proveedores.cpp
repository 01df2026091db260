/*
 * Builds and runs the supplier card: one record's fields on the left and its product and wine
 * price tables on the right. The base form drives the record steps through the overridden hooks,
 * while a table of controls links each widget to its column both when a record is shown and when
 * ficha() gathers it for saving. Adding, removing or re-pricing rows changes only the on-screen
 * tables and marks the form as modified. validarGuardado must run before escribirRegistro, because
 * it stores in recalcular_ the answer that ficha() passes on. The chosen family decides whether
 * the wine section is visible.
 */
#include "proveedores.h"

#include "apariencia.h"
#include "consultas.h"
#include "enlaces.h"
#include "guardado_proveedor.h"
#include "impresion.h"

#include "sesion/perfil.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "products/proveedores_ficha.h"
#include "products/proveedores_producto.h"
#include "registro/filas_enlazadas.h"
#include "registro/lista_registros.h"
#include "shell/campos.h"
#include "shell/comandos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/recarga_listas.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QToolButton>

namespace socios {
namespace {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

// Used alone as the title of the notices, and after a step prefix in the prompts, as in "Paso 1/2
// - Añadir Producto a la ficha del Proveedor".
const QString kTituloAnadirProducto = "Añadir Producto a la ficha del Proveedor";
const QString kTituloAnadirVino = "Añadir Vino a la ficha del Proveedor";
// Appended to both removal questions, since removing rows touches only the tables on screen until
// the supplier is saved.
const QString kAvisoGuardar = "[Los cambios no se harán efectivos hasta que no guarde el Proveedor]";

// The default of a price prompt: the exact price (the prompt shows its sub-cent digits), 0 when
// there is none.
double precioPorDefecto(const QVariant& precio) { return precio.isNull() ? 0.0 : precio.toDouble(); }

// Gives the base form what it needs to know about this record: the table and its key, the name
// rule, the size and the button bar. It is a free function because the base constructor takes the
// result before any member of Proveedores exists.
registro::DescripcionRegistro descripcionProveedores() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "Proveedores";
    d.titulo = "Proveedores";
    d.tituloBusqueda = "Buscar por Nombre del Proveedor";
    d.tituloNuevo = "Proveedores - Nuevo proveedor";
    d.mensajeVacia = "No hay ningún Proveedor dado de alta; se comenzará a crear uno nuevo.";
    d.modulo = acceso::kProveedores;
    d.ayuda = "Ayuda/proveedores/index.htm";
    d.sqlRegistros = Proveedores::kSqlCarga;
    d.tabla = "PROVEEDORES";
    d.columnaClave = "IDPROVEEDOR";
    d.filasRegistro = GuardadoProveedor::filasRegistro();
    d.reglaNombre = registro::ReglaNombre::Unico;
    d.columnaNombre = "PROVEEDOR";
    d.mensajeDuplicado = "Ya existe otro Proveedor con el mismo Nombre";
    d.anchoTwips = 14880;
    d.altoTwips = 5760;
    d.botones = registro::botonesEdicion();
    // The first string of each pair is the key that menuPropio receives, and it is compared there
    // with case, so "Imprimir_proveedor_productos" and "imprimir_proveedor" must be spelled the
    // same in both places. "g1" and "g2" have no branch there and end at the kImprimir test.
    d.botones << BotonBarra::desplegable(
                     "Imprimir", "Imprimir informes",
                     {{"imprimir_proveedor", "Imprimir Ficha del Proveedor"},
                      {"imprimir_todos_proveedores", "Imprimir Ficha de todos los Proveedores"},
                      {"g1", "-"},
                      {"Imprimir_proveedor_productos", "Imprimir Proveedor actual con sus productos"},
                      {"Imprimir_todos_proveedores_productos", "Imprimir todos los Proveedores con sus productos"},
                      {"g2", "-"},
                      {"imprimir_proveedores_familia", "Imprimir Proveedores de una familia"},
                      {"Imprimir_productos_segun_tipo_producto", "Imprimir todos los Proveedores según la familia"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro",
                                         {{"Buscar_PROVEEDOR", "Buscar por Nombre"},
                                          {"Buscar_PROVEEDOR_Familia", "Buscar por Familia"}})
              << BotonBarra::separador();
    BotonBarra desplegables =
        BotonBarra::desplegable("Desplegables", QString(), {{"familias_proveedor", "Familias de proveedores"}});
    // The flag belongs to the single entry, so this one is built as a named variable and completed
    // before it joins the bar, unlike the entries appended directly above.
    desplegables.fijoEnNuevo = true;
    d.botones << desplegables << BotonBarra::separador() << registro::botonesNavegacion();
    return d;
}

// Makes a flat button for the price lists and picks its face in three steps: the theme icon, then
// the style's standard icon, then plain text. SP_CustomBase as the alternative means that there is
// no standard icon to try. The layout parent owns the button.
QToolButton* botonLista(QWidget* padre, const QString& nombre, const QString& ayuda, const QString& icono,
                        QStyle::StandardPixmap alternativa, const QString& texto) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    QIcon i = QIcon::fromTheme(icono);
    // The alternative is asked for only when the theme has no such icon; if this also gives
    // nothing, the text below keeps the button recognisable.
    if (i.isNull() && alternativa != QStyle::SP_CustomBase) i = padre->style()->standardIcon(alternativa);
    if (i.isNull()) b->setText(texto);
    else b->setIcon(i);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

const QString Proveedores::kSqlCarga =
    "SELECT * FROM [Proveedores] ORDER BY " + plataforma::sqlOrdenNombre("PROVEEDOR");
const QString Proveedores::kSqlNombre =
    "SELECT * FROM [Proveedores] ORDER BY " + plataforma::sqlOrdenNombre("[PROVEEDOR]") + " ASC";
// Sorts by the stored family text, the same column that Buscar_por_familia matches, so the
// suppliers of one family come together in this order.
const QString Proveedores::kSqlFamilia =
    "SELECT * FROM [Proveedores] ORDER BY " + plataforma::sqlOrdenNombre("[TIPODEPRODUCTO]") + " ASC";

// construir runs before the connections because recargarPrecios works on the two tables it
// creates. Both callbacks name this window as their receiver, and the first connection ends by
// itself when the window is destroyed.
Proveedores::Proveedores(QWidget* padre) : registro::Formulario_registro(descripcionProveedores(), padre) {
    construir();
    connect(this, &Formulario_registro::registroGuardado, this, [this] { recargarPrecios(); });
    // The supplier-family editor, wherever it is opened from, reloads the family list on closing.
    shell::registrarRecargaLista("Familia_proveedor", this, [this] { Recargar_familias(); });
}

// Creates all the widgets with this window as their parent, so Qt deletes them with it and the
// pointers kept in members own nothing. The fields come first, from one table of places, then the
// price lists and their buttons, and the signals of the lists last.
void Proveedores::construir() {
    // The card: captions above their fields, places in twips.
    struct Sitio {
        const char* control;
        // Null when the field has no caption of its own: the second contact's row sits directly
        // under the first one's and shares its captions.
        const char* titulo;
        int x, y, ancho;
    };
    // The order of the rows is also the tab order. Each control name becomes the key in campos_
    // and must match the name used by camposProveedor, or the field is neither filled nor saved.
    const Sitio sitios[] = {
        {"PROVEEDOR", "Nombre", 120, 1080, 5775},
        {"Familia", "Familia", 6000, 1080, 3015},
        {"direccion", "Dirección", 120, 1680, 3615},
        {"poblacion", "Población", 3840, 1680, 2055},
        {"telefono", "Teléfono", 6000, 1680, 1575},
        {"fax", "Nº Fax", 7680, 1680, 1335},
        {"tipodepago", "Tipo de pago", 120, 2280, 8895},
        {"Observaciones", "Observaciones", 120, 2880, 8895},
        {"Persona_de_contacto_1", "Nombre", 360, 4680, 3255},
        {"Telefono_contacto_1", "Teléfono", 3720, 4680, 1215},
        {"Movil_contacto_1", "Tel. Móvil", 5040, 4680, 1215},
        {"Email_contacto_1", "Correo electrónico", 6360, 4680, 2655},
        {"Persona_de_contacto_2", nullptr, 360, 5040, 3255},
        {"Telefono_contacto_2", nullptr, 3720, 5040, 1215},
        {"Movil_contacto_2", nullptr, 5040, 5040, 1215},
        {"Email_contacto_2", nullptr, 6360, 5040, 2655},
    };
    // Length limits by control name. A line edit missing from camposProveedor would get 0 here,
    // the default of QHash::value, so a new field has to be entered in both tables.
    QHash<QString, int> maximos;
    for (const CampoProveedor& c : camposProveedor()) maximos.insert(c.control, c.maximo);

    auto* seccion1 = etiqueta(this, "Datos generales", kTextoSeccion);
    colocar(seccion1, 60, 480, 3000, 240);
    auto* seccion2 = etiqueta(this, "Personas de Contacto", kTextoSeccion);
    colocar(seccion2, 60, 4080, 3000, 240);
    // Each rule lies 240 twips below the top of its section title: 480 + 240 = 720 and 4080 + 240
    // = 4320.
    for (int y : {720, 4320}) colocar(linea(this, false), 0, y, 9060, 60);
    colocar(linea(this, true), 9090, 480, 60, 5220);
    colocar(etiqueta(this, "1."), 120, 4710, 240, 240);
    colocar(etiqueta(this, "2."), 120, 5070, 240, 240);

    QList<QWidget*> orden;
    for (const Sitio& s : sitios) {
        const QString control = QString::fromUtf8(s.control);
        QWidget* w = nullptr;
        if (control == "Familia") {
            familia_ = new QComboBox(this);
            // Gives the list a blank choice until cargarListas reads the families.
            familia_->addItem(" ");
            familia_->setMaxVisibleItems(20);
            w = familia_;
            registrarCampo(w, shell::kEnterTabula);
            // Connected only after the blank entry is in. Adding the first item moves the current
            // index from -1 to 0, and the slot would then try to place productos_, which is still
            // null at this point.
            connect(familia_, &QComboBox::currentIndexChanged, this, [this] { Mostrar_Productos_Vinos(); });
            // The combo is 60 twips taller than a line edit, so it starts 30 higher to share its
            // centre line: on the row at 1080 it spans 1050 to 1395, and its neighbour 1080 to
            // 1365.
            colocar(w, s.x, s.y - 30, s.ancho, 345);
        } else if (control == "Observaciones") {
            auto* p = new QPlainTextEdit(this);
            // A plain text editor takes Tab as a character by default; this lets Tab leave the
            // field, as it does elsewhere on the card.
            p->setTabChangesFocus(true);
            p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            w = p;
            registrarCampo(w, shell::kTeclasNormales);
            colocar(w, s.x, s.y, s.ancho, 1005);
        } else {
            auto* l = new QLineEdit(this);
            shell::limitarLongitud(l, maximos.value(control));
            w = l;
            // The flags are joined bit by bit; the apostrophe rule is added for the supplier's
            // name alone.
            registrarCampo(w, shell::kEnterTabula | (control == "PROVEEDOR" ? shell::kSinApostrofo : 0));
            colocar(w, s.x, s.y, s.ancho, 285);
            if (control == "PROVEEDOR") {
                // Kept apart from campos_ because the name is the first field, the one that
                // validarGuardado requires and the one that nombreTecleado reports to the base
                // form.
                nombre_ = l;
                registrarNombre(l);
            }
        }
        w->setObjectName(control);
        campos_.insert(control, w);
        orden << w;
        if (s.titulo) {
            QLabel* l = etiqueta(this, QString::fromUtf8(s.titulo));
            l->setBuddy(w);
            colocar(l, s.x, s.y - 240, s.ancho, 240);
        }
    }
    // Chains each field to the one before it, hence the start at 1.
    for (int i = 1; i < orden.size(); ++i) setTabOrder(orden[i - 1], orden[i]);

    // The price lists, right of the card.
    productos_ = new TablaPrecios(TablaPrecios::Tipo::Productos, this);
    vinos_ = new TablaPrecios(TablaPrecios::Tipo::Vinos, this);
    colocar(etiqueta(this, "Productos que provee", kTextoSeccion), 9240, 480, 3600, 240);
    colocar(linea(this, false), 9240, 720, 5520, 60);
    anadirProducto_ = botonLista(this, "Añadir_producto", "Añadir nuevos Productos a la lista", "list-add",
                                 QStyle::SP_FileDialogNewFolder, "+");
    quitarProducto_ = botonLista(this, "Quitar_producto", "Quitar Productos de la lista", "list-remove",
                                 QStyle::SP_TrashIcon, "−");
    repreciar_ = botonLista(this, "Command1", "Cambiar precios de los productos de forma rápida", "accessories-calculator",
                            QStyle::SP_BrowserReload, "€");
    colocar(anadirProducto_, 13680, 420, 330, 330);
    colocar(quitarProducto_, 14040, 420, 330, 330);
    colocar(repreciar_, 14400, 420, 330, 330);
    auto* lblVinos = etiqueta(this, "Vinos que distribuye", kTextoSeccion);
    lblVinos->setObjectName("Lbl_Vinos");
    colocar(lblVinos, 9240, 3960, 3600, 240);
    auto* lineaVinos = linea(this, false);
    colocar(lineaVinos, 9240, 4200, 5520, 60);
    anadirVino_ = botonLista(this, "Añadir_vino", "Añadir nuevos Vinos a la lista", "list-add",
                             QStyle::SP_FileDialogNewFolder, "+");
    quitarVino_ = botonLista(this, "Quitar_vino", "Quitar Vinos de la lista", "list-remove", QStyle::SP_TrashIcon, "−");
    colocar(anadirVino_, 14040, 3900, 330, 330);
    colocar(quitarVino_, 14400, 3900, 330, 330);
    // The wine table has one fixed place, ending at 4290 + 1170 = 5460, just above the counter at
    // 5490. The product table gets its place in Mostrar_Productos_Vinos, because its height
    // depends on the family.
    colocar(vinos_, 9240, 4290, 5520, 1170);
    // Everything that appears and disappears with the wine family. A new widget of that section
    // must be added here, or it would stay visible over the enlarged product table.
    seccionVinos_ = {lblVinos, lineaVinos, anadirVino_, quitarVino_, vinos_};
    numProductos_ = new QLabel(this);
    numProductos_->setObjectName("Num_productos");
    colocar(numProductos_, 9240, 5490, 5520, 240);

    // Only a click in the tick column toggles the row; clicks in other columns just move the
    // current cell.
    connect(productos_, &QTableWidget::cellClicked, this, [this](int f, int c) {
        if (c == TablaPrecios::kMarca) Seleccionar_Fila(f);
    });
    connect(vinos_, &QTableWidget::cellClicked, this, [this](int f, int c) {
        if (c == TablaPrecios::kMarca) Seleccionar_Fila_vinos(f);
    });
    plataforma::conectarOrden(productos_, &QTableWidget::cellDoubleClicked, this, &Proveedores::dobleClicProductos);
    plataforma::conectarOrden(vinos_, &QTableWidget::cellDoubleClicked, this, &Proveedores::dobleClicVinos);
    plataforma::conectarOrden(anadirProducto_, &QToolButton::clicked, this, &Proveedores::Anadir_producto_Click);
    plataforma::conectarOrden(quitarProducto_, &QToolButton::clicked, this, &Proveedores::Quitar_producto_Click);
    plataforma::conectarOrden(repreciar_, &QToolButton::clicked, this, &Proveedores::Command1_Click);
    plataforma::conectarOrden(anadirVino_, &QToolButton::clicked, this, &Proveedores::Anadir_vino_Click);
    plataforma::conectarOrden(quitarVino_, &QToolButton::clicked, this, &Proveedores::Quitar_vino_Click);
    // Both calls need all the widgets above: the first places the product table and hides or shows
    // the wine section, the second sets the remove buttons and the counter for lists that are
    // still empty.
    Mostrar_Productos_Vinos();
    actualizarBotones();
}

// ---------------------------------------------------------------------------------------------
// The card

QString Proveedores::texto(const QString& control) const { return shell::textoCampo(campo(control)); }

void Proveedores::escribir(const QString& control, const QString& t) {
    QWidget* w = campo(control);
    // The family's entries carry their keys; a family the list no longer offers is shown as
    // stored, so that saving keeps it.
    if (w == familia_) registro::elegirEnLista(familia_, QVariant(), t);
    else shell::escribirCampo(w, t);
}

// Takes a snapshot of the card for GuardadoProveedor::escribir. It reads the widgets and changes
// nothing, but the recalculation answer in it is the one left by the last validarGuardado, so it
// is current only during a save.
FichaProveedor Proveedores::ficha() const {
    FichaProveedor f;
    for (const CampoProveedor& c : camposProveedor()) f.textos.insert(c.columna, texto(c.control));
    // The family as stored while it was left alone; else the one picked, by its key.
    const registro::NombreAGuardar familia = registro::nombreAGuardar(familia_);
    f.claveFamilia = familia.clave;
    // Must follow the loop, because it replaces the family text read from the screen. That text
    // may be a label that tells twins apart, whereas this is the stored name.
    if (familia.sinTocar) f.textos.insert("TIPODEPRODUCTO", familia.nombre);
    f.productos = productos_->filas();
    f.vinos = vinos_->filas();
    f.recalcular = recalcular_;
    return f;
}

// Asks isHidden rather than isVisible, because isVisible is also false while the window itself has
// not been shown, even if the section is meant to appear.
bool Proveedores::seccionVinosVisible() const { return !vinos_->isHidden(); }

// Shows or hides the wine section and fits the product table to the room left. With wines it ends
// at 810 + 3015 = 3825, above the wine buttons at 3900; without them it ends at 810 + 4620 = 5430,
// above the counter at 5490. Hiding the section does not empty the wine table, so its rows still
// go into ficha().
void Proveedores::Mostrar_Productos_Vinos() {
    // By the family's stored name, never the label that tells twins apart.
    const bool vinos = plataforma::claveNombre(registro::nombreEnLista(familia_)) == kFamiliaVinos;
    for (QWidget* w : seccionVinos_) w->setVisible(vinos);
    colocar(productos_, 9240, 810, 5520, vinos ? 3015 : 4620);
}

// To be called after each change of ticks or rows, since nothing updates these states by itself.
// The remove buttons need at least one ticked row in their own table; the counter covers products
// only, not wines.
void Proveedores::actualizarBotones() {
    quitarProducto_->setEnabled(shell::numMarcadas(productos_, TablaPrecios::kMarca) > 0);
    quitarVino_->setEnabled(shell::numMarcadas(vinos_, TablaPrecios::kMarca) > 0);
    numProductos_->setText("Número de productos: " + QString::number(productos_->filasDatos()));
}

// ---------------------------------------------------------------------------------------------
// Lists

void Proveedores::cargarListas(plataforma::ConexionBD& bd) {
    // The family shown stays, by its key (registro/lista_registros.h).
    registro::enlazarFuente(familia_, [](plataforma::ConexionBD& bd) {
        // The list is taken from the table that PROVEEDORES.TIPODEPRODUCTO points to. The result
        // of puntero is dereferenced without a test, so that pair must stay registered under these
        // names.
        return registro::registrosDe(bd, *registro::puntero("PROVEEDORES", "TIPODEPRODUCTO"));
    });
    // Refilling the list can move its selection and so look like an edit. The flag is remembered
    // here and put back at the end, so a reload neither marks an untouched card as modified nor
    // hides real changes.
    const bool modificado = Registro_modificado();
    registro::cargarLista(familia_, bd);
    // Called explicitly because the index signal does not fire when the selection keeps its
    // position, even though the entry there may be another one.
    Mostrar_Productos_Vinos();
    establecerModificado(modificado);
}

// Opens its own connection, for callers that have none, and reports a database error here instead
// of letting it reach them.
void Proveedores::cargar_listas() {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        cargarListas(bd);
    } catch (const plataforma::ErrorBD& e) {
        // An unreadable table leaves the list as it was.
        avisarErrorBD(e);
    }
}

void Proveedores::Recargar_familias() { cargar_listas(); }

void Proveedores::Visualizar_familias() {
    shell::Visualizar_familias_proveedores();
}

// ---------------------------------------------------------------------------------------------
// The record steps

void Proveedores::limpiar_pantalla() {
    // The family combo is neither of the two types tested, so it passes through this loop
    // untouched and is reset by vaciarLista below.
    for (auto it = campos_.constBegin(); it != campos_.constEnd(); ++it) {
        if (auto* l = qobject_cast<QLineEdit*>(it.value())) {
            if (!l->text().isEmpty()) l->clear();
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(it.value())) {
            if (!p->document()->isEmpty()) p->clear();
        }
    }
    // Only the families of the table stay in the list.
    registro::vaciarLista(familia_);
    productos_->vaciar();
    vinos_->vaciar();
    Mostrar_Productos_Vinos();
    actualizarBotones();
}

// Expects a card already emptied by limpiar_pantalla. Null and empty columns are skipped, so
// without that step a supplier with no fax would go on showing the fax of the one before.
void Proveedores::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) {
    for (const CampoProveedor& c : camposProveedor()) {
        const QVariant v = fila.value(QString::fromUtf8(c.columna));
        if (!v.isNull() && !v.toString().isEmpty()) escribir(c.control, v.toString());
    }
    // The key comes from the row being shown, so the prices read next belong to the same supplier
    // as the texts above.
    const qint64 id = fila.value("IDPROVEEDOR").toLongLong();
    productos_->Visualizar(bd, id);
    vinos_->Visualizar(bd, id);
    Mostrar_Productos_Vinos();
    actualizarBotones();
}

QWidget* Proveedores::primerCampo() const { return nombre_; }

QString Proveedores::nombreTecleado() const { return nombre_->text(); }

// The base form's last check before writing: false stops the save. It also settles the
// recalculation question, which escribirRegistro later passes on through ficha().
bool Proveedores::validarGuardado() {
    // The name is trimmed for the test, so one made only of spaces counts as missing.
    if (nombre_->text().trimmed().isEmpty()) {
        MsgBox(shell::mensajeObligatorios("Los siguientes campos son obligatorios:", {"Nombre del Proveedor"}),
               Icono::Exclamacion, Botones::Aceptar, "Campos obligatorios");
        return false;
    }
    // Asked before anything is written, so that the whole save is one transaction.
    recalcular_ = productos_->hayCambios() &&
                  MsgBox(kPreguntaRecalcular, Icono::Ninguno, Botones::SiNo, kTituloRecalcular) == Boton::Si;
    // Answering No does not stop the save; it only leaves recalcular_ false. With no price changes
    // the question is skipped and the same assignment clears any Yes left from an earlier save.
    return true;
}

// Works on the caller's connection and catches nothing, so a database error travels up to the code
// that runs the save.
QVariant Proveedores::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    return GuardadoProveedor::escribir(bd, ficha(), id);
}

// Runs when the base form signals a finished save. There is no record row at hand as in
// mostrar_datos, so the key is taken from Id_registro().
void Proveedores::recargarPrecios() {
    // After a save the lists show what was stored: no change marks, no ticks.
    productos_->vaciar();
    vinos_->vaciar();
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        productos_->Visualizar(bd, Id_registro().toLongLong());
        vinos_->Visualizar(bd, Id_registro().toLongLong());
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
    actualizarBotones();
}

// Decides whether the supplier may be deleted; true lets it go on. Products are looked up first,
// so a supplier with both products and wines gets the message about products, and the wine query
// is not made.
bool Proveedores::guardiasBorrado(plataforma::ConexionBD& bd) {
    // Read on the price tables themselves: a price whose product or wine is gone still counts.
    const QVariant id = Id_registro();
    QString motivo;
    if (registro::Registro_relacionado(bd, id, "PRODPRO", "IDPROVEEDOR"))
        motivo = "El proveedor no se puede eliminar ya que actualmente hay Productos asociados a éste.";
    else if (registro::Registro_relacionado(bd, id, "PROVVINO", "IDPROVEEDOR"))
        motivo = "El proveedor no se puede eliminar ya que actualmente hay Vinos asociados a éste.";
    // An empty reason means that neither table holds a price for this supplier.
    if (motivo.isEmpty()) return true;
    MsgBox(motivo, Icono::Exclamacion, Botones::Aceptar, "Eliminar registro");
    return false;
}

// Goes through the base form's lookup by key, leaving the records in name order.
bool Proveedores::Localizar_Proveedor_Id(qint64 id) {
    return localizarId(id, kSqlNombre);
}

void Proveedores::Buscar_por_nombre() {
    const QString& titulo = descripcion().tituloBusqueda;
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        titulo, "Introduzca el nombre del Proveedor a localizar (basta con introducir las primeras letras):", QString(),
        shell::sqlNombresUnaVez("Proveedores", "Proveedor"), "Proveedor");
    // A cancel, an empty text and a lone "|" all count as no answer and leave the current record
    // in place.
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    // Matches from the start of the name: the typed letters become a pattern that is handed over
    // apart from the SQL condition instead of being joined to it.
    buscarRegistro(kSqlNombre, plataforma::sqlInicioNombre("PROVEEDOR"),
                   {plataforma::patronInicioNombre(r.texto)}, titulo);
}

void Proveedores::Buscar_por_familia() {
    const QString titulo = "Buscar por Familia del Proveedor";
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        titulo, "Introduzca la Familia del Proveedor a localizar (basta con introducir las primeras letras):",
        QString(), shell::sqlNombresUnaVez("PROVEEDORES", "TIPODEPRODUCTO"), "TIPODEPRODUCTO");
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    // The whole family, as names are compared: "CARNES" never finds "CARNES ROJAS".
    buscarRegistro(kSqlFamilia, plataforma::sqlMismoNombre("TIPODEPRODUCTO"), {plataforma::claveNombre(r.texto)},
                   titulo);
}

// Receives the keys declared in descripcionProveedores. The searches need no permission here, the
// family editor needs 'M' and the reports need 'I'; a refused user gets a message and nothing
// opens.
void Proveedores::menuPropio(const QString& clave) {
    if (clave == "Buscar_PROVEEDOR") return Buscar_por_nombre();
    if (clave == "Buscar_PROVEEDOR_Familia") return Buscar_por_familia();
    if (clave == "familias_proveedor") {
        if (!tienePermiso('M')) {
            MsgBox("No tiene permiso para modificar Proveedores y por lo tanto no puede crear, modificar o eliminar las "
                   "Familias de proveedores.",
                   Icono::Informacion, Botones::Aceptar, "Menús desplegables");
            return;
        }
        return Visualizar_familias();
    }
    static const QStringList kImprimir{"imprimir_proveedor",
                                       "imprimir_todos_proveedores",
                                       "Imprimir_proveedor_productos",
                                       "Imprimir_todos_proveedores_productos",
                                       "imprimir_proveedores_familia",
                                       "Imprimir_productos_segun_tipo_producto"};
    // Unknown keys stop here, before the permission check, so they cause no message. This test
    // also makes the final else below exact: a key added to kImprimir without its own branch would
    // print the report by product type.
    if (!kImprimir.contains(clave)) return;
    if (!tienePermiso('I')) {
        MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar, "Imprimir informes");
        return;
    }
    // Only the two reports on the current supplier use this key; the others cover several
    // suppliers and ignore it.
    const qint64 id = Id_registro().toLongLong();
    if (clave == "imprimir_proveedor") Imprimir_proveedor(id);
    else if (clave == "imprimir_todos_proveedores") imprimir_todos_proveedores();
    else if (clave == "Imprimir_proveedor_productos") Imprimir_proveedor_productos(id);
    else if (clave == "Imprimir_todos_proveedores_productos") imprimir_todos_proveedores_productos();
    else if (clave == "imprimir_proveedores_familia") imprimir_proveedores_familia();
    else Imprimir_productos_segun_tipo_producto();
}

// ---------------------------------------------------------------------------------------------
// The price lists

void Proveedores::Seleccionar_Fila(int fila) {
    // The current cell follows the row only if alternarMarca reports success; the buttons are
    // refreshed in either case, since their state depends on the number of ticks.
    if (shell::alternarMarca(productos_, fila, TablaPrecios::kMarca)) productos_->setCurrentCell(fila, 0);
    actualizarBotones();
}

void Proveedores::Seleccionar_Fila_vinos(int fila) {
    if (shell::alternarMarca(vinos_, fila, TablaPrecios::kMarca)) vinos_->setCurrentCell(fila, 0);
    actualizarBotones();
}

// Adds a product in two prompts, the product and then its price. Leaving either one, or a database
// error on the way, ends the method before the table is touched, so there is never a half-added
// row.
void Proveedores::Anadir_producto_Click() {
    // The products by their keys: two of one name say it, and the one picked is the one added.
    QList<registro::EntradaLista> productos;
    try {
        // The connection lives only inside this block, so none is held while the user thinks over
        // the prompt. The same pattern is used for each read in the add steps.
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // In SQL a null NUMPRODUCTO does not pass this condition either, so such products are not
        // offered.
        productos = registro::entradasDeGuardadas(bd, "SELECT IDPRODUCTO, PRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0");
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    const registro::EntradaElegida eleccion = registro::elegirEntrada(
        "Paso 1/2 - " + kTituloAnadirProducto,
        "A continuación, seleccione el Producto que desea añadir a la ficha del Proveedor:", productos);
    if (eleccion.respuesta.sinRespuesta() || eleccion.clave.isNull()) return;
    ProductoEncontrado p;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // Read again by key after the prompt, because the list may be out of date by then; this
        // also brings the unit and the price proposed in step 2.
        p = Producto_de_clave(bd, eleccion.clave);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    if (p.id == 0) return;  // deleted meanwhile
    const QString nombre = p.nombre;
    // The same product twice, by its key: another of the same name is another product.
    if (productos_->buscarId(p.id) >= 0) {
        MsgBox("El Producto seleccionado (" + nombre.trimmed().toUpper() + ") ya se encuentra en la ficha del Proveedor.",
               Icono::Informacion, Botones::Aceptar, kTituloAnadirProducto);
        return;
    }
    // The second line shows the unit to be priced: with unit "kg" and currency "€" it reads "[ kg
    // = ... € ]".
    const QString precio = productos::preguntarPrecioCompra(
        "Paso 2/2 - " + kTituloAnadirProducto,
        "A continuación, introduzca el precio al que vende el Producto:\n\n[ " + p.unidad + " = ... " +
            shell::Simbolo_moneda + " ]",
        precioPorDefecto(p.precio), plataforma::SeparadorSolo::EsCero);
    if (precio.isEmpty()) return;
    // anadir returns the row it filled, which is then made current so that the user sees where the
    // product went.
    const int fila = productos_->anadir(p.id, nombre, p.unidad, precio);
    productos_->setCurrentCell(fila, TablaPrecios::kNombre);
    actualizarBotones();
    // Nothing has been written to the database yet; this mark is what makes the form treat the new
    // row as a pending change.
    establecerModificado(true);
}

// Takes one prompt more than a product, because a wine's name is not enough to identify it: the
// name is chosen first, then one of its bottles by key, then the price. As with products, an early
// exit leaves the table as it was.
void Proveedores::Anadir_vino_Click() {
    const plataforma::Respuesta eleccion = shell::Preguntar_ListBox_RS(
        "Paso 1/3 - " + kTituloAnadirVino,
        "A continuación, seleccione el Vino que desea añadir a la ficha del Proveedor:", QString(),
        shell::sqlNombresUnaVez("Vinos", "Nombre"), "Nombre");
    if (eleccion.cancelada || eleccion.texto == "|" || eleccion.texto.isEmpty()) return;
    const QString nombre = eleccion.texto;
    // The bottles of that wine, read with the name bound, offered by their keys: two bottles of
    // one volume (two vintages) say what tells them apart, and the one picked is the one added.
    QList<registro::EntradaLista> botellas;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        botellas = menus::botellasDelVino(bd, nombre, false, true);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    const registro::EntradaElegida botella = registro::elegirEntrada(
        "Paso 2/3 - " + kTituloAnadirVino,
        "A continuación, seleccione el volumen de la botella de Vino que desea añadir a la ficha del Proveedor:",
        botellas);
    if (botella.respuesta.sinRespuesta() || botella.clave.isNull()) return;
    const qint64 idVino = botella.clave.toLongLong();
    // The same bottle twice, by its key: the same wine of another vintage is another bottle.
    const int repetida = vinos_->buscarId(idVino);
    // buscarId gives the row where the bottle already is, or a negative number if it is absent;
    // the row supplies the volume quoted in the message.
    if (repetida >= 0) {
        MsgBox("El Vino seleccionado (" + nombre.trimmed().toUpper() + " - " +
                   vinos_->fila(repetida).unidad.trimmed().toUpper() + ") ya se encuentra en la ficha del Proveedor.",
               Icono::Informacion, Botones::Aceptar, kTituloAnadirVino);
        return;
    }
    menus::DatosVino datos;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // One call serves two ends: an empty name tells that the bottle no longer exists, and
        // datos receives the volume and the price used in step 3.
        if (menus::Nombre_Vino(bd, idVino, &datos).trimmed().isEmpty()) return;  // deleted meanwhile
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    const QString volumen = datos.volumen;
    const QString precio = productos::preguntarPrecioCompra(
        "Paso 3/3 - " + kTituloAnadirVino,
        "A continuación, introduzca el precio al que vende el Vino:\n\n[ 1 botella de " + volumen + " = ... " +
            shell::Simbolo_moneda + " ]",
        precioPorDefecto(datos.precio), plataforma::SeparadorSolo::EsCero);
    if (precio.isEmpty()) return;
    const int fila = vinos_->anadir(idVino, nombre, volumen, precio);
    vinos_->setCurrentCell(fila, TablaPrecios::kNombre);
    actualizarBotones();
    establecerModificado(true);
}

// Reached from a button that actualizarBotones enables only while some product is ticked, so the
// question always has rows to refer to when it comes from the screen.
void Proveedores::Quitar_producto_Click() {
    if (MsgBox("¿Está seguro de que desea quitar de la ficha del Proveedor los Productos seleccionados?\n\n" +
                   kAvisoGuardar,
               Icono::Pregunta, Botones::SiNo, "Quitar Productos de la ficha del Proveedor") != Boton::Si)
        return;
    // The ticked rows leave the table, so the refresh that follows disables the button again and
    // lowers the counter.
    productos_->quitarMarcadas();
    actualizarBotones();
    establecerModificado(true);
}

void Proveedores::Quitar_vino_Click() {
    if (MsgBox("¿Está seguro de que desea quitar de la ficha del Proveedor los Vinos seleccionados?\n\n" + kAvisoGuardar,
               Icono::Pregunta, Botones::SiNo, "Quitar Vinos de la ficha del Proveedor") != Boton::Si)
        return;
    // Acts on the wine table only; products ticked at the same time keep their ticks and their
    // rows.
    vinos_->quitarMarcadas();
    actualizarBotones();
    establecerModificado(true);
}

// Proposes the row's current price and stores the answer in the table. It does not mark the form
// as modified: that is left to the caller, so that Command1_Click can do it once for a whole run.
bool Proveedores::preguntarPrecioProducto(int fila) {
    const FilaPrecio f = productos_->fila(fila);
    const QString precio = productos::preguntarPrecioCompra(
        "Modificar Precio de venta del Producto",
        "A continuación, introduzca el precio al que vende el producto '" + f.nombre.trimmed().toUpper() +
            "':\n\n[ " + f.unidad + " = ... " + shell::Simbolo_moneda + " ]",
        precioPorDefecto(plataforma::valorPrecio(f.precio, f.valor)), plataforma::SeparadorSolo::EsCero);
    // An empty answer is a cancel; the row keeps its price and the false result ends a quick
    // re-pricing run.
    if (precio.isEmpty()) return false;
    productos_->cambiarPrecio(fila, precio);
    return true;
}

void Proveedores::Command1_Click() {
    // Every product's price in turn; a cancel ends the run, and the prices already answered
    // stay (and count as a change of the supplier).
    bool respondido = productos_->filasDatos() == 0;
    // Data rows start at 1. With three products and a cancel on the second, the first keeps its
    // new price, the other two keep their old ones, and the form is marked as modified.
    for (int fila = 1; fila < productos_->rowCount(); ++fila) {
        if (!preguntarPrecioProducto(fila)) break;
        respondido = true;
    }
    if (!respondido) return;
    nombre_->setFocus();
    establecerModificado(true);
}

void Proveedores::dobleClicProductos(int fila, int columna) {
    if (fila >= 1 && columna == TablaPrecios::kPrecio) {
        // The form is marked only if a price was really given, not after a cancel.
        if (preguntarPrecioProducto(fila)) establecerModificado(true);
        return;
    }
    if (fila >= 1 && columna == TablaPrecios::kNombre) {
        const qint64 id = productos_->fila(fila).id;
        // Ver_producto returns nothing that is used here, so a failure is detected by the count of
        // reported errors: if it is 4 before the call and 5 after it, the product could not be
        // shown.
        const int errores = plataforma::erroresAvisados();
        if (id != 0) Ver_producto(id);
        if (plataforma::erroresAvisados() != errores) return;  // not shown: the card stays as it was
    }
    establecerModificado(true);
}

// Works like dobleClicProductos on the wine table, but asks for the price right here, because the
// wines have no quick re-pricing run to share the prompt with. The unit is always one bottle of
// the row's volume.
void Proveedores::dobleClicVinos(int fila, int columna) {
    if (fila >= 1 && columna == TablaPrecios::kPrecio) {
        const FilaPrecio f = vinos_->fila(fila);
        const QString precio = productos::preguntarPrecioCompra(
            "Modificar Precio de venta del Vino",
            "A continuación, introduzca el precio al que vende el vino '" + f.nombre.trimmed().toUpper() +
                "':\n\n[ 1 botella de " + f.unidad + " = ... " + shell::Simbolo_moneda + " ]",
            precioPorDefecto(plataforma::valorPrecio(f.precio, f.valor)), plataforma::SeparadorSolo::EsCero);
        // A cancel leaves before cambiarPrecio, so neither the row nor the modified flag changes.
        if (precio.isEmpty()) return;
        vinos_->cambiarPrecio(fila, precio);
        establecerModificado(true);
        return;
    }
    if (fila >= 1 && columna == TablaPrecios::kNombre) {
        const qint64 id = vinos_->fila(fila).id;
        const int errores = plataforma::erroresAvisados();
        if (id != 0) Ver_vino(id);
        if (plataforma::erroresAvisados() != errores) return;  // not shown: the card stays as it was
    }
    establecerModificado(true);
}

// ---------------------------------------------------------------------------------------------

void registrarVentanaProveedores() {
    // Hands over a factory instead of a window, so each supplier window is created only when it is
    // asked for.
    shell::MDI::registrarVentana("Proveedores", "Proveedores", [] { return new Proveedores; });
    productos::registrarLocalizadorProveedor([](QWidget* w, qint64 id) {
        // A supplier window already open with unsaved changes asks about them first (abrirDetalle).
        auto* p = qobject_cast<Proveedores*>(w);
        // The window arrives as a plain QWidget; if it is not a supplier window the cast gives
        // null and the answer is false, the same as when abrirDetalle does not succeed.
        return p && p->abrirDetalle(id, false, Proveedores::kSqlNombre);
    });
}

}  // namespace socios

#include "moc_proveedores.cpp"
