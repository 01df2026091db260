/*
 * Builds the product card and moves a product between its database row and its widgets. The widget
 * builders file the boxes by control name in campos_, and clearing, loading and reading go through
 * those names. mostrar_datos carries a row into the widgets; ficha() gathers the widgets into a
 * value that the save's checks and its write each take afresh. The family's name chooses a
 * category, which decides the visible category tab and the generic columns that are loaded and
 * saved. The family shown at load or at the last save is remembered, because the save compares the
 * family now picked with it. Building must come before loading lists or records, and the heading
 * before the first tab.
 */
#include "productos.h"

#include "platform/nombres.h"
#include "platform/busqueda_lista.h"
#include "platform/errores.h"
#include "platform/ordenes.h"
#include "platform/reloj_arena.h"
#include "enlaces_producto.h"
#include "foto_producto.h"
#include "impresion_productos.h"
#include "proveedores_ficha.h"
#include "registro/filas_enlazadas.h"
#include "registro/lista_registros.h"
#include "registro/refresco_dependientes.h"
#include "tabla_proveedores.h"

#include "sesion/perfil.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "shell/campos.h"
#include "shell/comandos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/recarga_listas.h"
#include "shell/rotulos.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace productos {
namespace {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

// Shared by the window's description, the search question and the not-found message, so the three
// carry one title.
const QString kTituloBusqueda = "Búsqueda por Nombre del Producto";

// Background of a selected fortnight; an unselected one takes the application's button colour.
const QColor kVerde(0x00, 0xFF, 0x00);
const QColor kFondoTitulo(0xE0, 0xE0, 0xE0); // the free-field headings
const QColor kTextoTitulo(0x00, 0x00, 0x40);

// A heading that selects its whole text when it takes the focus, so that typing replaces it.
class SeleccionarAlEntrar : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn)
            if (auto* l = qobject_cast<QLineEdit*>(o)) {
                l->selectAll();
                // The line edit is the timer's context object, so the call is dropped if the box
                // is destroyed before the timer fires.
                QTimer::singleShot(0, l, [l] { l->selectAll(); });  // after a click has placed the cursor
            }
        // The event is only watched: returning false lets the line edit still do its own work on
        // taking the focus.
        return false;
    }
};

QLabel* etiqueta(const QString& texto) { return shell::etiquetaCampo(texto); }
QGroupBox* marco(const QString& titulo) { return shell::marcoTitulado(titulo); }
using shell::conEtiqueta;

// A frame of rows, each a caption aligned to the right beside its field. Rows stretch as
// `estirar` says: none, only the multi-line fields, or all of them.
struct FilaMarco {
    const char* titulo;
    QWidget* campo;
};
enum class Estirar { Ninguna, Multilinea, Todas };
// The fields must already exist, and the grid reparents them to the frame. `alineacion` is the
// vertical part of the captions' alignment: top beside tall text boxes, centred beside single-line
// ones.
QGroupBox* marcoConFilas(const QString& titulo, std::initializer_list<FilaMarco> filas, Qt::Alignment alineacion,
                         Estirar estirar) {
    QGroupBox* g = marco(titulo);
    auto* r = new QGridLayout(g);
    r->setContentsMargins(6, 4, 6, 6);
    r->setHorizontalSpacing(8);
    r->setVerticalSpacing(3);
    int i = 0;
    for (const FilaMarco& f : filas) {
        QLabel* l = etiqueta(QString::fromUtf8(f.titulo));
        l->setBuddy(f.campo);
        l->setAlignment(Qt::AlignRight | alineacion);
        r->addWidget(l, i, 0);
        r->addWidget(f.campo, i, 1);
        // Without a stretch a row keeps its natural height. With Multilinea the spare height is
        // shared among the plain text boxes and the line edits stay one line high.
        if (estirar == Estirar::Todas || (estirar == Estirar::Multilinea && qobject_cast<QPlainTextEdit*>(f.campo)))
            r->setRowStretch(i, 1);
        ++i;
    }
    r->setColumnStretch(1, 1);
    return g;
}

// A column of a tab page.
QVBoxLayout* columna() {
    auto* v = new QVBoxLayout;
    v->setSpacing(6);
    return v;
}

// A tab page of two columns of equal width.
QWidget* paginaDosColumnas(QLayout* izquierda, QLayout* derecha) {
    // Made without a parent; adding it to the tab widget gives it one. The layout takes over both
    // columns, and the equal stretch factors keep them the same width.
    auto* pagina = new QWidget;
    auto* h = new QHBoxLayout(pagina);
    h->setContentsMargins(6, 6, 6, 6);
    h->setSpacing(10);
    h->addLayout(izquierda, 1);
    h->addLayout(derecha, 1);
    return pagina;
}

registro::DescripcionRegistro descripcionProductos() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "Productos";
    d.titulo = "Productos";
    d.tituloBusqueda = kTituloBusqueda;
    d.tituloNuevo = "Productos - Nuevo producto";
    d.mensajeVacia = "No hay ningún Producto dado de alta; se comenzará a crear uno nuevo.";
    d.modulo = acceso::kProductos;
    d.ayuda = "Ayuda/productos/index.htm";
    // The window starts in number order. indiceActual recognises the order in use by this text, so
    // it must be one of the two SQL constants of the class.
    d.sqlRegistros = Productos::kSqlNumero;
    d.tabla = "PRODUCTOS";
    d.columnaClave = "IDPRODUCTO";
    d.filasRegistro = filasRegistroProducto();
    d.reglaNombre = registro::ReglaNombre::Unico;
    d.columnaNombre = "PRODUCTO";
    d.condicionNombre = "NUMPRODUCTO <> 0";  // a tea of the same name does not count
    d.mensajeDuplicado = "Ya existe otro Producto con el mismo Nombre";
    // 1300 × 580 pixels: with its title bar the window fits the work area of a maximised main
    // window on a 1366 × 768 screen whose desktop keeps a panel (a 1366 × 698 main window), its
    // last row in view.
    d.anchoTwips = 19500;
    // A twip is 1/1440 of an inch, 15 to a pixel at 96 dots per inch: 19500 / 15 = 1300 and 8700 /
    // 15 = 580.
    d.altoTwips = 8700;
    d.botones = registro::botonesEdicion();
    // A print key stands in three places that must agree: this menu, kTeclasImprimir in capitals,
    // and the constructor's list of entries to enable. menuPropio ignores a key that is missing
    // from kTeclasImprimir. The "-" entries are handled nowhere in menuPropio.
    d.botones << BotonBarra::desplegable("Imprimir", "Imprimir informes",
                                         {{"Imprimir_producto", "Imprimir ficha del Producto"},
                                          {"Imprimir_productos_familia", "Imprimir fichas de los Productos de una Familia"},
                                          {"g1", "-"},
                                          {"Imprimir_todos_prods", "Imprimir listado de Productos"},
                                          {"Imprimir_prod_prov", "Imprimir listado de Productos con sus Proveedores"},
                                          {"Imprimir_listado_prods_familia", "Imprimir listado de Productos de una Familia"},
                                          {"g3", "-"},
                                          {"Imprimir_Temporada", "Imprimir Temporada de Productos de una Familia"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro",
                                         {{"Buscar_nombreproducto", "Buscar por Nombre del producto"}})
              << BotonBarra::separador();
    BotonBarra desplegables = BotonBarra::desplegable("Desplegables", "Modificar menús desplegables",
                                                      {{"Unidades", "Unidades"}, {"Familias", "Familias"}});
    desplegables.fijoEnNuevo = true;
    desplegables.activoEnDetalle = true;
    d.botones << desplegables << BotonBarra::separador()
              << BotonBarra::boton("Test_rendimiento", "Visualizar Test de rendimiento del Producto")
              << BotonBarra::hueco(13500);
    d.botones << registro::botonesNavegacion();
    return d;
}

// In capitals because menuPropio converts the key before looking it up here; a key written in
// mixed case would not be found.
const QStringList kTeclasImprimir{"IMPRIMIR_PRODUCTO", "IMPRIMIR_PRODUCTOS_FAMILIA", "IMPRIMIR_PROD_PROV",
                                  "IMPRIMIR_TODOS_PRODS", "IMPRIMIR_LISTADO_PRODS_FAMILIA", "IMPRIMIR_TEMPORADA"};

// The fixed text columns and the boxes that show them.
struct CampoFijo {
    // Column and control are kept apart because their names can differ: the column "calidad" is
    // shown in the box "Observaciones_compra".
    const char* columna;
    const char* control;
};
// ficha() and mostrar_datos both walk this table, so a column added here is loaded and handed to
// the save together. Its control name must be one under which a builder filed a box. The photo's
// path is not here, since a label shows it and not a box.
const CampoFijo kCamposFijos[] = {
    {"procedencia", "Procedencia"},   {"calidad", "Observaciones_compra"},
    {"conservacion", "Observaciones_conservacion"}, {"Temp_recepcion", "Temp_recepcion"},
    {"Tolerancia", "Tolerancia"},     {"Aspecto", "Aspecto"},
    {"Acond_envase", "Acond_envase"},
};

// Indexed by the 0-based fortnight divided by two: fortnights 0 and 1 are January, 22 and 23
// December.
const QString kNombreMes[12] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto",
                                "Septiembre", "Octubre", "Noviembre", "Diciembre"};

}  // namespace

