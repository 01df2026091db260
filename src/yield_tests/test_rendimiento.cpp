/*
 * Runs the card on which a yield test is entered, shown, saved, copied and printed. The figures
 * live in the costing model m_: what the user does changes the model, and mostrarCampos and
 * mostrarRejilla then redraw the boxes and the grid from it. While code fills the boxes volcando_
 * is up, so that their signals are not taken for typing. The product is followed by its key in
 * idProducto_, with the remembered list entry to fall back on, and escrito_ holds the model as
 * last written until mostrarGuardado puts it back.
 */
#include "test_rendimiento.h"

#include "almacen_rendimiento.h"
#include "asistentes_rendimiento.h"
#include "explicaciones_rendimiento.h"
#include "impresion_rendimiento.h"
#include "lecturas_rendimiento.h"

#include "sesion/perfil.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/busqueda_lista.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/iconos.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "products/enlaces_producto.h"
#include "products/foto_producto.h"
#include "products/productos.h"
#include "registro/filas_enlazadas.h"
#include "registro/lista_registros.h"
#include "registro/refresco_dependientes.h"
#include "shell/campos.h"
#include "shell/rotulos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/rejilla.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "shell/preguntar_item.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rendimiento {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

namespace {

const QString kTitulo = "Test de rendimiento";
const QString kTituloCopia = "Guardar Test de rendimiento como ...";

const QColor kAzulClaro(192, 192, 255);
const QColor kAzulOscuro(0, 0, 64);
const QColor kGrisOscuro(64, 64, 64);
const QColor kGrisClaro(224, 224, 224);

using plataforma::px;

// The widths of the grid's columns, in twips.
constexpr int kAnchos[kColumnas] = {0, 300, 2900, 1100, 1110, 1110, 1110, 1110, 1110, 1110};

// Gives the base form what it needs for this kind of record: the queries, the rights module, the
// size of the window and the toolbar.
registro::DescripcionRegistro descripcionTest() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "Test_rendimiento";
    d.reglaNombre = registro::ReglaNombre::Repetible;
    d.titulo = kTitulo;
    d.tituloBusqueda = "Nombre del Producto";
    d.tituloNuevo = "Test de rendimiento - Nuevo test de rendimiento";
    d.mensajeVacia = "No hay ningún Test de rendimiento dado de alta; se comenzará a crear uno nuevo.";
    d.modulo = acceso::kTest_Rendimiento;
    d.ayuda = "Ayuda/test_rendimiento/index.htm";
    d.sqlRegistros = Test_rendimiento::kSqlCarga;
    d.tabla = "Test_rendimiento_productos";
    d.columnaClave = "Id";
    d.filasRegistro = filasRegistroTest();
    d.anchoTwips = 14760;
    d.altoTwips = 8550;
    d.botones = registro::botonesEdicion();
    // The first text of each button or menu entry is its key. botonPropio and menuPropio compare
    // against "Guardar_como", "Buscar_nombre_producto" and "Imprimir_test" letter by letter, so a
    // key changed here has to change there too.
    d.botones << BotonBarra::desplegable("Imprimir", "Imprimir informes",
                                         {{"Imprimir_test", "Imprimir Test de rendimiento"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro",
                                         {{"Buscar_nombre_producto", "Buscar por Nombre del Producto"}})
              << BotonBarra::separador()
              << BotonBarra::boton("Guardar_como", "Guardar el Test de rendimiento con otro nombre")
              << BotonBarra::hueco(7200);
    d.botones << registro::botonesNavegacion();
    return d;
}

// A caption in bold above a field, or a section title over a double line.
QLabel* rotulo(QWidget* padre, const QString& texto, int x, int y, int ancho) {
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet("color: rgb(0, 0, 64);");
    l->setGeometry(px(x), px(y), px(ancho), px(240));
    return l;
}

using shell::botonImagen;
using shell::seccion;

// Shared by validarGuardado and Guardar_como, so that saving and copying ask for the same fields
// in the same words.
void avisarObligatorios() {
    MsgBox(shell::mensajeObligatorios("Los siguientes campos son obligatorios:",
                                      {"Nombre del Producto", "Cantidad inicial", "Fecha del Test"}),
           Icono::Exclamacion, Botones::Aceptar, "Campos obligatorios");
}

// Leaving the gross and date boxes runs their checks.
class FiltroFoco : public QObject {
public:
    // The parent owns the filter. The callback gets the object that lost the focus, which lets one
    // filter serve several boxes.
    FiltroFoco(QObject* padre, std::function<void(QObject*)> alSalir) : QObject(padre), alSalir_(std::move(alSalir)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) alSalir_(o);
        // False lets the event go on to the box. Returning true would swallow the loss of focus,
        // and the box would go on as if it still had it.
        return false;
    }

private:
    std::function<void(QObject*)> alSalir_;
};

}  // namespace

// The base form's list of tests, by product name and then by gross quantity, so the tests of one
// product stand together from one step of the navigation to the next.
const QString Test_rendimiento::kSqlCarga = "SELECT * FROM [Test_rendimiento_productos] ORDER BY " +
                                            plataforma::sqlOrdenNombre("[PRODUCTO]") + " ASC,[Peso_bruto_cant]ASC";
// The placeholder takes the product's key, bound by Localizar_Producto.
const QString Test_rendimiento::kSqlProducto =
    "SELECT * FROM [Test_rendimiento_productos] WHERE [Id_producto] = ? ORDER BY " +
    plataforma::sqlOrdenNombre("[PRODUCTO]") + " ASC,[PESO_BRUTO_CANT]ASC";
// The order in which Buscar_nombre_producto looks for a name.
const QString Test_rendimiento::kSqlNombre =
    "SELECT * FROM [Test_rendimiento_productos] ORDER BY " + plataforma::sqlOrdenNombre("[PRODUCTO]") + " ASC";

// Returns a reference to one static function shared by all cards, so assigning to it replaces the
// way of printing for the whole program. By default the report opens maximised and in front.
std::function<QWidget*(const informes::TrabajoImpresion&)>& Test_rendimiento::impresora() {
    static std::function<QWidget*(const informes::TrabajoImpresion&)> f = [](const informes::TrabajoImpresion& t) {
        return shell::Lanzar_DSR(t, {.maximizar = true, .alFrente = true});
    };
    return f;
}

// Works as impresora does: one replaceable function for the whole program. The default runs a
// QDialog until it is closed and does nothing with any other widget.
std::function<void(QWidget*)>& Test_rendimiento::mostrarModal() {
    static std::function<void(QWidget*)> f = [](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w)) d->exec();
    };
    return f;
}

// The widgets have to exist before limpiar_pantalla empties them, and both steps come before the
// card is registered, since the product side may call back from then on. The four callbacks tell
// whether there are changes, save them, drop the flag and refresh the product's data. They hold a
// QPointer, which turns null when the card is destroyed: the first then answers false and the
// others do nothing.
Test_rendimiento::Test_rendimiento(QWidget* padre)
    : registro::Formulario_registro(descripcionTest(), padre), m_(shell::Simbolo_moneda) {
    construir();
    limpiar_pantalla();
    QPointer<Test_rendimiento> yo(this);
    productos::registrarDependiente(
        productos::Dependiente::TestRendimiento,
        {[yo] { return yo && yo->Registro_modificado(); }, [yo] { if (yo) yo->Guardar_datos_para_ver_detalle(); },
         [yo] { if (yo) yo->establecerModificado(false); },
         [yo] { if (yo) yo->Localizar_test_id(yo->Id_registro().toLongLong()); }});
}

