/*
 * Runs a window where the user lists conditions, joins them by AND or OR, ticks the columns to see
 * and gets a result grid. `lista_` holds the conditions and the grid only mirrors them: each
 * change goes to the list first and `escribirFila` then redraws that row, two rows below its list
 * index. `cargar_listas` fills the column list and the grid. `Ejecutar_consulta` composes the SQL
 * from the list and stores the result in `e_` and its wording in `condicionesConsulta_`, which
 * print and export read afterwards.
 */
#include "ventana_condiciones.h"

#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/reloj_arena.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <optional>

namespace consultas {

using plataforma::twipsAPixeles;

namespace {

// Columns of the conditions grid: widths (twips) and headings; 2, 3, 4 and 7 hidden.
const int kAnchosCondiciones[8] = {300, 2810, 0, 0, 0, 2810, 3746, 0};
const char* const kCabecerasCondiciones[8] = {"",    "CAMPO A COMPARAR",    "CAMPO BD",
                                              "TIPO", "LONGITUD CAMPO TXT", "TIPO DE COMPARACIÓN",
                                              "VALOR CON EL QUE COMPARAR", "CONDICION SQL"};
// Heights in twips, as are the widths above; `twipsAPixeles` converts them where they are applied.
constexpr int kAltoFilaCondicion = 270;
constexpr int kAltoFilaResultado = 600;
constexpr int kAltoCabecera = 375;  // the heading row of the results

MarcoConsulta marcoCondiciones(const VarianteCondiciones& v) {
    MarcoConsulta m;
    m.ventana = v.ventana;
    m.caption = v.caption;
    m.palabraCuenta = "Nº de Resultados: ";
    m.ayuda = v.ayuda;
    m.ancho = 14940;
    // Its frame, title bar and borders included, fits the work area of a maximised main window
    // on a 1366 × 768 screen with a 40 px panel (618 px high, the window at 8 px from its top).
    m.alto = 8820;
    m.nombrePanel = "Lbl_detras_tabla";
    return m;
}

QString tituloMensajes(const VarianteCondiciones& v) { return v.caption.trimmed(); }

}  // namespace

// The base class gets its frame before `lista_` exists, so the frame is built from `v`; in the
// body and later, `variante()` reads it through `lista_`.
Ventana_condiciones::Ventana_condiciones(const VarianteCondiciones& v, QWidget* padre)
    : Formulario_consulta(marcoCondiciones(v), padre), lista_(v) {
    const QColor rojizo(64, 0, 0);
    colocar(etiqueta("Label1", "Condiciones a considerar", 8.25, true, rojizo), 240, 120, 3500, 255);
    QLabel* pista = etiqueta("Label5", "Para modificar una condición, haga doble click sobre ella", 6.75, false,
                             QColor(128, 128, 128));
    pista->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    colocar(pista, 5520, 120, 4575, 255);

    auto* marcoCond = new QLabel(this);
    marcoCond->setObjectName("Label4");
    marcoCond->setFrameShape(QFrame::Box);
    marcoCond->setEnabled(false);
    colocar(marcoCond, 120, 480, 9975, 1515);

    condiciones_ = new QTableWidget(this);
    condiciones_->setObjectName("Condiciones");
    shell::prepararRejilla(condiciones_);
    shell::prepararMarcas(condiciones_, 0);
    QFont fc = condiciones_->font();
    fc.setPointSizeF(7.5);
    condiciones_->setFont(fc);
    condiciones_->verticalHeader()->setDefaultSectionSize(twipsAPixeles(kAltoFilaCondicion));
    colocar(condiciones_, 150, 510, 9915, 1465);
    // Hidden until `Preparar_tabla` has filled it and shows it.
    condiciones_->hide();
    // Only a click in the tick column toggles the row; a double click in any column opens the
    // wizard on it.
    connect(condiciones_, &QTableWidget::cellClicked, this, [this](int fila, int columna) {
        if (columna == 0) Seleccionar_Fila(fila);
    });
    plataforma::conectarOrden(condiciones_, &QTableWidget::cellDoubleClicked, this,
        [this](int fila, int) { Modificar_condicion(fila); });

    // Buttons: two columns of four.
    QStyle* st = style();
    auto nuevoBoton = [this](const char* nombre, const char* ayuda, const QIcon& icono) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromUtf8(nombre));
        b->setToolTip(QString::fromUtf8(ayuda));
        b->setIcon(icono);
        return b;
    };
    QToolButton* anadir = nuevoBoton("Añadir_condicion", "Añadir nueva Condición", st->standardIcon(QStyle::SP_FileDialogNewFolder));
    quitar_ = nuevoBoton("Quitar_condicion", "Eliminar condiciones seleccionadas", st->standardIcon(QStyle::SP_TrashIcon));
    ejecutar_ = nuevoBoton("Ejecutar_consulta", "Ejecutar consulta", st->standardIcon(QStyle::SP_MediaPlay));
    // Nothing is ticked yet; from here on `actualizarQuitar` enables it according to the number of
    // ticks.
    quitar_->setEnabled(false);
    plataforma::conectarOrden(anadir, &QToolButton::clicked, this, [this] { Anadir_condicion(); });
    plataforma::conectarOrden(quitar_, &QToolButton::clicked, this, [this] { Quitar_condicion(); });
    plataforma::conectarOrden(ejecutar_, &QToolButton::clicked, this, [this] { Ejecutar_consulta(); });
    const QList<QToolButton*> izquierda{anadir, quitar_, ejecutar_, boton("Imprimir")};
    const QList<QToolButton*> derecha{boton("Exportar_Xls"), boton("Ordenar_Asc"), boton("Ordenar_Desc"),
                                      boton(QString::fromUtf8("Ayuda_añadir_receta_base"))};
    // Each step goes down 360 twips, giving tops at 480, 840, 1200 and 1560; the buttons are 375
    // high, so neighbours overlap by 15 and share a border.
    for (int i = 0; i < 4; ++i) {
        colocar(izquierda[i], 10320, 480 + i * 360, 375, 375);
        colocar(derecha[i], 10680, 480 + i * 360, 375, 375);
    }
    // This window's three buttons go ahead of those already in `botones_`, which stay in the list.
    botones_ = QList<QToolButton*>{anadir, quitar_, ejecutar_} + botones_;

    colocar(etiqueta("Label2", "Campos visibles", 8.25, true, rojizo), 11280, 120, 3495, 255);
    campos_ = new QListWidget(this);
    campos_->setObjectName("Campos");
    campos_->setFont(fuente(8.25, true));
    QPalette pc = campos_->palette();
    pc.setColor(QPalette::Base, pc.color(QPalette::Button));
    campos_->setPalette(pc);
    colocar(campos_, 11280, 480, 3495, 1410);
    // Ticking the item again raises `itemChanged` a second time; by then it is checked, so the
    // test fails and the handler ends there.
    plataforma::conectarOrden(campos_, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        // The name column is always shown.
        if (campos_->row(it) == 0 && it->checkState() != Qt::Checked) it->setCheckState(Qt::Checked);
    });

    const QColor gris(0x40, 0x40, 0x40);
    opcionY_ = new QRadioButton("Los resultados deben cumplir la condición 1   Y   la condición 2   Y   ...", this);
    opcionY_->setObjectName("Opcion_Y");
    opcionO_ = new QRadioButton("Los resultados deben cumplir la condición 1   O   la condición 2   O   ...", this);
    opcionO_->setObjectName("Opcion_O");
    for (QRadioButton* o : {opcionY_, opcionO_}) {
        o->setFont(fuente(6.75, false));
        QPalette p = o->palette();
        p.setColor(QPalette::WindowText, gris);
        o->setPalette(p);
    }
    opcionY_->setChecked(true);
    colocar(opcionY_, 120, 2100, v.anchoOpcionY, 255);
    colocar(opcionO_, 5220, 2100, 5070, 255);

    colocarTabla(150, 2790, 14595, 5265);
    tabla_->setWordWrap(true);
    tabla_->verticalHeader()->setDefaultSectionSize(twipsAPixeles(kAltoFilaResultado));
    altoCabecera_ = twipsAPixeles(kAltoCabecera);
    colocar(espera_, 4800, 8400, 5880, 255);
    colocar(detalle_, 120, 8400, 4500, 255);
    colocar(cuenta_, 11760, 8400, 3000, 255);
    // Both go to the bottom of the stacking order, so they are drawn behind the grids placed over
    // them.
    panel_->lower();
    marcoCond->lower();
}

