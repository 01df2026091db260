/*
 * Shows, edits, saves and prints menus made of dishes and wines, in a window that takes its names,
 * texts and switches from a DescripcionMenus, so that one class can serve more than one kind of
 * menu window. A record is shown by loading the header fields, then both grids, then the total
 * cost, and last the what-if price and percentage, since each step reads what the one before put
 * on screen. Saving goes the other way: menuEnPantalla gathers fields and grids into a Menu, which
 * AlmacenMenus checks and writes. Printing starts in menuComposicion, which filters the entry and
 * its rights, and ends in lanzar or lanzarPreparado. The key of the menu on show and the modified
 * flag live outside the window and are reached through pointers in the description.
 */
#include "menus.h"

#include "sesion/perfil.h"
#include "consultas_menu.h"
#include "coste_menu.h"
#include "impresion_menu.h"
#include "servicio_menu.h"
#include "shell/informe.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "platform/tipografia.h"
#include "sheets/consultas_ficha.h"
#include "sheets/fichas_produccion.h"
#include "registro/lista_registros.h"
#include "registro/refresco_dependientes.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/preguntar_item.h"
#include "shell/rejilla.h"
#include "shell/rotulos.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace menus {

// The window does not name these two variables: it works through the pointers modificado and
// idActual of its description. A description with other pointers therefore keeps its own flag and
// its own current key.
bool Registro_modificado_Menus = false;
qint64 Id_menu_actual = 0;