// Takes out the entry made in the constructor, so the product side keeps no callbacks for a card
// that is gone.
Test_rendimiento::~Test_rendimiento() { productos::quitarDependiente(productos::Dependiente::TestRendimiento); }

// Looks the button up by its object name and returns null when there is none, so the result has to
// be tested before use.
QToolButton* Test_rendimiento::botonLateral(const QString& nombre) const { return findChild<QToolButton*>(nombre); }

// Builds the four areas first, because setTabOrder needs the boxes to exist. The chain goes from
// product to quantity, unit, price and date.
void Test_rendimiento::construir() {
    construirDatosGenerales();
    construirRejilla();
    construirFotos();
    construirNotas();
    setTabOrder(producto_, cantidad_);
    setTabOrder(cantidad_, unidad_);
    setTabOrder(unidad_, precio_);
    setTabOrder(precio_, fecha_);
}

// "Datos generales": the product and its link, the gross quantity, the unit, the price and the
// date, each under its caption.
void Test_rendimiento::construirDatosGenerales() {
    seccion(this, "Datos generales", 60, 480, 11940);
    rotulo(this, "Producto", 120, 840, 2000);
    rotulo(this, "Cantidad", 7080, 840, 1215);
    rotulo(this, "Unidad", 8400, 840, 975);
    rotulo(this, "Precio unit.", 9480, 840, 1215);
    rotulo(this, "Fecha test", 10860, 840, 1155);

    producto_ = new QComboBox(this);
    producto_->setObjectName("Producto");
    producto_->setMaxVisibleItems(20);
    colocar(producto_, 120, 1080, 6495, 345);
    // The disconnect below cuts every connection of currentIndexChanged to this card made up to
    // that point, so a call that may connect that signal belongs above it.
    registrarCampo(producto_, shell::kEnterTabula);
    // Every named product (teas included), each entry with its key.
    registro::enlazarFuente(
        producto_,
        [](plataforma::ConexionBD& bd) {
            return registro::registrosDe(bd, *registro::puntero("Test_rendimiento", "Id_producto"));
        },
        QStringLiteral("Test_rendimiento/Id_producto"));
    // A product chosen marks the test as changed once it has been read (elegirProducto): one
    // that cannot be read leaves the card, and its flag, as they were.
    disconnect(producto_, &QComboBox::currentIndexChanged, this, nullptr);
    // The product it had, picked again, changes nothing.
    plataforma::conectarOrden(producto_, &QComboBox::activated, this, [this] {
        if (plataforma::eleccionCambiada(producto_)) elegirProducto();
    });

    auto* ver = botonImagen(this, "Ver_producto", "Ver datos del Producto", QStyle::SP_FileDialogContentsView, 6675,
                            1080);
    // Set again after botonImagen has placed the button, to make it a square as high as the
    // product list beside it.
    ver->setGeometry(px(6675), px(1080), px(345), px(345));
    plataforma::conectarOrden(ver, &QToolButton::clicked, this, &Test_rendimiento::Ver_producto_Click);

    cantidad_ = new QLineEdit(this);
    cantidad_->setObjectName("Cantidad");
    cantidad_->setAlignment(Qt::AlignRight);
    colocar(cantidad_, 7080, 1080, 1215, 345);
    // A gross quantity typed before any product is chosen changes nothing: the box marks the
    // test as changed only when the quantity was taken (teclearCantidad).
    registrarCampo(cantidad_, shell::kEnterTabula, false);
    shell::cajaNumerica(cantidad_, plataforma::TipoValor::Peso);
    // textChanged also fires when code sets the text, not just on typing; teclearCantidad tells
    // the two apart by volcando_.
    connect(cantidad_, &QLineEdit::textChanged, this, [this](const QString& t) { teclearCantidad(t); });

    unidad_ = new QLineEdit(this);
    unidad_->setObjectName("Unidad");
    // Unit and price are not typed: they come with the product through the model, and
    // mostrarCampos writes them here.
    unidad_->setReadOnly(true);
    colocar(unidad_, 8400, 1080, 975, 345);
    registrarCampo(unidad_, shell::kEnterTabula);

    precio_ = new QLineEdit(this);
    precio_->setObjectName("Precio");
    precio_->setReadOnly(true);
    precio_->setAlignment(Qt::AlignRight);
    colocar(precio_, 9480, 1080, 1215, 345);
    registrarCampo(precio_, shell::kEnterTabula);
    shell::cifraEntera(precio_);

    fecha_ = new QLineEdit(this);
    fecha_->setObjectName("Fecha");
    shell::cajaFecha(fecha_);
    colocar(fecha_, 10800, 1080, 1215, 345);
    registrarCampo(fecha_, shell::kEnterTabula);

    QFont campo = font();
    campo.setPointSizeF(8.25);
    // The casts give the braced list a single element type, as the boxes are of different classes.
    for (QWidget* w : {static_cast<QWidget*>(producto_), static_cast<QWidget*>(cantidad_),
                       static_cast<QWidget*>(unidad_), static_cast<QWidget*>(precio_), static_cast<QWidget*>(fecha_)})
        w->setFont(campo);

    // The card owns the filter, so the captured pointer lasts as long as the filter does. The
    // answer of comprobarFecha is not needed here, because on a wrong date it takes the focus back
    // itself.
    auto* filtro = new FiltroFoco(this, [this](QObject* o) {
        if (o == cantidad_) salirDeCantidad();
        else if (o == fecha_) comprobarFecha();
    });
    cantidad_->installEventFilter(filtro);
    fecha_->installEventFilter(filtro);
}

