/*
 * Shows and edits one portions control: a date, a carta, the diners, notes and a grid of the
 * carta's dishes and day's specials with portions for two services. rejilla_ holds the grid's data
 * and pintarRejilla redraws the table from it, so a change goes first to rejilla_, then through
 * Calcular_porcentajes and then to the screen. The percentages also need the totals of other
 * controls, which anteriores reads from the database. Saving runs validarGuardado and then
 * escribirRegistro, which passes the header and rejilla_ on to guardarControl. The end of the file
 * links the window to the main window and the carta window.
 */
#include "control_raciones.h"

#include "menus/consultas_menu.h"

#include "apariencia_control.h"
#include "datos_raciones.h"
#include "impresion_control.h"

#include "sesion/perfil.h"
#include "platform/bd.h"
#include "platform/busqueda_lista.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "platform/tipografia.h"
#include "registro/enlace_control_raciones.h"
#include "registro/lista_registros.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"
#include "shell/rotulos.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QSqlQuery>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace control {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

namespace {

const QString kTituloRaciones = "Control de raciones de la Carta - Nº raciones";
const QColor kGris(0x80, 0x80, 0x80);
const QString kMsgSumar = "Para añadir raciones a una ficha, hacer doble click sobre la celda correspondiente";
const QString kMsgSustituir = "Para modificar el Nº de raciones de una ficha, hacer doble click sobre la celda correspondiente";

// Gathers what the base form needs to know: titles, permission module, help page, query, table,
// key column, size and toolbar. The constructor passes it straight to the base class.
registro::DescripcionRegistro descripcionRaciones() {
    using registro::BotonBarra;
    registro::DescripcionRegistro d;
    d.nombre = "Control_raciones";
    d.reglaNombre = registro::ReglaNombre::Repetible;
    d.titulo = Control_raciones::kTitulo;
    d.tituloBusqueda = "Controles de raciones por nombre de la Carta";
    d.tituloNuevo = Control_raciones::kTitulo + " - Nuevo control de raciones";
    d.mensajeVacia = "No hay ningún Control de raciones dado de alta; se comenzará a crear uno nuevo.";
    d.modulo = acceso::kRaciones;
    d.ayuda = "Ayuda/control_raciones/index.htm";
    d.sqlRegistros = Control_raciones::kSqlRegistros;
    d.tabla = "Control_raciones";
    d.columnaClave = "Id";
    d.filasRegistro = filasRegistroControl();
    // Sizes are in twips, 1440 to the inch: at 96 dots per inch, 12840 by 8460 is 856 by 564
    // pixels.
    d.anchoTwips = 12840;
    d.altoTwips = 8460;
    d.botones = registro::botonesEdicion();
    // The first text of each menu entry is the key that menuPropio compares, so a key changed here
    // must be changed there too. The print entries must also keep the prefix "Imprimir_", because
    // menuPropio tests the print right by that prefix.
    d.botones << BotonBarra::desplegable(
                     "Imprimir", "Imprimir informes",
                     {{"Imprimir_control_actual", "Imprimir control de raciones actual"},
                      {"Imprimir_control_entre_fechas", "Imprimir control de raciones entre fechas"},
                      {"Imprimir_control_carta", "Imprimir control de raciones de una carta entre fechas"}})
              << BotonBarra::separador()
              << BotonBarra::desplegable(
                     "Buscar", "Buscar registro",
                     {{"Buscar_nombre_carta", "Buscar por Nombre de la carta"},
                      {"Buscar_fecha_control", "Buscar por fecha del control de raciones"},
                      {"-", "-"},
                      {"Buscar_nombre_carta_fecha_control", "Buscar por nombre de la carta / fecha del control de raciones"}})
              << BotonBarra::separador();
    d.botones << registro::botonesNavegacion();
    return d;
}

// Makes a new item on each call, because a table widget owns its items and one item cannot sit in
// two cells.
QTableWidgetItem* celdaCabecera(const QString& texto) {
    auto* it = shell::celdaTexto(texto);
    QFont f = it->font();
    f.setBold(true);
    it->setFont(f);
    it->setBackground(QColor(0x00, 0x00, 0x40));
    it->setForeground(Qt::white);
    it->setTextAlignment(Qt::AlignCenter);
    return it;
}

// Width and height go in as 0 because the caller places and sizes the button afterwards with
// colocar.
QToolButton* botonDibujo(QWidget* padre, const QString& nombre, const QString& ayuda, QStyle::StandardPixmap icono) {
    QToolButton* b = shell::botonImagen(padre, nombre, ayuda, icono, 0, 0);
    b->setIconSize(QSize(16, 16));
    return b;
}

}  // namespace

const QString Control_raciones::kTitulo = "Control de raciones de la Carta";
// Id closes the sort, so controls with the same date, carta and diners still have one fixed order.
// situar also compares this text with the query in use to tell the usual order from a search.
const QString Control_raciones::kSqlRegistros =
    "SELECT * FROM [Control_raciones] ORDER BY [Fecha]DESC, Id_Carta, Num_comensales, Id";
// Puts the controls of one carta together, each group from the oldest date to the newest, so a
// search by name reads as that carta's history.
const QString Control_raciones::kSqlBusqueda = "SELECT * FROM [Control_raciones] ORDER BY Id_Carta, Fecha, Num_comensales, Id";