namespace {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

using plataforma::px;

// Colour of the section headings, written as style sheet text.
const QString kRojo = "rgb(64, 0, 0)";
// Added to the questions asked before rows are removed, because a removal only touches the grid;
// the stored menu changes when it is saved.
const QString kNoHastaGuardar = "\n\n[Los cambios no se harán efectivos hasta que no guarde el Menú]";

// The print entries, and those that need the sheets' print right first.
const QStringList kImpresiones = {"Imprimir_menu_con_costos", "Imprimir_menu", "Imprimir_varios_menus",
                                  "Imprimir_menu_carta", "Imprimir_fichas_menu", "Imprimir_fichas_menu_sin_costo",
                                  "Imprimir_comanda_menu", "Imprimir_missemplace_segun_partida",
                                  "Imprimir_missemplace_segun_clasificacion", "Pedido_menu_segun_producto",
                                  "Pedido_menu_total", "Pedido_menu_con_proveedor", "Pedido_menu_agrupado_proveedor"};
// These two entries also need the right to print sheets, but only where the description sets
// fichasPidenDerechoFichas; see menuComposicion.
const QStringList kImpresionesFichas = {"Imprimir_fichas_menu", "Imprimir_fichas_menu_sin_costo"};

// Starts from the description shared by compositions and replaces what is particular to menus. The
// window's name, titles and help page come from the DescripcionMenus, and the order in which
// buttons are appended is their order on the toolbar.
registro::DescripcionRegistro descripcionRegistro(const DescripcionMenus& m) {
    using registro::BotonBarra;
    registro::DescripcionRegistro d = descripcionComposicion("Menus", kMensajeDuplicado);
    d.filasRegistro = AlmacenMenus::filasRegistro();
    d.nombre = m.nombre;
    d.titulo = m.titulo;
    d.tituloNuevo = m.tituloNuevo;
    d.mensajeVacia = "No hay ningún Menú dado de alta; se comenzará a crear uno nuevo.";
    d.modulo = acceso::kMenus;
    d.ayuda = m.ayuda;
    // Each print key must be spelt the same here, in kImpresiones and in imprimir. A key missing
    // from kImpresiones is dropped by menuComposicion without a message, and one unknown to
    // imprimir falls through all its branches and prints nothing.
    QList<registro::EntradaMenu> impresiones{
        {"Imprimir_menu_con_costos", "Imprimir Menú de Degustación con costos"},
        {"Imprimir_menu", "Imprimir Menú de Degustación"},
        {"Imprimir_varios_menus", "Imprimir varios Menús de Degustación"},
        {"Imprimir_menu_carta", "Imprimir Menú de Degustación carta"},
        {"g2", "-"},
        {"Imprimir_fichas_menu", "Imprimir Fichas del Menú"},
        {"Imprimir_fichas_menu_sin_costo", "Imprimir Fichas del Menú sin costo"},
        {"g3", "-"},
        {"Imprimir_comanda_menu", "Imprimir Comanda del menu"},
        {"g4", "-"},
        {"Imprimir_missemplace_segun_partida", "Imprimir Missemplace del menú según Partida"},
        {"Imprimir_missemplace_segun_clasificacion", "Imprimir Missemplace del menú según Clasificación"},
        {"g1", "-"},
        {"Pedido_menu_segun_producto", "Imprimir Pedido del menu según producto"},
        {"Pedido_menu_total", "Imprimir Pedido del menu total según producto"},
        {"Pedido_menu_con_proveedor", "Imprimir Pedido del menu con proveedor"}};
    // The entry grouped by supplier exists only in windows that ask for it. menuComposicion checks
    // that the window has the entry and imprimir tests pedidoAgrupado again, so the key does
    // nothing elsewhere.
    if (m.pedidoAgrupado)
        impresiones.append(
            registro::EntradaMenu{"Pedido_menu_agrupado_proveedor", "Imprimir Pedido del menú agrupado por Proveedor"});
    d.botones << BotonBarra::desplegable("Imprimir", "Imprimir informes", impresiones)
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro",
                                         {{"Buscar_menu_nombre", "Buscar por Nombre del Menú"},
                                          {"Buscar_menu_fecha", "Buscar por Fecha del Menú"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Desplegables", "Modificar menús desplegables", {{"d1", ""}})
              << BotonBarra::separador()
              << BotonBarra::boton("Guardar_como", "Guardar el Menú con otro nombre") << BotonBarra::hueco(60);
    d.botones << registro::botonesNavegacion();
    return d;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference may be stored.
// Switches that are not set here keep the defaults of DescripcionMenus.
const DescripcionMenus& descripcionMenusDegustacion() {
    static const DescripcionMenus d = [] {
        DescripcionMenus m;
        m.nombre = "Menus";
        m.titulo = "Menús";
        m.tituloNuevo = "Menús - Nuevo menú";
        m.ayuda = "Ayuda/menus/index.htm";
        m.modificado = &Registro_modificado_Menus;
        m.idActual = &Id_menu_actual;
        m.tituloVarios = "Paso 1/1 - Imprimir Menús de Degustación";
        m.preguntaVarios = "Seleccione los menús a imprimir:\r\n\r\n[Nota: Únicamente podrá seleccionar como máximo 4 "
                           "menús]";
        return m;
    }();
    return d;
}

namespace {

// Several of these texts end in an opening quote, as in "la Clasificación '", so that a
// classification name can follow directly. Only the question about adding another sheet and its
// title vary with the description, through menuEnPregunta.
TextosComposicion textosMenus(const DescripcionMenus& m) {
    TextosComposicion t;
    t.tabla = "Menus";
    t.tituloBuscarNombre = "Búsqueda por Nombre del Menú";
    t.preguntaBuscarNombre = "Introduzca el nombre del Menú a localizar (basta con introducir las primeras letras):";
    t.tituloBuscarFecha = "Búsqueda por Fecha del Menú";
    t.preguntaBuscarFecha = "Introduzca la Fecha del Menú a localizar (en formato DD/MM/AAAA):";
    t.tituloAnadir = "Añadir Ficha de Producción al Menú";
    t.sinClasificacion = "Selecciona de la lista la Clasificación de la Ficha de Producción qué quieres añadir al Menú "
                         "de Degustación o añade una nueva 'Clasificación'";
    t.preguntaClasificacion =
        "A continuación, seleccione la Clasificación de la Ficha de Producción que desea añadir al menú:";
    t.preguntaFichasTodas = "A continuación, seleccione la Ficha de Producción a añadir al Menú:";
    t.preguntaFichasUna = "A continuación, seleccione la Ficha de Producción a añadir al menú:";
    t.preguntaOtra = "¿Desea añadir otra ficha de producción al " + m.menuEnPregunta + " dentro de la clasificación '";
    t.tituloOtra = "Añadir ficha de producción al " + m.menuEnPregunta;
    t.enLaComposicion = "el Menú";
    t.preguntaCambiar = "A continuación, seleccione la Ficha de Producción a añadir al menú:";
    t.clasificacionRepetida = "Ya existe esa misma 'Clasificación' en el Menú.";
    t.preguntaEliminarClasificacion = "¿Está seguro de que desea eliminar del menú la Clasificación '";
    t.preguntaQuitar = "¿Está seguro de que desea quitar del Menú las Fichas seleccionadas?" + kNoHastaGuardar;
    t.tituloQuitar = "Quitar Fichas del Menú";
    t.preguntaGuardarComo =
        "Mediante esta opción, se generará una copia exacta del Menú que se está visualizando en pantalla.\n\n"
        "Introduzca el nombre del Menú de Degustación que se va a generar:";
    t.tituloGuardarComo = kTituloGuardarComo;
    t.nombreRepetido = kMensajeDuplicado;
    // The two search keys must match the entries of the "Buscar" drop-down in descripcionRegistro,
    // or the toolbar entry and its search would no longer meet.
    t.claveBuscarNombre = "Buscar_menu_nombre";
    t.claveBuscarFecha = "Buscar_menu_fecha";
    return t;
}

}  // namespace

// The same query in three orders. Localizar_Menu_Id uses the one by name, so after finding a menu
// by its key the window stands in the list ordered by name.
const QString Menus::kSqlRegistros = sqlComposicion("Menus", OrdenComposicion::PorFecha);
const QString Menus::kSqlNombre = sqlComposicion("Menus", OrdenComposicion::PorNombre);
const QString Menus::kSqlFecha = sqlComposicion("Menus", OrdenComposicion::PorFechaAscendente);

// Holds an empty function until someone assigns one through the returned reference. Once assigned,
// it takes over the jobs of both lanzar and lanzarPreparado, and no report window of the shell is
// opened.
Menus::Impresora& Menus::impresora() {
    static Impresora i;
    return i;
}

// An assigned printer receives the job together with the diseno flag and the rest is skipped.
// Otherwise diseno chooses between the two shell launchers; enVentanaPrincipal matters only for
// Lanzar_informe and has no effect when diseno is true.
void Menus::lanzar(const informes::TrabajoImpresion& t, bool diseno, bool enVentanaPrincipal) {
    if (impresora()) {
        impresora()(t, diseno);
        return;
    }
    if (diseno) shell::Lanzar_DSR(t);
    else shell::Lanzar_informe(t, {.enVentanaPrincipal = enVentanaPrincipal});
}

// Runs preparar as part of the print job and returns its result, so that the caller can explain a
// refusal. With an assigned printer, a false result means that the job is never handed over.
bool Menus::lanzarPreparado(const informes::TrabajoImpresion& t, const std::function<bool()>& preparar) {
    if (impresora()) {
        if (!preparar()) return false;
        impresora()(t, false);
        return true;
    }
    // The lambda writes to this local by reference, so it must run before Lanzar_informe_preparado
    // returns. If it is never called, the result stays false, the same as a failed preparation.
    bool preparado = false;
    shell::Lanzar_informe_preparado(t, [&] { return preparado = preparar(); });
    return preparado;
}

// The base class receives its record description and texts first, both derived from the menu
// description. The flag is then linked and cleared before the controls are built, because their
// signals can already set it.
Menus::Menus(const DescripcionMenus& descripcion, QWidget* padre)
    : Formulario_composicion(descripcionRegistro(descripcion), textosMenus(descripcion), padre), dm_(descripcion) {
    enlazarIndicador(dm_.modificado);
    establecerModificado(false);
    construir();
    connect(this, &Formulario_registro::registroGuardado, this, [this] {
        *dm_.idActual = Id_registro().toLongLong();
        // After a save the client on screen is the stored one. The grids are read again from the
        // database, so that they show the rows as they were written.
        idClienteMenu_ = clienteElegido();
        recargarRejillas();
    });

    // The main window's pop-ups of the grids act on the row clicked last (the grid's current row).
    connect(fichas_, &RejillaMenu::menuFila, this, [this](int fila) {
        // The grid mixes heading rows for classifications with dish rows, and each kind has its
        // own pop-up. Where the description has no classification pop-up, asking for one on a
        // heading shows nothing.
        if (!fichas_->esCabecera(fila)) mostrarEmergente("opciones_menus");
        else if (dm_.emergenteClasificaciones) mostrarEmergente("opciones_menus_clasificaciones");
    });
    connect(bodega_, &RejillaMenu::menuFila, this, [this](int) { mostrarEmergente("opciones_vinos"); });
    // Both menu windows show these pop-ups: a command acts on the window that showed it.
    registrarEmergentes<Menus>(this, {{"ver_detalle_ficha", &Menus::ver_detalle_ficha},
                                      {"cambiar_ficha", &Menus::cambiar_ficha},
                                      {"menus_modificar_nombre_clasificacion", &Menus::modificar_nombre_clasificacion},
                                      {"menus_eliminar_clasificacion", &Menus::eliminar_clasificacion},
                                      {"ver_detalle_vino", &Menus::ver_detalle_vino},
                                      {"cambiar_vino", &Menus::cambiar_vino}});
    // Registers this window as one that depends on the production sheets. The callbacks hold a
    // QPointer, so a call that arrives after the window has been destroyed does nothing, and the
    // question whether there are unsaved changes then answers false.
    if (dm_.refrescoTrasFicha) {
        QPointer<Menus> yo(this);
        // Copied out of dm_ so that the last callback does not have to capture the window. It is
        // read at the moment of the call, so the menu located is the one current then, not the one
        // current at registration.
        qint64* actual = dm_.idActual;
        productos::registrarDependiente(
            productos::Dependiente::Menus,
            {[yo] { return yo && yo->Registro_modificado(); }, [yo] { if (yo) yo->Guardar_datos_para_ver_detalle(); },
             [yo] { if (yo) yo->establecerModificado(false); },
             [yo, actual] { if (yo) yo->Localizar_Menu_Id(*actual); }});
    }
}

// Uses the same condition as the constructor, so a window that never registered does not remove
// the registration of another.
Menus::~Menus() {
    if (dm_.refrescoTrasFicha) productos::quitarDependiente(productos::Dependiente::Menus);
}

// Creates the controls once, from the constructor. Positions and sizes are in the units that px
// converts to pixels. The order matters: a signal is connected only when its control exists, and
// the buttons are first enabled or disabled when both grids are there.
void Menus::construir() {
    const QFont fuente = plataforma::fuente("Comic Sans MS", 8.25);
    // Fields created with a length of 0 are the date and number boxes, which get their own entry
    // rules from cajaFecha or cajaNumerica.
    auto linea = [&](const QString& nombre, int maximo, Qt::Alignment a = Qt::AlignLeft) {
        auto* l = new QLineEdit(this);
        l->setObjectName(nombre);
        l->setFont(fuente);
        // Typing stops at the length; a text the program writes is never cut.
        shell::limitarLongitud(l, maximo);
        l->setAlignment(a);
        return l;
    };

    shell::seccion(this, "Datos generales", 120, 480, 14595, kRojo);
    etiqueta(this, "Nombre del Menú", 120, 780, 5400);
    etiqueta(this, "Fecha", 5640, 780, 1215);
    etiqueta(this, "PVP", 6960, 780, 975, Qt::AlignRight);
    etiqueta(this, "Pax", 8040, 780, 600, Qt::AlignRight);
    etiqueta(this, "Cliente", 8760, 780, 4500);
    nombre_ = linea("nombre", 50);
    colocar(nombre_, 120, 1020, 5400, 330);
    registrarCampo(nombre_, shell::kSinApostrofo | shell::kEnterTabula);
    registrarNombre(nombre_);
    fecha_ = linea("Fecha", 0);
    shell::cajaFecha(fecha_);
    colocar(fecha_, 5640, 1020, 1215, 330);
    registrarCampo(fecha_, shell::kEnterTabula);
    precio_ = linea("precioventa", 0, Qt::AlignRight);
    colocar(precio_, 6960, 1020, 975, 330);
    registrarCampo(precio_, shell::kTeclasNormales);
    shell::cajaNumerica(precio_, plataforma::TipoValor::PrecioVenta);
    // Persons: three digits.
    pax_ = linea("pax", 0, Qt::AlignRight);
    colocar(pax_, 8040, 1020, 600, 330);
    registrarCampo(pax_, shell::kTeclasNormales);
    shell::cajaNumerica(pax_, plataforma::TipoValor::Entero, shell::kSeparadorSoloEsCero, 3);
    cliente_ = new QComboBox(this);
    cliente_->setObjectName("Cliente");
    cliente_->setFont(fuente);
    colocar(cliente_, 8760, 1020, 4500, 330);
    registrarCampo(cliente_, shell::kEnterTabula);
    // Ties the combo box to the query that fills it. llenarClientes later passes only the box and
    // a connection, so this link has to be made before the lists are loaded.
    registro::enlazarFuente(cliente_, [](plataforma::ConexionBD& bd) { return entradasClientes(bd); },
                            QStringLiteral("menus/clientes"));
    verCliente_ = shell::botonImagen(this, "Command1", "Ver datos del Cliente", QStyle::SP_FileDialogContentsView, 13320, 975);

    // Dishes.
    shell::seccion(this, "Composición del Menú", 120, 1440, 12225, kRojo);
    fichas_ = new RejillaPlatos(this);
    colocar(fichas_, 120, 1740, 12225, 3900);
    fichas_->setFont(fuente);
    etiqueta(this, "Clasificación", 12480, 1440, 2220);
    crearListas(fuente, "menus_fichas");
    colocar(clasificaciones_, 12480, 1740, 2220, 330);
    // The object name comes from the description because it may differ between windows; the names
    // of the other buttons are fixed.
    anadirFicha_ = shell::botonImagen(this, dm_.botonAnadirFicha, "Añadir Ficha de Producción al Menú",
                               QStyle::SP_FileDialogNewFolder, 12480, 2160);
    subir_ = shell::botonImagen(this, "Subir_ficha", "Subir Ficha de Producción seleccionada", QStyle::SP_ArrowUp,
                                12480, 2640);
    bajar_ = shell::botonImagen(this, "Bajar_ficha", "Bajar Ficha de Producción seleccionada", QStyle::SP_ArrowDown,
                                12480, 3120);
    quitarFichas_ = shell::botonImagen(this, "Quitar_fichas", "Quitar Fichas de Producción seleccionadas del Menú",
                                       QStyle::SP_TrashIcon, 12480, 3600);

    // Visible columns.
    etiqueta(this, "Columnas a visualizar", 12480, 4200, 2220);
    colocar(columnas_, 12480, 4500, 2220, 1140);

    // Wines.
    bodega_ = new RejillaVinos(this);
    colocar(bodega_, 120, 5760, 9840, 2880);
    bodega_->setFont(fuente);
    anadirVino_ = shell::botonImagen(this, "Añadir_vino", "Añadir nuevo Vino al Menú de Degustación",
                              QStyle::SP_FileDialogNewFolder, 10080, 5760);
    quitarVino_ = shell::botonImagen(this, "Quitar_vino", "Quitar Vino del Menú de Degustación", QStyle::SP_TrashIcon,
                                     10080, 6240);
    conectarControles();
    // Pairs each button with a member function. The lambda copies the member pointer with o =
    // orden, so it does not depend on the loop variable after the loop has ended.
    const std::pair<QToolButton*, void (Menus::*)()> botones[] = {
        {verCliente_, &Menus::Command1_Click}, {anadirVino_, &Menus::Anadir_vino_Click},
        {quitarVino_, &Menus::Quitar_vino_Click}};
    for (const auto& [b, orden] : botones)
        plataforma::conectarOrden(b, &QToolButton::clicked, this, [this, o = orden] { (this->*o)(); });

    // Cost and what-if price.
    shell::seccion(this, "Coste del Menú", 10680, 5760, 4020, kRojo);
    etiqueta(this, "Coste Menú", 10680, 6120, 1500);
    costoMenu_ = linea("Costo_menu", 32767, Qt::AlignRight);
    // The total is written by Calcular_coste_del_menu and cannot be typed; the what-if calculation
    // reads its text from this field.
    costoMenu_->setReadOnly(true);
    colocar(costoMenu_, 12300, 6090, 2280, 330);
    etiqueta(this, "PVP", 10680, 6540, 1500);
    pvpJugar_ = linea("PVP_jugar", 0, Qt::AlignRight);
    colocar(pvpJugar_, 12300, 6510, 2280, 330);
    etiqueta(this, "% Coste MP", 10680, 6960, 1500);
    porcentajeJugar_ = linea("Porcentaje_jugar", 0, Qt::AlignRight);
    colocar(porcentajeJugar_, 12300, 6930, 2280, 330);
    auto* formula = new QLabel("% Coste MP = Coste Menú / PVP x 100", this);
    formula->setStyleSheet("color: rgb(128, 128, 128);");
    formula->setGeometry(px(10680), px(7440), px(4020), px(300));
    for (QLineEdit* l : {costoMenu_, pvpJugar_, porcentajeJugar_}) shell::cifraEntera(l);
    // The what-if pair: a price and a percentage that no save writes.
    shell::cajaNumerica(pvpJugar_, plataforma::TipoValor::PrecioVenta, shell::kSinGuardar);
    shell::cajaNumerica(porcentajeJugar_, plataforma::TipoValor::Porcentaje, shell::kSinGuardar);
    // The filter watches for focus, which decides whether the price or the percentage is the one
    // being typed and which of them is derived.
    for (QLineEdit* l : {pvpJugar_, porcentajeJugar_}) l->installEventFilter(this);
    // A change of the real price also drives the what-if pair. setText sends textChanged only when
    // the text differs, so cambioPvpJugar is called explicitly as well: the percentage is worked
    // out even if the what-if box already held the same price.
    connect(precio_, &QLineEdit::textChanged, this, [this](const QString& t) {
        jugarConPvp_ = true;
        pvpJugar_->setText(t);
        cambioPvpJugar();
    });
    // Both handlers stay connected all the time. jugarConPvp_ lets just one of them act, otherwise
    // each box would keep rewriting the other.
    connect(pvpJugar_, &QLineEdit::textChanged, this, [this] { cambioPvpJugar(); });
    connect(porcentajeJugar_, &QLineEdit::textChanged, this, [this] { cambioPorcentajeJugar(); });

    // The grids' edits.
    connect(bodega_, &RejillaMenu::editado, this, [this] { establecerModificado(true); });
    connect(bodega_, &RejillaMenu::marcasCambiadas, this, &Menus::Activar_y_desactivar_botones);
    // Once an edit in either grid is confirmed, the total and the percentage derived from it are
    // worked out again.
    for (RejillaMenu* r : {static_cast<RejillaMenu*>(fichas_), static_cast<RejillaMenu*>(bodega_)})
        connect(r, &RejillaMenu::confirmado, this, [this] { costeCambiado(); });
    // Must come last: it reads the marks of bodega_ and sets quitarVino_, so both have to exist.
    Activar_y_desactivar_botones();
}

// Reads the check boxes by position: item 1 is the factor and item 2 the cost, in the order in
// which cargar_listas fills them. Item 0, the sheet's name, is not asked for. While the list does
// not hold exactly three items, the defaults of ColumnasVisibles apply.
ColumnasVisibles Menus::columnas() const {
    ColumnasVisibles v;
    if (columnas_->count() == 3) {
        v.factor = columnas_->item(1)->checkState() == Qt::Checked;
        v.coste = columnas_->item(2)->checkState() == Qt::Checked;
    }
    return v;
}

// Both grids receive the same choice, so the factor and cost columns appear or disappear in dishes
// and wines together.
void Menus::aplicarColumnas() {
    fichas_->preparar(columnas());
    bodega_->preparar(columnas());
}

// ---------------------------------------------------------------------------------------------
// Lists

QList<registro::EntradaLista> Menus::entradasClientes(plataforma::ConexionBD& bd) {
    QList<registro::EntradaLista> clientes;
    for (const auto& [id, nombre] : clientesMenu(bd)) clientes << registro::EntradaLista{id, nombre};
    return clientes;
}

void Menus::llenarClientes(plataforma::ConexionBD& bd) { registro::cargarLista(cliente_, bd); }

// Selects a client by key and gives the text to show with it. For id 0 the key is an empty
// QVariant and the list is not searched, because the && stops at its first operand.
void Menus::elegirCliente(plataforma::ConexionBD& bd, qint64 id) {
    // A client whose entry says its number (another client of its name was listed) keeps it.
    const QString nombre = Nombre_Cliente(bd, id), numerado = nombreClienteNumerado(nombre, id);
    registro::elegirEnLista(cliente_, id != 0 ? QVariant(id) : QVariant(),
                            id != 0 && registro::textoEnLista(cliente_, id) == numerado ? numerado : nombre);
}

// An empty key converts to 0, so 0 means that no client of the list is chosen.
qint64 Menus::clienteElegido() const { return registro::claveEnLista(cliente_).toLongLong(); }

// Filling the lists and preparing the grids can look like edits, so the modified flag is noted
// first and put back at the end. If the database fails, the error is shown and the column list,
// which needs no database, is still filled.
void Menus::cargar_listas() {
    const bool antes = Registro_modificado();
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        llenarClientes(bd);
        cargarClasificaciones(bd);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
    // columns() depends on this order and on there being three entries; a new entry in front or in
    // between would shift what the check boxes control.
    llenarColumnas({"Fichas de Producción", "Factor de Escandallo", "Costo de la Ficha"});
    aplicarColumnas();
    establecerModificado(antes);
}

// ---------------------------------------------------------------------------------------------
// Showing a menu

void Menus::limpiar_pantalla() {
    // Signals are held back so that emptying the fields does not count as typing by the user.
    QSignalBlocker b1(nombre_), b2(fecha_), b3(pax_), b4(cliente_);
    nombre_->clear();
    fecha_->clear();
    pax_->clear();
    {
        // Without this blocker, clearing the price would run its textChanged handler, which copies
        // the text to the what-if price and derives a percentage from a cost that has not been
        // cleared yet.
        QSignalBlocker b5(precio_);
        precio_->clear();
    }
    registro::vaciarLista(cliente_);
    clasificaciones_->clear();
    fichas_->vaciar();
    bodega_->vaciar();
    aplicarColumnas();
    {
        // A new menu shows no figures of the one before: the what-if pair goes with its cost.
        QSignalBlocker b6(pvpJugar_), b7(porcentajeJugar_);
        costoMenu_->clear();
        pvpJugar_->clear();
        porcentajeJugar_->clear();
    }
    sinRaciones_.clear();
    Activar_y_desactivar_botones();
}

// Fills the dish grid and the classification list from the stored menu. A menu with sheets 5, 8
// and 5 again gives three rows in the grid, but sheet 5 is named at most once in the messages.
// Sheets with empty portions are told one by one inside the loop; those with zero portions are
// collected in sinRaciones_ and told together after the grid is filled.
void Menus::Visualizar_composicion_menu(plataforma::ConexionBD& bd, qint64 idMenu) {
    plataforma::RelojArena reloj;
    sinRaciones_.clear();
    QList<PlatoEnRejilla> platos;
    QStringList clasif;
    // A sheet served twice in the menu is read and costed once; all the dishes' sheets in one
    // reading, before any message.
    const QList<PlatoGuardado> guardados = AlmacenMenus::platos(bd, idMenu);
    // Keeps repeated sheets as they come. The result is a hash by sheet key, so each repetition
    // finds the same cost.
    QList<qint64> ids;
    ids.reserve(guardados.size());
    for (const PlatoGuardado& g : guardados) ids << g.idFicha;
    const QHash<qint64, CostoFicha> costes = Costos_fichas(bd, ids);
    QSet<qint64> vistas;
    for (const PlatoGuardado& g : guardados) {
        PlatoEnRejilla p;
        p.idMenuFicha = g.idMenuFicha;
        p.idFicha = g.idFicha;
        p.clasif = g.clasif;
        p.factor = plataforma::TextoNumero(g.factor);
        // Must be asked before the insert on the next line; the other way round every dish would
        // count as repeated and no message would appear.
        const bool repetida = vistas.contains(g.idFicha);
        vistas.insert(g.idFicha);
        // A key that is not in the hash gives a default CostoFicha instead of an error.
        const CostoFicha c = costes.value(g.idFicha);
        // The costing has no name for a sheet it did not find, so in that case the name is looked
        // up separately.
        p.nombre = c.motivo == MotivoCosto::NoExiste ? Nombre_Ficha(bd, g.idFicha) : c.nombreFicha;
        // Each sheet left out is named once, however often the menu serves it.
        if (!repetida && c.motivo == MotivoCosto::RacionesVacias) {
            // The wait cursor is released before the message, so the user does not face a dialog
            // with an hourglass.
            reloj.liberar();
            MsgBox(mensajeRacionesVacias(c.nombre), Icono::Informacion, Botones::Aceptar, kTituloCosteMenu);
        } else if (!repetida && c.motivo == MotivoCosto::RacionesCero) {
            sinRaciones_ << "* " + c.nombre;
        }
        // Taken over whatever the reason says, so a sheet that could not be costed still gets its
        // row in the grid.
        p.costeRacion = c.coste;
        platos << p;
        // Classifications are compared by their claveNombre form, and that form is what goes into
        // the list, in order of first appearance. Dishes under A, B and A give the list A, B.
        if (const QString k = plataforma::claveNombre(g.clasif); !clasif.contains(k)) clasif << k;
    }
    // The grid is already filled when the joint message about zero portions comes up, so the user
    // can see the dishes it names.
    fichas_->cargar(platos);
    mostrarClasificaciones(clasif);
    reloj.liberar();
    if (!sinRaciones_.isEmpty())
        MsgBox(mensajeFichasSinRaciones(sinRaciones_), Icono::Informacion, Botones::Aceptar, kTituloCosteMenu);
}

// Replaces the contents of the wine grid and leaves the total alone; the callers run
// Calcular_coste_del_menu once both grids are loaded.
void Menus::Visualizar_vinos_menu(plataforma::ConexionBD& bd, qint64 idMenu) {
    QList<VinoEnRejilla> vinos;
    for (const VinoDelMenu& v : vinosDelMenu(bd, idMenu))
        vinos.append({v.idVino, v.nombre, v.volumen, v.coeficiente, v.precio});
    bodega_->cargar(vinos);
}

// Puts one record on screen. The total needs both grids, and Verificar_PVP needs the total and the
// price, so these calls cannot change places.
void Menus::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) {
    const bool consulta = soloConsulta();
    mostrarNombreYFecha(fila);
    const QVariant coste = fila.value("coste");
    // The menu's sale price (PVP), in cents.
    shell::mostrarValor(precio_, coste);
    shell::mostrarValor(pax_, fila.value("pax"));
    // A menu stored without a client has a null here, which becomes 0 and selects no client.
    idClienteMenu_ = fila.value("idclientes").toLongLong();
    elegirCliente(bd, idClienteMenu_);
    const qint64 id = fila.value("IdMenu").toLongLong();
    *dm_.idActual = id;
    Visualizar_composicion_menu(bd, id);
    Visualizar_vinos_menu(bd, id);
    Calcular_coste_del_menu();
    Verificar_PVP();
    // Comes before the browse-only block below, which then switches off buttons that this call may
    // have enabled because of the selection.
    Activar_y_desactivar_botones();
    // Browse-only: nothing on screen can be changed.
    for (QLineEdit* l : {nombre_, fecha_, precio_, pax_}) l->setReadOnly(consulta);
    cliente_->setEnabled(!consulta);
    for (QWidget* w : {static_cast<QWidget*>(fichas_), static_cast<QWidget*>(bodega_),
                       static_cast<QWidget*>(clasificaciones_)})
        w->setEnabled(!consulta);
    // Only the browse-only case is handled here. Otherwise these four buttons keep the state given
    // by the call above, which depends on what is marked or selected.
    if (consulta) {
        for (QToolButton* b : {subir_, bajar_, quitarFichas_, quitarVino_}) b->setEnabled(false);
    }
    // Adding needs no selected row, so these two buttons depend only on the browse-only mode.
    anadirFicha_->setEnabled(!consulta);
    anadirVino_->setEnabled(!consulta);
}

// Runs after a save. With no current record, key 0, there is nothing to read; after a database
// error the cost on screen is left as it was.
void Menus::recargarRejillas() {
    const qint64 id = Id_registro().toLongLong();
    if (id == 0) return;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        Visualizar_composicion_menu(bd, id);
        Visualizar_vinos_menu(bd, id);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    // The cost and the what-if boxes are rewritten by the program, not by the user, so the flag
    // gets back the value it had before those steps.
    const bool antes = Registro_modificado();
    Calcular_coste_del_menu();
    Verificar_PVP();
    Activar_y_desactivar_botones();
    establecerModificado(antes);
}

QWidget* Menus::primerCampo() const { return nombre_; }

// Undoes the locks that mostrar_datos may have left from a browse-only record. Setting the current
// key to 0 marks that no stored menu is on show.
void Menus::prepararNuevo() {
    idClienteMenu_ = 0;
    *dm_.idActual = 0;
    for (QLineEdit* l : {nombre_, fecha_, precio_, pax_}) l->setReadOnly(false);
    cliente_->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(fichas_), static_cast<QWidget*>(bodega_),
                       static_cast<QWidget*>(clasificaciones_)})
        w->setEnabled(true);
}

bool Menus::Localizar_Menu_Id(qint64 id) { return localizarId(id, kSqlNombre); }

// ---------------------------------------------------------------------------------------------
// Saving

Menu Menus::menuEnPantalla() const {
    // A snapshot of the screen, used for checking, saving and copying alike. The price travels
    // twice, as typed text and as the value read from it. Open cell editors are not closed here;
    // confirmarEdiciones does that.
    Menu m;
    m.cabecera.nombre = nombre_->text();
    m.cabecera.fecha = shell::textoFecha(fecha_);
    m.cabecera.precio = precio_->text();
    m.cabecera.valorPrecio = shell::valorCaja(precio_);
    m.cabecera.pax = pax_->text();
    m.cabecera.idCliente = clienteElegido();
    m.cabecera.cliente = cliente_->currentText();
    m.composicion = fichas_->composicion();
    m.vinos = bodega_->vinos();
    return m;
}

// The header is checked first, then the cell being edited in each grid. The && stops at the first
// failure, so the user gets one message at a time.
bool Menus::validarGuardado() {
    const AlmacenMenus::Aviso a = AlmacenMenus::comprobarCabecera(menuEnPantalla().cabecera);
    return avisoCabecera(a.texto, a.titulo) && celdaEditadaLlena(fichas_) && celdaEditadaLlena(bodega_);
}

QString Menus::nombreTecleado() const { return nombre_->text(); }

// An empty id converts to 0, the same key that escribirCopia passes to create a menu. The returned
// key is what the record has from then on.
QVariant Menus::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    return AlmacenMenus::escribir(bd, id.toLongLong(), menuEnPantalla());
}

