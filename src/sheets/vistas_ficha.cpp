/*
 * Paints the composition and elaboration models of a sheet as two table widgets and carries cell
 * edits back into the models. The composition grid keeps its headings in row 0, so grid row r
 * shows model row r - 1; the elaboration grid has no such row and both numbers agree. Each grid
 * owns one editor, laid over the clicked cell, and the row held in `filaEditada_` (-1 for none)
 * decides whether an edit is open. A click, a scroll or the loss of focus commits that edit: the
 * model takes or refuses the text, the cell is refreshed from the model, and signals tell the
 * window.
 */
#include "vistas_ficha.h"

#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/ordenes.h"
#include "platform/programa.h"
#include "platform/tipografia.h"
#include "shell/campos.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/rejilla.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace fichas {

namespace {

const QColor kRojoEscandallo(0xC0, 0x00, 0x00);
// The height of a step row, whatever the length of its text: 1200 twips are 5/6 of an inch, or 80
// pixels at 96 dpi.
constexpr int kAltoPaso = plataforma::twipsAPixeles(1200);

// The grids' font.
QFont fuenteGrids(double puntos) { return plataforma::fuente("Comic Sans MS", puntos); }
QFont fuenteRejilla() { return fuenteGrids(8.25); }
QFont fuenteEditor() { return fuenteGrids(6.75); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Composition

VistaComposicion::VistaComposicion(ModeloComposicion& modelo, QWidget* padre) : QTableWidget(padre), modelo_(modelo) {
    setObjectName("Productos");
    shell::prepararRejilla(this);
    shell::prepararMarcas(this, kColMarca);
    setFont(fuenteRejilla());
    setColumnCount(kColumnasComposicion);
    // Row 0 must exist before the headings are placed at the end of the constructor.
    setRowCount(1);
    setShowGrid(true);
    setStyleSheet("QTableWidget { gridline-color: white; background: white; }");
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setSectionResizeMode(kColNombre, QHeaderView::Stretch);

    // The editor is a child of the viewport, so the cell rectangle from visualRect, given in
    // viewport coordinates, serves directly as its geometry.
    editor_ = new QLineEdit(viewport());
    editor_->setObjectName("Txt_Cambiar");
    editor_->setFont(fuenteEditor());
    editor_->setFrame(false);
    editor_->hide();
    editor_->installEventFilter(this);
    // A quantity is typed as its kind takes it; a note as text.
    shell::columnaNumerica(this, kColCantidad, plataforma::TipoValor::Cantidad);
    plataforma::conectarOrden(this, &QTableWidget::cellClicked, this, &VistaComposicion::clicCelda);
    escribirTitulos(shell::Simbolo_moneda);
}

// Builds the heading row anew. A column absent from the table of titles, such as the tick's, gets
// an empty heading. The "Escand." titles come from the text that aplicarAnchos stored, so a change
// of currency symbol keeps them; before that call they are empty.
void VistaComposicion::escribirTitulos(const QString& simbolo) {
    titulosCoste_ = "Coste (" + simbolo + ")";
    static const QHash<int, QString> kTitulos{{kColNombre, "Ingredientes"}, {kColCantidad, "Cant."},
                                              {kColUnidad, "Unid."},        {kColPrecio, "Precio"},
                                              {kColObservaciones, "Observaciones"}};
    if (rowCount() < 1) setRowCount(1);
    for (int c = 0; c < kColumnasComposicion; ++c) {
        QString t = kTitulos.value(c);
        if (c == kColCoste) t = titulosCoste_;
        if (c == kColCantidadEsc || c == kColCosteEsc) t = tituloEscandallo_;
        QTableWidgetItem* it = shell::celdaTitulo(this, t);
        it->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The headings fit the narrow columns ("Unid.", "Coste (€)").
        QFont f = it->font();
        f.setPointSizeF(7);
        it->setFont(f);
        setItem(0, c, it);
    }
}

// Stores the widths and the title, then refreshes the two "Escand." headings before sharing out
// the room, because repartirAnchos measures the heading texts.
void VistaComposicion::aplicarAnchos(const AnchosComposicion& a) {
    anchos_ = a;
    tituloEscandallo_ = a.tituloEscandallo;
    for (int c : {int(kColCantidadEsc), int(kColCosteEsc)})
        if (QTableWidgetItem* it = item(0, c)) it->setText(a.tituloEscandallo);
    repartirAnchos();
}

void VistaComposicion::repartirAnchos() {
    // Each shown column is as wide as its width says, and at least as wide as its heading; the
    // name column also takes whatever room the grid has left.
    setUpdatesEnabled(false);
    for (int c = 0; c < kColumnasComposicion; ++c) {
        // A width of 0 hides the column. The hidden state is set on each pass before the jump, so
        // a column given a width again reappears.
        int px = plataforma::twipsAPixeles(anchos_.anchos[size_t(c)]);
        setColumnHidden(c, px == 0);
        if (px == 0) continue;
        // The name column is left out because its section stretches. For the others the heading
        // plus 10 pixels is the minimum: a 30 pixel column whose heading measures 40 becomes 50
        // wide.
        if (c != kColNombre)
            if (QTableWidgetItem* it = item(0, c)) px = std::max(px, QFontMetrics(it->font()).horizontalAdvance(it->text()) + 10);
        setColumnWidth(c, px);
    }
    setUpdatesEnabled(true);
}

// Takes a grid row, 1 or higher, and rebuilds its cells from model row r - 1. The new items
// replace the old ones, which setItem deletes, so a pointer to an item of this row must not be
// kept across the call.
void VistaComposicion::pintarFilaModelo(int r) {
    const FilaComposicion& f = modelo_.fila(r - 1);
    for (int c = 0; c < kColumnasComposicion; ++c) {
        // Only ingredient lines get a tick cell; a para header has plain text there.
        QTableWidgetItem* it = c == kColMarca && !f.cabecera ? shell::celdaMarca() : shell::celdaTexto(QString());
        it->setText(f.texto(c));
        // One line: names, notes and figures stand at the same height.
        if (c == kColNombre) it->setTextAlignment(Qt::AlignCenter);
        if (c == kColObservaciones) it->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (c == kColCantidad || c == kColCantidadEsc || c == kColCoste || c == kColCosteEsc || c == kColPrecio)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (!f.cabecera && (c == kColCantidadEsc || c == kColCosteEsc)) it->setForeground(kRojoEscandallo);
        setItem(r, c, it);
    }
    if (f.cabecera) shell::pintarCabecera(this, r);
    else shell::pintarFila(this, r, f.marcada);
    shell::quitarFila(this, r, f.quitada);
}

// Repaints the model rows and leaves heading row 0 alone. The previous updates state is restored
// rather than forced on, so a caller that has already frozen the grid keeps it frozen.
void VistaComposicion::mostrar() {
    const bool actualizaba = updatesEnabled();
    setUpdatesEnabled(false);
    setRowCount(modelo_.numFilas() + 1);
    for (int r = 1; r < rowCount(); ++r) pintarFilaModelo(r);
    setUpdatesEnabled(actualizaba);
}

bool VistaComposicion::editando() const { return editor_->isVisible() || filaEditada_ >= 0; }

// Ignores the heading row and rows past the model, then closes an open edit before acting on the
// new cell. The signals carry model rows, hence the fila - 1.
void VistaComposicion::clicCelda(int fila, int columna) {
    if (fila < 1 || fila > modelo_.numFilas()) return;
    if (editando()) Cambiar_valor_de_la_celda();
    if (columna == kColMarca) {
        // The row is repainted only if the model accepted the toggle, but the signal below goes
        // out in both cases.
        if (modelo_.alternarMarca(fila - 1)) pintarFilaModelo(fila);
        emit marcasCambiadas();
        return;
    }
    if (columna == kColNombre) {
        emit menuFila(fila - 1);
        return;
    }
    if (modelo_.fila(fila - 1).cabecera) return;  // a para header opens nothing
    if (columna == kColCantidad || columna == kColObservaciones) abrirEditor(fila, columna);
}

// Opens the editor on a grid row. `editado` is emitted on opening, before anything is typed, so
// opening a cell already counts as a change to the sheet; its slots run while `filaEditada_` is
// still unset.
void VistaComposicion::abrirEditor(int fila, int columna) {
    emit editado();
    filaEditada_ = fila;
    columnaEditada_ = columna;
    // A quantity takes what its kind takes, typed or pasted (a longer paste is refused and told);
    // a note takes anything. Text copied from the cell is never cut.
    const bool cantidad = shell::editorDeColumna(editor_, this, columna);
    if (!cantidad) shell::cajaDeTexto(editor_, 0);
    editor_->setAlignment(cantidad ? Qt::AlignRight : Qt::AlignLeft);
    QTableWidgetItem* it = item(fila, columna);
    QPalette p = editor_->palette();
    // The editor takes the background colour of the cell beneath, or white when the cell has no
    // item.
    p.setColor(QPalette::Base, it ? it->background().color() : Qt::white);
    editor_->setPalette(p);
    editor_->setText(it ? it->text() : QString());
    // Placed once, for the current scroll position and column width; scrollContentsBy ends the
    // edit before the rows move.
    editor_->setGeometry(visualRect(model()->index(fila, columna)));
    editor_->show();
    editor_->setFocus();
    editor_->selectAll();
}

// Closes the editor and offers its text to the model. With no edit open it returns at once, which
// lets the click, scroll and focus handlers call it freely.
void VistaComposicion::Cambiar_valor_de_la_celda() {
    if (filaEditada_ < 0) return;
    const int fila = filaEditada_, columna = columnaEditada_;
    // Cleared before hide(), because hiding a focused editor makes it lose focus and eventFilter
    // then calls this method again. That second call finds -1 and returns, so the text is
    // committed once.
    filaEditada_ = columnaEditada_ = -1;
    const QString texto = editor_->text();
    editor_->hide();
    // The model may have shrunk while the editor was open. Grid row 5 is model row 4; with only 4
    // rows left, 4 >= 4 drops the edit.
    if (fila - 1 >= modelo_.numFilas()) return;
    // A pasted text that is not a number leaves the cell as it was.
    if (!modelo_.confirmarCelda(fila - 1, columna, texto)) {
        // Only a refused quantity on an ingredient line is reported, and only if the window has
        // set a message; its placeholder receives the trimmed text.
        if (columna == kColCantidad && !avisoNoNumerico_.isEmpty() && !modelo_.fila(fila - 1).cabecera)
            plataforma::MsgBox(avisoNoNumerico_.arg(texto.trimmed()), plataforma::Icono::Exclamacion,
                               plataforma::Botones::Aceptar, "Cantidad del ingrediente");
        return;
    }
    // The whole row is redrawn from the model, so the cell shows the value as the model formats
    // it, not as typed. Both signals follow for a note as well as for a quantity.
    pintarFilaModelo(fila);
    emit editado();
    emit lineasCambiadas();
}

// The space bar on the tick column works like a click there. The key is not passed on to the base
// class, even when the current row has no tick to change.
void VistaComposicion::keyPressEvent(QKeyEvent* e) {
    if (e->text() == " " && currentColumn() == kColMarca) {
        const int r = currentRow();
        if (r >= 1 && r <= modelo_.numFilas() && modelo_.alternarMarca(r - 1)) pintarFilaModelo(r);
        emit marcasCambiadas();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

bool VistaComposicion::eventFilter(QObject* o, QEvent* e) {
    // The reason for losing focus is not examined, so moving to another window commits too. The
    // event still goes on to the base class.
    if (o == editor_ && e->type() == QEvent::FocusOut) Cambiar_valor_de_la_celda();
    return QTableWidget::eventFilter(o, e);
}

void VistaComposicion::scrollContentsBy(int dx, int dy) {
    // Qt may scroll the grid while the constructor is still setting it up; the commit tests
    // `filaEditada_` before it touches the editor, so that is harmless.
    Cambiar_valor_de_la_celda();
    QTableWidget::scrollContentsBy(dx, dy);
}

// ---------------------------------------------------------------------------------------------
// Elaborations

VistaElaboraciones::VistaElaboraciones(ModeloElaboraciones& modelo, QWidget* padre)
    : QTableWidget(padre), modelo_(modelo) {
    setObjectName("Elaboraciones");
    shell::prepararRejilla(this);
    shell::prepararMarcas(this, 0);
    setFont(fuenteRejilla());
    setWordWrap(true);
    setColumnCount(int(kAnchosElaboraciones.size()));
    setStyleSheet("QTableWidget { gridline-color: white; }");
    for (int c = 0; c < columnCount(); ++c) {
        const int px = plataforma::twipsAPixeles(kAnchosElaboraciones[size_t(c)]);
        // A hidden column still holds its text: mostrar fills five columns, whether shown or not.
        setColumnHidden(c, px == 0);
        if (px > 0) setColumnWidth(c, px);
    }
    // The text column takes the rest of the grid's width, so that the bands of the para headers
    // reach the grid's edge.
    horizontalHeader()->setStretchLastSection(true);

    editor_ = new QPlainTextEdit(viewport());
    editor_->setObjectName("Txt_cambiar_elab");
    editor_->setFont(fuenteEditor());
    // Step rows have a fixed height, so a long text has to be scrolled inside the editor.
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor_->hide();
    editor_->installEventFilter(this);
    plataforma::conectarOrden(this, &QTableWidget::cellClicked, this, &VistaElaboraciones::clicCelda);
    plataforma::conectarOrden(this, &QTableWidget::cellDoubleClicked, this, &VistaElaboraciones::dobleClicCelda);
}

// Rebuilds the grid from the model, row for row. Para headers are 20 pixels high with an empty
// tick cell; steps take the height of `kAltoPaso` and carry "1" or "0" in the tick.
void VistaElaboraciones::mostrar() {
    const bool actualizaba = updatesEnabled();
    setUpdatesEnabled(false);
    setRowCount(modelo_.numFilas());
    for (int r = 0; r < modelo_.numFilas(); ++r) {
        const FilaElaboracion& f = modelo_.fila(r);
        const QString textos[5] = {f.cabecera ? QString() : (f.marcada ? "1" : "0"), f.id, f.texto, f.para, f.marca};
        for (int c = 0; c < 5; ++c) {
            QTableWidgetItem* it = c == 0 && !f.cabecera ? shell::celdaMarca() : shell::celdaTexto(QString());
            it->setText(textos[c]);
            // A step's tick stands beside its first line.
            if (c == 0 && !f.cabecera) it->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
            if (c == 2) it->setTextAlignment(f.cabecera ? (Qt::AlignLeft | Qt::AlignBottom) : (Qt::AlignLeft | Qt::AlignTop));
            setItem(r, c, it);
        }
        if (f.cabecera) {
            shell::pintarCabecera(this, r);
            setRowHeight(r, 20);
        } else {
            shell::pintarFila(this, r, f.marcada);
            setRowHeight(r, kAltoPaso);
        }
    }
    setUpdatesEnabled(actualizaba);
}

bool VistaElaboraciones::editando() const { return filaEditada_ >= 0; }

// Commits the open edit first, then checks the row against the model as the commit left it.
void VistaElaboraciones::clicCelda(int fila, int columna) {
    if (editando()) Cambiar_valor_de_la_celda_elab();
    if (fila < 0 || fila >= modelo_.numFilas()) return;
    if (columna == 0) {
        // A refused toggle ends here, with no repaint and no signal.
        if (!modelo_.alternarMarca(fila)) return;
        shell::pintarFila(this, fila, modelo_.fila(fila).marcada);
        item(fila, 0)->setText(modelo_.fila(fila).marcada ? "1" : "0");
        emit marcasCambiadas();
        return;
    }
    // Only the text column of a step opens the editor; the para of a header is renamed by double
    // click.
    if (columna != 2 || modelo_.fila(fila).cabecera) return;
    emit editado();
    filaEditada_ = fila;
    QTableWidgetItem* it = item(fila, 2);
    QPalette p = editor_->palette();
    p.setColor(QPalette::Base, it ? it->background().color() : Qt::white);
    editor_->setPalette(p);
    // The text is not selected as a whole, unlike a quantity in the other grid: the cursor starts
    // at the beginning and typing inserts.
    editor_->setPlainText(it ? it->text() : QString());
    editor_->setGeometry(visualRect(model()->index(fila, 2)));
    editor_->show();
    editor_->setFocus();
}

void VistaElaboraciones::Cambiar_valor_de_la_celda_elab() {
    if (filaEditada_ < 0) return;
    const int fila = filaEditada_;
    // Reset before hide() for the same reason as in the composition grid: the focus loss it causes
    // would otherwise commit the step a second time.
    filaEditada_ = -1;
    editor_->hide();
    // When the model returns false the cell is left untouched and nothing is signalled.
    if (!modelo_.confirmarTexto(fila, editor_->toPlainText())) return;
    if (QTableWidgetItem* it = item(fila, 2)) it->setText(modelo_.fila(fila).texto);
    emit editado();
}

// Acts only on the text column of a para header. The prompt returns until a name is accepted or
// the user gives up, and each round proposes the current para, not the rejected text.
void VistaElaboraciones::dobleClicCelda(int fila, int columna) {
    if (fila < 0 || fila >= modelo_.numFilas() || columna != 2 || !modelo_.fila(fila).cabecera) return;
    const QString titulo = "Modificar el Para";
    QString defecto = modelo_.fila(fila).texto;
    for (;;) {
        const plataforma::Respuesta r = shell::Preguntar_Texto(
            titulo, "A continuación, introduzca el nuevo texto del 'Para':", 50, QString(), defecto);
        const QString nuevo = r.texto.trimmed();
        // An empty answer, one of blanks, or a lone "|" counts as cancelling, so a para cannot
        // lose its name here.
        if (r.cancelada || nuevo == "|" || nuevo.isEmpty()) return;
        // The row being renamed goes along with the new name. On a duplicate the user is told and
        // asked again, with the model unchanged.
        if (modelo_.Ya_existe_para_en_elab(nuevo, fila)) {
            plataforma::MsgBox("Ya existe ese mismo 'Para' en las Elaboraciones.", plataforma::Icono::Informacion,
                               plataforma::Botones::Aceptar, titulo);
            continue;
        }
        modelo_.renombrarPara(fila, nuevo);
        if (QTableWidgetItem* it = item(fila, 2)) it->setText(modelo_.fila(fila).texto);
        emit editado();
        return;
    }
}

void VistaElaboraciones::scrollContentsBy(int dx, int dy) {
    // An open step text is stored before the rows shift under the editor.
    Cambiar_valor_de_la_celda_elab();
    QTableWidget::scrollContentsBy(dx, dy);
}

bool VistaElaboraciones::eventFilter(QObject* o, QEvent* e) {
    if (o == editor_ && e->type() == QEvent::FocusOut) Cambiar_valor_de_la_celda_elab();
    return QTableWidget::eventFilter(o, e);
}

}  // namespace fichas

#include "moc_vistas_ficha.cpp"
