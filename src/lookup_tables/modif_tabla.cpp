/*
 * Runs a modal window that edits one lookup table in a grid, driven by the definition found for
 * the table's key. A short timer makes the first read, and each later read goes through the same
 * refill, which also sets the field types that the questions depend on. Adding, deleting and
 * modifying follow one path: ask in dialogs, confirm, run the change on a connection opened just
 * for it, then act on the result by re-reading the grid, patching the row or leaving it alone.
 * Sorting rearranges only the texts on screen. Closing passes through one guarded routine that
 * reloads the lists depending on the table a single time.
 */
#include "modif_tabla.h"

#include "sesion/perfil.h"
#include "platform/iconos.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/orden_textos.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "platform/tipografia.h"
#include "products/impresion_productos.h"
#include "registro/formulario_registro.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/recarga_listas.h"
#include "shell/rotulos.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace tablas {
namespace {

using plataforma::Boton;
using plataforma::Botones;
using plataforma::Icono;
using plataforma::MsgBox;

const QColor kTextoCelda(0x00, 0x00, 0x80);
const QColor kGrisClaro(0xE0, 0xE0, 0xE0);
const QColor kRojoOscuro(0x40, 0x00, 0x00);
const QColor kAzulMarino(0x00, 0x00, 0x80);
const QColor kGris(0x80, 0x80, 0x80);

const QString kNoEncontrado = "El registro ya no se encuentra en la base de datos.";

using plataforma::px;

// Takes the desktop theme's icon and falls back to the style's standard pixmap where the theme has
// none, so a button has a picture on platforms without icon themes.
QIcon icono(const QStyle* s, const QString& clave) {
    if (clave == "Ayuda") return plataforma::icono("Ayuda");  // the program's one help icon
    static const QHash<QString, QPair<QString, QStyle::StandardPixmap>> kIconos{
        {"Nuevo", {"document-new", QStyle::SP_FileIcon}},
        {"Guardar", {"document-save", QStyle::SP_DialogSaveButton}},
        {"Borrar", {"edit-delete", QStyle::SP_TrashIcon}},
        {"Imprimir", {"document-print", QStyle::SP_FileDialogDetailedView}},
        {"Buscar", {"edit-find", QStyle::SP_FileDialogContentsView}},
        {"OrdenarAsc", {"view-sort-ascending", QStyle::SP_ArrowUp}},
        {"OrdenarDesc", {"view-sort-descending", QStyle::SP_ArrowDown}},
    };
    // value() returns a temporary, and binding it to a const reference keeps it alive to the end
    // of the function. A key not in the table would give an empty theme name and the pixmap
    // numbered 0.
    const auto& e = kIconos.value(clave);
    return QIcon::fromTheme(e.first, s->standardIcon(e.second));
}

}  // namespace

// The definition may be null for a key it does not know; the methods that use it return early in
// that case, so the window opens but stays without data.
Modif_tabla::Modif_tabla(const QString& clave, const QString& sql, const QString& titulo, QWidget* padre)
    : QDialog(padre), clave_(clave), sql_(sql), d_(definicion(clave)) {
    setObjectName("Modif_tabla");
    // A query given by the caller wins; the definition's own query is used only when none came.
    if (sql_.isEmpty() && d_) sql_ = d_->sql;
    construir(titulo);
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    // The read waits 50 ms in the event loop instead of running here, so the window can appear
    // with its loading label first. Single shot: later refills are called directly.
    timer_->setInterval(50);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &Modif_tabla::Timer1_Timer);
    timer_->start();
}

// Creates a toolbar action and files it under its key, which is also its object name. An empty
// help text makes the key serve as the label, as with "Imprimir".
QAction* Modif_tabla::anadirBoton(const QString& clave, const QString& ayuda) {
    QAction* a = barra_->addAction(icono(style(), clave), ayuda.isEmpty() ? clave : ayuda);
    a->setObjectName(clave);
    a->setToolTip(ayuda);
    botones_.insert(clave, a);
    // The key is captured by value because the handler runs long after this call has returned.
    plataforma::conectarOrden(a, &QAction::triggered, this, [this, clave] { pulsarBoton(clave); });
    return a;
}