// The index query must keep the same ORDER BY as kSqlRegistros. situar moves through the keys of
// porFecha_ in place of the full query, and a different order here would make the navigation
// buttons jump.
Control_raciones::Control_raciones(QWidget* padre)
    : registro::Formulario_registro(descripcionRaciones(), padre), porFecha_(registro::IndiceRegistros::deConsulta(
          "SELECT Id FROM [Control_raciones] ORDER BY [Fecha]DESC, Id_Carta, Num_comensales, Id")) {
    setWindowTitle(" Control de Raciones");
    setFont(plataforma::fuente("Comic Sans MS", 8.25));

    shell::seccion(this, "Datos generales", 120, 480, 12600);
    // Returns the label so that a caller can still adjust it, as "Nº Comensales" does to line up
    // with its right-aligned box.
    auto etiqueta = [this](const QString& t, int x, int y, int ancho) {
        QLabel* l = shell::rotulo(this, t, kAzulOscuro);
        colocar(l, x, y, ancho, 240);
        return l;
    };
    etiqueta("Fecha", 120, 840, 1215);
    etiqueta("Carta", 1440, 840, 3000);
    etiqueta("Nº Comensales", 11000, 840, 1735)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    fecha_ = new QLineEdit(this);
    fecha_->setObjectName("Fecha");
    shell::cajaFecha(fecha_);
    colocar(fecha_, 120, 1080, 1215, 345);
    registrarCampo(fecha_, shell::kEnterTabula);
    // Lets eventFilter check the date when the box loses the focus and select its text when the
    // box gains it.
    fecha_->installEventFilter(this);

    carta_ = new QComboBox(this);
    carta_->setObjectName("Carta");
    carta_->setEditable(false);
    colocar(carta_, 1440, 1080, 9015, 345);
    registrarCampo(carta_, shell::kEnterTabula);
    // The source of the list is fixed once here. cargar_listas then reloads the box with just a
    // connection and names no query of its own.
    registro::enlazarFuente(carta_, [](plataforma::ConexionBD& bd) { return entradasCartas(cartasDeLista(bd)); });
    // A carta chosen marks the control as changed once its dishes have been read
    // (cartaElegida): one that cannot be read leaves the card, and its flag, as they were. The
    // carta it had, picked again, changes nothing.
    disconnect(carta_, &QComboBox::currentIndexChanged, this, nullptr);
    // Qt emits activated for a choice made by the user and not for one set by code. That is why
    // elegirCartaId has to call cartaElegida itself after moving the list.
    plataforma::conectarOrden(carta_, &QComboBox::activated, this, [this](int) {
        if (plataforma::eleccionCambiada(carta_)) cartaElegida();
    });

    verCarta_ = botonDibujo(this, "Command1", "Ver datos de la Carta", QStyle::SP_FileDialogDetailedView);
    colocar(verCarta_, 10560, 1080, 375, 345);
    plataforma::conectarOrden(verCarta_, &QToolButton::clicked, this, &Control_raciones::Command1_Click);
    rellenar_ = botonDibujo(this, "Rellenar_num_raciones", "Introducir Nº de raciones de forma rápida",
                            QStyle::SP_FileDialogListView);
    colocar(rellenar_, 10980, 1080, 375, 345);
    plataforma::conectarOrden(rellenar_, &QToolButton::clicked, this, &Control_raciones::Rellenar_num_raciones_Click);

    pax_ = new QLineEdit(this);
    pax_->setObjectName("pax");
    pax_->setAlignment(Qt::AlignRight);
    colocar(pax_, 11400, 1080, 1335, 345);
    registrarCampo(pax_, shell::kEnterTabula);
    // Diners: three digits.
    shell::cajaNumerica(pax_, plataforma::TipoValor::Entero, shell::kSeparadorSoloEsCero, 3);

    shell::seccion(this, "Composición de la Carta & Platos del día", 120, 1560, 12600);
    msgTitulo_ = shell::rotulo(this, kMsgSustituir, kGris, 6.75, false);
    msgTitulo_->setObjectName("Msg_Titulo");
    msgTitulo_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    colocar(msgTitulo_, 5640, 1560, 7065, 240);

    // The grid must exist before anything calls pintarRejilla or actualizarQuitar. rejilla_ is
    // still empty here, so this first painting shows the two heading rows alone.
    construirRejilla();
    colocar(fichas_, 150, 1950, 12075, 5085);

    anadir_ = botonDibujo(this, "Añadir_plato_dia", "Añadir nuevo Plato del día", QStyle::SP_FileDialogNewFolder);
    colocar(anadir_, 12360, 1920, 375, 375);
    plataforma::conectarOrden(anadir_, &QToolButton::clicked, this, &Control_raciones::Anadir_plato_dia_Click);
    quitar_ = botonDibujo(this, "Quitar_plato_del_dia", "Quitar Platos del día", QStyle::SP_TrashIcon);
    colocar(quitar_, 12360, 2400, 375, 375);
    // Nothing is marked yet. From here on actualizarQuitar enables the button while rejilla_ has
    // at least one marked row.
    quitar_->setEnabled(false);
    plataforma::conectarOrden(quitar_, &QToolButton::clicked, this, &Control_raciones::Quitar_plato_del_dia_Click);
    sumar_ = botonDibujo(this, "Sumar_valores", "Las nuevas cantidades se sumarán a las ya existentes",
                         QStyle::SP_ArrowUp);
    // A checkable button changes its own state on each click. ponerModo then sets both buttons
    // again, so a click on the mode already active does not leave the pair with neither one
    // pressed.
    sumar_->setCheckable(true);
    colocar(sumar_, 12360, 2880, 375, 375);
    plataforma::conectarOrden(sumar_, &QToolButton::clicked, this, &Control_raciones::Sumar_valores_Click);
    sustituir_ = botonDibujo(this, "Sustituir_valores",
                             "Las cantidades existentes se sustituirán por las nuevas cantidades", QStyle::SP_BrowserReload);
    sustituir_->setCheckable(true);
    colocar(sustituir_, 12360, 3360, 375, 375);
    plataforma::conectarOrden(sustituir_, &QToolButton::clicked, this, &Control_raciones::Sustituir_valores_Click);
    // Opens in replace mode. This has to come after both buttons and msgTitulo_ are made, because
    // ponerModo writes to all three.
    ponerModo(false);

    etiqueta("Observaciones", 120, 7110, 3000);
    observaciones_ = new QPlainTextEdit(this);
    observaciones_->setObjectName("Observaciones");
    observaciones_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    colocar(observaciones_, 120, 7350, 12615, 1005);
    registrarCampo(observaciones_, shell::kTeclasNormales);

    for (QWidget* w : {static_cast<QWidget*>(fecha_), static_cast<QWidget*>(carta_), static_cast<QWidget*>(pax_),
                       static_cast<QWidget*>(observaciones_)})
        shell::pintarCampo(w, shell::kFondoCampo, kTextoCampo);
    setTabOrder(fecha_, carta_);
    setTabOrder(carta_, pax_);
    setTabOrder(pax_, observaciones_);
}