// "Uso del producto": the grid on its grey backing, the column of buttons beside it and the hint
// under it.
void Test_rendimiento::construirRejilla() {
    seccion(this, "Uso del producto", 60, 1560, 11940);
    auto* fondo = new QFrame(this);
    fondo->setStyleSheet("background: rgb(128, 128, 128);");
    // The backing stands out 30 twips on each side of the grid and so draws its border: 150 - 120
    // = 30 at the left, and 11385 + 60 = 11445 across.
    colocar(fondo, 120, 2040, 11445, 3585);
    tabla_ = new QTableWidget(this);
    tabla_->setObjectName("Tabla_test");
    colocar(tabla_, 150, 2070, 11385, 3525);
    // The columns are fixed here, while the number of rows follows the model and is set at each
    // mostrarRejilla.
    tabla_->setColumnCount(kColumnas);
    tabla_->horizontalHeader()->hide();
    tabla_->verticalHeader()->hide();
    // No cell is edited in place. Changes enter by a click on the tick column or a double click on
    // a row, go to the model and come back with the redraw.
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setSelectionMode(QAbstractItemView::NoSelection);
    tabla_->setFocusPolicy(Qt::NoFocus);
    tabla_->setWordWrap(true);
    tabla_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (int c = 0; c < kColumnas; ++c) tabla_->setColumnWidth(c, px(kAnchos[c]));
    tabla_->setColumnHidden(0, true);
    shell::cifrasEnteras(tabla_);
    plataforma::conectarOrden(tabla_, &QTableWidget::cellClicked, this, [this](int f, int c) { pulsarCelda(f, c); });
    plataforma::conectarOrden(tabla_, &QTableWidget::cellDoubleClicked, this,
        [this](int f, int) { dobleClicCelda(f); });

    auto* anadir = botonImagen(this, "Añadir_uso_producto", "Añadir nueva Aplicación del Producto",
                               QStyle::SP_FileDialogNewFolder, 11640, 2070);
    auto* quitar = botonImagen(this, "Quitar_uso_producto", "Quitar Aplicación del Producto", QStyle::SP_TrashIcon,
                               11640, 2580);
    // Nothing is ticked yet. From here on mostrarRejilla turns the button on and off, finding it
    // by its object name.
    quitar->setEnabled(false);
    auto* alza = botonImagen(this, "Alza_baja", "Mostrar explicación de ajuste de sobrantes",
                             QStyle::SP_ArrowUp, 11640, 3300);
    auto* interpretar = botonImagen(this, "Interpretar", "Ver técnicas para realizar escandallos",
                                    QStyle::SP_MessageBoxQuestion, 11640, 4020);
    auto* interpretacion = botonImagen(this, "Interpretacion", "Mostrar explicación de resultados",
                                       plataforma::icono("Calculadora"), 11640, 4530);
    plataforma::conectarOrden(anadir, &QToolButton::clicked, this, &Test_rendimiento::Anadir_uso_producto_Click);
    plataforma::conectarOrden(quitar, &QToolButton::clicked, this, &Test_rendimiento::Quitar_uso_producto_Click);
    // Captures nothing: this explanation does not depend on the test on screen.
    plataforma::conectarOrden(alza, &QToolButton::clicked, this, [] { explicarAjusteSobrantes(); });
    plataforma::conectarOrden(interpretar, &QToolButton::clicked, this, &Test_rendimiento::Interpretar_Click);
    plataforma::conectarOrden(interpretacion, &QToolButton::clicked, this, &Test_rendimiento::Interpretacion_Click);

    auto* pista = new QLabel("Para modificar las cantidades o porcentajes de las mermas o de las aplicaciones, haga "
                             "doble click sobre la fila correspondiente",
                             this);
    pista->setStyleSheet("color: rgb(128, 128, 128);");
    colocar(pista, 120, 5650, 11500, 240);
}

// One photo frame at `x`: the picture, its state and its three buttons; `ruta` gets the hidden
// label that holds its path.
productos::FotoFicha* Test_rendimiento::marcoFoto(const QString& titulo, int x, const QString& sufijo, QLabel*& ruta,
                                                  productos::TextosFoto textos) {
    // The suffix keeps the object names of the two frames apart. An empty one gives "Foto",
    // "Image_no" and "Ruta"; "_terminado" gives "Foto_terminado", "Image_terminado_no" and
    // "Ruta_terminado".
    auto* g = new QGroupBox(titulo, this);
    g->setObjectName("Marco_foto" + sufijo);
    g->setStyleSheet("QGroupBox { font-weight: bold; color: rgb(64, 0, 0); }");
    colocar(g, x, 5880, 4815, 2535);
    auto* zona = new QWidget(g);
    zona->setGeometry(px(150), px(330), px(3840), px(1990));
    auto* imagen = new QLabel(zona);
    imagen->setObjectName("Foto" + sufijo);
    imagen->setGeometry(0, 0, zona->width(), zona->height());
    imagen->setAlignment(Qt::AlignCenter);
    // Covers the same area as the picture and, being created later, lies on top of it.
    auto* estado = new QLabel(zona);
    estado->setObjectName(sufijo.isEmpty() ? QString("Image_no") : "Image" + sufijo + "_no");
    estado->setGeometry(0, 0, zona->width(), zona->height());
    estado->setAlignment(Qt::AlignCenter);
    estado->setFrameShape(QFrame::Box);
    estado->setStyleSheet("color: rgb(128, 128, 128);");
    // Belongs to the card and not to the frame. It goes back to the caller through the reference
    // parameter, and FotoFicha works on the same label.
    ruta = new QLabel(this);
    ruta->setObjectName("Ruta" + sufijo);
    ruta->hide();
    auto* columna = new QWidget(g);
    columna->setGeometry(px(4110), px(330), px(570), px(1990));
    auto* v = new QVBoxLayout(columna);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    textos.sufijo = sufijo;
    auto* f = new productos::FotoFicha(ruta, imagen, estado, v, this, std::move(textos));
    // Added after FotoFicha has been given the layout, so that what it put there stays at the top
    // and the empty space falls below.
    v->addStretch(1);
    // Goes in step with the array of buttons below: search, remove, show. Reordering one array
    // means reordering the other.
    const QStyle::StandardPixmap iconos[3] = {QStyle::SP_DirOpenIcon, QStyle::SP_TrashIcon,
                                              QStyle::SP_FileDialogContentsView};
    QPushButton* botones[3] = {f->Buscar_foto(), f->Eliminar_foto(), f->Mostrar_imagen()};
    for (int i = 0; i < 3; ++i) {
        botones[i]->setText(QString());
        botones[i]->setIcon(style()->standardIcon(iconos[i]));
        botones[i]->setFixedSize(px(480), px(420));
    }
    // A photo changed counts as a change to the test, like one in any box.
    connect(f, &productos::FotoFicha::modificado, this, [this] { marcarModificado(); });
    return f;
}

// The two photo frames: the product as bought and the product finished.
void Test_rendimiento::construirFotos() {
    productos::TextosFoto producto;
    producto.tituloBuscar = producto.tituloMostrar = "Foto del Producto";
    producto.ayudaBuscar = "Seleccionar foto del producto";
    producto.ayudaEliminar = "Quitar foto del producto";
    producto.ayudaMostrar = "Editar imagen";
    producto.preguntaEliminar = "¿Está seguro de que desea quitar de la foto del Producto?";
    producto.tituloEliminar = "Quitar foto del Producto";
    // Starts as a copy of the first set, so a text not replaced below, such as ayudaMostrar, is
    // common to both frames.
    productos::TextosFoto terminado = producto;
    terminado.tituloBuscar = terminado.tituloMostrar = "Foto del Producto terminado";
    terminado.ayudaBuscar = "Seleccionar foto del producto terminado";
    terminado.ayudaEliminar = "Quitar foto del producto terminado";
    terminado.preguntaEliminar = "¿Está seguro de que desea quitar de la foto del Producto terminado?";
    terminado.tituloEliminar = "Quitar foto del Producto terminado";
    foto_ = marcoFoto("Foto del Producto ", 120, QString(), ruta_, producto);
    fotoTerminado_ = marcoFoto("Foto del Producto terminado ", 6780, "_terminado", rutaTerminado_, terminado);
}