// Builds the controls once, at fixed positions given in twips and converted by px(). No data is
// read here, so the table starts hidden.
void Modif_tabla::construir(const QString& titulo) {
    setWindowTitle(titulo);
    // With CustomizeWindowHint only the listed decorations are asked for: a title and a close
    // button, without minimise or maximise, which suits the fixed size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(5145), px(4485));
    setModal(true);

    barra_ = new QToolBar("Toolbar1", this);
    barra_->setObjectName("Toolbar1");
    barra_->setIconSize(QSize(16, 16));
    barra_->setGeometry(0, 0, width(), px(420));
    anadirBoton("Nuevo", "Nuevo registro");
    anadirBoton("Guardar", "Guardar registro");
    anadirBoton("Borrar", "Borrar registro");
    QAction* sepImprimir = barra_->addSeparator();
    QAction* imprimir = anadirBoton("Imprimir", "");
    auto* menuImprimir = new QMenu(this);
    for (const auto& [k, t] : {std::pair{"Imprimir familias", "Imprimir listado de Familias"},
                               std::pair{"Imprimir productos", "Imprimir fichas de productos de una Familia"}}) {
        QAction* e = menuImprimir->addAction(QString::fromUtf8(t));
        const QString k2 = QString::fromUtf8(k);
        // Each entry's key doubles as its object name and as the value pulsarMenu() compares, so a
        // key changed here must be changed there too.
        e->setObjectName(k2);
        entradas_.insert(k2, e);
        plataforma::conectarOrden(e, &QAction::triggered, this, [this, k2] { pulsarMenu(k2); });
    }
    imprimir->setMenu(menuImprimir);
    barra_->addSeparator();
    QAction* buscar = anadirBoton("Buscar", "Buscar registro");
    auto* menuBuscar = new QMenu(this);
    QAction* porNombre = menuBuscar->addAction("Buscar por Nombre");
    porNombre->setObjectName("Buscar_Nombre");
    entradas_.insert("Buscar_Nombre", porNombre);
    buscar->setMenu(menuBuscar);
    // InstantPopup makes a click on the button open its menu at once. The cast is tested because
    // widgetForAction() returns a plain QWidget pointer that may be null.
    for (QAction* a : {imprimir, buscar})
        if (auto* tb = qobject_cast<QToolButton*>(barra_->widgetForAction(a))) tb->setPopupMode(QToolButton::InstantPopup);
    barra_->addSeparator();
    anadirBoton("OrdenarAsc", "Ordenar registros de forma ascendente");
    anadirBoton("OrdenarDesc", "Ordenar registros de forma descendente");
    barra_->addSeparator();
    anadirBoton("Ayuda", "Mostrar Ayuda");
    // The print button and its separator belong to the product families only.
    const bool familias = clave_ == "Familia";
    // The actions are created for every table and merely hidden, so lookups by key find them
    // whatever the table is. The separator after the button stays, as it still divides the groups
    // on either side.
    sepImprimir->setVisible(familias);
    imprimir->setVisible(familias);

    QLabel* datos = shell::rotulo(this, "Datos generales", kRojoOscuro, 8.25, true, "Arial");
    datos->setObjectName("Label2");
    datos->setGeometry(px(75), px(470), px(2400), px(240));
    numRegistros_ = shell::rotulo(this, QString(), kGris, 6.75, false, "Arial");
    numRegistros_->setObjectName("Num_registros");
    numRegistros_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    numRegistros_->setGeometry(px(2400), px(470), px(2550), px(240));
    shell::regla(this, kRojoOscuro, 2)->setGeometry(px(75), px(710), px(4875), 3);
    shell::regla(this, kRojoOscuro, 1)->setGeometry(px(75), px(760), px(4875), 1);

    // The label fills the same rectangle as the table. The table is created later and so lies on
    // top: hiding it uncovers the label, showing it covers the label again.
    cargando_ = new QLabel("Cargando datos ...", this);
    cargando_->setObjectName("Label1");
    cargando_->setGeometry(px(75), px(840), px(4875), px(3135));
    cargando_->setAlignment(Qt::AlignCenter);

    tabla_ = new QTableWidget(this);
    tabla_->setObjectName("Tabla");
    tabla_->setGeometry(px(75), px(840), px(4875), px(3135));
    tabla_->verticalHeader()->hide();
    tabla_->verticalHeader()->setDefaultSectionSize(18);
    tabla_->horizontalHeader()->setHighlightSections(false);
    // Header clicks do nothing; sorting goes through the two toolbar buttons, which act on the
    // current column.
    tabla_->horizontalHeader()->setSectionsClickable(false);
    tabla_->horizontalHeader()->setMinimumSectionSize(0);
    tabla_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabla_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Cells cannot be typed into. Their texts change through ponerCelda(), so the answers to the
    // dialogs are the one way in for the user.
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setWordWrap(false);
    tabla_->setFont(plataforma::fuente("Arial", 8.25));
    tabla_->setStyleSheet("QTableWidget { gridline-color: #000040; color: #000080; }"
                          "QTableWidget::item:selected { background: #000080; color: white; }"
                          "QHeaderView::section { background-color: #000040; color: white; font-weight: bold;"
                          " border: 1px solid #000040; padding: 1px 3px; }");
    // The empty area below the last row takes the button colour, the same as the even rows.
    QPalette p = tabla_->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    tabla_->setPalette(p);
    tabla_->hide();
    // The signal's row and column are dropped: the handler reads the current row, which the click
    // itself has just set.
    plataforma::conectarOrden(tabla_, &QTableWidget::cellDoubleClicked, this, [this] { Tabla_DblClick(); });
    // Remembers the last real column. When the current cell is lost, as on a refill or after a
    // sort, the signal brings -1, which must not overwrite it.
    connect(tabla_, &QTableWidget::currentCellChanged, this, [this](int, int c) {
        if (c >= 0) columnaOrden_ = c;
    });

    shell::regla(this, kAzulMarino, 1)->setGeometry(px(75), px(4035), px(4875), 1);
    detalle_ = shell::rotulo(this, "Para modificar un registro, haga doble click sobre él", kGris, 6.75, false,
                             "Comic Sans MS");
    detalle_->setObjectName("Label_detalle");
    detalle_->setGeometry(px(75), px(4080), px(4875), px(300));

    // Centred across, 1500 twips above the middle.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        // The 3000 twips are taken from the free height before halving, which gives the 1500 of
        // shift. The max() keeps the top edge from rising above the available area on a low
        // screen.
        const QRect r = s->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + std::max(0, (r.height() - height() - px(3000)) / 2));
    }
}