// A product with an empty name, a null name or number 0 is not reached in this order. The text
// also identifies the order, see indiceActual.
const QString Productos::kSqlNumero =
    "SELECT * FROM [PRODUCTOS] WHERE [PRODUCTO]<>'' AND [NUMPRODUCTO]<>0 ORDER BY numproducto";
// Assembled while the program's static objects are initialised, so sqlOrdenNombre must not depend
// on a static object of another source file being ready.
const QString Productos::kSqlNombre =
    "SELECT * FROM [Productos] WHERE [NUMPRODUCTO]<>0 ORDER BY " + plataforma::sqlOrdenNombre("[PRODUCTO]") + " ASC";

// ---------------------------------------------------------------------------------------------
// The season labels

EtiquetaQuincena::EtiquetaQuincena(int indice, QWidget* padre) : QLabel(rangoQuincena(indice), padre) {
    // Names count from 1 while indices count from 0: index 0 is "Temporada(1)" and index 23 is
    // "Temporada(24)".
    setObjectName(QString("Temporada(%1)").arg(indice + 1));
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    // Without this the label would not paint its Window colour, and the green of a selected
    // fortnight would not be seen.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(20);
    seleccionar(false);
}

// Changes the state and the colour but emits nothing, so loading or clearing a record does not
// count as an edit by the user. pintada_ lets the first call through: the colour must be set once
// even when the state asked for is the one already held.
void EtiquetaQuincena::seleccionar(bool si) {
    // Browsing clears and sets all 24 labels at every step: only a change repaints.
    if (si == seleccionada_ && pintada_) return;
    seleccionada_ = si;
    pintada_ = true;
    QPalette p = palette();
    p.setColor(QPalette::Window, si ? kVerde : QApplication::palette().color(QPalette::Button));
    setPalette(p);
}

// The user's click is the one place that emits pulsada, which marks the product as modified. The
// state changes before the signal, so a listener that asks seleccionada() gets the new value.
void EtiquetaQuincena::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        seleccionar(!seleccionada_);
        emit pulsada();
    }
    QLabel::mousePressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Building the card

Productos::Enlaces& Productos::enlaces() {
    // Made at the first call and shared by every product window. The reference returned lets a
    // caller replace or empty a link, which is why both links are tested before use. A new product
    // passes a null key, having no row yet. The family goes by its stored name, not by the list's
    // label, which may carry a number after the name.
    static Enlaces e{[](Productos& p, const QString& clave) {
                         imprimirPorClave(clave, p.esNuevo() ? QVariant() : p.Id_registro(), p.nombre()->text(),
                                          registro::nombreEnLista(p.Familia()));
                     },
                     [](Productos& p) {
                         Visualizar_Test(p.esNuevo() ? QVariant() : p.Id_registro(), p.nombre()->text());
                     }};
    return e;
}

// The two indexes hold the keys in number order and in name order, each with the function that
// reads them again. construir() comes first in the body because the slots and reloads registered
// after it use familia_ and unidad_.
Productos::Productos(QWidget* padre)
    : registro::Formulario_registro(descripcionProductos(), padre),
      porNumero_([](plataforma::ConexionBD& bd) { return clavesPorNumero(bd); }),
      porNombre_([](plataforma::ConexionBD& bd) { return clavesPorNombre(bd); }) {
    construir();
    // The printouts are offered while a print link is set.
    for (const char* k : {"Imprimir_producto", "Imprimir_productos_familia", "Imprimir_todos_prods",
                          "Imprimir_prod_prov", "Imprimir_listado_prods_familia", "Imprimir_Temporada"})
        if (QAction* a = entradaMenu(k)) a->setEnabled(bool(enlaces().imprimir));
    // A saved family change is not a change any more: the next save numbers nothing.
    connect(this, &Formulario_registro::registroGuardado, this, [this] {
        familiaMostrada_ = familia_->currentText();
        claveFamiliaMostrada_ = registro::claveEnLista(familia_);
    });
    // The lookup-table editor reloads the family and unit lists when it closes.
    shell::registrarRecargaLista("Familia", this, [this] { Recargar_familias(); });
    shell::registrarRecargaLista("Unidades", this, [this] { Recargar_unidades(); });
}

// Making a box also gives it its place in the Tab order: the builders' calls, in the order they
// run, are the order in which the key visits the fields.
QLineEdit* Productos::linea(const QString& control, int maximo, int opciones) {
    auto* l = new QLineEdit;
    l->setObjectName(control);
    // Control names must be unique: a second box under the same name would replace the first in
    // the map, and clearing would no longer reach the first one.
    campos_.insert(control, l);
    registrarCampo(l, opciones);
    shell::limitarLongitud(l, maximo);
    ordenTab_ << l;
    return l;
}