// The side panel of notes on the readings.
void Test_rendimiento::construirNotas() {
    auto* separador = new QFrame(this);
    separador->setFrameShape(QFrame::VLine);
    separador->setStyleSheet("color: rgb(0, 0, 128);");
    colocar(separador, 12060, 480, 30, 7950);
    seccion(this, "Interpretación de Resultados", 12150, 480, 2550, "rgb(64, 0, 0)", 7.5);
    QFont nota = font();
    nota.setPointSizeF(7);
    const QString notas[3] = {
        "A la hora de dar de alta las distintas aplicaciones del producto, los cálculos que aparecen en la parte de "
        "\"aplicaciones del producto\" en la tabla se realizan teniendo en cuenta que el coste total del producto se "
        "reparte entre todas las aplicaciones que se le dan al producto, independientemente de que la aplicación "
        "principal o el objetivo buscado sea únicamente una de ellas.",
        "Otra forma de realizar un test de rendimiento es basándose en la idea de que únicamente hay una aplicación "
        "principal para la cual se compra el producto, y que el resto de aplicaciones son secundarias, asumiendo "
        "todo el coste del producto la aplicación buscada.",
        "Para ver una explicación de los resultados de una determinada aplicación del producto y una comparativa de "
        "los resultados obtenidos aplicando cada una de las técnicas explicadas, pulsar el botón marcado con una "
        "calculadora."};
    const int alturas[3] = {2300, 1750, 1500};
    // Each note starts 150 twips under the previous one: 900, then 900 + 2300 + 150 = 3350, then
    // 3350 + 1750 + 150 = 5250. A longer text needs its height raised in alturas, and the notes
    // after it move down by themselves.
    int y = 900;
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(notas[i], this);
        l->setObjectName(QString("Label%1").arg(8 + i));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        l->setFont(nota);
        l->setStyleSheet("color: rgb(0, 0, 128);");
        colocar(l, 12180, y, 2460, alturas[i]);
        y += alturas[i] + 150;
    }
}

// ---------------------------------------------------------------------------------------------
// The model on screen

void Test_rendimiento::mostrarCampos() {
    // Showing the model is no edit of the user's.
    const bool antes = volcando_, modificado = Registro_modificado();
    // The previous value is kept and put back instead of just lowering the flag, because
    // mostrar_datos calls this with the flag already up and goes on filling afterwards.
    volcando_ = true;
    // Written only when it differs: setText sends the cursor to the end, which would disturb
    // someone typing in the middle of the number.
    if (cantidad_->text() != m_.cantidad) cantidad_->setText(m_.cantidad);
    unidad_->setText(m_.unidad);
    precio_->setText(m_.precio);
    // Filling the boxes may have raised the changed flag, so it returns to what it was on entry.
    establecerModificado(modificado);
    volcando_ = antes;
}

// Redraws the whole grid from the model in this order: letter size and column widths are worked
// out, the cells filled and coloured, the rows given their height and the columns their width.
// Painting is off meanwhile, so the half-built grid is not seen. Call it after any change to the
// model's figures, rows or ticks.
void Test_rendimiento::mostrarRejilla() {
    tabla_->setUpdatesEnabled(false);
    tabla_->setRowCount(m_.filas());
    const QColor boton = palette().color(QPalette::Button);
    QFont negrita = tabla_->font();
    negrita.setBold(true);
    // The figures keep every column inside the grid: at the largest weights and prices the
    // figure columns come down from their given widths to their headings' words, and the
    // figures' letters get smaller, down to three fifths of the grid's own, until the columns,
    // each as wide as its widest figure, fit beside the names.
    QFont cifras = tabla_->font();
    QList<int> suelos;  // the figure columns' narrowest widths, in pixels
    for (int c = 0; c < kColumnas; ++c) suelos << px(kAnchos[c]);
    {
        // What a cell takes besides its text: a margin on both sides and one more pixel. A style
        // metric of 2 gives 2 * (2 + 1) + 1 = 7.
        const int margen = 2 * (tabla_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabla_) + 1) + 1;
        // The scroll bar's width is set aside even when no bar shows, so the columns still fit
        // once enough rows bring it up.
        const int disponible = tabla_->width() - 2 * tabla_->frameWidth() -
                               tabla_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tabla_);
        // The width the columns would take with a given letter. Row 0 is left out because its
        // headings can wrap between words. suelos is captured by reference, so calls made after
        // the floors are lowered already count with the new ones.
        auto ocupan = [&](const QFont& letra) {
            const QFontMetrics fm(letra);
            int total = px(kAnchos[1]) + px(kAnchos[2]);
            for (int c = 3; c < kColumnas; ++c) {
                int ancho = suelos[c];
                for (int f = 1; f < m_.filas(); ++f) ancho = std::max(ancho, fm.horizontalAdvance(m_.celda(f, c)) + margen);
                total += ancho;
            }
            return total;
        };
        // The floors come down first and the letter shrinks only if that is not enough. With a
        // margin of 7, a heading whose longest word is 55 pixels wide needs 55 + 7 + 2 = 64, and a
        // column wider than that falls to 64.
        if (ocupan(cifras) > disponible) {
            const QFontMetrics fm(negrita);
            for (int c = 3; c < kColumnas; ++c) {
                int palabra = 0;
                for (const QString& p : m_.celda(0, c).split(' ', Qt::SkipEmptyParts))
                    palabra = std::max(palabra, fm.horizontalAdvance(p) + margen + 2);  // a pixel of air a side
                // The minimum keeps a long word from making a column wider than its given width.
                suelos[c] = std::min(suelos[c], palabra);
            }
        }
        // From 9 points the limit is 5.4: the letter goes down by quarters to 5.5 and stops, as
        // 5.25 would be under it. A font sized in pixels reports -1 points, which fails the
        // condition at once, so its size is left as it is.
        const qreal minimo = cifras.pointSizeF() * 3 / 5;
        while (ocupan(cifras) > disponible && cifras.pointSizeF() - 0.25 >= minimo)
            cifras.setPointSizeF(cifras.pointSizeF() - 0.25);
    }
    for (int f = 0; f < m_.filas(); ++f) {
        for (int c = 0; c < kColumnas; ++c) {
            QTableWidgetItem* it = tabla_->item(f, c);
            // A cell gets its item the first time it is drawn and keeps it afterwards; later
            // redraws just change its text and looks.
            if (!it) {
                it = new QTableWidgetItem;
                tabla_->setItem(f, c, it);
            }
            QString texto = m_.celda(f, c);
            QColor fondo = Qt::white, letra = Qt::black;
            bool enNegrita = false;
            Qt::Alignment alineacion = Qt::AlignRight | Qt::AlignVCenter;
            if (f == 0) {
                alineacion = Qt::AlignCenter;
                fondo = c <= 2 ? boton : kAzulClaro;
                // In the first columns the heading's letters take the colour of the background, so
                // any text there does not show.
                letra = c <= 2 ? boton : kAzulOscuro;
                enNegrita = true;
            } else if (f == 3 || f == 5 || f == 7) {
                // These rows are rulers between blocks, drawn as thin dark lines by the height of
                // 30 twips given below. The tick column keeps its blue, so it runs on unbroken.
                fondo = c == 1 ? kAzulClaro : kGrisOscuro;
            } else if (f == kFilaTituloAplicaciones) {
                fondo = boton;
                alineacion = Qt::AlignLeft | Qt::AlignVCenter;
                enNegrita = c == 2;
            } else if (c == 1 || c == 2) {
                fondo = kAzulClaro;
                letra = kAzulOscuro;
                enNegrita = c == 2;
                alineacion = c == 1 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
                // The tick is a character drawn from the model's mark, not a check box of the
                // grid; pulsarCelda changes the mark and redraws.
                if (c == 1 && m_.esAplicacion(f)) texto = m_.marcada(f) ? QStringLiteral("☑") : QStringLiteral("☐");
            } else if (m_.esAplicacion(f)) {
                fondo = m_.marcada(f) ? kGrisClaro : Qt::white;
            }
            it->setText(texto);
            it->setBackground(fondo);
            it->setForeground(letra);
            // Bold wins first; then the figures under the heading take the letter that may have
            // been reduced, and the rest stays with the grid's own.
            it->setFont(enNegrita ? negrita : c >= 3 && f > 0 ? cifras : tabla_->font());
            it->setTextAlignment(alineacion);
        }
        int alto = px(285);
        if (f == 0) alto = px(550);
        else if (f == 3 || f == 5 || f == 7) alto = px(30);
        // An application's name (up to 50 characters) shows whole, on as many lines as it takes.
        if (m_.esAplicacion(f)) {
            // Measured once the row's items hold their text and font, since the height depends on
            // how the name wraps. The larger of the two values then counts, so a short name keeps
            // the common height.
            tabla_->resizeRowToContents(f);
            alto = std::max(alto, tabla_->rowHeight(f));
        }
        if (tabla_->rowHeight(f) != alto) tabla_->setRowHeight(f, alto);
    }
    // The figure columns measured again at their figures' letters (the grid widens a column for
    // its widest figure, never narrows it).
    for (int c = 3; c < kColumnas; ++c) tabla_->setColumnWidth(c, suelos[c]);
    tabla_->setUpdatesEnabled(true);
    // There is something to remove only while a row is ticked.
    if (QToolButton* q = botonLateral("Quitar_uso_producto")) q->setEnabled(m_.marcadas() > 0);
}