void Modif_tabla::Timer1_Timer() {
    timer_->stop();
    Rellenar_Tabla();
}

// Override cursors are stacked, so the loop pops every level; otherwise the message would appear
// under an hourglass left by an outer caller.
void Modif_tabla::avisarError(const plataforma::ErrorBD& e) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    // Titled as every other window titles that kind of problem.
    MsgBox(plataforma::explicarErrorBD(e), Icono::Exclamacion, Botones::Aceptar, plataforma::tituloErrorBD(e));
}

// Runs one change on its own connection. An empty result means a database error that the user has
// already been told about, so callers must not report it again; refusals such as a repeated name
// come back as a Resultado.
std::optional<Resultado> Modif_tabla::cambiar(const std::function<Resultado(plataforma::ConexionBD&)>& cambio) {
    plataforma::RelojArena espera;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        return cambio(bd);
    } catch (const plataforma::ErrorBD& e) {
        // Unwinding has already closed the connection here, so it is not held open while the user
        // reads the message. The hourglass is declared outside the try so that it can be released
        // first.
        espera.liberar();
        avisarError(e);
        return std::nullopt;
    }
}

// Looks at hidden columns too, so a row whose key is filled in is not blank even if its visible
// cells are.
bool Modif_tabla::filaEnBlanco(int fila) const {
    for (int c = 0; c < tabla_->columnCount(); ++c)
        if (!celda(fila, c).trimmed().isEmpty()) return false;
    return true;
}

