/*
 * Gives the composition windows their shared behaviour: a record with a name, a date and a grid of
 * dishes under classification headings, worded by TextosComposicion. Toolbar and menu keys enter
 * through botonPropio and menuPropio, which handle the common ones and pass the rest on. A search
 * sets one of the SQL orders, and situar finds the matching key index by comparing that text.
 * Commands that add, replace or remove dishes then refresh the cost, the unsaved flag and the
 * buttons. Pop-up commands act on the window that last opened a pop-up, held in one static
 * pointer.
 */
#include "formulario_composicion.h"

#include "sesion/perfil.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/informes/trabajo.h"
#include "platform/orden_textos.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "registro/filas_enlazadas.h"
#include "registro/lista_registros.h"
#include "consultas_menu.h"
#include "servicio_menu.h"
#include "sheets/consultas_ficha.h"
#include "sheets/fichas_produccion.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>

#include <tuple>

namespace menus {

namespace {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

using plataforma::px;

const QString kSaltos = "\r\n\r\n";
const QString kNuevaSiNada = "[Si desea añadir una nueva Ficha de Producción, no seleccione nada]";

// Builds a reader that fetches only the keys, in the given order, so that an index can hold the
// sequence without loading the records.
registro::IndiceRegistros::Lector claves(const QString& tabla, OrdenComposicion orden) {
    return registro::IndiceRegistros::deConsulta(sqlComposicion(tabla, orden, "IdMenu"));
}

}  // namespace

QString sqlComposicion(const QString& tabla, OrdenComposicion orden, const QString& columnas) {
    // IdMenu closes each order so that records with the same name or date keep a fixed sequence;
    // without it, stepping to the next record could skip or repeat one.
    const QString por = orden == OrdenComposicion::PorNombre  ? plataforma::sqlOrdenNombre("nombre") + " ASC, IdMenu"
                        : orden == OrdenComposicion::PorFecha ? QString("Fecha DESC, IdMenu")
                                                              : QString("Fecha ASC, IdMenu");
    return "SELECT " + columnas + " FROM " + tabla + " ORDER BY " + por;
}

registro::DescripcionRegistro descripcionComposicion(const QString& tabla, const QString& mensajeDuplicado) {
    registro::DescripcionRegistro d;
    d.tabla = tabla;
    // Newest date first is the starting order, the one situar falls back to when the SQL is
    // neither of the two search orders.
    d.sqlRegistros = sqlComposicion(tabla, OrdenComposicion::PorFecha);
    d.columnaClave = "IdMenu";
    d.reglaNombre = registro::ReglaNombre::Unico;
    d.columnaNombre = "nombre";
    d.mensajeDuplicado = mensajeDuplicado;
    d.anchoTwips = 14835;
    // Its frame, title bar and borders included, fits the work area of a maximised main window
    // on a 1366 × 768 screen with a 40 px panel (618 px high, the window at 8 px from its top).
    d.altoTwips = 8730;
    d.botones = registro::botonesEdicion();
    return d;
}

// The parent widget owns the label. Position and width go through px like the rest of the layout,
// and the height is fixed at 240 of the same units.
QLabel* etiqueta(QWidget* padre, const QString& texto, int x, int y, int ancho, Qt::Alignment a) {
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet("color: rgb(0, 0, 64);");
    l->setAlignment(a | Qt::AlignVCenter);
    l->setGeometry(px(x), px(y), px(ancho), px(240));
    return l;
}

// Wraps its text within the given box, so the caller must pass a height that holds all the lines;
// the label does not grow by itself.
QLabel* nota(QWidget* padre, const QString& texto, int x, int y, int ancho, int alto) {
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setPointSizeF(6.75);
    l->setFont(f);
    l->setWordWrap(true);
    l->setStyleSheet("color: rgb(0, 0, 128);");
    l->setGeometry(px(x), px(y), px(ancho), px(alto));
    return l;
}

namespace {
// Works on its own copy, so that the search title can be added inside the constructor's
// initialiser list, before the base class receives the description.
registro::DescripcionRegistro conBusqueda(registro::DescripcionRegistro d, const QString& titulo) {
    d.tituloBusqueda = titulo;
    return d;
}
}  // namespace

// The order of initialisation matters: the base class reads the search title from textos before it
// is moved into t_, and the three key indexes read the table name from t_, so t_ must be set up
// before them.
Formulario_composicion::Formulario_composicion(registro::DescripcionRegistro descripcion, TextosComposicion textos,
                                               QWidget* padre)
    : registro::Formulario_registro(conBusqueda(std::move(descripcion), textos.tituloBuscarNombre), padre),
      t_(std::move(textos)),
      porFecha_(claves(t_.tabla, OrdenComposicion::PorFecha)),
      porNombre_(claves(t_.tabla, OrdenComposicion::PorNombre)),
      porFechaAsc_(claves(t_.tabla, OrdenComposicion::PorFechaAscendente)) {
    // The "Desplegables" button has no use in these windows.
    if (QAction* a = boton("Desplegables")) a->setVisible(false);
    // A click on the toolbar commits the open cell editors first.
    Toolbar1()->installEventFilter(this);
    // An action can also be triggered without a mouse press on the toolbar, from the keyboard for
    // instance, and the event filter would not see that.
    connect(Toolbar1(), &QToolBar::actionTriggered, this, [this] { confirmarEdiciones(); });
}

// This text and the one below also serve as identity: situar compares them with the current SQL to
// choose an index. A search must therefore use these methods and not write an equivalent query of
// its own.
QString Formulario_composicion::sqlPorNombre() const { return sqlComposicion(t_.tabla, OrdenComposicion::PorNombre); }
QString Formulario_composicion::sqlPorFechaAscendente() const {
    return sqlComposicion(t_.tabla, OrdenComposicion::PorFechaAscendente);
}

QWidget* Formulario_composicion::campo(const QString& nombre) const { return findChild<QWidget*>(nombre); }

bool Formulario_composicion::soloConsulta() const { return estado() == Estado::DetalleConsulta; }

registro::Formulario_registro::Situacion Formulario_composicion::situar(plataforma::ConexionBD& bd, Paso paso,
                                                                        const QVariant& clave) {
    // The order comes from the keys kept in memory; only the record shown is read.
    registro::IndiceRegistros& indice = SQL_registros() == sqlPorNombre()             ? porNombre_
                                        : SQL_registros() == sqlPorFechaAscendente() ? porFechaAsc_
                                                                                      : porFecha_;
    // The table name is part of the text because a statement cannot bind it; the key itself is
    // passed as a bound value.
    return situarPorIndice(bd, paso, clave, indice, "SELECT * FROM " + t_.tabla + " WHERE IdMenu = ?");
}

// ---------------------------------------------------------------------------------------------
// Controls

void Formulario_composicion::crearListas(const QFont& fuente, const QString& tablaPlatos) {
    clasificaciones_ = new QComboBox(this);
    clasificaciones_->setObjectName("Clasificaciones");
    clasificaciones_->setEditable(true);
    shell::limitarAColumna(clasificaciones_, tablaPlatos, "clasif");
    // Typing a new classification does not add it to the list by itself; Anadir_fichas_Click adds
    // it once a dish has gone in under it.
    clasificaciones_->setInsertPolicy(QComboBox::NoInsert);
    clasificaciones_->setFont(fuente);
    columnas_ = new QListWidget(this);
    columnas_->setObjectName("Columnas_visibles");
    columnas_->setFont(fuente);
}

void Formulario_composicion::mostrarNombreYFecha(const QSqlRecord& fila) {
    nombre_->setText(fila.value("nombre").toString());
    shell::mostrarFecha(fecha_, plataforma::FechaDesdeBD(fila.value("Fecha")));
}

void Formulario_composicion::conectarControles() {
    // The buttons, the grid, the column list and the date field must already exist when this runs,
    // since the connections and the event filter are attached to them directly.
    const std::pair<QToolButton*, void (Formulario_composicion::*)()> botones[] = {
        {anadirFicha_, &Formulario_composicion::Anadir_fichas_Click},
        {subir_, &Formulario_composicion::Subir_ficha_Click},
        {bajar_, &Formulario_composicion::Bajar_ficha_Click},
        {quitarFichas_, &Formulario_composicion::Quitar_fichas_Click}};
    // The method pointer is copied into the lambda under a new name, because the loop variable is
    // gone by the time the button is clicked.
    for (const auto& [b, orden] : botones)
        plataforma::conectarOrden(b, &QToolButton::clicked, this, [this, o = orden] { (this->*o)(); });
    connect(fichas_, &RejillaMenu::editado, this, [this] { establecerModificado(true); });
    connect(fichas_, &RejillaMenu::marcasCambiadas, this, [this] { Activar_y_desactivar_botones(); });
    plataforma::conectarOrden(columnas_, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        // itemChanged also fires while llenarColumnas is creating and ticking the items; the flag
        // keeps those changes from being taken for the user's.
        if (!columnasCargadas_) return;
        if (columnas_->row(it) == 0 && it->checkState() != Qt::Checked) {
            MsgBox("Esta columna es obligatoria", Icono::Informacion, Botones::Aceptar, "Columnas visibles");
            // Ticking the first column again would raise itemChanged once more; with signals
            // blocked, the tick is put back without running this handler a second time.
            QSignalBlocker b(columnas_);
            it->setCheckState(Qt::Checked);
        }
        aplicarColumnas();
    });
    fecha_->installEventFilter(this);
}