void Menus::borrarFila(plataforma::ConexionBD& bd, const QVariant& id) { AlmacenMenus::borrar(bd, id.toLongLong()); }

// ---------------------------------------------------------------------------------------------
// Toolbar

void Menus::confirmarEdiciones() {
    // Closes the cell editors that are still open, so that text being typed in a grid is part of
    // what is read from it afterwards.
    fichas_->confirmarEdicion();
    bodega_->confirmarEdicion();
}

void Menus::menuComposicion(const QString& clave) {
    // Only the entries this window offers.
    if (!kImpresiones.contains(clave) || !entradaMenu(clave)) return;
    // The second right is demanded only when both hold: the description asks for it and the entry
    // is one of the two that print sheets. The menu card, for instance, needs just the ordinary
    // print right.
    if (!puedeImprimir(dm_.fichasPidenDerechoFichas && kImpresionesFichas.contains(clave))) return;
    imprimir(clave);
}

// ---------------------------------------------------------------------------------------------
// The shared commands' hooks

PlatoEnRejilla Menus::platoDeFicha(qint64 idFicha, bool) {
    // The inner block closes the connection before a message can appear, so the database is not
    // kept open while the user reads it. Only the cost per portion is filled in the returned dish;
    // its other fields keep their defaults.
    CostoFicha coste;
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        coste = Costo_ficha(bd, idFicha);
    }
    if (coste.motivo == MotivoCosto::RacionesVacias)
        MsgBox(mensajeRacionesVacias(coste.nombre), Icono::Informacion, Botones::Aceptar, kTituloCosteMenu);
    PlatoEnRejilla p;
    p.costeRacion = coste.coste;
    return p;
}