// Reuses the cell's item when there is one, which keeps its colours, and otherwise creates one
// that the table then owns. Alignment is set again each time from the definition.
void Modif_tabla::ponerCelda(int fila, int columna, const QString& texto) {
    QTableWidgetItem* it = tabla_->item(fila, columna);
    if (!it) {
        it = new QTableWidgetItem;
        tabla_->setItem(fila, columna, it);
    }
    it->setText(texto);
    const bool centrada = d_ && columna < d_->columnas.size() && d_->columnas[columna].centrada;
    it->setTextAlignment((centrada ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignBottom);
}

// A cell without an item reads as an empty string, so callers need no null test.
QString Modif_tabla::celda(int fila, int columna) const {
    const QTableWidgetItem* it = tabla_->item(fila, columna);
    return it ? it->text() : QString();
}

// An empty table still shows one blank row, which is not a record: rowCount() says 1 there and
// this says 0.
int Modif_tabla::filasDatos() const { return vacia_ ? 0 : tabla_->rowCount(); }

// Discards the grid and reads the table again, so unsaved texts and any sort order are lost. The
// other methods rely on this to bring the screen back in line with the database.
void Modif_tabla::Rellenar_Tabla() {
    if (!d_) return;
    plataforma::RelojArena espera;
    tabla_->hide();
    cargando_->setText("Cargando datos ...");
    tabla_->clear();
    tabla_->setRowCount(0);
    const int columnas = int(d_->columnas.size());
    tabla_->setColumnCount(columnas);
    setFixedWidth(px(5145));
    QStringList titulos;
    for (int c = 0; c < columnas; ++c) {
        const ColumnaRejilla& col = d_->columnas[c];
        titulos << col.titulo;
        // A width of 0 twips means a hidden column. It keeps its index and its texts, which is how
        // column 0 can supply the key of a row without being seen.
        tabla_->setColumnHidden(c, col.anchoTwips == 0);
        if (col.anchoTwips > 0) tabla_->setColumnWidth(c, px(col.anchoTwips));
    }
    // The labels must come before the alignment loop, because this call creates the header items
    // that the loop uses without a null test.
    tabla_->setHorizontalHeaderLabels(titulos);
    for (int c = 0; c < columnas; ++c)
        tabla_->horizontalHeaderItem(c)->setTextAlignment(
            (d_->columnas[c].centrada ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    detalle_->setText(d_->ayuda);
    Contenido contenido;
    bool leida = false;
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos);
        contenido = leer(bd, *d_, sql_);
        leida = true;
    } catch (const plataforma::ErrorBD& e) {
        espera.liberar();
        avisarError(e);
    }
    if (!leida) contenido.campos.clear();
    // Reached both when the table has no rows and when the read failed. The field types then come
    // from the definition, so that a first record can still be asked for and added.
    if (contenido.filas.isEmpty()) {
        campos_.clear();
        for (const ColumnaRejilla& col : d_->columnas) campos_ << CampoRejilla{col.campoVacia, col.etiquetaVacia};
        numRegistros_->setText(d_->prefijoCuenta + "0");
        // Marks the single row added next as a placeholder, which deleting, modifying and sorting
        // must leave alone.
        vacia_ = true;
        tabla_->setRowCount(1);
        for (int c = 0; c < columnas; ++c) ponerCelda(0, c, QString());
    } else {
        campos_ = contenido.campos;
        prefijo_ = contenido.prefijoBusqueda;
        numRegistros_->setText(d_->prefijoCuenta + QString::number(contenido.filas.size()));
        vacia_ = false;
        tabla_->setRowCount(int(contenido.filas.size()));
        for (int f = 0; f < contenido.filas.size(); ++f)
            for (int c = 0; c < columnas; ++c) ponerCelda(f, c, contenido.filas[f].value(c));
    }
    Colorear_Tabla();
    // As the fill leaves it: the last cell of the last row is the current one.
    tabla_->setCurrentCell(tabla_->rowCount() - 1, columnas - 1);
    tabla_->show();
}

// The banding follows the position on screen, not the record: rows 0, 2, 4 take the button colour
// and rows 1, 3, 5 the light grey.
void Modif_tabla::Colorear_Tabla() {
    const QColor caraBoton = QApplication::palette().color(QPalette::Button);
    for (int f = 0; f < tabla_->rowCount(); ++f)
        for (int c = 0; c < tabla_->columnCount(); ++c)
            if (QTableWidgetItem* it = tabla_->item(f, c)) {
                it->setBackground(f % 2 == 0 ? caraBoton : kGrisClaro);
                it->setForeground(kTextoCelda);
            }
}

// Sorts the texts in the grid without touching the database or the query, so the next refill
// brings back the query's order.
void Modif_tabla::Ordenar(const QString& sentido) {
    if (!d_) return;
    // After a sort no cell is current and currentColumn() gives -1; the remembered column lets a
    // second press, say to reverse the order, act on the same one.
    const int col = tabla_->currentColumn() >= 0 ? tabla_->currentColumn() : columnaOrden_;
    if (col < 0 || col >= campos_.size()) return;
    if (campos_[col].etiqueta == "Memo") {
        MsgBox("La tabla no se puede ordenar por un campo del tipo 'Memo'.", Icono::Informacion, Botones::Aceptar,
               "Ordenar tabla");
        return;
    }
    if (!vacia_) {
        plataforma::RelojArena espera;
        // The rows are copied out as plain texts, hidden key included, and written back whole, so
        // each key travels with its record.
        QList<QStringList> filas;
        for (int f = 0; f < tabla_->rowCount(); ++f) {
            QStringList fila;
            for (int c = 0; c < tabla_->columnCount(); ++c) fila << celda(f, c);
            filas << fila;
        }
        const bool descendente = sentido.compare("Desc", Qt::CaseInsensitive) == 0;
        // The generic order of the grids: numbers before texts, each cell read once.
        std::vector<std::pair<plataforma::ClaveGenerica, int>> claves;
        claves.reserve(size_t(filas.size()));
        for (int f = 0; f < filas.size(); ++f) claves.emplace_back(plataforma::ClaveGenerica(filas[f][col]), f);
        // Equal keys must compare false in both directions, hence the strict tests instead of a
        // negation. Being stable, it keeps ties in their present order: values 2, 1, 2 in rows A,
        // B, C give A, C, B when descending.
        std::stable_sort(claves.begin(), claves.end(), [descendente](const auto& a, const auto& b) {
            const int c = plataforma::compararGenerico(a.first, b.first);
            return descendente ? c > 0 : c < 0;
        });
        QList<QStringList> ordenadas;
        ordenadas.reserve(filas.size());
        for (const auto& c : claves) ordenadas << filas[c.second];
        filas = std::move(ordenadas);
        for (int f = 0; f < filas.size(); ++f)
            for (int c = 0; c < filas[f].size(); ++c) ponerCelda(f, c, filas[f][c]);
        Colorear_Tabla();
    }
    // No table row is current after a sort: "Borrar" deletes nothing until a row is chosen.
    tabla_->setCurrentCell(-1, col);
    tabla_->clearSelection();
    columnaOrden_ = col;
    tabla_->setFocus();
}

// Picks the dialog from the field type held in campos_, so the grid must have been filled first.
// An empty optional means the user cancelled, whereas an empty string is a valid answer.
std::optional<QString> Modif_tabla::preguntar(int columna, bool modificando, const QString& defecto) {
    const QString etiquetaTipo = campos_.value(columna).etiqueta;
    const QString tipo = tipoDeEtiqueta(etiquetaTipo);
    const QString titulo = modificando ? "Modificar Registro" : "Añadir Registro";
    const QString encabezado = d_->columnas.value(columna).titulo;
    const QString pregunta =
        (modificando ? "Introduzca el nuevo valor del campo '" : "Introduzca el valor del campo '") + encabezado + "':";
    const QString def = modificando ? defecto : QString();
    const int x = shell::PosX_dialogos, y = int(shell::PosY_dialogos);
    plataforma::Respuesta r;
    if (tipo == "Sí/No") {
        r = shell::Preguntar_ListBox(titulo, pregunta, def, x, y, 0, 0, {"Sí", "No"});
    } else if (tipo == "Byte" || tipo == "Entero" || tipo == "Simple" || tipo == "Doble") {
        // A column of whole numbers asks for one; a real column for a number with its decimals.
        const plataforma::TipoValor valor = tipo == "Byte" || tipo == "Entero" ? plataforma::TipoValor::Entero
                                                                               : plataforma::TipoValor::Cantidad;
        r = shell::Preguntar_Importe(titulo, pregunta, valor, def, x, y, 0, 0);
    } else if (tipo == "Fecha/Hora") {
        // The blank mask is the starting text when adding or when the stored date is empty;
        // otherwise the date is reformatted from its database form.
        QString fecha = "__/__/____";
        if (modificando && !defecto.isEmpty()) fecha = plataforma::FormatoFecha(plataforma::FechaDesdeBD(defecto));
        r = shell::Preguntar_Fecha(titulo, pregunta, "##/##/####", fecha, x, y, 0, 0);
    } else if (tipo == "Texto") {
        const int tamano = tamanoDeEtiqueta(etiquetaTipo);
        // In this table a one-character text is the direction of the movement, so it is picked
        // from two signs instead of typed.
        if (tamano == 1 && clave_ == "Tipos_Movimientos") {
            const QString signo = (modificando ? "Introduzca el nuevo sentido del movimiento:"
                                               : "Introduzca el sentido del movimiento:") +
                                  QString("\n\n* Entran al almacén => +\n* Salen del almacén => -");
            r = shell::Preguntar_ListBox(titulo, signo, def, x, y, 0, 0, {"+", "-"});
        } else {
            r = shell::Preguntar_Texto(titulo, pregunta, tamano, QString(), def, x, y, 0, 0);
        }
    } else if (tipo == "Memo") {
        r = shell::Preguntar_Texto(titulo, pregunta, 0, QString(), def, x, y, 0, 0);
    } else {
        // Gives back the present text when modifying, leaving the cell as it was, and an empty
        // string when adding, which Nuevo() skips.
        return def;  // a column of another type is not asked
    }
    // A lone "|" counts as a cancel as well, so it can never reach a field as its value.
    if (r.cancelada || r.texto == "|") return std::nullopt;
    return r.texto;
}

// Asks for the visible columns one by one, shows a summary and writes only after a yes. The grid
// is not touched until the record is stored.
void Modif_tabla::Nuevo() {
    if (!d_) return;
    const int columnas = tabla_->columnCount();
    QList<QVariant> valores;
    QString resumen;
    for (int c = 0; c < columnas; ++c) {
        // One entry is added per column, hidden ones included, so that indexes match the
        // definition. With a hidden key and a name typed, the list is a null followed by the name.
        valores << QVariant();
        if (d_->columnas.value(c).anchoTwips == 0) continue;
        const std::optional<QString> r = preguntar(c, false, QString());
        if (!r) return;  // cancelled: nothing is written
        // An empty answer leaves the null in place and stays out of the summary.
        if (r->isEmpty()) continue;
        valores[c] = valorDeRespuesta(campos_.value(c).etiqueta, *r);
        resumen += "\n       " + d_->columnas[c].titulo + " = " + *r + "     ";
    }
    if (MsgBox("¿Desea guardar el nuevo registro?\n" + resumen, Icono::Informacion, Botones::SiNo, windowTitle()) !=
        Boton::Si)
        return;
    const std::optional<Resultado> res =
        cambiar([&](plataforma::ConexionBD& bd) { return anadir(bd, *d_, campos_, valores); });
    if (!res) return;
    if (res == Resultado::NombreVacio) {
        MsgBox(d_->vacio, Icono::Exclamacion, Botones::Aceptar, d_->tituloVacio);
        return;
    }
    if (res == Resultado::NombreRepetido) {
        // Column 1 is taken to be the name, here as in the deletion and the modification; a
        // definition with its name elsewhere would break all three.
        MsgBox(mensajeRepetidoAlta(*d_, valores.value(1).toString()), Icono::Exclamacion, Botones::Aceptar,
               d_->tituloAlta);
        return;
    }
    Rellenar_Tabla();
}

// Deletes the current row's record after a confirmation. The "E" right is checked first, and a
// missing row or the blank placeholder ends the call silently.
void Modif_tabla::Eliminar() {
    if (!d_) return;
    if (!acceso::Comprobar_clave("E")) return;
    const int fila = tabla_->currentRow();
    if (fila < 0 || vacia_) return;
    if (filaEnBlanco(fila)) return;
    // Finds the first visible column to name the record in the question: with widths 0 and 2400
    // the loop stops at 1, so the hidden key is not what the user reads.
    int visible = 0;
    while (visible < d_->columnas.size() && d_->columnas[visible].anchoTwips == 0) ++visible;
    if (MsgBox("¿Está seguro de que desea eliminar el registro seleccionado?\n\n[" + d_->columnas.value(visible).titulo +
                   " = " + celda(fila, visible) + "]",
               Icono::Pregunta, Botones::SiNo, "Eliminar registro") != Boton::Si)
        return;
    // The key comes back from the cell's text as a number; hidden or not, column 0 must hold it.
    const QVariant clave = celda(fila, 0).toDouble();
    const QString nombre = celda(fila, 1);
    const std::optional<Resultado> res =
        cambiar([&](plataforma::ConexionBD& bd) { return eliminar(bd, *d_, clave, nombre); });
    // An empty result, already reported by cambiar(), is treated like a success: no second
    // message, just a refill. The refusals that return leave the grid alone, since nothing
    // changed.
    switch (res.value_or(Resultado::Hecho)) {
    case Resultado::Especial:
        MsgBox("La familia seleccionada no se puede eliminar ya que es una Familia especial.", Icono::Informacion,
               Botones::Aceptar, "Eliminar Familia");
        return;
    case Resultado::Referenciado:
        MsgBox(d_->mensajeReferencia, Icono::Exclamacion, Botones::Aceptar, "Eliminar registro");
        return;
    case Resultado::NoEncontrado:
        MsgBox(kNoEncontrado, Icono::Exclamacion, Botones::Aceptar, "Eliminar registro");
        // Goes on to the refill, unlike the refusals above, so that the row that no longer exists
        // leaves the screen.
        break;
    default: break;
    }
    Rellenar_Tabla();
}

// Modifies the current record. Each answer goes straight into its cell, so from the first answer
// on the grid may differ from the database, and every way out has to reload it, restore the row or
// have stored it.
void Modif_tabla::Tabla_DblClick() {
    if (!d_) return;
    // Double clicks do not pass through pulsarBoton(), so the session is checked here too, before
    // any right is.
    if (!acceso::comprobarSesion()) return;
    const int fila = tabla_->currentRow();
    if (fila < 0) return;
    if (!acceso::Comprobar_clave("M")) return;
    if (clave_ == "Familia" && familiaEspecial(celda(fila, 1))) {
        MsgBox("La familia seleccionada no se puede modificar ya que es una Familia especial.", Icono::Informacion,
               Botones::Aceptar, "Modificar Familia");
        return;
    }
    if (vacia_ || filaEnBlanco(fila)) return;
    // Must be read before the loop, which overwrites column 1 with the new name; modificar()
    // receives both.
    const QString antiguo = celda(fila, 1);
    const int columnas = tabla_->columnCount();
    for (int c = 0; c < columnas; ++c) {
        if (d_->columnas.value(c).anchoTwips == 0) continue;
        const std::optional<QString> r = preguntar(c, true, celda(fila, c));
        if (!r) {
            Rellenar_Tabla();  // the answers given so far go
            return;
        }
        ponerCelda(fila, c, *r);
    }
    const QVariant clave = celda(fila, 0).toDouble();
    if (MsgBox(registro::kMensajeCambios, Icono::Informacion, Botones::SiNo, windowTitle()) != Boton::Si) {
        Rellenar_Tabla();
        return;
    }
    // Done before the values are collected from the cells, so that the name sent to the database
    // and the one left on screen are the same.
    if (d_->nombreEnMayusculas) ponerCelda(fila, 1, normalizar(celda(fila, 1)));
    QList<QVariant> valores;
    for (int c = 0; c < columnas; ++c) valores << valorDeRespuesta(campos_.value(c).etiqueta, celda(fila, c));
    QStringList almacenada;
    const std::optional<Resultado> res = cambiar(
        [&](plataforma::ConexionBD& bd) { return modificar(bd, *d_, campos_, clave, valores, antiguo, &almacenada); });
    if (!res) {
        Rellenar_Tabla();  // the grid shows the table as it is
        return;
    }
    // Puts back the texts modificar() left in almacenada. Hidden columns are skipped because the
    // questions never altered them, and the size test leaves the row as it is if the list came
    // back empty or short.
    auto restaurar = [&] {
        for (int c = 0; c < columnas && c < almacenada.size(); ++c)
            if (d_->columnas.value(c).anchoTwips > 0) ponerCelda(fila, c, almacenada[c]);
    };
    switch (*res) {
    case Resultado::NoEncontrado:
        MsgBox(kNoEncontrado, Icono::Exclamacion, Botones::Aceptar, "Modificar Registro");
        Rellenar_Tabla();
        break;
    case Resultado::NombreVacio:
        MsgBox(d_->vacio, Icono::Exclamacion, Botones::Aceptar, d_->tituloVacio);
        restaurar();
        break;
    case Resultado::NombreRepetido:
        // The message is built before restaurar() runs, while the cell still holds the refused
        // name.
        MsgBox(mensajeRepetidoModificacion(*d_, celda(fila, 1)), Icono::Exclamacion, Botones::Aceptar, d_->tituloMod);
        restaurar();
        break;
    // There is no refill after a success, so the row keeps its place even if the column the grid
    // was sorted by has changed.
    default: break;  // the grid shows what was stored
    }
}

// The window closes before the report is launched, because a modal window would block input to the
// preview. The object outlives done(), so the code after it may still run.
QWidget* Modif_tabla::Imprimir_listado_familias() {
    informes::TrabajoImpresion t("familia.rpt", "LISTADO DE FAMILIA DE LOS PRODUCTOS");
    t.valor("nombre_centro", shell::Nombre_del_centro);
    done(QDialog::Accepted);
    return shell::Lanzar_informe(t);
}

// Asks for a family, finds its block of products and prints their cards. It returns nullptr on a
// cancel, a database error or a family not found, and in those cases this window stays open.
QWidget* Modif_tabla::Imprimir_listado_prods_familia() {
    const QString titulo = "Imprimir Productos de una Familia";
    // The family by the key of the entry picked: another of the same name is another block.
    const std::optional<productos::FamiliaElegida> elegida =
        productos::preguntarFamilia(titulo, "Indique la Familia cuyos Productos desea Imprimir:",
                                    registro::FormaLista::Cerrada);
    if (!elegida) return nullptr;
    const QString familia = elegida->nombre;
    std::optional<Rango> rango;
    {
        // The inner block ends the hourglass and closes the connection before a message or the
        // report appears.
        plataforma::RelojArena espera;
        try {
            plataforma::ConexionBD bd(shell::Ruta_base_datos);
            rango = Buscar_Rango_Productos(bd, elegida->numero);
        } catch (const plataforma::ErrorBD& e) {
            espera.liberar();
            avisarError(e);
            return nullptr;
        }
    }
    if (!rango) {
        // Removed meanwhile by another copy of the program: nothing is printed.
        MsgBox("No se ha encontrado la Familia '" + familia + "'.", Icono::Exclamacion, Botones::Aceptar, titulo);
        return nullptr;
    }
    informes::TrabajoImpresion t(productos::disenoDeFamilia(familia), " Imprimir Productos de la familia " + familia.toUpper());
    // The layout is chosen by the family's name, but the records are selected by the start of the
    // range found from its number, so two families of the same name do not mix.
    t.seleccion = productos::seleccionFamilia(rango->inicio);
    t.formula(26, shell::Nombre_del_centro);
    done(QDialog::Accepted);
    return shell::Lanzar_DSR(t);
}

void Modif_tabla::pulsarBoton(const QString& clave) {
    // The rights belong to the file logged in on: when it changed, the log-in comes first, and a
    // file another program turned to WAL mode goes back to the rollback journal, as in the record
    // and query windows, whatever the command then refuses before it reaches the file.
    if (!acceso::comprobarSesion()) return;
    if (clave == "Nuevo") Nuevo();
    else if (clave == "Borrar") Eliminar();
    else if (clave == "OrdenarAsc") Ordenar("Asc");
    else if (clave == "OrdenarDesc") Ordenar("Desc");
    // "Guardar", "Imprimir", "Buscar" and "Ayuda" do nothing by themselves.
}

// Keys other than the two prints are dropped before the session check, so they cannot bring up a
// log-in.
void Modif_tabla::pulsarMenu(const QString& clave) {
    if (clave != "Imprimir familias" && clave != "Imprimir productos") return;
    if (!acceso::comprobarSesion()) return;
    // The families and their products' cards are the products' reports.
    if (!shell::permisoImprimir(acceso::kProductos)) return;
    if (clave == "Imprimir familias") Imprimir_listado_familias();
    else Imprimir_listado_prods_familia();
}

// Every way of closing ends here. The flag makes the list reload happen once, even if done() is
// called again.
void Modif_tabla::done(int r) {
    if (!cerrado_) {
        // Set before the base call, so that a close event arriving during it finds the window
        // already closed and does not start a second round.
        cerrado_ = true;
        // A window closed within its first 50 ms must not be filled afterwards.
        timer_->stop();
        QDialog::done(r);
        shell::Recargar_listas_dependientes(clave_);
        return;
    }
    QDialog::done(r);
}

void Modif_tabla::closeEvent(QCloseEvent* e) {
    // For a visible dialog Qt's handler calls reject(), which already passes through done(); the
    // flag then keeps the line below from repeating it.
    QDialog::closeEvent(e);
    // Closed without being shown: it closes all the same.
    if (e->isAccepted() && !cerrado_) done(QDialog::Rejected);
}

// Registers the handler that opens this editor on request. The window lives on the stack and
// exec() blocks until it closes, so the requester gets its answer only after the editing is over.
void instalarModifTabla() {
    plataforma::registrarManejador("Modif_tabla", [](const plataforma::Peticion& p) {
        Modif_tabla editor(p.datos.value("Tabla_a_modificar").toString(),
                           p.datos.value("SQL_tabla_a_modificar").toString(), p.titulo, QApplication::activeWindow());
        editor.exec();
        plataforma::Respuesta r = plataforma::Respuesta::boton_(Boton::Aceptar);
        // The answer is the same however the window was closed; by this point done() has already
        // reloaded the dependent lists.
        r.valor = shell::kListasRecargadas;
        return r;
    });
}

}  // namespace tablas

#include "moc_modif_tabla.cpp"