void Formulario_composicion::llenarColumnas(const QStringList& columnas) {
    // Lowered for as long as the list is being refilled and raised at the end, so the grid's
    // columns are not reapplied once per item.
    columnasCargadas_ = false;
    columnas_->clear();
    for (const QString& t : columnas) {
        auto* it = new QListWidgetItem(t, columnas_);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    columnasCargadas_ = true;
}

void Formulario_composicion::cargarClasificaciones(plataforma::ConexionBD& bd) {
    QStringList clasif;
    // Each classification once, however older menus spell it.
    QSqlQuery q = bd.consulta(shell::sqlNombresUnaVez("menus_fichas", "clasif"));
    while (plataforma::siguienteFila(q)) clasif << q.value(0).toString();
    mostrarClasificaciones(clasif);
}

// Takes the list by value because it sorts it. The previous entries are dropped first, so calling
// it again does not pile up repeats.
void Formulario_composicion::mostrarClasificaciones(QStringList clasificaciones) {
    plataforma::ordenarTextos(clasificaciones);
    clasificaciones_->clear();
    clasificaciones_->addItems(clasificaciones);
    // Filling an empty combo box selects its first entry; clearing the selection makes the user
    // choose a classification before adding a dish.
    clasificaciones_->setCurrentIndex(-1);
}

// An empty text means the header passed its check. Otherwise the title decides where the focus
// goes: "Error" leads to the date, any other title to the name, so a caller that changes its title
// also changes the field selected.
bool Formulario_composicion::avisoCabecera(const QString& texto, const QString& titulo) {
    if (texto.isEmpty()) return true;
    MsgBox(texto, Icono::Exclamacion, Botones::Aceptar, titulo);
    QLineEdit* foco = titulo == "Error" ? fecha_ : nombre_;
    foco->setFocus();
    foco->selectAll();
    return false;
}

// True when no cell is being edited or the open editor has text. It must run before
// confirmarEdiciones, because it looks at the editor while it is still open.
bool Formulario_composicion::celdaEditadaLlena(RejillaMenu* rejilla) {
    if (!rejilla->editando() || !rejilla->editor()->text().isEmpty()) return true;
    MsgBox("La celda no puede estar vacía.", Icono::Exclamacion, Botones::Aceptar, "Verificación");
    rejilla->editor()->setFocus();
    return false;
}

void Formulario_composicion::confirmarEdiciones() { fichas_->confirmarEdicion(); }

void Formulario_composicion::Activar_y_desactivar_botones() {
    const int n = fichas_->marcadas();
    const bool consulta = soloConsulta();
    // Removing works on any number of ticked dishes, while moving up or down needs exactly one. A
    // window in consultation mode keeps all three buttons off whatever is ticked.
    quitarFichas_->setEnabled(!consulta && n != 0);
    subir_->setEnabled(!consulta && n == 1);
    bajar_->setEnabled(!consulta && n == 1);
}

// Returns whether the date can stand. On a wrong date it puts the focus back with the text
// selected, so typing replaces it.
bool Formulario_composicion::Fecha_LostFocus() {
    if (AlmacenMenus::fechaValida(shell::textoFecha(fecha_))) return true;
    MsgBox("Fecha incorrecta", Icono::Exclamacion, Botones::Aceptar, "Error");
    fecha_->setFocus();
    fecha_->selectAll();
    return false;
}

bool Formulario_composicion::eventFilter(QObject* o, QEvent* e) {
    if (o == Toolbar1() && e->type() == QEvent::MouseButtonPress) confirmarEdiciones();
    // Going to another window or opening a pop-up is not leaving the field, so the date is not
    // checked then; otherwise switching to another program halfway through a date would raise the
    // message. A read-only date is not checked either.
    if (o == fecha_ && e->type() == QEvent::FocusOut && !fecha_->isReadOnly()) {
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) Fecha_LostFocus();
    }
    return registro::Formulario_registro::eventFilter(o, e);
}

