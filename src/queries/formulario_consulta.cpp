/*
 * Runs catalogue queries and shows their answers in child windows. A run fills an Ejecucion,
 * presentar hands its result to the grid's model, and sorting, printing, exporting and double
 * clicks then work from that same stored run, e_. The model holds its own copy of the result, so a
 * change to e_.resultado reaches the screen only through mostrarResultado. Grid row 0 is the
 * heading row, so grid row n stands for result row n - 1. Consulta_predefinida runs on a copy of
 * the last run and takes it over only on success, so a cancelled or failed run leaves the earlier
 * values for print and export.
 */
#include "formulario_consulta.h"

#include "sesion/perfil.h"
#include "detalle.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/errores.h"
#include "platform/formato.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "platform/iconos.h"
#include "platform/tipografia.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <optional>

namespace consultas {

using plataforma::twipsAPixeles;

namespace {

// Grid heights in twips. From its top at 1350 the tall grid ends at 8055 and the short one at
// 7575; the panel ends 60 lower, at 7635 for the short grid, which leaves the explanation's place
// at 7680 uncovered.
constexpr int kAltoTabla = 6705;
constexpr int kAltoTablaCorta = 6225;

// An alignment code with no case of its own falls to the left, vertically centred.
Qt::Alignment alineacion(int codigo) {
    switch (codigo) {
    // Centred: in a row of one line, at the height of the row's other cells.
    case kAlinCentroArriba: return Qt::AlignCenter;
    case kAlinDerecha: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

// The grid's cells, read from a result as the view paints them (a result of tens of thousands
// of rows makes no item per cell): row 0 the headings, bold on the button colour and aligned as
// each column's heading; then the result rows, aligned as their columns. Read only; the view
// shows what `mostrar` last gave it (a shared copy of the result, so a later change of the
// window's result shows only when it is given again).
class ModeloResultado : public QAbstractTableModel {
public:
    // The model is a child of the view and is deleted with it. Font and button colour are taken
    // once, here, so a later change to the view's font does not reach the headings.
    explicit ModeloResultado(QTableView* vista)
        : QAbstractTableModel(vista), negrita_(vista->font()), fondoTitulo_(vista->palette().button()) {
        negrita_.setBold(true);
    }

    void mostrar(const ResultadoConsulta& r) {
        // The swap sits between the two reset calls because the number of rows and of columns may
        // both change; the view then drops its selection and what it knew of the old cells.
        beginResetModel();
        r_ = r;
        mostrado_ = true;
        endResetModel();
    }

    int rowCount(const QModelIndex& padre = {}) const override {
        // The extra row is the heading: a result of 3 rows gives 4 grid rows, 0 to 3, and an empty
        // result still shows its headings. A valid parent has no children, since the table is
        // flat.
        return padre.isValid() || !mostrado_ ? 0 : r_.numFilas() + 1;
    }
    int columnCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : r_.numColumnas(); }

    QVariant data(const QModelIndex& i, int rol) const override {
        // The row test is > and not >= because of the heading row: with 3 result rows, grid row 3
        // is the last one and reads result row 2.
        if (!i.isValid() || i.column() >= r_.numColumnas() || i.row() > r_.numFilas()) return {};
        const ColumnaResultado& col = r_.columnas[i.column()];
        const bool titulo = i.row() == 0;
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::EditRole: return titulo ? col.cabecera : r_.celda(i.row() - 1, i.column());
        // The flags go out as a plain int, the form in which a view's delegate reads this role
        // from the variant.
        case Qt::TextAlignmentRole: return int(alineacion(titulo ? col.alineacionCabecera : col.alineacion));
        // An empty variant leaves the cell with the view's own font; the background role below
        // works the same way.
        case Qt::FontRole: return titulo ? QVariant(negrita_) : QVariant();
        case Qt::BackgroundRole: return titulo ? QVariant(fondoTitulo_) : QVariant();
        default: return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override {
        // Without the editable flag no editor opens, although data also answers the edit role. The
        // heading row can be selected like a result row; abrirFila is what turns it away.
        return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    ResultadoConsulta r_;
    bool mostrado_ = false;  // nothing shown yet: no rows, not even the headings
    QFont negrita_;
    QBrush fondoTitulo_;
};

// ---- The frame ---------------------------------------------------------------------------------

QFont Formulario_consulta::fuente(double puntos, bool negrita) {
    QFont f = plataforma::fuente("Comic Sans MS", puntos);
    f.setBold(negrita);
    return f;
}

QLabel* Formulario_consulta::etiqueta(const QString& nombre, const QString& texto, double puntos, bool negrita,
                                      const QColor& color) {
    auto* l = new QLabel(texto, this);
    l->setObjectName(nombre);
    l->setFont(fuente(puntos, negrita));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

Formulario_consulta::Formulario_consulta(MarcoConsulta marco, QWidget* padre) : QWidget(padre), m_(std::move(marco)) {
    setObjectName(m_.ventana);
    setWindowTitle(m_.caption);
    // The frame's sizes are in twips and lose 90 each way: the default 7320 by 8790 gives a fixed
    // window of 7230 by 8700 twips.
    setFixedSize(twipsAPixeles(m_.ancho - 90), twipsAPixeles(m_.alto - 90));

    struct B {
        const char* nombre;
        const char* ayuda;
        QIcon icono;
    };
    QStyle* st = style();
    // The connections below go by position in this list, so a button added or moved here needs its
    // index there changed too. The names are read as UTF-8 because one of them holds an ñ.
    const QList<B> botones{
        {"Imprimir", "Imprimir resultados de la consulta", plataforma::icono("Imprimir")},
        {"Exportar_Xls", "Exportar resultados a Excel", st->standardIcon(QStyle::SP_DialogSaveButton)},
        {"Ordenar_Asc", "Ordenar resultados en orden Ascendente", st->standardIcon(QStyle::SP_ArrowUp)},
        {"Ordenar_Desc", "Ordenar resultados en orden Descendente", st->standardIcon(QStyle::SP_ArrowDown)},
        {"Ayuda_añadir_receta_base", "Mostrar ayuda", plataforma::icono("Ayuda")},
    };
    for (const B& b : botones) {
        auto* t = new QToolButton(this);
        t->setObjectName(QString::fromUtf8(b.nombre));
        t->setToolTip(QString::fromUtf8(b.ayuda));
        t->setIcon(b.icono);
        botones_ << t;
    }
    // These indexes hold only during this constructor: a derived window may put buttons of its own
    // in front, as Consulta_predefinida does. The lambdas call members and keep no index, so they
    // are not affected; later code should look a button up with boton().
    plataforma::conectarOrden(botones_[0], &QToolButton::clicked, this, [this] { Imprimir(); });
    plataforma::conectarOrden(botones_[1], &QToolButton::clicked, this, [this] { Exportar_Xls(); });
    plataforma::conectarOrden(botones_[2], &QToolButton::clicked, this, [this] { Ordenar(true); });
    plataforma::conectarOrden(botones_[3], &QToolButton::clicked, this, [this] { Ordenar(false); });
    plataforma::conectarOrden(botones_[4], &QToolButton::clicked, this, [this] { Ayuda(); });

    panel_ = new QLabel(this);
    panel_->setObjectName(m_.nombrePanel);
    panel_->setAutoFillBackground(true);
    panel_->setFrameShape(QFrame::Box);
    QPalette pp = panel_->palette();
    pp.setColor(QPalette::Window, Qt::white);
    panel_->setPalette(pp);
    // The panel is only a backdrop, so it is disabled and takes no input.
    panel_->setEnabled(false);

    tabla_ = new QTableView(this);
    tabla_->setObjectName("Tabla");
    shell::prepararRejilla(tabla_);
    QFont ft = tabla_->font();
    ft.setPointSizeF(7.5);
    tabla_->setFont(ft);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Created after the grid has its 7.5 point font, because the model copies that font for its
    // bold headings.
    modelo_ = new ModeloResultado(tabla_);
    tabla_->setModel(modelo_);
    // The grid stays hidden until a run is presented.
    tabla_->hide();
    plataforma::conectarOrden(tabla_, &QTableView::doubleClicked, this,
        [this](const QModelIndex& i) { abrirFila(i.row()); });

    espera_ = etiqueta("Label_espera", "Ejecutando la consulta ...", 8.25, true, QColor(192, 0, 0));
    espera_->setAlignment(Qt::AlignCenter);
    espera_->hide();
    detalle_ = etiqueta("Label_detalle", "Para ver un resultado en detalle, haga doble click sobre él", 6.75, false,
                        QColor(128, 128, 128));
    detalle_->setWordWrap(true);
    detalle_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    cuenta_ = etiqueta("Num_registros", QString(), 8.25, true, QColor(0, 0, 64));
    cuenta_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The tick comes from the event loop, so it cannot arrive before the derived constructor has
    // ended. That is what lets Timer1_Timer call the pure virtual cargar_listas; calling it
    // directly from this constructor would not reach the derived window.
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");  // the first load, as every window's
    timer_->setSingleShot(true);
    timer_->setInterval(200);
    connect(timer_, &QTimer::timeout, this, &Formulario_consulta::Timer1_Timer);
    timer_->start();
}

void Formulario_consulta::colocar(QWidget* w, int x, int y, int ancho, int alto) {
    w->setGeometry(twipsAPixeles(x), twipsAPixeles(y), twipsAPixeles(ancho), twipsAPixeles(alto));
}

void Formulario_consulta::colocarTabla(int x, int y, int ancho, int alto) {
    colocar(tabla_, x, y, ancho, alto);
    // For a grid at 150, 1350 of height 6705 the panel starts at 120, 1320 and is 6795 high, so it
    // ends at 8115, 60 below the grid.
    colocar(panel_, x - 30, y - 30, ancho + 60, alto + 90);
}

QToolButton* Formulario_consulta::boton(const QString& nombre) const {
    for (QToolButton* b : botones_)
        if (b->objectName() == nombre) return b;
    return nullptr;
}

void Formulario_consulta::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only the first show fixes the window in the main window; hiding and showing it again leaves
    // it as it is.
    if (colocada_) return;
    colocada_ = true;
    shell::MDI::fijarVentanaHija(this);
}

void Formulario_consulta::Timer1_Timer() {
    // Stopping the timer here also covers a direct call made before the tick, which would
    // otherwise load the lists a second time and set the count back to zero.
    timer_->stop();
    cargar_listas();
    cuenta_->setText(m_.palabraCuenta + "0");
}

QString Formulario_consulta::textoCuenta() const {
    const int n = e_.resultado.numFilas();
    return m_.palabraCuenta + plataforma::textoValor(plataforma::TipoValor::Entero, std::max(n, 0));
}

void Formulario_consulta::mostrarEspera(bool si) {
    espera_->setVisible(si);
    if (si) espera_->repaint();
}

void Formulario_consulta::avisarFalloEjecucion(const plataforma::ErrorBD& err, const QString& titulo) {
    mostrarEspera(false);
    // The run hid the grid, so it comes back here, but only if an earlier run left columns to
    // show.
    tabla_->setVisible(e_.resultado.numColumnas() > 0);
    // A bare throw passes on the exception being handled, so this method may be called only from
    // inside a catch block; anywhere else it would end the program. The label and the grid are put
    // right first, since nothing after this line runs in that case.
    if (err.codigo() == plataforma::kCodigoErrorSesion) throw;
    plataforma::MsgBox(plataforma::explicarErrorBD(err), plataforma::Icono::Critico, plataforma::Botones::Aceptar,
                       titulo);
}

void Formulario_consulta::presentar(Destino destino) {
    // Kept apart from the query list because the user may pick another query there without running
    // it.
    destino_ = destino;
    detalle_->setVisible(e_.detalleVisible);
    mostrarResultado();
    cuenta_->setText(textoCuenta());
    tabla_->show();
}

void Formulario_consulta::mostrarResultado() {
    const ResultadoConsulta& r = e_.resultado;
    // A new model state lays the header sections out afresh: widths, hidden columns and the
    // heading's height are set again.
    modelo_->mostrar(r);
    for (int c = 0; c < r.numColumnas(); ++c) {
        const ColumnaResultado& col = r.columnas[c];
        // A column of width 0 or less is hidden but keeps its index, so grid columns and result
        // columns stay in step.
        tabla_->setColumnHidden(c, col.ancho <= 0);
        if (col.ancho > 0) tabla_->setColumnWidth(c, twipsAPixeles(col.ancho));
    }
    if (altoCabecera_ > 0) tabla_->setRowHeight(0, altoCabecera_);
}

void Formulario_consulta::Ordenar(bool ascendente) {
    if (e_.resultado.numFilas() < 1) return;
    // The stored result itself is reordered, so print, export and the row opened by a double click
    // follow the order on screen. The model must then be given the result again.
    e_.resultado.ordenar(ascendente);
    const bool visible = tabla_->isVisible();
    mostrarResultado();
    tabla_->setVisible(visible);
}

TrabajoConsulta Formulario_consulta::trabajoImpresion() {
    TrabajoConsulta t;
    t.informe = e_.informe;
    // A pointer and not a copy: imprimirResultado writes the title back with its single quotes
    // turned into double ones once the rows are written, so a later export carries that form. It
    // points into this window's e_, so the job must not outlive the window.
    t.titulo = &e_.titulo;
    return t;
}

int moduloDeConsulta(const QString& ventana) {
    // The keys are in lower case and the name is lowered before the look-up, so "Cs_Productos"
    // finds cs_productos. Production sheets and base recipes share one area.
    static const QHash<QString, int> kModulos{
        {"cs_productos", acceso::kProductos}, {"cs_proveedores", acceso::kProveedores},
        {"cs_clientes", acceso::kClientes},   {"cs_vinos", acceso::kVinos},
        {"cs_menus", acceso::kMenus},         {"cs_cartas", acceso::kCartas},
        {"cs_fichas_de_produccion", acceso::kFichas}, {"cs_recetas_base", acceso::kFichas}};
    return kModulos.value(ventana.toLower(), -1);
}

void Formulario_consulta::Imprimir() {
    // The right is checked before the run, so a user without it is not asked to run a query first.
    if (!shell::permisoImprimir(moduloDeConsulta(m_.ventana))) return;
    if (e_.informe.isEmpty()) {
        plataforma::MsgBox(textoSinConsulta(), plataforma::Icono::Informacion, plataforma::Botones::Aceptar,
                           kTituloImprimir);
        sinConsultaQueImprimir();
        return;
    }
    imprimirResultado(e_.resultado, trabajoImpresion());
}

void Formulario_consulta::Exportar_Xls() {
    // What may not be printed may not be taken out in a workbook either.
    if (!shell::permisoImprimir(moduloDeConsulta(m_.ventana),
                                "No tiene permiso para imprimir informes, ni por lo tanto para exportarlos.",
                                kTituloExportar))
        return;
    // The grid as it is at the click: the export writes its own copy.
    exportarResultado(this, e_.resultado, hojaExportacion());
}

void Formulario_consulta::Ayuda() {
    plataforma::Ejecutar_fichero(shell::MDI::existente(),
                                 plataforma::rutaPrograma("Ayuda/" + m_.ayuda + "/index.htm"), "Open");
}

QWidget* Formulario_consulta::abrirFila(int fila) {
    // Row 0, the headings, and rows past the end open nothing. A double click on grid row 5 opens
    // the key of result row 4.
    if (fila < 1 || fila > e_.resultado.numFilas()) return nullptr;
    // The rows lead where the query that filled them leads, whatever the list shows now.
    return abrirResultado(destino_, e_.resultado.clave(fila - 1));
}

// ---- The fixed-query window --------------------------------------------------------------------

namespace {

MarcoConsulta marcoDe(const Catalogo& k) {
    MarcoConsulta m;
    m.ventana = k.ventana;
    m.caption = k.caption;
    m.palabraCuenta = k.palabraCuenta;
    m.ayuda = k.ayuda;
    m.ancho = k.ancho;
    // The height is not set here, so these windows keep the frame's default of 8790 twips.
    m.nombrePanel = k.conExplicacion ? "Lbl_detras_tabla" : "Label8";
    return m;
}

}  // namespace

Consulta_predefinida::Consulta_predefinida(const Catalogo& catalogo, QWidget* padre)
    : Formulario_consulta(marcoDe(catalogo), padre), k_(catalogo) {
    const QColor rojizo(64, 0, 0);
    colocar(etiqueta("Label1", "Tipo de Consulta", 8.25, true, rojizo), 240, 120, 3000, 255);
    consulta_ = new QComboBox(this);
    consulta_->setObjectName("Consulta");
    consulta_->setFont(fuente(8.25, true));
    consulta_->setEditable(false);
    QPalette pc = consulta_->palette();
    pc.setColor(QPalette::Button, QColor(224, 224, 224));
    pc.setColor(QPalette::Base, QColor(224, 224, 224));
    consulta_->setPalette(pc);
    colocar(consulta_, 120, 480, k_.anchoConsulta, 360);

    auto* ejecutar = new QToolButton(this);
    ejecutar->setObjectName("Ejecutar");
    ejecutar->setToolTip("Ejecutar consulta");
    ejecutar->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    plataforma::conectarOrden(ejecutar, &QToolButton::clicked, this, [this] { Ejecutar(); });
    // Ejecutar goes to the front and moves the shared buttons up by one, so from here on
    // botones_[0] is Ejecutar and Imprimir is botones_[1].
    botones_.prepend(ejecutar);
    // A step of 360 under a width of 375 makes neighbouring buttons overlap by 15 twips, so they
    // look like one bar.
    for (int i = 0; i < botones_.size(); ++i) colocar(botones_[i], k_.xEjecutar + i * 360, 465, 375, 375);

    colocar(etiqueta("Label2", "Resultados", 8.25, true, rojizo), 240, 960, 2400, 255);
    colocarTabla(150, 1350, k_.anchoTabla, kAltoTabla);
    colocar(espera_, k_.conExplicacion ? 1200 : 1320, 840, k_.anchoEspera, 255);
    if (k_.conExplicacion) {
        explicacion_ = etiqueta("Explicacion", QString(), 6.75, false, QColor(64, 64, 64));
        explicacion_->setWordWrap(true);
        explicacion_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        colocar(explicacion_, 120, 7680, 7080, 555);
    }
    if (k_.conUnidad) {
        unidad_ = etiqueta("Unidad", QString(), 6.75, false, QColor(128, 128, 128));
        unidad_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        colocar(unidad_, 2880, 960, 5760, 195);
        unidad_->hide();
    }
    // The hint ends where the count's place begins: the count is right-aligned in its place and
    // grows to its left with the results (in the narrowest window the two places would otherwise
    // share a stretch, and "Nº Resultados: 100.000" would be drawn over the hint's end).
    colocar(detalle_, 120, 8220, std::min(3720, k_.xCuenta - 120), 390);
    colocar(cuenta_, k_.xCuenta, 8280, 3060, 255);
    // The panel was placed over the same area as the grid, so it goes to the bottom of the stack
    // to stay behind the other controls.
    panel_->lower();
}

void Consulta_predefinida::cargar_listas() {
    consulta_->clear();
    consulta_->addItems(k_.nombres());
    // Filling an empty combo box selects its first item; -1 takes that back, so the current text
    // is empty until the user chooses a query.
    consulta_->setCurrentIndex(-1);
}

void Consulta_predefinida::sinConsultaQueImprimir() {
    if (consulta_->currentText().trimmed().isEmpty()) {
        consulta_->setFocus();
        if (isVisible()) consulta_->showPopup();
    } else {
        // A query is chosen but has not been run, so the focus goes to Ejecutar.
        botones_[0]->setFocus();
    }
}

void Consulta_predefinida::Ejecutar() {
    using namespace plataforma;
    // The look-up goes by the text shown in the list; an empty choice finds no entry and ends in
    // the message below.
    const EntradaCatalogo* entrada = k_.buscar(consulta_->currentText().trimmed());
    if (!entrada) {
        MsgBox("Indique la consulta que desea realizar", Icono::Exclamacion, Botones::Aceptar, k_.tituloMensaje);
        consulta_->setFocus();
        if (isVisible()) consulta_->showPopup();
        return;
    }
    tabla_->hide();
    // The run works on a copy that starts from the last values. A cancel or an error simply drops
    // it, and e_ still holds the earlier run.
    Ejecucion nueva = e_;
    // The hourglass is declared inside the try block, so an exception destroys it before the
    // handler shows its message. It is created only when the run calls back, so a run cancelled at
    // its prompts may never show it.
    try {
        // The prompts show the arrow; the hourglass marks the fill.
        std::optional<RelojArena> reloj;
        const bool hecha = ejecutarConsulta(*entrada, memoria_, nueva, shell::Ruta_base_datos, [&] {
            reloj.emplace();
            mostrarEspera(true);
        });
        mostrarEspera(false);
        if (!hecha) {
            // A cancelled prompt: the grid stays hidden, the values as they were (the
            // composition query's explanation goes).
            if (explicacion_ && entrada->explicada) explicacion_->clear();
            return;
        }
    } catch (const ErrorBD& err) {
        avisarFalloEjecucion(err, k_.tituloMensaje);
        return;
    }
    // From here on the new run is the window's. The lines below read e_ because nueva has been
    // moved from.
    e_ = std::move(nueva);
    if (explicacion_) explicacion_->setText(e_.explicacion);
    if (unidad_) {
        unidad_->setText(e_.nota);
        unidad_->setVisible(!e_.nota.isEmpty());
    }
    // The height is set on each run, since a short grid left by one query would otherwise stay for
    // the next.
    colocarTabla(150, 1350, k_.anchoTabla, e_.tablaCorta ? kAltoTablaCorta : kAltoTabla);
    presentar(entrada->destino);
}

void registrarVentanasConsulta() {
    // The factories keep a pointer to the catalogue, and the window a reference to it, so the
    // catalogues must live as long as the windows can be opened. The lambda copies k, which
    // changes with each turn of the loop.
    for (const Catalogo* k : {&catalogoProductos(), &catalogoProveedores(), &catalogoVinos(), &catalogoClientes(),
                              &catalogoMenus(), &catalogoCartas()})
        shell::MDI::registrarVentana(k->ventana, k->caption.trimmed(), [k] { return new Consulta_predefinida(*k); });
    // A handler registered earlier is kept, so another way of asking for the file name can be put
    // in place before this call.
    if (!plataforma::hayManejador("guardar_fichero"))
        plataforma::registrarManejador("guardar_fichero", [](const plataforma::Peticion& p) {
            const QString ruta = QFileDialog::getSaveFileName(
                nullptr, p.titulo, p.datos.value("fichero").toString(),
                plataforma::filtroDeFicheros(p.datos.value("filtro").toString()), nullptr,
                QFileDialog::DontConfirmOverwrite);
            // The dialog gives an empty path when the user cancels. It does not ask about
            // overwriting, because the export itself refuses an existing file and asks for the
            // name again.
            if (ruta.isEmpty()) return plataforma::Respuesta::cancelar();
            return plataforma::Respuesta::texto_(ruta);
        });
}

}  // namespace consultas

#include "moc_formulario_consulta.cpp"
