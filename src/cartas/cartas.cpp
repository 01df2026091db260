/*
 * Runs the window where a carta is composed, priced, saved and printed. The shared composition
 * form drives it through overridden hooks: a stored row is shown by mostrar_datos, which costs the
 * dishes and fills the grid, and a save goes back through validarGuardado and escribirRegistro,
 * both reading one snapshot of the screen. Two globals, the carta's key and the key for its
 * control sheet, follow the stored record. Prints and portion controls work on the carta as
 * stored, by key. The end of the code registers the window and the functions through which other
 * windows drive it.
 */
#include "cartas.h"

#include "sesion/perfil.h"
#include "control_cartas.h"
#include "impresion_carta.h"
#include "menus/consultas_menu.h"
#include "menus/coste_menu.h"
#include "menus/impresion_menu.h"
#include "menus/menus.h"
#include "menus/servicio_menu.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "platform/tipografia.h"
#include "registro/enlace_control_raciones.h"
#include "registro/refresco_dependientes.h"
#include "sheets/consultas_ficha.h"
#include "sheets/fichas_produccion.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"
#include "shell/rotulos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <limits>

namespace cartas {

bool Registro_modificado_Cartas = false;
// Set when a carta is shown and after each save. The product-refresh callback uses it to return to
// the same carta.
qint64 Id_carta_actual = 0;

namespace {

using menus::PlatoEnRejilla;
using menus::TextosComposicion;
using menus::etiqueta;
using menus::nota;
using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

using plataforma::px;

const QString kRojo = "rgb(64, 0, 0)";
const QString kSaltos = "\r\n\r\n";

// The print keys that menuComposicion lets through to imprimir. They must match the menu in
// descripcionCartas. A key added here without a branch in imprimir would end in its last else and
// print the mise en place by classification.
const QStringList kImpresiones = {"Imprimir_Carta",
                                  "Imprimir_carta_con_costos_mp",
                                  "Imprimir_carta_postres",
                                  "Imprimir_clasificacion_costos",
                                  "Imprimir_fichas_carta",
                                  "Imprimir_missemplace_carta_partida",
                                  "Imprimir_missemplace_carta_clasificacion",
                                  "Imprimir_informe_cocina",
                                  "Imprimir_informe_sala",
                                  "Imprimir_pedido",
                                  "Pedido_carta_agrupado_proveedor",
                                  "Imprimir_control"};

// Builds on the description shared by the composition windows. The toolbar buttons are appended to
// the list already there, so their order here is their order on the bar.
registro::DescripcionRegistro descripcionCartas() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d = menus::descripcionComposicion("Carta", kMensajeDuplicado);
    // Names the rows that make up a carta, so a save can compare the stored ones with those shown.
    d.filasRegistro = AlmacenCartas::filasRegistro();
    d.nombre = "Cartas";
    d.titulo = "Cartas";
    d.tituloNuevo = "Cartas - Nueva carta";
    d.mensajeVacia = "No hay ninguna Carta dada de alta; se comenzará a crear una nueva.";
    d.modulo = acceso::kCartas;
    d.ayuda = "Ayuda/cartas/index.htm";
    d.botones << BotonBarra::desplegable(
                     "Imprimir", "Imprimir informes",
                     {{"Imprimir_Carta", "Imprimir Carta"},
                      {"Imprimir_carta_con_costos_mp", "Imprimir Carta con Costos de Materia Prima"},
                      {"Imprimir_carta_postres", "Imprimir Carta de Postres"},
                      {"Imprimir_clasificacion_costos", "Imprimir Clasificación con costos de la carta"},
                      {"g2", "-"},
                      {"Imprimir_fichas_carta", "Imprimir Fichas de la carta"},
                      {"g3", "-"},
                      {"Imprimir_missemplace_carta_partida", "Imprimir Missemplace de la Carta según Partida"},
                      {"Imprimir_missemplace_carta_clasificacion", "Imprimir Missemplace de la Carta según Clasificación"},
                      {"g4", "-"},
                      {"Imprimir_informe_cocina", "Imprimir Informe para Cocina"},
                      {"Imprimir_informe_sala", "Imprimir Informe para Sala"},
                      {"g1", "-"},
                      {"Imprimir_pedido", "Imprimir Pedido de la Carta"},
                      {"Pedido_carta_agrupado_proveedor", "Imprimir Pedido de la Carta agrupado por Proveedor"},
                      {"g10", "-"},
                      {"Imprimir_control", "Imprimir control de la Carta"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Buscar", "Buscar registro",
                                         {{"Buscar_Carta_nombre", "Buscar por Nombre de la Carta"},
                                          {"Buscar_Carta_fecha", "Buscar por Fecha de la Carta"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable("Desplegables", "Modificar menús desplegables", {{"d1", ""}})
              << BotonBarra::separador() << BotonBarra::boton("Guardar_como", "Guardar el Menú con otro nombre")
              << BotonBarra::separador()
              << BotonBarra::boton("Transferir_PVP", "Transferir PVP a las Fichas de Producción")
              << BotonBarra::separador()
              << BotonBarra::desplegable("Control_de_raciones", "Control de raciones de la Carta",
                                         {{"Ver_control_de_raciones", "Ver controles de raciones de la Carta"},
                                          {"Nuevo_control_de_raciones", "Crear nuevo control de raciones de la Carta"}})
              << BotonBarra::hueco(60);
    // The navigation buttons come last, after the gap.
    d.botones << registro::botonesNavegacion();
    return d;
}

TextosComposicion textosCartas() {
    TextosComposicion t;
    t.tabla = "Carta";
    t.detalleDesdeCarta = true;
    // These two keys have to equal the entries of the "Buscar" menu in descripcionCartas;
    // otherwise the search entries lose their action.
    t.claveBuscarNombre = "Buscar_Carta_nombre";
    t.claveBuscarFecha = "Buscar_Carta_fecha";
    t.tituloBuscarNombre = "Búsqueda por Nombre de la Carta";
    t.preguntaBuscarNombre = "Introduzca el nombre de la Carta a localizar (basta con introducir las primeras letras):";
    t.tituloBuscarFecha = "Búsqueda por Fecha de la Carta";
    t.preguntaBuscarFecha = "Introduzca la Fecha de la Carta a localizar:";
    t.tituloAnadir = "Añadir Ficha de Producción a la Carta";
    t.sinClasificacion = "Selecciona de la lista la Clasificación de la Ficha de Producción qué quieres añadir a la "
                         "Carta o añade una nueva 'Clasificación'";
    t.preguntaClasificacion =
        "A continuación, seleccione la Clasificación de la Ficha de Producción que desea añadir a la Carta:";
    t.preguntaFichasTodas = "A continuación, seleccione la Ficha de Producción a añadir a la Carta:";
    t.preguntaFichasUna = t.preguntaFichasTodas;
    // The text stops after an opening quote because the classification's name follows it; the
    // question on removing a classification is built the same way.
    t.preguntaOtra = "¿Desea añadir otra ficha de producción a la Carta dentro de la clasificación '";
    t.tituloOtra = "Añadir ficha de producción a la Carta";
    // A sheet stands once in a carta, whatever the classification.
    t.unaVezEnTodas = true;
    t.enLaComposicion = "el Carta";
    t.preguntaCambiar = "A continuación, seleccione la Ficha de Producción a añadir a la carta:";
    t.clasificacionRepetida = "Ya existe esa misma 'Clasificación' en la Carta.";
    t.preguntaEliminarClasificacion = "¿Está seguro de que desea eliminar de la carta la Clasificación '";
    t.preguntaQuitar = "¿Está seguro de que desea quitar de la Carta las Fichas seleccionadas?" + kSaltos +
                       "[Los cambios no se harán efectivos hasta que no guarde el Carta]";
    t.tituloQuitar = "Quitar Fichas de la Carta";
    t.preguntaGuardarComo =
        "Mediante esta opción, se generará una copia exacta de la Carta que se está visualizando en pantalla.\n\n"
        "Introduzca el nombre de la Carta que se va a generar:";
    t.tituloGuardarComo = kTituloGuardarComo;
    t.nombreRepetido = kMensajeDuplicado;
    return t;
}

}  // namespace

// The same cartas in three orders: newest-first browsing is not assumed here, each query simply
// names its order. The one by name also serves the lookup by key.
const QString Cartas::kSqlRegistros = menus::sqlComposicion("Carta", menus::OrdenComposicion::PorFecha);
const QString Cartas::kSqlNombre = menus::sqlComposicion("Carta", menus::OrdenComposicion::PorNombre);
const QString Cartas::kSqlFecha = menus::sqlComposicion("Carta", menus::OrdenComposicion::PorFechaAscendente);

// The flag is linked before the controls are built, so changes from then on reach the global.
Cartas::Cartas(QWidget* padre) : Formulario_composicion(descripcionCartas(), textosCartas(), padre) {
    enlazarIndicador(&Registro_modificado_Cartas);
    // The global outlives the window, so a value left by an earlier window is cleared here.
    Registro_modificado_Cartas = false;
    construir();
    // A save deletes and reinserts the dishes under new keys, so the grid is read again; without
    // that its rows would keep keys that no longer exist.
    connect(this, &Formulario_registro::registroGuardado, this, [this] {
        // The first save and save-as make the stored carta the portion sheet's too.
        Id_carta_actual = Id_registro().toLongLong();
        Id_carta_control = Id_carta_actual;
        recargarRejilla();
    });

    // The pop-up depends on the row: a classification heading and a dish have different commands.
    connect(rejilla_, &menus::RejillaMenu::menuFila, this, [this](int fila) {
        mostrarEmergente(rejilla_->esCabecera(fila) ? "opciones_cartas_clasificaciones" : "opciones_cartas");
    });
    // Ties each pop-up command name to the member that carries it out; the names are the link with
    // the menus, so they cannot change on one side alone.
    registrarEmergentes<Cartas>(this, {{"ver_detalle_ficha_carta", &Cartas::ver_detalle_ficha},
                                       {"cambiar_ficha_carta", &Cartas::cambiar_ficha},
                                       {"cartas_modificar_nombre_clasificacion", &Cartas::modificar_nombre_clasificacion},
                                       {"cartas_eliminar_clasificacion", &Cartas::eliminar_clasificacion}});
    // The callbacks are held outside the window and may be called when it is gone. The guarded
    // pointer turns null on destruction and makes them do nothing.
    QPointer<Cartas> yo(this);
    // The four functions are given by position: whether there are unsaved changes, save them, mark
    // the window unchanged, and show the current carta again. Swapping two with the same signature
    // would compile and misbehave.
    productos::registrarDependiente(
        productos::Dependiente::Cartas,
        {[yo] { return yo && yo->Registro_modificado(); }, [yo] { if (yo) yo->Guardar_datos_para_ver_detalle(); },
         [yo] { if (yo) yo->establecerModificado(false); },
         [yo] { if (yo) yo->Localizar_Carta_Id(Id_carta_actual); }});
}

// Takes the callbacks out of the registry together with the window they serve.
Cartas::~Cartas() { productos::quitarDependiente(productos::Dependiente::Cartas); }

// Builds the controls by hand and stores them in members that the shared form also works with. The
// signals and the button states come at the end, when those members hold their widgets.
void Cartas::construir() {
    const QFont fuente = plataforma::fuente("Comic Sans MS", 8.25);
    shell::seccion(this, "Datos generales", 120, 480, 14595, kRojo);
    etiqueta(this, "Nombre", 120, 780, 6000);
    etiqueta(this, "Fecha", 6240, 780, 1215);
    nombre_ = new QLineEdit(this);
    nombre_->setObjectName("nombre");
    nombre_->setFont(fuente);
    shell::limitarLongitud(nombre_, 50);
    colocar(nombre_, 120, 1020, 6000, 330);
    registrarCampo(nombre_, shell::kSinApostrofo | shell::kEnterTabula);
    registrarNombre(nombre_);
    fecha_ = new QLineEdit(this);
    fecha_->setObjectName("Fecha");
    fecha_->setFont(fuente);
    shell::cajaFecha(fecha_);
    colocar(fecha_, 6240, 1020, 1215, 330);
    registrarCampo(fecha_, shell::kEnterTabula);

    shell::seccion(this, "Composición de la Carta", 120, 1440, 12225, kRojo);
    // Both members point to one grid: rejilla_ gives access to the carta's own operations, such as
    // prices and lines, and fichas_ to the ones common to the composition windows.
    fichas_ = rejilla_ = new RejillaCarta(this);
    colocar(rejilla_, 120, 1740, 12225, 5760);
    rejilla_->setFont(fuente);
    auto* detalle = nota(this,
                         "Los PVP que aparecen en la tabla se calculan a partir del costo de la ficha y el porcentaje "
                         "de materia prima (% MP)",
                         120, 7560, 12225, 240);
    detalle->setObjectName("Label_detalle");
    detalle->setStyleSheet("color: rgb(128, 128, 128);");
    nota(this, "* Para visualizar una Ficha de Producción en detalle, haga doble click sobre ella", 120, 7800, 12225, 240);
    nota(this, "* Para seleccionar una Ficha de Producción, pulsar sobre la casilla de selección situada a su izquierda",
         120, 8040, 12225, 240);

    shell::seccion(this, "Fichas de la Carta", 12480, 1440, 2235, kRojo);
    etiqueta(this, "Clasificación", 12480, 1740, 2220);
    crearListas(fuente, "Carta_fichas");
    colocar(clasificaciones_, 12480, 2010, 1740, 330);
    clasificaciones_->view()->setMinimumWidth(180);
    anadirFicha_ = shell::botonImagen(this, "Añadir_fichas_C", "Añadir Ficha de Producción al Menú",
                                      QStyle::SP_FileDialogNewFolder, 14265, 1950);
    subir_ = shell::botonImagen(this, "Subir_ficha", "Subir Ficha de Producción seleccionada", QStyle::SP_ArrowUp,
                                12480, 2520);
    bajar_ = shell::botonImagen(this, "Bajar_ficha", "Bajar Ficha de Producción seleccionada", QStyle::SP_ArrowDown,
                                13000, 2520);
    quitarFichas_ = shell::botonImagen(this, "Quitar_fichas", "Quitar Fichas de Producción seleccionadas del Menú",
                                       QStyle::SP_TrashIcon, 13520, 2520);

    shell::seccion(this, "Columnas a visualizar", 12480, 3180, 2235, kRojo);
    colocar(columnas_, 12480, 3480, 2235, 1560);
    columnas_->setWordWrap(true);
    columnas_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    conectarControles();
    // After a cell is confirmed its row is worked out again. The edited column is passed along so
    // that the calculation knows which value was typed and which ones follow from it.
    connect(rejilla_, &menus::RejillaMenu::confirmado, this, [this] {
        rejilla_->recalcularFila(rejilla_->filaConfirmada(), rejilla_->columnaEditada());
        establecerModificado(true);
    });
    Activar_y_desactivar_botones();
}

// Reads the ticks by position: 1 is the cost, 2 the percentage and 3 the PVP. Item 0, the sheet's
// name, is not consulted. While the list does not hold its four entries, the defaults of
// ColumnasCarta apply.
void Cartas::aplicarColumnas() {
    ColumnasCarta v;
    if (columnas_->count() == 4) {
        v.coste = columnas_->item(1)->checkState() == Qt::Checked;
        v.porcentaje = columnas_->item(2)->checkState() == Qt::Checked;
        v.pvp = columnas_->item(3)->checkState() == Qt::Checked;
    }
    rejilla_->prepararCarta(v);
}

void Cartas::cargar_listas() {
    // Filling the lists can set off change signals, so the flag is kept and put back at the end;
    // otherwise opening the window could look like an edit.
    const bool antes = Registro_modificado();
    llenarColumnas({"Fichas de Producción", "Costo de la Ficha", "Porcentaje Materia Prima (% M.P.)", "PVP de la Ficha"});
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        cargarClasificaciones(bd);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
    // Runs after a database error too, so the grid keeps its column layout even when the
    // classifications could not be read.
    aplicarColumnas();
    establecerModificado(antes);
}

// ---------------------------------------------------------------------------------------------
// Showing a carta

void Cartas::limpiar_pantalla() {
    // Signals are held while the boxes are emptied, so clearing the screen is not taken for
    // typing.
    QSignalBlocker b1(nombre_), b2(fecha_);
    nombre_->clear();
    fecha_->clear();
    clasificaciones_->clear();
    fichas_->vaciar();
    // The columns are prepared again because the grid has just been emptied.
    aplicarColumnas();
    Activar_y_desactivar_botones();
}

// Costs the stored dishes and turns each into a grid row, keeping the stored order. The connection
// comes from the caller, and so does the handling of its errors.
void Cartas::Visualizar_composicion_Carta(plataforma::ConexionBD& bd, qint64 idCarta) {
    plataforma::RelojArena reloj;
    QList<PlatoEnRejilla> platos;
    QStringList clasif;
    const CartaCosteada carta = costearCarta(bd, idCarta);
    for (const LineaCartaCosteada& l : carta.lineas) {
        const LineaGuardada& g = l.guardada;
        PlatoEnRejilla p;
        p.idMenuFicha = g.idMenuFicha;
        p.idFicha = g.idFicha;
        p.nombre = l.nombre;
        p.clasif = g.clasif;
        p.factor = plataforma::TextoNumero(g.factor);
        // The plain cost is read back from its cell form, while the percentage and the PVP are
        // taken as the costing gives them.
        p.costeRacion = leerCelda(l.celdas.costePlano);
        p.porcentaje = l.celdas.porcentaje;
        p.pvp = l.celdas.pvp;
        platos << p;
        // Each classification is listed once, in order of first appearance and without regard to
        // case: "Carnes", "CARNES" and "Postres" give CARNES and POSTRES.
        if (!clasif.contains(g.clasif.toUpper())) clasif << g.clasif.toUpper();
    }
    rejilla_->cargarCarta(platos, carta.medias);
    mostrarClasificaciones(clasif);
    Activar_y_desactivar_botones();
}

void Cartas::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) {
    // In consultation mode the two text boxes turn read-only, so their text can still be selected,
    // while the grid and the adding controls are disabled.
    const bool consulta = soloConsulta();
    mostrarNombreYFecha(fila);
    const qint64 id = fila.value("IdMenu").toLongLong();
    // The two keys are set before the dishes are read, so they already name this carta if the
    // reading fails.
    Id_carta_actual = id;
    Id_carta_control = id;
    Visualizar_composicion_Carta(bd, id);
    for (QLineEdit* l : {nombre_, fecha_}) l->setReadOnly(consulta);
    fichas_->setEnabled(!consulta);
    clasificaciones_->setEnabled(!consulta);
    anadirFicha_->setEnabled(!consulta);
    Activar_y_desactivar_botones();
}

// Shows the stored dishes again without touching the name and date boxes. A carta not saved yet
// has key 0 and nothing to read. The changed flag is restored because a reload is not an edit.
void Cartas::recargarRejilla() {
    const qint64 id = Id_registro().toLongLong();
    if (id == 0) return;
    const bool antes = Registro_modificado();
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        Visualizar_composicion_Carta(bd, id);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
    establecerModificado(antes);
}

QWidget* Cartas::primerCampo() const { return nombre_; }

// Undoes the locks that mostrar_datos may have left from a carta shown in consultation mode, since
// a new carta has to be editable.
void Cartas::prepararNuevo() {
    for (QLineEdit* l : {nombre_, fecha_}) l->setReadOnly(false);
    fichas_->setEnabled(true);
    clasificaciones_->setEnabled(true);
    anadirFicha_->setEnabled(true);
}

// Looks the key up in the listing ordered by name; false means the carta could not be shown.
bool Cartas::Localizar_Carta_Id(qint64 id) { return localizarId(id, kSqlNombre); }

// ---------------------------------------------------------------------------------------------
// Saving

CartaEnPantalla Cartas::cartaEnPantalla() const {
    // Single source for the checks and the writes. The texts are passed as shown, and conversion
    // to dates and numbers is left to the storage code.
    CartaEnPantalla c;
    c.nombre = nombre_->text();
    c.fecha = shell::textoFecha(fecha_);
    c.lineas = rejilla_->lineas();
    return c;
}

// The header is checked first, then that the cell being edited is not empty, and last the edit is
// confirmed. The snapshot used for the check may lack that cell, which does no harm because
// comprobar looks at name and date alone.
bool Cartas::validarGuardado() {
    const AlmacenCartas::Aviso a = AlmacenCartas::comprobar(cartaEnPantalla());
    if (!avisoCabecera(a.texto, a.titulo) || !celdaEditadaLlena(rejilla_)) return false;
    rejilla_->confirmarEdicion();
    return true;
}

QString Cartas::nombreTecleado() const { return nombre_->text(); }

QVariant Cartas::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    // A fresh snapshot is taken here, so it includes the cell that validarGuardado has just
    // confirmed. An empty id converts to 0, which makes escribir create a carta, and the key it
    // returns becomes the record's id.
    return AlmacenCartas::escribir(bd, id.toLongLong(), cartaEnPantalla());
}

// Whether the row was still there is ignored: a carta already deleted elsewhere leaves the same
// result.
void Cartas::borrarFila(plataforma::ConexionBD& bd, const QVariant& id) { AlmacenCartas::borrar(bd, id.toLongLong()); }

// ---------------------------------------------------------------------------------------------
// Toolbar

void Cartas::botonComposicion(const QString& clave) {
    if (clave != "Transferir_PVP") return;
    avisoCambiosSinPermiso();
    // Pending changes are settled before prices leave for the sheets; if the question does not end
    // well, the transfer is not started.
    if (!Preguntar_guardar_cambios(false)) return;
    shell::MDI* mdi = shell::MDI::existente();
    QAction* fichas = mdi ? mdi->item("menu_fichas_de_produccion") : nullptr;
    // Either obstacle is enough: the sheets' menu entry disabled in the main window, or no right
    // to modify sheets. Without a main window or that entry, the right alone decides.
    if ((fichas && !fichas->isEnabled()) || !acceso::Permisos_M[acceso::kFichas]) {
        MsgBox("No tiene permiso para modificar Fichas de Producción.", Icono::Informacion, Botones::Aceptar,
               "Transferir PVP");
        return;
    }
    Transferir_PVP();
}

void Cartas::menuComposicion(const QString& clave) {
    if (clave == "Ver_control_de_raciones" || clave == "Nuevo_control_de_raciones") {
        // The menu entry has asked about the changes on screen already.
        shell::MDI* mdi = shell::MDI::existente();
        // A main window or menu entry that cannot be found does not block the command; a disabled
        // entry does.
        QAction* control = mdi ? mdi->item("menu_control_cartas") : nullptr;
        if (control && !control->isEnabled()) {
            MsgBox("No tiene permiso para acceder al módulo de Control de Raciones.", Icono::Informacion,
                   Botones::Aceptar, "Ver control de raciones de la Carta");
            return;
        }
        if (clave == "Ver_control_de_raciones") Ver_control_de_raciones();
        else Nuevo_control_de_raciones();
        return;
    }
    // The key is tested first, so an unknown command ends here without a message about rights.
    // Printing the sheets themselves passes true, which sets it apart from the other prints in the
    // rights check.
    if (!kImpresiones.contains(clave) || !puedeImprimir(clave == "Imprimir_fichas_carta")) return;
    imprimir(clave);
}

// ---------------------------------------------------------------------------------------------
// The shared commands' hooks

menus::PlatoEnRejilla Cartas::platoDeFicha(qint64 idFicha, bool reemplazo) {
    // Supplies the money part of a new row; the key, name and classification are left for the
    // caller to fill. Nothing is caught here, so a database error reaches the caller.
    double coste = 0, pvp = 0;
    {
        // The inner block closes the connection as soon as both figures are read.
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        coste = Costo_ficha(bd, idFicha);
        pvp = PVP_Ficha(bd, idFicha);
    }
    // A dish that takes another's place and a newly added one follow different rules for their
    // cells, each in its own function.
    const CeldasPrecio celdas = reemplazo ? celdasReemplazo(coste, pvp) : celdasNueva(coste, pvp);
    PlatoEnRejilla p;
    p.costeRacion = leerCelda(celdas.costePlano);
    p.porcentaje = celdas.porcentaje;
    p.pvp = celdas.pvp;
    return p;
}

bool Cartas::comprobarGuardarComo() {
    const AlmacenCartas::Aviso a = AlmacenCartas::comprobarComo(cartaEnPantalla());
    if (!a.vacio()) MsgBox(a.texto, Icono::Exclamacion, Botones::Aceptar, a.titulo);
    return a.vacio();
}

// The copy is made from the screen, including edits not saved yet. A result of 0 means that the
// name is already taken and nothing was written.
qint64 Cartas::escribirCopia(const QString& nombre) {
    return AlmacenCartas::guardarComo(shell::Ruta_base_datos, nombre, cartaEnPantalla());
}

// Confirmation, then the modify key, then the write. The prices come from the grid, and a database
// error returns before the success message.
void Cartas::Transferir_PVP() {
    const QString blancos(48, ' ');
    if (MsgBox("Mediante esta opción transferirá los PVP de las Fichas de Producción que aparecen en la Carta a las "
               "correspondientes fichas de producción." +
                   kSaltos + blancos + "¿Está seguro de que desea transferir los PVP?" + kSaltos + blancos +
                   "[Nota: Esta operación no se podrá deshacer.]",
               Icono::Informacion, Botones::SiNo, "Transferir PVP") != Boton::Si)
        return;
    // The sheets are written with the modify key, in one transaction; success is said after it.
    if (!acceso::Comprobar_clave("M")) return;
    try {
        plataforma::RelojArena reloj;
        // The namespace is spelled out because the plain name would find this member function,
        // which takes no arguments, instead of the storage function.
        cartas::Transferir_PVP(shell::Ruta_base_datos, rejilla_->precios());
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    MsgBox("Transferencia de PVP completada con éxito.", Icono::Informacion, Botones::Aceptar, "Transferir PVP");
}

// ---------------------------------------------------------------------------------------------
// Prints

namespace {

// The persons of an order: a 32-bit count; 0 when cancelled or empty.
qint64 preguntarPax() {
    const plataforma::Respuesta r = shell::Preguntar_Importe(
        "Paso 1/1 - Imprimir Pedido de la Carta", "A continuación, introduzca el Número de personas (pax):",
        plataforma::TipoValor::Entero, "1");
    if (r.sinRespuesta() || r.texto.trimmed().isEmpty()) return 0;
    const qint64 n = plataforma::CLng(plataforma::LeerNumero(r.texto.trimmed()));
    // The number is kept between 0 and 2147483647. An answer of -5 becomes 0, which the callers
    // treat like a cancelled question.
    return std::clamp<qint64>(n, 0, std::numeric_limits<qint32>::max());
}

// The first step of a print of the carta's costs: its dishes costed and written.
std::function<bool()> costearCarta(qint64 id) {
    // Returns the work instead of doing it. The key is captured by value and the connection is
    // opened when the function runs, so nothing depends on the window by then. It is a different
    // overload from the two-argument one that fills the grid.
    return [id] {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        menus::Calcular_Costos(bd, AlmacenCartas::fichas(bd, id));
        return true;
    };
}

}  // namespace

// Each branch asks its questions, launches its job and returns; leaving a question ends the print
// with nothing launched. What passes the branches is one of the designer layouts at the end, which
// share a list of sheets. Database errors raised while a job is being built are reported in one
// place.
void Cartas::imprimir(const QString& clave) {
    const qint64 id = Id_registro().toLongLong();
    try {
        if (clave == "Imprimir_Carta") {
            const plataforma::Respuesta r = shell::Preguntar_ListBox(
                "Paso 1/3 - Imprimir Carta del Restaurante", "Seleccione el idioma en el que desea mostrar la Carta:",
                "Español", shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0, menus::idiomasMenu());
            if (r.sinRespuesta()) return;
            // When the answer has no language code, its own text is passed on in place of one.
            const QString codigo = menus::codigoIdioma(r.texto).isEmpty() ? r.texto : menus::codigoIdioma(r.texto);
            QString s1, s2;
            if (!menus::preguntarPaso("Paso 2/3 - Imprimir Carta del Restaurante",
                               "A continuación, introduzca la fila 1 del 'Slogan':", s1))
                return;
            if (!menus::preguntarPaso("Paso 3/3 - Imprimir Carta del Restaurante",
                               "A continuación, introduzca la fila 2 del 'Slogan':", s2))
                return;
            // One job from the click: the dishes costed and written, then the layout.
            shell::Lanzar_informe_preparado(trabajoCarta(id, codigo, s1, s2), costearCarta(id));
            return;
        }
        if (clave == "Imprimir_carta_con_costos_mp") {
            shell::Lanzar_informe_preparado(trabajoCartaCostos(id), costearCarta(id));
            return;
        }
        if (clave == "Imprimir_carta_postres") {
            QStringList lista;
            // The classifications are taken from the list on screen, and the print stops before
            // its questions when none of them counts as desserts.
            for (int i = 0; i < clasificaciones_->count(); ++i) lista << clasificaciones_->itemText(i);
            if (!hayPostres(lista)) {
                MsgBox(kSinPostres, Icono::Informacion, Botones::Aceptar, kTituloPostres);
                return;
            }
            const plataforma::Respuesta r = shell::Preguntar_Importe(
                "Paso 1/3 - Imprimir Carta de Postres", "A continuación, introduzca el PVP:",
                plataforma::TipoValor::PrecioVenta, "");
            // An empty price is treated as a cancelled question, not as a price of 0.
            if (r.sinRespuesta() || r.texto.trimmed().isEmpty()) return;
            const double pvp = plataforma::LeerNumero(r.texto.trimmed());
            QString chef, slogan;
            if (!menus::preguntarPaso("Paso 2/3 - Imprimir Carta de Postres",
                               "A continuación, introduzca el nombre del Chef de Pastelería:", chef))
                return;
            if (!menus::preguntarPaso("Paso 3/3 - Imprimir Carta de Postres", "A continuación, introduzca el 'Slogan':", slogan))
                return;
            shell::Lanzar_informe(trabajoCartaPostres(id, pvp, chef, slogan));
            return;
        }
        if (clave == "Imprimir_informe_cocina" || clave == "Imprimir_informe_sala") {
            shell::Lanzar_informe(clave == "Imprimir_informe_cocina" ? trabajoInformeCocina(id) : trabajoInformeSala(id));
            return;
        }
        if (clave == "Imprimir_pedido") {
            const qint64 pax = preguntarPax();
            // Zero persons covers both a cancelled question and an answer of 0, and there is
            // nothing to order in either case.
            if (pax == 0) return;
            shell::Lanzar_informe(trabajoPedidoCarta(id, pax));
            return;
        }
        if (clave == "Pedido_carta_agrupado_proveedor") {
            const qint64 pax = preguntarPax();
            if (pax == 0) return;
            // One job from the click: the order's rows worked out and written, then the layout.
            shell::Lanzar_informe_preparado(trabajoPedidoAgrupado(id, nombre_->text()), [id, pax] {
                plataforma::ConexionBD bd(shell::Ruta_base_datos);
                QList<menus::PlatoPedido> platos;
                // The factor of each dish goes with its sheet, so the order can weigh the dishes
                // one by one. The lambda holds the key and the persons by value and opens its own
                // connection.
                QSqlQuery q = bd.consulta("SELECT idficha, factorescandallo FROM Carta_fichas WHERE IdMenu = ? ORDER BY rowid",
                                          {id});
                while (plataforma::siguienteFila(q)) platos.append({q.value(0).toLongLong(), q.value(1).toDouble()});
                menus::prepararPedidoProveedor(bd, platos, QString::number(pax));
                return true;
            });
            // Comes after the launch, so the notice about prices does not delay the job.
            MsgBox(kAvisoMenorPrecio, Icono::Informacion, Botones::Aceptar, kTituloAvisoMenorPrecio);
            return;
        }
        if (clave == "Imprimir_control") return Imprimir_control();
        // The designer layouts over the carta's sheets.
        QList<qint64> ids;
        {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            // Empties the cost table first, so rows left by an earlier print do not reach these
            // layouts.
            bd.ejecutar("DELETE FROM Costos");
            ids = AlmacenCartas::fichas(bd, id);
        }
        // An empty selection would print every sheet of the file: a carta without dishes prints none.
        if (ids.isEmpty()) {
            MsgBox("La Carta no tiene ninguna Ficha de Producción.", Icono::Informacion, Botones::Aceptar,
                   "Imprimir informes");
            return;
        }
        // The last else serves both mise-en-place prints; the comparison gives true for the one by
        // section and false for the one by classification.
        if (clave == "Imprimir_clasificacion_costos") shell::Lanzar_DSR(trabajoClasificacionCostos(ids), {.maximizar = true});
        else if (clave == "Imprimir_fichas_carta") shell::Lanzar_DSR(trabajoFichasCarta(ids), {.maximizar = true});
        else shell::Lanzar_DSR(trabajoMiseEnPlaceCarta(clave == "Imprimir_missemplace_carta_partida", ids), {.maximizar = true});
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
    }
}

// The call passes no key, so Id_carta_control must already name this carta, as mostrar_datos and
// the save handler leave it. If the window cannot be opened, nothing happens.
void Cartas::Imprimir_control() {
    shell::MDI* mdi = shell::MDI::existente();
    auto* w = qobject_cast<Control_cartas*>(mdi ? mdi->abrirVentana("Control_cartas") : nullptr);
    if (w) w->Visualizar_composicion_Carta();
}

// ---------------------------------------------------------------------------------------------
// Portion control

QWidget* Cartas::abrirControlRaciones() {
    const EnlaceControlRaciones& e = enlaceControlRaciones();
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi) return nullptr;
    QWidget* w = mdi->abrirVentana("Control_raciones");
    // The functions may not have been registered; without the one that loads the lists the window
    // cannot be prepared.
    if (!w || !e.cargar_listas) return nullptr;
    // What is typed in the portion-control window is not replaced without asking.
    if (auto* r = qobject_cast<registro::Formulario_registro*>(w); r && !r->cederRegistro()) return nullptr;
    // The window's own first load is stopped before its lists are filled, or it could later
    // replace the record that the caller is about to show.
    if (e.detenerPrimeraCarga) e.detenerPrimeraCarga(w);
    e.cargar_listas(w);
    return w;
}

void Cartas::Ver_control_de_raciones() {
    plataforma::RelojArena reloj;
    // The controls of the carta as stored (its key), whatever its name box holds now.
    // Two cartas of one name stay apart: the control window gets the key.
    const qint64 id = Id_registro().toLongLong();
    bool hay = false;
    {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // The test on the key comes first, so an unsaved carta is answered without a query.
        hay = id != 0 && bd.hayFilas("SELECT 1 FROM Control_raciones WHERE Id_Carta = ? LIMIT 1", {id});
    }
    if (!hay) {
        // The hourglass is taken away before the message, which waits for the user.
        reloj.liberar();
        MsgBox("No se ha encontrado ningún Control de raciones para la carta '" + nombre_->text().toUpper() + "'.",
               Icono::Exclamacion, Botones::Aceptar, "Control de raciones");
        return;
    }
    QWidget* w = abrirControlRaciones();
    if (!w) return;
    const EnlaceControlRaciones& e = enlaceControlRaciones();
    // The 7 is a count, not a position: the function of the same name registered below for this
    // window disables actions 0 to 6 for that value.
    if (e.desactivarBotones) e.desactivarBotones(w, 7);
    // The count of errors already reported is taken before the search, so that afterwards it can
    // be told whether the failure has been shown to the user.
    const int errores = plataforma::erroresAvisados();
    // Not shown (the controls deleted by another program, or unreadable): said once, and a window
    // opened for it alone closes.
    if (e.Localizar_Carta && !e.Localizar_Carta(w, id))
        if (auto* r = qobject_cast<registro::Formulario_registro*>(w)) r->noMostradoParaOtraVentana(errores);
}

void Cartas::Nuevo_control_de_raciones() {
    // The new control refers to the stored carta by key, so unsaved changes on screen would not be
    // in it; they have to be saved first.
    if (Registro_modificado()) {
        MsgBox("La carta se ha visto modificada. Debe guardarla para crear un nuevo control de raciones de la carta.",
               Icono::Exclamacion, Botones::Aceptar, "Control de raciones");
        return;
    }
    if (!acceso::Permisos_A[acceso::kRaciones]) {
        MsgBox("No tiene permiso para añadir nuevos Controles de raciones.", Icono::Informacion, Botones::Aceptar,
               "Añadir nuevo registro");
        return;
    }
    QWidget* w = abrirControlRaciones();
    if (!w) return;
    const EnlaceControlRaciones& e = enlaceControlRaciones();
    // The new record is started before the carta and today's date are filled in, so that they land
    // on it and not on the record shown until then.
    if (e.nuevo_Click) e.nuevo_Click(w);
    // The carta as stored, by its key: two cartas of one name stay apart.
    if (e.fijarCartaYFecha)
        e.fijarCartaYFecha(w, Id_registro().toLongLong(), plataforma::FormatoFecha(QDate::currentDate()));
}

// ---------------------------------------------------------------------------------------------

void registrarVentanaCartas() {
    // Registers this window and its control sheet, then fills the table by which another window
    // can drive a carta window knowing it as a plain QWidget. Each function casts the widget first
    // and does nothing when it is of another class.
    shell::MDI::registrarVentana("Cartas", "Cartas", [] { return new Cartas; });
    registrarVentanaControlCartas();
    EnlaceCartas e;
    // Stops the timer behind the first load, so that load cannot replace a carta that the caller
    // locates next.
    e.detenerPrimeraCarga = [](QWidget* w) {
        if (auto* c = qobject_cast<Cartas*>(w)) c->Timer1()->stop();
    };
    e.cargar_listas = [](QWidget* w) {
        if (auto* c = qobject_cast<Cartas*>(w)) c->cargar_listas();
    };
    e.Localizar_Carta = [](QWidget* w, qint64 idCarta) {
        auto* c = qobject_cast<Cartas*>(w);
        // False stands for both a widget of another class and a carta that could not be shown.
        return c && c->Localizar_Carta_Id(idCarta);
    };
    e.desactivarBotones = [](QWidget* w, int hasta) {
        auto* c = qobject_cast<Cartas*>(w);
        if (!c) return;
        const QList<QAction*> acciones = c->Toolbar1()->actions();
        // Disables the first actions of the toolbar and stops at its end: with hasta 7 and five
        // actions, the five are disabled. Separators on the bar are actions too and count.
        for (int i = 0; i < hasta && i < acciones.size(); ++i) acciones.at(i)->setEnabled(false);
    };
    registrarEnlaceCartas(std::move(e));
}

}  // namespace cartas

#include "moc_cartas.cpp"