QPlainTextEdit* Productos::multilinea(const QString& control, int maximo) {
    auto* p = new QPlainTextEdit;
    p->setObjectName(control);
    // A plain text box would otherwise take the Tab key as a character, and the keyboard could not
    // leave the field with it.
    p->setTabChangesFocus(true);
    p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    p->setMinimumHeight(36);
    campos_.insert(control, p);
    registrarCampo(p, shell::kTeclasNormales);
    shell::limitarLongitud(p, maximo);
    ordenTab_ << p;
    return p;
}

QComboBox* Productos::comboEditable(const QString& control, int maximo) {
    auto* c = new QComboBox;
    c->setObjectName(control);
    c->setEditable(true);
    // Text typed by the user stays the field's value but is not added to the list; the default
    // policy would append it when Enter is pressed.
    c->setInsertPolicy(QComboBox::NoInsert);
    campos_.insert(control, c);
    registrarCampo(c, shell::kEnterTabula);
    shell::limitarLongitud(c, maximo);
    ordenTab_ << c;
    return c;
}

void Productos::construir() {
    auto* cuerpo = new QWidget(this);
    // The top 450 twips, 30 pixels at 15 twips each, are left free of the card. The body's
    // geometry is set here once, from the size the base constructor gave the window.
    const int arriba = plataforma::twipsAPixeles(450);
    cuerpo->setGeometry(0, arriba, width(), height() - arriba);
    auto* v = new QVBoxLayout(cuerpo);
    v->setContentsMargins(8, 2, 8, 8);
    v->setSpacing(6);
    v->addWidget(construirCabecera());

    solapas_ = new QTabWidget;
    solapas_->setObjectName("Solapas");
    // The position of a page is the numeric value of its Categoria: aplicarCategoria compares the
    // two, so pages and enumeration must keep the same order. The order of these calls also sets
    // the Tab order from page to page.
    paginas_[0] = construirInformacion();
    paginas_[1] = construirGeneral();
    paginas_[2] = construirQuesos();
    paginas_[3] = construirSetas();
    paginas_[4] = construirPescados();
    solapas_->addTab(paginas_[0], "Información complementaria");
    // The four category tabs can share one title because at most one of them is visible at a time.
    // They start hidden, until a category is applied.
    for (int i = 1; i <= 4; ++i) solapas_->addTab(paginas_[size_t(i)], "Generalidades");
    for (int i = 1; i <= 4; ++i) solapas_->setTabVisible(i, false);
    v->addWidget(solapas_, 1);

    // A click on a category tab puts the focus on its description.
    plataforma::conectarOrden(solapas_, &QTabWidget::tabBarClicked, this, [this](int i) {
        static const char* const kDescripcion[5] = {nullptr, "General_descripcion", "Quesos_descripcion",
                                                    "Setas_descripcion", "Pescados_descripcion"};
        // Qt reports -1 for a click beside the tabs, and tab 0 has no description, so both are
        // passed by. The focus waits for the event loop because the signal arrives before the
        // clicked page has become the current one.
        if (i >= 1 && i <= 4)
            QTimer::singleShot(0, this, [this, i] {
                if (QWidget* w = campo(kDescripcion[i])) w->setFocus();
            });
    });

    // Chains neighbours in pairs. It runs last because Qt needs both widgets of a pair to be in
    // the same window, which holds once the pages have been added to the tab widget.
    for (int i = 1; i < ordenTab_.size(); ++i) setTabOrder(ordenTab_[i - 1], ordenTab_[i]);
}

// Its four boxes are the first stops of the Tab key: name, price, unit, family. It must run before
// construirInformacion, which passes the price and unit boxes to the supplier actions.
QWidget* Productos::construirCabecera() {
    QGroupBox* g = marco("Datos generales");
    auto* rejilla = new QGridLayout(g);
    rejilla->setContentsMargins(8, 5, 8, 6);
    rejilla->setHorizontalSpacing(6);
    nombre_ = linea("nombre", 150, shell::kEnterTabula | shell::kSinApostrofo);
    registrarNombre(nombre_);
    precio_ = linea("Preciomediocompra", 0, shell::kTeclasNormales);
    shell::cajaNumerica(precio_, plataforma::TipoValor::PrecioCompra);
    precio_->setAlignment(Qt::AlignRight);
    precio_->setFixedWidth(shell::anchoParaTexto(precio_, mayorPrecio()));
    unidad_ = new QComboBox;
    unidad_->setObjectName("Unidad");
    unidad_->setFixedWidth(110);
    familia_ = new QComboBox;
    familia_->setObjectName("Familia");
    familia_->setMinimumWidth(260);
    // These two are pick-only lists, so they do not go through comboEditable. They are filed in
    // campos_ as well, but limpiarCampos treats them apart because their entries carry record
    // keys.
    for (QComboBox* c : {unidad_, familia_}) {
        campos_.insert(c->objectName(), c);
        registrarCampo(c, shell::kEnterTabula);
        c->setMaxVisibleItems(20);
        // A single blank entry stands in the list until cargar_listas fills it.
        c->addItem(" ");
        ordenTab_ << c;
    }
    // The family it had, picked again, changes nothing.
    plataforma::conectarOrden(familia_, &QComboBox::activated, this, [this] {
        if (plataforma::eleccionCambiada(familia_)) Familia_Click();
    });
    // One line, each caption beside its box.
    const QString titulos[4] = {"Nombre", "Precio unit.", "Unidad", "Familia"};
    QWidget* campos[4] = {nombre_, precio_, unidad_, familia_};
    for (int c = 0; c < 4; ++c) {
        QLabel* l = etiqueta(titulos[c]);
        l->setBuddy(campos[c]);
        // Each caption and box pair takes three grid columns, the third being a gap: the family, c
        // = 3, has its caption in column 9 and its box in column 10, with no gap after it.
        rejilla->addWidget(l, 0, 3 * c);
        rejilla->addWidget(campos[c], 0, 3 * c + 1);
        if (c < 3) rejilla->setColumnMinimumWidth(3 * c + 2, 6);  // apart from the next caption
    }
    // Column 1 holds the name, which takes the spare width; price and unit have fixed widths.
    rejilla->setColumnStretch(1, 1);
    return g;
}