// ---------------------------------------------------------------------------------------------
// The grid

void Control_raciones::construirRejilla() {
    fichas_ = new QTableWidget(this);
    fichas_->setObjectName("Fichas");
    shell::prepararRejilla(fichas_);
    fichas_->setColumnCount(kNumColumnas);
    shell::prepararMarcas(fichas_, Col_marca);
    // Widths in twips by column, where 0 hides the column but keeps its data reachable by number.
    // The visible ones add up to 11820 of the 12075 twips given to the grid.
    const int anchos[kNumColumnas] = {300, 0, 0, 5700, 0, 800, 1140, 800, 1140, 0, 800, 1140};
    for (int c = 0; c < kNumColumnas; ++c) {
        if (anchos[c] == 0) fichas_->setColumnHidden(c, true);
        else fichas_->setColumnWidth(c, plataforma::twipsAPixeles(anchos[c]));
    }
    // Table rows 0 and 1 are headings, so a table row is the rejilla_ row plus 2: a double click
    // on table row 5 edits row 3 of rejilla_. Clicks on the headings are dropped.
    plataforma::conectarOrden(fichas_, &QTableWidget::cellDoubleClicked, this, [this](int fila, int col) {
        if (fila >= 2) entrarRaciones(fila - 2, col);
    });
    // A click in the mark column toggles the mark, and clicks in other columns do nothing here.
    connect(fichas_, &QTableWidget::cellClicked, this, [this](int fila, int col) {
        if (fila >= 2 && col == Col_marca) Seleccionar_Fila(fila - 2);
    });
    pintarRejilla();
}

// Rebuilds the whole table from rejilla_, headings included. Every item is replaced, so an item
// pointer taken before the call must not be used after it, and text written directly into a cell
// is lost unless rejilla_ holds it too.
void Control_raciones::pintarRejilla() {
    // Stops the table from repainting while hundreds of cells may change. It must be switched on
    // again at the end, and for that reason the function has no early return.
    fichas_->setUpdatesEnabled(false);
    // The old spans go first, since the headings set theirs again on each painting.
    fichas_->clearSpans();
    fichas_->setRowCount(2 + rejilla_.size());
    // The two heading rows.
    for (int f = 0; f < 2; ++f)
        for (int c = 0; c < kNumColumnas; ++c) fichas_->setItem(f, c, celdaCabecera(QString()));
    fichas_->item(0, Col_ficha)->setText("Fichas de Producción");
    fichas_->setSpan(0, Col_ficha, 2, 1);
    fichas_->item(0, Col_raciones_S1)->setText("Primer servicio");
    // One row high and two columns wide: the title sits above a portions column and the percentage
    // column to its right. The loop below relies on the same order when it writes to c + 1.
    fichas_->setSpan(0, Col_raciones_S1, 1, 2);
    fichas_->item(0, Col_raciones_S2)->setText("Segundo servicio");
    fichas_->setSpan(0, Col_raciones_S2, 1, 2);
    fichas_->item(0, Col_total)->setText("Totales Carta");
    fichas_->setSpan(0, Col_total, 1, 2);
    for (int c : {int(Col_raciones_S1), int(Col_raciones_S2), int(Col_total)}) {
        fichas_->item(1, c)->setText("Nº rac.");
        fichas_->item(1, c + 1)->setText("Porcentaje");
    }
    QFont pequena = fichas_->font();
    pequena.setPointSizeF(8);
    for (int i = 0; i < rejilla_.size(); ++i) {
        const FilaRacion& f = rejilla_.fila(i);
        const int fila = i + 2;
        for (int c = 0; c < kNumColumnas; ++c) {
            // Day's specials get a mark cell, as they are the rows that can be marked for removal.
            // Other rows get a plain text cell in that column.
            auto* it = c == Col_marca && f.especial() ? shell::celdaMarca() : shell::celdaTexto(f[c]);
            if (c == Col_marca) {
                // celdaMarca is not given the value, so the mark's text is written here for both
                // kinds of cell.
                it->setText(f[c]);
                it->setForeground(Qt::white);
            }
            if (c == Col_ficha) it->setTextAlignment(Qt::AlignCenter);
            else if (c >= Col_raciones_S1) it->setTextAlignment(Qt::AlignCenter);
            if (c == Col_porc_S1 || c == Col_raciones_S2 || c == Col_porc_S2) it->setFont(pequena);
            fichas_->setItem(fila, c, it);
        }
        if (f.cabecera) shell::pintarCabecera(fichas_, fila);
        else shell::pintarFila(fichas_, fila, f[Col_marca] == "1");
        // Runs for every row with its removed flag, after the row's colours are set. A removed row
        // keeps its place in rejilla_ and in the table, which is what keeps the offset of 2 valid
        // for the rows below it.
        shell::quitarFila(fichas_, fila, f.quitada);
    }
    fichas_->setUpdatesEnabled(true);
}

// `fila` counts the rows of rejilla_, without the headings. A row out of range gives an empty
// string; the column is not checked.
QString Control_raciones::celda(int fila, int columna) const {
    return fila >= 0 && fila < rejilla_.size() ? rejilla_.fila(fila)[columna] : QString();
}