// ---------------------------------------------------------------------------------------------
// Lists, clearing, showing

void Test_rendimiento::cargar_listas() {
    // The product shown stays by its key, under its name now.
    const bool antes = volcando_;
    // Up while the list is refilled and put back on both ways out, after an error as well. A
    // failed read also skips recordarProducto, so the remembered product stays the one from
    // before.
    volcando_ = true;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        registro::cargarLista(producto_, bd);
    } catch (const plataforma::ErrorBD& e) {
        volcando_ = antes;
        avisarErrorBD(e);
        return;
    }
    recordarProducto();
    volcando_ = antes;
}

// Refreshes the remembered name only while the list stands on the remembered key. If it stands on
// another entry, the one to return to is left alone.
void Test_rendimiento::listasPuestasAlDia() {
    // The product shown, refilled under its name now, is the one to go back to.
    if (registro::claveEnLista(producto_) == claveMostrada_) productoMostrado_ = producto_->currentText();
}

// Key and name are kept as a pair, taken whenever the card accepts what the list shows.
// volverAlProducto depends on it, so code that changes the card's product has to call this after
// setting the list.
void Test_rendimiento::recordarProducto() {
    claveMostrada_ = registro::claveEnLista(producto_);
    productoMostrado_ = producto_->currentText();
}

// Puts the list back on the remembered entry when a new pick could not be read. Signals are
// blocked, so going back does not count as another pick.
void Test_rendimiento::volverAlProducto() {
    QSignalBlocker b(producto_);
    registro::elegirEnLista(producto_, claveMostrada_, productoMostrado_);
}

// Empties the card without touching the changed flag: it is read first and put back at the end.
// volcando_ stays up throughout, because clearing the quantity box fires textChanged, and
// teclearCantidad would otherwise take that for typing.
void Test_rendimiento::limpiar_pantalla() {
    const bool modificado = Registro_modificado();
    volcando_ = true;
    registro::vaciarLista(producto_);
    recordarProducto();
    // A fresh model, not a cleaned one, so no figure or row of the previous test remains. The grid
    // below is drawn from it.
    m_ = CosteoTest(shell::Simbolo_moneda);
    cantidad_->clear();
    unidad_->clear();
    precio_->clear();
    fecha_->clear();
    foto_->establecerRuta(QString());
    fotoTerminado_->establecerRuta(QString());
    foto_->Verificar_ruta();
    fotoTerminado_->Verificar_ruta();
    mostrarRejilla();
    establecerModificado(modificado);
    volcando_ = false;
}

void Test_rendimiento::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) {
    // Dropped first, or a later mostrarGuardado would put the model of an earlier save over the
    // test now shown.
    escrito_.reset();  // the stored test shown stands
    volcando_ = true;
    m_ = CosteoTest(shell::Simbolo_moneda);
    const QVariant id = fila.value("Id_producto");
    // Loads the figures into m_ and returns the product, so everything after this line can draw
    // from the model.
    const ProductoTest p = mostrarTestGuardado(bd, fila, m_);
    {
        // The test's product by its key, under the name it has now (renamed meanwhile, in
        // "Productos" or by another copy, it is the same product); one gone shows blank.
        QSignalBlocker b(producto_);
        if (!id.isNull()) idProducto_ = id.toLongLong();
        // A product that is gone is shown under a single space. The checks before saving trim the
        // text, so it counts as blank and another product has to be chosen.
        registro::elegirEnLista(producto_, p.id ? QVariant(p.id) : QVariant(), p.id ? p.nombre : QString(" "));
        recordarProducto();
    }
    shell::mostrarFecha(fecha_, plataforma::FechaDesdeBD(fila.value("Fecha")));
    foto_->establecerRuta(fila.value("Ruta_producto").toString());
    fotoTerminado_->establecerRuta(fila.value("Ruta_producto_terminado").toString());
    foto_->Verificar_ruta();
    fotoTerminado_->Verificar_ruta();
    mostrarCampos();
    // After mostrarCampos, which puts the model's own text in the box: this rewrites it as the
    // formatted gross quantity and hands that text back to the model.
    mostrarBruto();
    mostrarRejilla();
    volcando_ = false;
}

// When a default product name is set the focus starts at the quantity, otherwise at the product
// list.
QWidget* Test_rendimiento::primerCampo() const {
    return Producto_por_defecto.trimmed().isEmpty() ? static_cast<QWidget*>(producto_) : cantidad_;
}

// False means that the default product could not be read. At that point the card still shows what
// it had, since this method touches no widget.
bool Test_rendimiento::leerAntesDeNuevo() {
    // The default product is read before the card is cleared. The product window hands it over
    // by its key (never by the name it shows, which another product may share).
    productoNuevo_.reset();
    // The key is taken out as it is read, so it serves for one new test; the next one starts
    // without it unless abrirEnProducto sets it again.
    const QVariant defecto = std::exchange(idProductoPorDefecto_, QVariant());
    if (Producto_por_defecto.trimmed().isEmpty() || defecto.isNull()) return true;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        const ProductoTest p = productoPorId(bd, defecto.toLongLong());
        // A key that finds no product is no error: productoNuevo_ stays empty and the new test
        // opens without one.
        if (p.id) productoNuevo_ = p;
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return false;
    }
    return true;
}