// The total goes first because Verificar_PVP derives the percentage from the text of the cost
// field.
void Menus::costeCambiado() {
    Calcular_coste_del_menu();
    Verificar_PVP();
}

// A copy has its own header check, separate from the one for saving. An empty notice means that
// the copy may go on.
bool Menus::comprobarGuardarComo() {
    const AlmacenMenus::Aviso a = AlmacenMenus::comprobarCabeceraComo(menuEnPantalla().cabecera);
    if (!a.vacio()) MsgBox(a.texto, Icono::Exclamacion, Botones::Aceptar, a.titulo);
    return a.vacio();
}

// Stores what is on screen, unsaved edits included, as a new menu under another name. It returns
// the new key, or 0 when the name is taken, and the menu on show is not touched.
qint64 Menus::escribirCopia(const QString& nombre) {
    plataforma::ConexionBD bd(shell::Ruta_base_datos);
    plataforma::Transaccion t(bd);
    // The name is looked up inside the same transaction that writes the copy. On the early return
    // nothing has been written yet, so there is nothing to undo.
    if (AlmacenMenus::nombreOcupado(bd, nombre, 0)) return 0;
    Menu copia = menuEnPantalla();
    copia.cabecera.nombre = nombre;
    const qint64 id = AlmacenMenus::escribir(bd, 0, copia);
    t.confirmar();
    return id;
}