// Searches from the top and returns the first dish row with that name, passing over group headings
// and removed rows. An empty `grupo` accepts any group. The result is a rejilla_ row, or -1 when
// nothing matches.
int Control_raciones::filaDe(const QString& ficha, const QString& grupo) const {
    for (int i = 0; i < rejilla_.size(); ++i) {
        const FilaRacion& f = rejilla_.fila(i);
        if (!f.cabecera && !f.quitada && f[Col_ficha] == ficha && (grupo.isEmpty() || f[Col_clasif] == grupo)) return i;
    }
    return -1;
}

// Loads the composition of the carta chosen in the list and repaints. It does not work out the
// percentages: a caller that needs them calls Calcular_porcentajes next, as cartaElegida does.
bool Control_raciones::Mostrar_carta() {
    plataforma::RelojArena espera;
    try {
        const qint64 id = cartaElegidaId();
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // Read in full before idCarta_ or rejilla_ is touched. If it throws, both still describe
        // the old carta, and cartaElegida depends on that to put the list back.
        const auto composicion = composicionCarta(bd, id);
        idCarta_ = id;
        rejilla_.cargarComposicion(composicion);
    } catch (const plataforma::ErrorBD& e) {
        // The carta cannot be read: the grid keeps the carta it showed.
        avisarErrorBD(e);
        return false;
    }
    pintarRejilla();
    actualizarQuitar();
    return true;
}

// Common path for a carta picked by the user or by another window. If the read fails, the list
// goes back to idCarta_, the carta the grid still shows.
void Control_raciones::cartaElegida() {
    if (!Mostrar_carta()) {
        mostrarCarta(idCarta_);
        return;
    }
    Calcular_porcentajes();
    // Set even if the percentages could not be read, because by then the grid already holds
    // another carta.
    establecerModificado(true);
}

// Does in code what a pick in the list does: it moves the list with its signals blocked and then
// runs the same steps.
void Control_raciones::elegirCartaId(qint64 idCarta) {
    mostrarCarta(idCarta);
    cartaElegida();
}

// Moves the list without loading the carta. An id of 0 is passed on as a null key, meaning no
// carta.
void Control_raciones::mostrarCarta(qint64 id) {
    // By its key alone: the list's names carry the number of cartas of one name.
    const QSignalBlocker b(carta_);
    registro::elegirEnLista(carta_, id != 0 ? QVariant(id) : QVariant(), QString());
}

// A null key converts to 0, so callers can treat 0 as "no carta chosen".
qint64 Control_raciones::cartaElegidaId() const { return registro::claveEnLista(carta_).toLongLong(); }

QList<registro::EntradaLista> Control_raciones::entradasCartas(const QList<CartaDeLista>& cartas) {
    QList<registro::EntradaLista> entradas;
    for (const CartaDeLista& c : cartas) entradas << registro::EntradaLista{c.id, c.nombre};
    return entradas;
}

// Reads the other controls' totals and refreshes the grid with them. On a failed read the error
// has been shown already, the grid stays as it was and the result is false.
bool Control_raciones::Calcular_porcentajes() {
    const std::optional<RacionesPorFicha> a = anteriores();
    if (!a) return false;
    rejilla_.Calcular_porcentajes(*a);
    pintarRejilla();
    return true;
}

// The two kinds of "nothing" differ. An empty map means there is nothing to add and the
// calculation can go on; nullopt means the read failed and the user has been told, so callers must
// stop.
std::optional<RacionesPorFicha> Control_raciones::anteriores() {
    // One grouped query gives every running total of the display. With the date blank or not
    // yet whole, the totals are the portions on screen alone.
    const QDate fecha = fechaControl();
    if (!fecha.isValid() || idCarta_ == 0) return RacionesPorFicha{};
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // The control's own id goes along so that its saved rows are left out. The grid already
        // holds its portions, and they would otherwise count twice.
        return totalesAnteriores(bd, idCarta_, Id_control_actual(), fecha);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return std::nullopt;
    }
}

// Asks for one cell and writes the answer to rejilla_ alone. The caller must recalculate and
// repaint afterwards. False means the user cancelled and the cell is unchanged.
bool Control_raciones::preguntarRaciones(int fila, int columna) {
    const bool primero = columna == Col_raciones_S1;
    const QString actual = rejilla_.fila(fila)[columna];
    const QString servicio = primero ? "Primer servicio:" : "Segundo servicio:";
    // The prompt follows the mode: adding starts from "0", so accepting it as it stands adds
    // nothing, while replacing starts from the present value.
    const QString pregunta = "A continuación, introduzca el Nº de raciones de '" + rejilla_.fila(fila)[Col_ficha] +
                             (modoSumar_ ? "' a añadir al " : "' en el ") + servicio;
    // An answer made of one separator alone is 0, as an empty one is.
    const plataforma::Respuesta r =
        shell::Preguntar_Importe(kTituloRaciones, pregunta, plataforma::TipoValor::Raciones,
                                 plataforma::SeparadorSolo::EsCero, modoSumar_ ? QString("0") : actual);
    if (r.cancelada || r.texto == "|") return false;
    rejilla_.ponerCelda(fila, columna, nuevasRaciones(actual, r.texto, modoSumar_));
    return true;
}

// Handles a double click on a dish, with `fila` already counted in rejilla_ rows. Columns other
// than the two portions columns are ignored, as their values are not typed in.
void Control_raciones::entrarRaciones(int fila, int columna) {
    if (fila < 0 || fila >= rejilla_.size()) return;
    if (columna != Col_raciones_S1 && columna != Col_raciones_S2) return;
    // The other controls' totals first: a database that cannot be read asks nothing.
    const std::optional<RacionesPorFicha> a = anteriores();
    if (!a) return;
    if (!rejilla_.fila(fila)[columna].isEmpty() && !preguntarRaciones(fila, columna)) return;
    rejilla_.Calcular_porcentajes(*a);
    pintarRejilla();
    establecerModificado(true);
    // Puts the cursor back on the edited cell after the repaint, with 2 added for the heading
    // rows.
    fichas_->setCurrentCell(fila + 2, columna);
}