void Formulario_composicion::Guardar_datos_para_ver_detalle() { guardarConPermiso(); }

// ---------------------------------------------------------------------------------------------
// Toolbar

bool Formulario_composicion::puedeImprimir(bool deFichas) {
    // Printing sheets needs two rights, the sheets' own and then this window's; without deFichas
    // only the second is asked. The user is told of the first one missing.
    if (deFichas && !acceso::Permisos_I[acceso::kFichas]) {
        MsgBox("No tiene permiso para imprimir informes de Fichas de Producción.", Icono::Informacion,
               Botones::Aceptar, "Imprimir informes");
        return false;
    }
    if (!tienePermiso('I')) {
        MsgBox("No tiene permiso para imprimir informes.", Icono::Informacion, Botones::Aceptar, "Imprimir informes");
        return false;
    }
    return true;
}

void Formulario_composicion::botonPropio(const QString& clave) {
    plataforma::ejecutarOrdenDelUsuario([this, &clave] {
        if (clave != "Guardar_como") return botonComposicion(clave);
        avisoCambiosSinPermiso();
        // Pending changes are settled before the copy is made, and a refusal here ends the command
        // with nothing written.
        if (!Preguntar_guardar_cambios(false)) return;
        // The copy is a new record, so it needs the right to add, even for a user who may change
        // existing ones.
        if (!tienePermiso('A')) {
            MsgBox(registro::kSinPermisoAnadir, Icono::Informacion, Botones::Aceptar, "Añadir nuevo registro");
            return;
        }
        Guardar_como();
    });
}