namespace {

// The language question of the menu card and the carte; empty when cancelled.
QString preguntarIdioma() {
    // The title says step 1 of 3 because both callers go on with two questions of their own. The
    // answer "|" counts as a cancel, as it does in the other dialogs here.
    const plataforma::Respuesta r =
        shell::Preguntar_ListBox("Paso 1/3 - Imprimir Menú de Degustación",
                                 "Seleccione el idioma en el que desea mostrar el Menú:", "Español",
                                 shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0, idiomasMenu());
    if (r.cancelada || r.texto == "|") return {};
    return codigoIdioma(r.texto);
}

}  // namespace

// Returns false when the user cancels and then leaves texto as it was. An empty answer is
// accepted, so a card can be printed without a chef or a slogan.
bool preguntarPaso(const QString& titulo, const QString& pregunta, QString& texto) {
    const plataforma::Respuesta r = shell::Preguntar_Texto(titulo, pregunta, 100);
    if (r.cancelada || r.texto == "|") return false;
    texto = r.texto;
    return true;
}

// Each branch asks its questions, builds one job and returns. Cancelling at any step leaves before
// a job is launched, so there are never half-answered reports.
void Menus::imprimir(const QString& clave) {
    const qint64 idMenu = Id_registro().toLongLong();
    if (clave == "Imprimir_varios_menus") {
        Imprimir_varios_menus();
        return;
    }
    if (clave == "Imprimir_menu") {
        const QString codigo = preguntarIdioma();
        if (codigo.isEmpty()) return;
        Mirar_Altura();
        QString chef, slogan;
        if (!preguntarPaso("Paso 2/3 - Imprimir Menú de Degustación",
                           "A continuación, introduzca el nombre del Chef de Cocina:", chef))
            return;
        if (!preguntarPaso("Paso 3/3 - Imprimir Menú de Degustación", "A continuación, introduzca el 'Slogan':", slogan))
            return;
        // This layout is launched with diseno true and so goes to Lanzar_DSR, unlike the carte
        // below, which uses Lanzar_informe.
        lanzar(trabajoMenu(idMenu, codigo, chef, slogan), true);
        return;
    }
    if (clave == "Imprimir_menu_carta") {
        const QString codigo = preguntarIdioma();
        if (codigo.isEmpty()) return;
        QString s1, s2;
        if (!preguntarPaso("Paso 2/3 - Imprimir Menú de Degustación",
                           "A continuación, introduzca la fila 1 del 'Slogan':", s1))
            return;
        if (!preguntarPaso("Paso 3/3 - Imprimir Menú de Degustación",
                           "A continuación, introduzca la fila 2 del 'Slogan':", s2))
            return;
        lanzar(trabajoMenuCarta(idMenu, codigo, s1, s2), false);
        return;
    }
    if (clave == "Imprimir_menu_con_costos") {
        // The menu's price as the save reads and stores it (to cents); one the save refuses is
        // said, and nothing is printed.
        double pvp = 0;
        // The price has two sources: the field on screen, checked first, or a question to the
        // user. An empty answer to that question counts as 0.
        if (!dm_.costosPreguntaPvp) {
            if (!shell::comprobarNumero(precio_, "Imprimir Menú de Degustación")) return;
            pvp = shell::valorCaja(precio_).toDouble();
        } else {
            // The sale price is asked; the chef and the slogan only let the print go on.
            const plataforma::Respuesta r =
                shell::Preguntar_Importe("Paso 1/3 - Imprimir Menú de Degustación",
                                         "A continuación, introduzca el PVP del menú:",
                                         plataforma::TipoValor::PrecioVenta, QString(),
                                         shell::PosX_dialogos, int(shell::PosY_dialogos));
            if (r.cancelada || r.texto == "|") return;
            pvp = r.texto.trimmed().isEmpty() ? 0.0 : plataforma::LeerNumero(r.texto.trimmed());
            QString chef, slogan;
            if (!preguntarPaso("Paso 2/3 - Imprimir Menú de Degustación",
                               "A continuación, introduzca el nombre del Chef de Cocina:", chef))
                return;
            if (!preguntarPaso("Paso 3/3 - Imprimir Menú de Degustación", "A continuación, introduzca el 'Slogan':",
                               slogan))
                return;
        }
        // One job from the click: the dishes costed and written, then the layout.
        lanzarPreparado(trabajoMenuCostos(idMenu, pvp), [idMenu] {
            // The lambda opens its own connection and carries just the menu's key, so it needs
            // nothing from the window when the job runs. It returns true in every case, so the
            // layout always follows a calculation that ends normally.
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            Calcular_Costos(bd, fichasDelMenu(bd, idMenu));
            return true;
        });
        return;
    }
    if (clave == "Pedido_menu_segun_producto" || clave == "Pedido_menu_total" || clave == "Pedido_menu_con_proveedor") {
        // The last case needs no test of its own: the condition above admits only three keys, and
        // the other two have been ruled out by then.
        const PedidoMenu tipo = clave == "Pedido_menu_segun_producto" ? PedidoMenu::SegunProducto
                                : clave == "Pedido_menu_total"        ? PedidoMenu::Total
                                                                      : PedidoMenu::ConProveedor;
        // The diners are read as the save reads them: a number it refuses is told, and nothing is
        // printed. A menu of 0 diners is ordered for 1 (its heading says 1 too): said before it is
        // printed.
        if (!shell::comprobarNumero(pax_, kTituloPedido)) return;
        // An empty box gives a null value and is not announced; only a written 0 is. The field
        // keeps its 0 here, while the order grouped by supplier changes it to 1.
        if (const QVariant pax = shell::valorCaja(pax_); !pax.isNull() && pax.toLongLong() == 0)
            MsgBox(kPedidoParaUno, Icono::Informacion, Botones::Aceptar, kTituloPedido);
        lanzar(trabajoPedido(tipo, idMenu), false);
        return;
    }
    if (clave == "Pedido_menu_agrupado_proveedor" && dm_.pedidoAgrupado) {
        // The diners as the save reads them (see above).
        if (!shell::comprobarNumero(pax_, kTituloPedidoAgrupado)) return;
        // 0 diners become 1, a change like any other; the order says so before its job begins, so
        // that nothing but the job's own progress shows during it.
        if (!pax_->text().trimmed().isEmpty() && plataforma::LeerNumero(pax_->text()) == 0) {
            pax_->setText("1");
            MsgBox(kPedidoParaUno, Icono::Informacion, Botones::Aceptar, kTituloPedidoAgrupado);
        }
        // One job from the click: the order's rows worked out and written, then the layout.
        const auto preparar = [this, idMenu] {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            // The dishes come from the database but the diners from the field on screen, so a 0
            // just turned into 1 already counts without a save.
            return prepararPedidoProveedor(bd, platosDelMenu(bd, idMenu), pax_->text()).preparado;
        };
        // A false result is explained as an empty number of diners, and the focus goes to that
        // field so that it can be filled in at once.
        if (!lanzarPreparado(trabajoPedido(PedidoMenu::AgrupadoProveedor, idMenu, nombre_->text()), preparar)) {
            MsgBox(kPaxVacio, Icono::Informacion, Botones::Aceptar, kTituloPedidoAgrupado);
            pax_->setFocus();
            return;
        }
        MsgBox(kAvisoMenorPrecio, Icono::Informacion, Botones::Aceptar, kTituloAvisoMenorPrecio);
        return;
    }
    if (clave == "Imprimir_comanda_menu") {
        const QString titulo = "Comanda del Menú de Degustación";
        // Four questions in a row. The guest's name may stay empty, but the table and the number
        // of guests may not: they accept digits only, and an empty answer ends the printing as a
        // cancel does.
        plataforma::Respuesta r =
            shell::Preguntar_Texto("Paso 1/4 - " + titulo, "Introduzca el Nombre del comensal:", 50);
        if (r.cancelada || r.texto == "|") return;
        const QString comensal = r.texto;
        r = shell::Preguntar_Texto("Paso 2/4 - " + titulo, "Introduzca el Nº de la mesa:", 5, "0123456789");
        if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
        const QString mesa = r.texto;
        r = shell::Preguntar_Texto("Paso 3/4 - " + titulo, "Introduzca el Nº de comensales:", 5, "0123456789");
        if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
        const QString comensales = r.texto;
        r = shell::Preguntar_Fecha("Paso 4/4 - " + titulo, "Introduzca la fecha:", "##/##/####",
                                   plataforma::FormatoFecha(QDate::currentDate()));
        if (r.cancelada || r.texto == "|") return;
        // A text that is not a date, such as 31/02 of any year, gives an invalid QDate, and the
        // job is dropped without a message.
        const QDate fecha = plataforma::LeerFecha(r.texto.trimmed());
        if (!fecha.isValid()) return;
        lanzar(trabajoComanda(idMenu, mesa, comensal, comensales, fecha), false);
        return;
    }
    // Both groups share the rest of the method because they work from the list of sheets rather
    // than from the menu's key.
    const bool fichasMenu = clave == "Imprimir_fichas_menu" || clave == "Imprimir_fichas_menu_sin_costo";
    const bool mise = clave == "Imprimir_missemplace_segun_partida" || clave == "Imprimir_missemplace_segun_clasificacion";
    if (fichasMenu || mise) {
        QList<qint64> ids;
        {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            // The sheets always start from an empty Costos table; the mise en place empties it
            // only where the description says so.
            if (fichasMenu || dm_.miseVaciaCostos) bd.ejecutar("DELETE FROM Costos");
            ids = fichasDelMenu(bd, idMenu);
        }
        // An empty selection would print every sheet of the file: a menu without dishes prints none.
        if (ids.isEmpty()) {
            MsgBox("El Menú no tiene ninguna Ficha de Producción.", Icono::Informacion, Botones::Aceptar,
                   "Imprimir informes");
            return;
        }
        lanzar(fichasMenu ? trabajoFichasMenu(clave == "Imprimir_fichas_menu", ids)
                          : trabajoMiseEnPlace(clave == "Imprimir_missemplace_segun_partida", ids),
               true);
    }
}