QWidget* Productos::construirInformacion() {
    // The suppliers above the season and the photo; the notes beside them, the page's whole
    // height: the tab fits a window low enough for the work area of a desktop with a panel.
    auto* pagina = new QWidget;
    auto* h = new QHBoxLayout(pagina);
    h->setContentsMargins(6, 6, 6, 6);
    h->setSpacing(6);
    auto* izquierda = new QVBoxLayout;
    izquierda->setSpacing(6);

    QGroupBox* proveedores = marco("Proveedores");
    auto* vp = new QVBoxLayout(proveedores);
    vp->setContentsMargins(6, 4, 6, 6);
    vp->setSpacing(4);
    tablaProveedores_ = new TablaProveedores;
    vp->addWidget(tablaProveedores_, 1);
    botonesProveedores_ = new QHBoxLayout;
    botonesProveedores_->setSpacing(6);
    vp->addLayout(botonesProveedores_);
    izquierda->addWidget(proveedores, 1);

    QGroupBox* fotoMarco = marco("Foto");
    fotoMarco->setFixedWidth(250);
    auto* vf = new QVBoxLayout(fotoMarco);
    vf->setContentsMargins(6, 4, 6, 6);
    auto* zona = new QWidget;
    // At 15 pixels-worth of twips the photo is 2010 / 15 = 134 by 1350 / 15 = 90. The two pixels
    // added leave a one-pixel border round it, where the frame of imageNo_ runs.
    zona->setFixedSize(plataforma::twipsAPixeles(2010) + 2, plataforma::twipsAPixeles(1350) + 2);
    foto_ = new QLabel(zona);
    foto_->setObjectName("Foto");
    foto_->setGeometry(1, 1, plataforma::twipsAPixeles(2010), plataforma::twipsAPixeles(1350));
    foto_->setAlignment(Qt::AlignCenter);
    foto_->hide();
    // Lies over foto_ in the same area and covers it, being the later sibling. Both labels are
    // handed to FotoFicha; foto_ starts hidden and this one visible.
    imageNo_ = new QLabel(zona);
    imageNo_->setObjectName("Image_no");
    imageNo_->setGeometry(0, 0, zona->width(), zona->height());
    imageNo_->setAlignment(Qt::AlignCenter);
    imageNo_->setFrameShape(QFrame::Box);
    QPalette pi = imageNo_->palette();
    pi.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    imageNo_->setPalette(pi);
    vf->addWidget(zona, 0, Qt::AlignHCenter);
    // This label holds data as well as showing it: ficha() saves its text as the column "ruta".
    // Its text must therefore stay the bare path, not shortened or decorated.
    ruta_ = new QLabel;
    ruta_->setObjectName("Ruta");
    ruta_->setWordWrap(true);
    ruta_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QFont fr = ruta_->font();
    fr.setBold(false);
    fr.setPointSizeF(7);
    ruta_->setFont(fr);
    vf->addWidget(ruta_, 1);
    auto* botonesFoto = new QHBoxLayout;
    botonesFoto->setSpacing(4);
    vf->addLayout(botonesFoto);

    // What the user does with the suppliers and the photo; every edit marks the product.
    accionesProveedores_ = new ProveedoresFicha(tablaProveedores_, botonesProveedores_, precio_, unidad_, this);
    fotoFicha_ = new FotoFicha(ruta_, foto_, imageNo_, botonesFoto, this);
    connect(accionesProveedores_, &ProveedoresFicha::modificado, this, [this] { establecerModificado(true); });
    connect(fotoFicha_, &FotoFicha::modificado, this, [this] { establecerModificado(true); });

    auto* abajo = new QHBoxLayout;
    abajo->setSpacing(6);
    abajo->addWidget(construirTemporada(), 1);
    abajo->addWidget(fotoMarco);
    izquierda->addLayout(abajo);
    h->addLayout(izquierda, 3);
    h->addWidget(construirObservaciones(), 2);
    return pagina;
}

QWidget* Productos::construirTemporada() {
    QGroupBox* g = marco("Temporada");
    auto* r = new QGridLayout(g);
    r->setContentsMargins(6, 2, 6, 6);
    r->setHorizontalSpacing(2);
    r->setVerticalSpacing(2);
    auto* instruccion = new QLabel("Haga click sobre las quincenas deseadas");
    QPalette pi = instruccion->palette();
    pi.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    instruccion->setPalette(pi);
    r->addWidget(instruccion, 0, 0, 1, 8);
    for (int i = 0; i < 24; ++i) {
        // The position in the array is the 0-based fortnight, which is also the position in
        // columnasTemporada() and in the card's temporadas. Only the placing in the grid below
        // follows the seasons.
        temporadas_[size_t(i)] = new EtiquetaQuincena(i);
        temporadas_[size_t(i)]->setFixedSize(66, 22);
        connect(temporadas_[size_t(i)], &EtiquetaQuincena::pulsada, this, [this] { establecerModificado(true); });
    }
    // Four rows, one per season, each of six fortnights (labels 24, 1..5; 6..11; 12..17; 18..23).
    const QString estaciones[4] = {"Invierno", "Primavera", "Verano", "Otoño"};
    for (int e = 0; e < 4; ++e) {
        // Row 0 holds the instruction, then each season takes two rows: winter has its months in
        // row 1 and its fortnights in row 2, autumn in rows 7 and 8.
        const int filaMeses = 1 + e * 2, filaQuincenas = filaMeses + 1;
        QLabel* nombre = etiqueta(estaciones[e]);
        nombre->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r->addWidget(nombre, filaQuincenas, 0);
        int columna = 1;
        int mesAnterior = -1, inicioMes = 1;
        for (int k = 0; k < 6; ++k) {
            // Winter starts with the last fortnight of the year, so the count wraps: e = 0 gives
            // 23, 0, 1, 2, 3, 4; e = 1 starts at 29 % 24 = 5; e = 3 starts at 41 % 24 = 17 and
            // ends at 22.
            const int indice = (e * 6 + 23 + k) % 24;  // 0-based: 23, 0, 1, ... for winter
            const int mes = indice / 2;
            r->addWidget(temporadas_[size_t(indice)], filaQuincenas, columna);
            // A month's caption is placed when the next month begins, since its width is known
            // only then. In winter December spans column 1, January columns 2 and 3, February 4
            // and 5.
            if (mes != mesAnterior) {
                if (mesAnterior >= 0) {
                    auto* m = new QLabel(kNombreMes[mesAnterior]);
                    m->setAlignment(Qt::AlignCenter);
                    r->addWidget(m, filaMeses, inicioMes, 1, columna - inicioMes);
                }
                mesAnterior = mes;
                inicioMes = columna;
            }
            ++columna;
        }
        // The season's last month has no successor inside the loop, so its caption is placed here:
        // in winter March, in column 6, with a span of 7 - 6 = 1.
        auto* m = new QLabel(kNombreMes[mesAnterior]);
        m->setAlignment(Qt::AlignCenter);
        r->addWidget(m, filaMeses, inicioMes, 1, columna - inicioMes);
    }
    // The spare height goes between the seasons.
    for (int e = 0; e < 4; ++e) r->setRowStretch(1 + e * 2, 1);
    // Column 7 holds no fortnight and takes the spare width, which keeps the fixed-size labels
    // together on the left.
    r->setColumnStretch(7, 1);
    return g;
}

QWidget* Productos::construirObservaciones() {
    // Made in the order the Tab key visits them.
    QWidget* procedencia = linea("Procedencia", 100, shell::kEnterTabula);
    QWidget* compra = multilinea("Observaciones_compra", 350);
    QWidget* conservacion = multilinea("Observaciones_conservacion", 255);
    QWidget* temperatura = linea("Temp_recepcion", 150, shell::kTeclasNormales);
    QWidget* tolerancia = linea("Tolerancia", 150, shell::kTeclasNormales);
    QWidget* aspecto = multilinea("Aspecto", 150);
    QWidget* envase = multilinea("Acond_envase", 350);
    // The rows stand in another order than the Tab key follows: Observaciones_compra, made second,
    // is the fifth row. That is why the boxes are made beforehand and not inside this list.
    return marcoConFilas("Observaciones",
                         {{"Origen", procedencia},
                          {"Tª de recepción", temperatura},
                          {"Tolerancia", tolerancia},
                          {"Aspecto", aspecto},
                          {"Características técnicas", compra},
                          {"Observaciones de conservación", conservacion},
                          {"Acondicionamiento del envase", envase}},
                         Qt::AlignTop, Estirar::Multilinea);
}