void Formulario_composicion::menuPropio(const QString& clave) {
    plataforma::ejecutarOrdenDelUsuario([this, &clave] {
        // The two search keys come from the window's texts, since each kind of window names its
        // own entries; any other key is left to menuComposicion.
        if (clave == t_.claveBuscarNombre) Buscar_por_nombre();
        else if (clave == t_.claveBuscarFecha) Buscar_por_fecha();
        else menuComposicion(clave);
    });
}

void Formulario_composicion::Buscar_por_nombre() {
    const plataforma::Respuesta r =
        shell::Preguntar_ListBox_RS(t_.tituloBuscarNombre, t_.preguntaBuscarNombre, QString(),
                                    shell::sqlNombresUnaVez(t_.tabla, "nombre"), "nombre", 0, 0, 0, 7500, 1);
    if (r.sinRespuesta() || r.texto.isEmpty()) return;
    // The search brings its own order with it: since this is the text of sqlPorNombre, situar then
    // works with the index by name.
    buscarRegistro(sqlPorNombre(), plataforma::sqlInicioNombre("nombre"),
                   {plataforma::patronInicioNombre(r.texto)}, t_.tituloBuscarNombre);
}

void Formulario_composicion::Buscar_por_fecha() {
    const plataforma::Respuesta r =
        shell::Preguntar_Fecha(t_.tituloBuscarFecha, t_.preguntaBuscarFecha, "##/##/####", plataforma::kFechaVaciaMascara);
    if (r.sinRespuesta() || r.texto.isEmpty()) return;
    // Text that is not a date gives an invalid QDate, and the search then runs with "-", which
    // equals no ten-character day, so it simply finds nothing.
    const QDate f = plataforma::LeerFecha(r.texto.trimmed());
    // A date compares as a date: the stored day, whatever the time part.
    buscarRegistro(sqlPorFechaAscendente(), "substr(Fecha, 1, 10) = ?",
                   {f.isValid() ? plataforma::FechaBD(f) : QString("-")}, t_.tituloBuscarFecha);
}