void Menus::Imprimir_varios_menus() {
    // Two menus of one name are shown with their numbers, and each item carries its menu's key.
    QStringList nombres;
    // Runs parallel to nombres: position i in both lists is the same menu. Both are filled in one
    // loop, and an entry added to only one of them would pair names with the wrong keys.
    QList<qint64> ids;
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // COALESCE turns a null name into an empty one, so menus without a name, stored either
        // way, are left out of the choice.
        QSqlQuery q = bd.consulta("SELECT IdMenu, " + plataforma::sqlNombreConNumero("nombre", "IdMenu") +
                                  " FROM Menus WHERE COALESCE(nombre, '') <> '' ORDER BY IdMenu");
        while (plataforma::siguienteFila(q)) {
            ids << q.value(0).toLongLong();
            nombres << q.value(1).toString();
        }
    }
    shell::Preguntar_item_check(dm_.tituloVarios, dm_.preguntaVarios, nombres, ids);
    // Covers both a cancelled dialog that leaves the count at 0 and one closed with nothing
    // marked.
    if (shell::Num_menus_elegidos == 0) return;
    QList<qint64> elegidos;
    // The keys are read from position 1 of the shared array, not 0, and up to its full capacity.
    // The job therefore gets a list of fixed length, even when fewer menus were chosen.
    for (int k = 1; k <= shell::kCapacidadMenus; ++k) elegidos << shell::Ids_menus_elegidos[size_t(k)];
    plataforma::RelojArena espera;
    lanzar(trabajoVariosMenus(elegidos), false, false);
}