// Second half of leerAntesDeNuevo: today's date goes in and, if a product was read there, it is
// put on the card. No database is needed at this stage, so nothing can fail halfway.
void Test_rendimiento::prepararNuevo() {
    shell::mostrarFecha(fecha_, QDate::currentDate());
    if (!productoNuevo_) return;
    {
        QSignalBlocker b(producto_);
        registro::elegirEnLista(producto_, productoNuevo_->id, productoNuevo_->nombre);
    }
    // Taken out of the member as it is applied, so it cannot reach a later new test.
    // aplicarProducto marks the card as changed, so a test opened this way already counts as
    // modified.
    aplicarProducto(*std::exchange(productoNuevo_, std::nullopt));
}

// ---------------------------------------------------------------------------------------------
// What the user does on the card

void Test_rendimiento::elegirProducto() {
    // The product of the entry picked, by its key: a product renamed since the list was filled
    // is the same product (the entry takes its name now).
    const QVariant clave = registro::claveEnLista(producto_);
    // Stays as constructed when the entry is blank or has no key. aplicarProducto then notes the
    // pick and, on a blank name, leaves the model alone.
    ProductoTest p;
    if (!producto_->currentText().trimmed().isEmpty() && !clave.isNull()) {
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            p = productoPorId(bd, clave.toLongLong());
        } catch (const plataforma::ErrorBD& e) {
            // The product cannot be read: the list goes back to the product of the card.
            volverAlProducto();
            avisarErrorBD(e);
            return;
        }
    }
    aplicarProducto(p);
}

// Common end of a pick in the list and of a new test with a default product. The entry is shown
// under the name just read, with signals blocked, and remembered; the product's unit and price
// then go to the model and the card is redrawn.
void Test_rendimiento::aplicarProducto(const ProductoTest& p) {
    marcarModificado();
    if (p.id) {
        QSignalBlocker b(producto_);
        registro::elegirEnLista(producto_, p.id, p.nombre);
    }
    recordarProducto();
    // A blank entry marks the card and is remembered, but the model and idProducto_ keep the
    // previous product.
    if (producto_->currentText().trimmed().isEmpty()) return;
    // Becomes 0 when the name on screen belongs to no product that was found; productoTestable
    // looks for that value before saving.
    idProducto_ = p.id;
    m_.elegirProducto(p.unidad, p.precio);
    mostrarCampos();
    mostrarRejilla();
}

// Handles each change of the quantity box. The text goes to the model, which says whether it took
// the quantity; only then is the test marked as changed.
void Test_rendimiento::teclearCantidad(const QString& texto) {
    if (volcando_) return;
    m_.cantidad = texto;
    if (m_.cambiarCantidad()) marcarModificado();
    // The model may have replaced the text. The box must then follow it, with volcando_ up so that
    // this setText does not come back into the method.
    if (m_.cantidad != texto) {
        volcando_ = true;
        cantidad_->setText(m_.cantidad);
        volcando_ = false;
    }
    mostrarRejilla();
}

// Runs each time the quantity box loses the focus, changed or not. The model's warning, if there
// is one, comes first; the prices are brought up to date in either case.
void Test_rendimiento::salirDeCantidad() {
    if (const auto aviso = m_.revisarCantidades())
        MsgBox(*aviso, Icono::Pregunta, Botones::Aceptar, "Revisar cantidades");
    m_.actualizarPrecios();
    mostrarRejilla();
}

bool Test_rendimiento::comprobarFecha() {
    // An empty date passes here, so the user can leave the box; validarGuardado stops it later as
    // a missing field.
    if (shell::estadoFechaCaja(fecha_) != plataforma::EstadoFecha::Incorrecta) return true;
    MsgBox("Fecha incorrecta", Icono::Exclamacion, Botones::Aceptar, "Error");
    fecha_->setFocus();
    fecha_->selectAll();
    return false;
}

void Test_rendimiento::pulsarCelda(int fila, int columna) {
    // alternarMarca answers false on a row that takes no tick. Ticks serve to pick what
    // Quitar_uso_producto_Click removes, so the test is not marked as changed.
    if (columna != 1 || !m_.alternarMarca(fila)) return;
    mostrarRejilla();
}

// The waste row opens its own dialog and the amounts are then reviewed and priced, as on leaving
// the quantity box. An application row goes to the same assistant as a new one, but with its row
// number, so that row is edited.
void Test_rendimiento::dobleClicCelda(int fila) {
    if (fila == kFilaMermas) {
        Modificar_merma(m_);
        if (const auto aviso = m_.revisarCantidades())
            MsgBox(*aviso, Icono::Pregunta, Botones::Aceptar, "Revisar cantidades");
        m_.actualizarPrecios();
    } else if (m_.esAplicacion(fila)) {
        // The assistant stopped and there is no gross quantity to share out, so the focus goes
        // back to the product to begin from there.
        if (asistenteAplicacion(m_, producto_->currentText(), fila) == FinAplicacion::Detenida && m_.bruto() == 0)
            producto_->setFocus();
    }
    mostrarCampos();
    mostrarRejilla();
    marcarModificado();
}

void Test_rendimiento::Anadir_uso_producto_Click() {
    // Without a row number the assistant works on a new application, while dobleClicCelda passes
    // the row to edit.
    const FinAplicacion fin = asistenteAplicacion(m_, producto_->currentText());
    mostrarCampos();
    mostrarRejilla();
    // A stopped assistant leaves the flag as it was. The focus moves only when what is missing is
    // the product or the gross quantity.
    if (fin != FinAplicacion::Detenida) marcarModificado();
    else if (producto_->currentText().trimmed().isEmpty() || m_.bruto() == 0) producto_->setFocus();
}

void Test_rendimiento::Quitar_uso_producto_Click() {
    if (MsgBox("¿Está seguro de que desea quitar del Test de rendimiento las Aplicaciones del producto "
               "seleccionadas?\n\n[Los cambios no se harán efectivos hasta que no guarde el Test de rendimiento]",
               Icono::Pregunta, Botones::SiNo, "Quitar Aplicaciones del Test de rendimiento") != Boton::Si)
        return;
    // The rows leave the model, not the database, which waits for the save. The redraw that
    // follows also disables the remove button, as no ticked row is left.
    m_.quitarMarcadas();
    mostrarRejilla();
    marcarModificado();
}

// Asks which application to explain, builds the readings from the figures now in the model and
// shows them. Changes not yet saved are therefore included.
void Test_rendimiento::Interpretacion_Click() {
    const QStringList nombres = nombresAplicaciones(m_);
    if (nombres.isEmpty()) {
        MsgBox("No hay ninguna aplicación para el producto.", Icono::Informacion, Botones::Aceptar,
               shell::kModoExplicacion);
        return;
    }
    shell::Preguntar_item(shell::kModoExplicacion,
                          "A continuación seleccione la aplicación del producto de la cual desea realizar la "
                          "explicación:",
                          shell::aElementos(nombres));
    // The choice comes back in a global; empty means that none was made.
    if (shell::Explicacion_elegida.isEmpty()) return;
    Interpretacion_test ventana(interpretar(m_, shell::Explicacion_elegida, producto_->currentText()), this);
    // The window is local and ends with this method, so whatever function is put in mostrarModal
    // must be done with it before returning.
    mostrarModal()(&ventana);
}