void Formulario_composicion::Guardar_como() {
    // Both checks come before the open cell is committed, so an empty cell is reported while its
    // editor can still take the focus back.
    if (!comprobarGuardarComo() || !celdaEditadaLlena(fichas_)) return;
    confirmarEdiciones();
    for (;;) {
        const plataforma::Respuesta r =
            shell::Preguntar_Texto(t_.tituloGuardarComo, t_.preguntaGuardarComo, 50, kCaracteresNombre);
        // Cancelling, or a name that would be stored as empty, leaves the command without a copy.
        if (r.sinRespuesta() || plataforma::nombreGuardado(r.texto).isEmpty()) return;
        // The rows the copy leaves out because the record they name was deleted meanwhile.
        registro::FilasSinRegistro sinRegistro;
        // The name as stored, in capitals.
        const qint64 id = escribirCopia(plataforma::claveNombre(r.texto));
        // An id of 0 means the name is taken: the user is told and asked for another, and the loop
        // goes on until a copy is written or the question is left.
        if (id == 0) {
            MsgBox(t_.nombreRepetido, Icono::Exclamacion, Botones::Aceptar, t_.tituloGuardarComo);
            continue;
        }
        // Saved, but the copy could not be shown (a damaged page, say): the error told is the
        // command's one box.
        const int avisados = plataforma::erroresAvisados();
        // Moves the window to the new record, so later edits go to the copy and not to the menu it
        // came from.
        localizarId(id);
        sinRegistro.avisar("Guardar datos");
        if (plataforma::erroresAvisados() == avisados)
            MsgBox("Información guardada correctamente.", Icono::Informacion, Botones::Aceptar, t_.tituloGuardarComo);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// The dishes grid

void Formulario_composicion::Subir_ficha_Click() {
    // No check of the ticks is needed here, because Activar_y_desactivar_botones enables this
    // button only with exactly one dish ticked.
    fichas_->subir();
    establecerModificado(true);
}

void Formulario_composicion::Bajar_ficha_Click() {
    fichas_->bajar();
    establecerModificado(true);
}

void Formulario_composicion::Quitar_fichas_Click() { quitarMarcadas(fichas_, t_.preguntaQuitar, t_.tituloQuitar); }

// Takes the grid as a parameter so that a window with a second grid can use the same steps. The
// buttons are refreshed last, since removing the rows changes the count they depend on.
void Formulario_composicion::quitarMarcadas(RejillaMenu* rejilla, const QString& pregunta, const QString& titulo) {
    if (MsgBox(pregunta, Icono::Pregunta, Botones::SiNo, titulo) != Boton::Si) return;
    rejilla->quitarMarcadas();
    costeCambiado();
    establecerModificado(true);
    Activar_y_desactivar_botones();
}

// Returns the classification that already holds the sheet, or a null text when it is free. With
// unaVezEnTodas a sheet may appear once in the whole composition; otherwise once in each
// classification. The row excepto is passed on so that a line need not clash with itself.
QString Formulario_composicion::clasificacionOcupada(qint64 idFicha, const QString& clasificacion,
                                                     int excepto) const {
    if (t_.unaVezEnTodas) return fichas_->clasificacionDePlato(idFicha, excepto);
    return fichas_->contienePlato(idFicha, clasificacion, excepto) ? clasificacion : QString();
}

// Gives the key and name of the classification picked, or nothing when the user cancels or the
// list cannot be read. The list is read again on each round, so it follows changes made meanwhile.
std::optional<std::pair<QVariant, QString>> Formulario_composicion::elegirClasificacionNueva(const QString& titulo) {
    for (;;) {
        // By its key: another classification of the same name is never the one the sheet gets.
        QList<registro::EntradaLista> clasificaciones;
        try {
            // The connection lives only inside this block, so it is not held open while the user
            // is looking at the list.
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            clasificaciones = fichas::clasificacionesGuardadas(bd, fichas::kFichasProduccion);
        } catch (const plataforma::ErrorBD& e) {
            avisarErrorBD(e);
            return std::nullopt;
        }
        const registro::EntradaElegida r = registro::elegirEntrada(
            titulo, "A continuación, seleccione la Clasificación a la cual pertenece la nueva Ficha de Producción:",
            clasificaciones, registro::FormaLista::Cerrada);
        if (r.respuesta.sinRespuesta()) return std::nullopt;
        // Accepting without picking anything is not a cancel: a new sheet must have a
        // classification, so the question comes back.
        if (r.clave.isNull()) continue;
        for (const registro::EntradaLista& e : std::as_const(clasificaciones))
            if (e.clave == r.clave) return std::make_pair(r.clave, e.nombre);
    }
}

// Asks for a classification and a name and writes the sheet at once, so it exists even if the menu
// is never saved. Returns its key and the name typed, or nothing when the user cancels, lacks the
// right or meets an error that cannot be put right by answering again.
std::optional<std::pair<qint64, QString>> Formulario_composicion::crearFichaConPreguntas(const QString& titulo1,
                                                                                         const QString& titulo2) {
    // Creating a sheet needs the right to add sheets, from the wizard and from the replace command alike.
    if (!acceso::Permisos_A[acceso::kFichas]) {
        MsgBox(kSinPermisoCrearFicha, Icono::Informacion, Botones::Aceptar, "Añadir nueva ficha de producción");
        return std::nullopt;
    }
    // The classification by its key, read as it is picked; one deleted while the name is asked
    // is named by the shared rule, and another is asked for.
    std::optional<std::pair<QVariant, QString>> clasificacion;
    for (;;) {
        // Asked only while there is none, so a blank or repeated name brings back just the name
        // question and keeps the classification already picked.
        if (!clasificacion && !(clasificacion = elegirClasificacionNueva(titulo1))) return std::nullopt;
        const plataforma::Respuesta r =
            shell::Preguntar_Texto(titulo2, "A continuación, introduzca el Nombre de la Ficha de Producción:", 150);
        if (r.sinRespuesta()) return std::nullopt;
        FichaCreada f;
        try {
            registro::FilasSinRegistro sinRegistro;
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            f = crearFichaBasica(bd, r.texto, clasificacion->first, clasificacion->second);
        } catch (const plataforma::ErrorBD& e) {
            plataforma::avisarErrorBD(e);
            // Only this error code leads to another try, with the classification asked for afresh;
            // any other database error ends the command, as repeating the questions would not
            // help.
            if (e.codigo() != plataforma::kCodigoErrorGuardado) return std::nullopt;
            clasificacion.reset();
            continue;
        }
        if (f.vacia) continue;
        if (f.repetida) {
            MsgBox(kFichaRepetida, Icono::Exclamacion, Botones::Aceptar, "Crear nueva Ficha");
            continue;
        }
        if (!f) {
            MsgBox(f.alta.error, Icono::Exclamacion, Botones::Aceptar, "Crear nueva Ficha");
            return std::nullopt;
        }
        return std::make_pair(f.alta.idFicha, r.texto);
    }
}

void Formulario_composicion::Anadir_fichas_Click() {
    const QString c = clasificaciones_->currentText();
    // Two forms of the same text are used from here on: the key form for the empty check and for
    // finding repeats, and the text as typed for the grid, the combo box and the closing question.
    const QString c2 = plataforma::claveNombre(c);
    if (c2.isEmpty()) {
        MsgBox(t_.sinClasificacion, Icono::Exclamacion, Botones::Aceptar, t_.tituloAnadir);
        clasificaciones_->setFocus();
        clasificaciones_->showPopup();
        return;
    }
    for (;;) {
        // Production sheets only; the classification by the key of the entry picked (the empty
        // first item: every classification).
        QList<registro::EntradaLista> clasificaciones;
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            clasificaciones = fichas::clasificacionesGuardadas(bd, fichas::kFichasProduccion);
        } catch (const plataforma::ErrorBD& e) {
            avisarErrorBD(e);
            return;
        }
        const registro::EntradaElegida clasificacion = registro::elegirEntrada(
            "Paso 1/2 - " + t_.tituloAnadir,
            t_.preguntaClasificacion + kSaltos +
                "[Si no selecciona ninguna Clasificación, se tendrán en cuenta TODAS las Clasificaciones]",
            clasificaciones);
        if (clasificacion.respuesta.sinRespuesta()) return;
        ListaFichas lista;
        // With no classification picked the field keeps its initial value, and the -1 tested below
        // then selects the question worded for all classifications.
        if (!clasificacion.clave.isNull()) lista.clasificacion = clasificacion.clave.toLongLong();
        plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
            "Paso 2/2 - " + t_.tituloAnadir,
            (lista.clasificacion == -1 ? t_.preguntaFichasTodas : t_.preguntaFichasUna) + kSaltos + kNuevaSiNada,
            QString(), lista.sql(), "NOMBREFICHA", 0, 0, 0, 9000, 0);
        if (r.sinRespuesta()) return;
        QString nombre = r.texto;
        qint64 idFicha = 0;
        // An empty answer is the way to ask for a new sheet, as the text in brackets tells the
        // user; a name picked from the list is turned into its key instead.
        if (!nombre.isEmpty()) {
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            idFicha = lista.clave(bd, nombre);
            if (idFicha == 0) return;
            nombre = Nombre_Ficha(bd, idFicha);  // the item may carry the sheet's number
        } else {
            const auto nueva = crearFichaConPreguntas("Paso 1/2 - Crear nueva Ficha", "Paso 2/2 - Crear nueva Ficha");
            if (!nueva) return;
            std::tie(idFicha, nombre) = *nueva;
        }
        const QString dentro = clasificacionOcupada(idFicha, c2);
        // The test is for null, not for empty: null means the sheet is free, while any other value
        // is the classification to name in the message.
        if (!dentro.isNull()) {
            MsgBox("La ficha seleccionada (" + nombre.trimmed().toUpper() + ") ya se encuentra en " +
                       t_.enLaComposicion + " dentro de '" + dentro + "'.",
                   Icono::Informacion, Botones::Aceptar, t_.tituloAnadir);
            return;
        }
        // The sheet's own figures come first, then the fields this command decides. The factor
        // starts at "1", so the dish counts one portion's cost until the user changes the cell.
        PlatoEnRejilla p = platoDeFicha(idFicha, false);
        p.idFicha = idFicha;
        p.nombre = nombre;
        p.clasif = c;
        p.factor = "1";
        fichas_->anadirPlato(p);
        // A classification used for the first time joins the list, compared without regard to
        // capitals. The typed text is then put back, since adding an entry can change the
        // selection.
        if (clasificaciones_->findText(c2, Qt::MatchFixedString) < 0) clasificaciones_->addItem(c2);
        clasificaciones_->setCurrentText(c);
        costeCambiado();
        establecerModificado(true);
        Activar_y_desactivar_botones();
        // Yes starts again from the first step with the same classification, and the list of sheet
        // classifications is read anew.
        if (MsgBox(t_.preguntaOtra + c + "'?", Icono::Pregunta, Botones::SiNo, t_.tituloOtra) != Boton::Si) return;
    }
}