// The one place that changes the mode, so that the flag, the two buttons and the hint above the
// grid cannot disagree.
void Control_raciones::ponerModo(bool sumar) {
    modoSumar_ = sumar;
    sumar_->setChecked(sumar);
    sustituir_->setChecked(!sumar);
    msgTitulo_->setText(sumar ? kMsgSumar : kMsgSustituir);
}

void Control_raciones::Sumar_valores_Click() { ponerModo(true); }
void Control_raciones::Sustituir_valores_Click() { ponerModo(false); }

// Quick entry: asks for a service and then goes down the grid asking for each dish in turn.
void Control_raciones::Rellenar_num_raciones_Click() {
    if (carta_->currentText().trimmed().isEmpty()) {
        MsgBox("Primero debe seleccionar una carta", Icono::Pregunta, Botones::Aceptar, kTituloRaciones);
        carta_->setFocus();
        return;
    }
    const plataforma::Respuesta r = shell::Preguntar_ListBox(
        kTituloRaciones, "A continuación, seleccione el servicio del cual va a introducir las raciones:", QString(),
        shell::PosX_dialogos, int(shell::PosY_dialogos), 0, 0, {"Primer servicio", "Segundo servicio"});
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    const int columna = r.texto == "Primer servicio" ? Col_raciones_S1 : Col_raciones_S2;
    // Read once for the whole run. The totals depend on the date, the carta and the control, and
    // none of these changes between one question and the next.
    const std::optional<RacionesPorFicha> a = anteriores();
    if (!a) return;
    establecerModificado(true);
    for (int i = 0; i < rejilla_.size(); ++i) {
        const FilaRacion& f = rejilla_.fila(i);
        // Removed rows and rows without a first-service value are passed over with no question.
        // Cancelling one question ends the run, and the answers given before it stay in the grid.
        if (!f.quitada && !f[Col_raciones_S1].isEmpty() && !preguntarRaciones(i, columna)) {
            pintarRejilla();
            return;
        }
        // Done after each row so that the new figures are on screen before the next question.
        rejilla_.Calcular_porcentajes(*a);
        pintarRejilla();
    }
    pax_->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Day's specials

void Control_raciones::actualizarQuitar() { quitar_->setEnabled(rejilla_.numMarcadas() > 0); }

// Toggles the mark of a day's special and repaints just that row instead of the whole grid. The
// cell's text is refreshed by hand because pintarRejilla, which normally writes it, is not called.
void Control_raciones::Seleccionar_Fila(int fila) {
    if (fila < 0 || fila >= rejilla_.size() || rejilla_.fila(fila).quitada) return;
    if (rejilla_.alternarMarca(fila)) shell::pintarFila(fichas_, fila + 2, rejilla_.fila(fila)[Col_marca] == "1");
    if (auto* it = fichas_->item(fila + 2, Col_marca)) it->setText(rejilla_.fila(fila)[Col_marca]);
    actualizarQuitar();
}

// Adds a special in two questions, classification and then dish. Every database read comes before
// anadirEspecial, so a cancelled question or a failed read leaves the grid untouched.
void Control_raciones::Anadir_plato_dia_Click() {
    // The classification by the key of the entry picked (the empty first item: every one).
    QList<registro::EntradaLista> clasificaciones;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        clasificaciones = registro::entradasDeGuardadas(bd, "SELECT NUMCLASI, CLASIFICACION FROM CLASIFICACION");
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    const registro::EntradaElegida clasif = registro::elegirEntrada(
        "Paso 1/2 - Añadir Plato del día al Control",
        "A continuación, seleccione la Clasificación del Plato del día que desea añadir al Control de raciones:\n\n"
        "[Si no selecciona ninguna Clasificación, se tendrán en cuenta TODAS las Clasificaciones]",
        clasificaciones);
    if (clasif.respuesta.sinRespuesta()) return;
    // With no classification picked the key is null and becomes 0, which stands for the "all
    // classifications" offered in the question.
    const menus::ListaFichas lista = listaPlatosDelDia(clasif.clave.toLongLong());
    const plataforma::Respuesta plato = shell::Preguntar_ListBox_RS(
        "Paso 2/2 - Añadir Plato del día al Control",
        "A continuación, seleccione el Plato del día a añadir al Control de raciones:", QString(), lista.sql(),
        "NOMBREFICHA", 0, 0, 0, 9000, 0);
    // The empty entry adds nothing.
    if (plato.cancelada || plato.texto == "|" || plato.texto.trimmed().isEmpty()) return;
    // The item chosen names one sheet (two of one name carry their numbers): its key.
    RejillaRaciones::Especial e;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        e.idFicha = lista.clave(bd, plato.texto);
        // A key that was found brings the sheet's own name, since the text picked may carry a
        // number added to tell two equal names apart. Without a key the picked text is used.
        e.nombre = e.idFicha != 0 ? menus::Nombre_Ficha(bd, e.idFicha) : plato.texto;
    } catch (const plataforma::ErrorBD& err) {
        avisarErrorBD(err);
        return;
    }
    // Compared by key and not by name, so two different sheets that share a name can both be
    // added.
    if (rejilla_.especialRepetido(e.idFicha)) {
        MsgBox("El Plato del día (" + e.nombre.trimmed().toUpper() +
                   ") ya se encuentra en el Control de raciones dentro 'PLATOS DEL DÍA'.",
               Icono::Informacion, Botones::Aceptar, "Añadir Plato del día al Control");
        return;
    }
    double previo = 0;
    try {
        plataforma::RelojArena espera;
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // A special saved with this control, removed on screen and now added again, gets back its
        // saved portions. One that was never saved starts at 0 in both services.
        const auto guardadas = racionesGuardadas(bd, Id_control_actual()).value({e.idFicha, kPlatosDelDia});
        e.s1 = plataforma::redondear(guardadas.first, 1);
        e.s2 = plataforma::redondear(guardadas.second, 1);
        const QDate fecha = fechaControl();
        // Without a whole date there is no "before" to add up, so `previo` stays 0.
        if (fecha.isValid()) {
            const auto p =
                totalesAnteriores(bd, idCarta_, Id_control_actual(), fecha).value({e.idFicha, kPlatosDelDia});
            // Both services count in a single total: 12 portions in the first and 8 in the second
            // give 20.
            previo = p.first + p.second;
        }
    } catch (const plataforma::ErrorBD& err) {
        avisarErrorBD(err);
        return;
    }
    rejilla_.anadirEspecial(e, previo);
    pintarRejilla();
    establecerModificado(true);
}