// ---------------------------------------------------------------------------------------------
// Grids, cost and what-if

void Menus::Activar_y_desactivar_botones() {
    // The base class handles the buttons common to all compositions; the wine button is added
    // here, active only when at least one wine is marked and the record can be changed.
    Formulario_composicion::Activar_y_desactivar_botones();
    quitarVino_->setEnabled(!soloConsulta() && bodega_->marcadas() != 0);
}

namespace {
// Keeps the function that shows a wine's details, so this module can call it without knowing who
// supplies it. It is empty until registrarVerVino is called.
std::function<void(qint64)>& verVino() {
    static std::function<void(qint64)> f;
    return f;
}
}  // namespace

// A later call replaces the function given before; there is one for all menu windows.
void registrarVerVino(std::function<void(qint64)> ver) { verVino() = std::move(ver); }

void Menus::ver_detalle_vino() {
    plataforma::RelojArena espera;
    const int fila = bodega_->currentRow();
    // Row 0 holds the headings and -1 means that there is no current row, so wines start at 1.
    if (fila < 1) return;
    bodega_->setCurrentCell(fila, kVIdVino);
    const QString clave = shell::textoCelda(bodega_, fila, kVIdVino).trimmed();
    // Nothing happens for a row without a wine key or while no function has been registered;
    // calling an empty std::function would throw.
    if (clave.isEmpty() || !verVino()) return;
    verVino()(clave.toLongLong());
}

// Replaces the wine of the current row with another one. The row itself is handed to the duplicate
// check along with the name, and until the new wine passes that check the grid stays as it was.
void Menus::cambiar_vino() {
    const int fila = bodega_->currentRow();
    if (soloConsulta() || fila < 1) return;
    const QString titulo = "Modificar Vino del Menú";
    const std::optional<VinoEnRejilla> elegido =
        elegirVino(titulo, titulo, shell::sqlNombresUnaVez("VINOS", "NOMBRE"));
    if (!elegido) return;
    const QString v = elegido->nombre;
    if (bodega_->contieneNombreVino(v, fila)) {
        MsgBox("El vino seleccionado (" + v.trimmed().toUpper() + ") ya se encuentra en el Menú.", Icono::Informacion,
               Botones::Aceptar, "Añadir Vino al Menú");
        return;
    }
    bodega_->reemplazarVino(fila, *elegido);
    // The grid is changed by code here, so the total, the modified flag and the buttons are
    // brought up to date by hand.
    Calcular_coste_del_menu();
    establecerModificado(true);
    Activar_y_desactivar_botones();
}