void Formulario_composicion::cambiar_ficha() {
    const int fila = fichas_->currentRow();
    // Only a dish line can be replaced: having no current row gives -1, and row 0 and the
    // classification headings are turned away too.
    if (soloConsulta() || fila < 1 || fila >= fichas_->rowCount() || fichas_->esCabecera(fila)) return;
    const QString titulo = "Modificar Ficha de Producción";
    const QString k = plataforma::claveNombre(shell::textoCelda(fichas_, fila, kPClasif));
    // Every named sheet, base recipes too.
    const ListaFichas lista{.conRecetasBase = true};
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(titulo, t_.preguntaCambiar + kSaltos + kNuevaSiNada,
                                                                QString(), lista.sql(), "NOMBREFICHA", 0, 0, 0, 9000, 0);
    if (r.sinRespuesta()) return;
    QString nombre = r.texto;
    qint64 idFicha = 0;
    if (nombre.isEmpty()) {
        const auto nueva = crearFichaConPreguntas("Paso 1/3 - Crear nueva Ficha", "Paso 2/3 - Crear nueva Ficha");
        if (!nueva) return;
        std::tie(idFicha, nombre) = *nueva;
    }
    // Still 0 only when a name was picked from the list; a sheet just created already has its key
    // and needs no lookup.
    if (idFicha == 0) {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        idFicha = lista.clave(bd, nombre);
        if (idFicha == 0) return;
        nombre = Nombre_Ficha(bd, idFicha);  // the item may carry the sheet's number
    }
    // Another line of the same classification holding that sheet; the line's own sheet is accepted.
    if (fichas_->contienePlato(idFicha, k, fila)) {
        MsgBox("La ficha seleccionada (" + nombre.trimmed().toUpper() + ") ya se encuentra en el Menú dentro de '" + k +
                   "'.",
               Icono::Informacion, Botones::Aceptar, titulo);
        return;
    }
    PlatoEnRejilla p = platoDeFicha(idFicha, true);
    p.idFicha = idFicha;
    p.nombre = nombre;
    // The replaced line is shown unticked, and the count of ticked lines follows.
    fichas_->reemplazarPlato(fila, p);
    costeCambiado();
    establecerModificado(true);
    Activar_y_desactivar_botones();
}