void Test_rendimiento::Interpretar_Click() {
    Tecnicas ventana(this);
    mostrarModal()(&ventana);
}

void Test_rendimiento::Ver_producto_Click() {
    // The right to open products is read off the main window's menu entry: no main window, no
    // entry or a disabled one all refuse in the same way.
    shell::MDI* mdi = shell::MDI::existente();
    QAction* menu = mdi ? mdi->item("Menu_productos") : nullptr;
    if (!menu || !menu->isEnabled()) {
        MsgBox("No tiene permiso para acceder al módulo de Productos.", Icono::Informacion, Botones::Aceptar,
               "Ver detalle");
        return;
    }
    if (producto_->currentText().isEmpty()) return;
    plataforma::RelojArena espera;
    // Opened by key, so the product is found even if its name on this card is out of date.
    productos::Productos::Ver_detalle_producto(idProducto_, true);
}

// ---------------------------------------------------------------------------------------------
// Saving, copying, deleting, printing

bool Test_rendimiento::productoTestable() {
    // A key is enough, with no access to the database. The look-up below runs just to choose the
    // right explanation.
    if (idProducto_ != 0) return true;
    // A name on screen that the product look-ups do not take: a tea or infusion (listed, but no
    // product of the catalogue), or a product removed meanwhile. Said as it is, never as a
    // missing name.
    const QString nombre = producto_->currentText().trimmed();
    bool te = false;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        te = esTeOInfusion(bd, registro::claveEnLista(producto_));
    } catch (const plataforma::ErrorBD& e) {
        // With the list unreadable the reason cannot be told, so the save is refused with the
        // database error instead.
        avisarErrorBD(e);
        return false;
    }
    MsgBox(te ? "'" + nombre + "' es un Te o Infusión: los Tes e Infusiones no admiten Test de rendimiento. Elija un "
                                "producto del catálogo."
              : "El producto '" + nombre + "' ya no se encuentra entre los productos. Elija otro producto.",
           Icono::Exclamacion, Botones::Aceptar, "Guardar datos");
    producto_->setFocus();
    return false;
}

// The order decides which notice appears. An empty date is reported with the missing fields,
// before the product is looked at; a date written wrongly gets its own notice at the end.
bool Test_rendimiento::validarGuardado() {
    if (producto_->currentText().trimmed().isEmpty() || cantidad_->text().trimmed().isEmpty() ||
        shell::estadoFechaCaja(fecha_) == plataforma::EstadoFecha::Vacia) {
        avisarObligatorios();
        return false;
    }
    if (!productoTestable()) return false;
    if (!shell::fechaCaja(fecha_).isValid()) {
        MsgBox("Fecha incorrecta", Icono::Exclamacion, Botones::Aceptar, "Error");
        return false;
    }
    return true;
}

void Test_rendimiento::mostrarGuardado() {
    // The test as the save wrote it, as a reload shows it: the record base's showing of the saved
    // gross quantity is no edit of the user's, and its recompute (an application at a cost of its
    // own would take the whole gross cost) is undone.
    if (!escrito_) return;
    // Taken out as it is put back, so a second call finds nothing and cannot undo what has been
    // typed since.
    m_ = *std::exchange(escrito_, std::nullopt);
    mostrarBruto();
    mostrarRejilla();
}

// Writes the gross quantity in the box's own format and copies that text to the model, so the two
// agree to the letter. A blank quantity stays blank instead of turning into a zero.
void Test_rendimiento::mostrarBruto() {
    const bool antes = volcando_;
    volcando_ = true;
    if (!m_.cantidad.trimmed().isEmpty()) {
        shell::mostrarValor(cantidad_, m_.bruto());
        m_.cantidad = cantidad_->text();
    }
    volcando_ = antes;
}

// Gathers the header from the boxes and the figures from m_ and writes both on the connection
// given. It returns the key of the row, which for a new test is the one just created.
QVariant Test_rendimiento::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    CabeceraTest c;
    c.idProducto = idProducto_;
    c.producto = producto_->currentText();
    c.fecha = shell::fechaCaja(fecha_);
    c.ruta = foto_->ruta();
    c.rutaTerminado = fotoTerminado_->ruta();
    std::optional<qint64> clave;
    // Without a key the test is written as a new one. While copying, the key of the test on screen
    // is ignored on purpose, or the copy would overwrite its original.
    if (!copiando_ && !id.isNull()) clave = id.toLongLong();
    const Guardado g = guardarTest(bd, clave, c, m_);
    // Kept once guardarTest has returned: if it throws, no model is held as written.
    // mostrarGuardado uses this copy.
    escrito_ = m_;
    return g.id;
}

QString Test_rendimiento::mensajeGuardadoDeNuevo(plataforma::ConexionBD& bd, const QVariant& id) {
    // A test is known by its product, its gross quantity and its date.
    QSqlQuery q = bd.consulta("SELECT PRODUCTO, Peso_bruto_cant, UNIDADES, Fecha FROM Test_rendimiento_productos "
                              "WHERE Id = ?",
                              {id});
    // No row, no sentence: the caller gets an empty text.
    if (!plataforma::siguienteFila(q)) return QString();
    QStringList datos{q.value(0).toString().trimmed()};
    // Parts without a value are left out. Quantity 5 and unit "kg" give "5 kg"; without a unit,
    // trimming removes the space left at the end.
    if (!q.value(1).isNull()) datos << (textoCantidad(q.value(1).toDouble()) + " " + q.value(2).toString()).trimmed();
    const QDate fecha = plataforma::FechaDesdeBD(q.value(3));
    if (fecha.isValid()) datos << "del " + plataforma::FormatoFecha(fecha);
    return "Se ha guardado como un nuevo Test de rendimiento: " + datos.join(", ") + ".";
}

void Test_rendimiento::borrarFila(plataforma::ConexionBD& bd, const QVariant& id) { borrarTest(bd, id.toLongLong()); }

// The second callback registered in the constructor: the product side saves a changed test through
// it.
void Test_rendimiento::Guardar_datos_para_ver_detalle() { guardarConPermiso(false); }

void Test_rendimiento::botonPropio(const QString& clave) {
    if (clave != "Guardar_como") return;
    // Pending changes are settled first, since the copy starts from the test on screen, and giving
    // up on that question ends the operation. The right to add is asked for next, because the copy
    // is a new record.
    avisoCambiosSinPermiso();
    if (!Preguntar_guardar_cambios(false)) return;
    if (!tienePermiso('A')) {
        MsgBox(registro::kSinPermisoAnadir, Icono::Informacion, Botones::Aceptar, "Añadir nuevo registro");
        return;
    }
    Guardar_como();
}

void Test_rendimiento::menuPropio(const QString& clave) {
    if (clave == "Buscar_nombre_producto") {
        Buscar_nombre_producto();
    } else if (clave == "Imprimir_test") {
        // Printing needs its own right; the search has none to check here.
        if (!tienePermiso('I')) {
            MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar,
                   "Imprimir informes");
            return;
        }
        Imprimir_test_Click();
    }
}