// The prefix completes the control names: "Quesos" gives "Quesos_contenido_grasas". They must
// match the names in camposDeCategoria, by which the boxes are loaded and read. `hidratos` puts
// the carbohydrates in the first place instead of the edible part.
QWidget* Productos::construirNutricion(const QString& prefijo, bool hidratos) {
    QGroupBox* g = marco("Composición nutritiva");
    auto* r = new QGridLayout(g);
    r->setContentsMargins(6, 4, 6, 6);
    r->setHorizontalSpacing(6);
    r->setVerticalSpacing(3);
    struct Valor {
        QString control;
        QString titulo;
        QString unidad;
    };
    const QList<Valor> valores{
        hidratos ? Valor{prefijo + "_contenido_hidratos", "Contenido de hidratos", "%"}
                 : Valor{prefijo + "_parte_comestible", "Parte comestible", "%"},
        {prefijo + "_contenido_grasas", "Contenido de grasas", "%"},
        {prefijo + "_contenido_proteico", "Contenido proteico", "%"},
        {prefijo + "_calorias", "Calorías (100 gr)", "Kcal"},
    };
    int i = 0;
    for (const Valor& v : valores) {
        QLineEdit* l = linea(v.control, 6, shell::kNumerico);
        l->setFixedWidth(60);
        l->setAlignment(Qt::AlignRight);
        QLabel* t = etiqueta(v.titulo);
        t->setBuddy(l);
        auto* u = new QLabel(v.unidad);
        // Two values to a row, three columns to a value: i = 3 goes to row 1 with its caption in
        // column 3, its box in column 4 and its unit in column 5.
        r->addWidget(t, i / 2, (i % 2) * 3);
        r->addWidget(l, i / 2, (i % 2) * 3 + 1);
        r->addWidget(u, i / 2, (i % 2) * 3 + 2);
        ++i;
    }
    // The unit columns take the spare width, so a box stays close to its caption and its unit.
    r->setColumnStretch(2, 1);
    r->setColumnStretch(5, 1);
    return g;
}

QWidget* Productos::construirGeneral() {
    QVBoxLayout* izquierda = columna();
    izquierda->addWidget(conEtiqueta("Descripción", multilinea("General_descripcion")), 3);
    izquierda->addWidget(conEtiqueta("Formas de presentación en el mercado", multilinea("General_presentacion_mercado")),
                         2);
    auto* derecha = new QGridLayout;
    derecha->setSpacing(6);
    // Four free fields: a heading that the user writes above its text.
    auto* filtroSeleccion = new SeleccionarAlEntrar(this);
    QLineEdit* titulos[4];
    for (int n = 1; n <= 4; ++n) {
        auto* t = new QLineEdit(kEscribaAqui);
        t->setPlaceholderText(kEscribaAqui);  // a heading stored empty still says what it is for
        const QString control = QString("General_otros_%1_titulo").arg(n);
        t->setObjectName(control);
        // Filed for loading and clearing like the other boxes, but not passed to registrarCampo;
        // the textChanged connection below marks the product instead.
        campos_.insert(control, t);
        shell::configurarTeclas(t, shell::kEnterTabula);
        shell::limitarLongitud(t, 150);
        t->installEventFilter(filtroSeleccion);
        shell::pintarCampo(t, kFondoTitulo, kTextoTitulo);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        // textChanged also comes when code alters the text, so a heading written by a load or a
        // clear reaches this slot as typing does.
        connect(t, &QLineEdit::textChanged, this, [this] { establecerModificado(true); });
        titulos[n - 1] = t;
    }
    // The four headings enter the Tab order before the texts, which multilinea appends in the next
    // loop. Merging the loops would make the key alternate between heading and text.
    for (int n = 1; n <= 4; ++n) {
        ordenTab_ << titulos[n - 1];
    }
    for (int n = 1; n <= 4; ++n) {
        auto* caja = new QWidget;
        auto* v = new QVBoxLayout(caja);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(titulos[n - 1]);
        v->addWidget(multilinea(QString("General_otros_%1").arg(n)), 1);
        // Two by two: field 3 goes to row (3 - 1) / 2 = 1 and column (3 - 1) % 2 = 0. The
        // nutrition frame then spans both columns in row 2.
        derecha->addWidget(caja, (n - 1) / 2, (n - 1) % 2);
    }
    derecha->addWidget(construirNutricion("General", false), 2, 0, 1, 2);
    derecha->setRowStretch(0, 1);
    derecha->setRowStretch(1, 1);
    return paginaDosColumnas(izquierda, derecha);
}

QWidget* Productos::construirQuesos() {
    QVBoxLayout* izquierda = columna();
    izquierda->addWidget(conEtiqueta("Descripción", multilinea("Quesos_descripcion")), 1);
    izquierda->addWidget(conEtiqueta("Historia del producto", multilinea("Quesos_historia")), 1);
    izquierda->addWidget(conEtiqueta("Proceso de fabricación", multilinea("Quesos_proceso_fabricacion")), 1);
    QVBoxLayout* derecha = columna();
    // The boxes may be made inside the braces because C++ evaluates a braced list from left to
    // right: the Tab order comes out the same as the order of the rows.
    derecha->addWidget(marcoConFilas("Características",
                                     {{"Tipo de leche", comboEditable("Quesos_tipo_leche", 0)},
                                      {"Uso de la leche", comboEditable("Quesos_uso_leche", 150)},
                                      {"Sabor", comboEditable("Quesos_sabor", 0)},
                                      {"Textura", comboEditable("Quesos_textura", 0)},
                                      {"Tipo de pasta", comboEditable("Quesos_tipo_pasta", 50)},
                                      {"Peso", linea("Quesos_peso", 50, shell::kEnterTabula)},
                                      {"Curación", comboEditable("Quesos_curacion", 150)},
                                      {"D.O.", comboEditable("Quesos_do", 50)},
                                      {"Región", comboEditable("Quesos_region", 150)},
                                      {"Maridaje de Vino", linea("Quesos_maridaje_vino", 150, shell::kEnterTabula)}},
                                     Qt::AlignVCenter, Estirar::Todas),
                       1);
    derecha->addWidget(construirNutricion("Quesos", true));
    return paginaDosColumnas(izquierda, derecha);
}