// The totals are read before any question, so a database error comes up while nothing has been
// removed.
void Control_raciones::Quitar_plato_del_dia_Click() {
    const std::optional<RacionesPorFicha> a = anteriores();
    if (!a) return;
    // The function passed in asks about one dish by name, so each marked dish can be kept or
    // removed on its own. The result is how many were really removed.
    const int quitadas = rejilla_.quitarMarcadas([](const QString& nombre) {
        return MsgBox("¿Está seguro de que desea quitar del Control de raciones el Plato del día '" + nombre + "'?",
                      Icono::Pregunta, Botones::SiNo, "Quitar Plato del día del Control") == Boton::Si;
    });
    // Answering no to everything does not mark the control as changed.
    if (quitadas > 0) establecerModificado(true);
    rejilla_.Calcular_porcentajes(*a);
    pintarRejilla();
    actualizarQuitar();
}

// ---------------------------------------------------------------------------------------------
// Showing, new, save, delete

bool Control_raciones::fechaVacia() const { return shell::estadoFechaCaja(fecha_) == plataforma::EstadoFecha::Vacia; }

// Gives an invalid date when the box does not hold a whole one, so callers test isValid before
// using it.
QDate Control_raciones::fechaControl() const { return shell::fechaCaja(fecha_); }

// Rejects just a wrongly written date. A blank one passes, so the user can leave the box empty for
// now; validarGuardado refuses the blank date on its own.
bool Control_raciones::comprobarFecha() {
    if (shell::estadoFechaCaja(fecha_) != plataforma::EstadoFecha::Incorrecta) return true;
    MsgBox("Fecha incorrecta", Icono::Exclamacion, Botones::Aceptar, "Error");
    fecha_->setFocus();
    fecha_->selectAll();
    return false;
}

registro::Formulario_registro::Situacion Control_raciones::situar(plataforma::ConexionBD& bd, Paso paso,
                                                                  const QVariant& clave) {
    // The usual order comes from the keys kept in memory; a search's own query is read whole.
    if (SQL_registros() != kSqlRegistros) return Formulario_registro::situar(bd, paso, clave);
    // The index gives the key of the control to show, and this query reads that single row.
    return situarPorIndice(bd, paso, clave, porFecha_, "SELECT * FROM [Control_raciones] WHERE Id = ?");
}

void Control_raciones::limpiar_pantalla() {
    // Blocked so that emptying the boxes is not taken for typing by whatever listens to them. The
    // blockers release the signals when the function ends.
    QSignalBlocker b1(fecha_), b2(carta_), b3(pax_), b4(observaciones_);
    fecha_->clear();
    registro::vaciarLista(carta_);
    pax_->clear();
    observaciones_->clear();
    idCarta_ = 0;
    rejilla_.vaciar();
    pintarRejilla();
    actualizarQuitar();
}

// Fills the card from one stored row. Database errors are not caught here and reach the caller,
// which owns the connection.
void Control_raciones::mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) {
    {
        // The braces limit the blocking to the time the boxes are being filled; the grid work
        // below runs with their signals restored.
        QSignalBlocker b1(fecha_), b2(carta_), b3(pax_), b4(observaciones_);
        const QDate f = plataforma::FechaDesdeBD(fila.value("Fecha"));
        shell::mostrarFecha(fecha_, f);
        shell::mostrarValor(pax_, fila.value("Num_comensales"));
        observaciones_->setPlainText(fila.value("Observaciones").toString());
        // The control's carta by its key: two cartas of one name stay apart.
        idCartaDelControl_ = fila.value("Id_Carta").isNull() ? 0 : fila.value("Id_Carta").toLongLong();
        mostrarCarta(idCartaDelControl_);
    }
    const qint64 id = fila.value("Id").toLongLong();
    // Read back from the list, so the grid is loaded for the carta the list really shows.
    idCarta_ = cartaElegidaId();
    // The order matters: the composition creates the rows, the saved portions are then put on
    // them, and the saved specials are added after that. The percentages come last because they
    // need all the portions in place.
    rejilla_.cargarComposicion(composicionCarta(bd, idCarta_));
    rejilla_.ponerRaciones(racionesGuardadas(bd, id));
    rejilla_.anadirEspecialesGuardados(especialesGuardados(bd, id));
    // The running totals leave out the stored rows of the control shown: its key is known
    // only after the base has taken the row, so they are computed with it here.
    const QDate fecha = fechaControl();
    RacionesPorFicha anteriores;
    if (fecha.isValid() && idCarta_ != 0) anteriores = totalesAnteriores(bd, idCarta_, id, fecha);
    rejilla_.Calcular_porcentajes(anteriores);
    pintarRejilla();
    actualizarQuitar();
}

QWidget* Control_raciones::primerCampo() const { return fecha_; }