// Copies the test on screen under another date. The date is asked for until it is valid and not
// taken, then goes into the date box and the normal save runs with copiando_ up, so the copy is
// written the way any test is.
void Test_rendimiento::Guardar_como() {
    if (Id_registro().isNull()) return;
    if (producto_->currentText().trimmed().isEmpty() || cantidad_->text().trimmed().isEmpty()) {
        avisarObligatorios();
        return;
    }
    if (!productoTestable()) return;
    QDate fecha;
    for (;;) {
        const plataforma::Respuesta r = shell::Preguntar_Fecha(
            kTituloCopia,
            "Mediante esta opción, se generará una copia exacta del Test de rendimiento que se está visualizando en "
            "pantalla.\n\nIntroduzca la fecha del Test de rendimiento que se va a generar:",
            "##/##/####", plataforma::kFechaVaciaMascara, shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0);
        // Any of these answers gives up, and nothing on the card has been touched yet.
        if (r.cancelada || r.texto == "|" || r.texto == plataforma::kFechaVaciaMascara) return;
        fecha = plataforma::LeerFecha(r.texto);
        if (!fecha.isValid()) {
            MsgBox("Fecha incorrecta.", Icono::Exclamacion, Botones::Aceptar, kTituloCopia);
            // Back to the question. A wrong or repeated date asks again, while a database error
            // leaves the method.
            continue;
        }
        bool duplicado = false;
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            // Another test repeats this one when product, unit, gross quantity and date all match.
            // The product goes by key, not by the name shown.
            duplicado = hayDuplicado(bd, registro::claveEnLista(producto_), unidad_->text(), m_.bruto(), fecha);
        } catch (const plataforma::ErrorBD& e) {
            avisarErrorBD(e);
            return;
        }
        if (!duplicado) break;
        MsgBox("Ya existe otro Test de rendimiento con el mismo Producto, cantidad y fecha", Icono::Exclamacion,
               Botones::Aceptar, kTituloCopia);
    }
    // escribirRegistro reads the date from the box, so the new one has to be put there before
    // saving. The old text is kept in case the save does not go through.
    const QString fechaAnterior = shell::textoFecha(fecha_);
    const bool modificado = Registro_modificado();
    shell::mostrarFecha(fecha_, fecha);
    establecerModificado(modificado);
    copiando_ = true;
    const bool hecho = Guardar_registro(true);
    // Lowered before the result is looked at, so that after a failed copy an ordinary save updates
    // its own record again.
    copiando_ = false;
    if (!hecho) {
        // The card is still the original test: it gets back its date and the flag it had.
        fecha_->setText(fechaAnterior);
        establecerModificado(modificado);
        return;
    }
    MsgBox("Información guardada correctamente.", Icono::Informacion, Botones::Aceptar, kTituloCopia);
}

void Test_rendimiento::Imprimir_test_Click() {
    if (Id_registro().isNull()) return;
    // The job carries just the test's key and its rows are read from the database, so it prints
    // the stored test, without changes still unsaved on the card.
    const informes::TrabajoImpresion t = trabajoTest(Id_registro().toLongLong());
    plataforma::RelojArena espera;
    impresora()(t);
}

// ---------------------------------------------------------------------------------------------
// Search and the product window's calls

void Test_rendimiento::Buscar_nombre_producto() {
    // Offers each product name once, although a product can have several tests.
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        descripcion().tituloBusqueda, "Seleccione el nombre del Producto cuyo Test desea localizar:", QString(),
        shell::sqlNombresUnaVez("Test_rendimiento_productos", "PRODUCTO"), "PRODUCTO",
        shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0, 1);
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    // The name is compared in its normalised form on both sides, in the condition and in the value
    // bound.
    buscarRegistro(kSqlNombre, plataforma::sqlMismoNombre("PRODUCTO"), {plataforma::claveNombre(r.texto)},
                   descripcion().tituloBusqueda);
}

// Goes to the first test of the product in the order of kSqlProducto, by gross quantity, or says
// that there is none. The name is also left in Producto_por_defecto, which primerCampo reads.
void Test_rendimiento::Localizar_Producto(qint64 idProducto, const QString& nombre) {
    Producto_por_defecto = nombre;
    mostrarPrimero(kSqlProducto, {idProducto},
                   "No se ha encontrado ningún Test de rendimiento para el producto '" + nombre.toUpper() + "'.",
                   kTitulo);
}

void Test_rendimiento::nuevo_Click() { Nuevo_registro(); }

// The Id received is not used: the card already holds its test and just takes in what may have
// changed in the product. It serves as the last callback registered in the constructor.
void Test_rendimiento::Localizar_test_id(qint64) {
    if (idProducto_ == 0 || !m_.hayProducto()) return;
    ProductoTest p;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        p = productoPorId(bd, idProducto_);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    // The product is no longer there; the card stays as it was.
    if (p.id == 0) return;
    // Only the product's name as it is now (renamed there, the same product), its price and the
    // costs that follow it; the flag stays as it was.
    if (const QVariant c = registro::claveEnLista(producto_); !c.isNull() && c.toLongLong() == p.id) {
        // Blocked so that showing the new name is not taken for a pick, which would mark the test
        // as changed.
        QSignalBlocker b(producto_);
        registro::elegirEnLista(producto_, p.id, p.nombre);
        recordarProducto();
    }
    // The price goes in before the costs are worked out, since they come from it, and both before
    // the redraw.
    m_.ponerPrecio(p.precio);
    m_.actualizarPrecios();
    mostrarCampos();
    mostrarRejilla();
}

// Entry point for the product window, to see a product's tests or to start one. It returns false,
// leaving the card alone, when the current record is not given up.
bool Test_rendimiento::abrirEnProducto(const QVariant& idProducto, const QString& nombre, bool nuevo) {
    if (!cederRegistro()) return false;
    Timer1_Timer();  // the first load, when it has not run yet
    if (nuevo) {
        // Name and key go in before nuevo_Click because leerAntesDeNuevo needs both: with either
        // missing the new test opens without a product.
        Producto_por_defecto = nombre;
        idProductoPorDefecto_ = idProducto;
        nuevo_Click();
    } else {
        Localizar_Producto(idProducto.toLongLong(), nombre);
    }
    return true;
}

// Makes the card known to the main window, which creates it through the given function, and gives
// the product side its two ways in: the first finds the product's tests, the second starts a new
// one. A widget of another class is ignored.
void registrarVentanaTest() {
    shell::MDI::registrarVentana("Test_rendimiento", kTitulo, [] { return new Test_rendimiento; });
    productos::registrarEnlaceTest(
        {[](QWidget* w, const QVariant& id, const QString& nombre) {
             if (auto* t = qobject_cast<Test_rendimiento*>(w)) t->abrirEnProducto(id, nombre, false);
         },
         [](QWidget* w, const QVariant& id, const QString& nombre) {
             if (auto* t = qobject_cast<Test_rendimiento*>(w)) t->abrirEnProducto(id, nombre, true);
         }});
}

}  // namespace rendimiento

#include "moc_test_rendimiento.cpp"