void Formulario_composicion::modificar_nombre_clasificacion() {
    const int fila = fichas_->currentRow();
    // The command applies only with the cursor on the name cell of a heading, which is where the
    // classification's text is kept.
    if (soloConsulta() || fichas_->currentColumn() != kPNombre || !fichas_->esCabecera(fila)) return;
    const QString titulo = "Modificar la Clasificación";
    for (;;) {
        const QString actual = shell::textoCelda(fichas_, fila, kPNombre);
        const plataforma::Respuesta r = shell::Preguntar_Texto(
            titulo, "A continuación, introduzca el nuevo texto de la 'Clasificación':", 50, QString(), actual);
        const QString nuevo = r.texto.trimmed();
        if (r.cancelada || nuevo == "|" || nuevo.isEmpty()) return;
        // The heading's own row is passed along, so that changing only the capitals of a name is
        // not taken for a repeat.
        if (fichas_->existeCabecera(nuevo, fila)) {
            MsgBox(t_.clasificacionRepetida, Icono::Informacion, Botones::Aceptar, titulo);
            continue;
        }
        fichas_->renombrarClasificacion(fila, nuevo);
        establecerModificado(true);
        return;
    }
}

void Formulario_composicion::eliminar_clasificacion() {
    const int fila = fichas_->currentRow();
    // The same conditions as for renaming: an editable window and the cursor on a heading's name.
    if (soloConsulta() || fichas_->currentColumn() != kPNombre || !fichas_->esCabecera(fila)) return;
    const QString l = shell::textoCelda(fichas_, fila, kPNombre);
    if (MsgBox(t_.preguntaEliminarClasificacion + l + "' ?", Icono::Pregunta, Botones::SiNo,
               "Eliminar la Clasificación") != Boton::Si)
        return;
    // Only this classification's dishes go: other dishes ticked before stay, still ticked.
    fichas_->quitarClasificacion(fila);
    costeCambiado();
    establecerModificado(true);
    Activar_y_desactivar_botones();
}