// Proposes today's date with the box's signals blocked, and leaves it selected so that typing
// replaces it at once.
void Control_raciones::prepararNuevo() {
    QSignalBlocker b(fecha_);
    idCartaDelControl_ = 0;
    shell::mostrarFecha(fecha_, QDate::currentDate());
    fecha_->setFocus();
    fecha_->selectAll();
    actualizarQuitar();
}

// Must run before escribirRegistro, because it also notes in idCartaGuardar_ the key of the carta
// to save. A missing field or a wrong date returns false after telling the user.
bool Control_raciones::validarGuardado() {
    if (carta_->currentText().trimmed().isEmpty() || fechaVacia()) {
        MsgBox(shell::mensajeObligatorios("Los siguientes campos son obligatorios:", {"Fecha", "Nombre de la Carta"}),
               Icono::Exclamacion, Botones::Aceptar, "Campos obligatorios");
        return false;
    }
    if (!comprobarFecha()) return false;
    idCartaGuardar_ = cartaElegidaId();
    return true;
}

// Hands the header and rejilla_ to guardarControl. A null id is passed as 0, meaning a control not
// yet stored, and the key returned is the one the form goes on with.
QVariant Control_raciones::escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) {
    plataforma::RelojArena espera;
    CabeceraControl c;
    c.fecha = fechaControl();
    c.pax = pax_->text().trimmed();
    c.observaciones = observaciones_->toPlainText();
    c.idCarta = idCartaGuardar_;
    // Trimming serves just to detect a blank name; any other text is saved exactly as the list
    // shows it.
    c.carta = carta_->currentText().trimmed().isEmpty() ? QString() : carta_->currentText();
    const qint64 nuevo = guardarControl(bd, id.isNull() ? 0 : id.toLongLong(), c, rejilla_);
    // Set after the write, so an error thrown by guardarControl leaves the previous carta on
    // record.
    idCartaDelControl_ = idCartaGuardar_;
    return nuevo;
}

void Control_raciones::borrarFila(plataforma::ConexionBD& bd, const QVariant& id) { borrarControl(bd, id.toLongLong()); }

// ---------------------------------------------------------------------------------------------
// The carta list and the carta window

void Control_raciones::cargar_listas() {
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        registro::cargarLista(carta_, bd);
    } catch (const plataforma::ErrorBD& e) {
        avisarErrorBD(e);
        return;
    }
    // Leaves no carta chosen after a reload, so whoever calls this must then show a control or
    // pick a carta. After a failed read this step is not reached.
    mostrarCarta(0);
}

// Sorted from the oldest date, unlike the form's usual order, so the first control found is the
// earliest one made with that carta.
bool Control_raciones::Localizar_Carta_Id(qint64 idCarta) {
    return mostrarPrimero("SELECT * FROM [Control_raciones] WHERE [Id_Carta]=? ORDER BY [Fecha]ASC, Id", {idCarta});
}

void Control_raciones::desactivarBotones(int hasta) {
    const QList<QAction*> acciones = Toolbar1()->actions();
    // Counts toolbar positions, separators included. The second test lets a caller pass a number
    // larger than the toolbar, such as 20, to disable everything.
    for (int i = 0; i < hasta && i < acciones.size(); ++i) acciones[i]->setEnabled(false);
}

// Opens the chosen carta in its own window. It goes through the functions of EnlaceCartas, so this
// file does not need that window's class.
void Control_raciones::Command1_Click() {
    shell::MDI* mdi = shell::MDI::existente();
    if (mdi)
        if (QAction* it = mdi->item("menu_cartas"); it && !it->isEnabled()) {
            // The main window's menu entry serves as the permission test: if it is disabled, the
            // button here must not be another way in.
            MsgBox("No tiene permiso para acceder al módulo de Cartas.", Icono::Informacion, Botones::Aceptar,
                   "Ver detalle");
            return;
        }
    // The carta chosen, by its key.
    const qint64 idCarta = cartaElegidaId();
    if (idCarta == 0 || !mdi) return;
    plataforma::RelojArena espera;
    QWidget* w = mdi->abrirVentana("Cartas");
    const cartas::EnlaceCartas& e = cartas::enlaceCartas();
    if (!w) return;
    // What is typed in the carta window is not replaced without asking.
    auto* r = qobject_cast<registro::Formulario_registro*>(w);
    if (r && !r->cederRegistro()) return;
    // The first load is stopped before the lists are filled and the carta located, so that it does
    // not replace the carta asked for. Each function is tested first because the link may not have
    // it set.
    if (e.detenerPrimeraCarga) e.detenerPrimeraCarga(w);
    if (e.cargar_listas) e.cargar_listas(w);
    if (e.desactivarBotones) e.desactivarBotones(w, 20);
    // Taken before the search, so that an error reported during the search can be told from
    // earlier ones.
    const int errores = plataforma::erroresAvisados();
    // Not shown (deleted by another program, or unreadable): said once, and a window opened for
    // it alone closes.
    if (e.Localizar_Carta && !e.Localizar_Carta(w, idCarta) && r) r->noMostradoParaOtraVentana(errores);
}

// ---------------------------------------------------------------------------------------------
// Searches and prints

namespace {
// The controls of the cartas named as the bound text (plataforma::claveNombre).
const QString kCartasDelNombre = "Id_Carta IN (SELECT IdMenu FROM Carta WHERE " + plataforma::sqlMismoNombre("nombre") + ")";
}  // namespace

void Control_raciones::Buscar_nombre_carta() {
    const QString& titulo = descripcion().tituloBusqueda;
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        titulo,
        "Introduzca el nombre de la carta cuyos controles de raciones desea localizar (basta con introducir las "
        "primeras letras):",
        QString(), shell::sqlNombresUnaVez("Carta", "Nombre"), "Nombre");
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    // A search by name: the controls of every carta of that name.
    buscarRegistro(kSqlBusqueda, kCartasDelNombre, {plataforma::claveNombre(r.texto)}, titulo);
}