QWidget* Productos::construirSetas() {
    QVBoxLayout* izquierda = columna();
    izquierda->addWidget(conEtiqueta("Descripción", multilinea("Setas_descripcion")), 2);
    izquierda->addWidget(conEtiqueta("Etimología", multilinea("Setas_etimologia")), 1);
    izquierda->addWidget(conEtiqueta("Comestibilidad", multilinea("Setas_comestibilidad")), 1);
    QVBoxLayout* derecha = columna();
    // Three single-line rows without stretch: the spare height of the column goes to the two text
    // boxes below.
    derecha->addWidget(marcoConFilas("Denominación",
                                     {{"Nombre científico", linea("Setas_nombre_cientifico", 50, shell::kEnterTabula)},
                                      {"Nombre en catalán", linea("Setas_nombre_catalan", 50, shell::kEnterTabula)},
                                      {"Nombre en vasco", linea("Setas_nombre_vasco", 50, shell::kEnterTabula)}},
                                     Qt::AlignVCenter, Estirar::Ninguna));
    derecha->addWidget(conEtiqueta("Habitat", multilinea("Setas_habitat")), 1);
    derecha->addWidget(conEtiqueta("Observaciones", multilinea("Setas_observaciones")), 1);
    return paginaDosColumnas(izquierda, derecha);
}

QWidget* Productos::construirPescados() {
    QVBoxLayout* izquierda = columna();
    izquierda->addWidget(conEtiqueta("Descripción", multilinea("Pescados_descripcion")), 1);
    izquierda->addWidget(
        conEtiqueta("Formas de presentación en el mercado", multilinea("Pescados_presentacion_mercado")), 1);
    izquierda->addWidget(conEtiqueta("Morfología", multilinea("Pescados_morfologia")), 1);
    QVBoxLayout* derecha = columna();
    derecha->addWidget(conEtiqueta("Orden científico", multilinea("Pescados_orden_cientifico")), 1);
    derecha->addWidget(conEtiqueta("Especies alternativas", multilinea("Pescados_especies_alternativas")), 1);
    derecha->addWidget(conEtiqueta("Curiosidades", multilinea("Pescados_curiosidades")), 1);
    derecha->addWidget(construirNutricion("Pescados", false));
    return paginaDosColumnas(izquierda, derecha);
}

// ---------------------------------------------------------------------------------------------
// Field values

QString Productos::texto(const QString& control) const { return shell::textoCampo(campo(control)); }

// Writes by the kind of box. When escribirCampo reports that it did not write and the box is a
// combo box, the text is chosen in its list without a key.
void Productos::escribir(const QString& control, const QString& t) {
    QWidget* w = campo(control);
    if (shell::escribirCampo(w, t)) return;
    if (auto* c = qobject_cast<QComboBox*>(w)) registro::elegirEnLista(c, QVariant(), t);
}

// A snapshot of the card that reads no database. Fields of the other categories are left out even
// when they still hold text, because categories share columns. Values are filed by column name,
// not by control name.
FichaProducto Productos::ficha() const {
    FichaProducto f;
    f.nombre = nombre_->text();
    f.precio = precio_->text();
    f.valorPrecio = shell::valorCaja(precio_);
    // The unit as stored while it was left alone; else the one picked, by its key.
    const registro::NombreAGuardar unidad = registro::nombreAGuardar(unidad_);
    f.unidad = unidad.sinTocar ? unidad.nombre : unidad_->currentText();
    f.familia = familia_->currentText();
    f.claveUnidad = unidad.clave;
    f.claveFamilia = registro::claveEnLista(familia_);
    for (const CampoFijo& c : kCamposFijos) f.textos.insert(c.columna, texto(c.control));
    f.textos.insert("ruta", ruta_->text());
    for (int i = 0; i < 24; ++i) f.temporadas[size_t(i)] = temporadas_[size_t(i)]->seleccionada();
    f.categoria = categoria_;
    for (const CampoGenerico& g : camposDeCategoria(categoria_)) f.genericas.insert(g.columna, texto(g.control));
    f.proveedores = tablaProveedores_->filas();
    return f;
}

// ---------------------------------------------------------------------------------------------
// Lists

void Productos::llenarLista(QComboBox* lista, const QString& columna) {
    // Each entry with its record's key; the entry shown stays (registro/lista_registros.h).
    registro::enlazarFuente(lista, [columna](plataforma::ConexionBD& bd) {
        // `columna` must be one that registro::puntero knows for PRODUCTOS, since its result is
        // dereferenced. It is captured by value so that the function can outlive this call.
        return registro::registrosDe(bd, *registro::puntero("PRODUCTOS", columna));
    });
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        registro::cargarLista(lista, bd);
    } catch (const plataforma::ErrorBD& e) {
        // An unreadable table leaves the list as it was.
        avisarErrorBD(e);
    }
}

void Productos::cargar_listas() {
    // Filling lists changes boxes that can mark the product as modified. The mark is kept and put
    // back, so a refill neither invents an unsaved change nor loses a real one; the two reloads
    // below do the same.
    const bool modificado = Registro_modificado();
    llenarLista(familia_, "NUMPRODUCTO");
    llenarLista(unidad_, "UNIDADES");
    for (const Sugerencias& s : sugerenciasQuesos()) {
        auto* c = qobject_cast<QComboBox*>(campo(s.control));
        // clear() also empties the edit line, so the text is kept first and restored after the
        // refill. The blocker keeps these steps from looking like edits.
        const QString actual = c->currentText();
        const QSignalBlocker bloqueo(c);
        c->clear();
        c->addItems(s.valores);
        // An exact match in case and letters, so that refilling does not swap the text for an
        // entry that differs in capitals. With no match the index is -1, which leaves the line
        // empty, and the text is then put back as free text.
        const int i = c->findText(actual, Qt::MatchExactly | Qt::MatchCaseSensitive);
        c->setCurrentIndex(i);
        if (i < 0) c->setEditText(actual);
    }
    establecerModificado(modificado);
}

void Productos::Recargar_familias() {
    const bool modificado = Registro_modificado();
    llenarLista(familia_, "NUMPRODUCTO");
    establecerModificado(modificado);
}

void Productos::Recargar_unidades() {
    const bool modificado = Registro_modificado();
    llenarLista(unidad_, "UNIDADES");
    establecerModificado(modificado);
}

// ---------------------------------------------------------------------------------------------
// Category tabs, seasons, photo

void Productos::aplicarCategoria(Categoria c) {
    // Set before anything else because ficha(), mostrar_datos and mostrarGuardado choose the
    // generic columns by it.
    categoria_ = c;
    // Only the tabs that change: each change lays the tab strip out again.
    for (int i = 1; i <= 4; ++i) {
        // A category whose value is outside 1 to 4 matches no tab, so the four are hidden and
        // disabled.
        const bool visible = i == int(c);
        if (solapas_->isTabVisible(i) != visible) solapas_->setTabVisible(i, visible);
        // The other categories' fields take no part in the record (their columns hold another
        // category's texts): the save's number check passes them by.
        solapas_->widget(i)->setEnabled(visible);
    }
}

// Switches tabs without clearing boxes: texts typed for the former category stay in its hidden tab
// and are there again if the user picks that family back before saving. The product's number is
// not touched here; the save deals with the change of family.
void Productos::Familia_Click() {
    // The category by the name of the family picked as it is stored, which the list keeps beside
    // the entry's label: where two families share a name, the label says each one's key after it
    // ("QUESOS (nº 1000)", registro::distinguirIguales), which is not the family's name. Nothing
    // is read: a pick works while another program holds the database.
    aplicarCategoria(categoriaDeFamilia(registro::nombreEnLista(familia_)));
    establecerModificado(true);
}