void Ventana_condiciones::cargar_listas() {
    // Adding the items and setting their ticks would otherwise raise `itemChanged` for each one
    // while the list is still being filled.
    const QSignalBlocker b(campos_);
    campos_->clear();
    for (const QString& s : variante().visibles) {
        auto* it = new QListWidgetItem(s, campos_);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    Preparar_tabla();
}

QList<bool> Ventana_condiciones::camposVisibles() const {
    QList<bool> r;
    for (int i = 0; i < campos_->count(); ++i) r << (campos_->item(i)->checkState() == Qt::Checked);
    // Before `cargar_listas` has run the list has no items; every column then counts as visible,
    // and the answer still has one entry per column of the variant.
    if (r.isEmpty())
        for (int i = 0; i < variante().visibles.size(); ++i) r << true;
    return r;
}

// Rebuilds the grid from nothing: headings in row 0, the base condition in row 1, then the entries
// of `lista_`. The list itself isn't touched, so conditions already entered, with their ticks and
// removals, come back as they were.
void Ventana_condiciones::Preparar_tabla() {
    condiciones_->hide();
    condiciones_->clear();
    condiciones_->setColumnCount(8);
    condiciones_->setRowCount(2);
    for (int c = 0; c < 8; ++c) {
        condiciones_->setColumnHidden(c, kAnchosCondiciones[c] == 0);
        if (kAnchosCondiciones[c] > 0) condiciones_->setColumnWidth(c, twipsAPixeles(kAnchosCondiciones[c]));
        condiciones_->setItem(0, c, shell::celdaTitulo(condiciones_, QString::fromUtf8(kCabecerasCondiciones[c])));
    }
    // The base condition is written only to the grid. It is no entry of `lista_`, so it can't be
    // modified, ticked or removed from here.
    const QStringList base{QString(), variante().campoBase, QString(), QString(), QString(), "Es distinto de",
                           "Valor nulo", "NOMBREFICHA <> ''"};
    for (int c = 0; c < 8; ++c) condiciones_->setItem(1, c, shell::celdaTexto(base[c]));
    for (int i = 0; i < lista_.filas().size(); ++i) escribirFila(i);
    condiciones_->show();
}

// Writes list row `i` into grid row i + 2.
void Ventana_condiciones::escribirFila(int i) {
    const Condicion& c = lista_.filas()[i];
    const int f = i + 2;
    // The grid grows only for a new entry: list entry 0 goes to row 2, so a grid of 2 rows becomes
    // 3. Rewriting an entry that already has its row leaves the count alone.
    if (condiciones_->rowCount() <= f) condiciones_->setRowCount(f + 1);
    QTableWidgetItem* marca = shell::celdaMarca();
    marca->setText(c.marcada ? "1" : "0");
    condiciones_->setItem(f, 0, marca);
    const QStringList textos{c.campo, c.columna, c.tipo, c.longitud, c.comparacion, c.valor, c.fragmento};
    // The seven texts fill columns 1 to 7 in the order of the headings, column 0 being the tick.
    // They include the hidden columns, so the order of `textos` must follow
    // `kCabecerasCondiciones`.
    for (int k = 0; k < textos.size(); ++k) {
        QTableWidgetItem* it = shell::celdaTexto(textos[k]);
        it->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        condiciones_->setItem(f, k + 1, it);
    }
    shell::pintarFila(condiciones_, f, c.marcada);
    // A removed entry keeps its grid row, only hidden. Deleting the row would move the ones below
    // up and break the fixed distance of two between list index and grid row.
    condiciones_->setRowHidden(f, c.quitada);
}

void Ventana_condiciones::actualizarQuitar() { quitar_->setEnabled(lista_.numMarcadas() > 0); }

// An empty answer means there is nothing to apply; after a database failure the user has already
// been told, so callers just return without a message of their own.
std::optional<Condicion> Ventana_condiciones::asistente(const Condicion* actual) {
    try {
        return asistenteCondicion(variante(), actual, shell::Ruta_base_datos);
    } catch (const plataforma::ErrorBD& e) {
        // A lookup of step 3 failed: told, and the list stays as it was.
        plataforma::avisarErrorBD(e);
        return std::nullopt;
    }
}

void Ventana_condiciones::Anadir_condicion() {
    const std::optional<Condicion> c = asistente(nullptr);
    if (!c) return;
    condiciones_->setUpdatesEnabled(false);
    const int i = lista_.anadir(*c);
    escribirFila(i);
    // Makes the new row the current one, which also scrolls it into view in a long list.
    condiciones_->setCurrentCell(i + 2, 0);
    condiciones_->setUpdatesEnabled(true);
}

void Ventana_condiciones::Modificar_condicion(int fila) {
    const int i = fila - 2;
    // The heading and the base condition give -2 and -1 here and are turned away with rows beyond
    // the list. Removed entries are refused too, although their hidden rows still exist.
    if (i < 0 || i >= lista_.filas().size() || lista_.filas()[i].quitada) return;
    const std::optional<Condicion> c = asistente(&lista_.filas()[i]);
    if (!c) return;
    condiciones_->setUpdatesEnabled(false);
    // The list is changed only after the wizard returns a condition, so leaving it without one
    // keeps the old entry whole.
    lista_.modificar(i, *c);
    escribirFila(i);
    condiciones_->setUpdatesEnabled(true);
}

void Ventana_condiciones::Seleccionar_Fila(int fila) {
    // The row is redrawn only when the list reports a change; for rows 0 and 1 the index passed is
    // negative.
    if (lista_.alternarMarca(fila - 2)) escribirFila(fila - 2);
    actualizarQuitar();
    // Brings the current cell back to the tick column, on whichever row is current.
    if (condiciones_->currentRow() >= 0) condiciones_->setCurrentCell(condiciones_->currentRow(), 0);
}

// Walks the list by index and asks about each ticked entry in turn. `quitar` leaves the entry in
// its place, which is why the loop can go straight on to the next index and `escribirFila` can
// still read the entry to hide its row.
void Ventana_condiciones::Quitar_condicion() {
    for (int i = 0; i < lista_.filas().size(); ++i) {
        const Condicion& c = lista_.filas()[i];
        if (c.quitada || !c.marcada) continue;
        const plataforma::Boton b = plataforma::MsgBox(
            "¿Desea quitar la siguiente condición?:\r\n\r\n" + c.campo + " " + c.comparacion + " " + c.valor,
            plataforma::Icono::Pregunta, plataforma::Botones::SiNo, "Quitar condiciones");
        // Any answer but Yes spares this condition alone: it stays ticked and the loop goes on to
        // the next one.
        if (b != plataforma::Boton::Si) continue;
        lista_.quitar(i);
        escribirFila(i);
    }
    actualizarQuitar();
}

// The query is composed from the list as it stands now, and the rows are read into a local result.
// Only once that has succeeded do `e_` and `condicionesConsulta_` change, together, so print and
// export never pair one run's rows with another run's conditions. A database error returns before
// those assignments and leaves the previous run's data in them.
void Ventana_condiciones::Ejecutar_consulta() {
    using namespace plataforma;
    const Composicion q = lista_.componer(opcionO_->isChecked());
    tabla_->hide();
    try {
        RelojArena reloj;
        mostrarEspera(true);
        ConexionBD bd(shell::Ruta_base_datos, true);
        // Checked and read in one read transaction: the costs and the sheets of one state.
        const LecturaComprobada lectura(bd);
        // The ticks of `Campos` are read at this moment; changing them later has no effect on a
        // result already filled until the next run.
        ResultadoConsulta r = rellenarFichas(bd, variante(), camposVisibles(), q);
        mostrarEspera(false);
        e_.sql = q.sql;
        e_.valores = q.valores;
        e_.titulo = variante().titulo;
        e_.informe = variante().informe;
        e_.resultado = std::move(r);
        condicionesConsulta_ = q.condiciones;
    } catch (const ErrorBD& err) {
        avisarFalloEjecucion(err, tituloMensajes(variante()));
        return;
    }
    // The recipes' rows lead to the base recipes' window whatever became of them since: a
    // record deleted meanwhile is told as that window's search tells it.
    presentar(variante().juego && variante().juego->rb == 1 ? Destino::RecetasBase : Destino::Fichas);
}

// With only the base condition the conditions text is " ]". If the title still equals the
// variant's own, it is replaced by the one for the full list; a title the user has changed is left
// alone. The new title is stored in `e_`, so an export made after printing carries it too.
TrabajoConsulta Ventana_condiciones::trabajoImpresion() {
    // Only the base condition: the list of all sheets (or recipes), a title that stays.
    if (condicionesConsulta_ == " ]" && e_.titulo.toUpper() == variante().titulo) e_.titulo = variante().tituloTodas;
    // The frame's job is taken after the title has been settled, and the lines below add what the
    // condition windows need.
    TrabajoConsulta t = Formulario_consulta::trabajoImpresion();
    t.condiciones = true;
    t.ultimaColumna = variante().ultimaImpresa;
    t.textoCondiciones = condicionesConsulta_;
    return t;
}

// Being const, it takes the title as it is and doesn't switch to the full-list one; the second
// heading does change, to `textoTodas`, when only the base condition applied.
HojaExportacion Ventana_condiciones::hojaExportacion() const {
    HojaExportacion h;
    h.a1 = e_.titulo + ":";
    h.a2 = condicionesConsulta_ == " ]" ? variante().textoTodas : condicionesConsulta_;
    h.condiciones = true;
    h.nombreHoja = windowTitle().trimmed();
    return h;
}

// Puts the focus on the run button, the step that `textoSinConsulta` tells the user to take first.
void Ventana_condiciones::sinConsultaQueImprimir() { ejecutar_->setFocus(); }

void registrarVentanasCondiciones() {
    // The factory captures the pointer by value, because the loop variable is gone when a window
    // is finally created. The variant it points to must therefore outlive the registration.
    for (const VarianteCondiciones* v : {&varianteFichas(), &varianteRecetas()})
        shell::MDI::registrarVentana(v->ventana, v->caption.trimmed(), [v] { return new Ventana_condiciones(*v); });
}

}  // namespace consultas

#include "moc_ventana_condiciones.cpp"