// Cancelling, "|" and an empty answer end the search quietly; a date that cannot be read gets a
// message. In either case the control on screen stays.
void Control_raciones::Buscar_fecha_control() {
    const QString titulo = "Controles de raciones por fecha";
    const plataforma::Respuesta r = shell::Preguntar_Fecha(
        titulo, "Introduzca la fecha del control de raciones a localizar:", "##/##/####", plataforma::kFechaVaciaMascara);
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    const QDate d = plataforma::LeerFecha(r.texto.trimmed());
    if (!d.isValid()) {
        MsgBox("Fecha incorrecta", Icono::Exclamacion, Botones::Aceptar, "Error");
        return;
    }
    // Compares the first ten characters of the stored value, so a time stored after the date does
    // not prevent a match.
    buscarRegistro(kSqlBusqueda, "substr(Fecha, 1, 10) = ?", {plataforma::FechaBD(d)}, titulo);
}

// Asks for both values before searching, so cancelling the second question also drops the first.
void Control_raciones::Buscar_nombre_carta_fecha_control() {
    const QString titulo1 = "Paso 1/2 - Controles de raciones por nombre y fecha";
    const QString titulo2 = "Paso 2/2 - Controles de raciones por nombre y fecha";
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        titulo1,
        "Introduzca el nombre de la carta cuyos controles de raciones desea localizar (basta con introducir las "
        "primeras letras):",
        QString(), shell::sqlNombresUnaVez("Carta", "Nombre"), "Nombre");
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    const plataforma::Respuesta f = shell::Preguntar_Fecha(
        titulo2, "Introduzca la fecha de los controles de raciones a localizar:", "##/##/####", plataforma::kFechaVaciaMascara);
    if (f.cancelada || f.texto == "|" || f.texto.isEmpty()) return;
    const QDate d = plataforma::LeerFecha(f.texto.trimmed());
    if (!d.isValid()) {
        MsgBox("Fecha incorrecta", Icono::Exclamacion, Botones::Aceptar, "Error");
        return;
    }
    // The two values are bound in the order of their marks in the condition: the name inside
    // kCartasDelNombre first, then the date.
    buscarRegistro(kSqlBusqueda, kCartasDelNombre + " AND substr(Fecha, 1, 10) = ?",
                   {plataforma::claveNombre(r.texto), plataforma::FechaBD(d)}, titulo2);
}

// Receives the keys set in descripcionRaciones. A key it does not know does nothing.
void Control_raciones::menuPropio(const QString& clave) {
    if (clave == "Buscar_nombre_carta") Buscar_nombre_carta();
    else if (clave == "Buscar_fecha_control") Buscar_fecha_control();
    else if (clave == "Buscar_nombre_carta_fecha_control") Buscar_nombre_carta_fecha_control();
    else if (clave.startsWith("Imprimir_")) {
        // One test covers all the print entries, so a new one whose key starts with "Imprimir_" is
        // covered without further code.
        if (!tienePermiso('I')) {
            MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar, "Imprimir informes");
            return;
        }
        if (clave == "Imprimir_control_actual") Imprimir_control_actual(Id_control_actual());
        else if (clave == "Imprimir_control_entre_fechas") Imprimir_control_entre_fechas();
        else if (clave == "Imprimir_control_carta") Imprimir_control_carta();
    }
}

// ---------------------------------------------------------------------------------------------
// Events

bool Control_raciones::eventFilter(QObject* o, QEvent* e) {
    // A read-only date cannot have been changed by the user, so it is not checked on leaving.
    if (o == fecha_ && e->type() == QEvent::FocusOut && !fecha_->isReadOnly()) {
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        // Switching to another window or opening a popup also takes the focus away, but the user
        // has not finished with the box. Checking then would interrupt with a message about a
        // half-typed date.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) comprobarFecha();
    }
    if (o == fecha_ && e->type() == QEvent::FocusIn) fecha_->selectAll();
    // The event always goes on to the base class, so the checks here add to its handling and do
    // not replace it.
    return registro::Formulario_registro::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------

void registrarVentanaControlRaciones() {
    // The main window keeps a function that makes the window, so nothing is built until it is
    // opened.
    shell::MDI::registrarVentana("Control_raciones", "Control de Raciones", [] { return new Control_raciones; });
    cartas::EnlaceControlRaciones e;
    // Gives null for a window of another class, so each linked function below then does nothing,
    // or returns false in Localizar_Carta.
    auto ventana = [](QWidget* w) { return qobject_cast<Control_raciones*>(w); };
    e.detenerPrimeraCarga = [ventana](QWidget* w) {
        if (auto* v = ventana(w)) v->detenerPrimeraCarga();
    };
    e.cargar_listas = [ventana](QWidget* w) {
        if (auto* v = ventana(w)) v->cargar_listas();
    };
    e.Localizar_Carta = [ventana](QWidget* w, qint64 idCarta) {
        auto* v = ventana(w);
        return v && v->Localizar_Carta_Id(idCarta);
    };
    e.nuevo_Click = [ventana](QWidget* w) {
        if (auto* v = ventana(w)) v->nuevo_Click();
    };
    // elegirCartaId works out the percentages with the date that was in the box before. They are
    // worked out again once the new date is in place, because the totals of the other controls
    // depend on it.
    e.fijarCartaYFecha = [ventana](QWidget* w, qint64 idCarta, const QString& fecha) {
        if (auto* v = ventana(w)) {
            v->elegirCartaId(idCarta);
            v->Fecha()->setText(fecha);
            v->Calcular_porcentajes();
        }
    };
    e.desactivarBotones = [ventana](QWidget* w, int hasta) {
        if (auto* v = ventana(w)) v->desactivarBotones(hasta);
    };
    cartas::registrarEnlaceControlRaciones(std::move(e));
}

}  // namespace control

#include "moc_control_raciones.cpp"