void Productos::Limpiar_temporadas() {
    for (EtiquetaQuincena* e : temporadas_) e->seleccionar(false);
}

void Productos::Verificar_ruta() { fotoFicha_->Verificar_ruta(); }

// ---------------------------------------------------------------------------------------------
// The record-window steps

registro::IndiceRegistros& Productos::indiceActual() {
    // The order is recognised by comparing the SQL text; a text other than kSqlNombre counts as
    // number order.
    return SQL_registros() == kSqlNombre ? porNombre_ : porNumero_;
}

registro::Formulario_registro::Situacion Productos::situar(plataforma::ConexionBD& bd, Paso paso,
                                                           const QVariant& clave) {
    // The order comes from the keys kept in memory (read again when the file has changed);
    // only the row shown is read.
    return situarPorIndice(bd, paso, clave, indiceActual(), "SELECT * FROM PRODUCTOS WHERE IDPRODUCTO = ?");
}

// limpiarCampos comes before Verificar_ruta because it empties the path that the photo check works
// on.
void Productos::limpiar_pantalla() {
    limpiarCampos();
    aplicarCategoria(Categoria::Ninguna);
    Verificar_ruta();
    tablaProveedores_->vaciar();
    Limpiar_temporadas();
}

// mostrar_datos writes the category's tabs, the 24 seasons and the supplier grid whole: they
// are not cleared first (each change there lays out or repaints again).
void Productos::limpiarAntesDeMostrar() { limpiarCampos(); }

void Productos::limpiarCampos() {
    for (auto it = campos_.constBegin(); it != campos_.constEnd(); ++it)
        if (it.value() != unidad_ && it.value() != familia_) limpiarCampo(it.key(), it.value());
    for (QComboBox* lista : {unidad_, familia_}) registro::vaciarLista(lista);
    ruta_->clear();
}

void Productos::limpiarCampo(const QString& control, QWidget* w) {
    // The headings of the free fields go back to their prompt instead of to nothing. The cast
    // relies on the name: construirGeneral makes the boxes of this pattern, as line edits.
    if (control.startsWith("General_otros_") && control.endsWith("_titulo")) {
        static_cast<QLineEdit*>(w)->setText(kEscribaAqui);
        return;
    }
    shell::vaciarCampo(w);
}

// After a save the tabs of the other categories are empty, as the record shown again has them:
// their columns hold the figures and texts of the product's own category, which the save wrote.
void Productos::mostrarGuardado() {
    for (Categoria c : {Categoria::General, Categoria::Quesos, Categoria::Setas, Categoria::Pescados}) {
        if (c == categoria_) continue;
        for (const CampoGenerico& g : camposDeCategoria(c))
            if (QWidget* w = campos_.value(g.control)) limpiarCampo(g.control, w);
    }
}

namespace {

// The place of each column of the product row by name, found once per layout of the row (the
// same column names in the same order) instead of at every step: QSqlRecord::value(name)
// searches the hundred-odd columns for each of the hundred-odd values a step shows. The places
// are those QSqlRecord::indexOf gives (-1 for a column the row lacks: an invalid value).
class ColumnasPorNombre {
public:
    // Must run with a row before valor is asked about it: the places kept belong to one layout.
    // Rows of the same SELECT pass with one comparison of names; a different count, name or order
    // drops the places, and valor finds them again as they are needed.
    void adoptar(const QSqlRecord& fila) {
        bool igual = fila.count() == nombres_.size();
        for (int i = 0; igual && i < nombres_.size(); ++i) igual = fila.fieldName(i) == nombres_[i];
        if (igual) return;
        nombres_.clear();
        for (int i = 0; i < fila.count(); ++i) nombres_ << fila.fieldName(i);
        posiciones_.clear();
    }
    QVariant valor(const QSqlRecord& fila, const QString& nombre) {
        auto it = posiciones_.constFind(nombre);
        // The place is kept even when it is -1, so a column the row lacks is searched for once per
        // layout.
        if (it == posiciones_.constEnd()) it = posiciones_.insert(nombre, fila.indexOf(nombre));
        return fila.value(*it);
    }

private:
    QStringList nombres_;
    QHash<QString, int> posiciones_;
};

}  // namespace

// The order of the steps matters: the family gives the category, the category gives the generic
// columns; the path is written before the photo check, and the price before the supplier grid,
// which takes both its text and its value.
void Productos::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& registro) {
    // The windows live in the interface's thread: one set of places serves them all.
    static ColumnasPorNombre columnas;
    columnas.adoptar(registro);
    // A local struct cannot use the function's ordinary variables, but it can use a static one;
    // that is how value() reaches `columnas`.
    struct Fila {
        const QSqlRecord& r;
        QVariant value(const QString& c) const { return columnas.valor(r, c); }
    } fila{registro};
    auto columna = [&fila](const QString& c) {
        const QVariant v = fila.value(c);
        return v.isNull() ? QString() : v.toString();
    };
    nombre_->setText(columna("PRODUCTO"));
    const QVariant precio = fila.value("preciomediodecompra");
    shell::mostrarValor(precio_, precio, "0,00");
    // A unit stored that the table does not list is shown as stored, so that saving keeps it.
    registro::elegirEnLista(unidad_, QVariant(), columna("UNIDADES"));
    // The family whose block holds the number, by its key (the block's first number).
    const QVariant numero = fila.value("NUMPRODUCTO");
    // A null number becomes 0 and a blank family, which is then chosen without a key.
    const qint64 n = numero.isNull() ? 0 : plataforma::CLng(numero.toDouble());
    const QString familia = numero.isNull() ? QString(" ") : Nombre_Familia(bd, n);
    // The key is the first number of the family's block: in a block that begins at 1000, product
    // 1234 gives 1000. Where no family is found no key is passed, so the blank text alone decides.
    registro::elegirEnLista(familia_, familia.trimmed().isEmpty() ? QVariant() : QVariant(inicioBloque(n)), familia);
    // Uses the name just read and not the list's label, which may carry a number when two families
    // share a name.
    aplicarCategoria(categoriaDeFamilia(familia));
    // The point of comparison for the next save: claveFamiliaMostrada_ goes to the checks and to
    // the write, next to the family picked by then.
    familiaMostrada_ = familia_->currentText();
    claveFamiliaMostrada_ = registro::claveEnLista(familia_);
    // Back to the first tab, which no category hides; the tab of the former product's category may
    // just have gone.
    solapas_->setCurrentIndex(0);
    for (const CampoFijo& c : kCamposFijos) escribir(c.control, columna(c.columna));
    ruta_->setText(columna("ruta"));
    for (const CampoGenerico& g : camposDeCategoria(categoria_)) escribir(g.control, columna(g.columna));
    for (int i = 0; i < 24; ++i)
        temporadas_[size_t(i)]->seleccionar(fila.value(columnasTemporada()[size_t(i)]).toInt() != 0);
    Verificar_ruta();
    tablaProveedores_->vaciar();
    tablaProveedores_->Visualizar_Tabla_Proveedores_producto(bd, fila.value("IDPRODUCTO").toLongLong(),
                                                            precio_->text(), shell::valorCaja(precio_));
    nombre_->setFocus();
}