// Asks for a wine name and then for one of its bottles, and returns a row ready for the grid. It
// returns nothing when a question is cancelled or the wine is not found, so callers need only test
// the result and change nothing before that.
std::optional<VinoEnRejilla> Menus::elegirVino(const QString& titulo1, const QString& titulo2, const QString& sql) {
    plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        titulo1, "A continuación, seleccione el Vino a añadir al menú:", QString(), sql, "NOMBRE");
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return std::nullopt;
    const QString v = r.texto;
    // The bottles of the chosen wine, read with the name bound, each by its key: two bottles of
    // one volume (two vintages) say what tells them apart, and the one picked is the one added.
    QList<registro::EntradaLista> botellas;
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        botellas = botellasDelVino(bd, v, true, false);
    }
    const registro::EntradaElegida botella = registro::elegirEntrada(
        titulo2, "A continuación, seleccione el Volumen de la botella del Vino a añadir al menú:", botellas,
        registro::FormaLista::Cerrada);
    if (botella.respuesta.sinRespuesta()) return std::nullopt;
    // Stays in its not-found state unless one of the two branches below fills it, and that state
    // leads to the message further down.
    VinoHallado hallado;
    // "-" stands for no volume; Anadir_vino_Click relies on it to leave the volume out of its
    // message.
    QString l = "-";
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // A picked bottle has a key and is read again by it, because it may have gone since the
        // list was made; a blank name then means not found. Without a key, only an empty answer is
        // looked up by name.
        if (!botella.clave.isNull()) {
            DatosVino datos;
            if (!Nombre_Vino(bd, botella.clave.toLongLong(), &datos).trimmed().isEmpty()) {
                hallado.idVino = botella.clave.toLongLong();
                hallado.precio = datos.precio;
                l = datos.volumen;
            }
        } else if (botella.respuesta.texto.isEmpty()) {
            hallado = Costo_del_Vino(bd, v, l);  // no volume chosen: the wine of that name
        }
    }
    if (!hallado.hallado()) {
        MsgBox("El vino seleccionado (" + v.trimmed().toUpper() + ") no se encuentra en la Bodega.",
               Icono::Exclamacion, Botones::Aceptar, "Añadir Vino al Menú");
        return std::nullopt;
    }
    VinoEnRejilla nuevo;
    nuevo.idVino = hallado.idVino;
    nuevo.nombre = v;
    nuevo.volumen = l;
    // A new wine enters with coefficient 1, written as text because the grid works with text; the
    // user can change it afterwards.
    nuevo.coeficiente = "1";
    nuevo.precio = hallado.precio;
    return nuevo;
}

void Menus::Anadir_vino_Click() {
    // The titles number the two questions as steps, and the list is narrowed to wines with
    // CORCHO=0.
    const std::optional<VinoEnRejilla> nuevo =
        elegirVino("Paso 1/2 - Añadir Vino al Menú", "Paso 2/2 - Añadir Vino al Menú",
                   shell::sqlNombresUnaVez("VINOS", "NOMBRE", "CORCHO=0"));
    if (!nuevo) return;
    const QString v = nuevo->nombre;
    const QString l = nuevo->volumen;
    const QString titulo = "Añadir Vino al Menú";
    // The same bottle twice (by its key): the same wine of another vintage is another bottle.
    if (bodega_->contieneVino(nuevo->idVino, v, l)) {
        MsgBox("El vino seleccionado (" + v.trimmed().toUpper() + (l == "-" ? QString() : " [" + l + "] ") +
                   ") ya se encuentra en el Menú.",
               Icono::Informacion, Botones::Aceptar, titulo);
        return;
    }
    // From here the wine exists only in the grid; it is stored when the menu is saved.
    bodega_->anadirVino(*nuevo);
    Calcular_coste_del_menu();
    establecerModificado(true);
    Activar_y_desactivar_botones();
}

void Menus::Quitar_vino_Click() {
    // The base class asks the question and removes the marked rows; the method only supplies the
    // wine grid and its texts.
    quitarMarcadas(bodega_, "¿Está seguro de que desea quitar del Menú los Vinos seleccionados?" + kNoHastaGuardar,
                   "Quitar Vino del Menú");
}

void Menus::Calcular_coste_del_menu() {
    // Each grid works out its own part and the two are added: dishes of 12.5 and wines of 3.25
    // give 15.75. The result is formatted as a sale price, and the what-if calculation later reads
    // that formatted text.
    const double total = fichas_->calcularCoste() + bodega_->calcularCoste();
    costoMenu_->setText(plataforma::textoValor(plataforma::TipoValor::PrecioVenta, total));
}

// Derives the percentage from the what-if price. With a menu cost of 6 and a price of 20, the
// formula on the label gives 6 / 20 x 100 = 30.
void Menus::cambioPvpJugar() {
    if (!jugarConPvp_) return;
    // Where a lone separator is no price, it counts as an empty one: nothing is derived.
    if (!dm_.separadorPvpEsUno && JugarMenu::separadorSolo(pvpJugar_->text())) return;
    QString reescrito;
    const QString pct =
        JugarMenu::desdePvp(costoMenu_->text(), pvpJugar_->text(), porcentajeJugar_->text(), &reescrito);
    // A rewritten text goes back into the field it came from. When the real price holds the same
    // text, that one is changed, and its handler copies the new text to the what-if box.
    if (!reescrito.isEmpty()) {
        // A lone separator counts as 1: in the PVP field too when it was typed there.
        if (precio_->text().trimmed() == pvpJugar_->text().trimmed()) precio_->setText(reescrito);
        else pvpJugar_->setText(reescrito);
        // No percentage is written on this pass: changing the text has already run this handler
        // again with the new price, and that inner call wrote it.
        return;
    }
    // Keeps the derived percentage from being handled as if it had been typed.
    QSignalBlocker b(porcentajeJugar_);
    porcentajeJugar_->setText(pct);
}

// The reverse of cambioPvpJugar: with a cost of 6 and a percentage of 30, the price is 6 / 30 x
// 100 = 20. It does nothing while the price is the one in charge.
void Menus::cambioPorcentajeJugar() {
    if (jugarConPvp_) return;
    const QString pvp = JugarMenu::desdePorcentaje(costoMenu_->text(), porcentajeJugar_->text(), pvpJugar_->text());
    QSignalBlocker b(pvpJugar_);
    pvpJugar_->setText(pvp);
}

// Recalculates the percentage from the price already in the what-if box, after the cost has
// changed. The flag is raised just for this call, since cambioPvpJugar returns at once without it,
// and is lowered again at the end.
void Menus::Verificar_PVP() {
    jugarConPvp_ = true;
    cambioPvpJugar();
    jugarConPvp_ = false;
}

void Menus::Command1_Click() {
    // Blank text means that there is no client to show. A message then appears only if the main
    // window has the clients entry and it is disabled; otherwise the click does nothing.
    if (cliente_->currentText().trimmed().isEmpty()) {
        // Without a client the button only checks the right.
        if (shell::MDI* mdi = shell::MDI::existente())
            if (QAction* it = mdi->item("menu_clientes"); it && !it->isEnabled())
                MsgBox("No tiene permiso para acceder al módulo de Clientes.", Icono::Informacion, Botones::Aceptar,
                       "Ver detalle");
        return;
    }
    Ver_cliente(clienteElegido());
}

long Menus::Mirar_Altura(const MedidaTexto& medir) {
    plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
    // The menus:: prefix is needed: without it the name would find this method instead of the free
    // function that does the measuring.
    return menus::Mirar_Altura(bd, Id_registro().toLongLong(), medir);
}

bool Menus::eventFilter(QObject* o, QEvent* e) {
    // The box that receives the focus becomes the source and the other one the result. The event
    // is only observed and then passed on to the base class.
    if (o == pvpJugar_ && e->type() == QEvent::FocusIn) jugarConPvp_ = true;
    if (o == porcentajeJugar_ && e->type() == QEvent::FocusIn) jugarConPvp_ = false;
    return Formulario_composicion::eventFilter(o, e);
}

void registrarVentanaMenus() {
    // Gives the main window a way to create the window on request; nothing is built at
    // registration.
    shell::MDI::registrarVentana("Menus", "Menús", [] { return new Menus; });
}

}  // namespace menus

#include "moc_menus.cpp"