void Formulario_composicion::ver_detalle_ficha() {
    plataforma::RelojArena espera;
    const int fila = fichas_->currentRow();
    if (fila < 1 || fila >= fichas_->rowCount() || fichas_->esCabecera(fila)) return;
    fichas_->setCurrentCell(fila, kPIdFicha);
    // A line without a key has no sheet to open, so the command ends in silence.
    const QString clave = shell::textoCelda(fichas_, fila, kPIdFicha).trimmed();
    if (clave.isEmpty()) return;
    {
        // A base recipe is not opened in the sheet window: it is said, and nothing opens.
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // A missing row or an empty RB reads as 0 and so does not count as a base recipe.
        if (bd.valor("SELECT RB FROM FICHASPRODUCCION WHERE IDFICHA = ?", {clave.toLongLong()}).toInt() != 0) {
            // The wait cursor is released before the message, otherwise it would stay on while the
            // user has a box to answer.
            espera.liberar();
            MsgBox("La Ficha seleccionada es una Receta Base: consúltela en el módulo de Recetas Base.",
                   Icono::Informacion, Botones::Aceptar, "Ver detalle de la Ficha");
            return;
        }
    }
    fichas::Fichas_de_Produccion::Ver_detalle_ficha(clave.toLongLong(), t_.detalleDesdeCarta
                                                                            ? fichas::Fichas_de_Produccion::Origen::Carta
                                                                            : fichas::Fichas_de_Produccion::Origen::Menu);
}

// ---------------------------------------------------------------------------------------------
// The main window's pop-ups

QPointer<Formulario_composicion>& Formulario_composicion::ventanaEmergente() {
    // One pointer shared by all these windows, because the pop-up menus belong to the main window
    // and there is one set of them. QPointer turns null by itself when the window is destroyed.
    static QPointer<Formulario_composicion> v;
    return v;
}

void Formulario_composicion::mostrarEmergente(const QString& control) {
    // Recorded before the menu opens, since the command chosen from it looks up its window through
    // this pointer.
    ventanaEmergente() = this;
    shell::MDI* mdi = shell::MDI::existente();
    if (QMenu* menu = mdi ? mdi->menuEmergente(control) : nullptr) menu->popup(QCursor::pos());
}

void Formulario_composicion::registrarOrden(const char* control, std::function<void(Formulario_composicion*)> orden) {
    // The window is looked up when the command runs, not when it is registered, so one
    // registration serves whichever window opened the pop-up. The command receives null if that
    // window is gone, or if none has opened one yet, and must allow for it.
    if (shell::MDI* mdi = shell::MDI::existente())
        mdi->registrarComando(control, [o = std::move(orden)] { o(ventanaEmergente().data()); });
}

}  // namespace menus

#include "moc_formulario_composicion.cpp"