QWidget* Productos::primerCampo() const { return nombre_; }

void Productos::prepararNuevo() {
    // A new product has no former family, and the one of the product shown before must not reach
    // its checks or its write.
    familiaMostrada_.clear();
    claveFamiliaMostrada_.clear();
}

// Checks in two stages: first what the fields alone can tell, then what needs the database, so a
// mistake in a field opens no connection. The first warning stops the save, and so does a database
// error, after it has been told. A new product is checked with a null key.
bool Productos::validarGuardado() {
    const FichaProducto f = ficha();
    if (const auto aviso = GuardadoProducto::comprobarCampos(f)) {
        MsgBox(aviso->texto, Icono::Exclamacion, Botones::Aceptar, aviso->titulo);
        return false;
    }
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        if (const auto aviso = GuardadoProducto::comprobarBase(bd, f, esNuevo() ? QVariant() : Id_registro(),
                                                               claveFamiliaMostrada_)) {
            MsgBox(aviso->texto, Icono::Exclamacion, Botones::Aceptar, aviso->titulo);
            return false;
        }
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return false;
    }
    return true;
}

QString Productos::nombreTecleado() const { return nombre_->text(); }

QVariant Productos::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    // Takes the card again from the widgets. claveFamiliaMostrada_ still holds the family from
    // before the change at this point; it moves on only when registroGuardado arrives.
    return GuardadoProducto::escribir(bd, ficha(), id, claveFamiliaMostrada_).id;
}

QString Productos::mensajeGuardadoDeNuevo(plataforma::ConexionBD& bd, const QVariant& id) {
    // Stored as a new product: a key of its own and the next number of its family.
    const QVariant n = bd.valor("SELECT NUMPRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO = ?", {id});
    return "Se ha guardado como un nuevo producto, con el número " + QString::number(n.toLongLong()) + ".";
}

bool Productos::guardiasBorrado(plataforma::ConexionBD& bd) {
    // A reason not to delete is shown and refuses the deletion; no reason lets it go on.
    if (const auto motivo = motivoNoBorrable(bd, Id_registro().toLongLong())) {
        MsgBox(*motivo, Icono::Exclamacion, Botones::Aceptar, "Eliminar registro");
        return false;
    }
    return true;
}

void Productos::borrarFila(plataforma::ConexionBD& bd, const QVariant& id) { borrarProducto(bd, id.toLongLong()); }

// Passes the SQL of the name order, the text by which indiceActual picks the index of names.
bool Productos::Localizar_Producto_Id(qint64 id) { return localizarId(id, kSqlNombre); }

void Productos::Buscar_registro() {
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        kTituloBusqueda,
        "Introduzca el nombre del Producto a localizar (basta con introducir las primeras letras):", QString(),
        shell::sqlNombresUnaVez("PRODUCTOS", "PRODUCTO", "NUMPRODUCTO <> 0"), "PRODUCTO", 0, 0, 0, 7500, 0);
    // Cancelling, an empty answer or a lone "|" leaves the record shown and the order as they
    // were.
    if (r.cancelada || r.texto.isEmpty() || r.texto == "|") return;
    // From here on the window is in number order, even if the search then finds nothing.
    establecerSQL(kSqlNumero);
    // Declared outside the block so that the connection and the hourglass are gone before the
    // record is located or a message waits for the user.
    std::optional<qint64> id;
    try {
        plataforma::RelojArena espera;
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        id = buscarPorNombre(bd, r.texto);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    // A name that is not found and a key that cannot be located both end in the same message.
    if (id && localizarId(*id)) return;
    MsgBox(registro::kNoEncontrado, Icono::Exclamacion, Botones::Aceptar, kTituloBusqueda);
}

void Productos::botonPropio(const QString& clave) {
    if (clave != "Test_rendimiento") return;
    shell::MDI* mdi = shell::MDI::existente();
    // The permission is read from the main window's menu: no main window, no such entry or a
    // disabled entry all count as not allowed.
    QAction* menu = mdi ? mdi->item("Menu_test_rendimiento") : nullptr;
    if (!menu || !menu->isEnabled()) {
        MsgBox("No tiene permiso para acceder al módulo de Test de rendimiento.", Icono::Informacion,
               Botones::Aceptar, "Test de rendimiento");
        return;
    }
    if (enlaces().visualizarTest) enlaces().visualizarTest(*this);
}

// Keys are compared in capitals, and one that matches no branch does nothing. Printing asks for
// permission 'I', the two lookup editors for 'M'; a refusal is told and ends the call. The print
// link receives the key as it came, not the converted one.
void Productos::menuPropio(const QString& clave) {
    const QString k = clave.toUpper();
    if (k == "BUSCAR_NOMBREPRODUCTO") {
        Buscar_registro();
    } else if (kTeclasImprimir.contains(k)) {
        if (!tienePermiso('I')) {
            MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar,
                   "Imprimir informes");
            return;
        }
        if (enlaces().imprimir) enlaces().imprimir(*this, clave);
    } else if (k == "UNIDADES") {
        if (!tienePermiso('M')) {
            MsgBox("No tiene permiso para modificar Productos y por lo tanto no puede crear, modificar o eliminar las "
                   "Unidades de medida.",
                   Icono::Informacion, Botones::Aceptar, "Menús desplegables");
            return;
        }
        shell::Visualizar_unidades();
    } else if (k == "FAMILIAS") {
        if (!tienePermiso('M')) {
            MsgBox("No tiene permiso para modificar Productos y por lo tanto no puede crear, modificar o eliminar las "
                   "Familias de productos.",
                   Icono::Informacion, Botones::Aceptar, "Menús desplegables");
            return;
        }
        shell::Visualizar_familias();
    }
}

void Productos::guardadoEnDetalle() {
    // The product was corrected for another window: this one closes without asking, and the
    // windows that show the product read it again.
    if (QAction* guardar = boton("Guardar")) guardar->setEnabled(false);
    // The base step comes first and the dependent windows are refreshed after it, once the product
    // has been saved.
    Formulario_registro::guardadoEnDetalle();
    Refrescar_formularios_dependientes();
}

// Opens the product in the detail window, in name order, and returns that window. The result is
// nullptr when there is no main window, when the window does not open or when the record cannot be
// shown, so callers must test it.
Productos* Productos::Ver_detalle_producto(qint64 id, bool conEdicion) {
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return nullptr;
    auto* w = qobject_cast<Productos*>(mdi->abrirVentana("Productos"));
    if (!w || !w->abrirDetalle(id, conEdicion, kSqlNombre)) return nullptr;  // told; never used again
    return w;
}

void registrarVentanaProductos() {
    // The first name is the one Ver_detalle_producto asks abrirVentana for, so this must have run
    // before a product is opened from another window.
    shell::MDI::registrarVentana("Productos", "Productos", [] { return new Productos; });
}

}  // namespace productos

#include "moc_productos.cpp"
