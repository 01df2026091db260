/*
 * Shows a menu's dishes and wines in two editable grids built on a common base. Row 0 holds the
 * titles and data starts at row 1; in the dishes grid, heading rows separate the classifications.
 * A single floating line edit serves the editable cells, and its text reaches the cell in
 * confirmarEdicion, which the methods that remove or replace rows call first. Rows to be removed
 * are flagged, so that row numbers hold while the work goes on, and borrarQuitadas then deletes
 * them together. Costs are worked out from a price column kept apart from the cost on display.
 */
#include "rejillas_menu.h"

#include "coste_menu.h"

#include "platform/formato.h"
#include "platform/nombres.h"
#include "platform/programa.h"
#include "shell/campos.h"
#include "shell/globales.h"
#include "shell/rejilla.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace menus {

namespace {

QString moneda(double v) { return plataforma::FormatoMoneda(v, shell::Simbolo_moneda); }

QTableWidgetItem* centrada(const QString& t) {
    QTableWidgetItem* c = shell::celdaTexto(t);
    c->setTextAlignment(Qt::AlignCenter);
    return c;
}

QTableWidgetItem* derecha(const QString& t) {
    QTableWidgetItem* c = shell::celdaTexto(t);
    c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

// Widths go by column position; a 0 hides the column, and a later call with a positive width shows
// it again.
void anchos(QTableWidget* t, const QList<int>& twips) {
    for (int c = 0; c < twips.size(); ++c) {
        t->setColumnHidden(c, twips[c] == 0);
        if (twips[c] > 0) t->setColumnWidth(c, plataforma::twipsAPixeles(twips[c]));
    }
}

}  // namespace

// Turns what was typed into the text a cell stores. An empty text, a lone decimal or thousands
// separator and anything LeerNumero rejects become "0", so a number cell is not left blank.
QString textoConfirmado(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QString(plataforma::separadorDecimal()) || t == QString(plataforma::separadorMiles()))
        return "0";
    bool ok = false;
    const double v = plataforma::LeerNumero(t, &ok);
    return ok ? plataforma::TextoNumero(v) : QString("0");
}

// ---------------------------------------------------------------------------------------------

RejillaMenu::RejillaMenu(int columnas, const QList<ColumnaEditable>& editables, QWidget* padre)
    : QTableWidget(1, columnas, padre), columnaEditable_(editables.isEmpty() ? -1 : editables.first().columna) {
    shell::prepararRejilla(this);
    shell::prepararMarcas(this, 0);
    for (const ColumnaEditable& c : editables) {
        columnasEditables_ << c.columna;
        shell::columnaNumerica(this, c.columna, c.tipo, c.largo);
    }
    // A child of the viewport, so that the rectangle from visualRect, which is in viewport
    // coordinates, places it right over the cell.
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->setAlignment(Qt::AlignRight);
    editor_->hide();
    shell::editorDeColumna(editor_, this, columnaEditable_);
    editor_->installEventFilter(this);
    connect(this, &QTableWidget::cellClicked, this, &RejillaMenu::clicCelda);
}

void RejillaMenu::vaciar() {
    if (editando()) {
        editor_->hide();
        filaEditada_ = 0;
    }
    // One row stays for the titles.
    setRowCount(1);
}

// Data rows are known by their mark cell holding "0" or "1"; a heading's mark cell is empty, so it
// does not pass.
bool RejillaMenu::esFilaDatos(int fila) const {
    const QString m = shell::textoCelda(this, fila, 0);
    return fila >= 1 && (m == "0" || m == "1");
}

bool RejillaMenu::alternar(int fila) {
    const bool r = shell::alternarMarca(this, fila, 0);
    if (r) emit marcasCambiadas();
    return r;
}

int RejillaMenu::marcadas() const { return shell::numMarcadas(this, 0); }

bool RejillaMenu::abrirEditor(int fila) { return abrirEditor(fila, columnaEditable_); }

bool RejillaMenu::abrirEditor(int fila, int columna) {
    if (!columnasEditables_.contains(columna) || !esFilaDatos(fila) || shell::filaQuitada(this, fila)) return false;
    // Must come before the edited row and column are overwritten, or the pending text would be
    // written to the new cell. The item is fetched afterwards because confirming can change it.
    if (editando()) confirmarEdicion();
    QTableWidgetItem* it = item(fila, columna);
    filaEditada_ = fila;
    columnaEditada_ = columna;
    // The editor takes what the column's kind takes.
    shell::editorDeColumna(editor_, this, columna);
    QPalette p = editor_->palette();
    p.setColor(QPalette::Base, it ? it->background().color() : Qt::white);
    editor_->setPalette(p);
    QString texto = it ? it->text() : QString();
    // A money cell ("12,50 €") is edited as its number.
    if (!shell::Simbolo_moneda.isEmpty() && texto.trimmed().endsWith(shell::Simbolo_moneda))
        texto = texto.trimmed().chopped(shell::Simbolo_moneda.size()).trimmed();
    editor_->setText(texto);
    editor_->setGeometry(visualRect(model()->index(fila, columna)));
    editor_->show();
    editor_->setFocus();
    editor_->selectAll();
    // Sent when the editor opens, before anything is typed; confirmado is the signal for a value
    // accepted.
    emit editado();
    return true;
}

// 0 means no edit is open, which works because row 0 is the title row and is not editable.
bool RejillaMenu::editando() const { return filaEditada_ > 0; }

void RejillaMenu::confirmarEdicion() {
    if (!editando()) return;
    const int fila = filaEditada_;
    // Cleared before the editor is hidden: hiding takes the focus away, the event filter then
    // calls this method again, and the check at the top has to stop that second run.
    filaEditada_ = 0;
    filaConfirmada_ = fila;
    editor_->hide();
    // A text the cell does not take ("2,5" for a whole coefficient, "12abc" pasted) is refused
    // and the cell keeps its value, so that neither 25 nor 12 reaches the costs.
    if (!shell::comprobarNumero(editor_, "Verificación")) return;
    const int columna = columnaEditada_;
    // The row may be gone by now if the grid shrank during the edit.
    if (fila < rowCount()) {
        QTableWidgetItem* it = item(fila, columna);
        if (!it) setItem(fila, columna, it = derecha(QString()));
        it->setText(textoAlConfirmar(columna, editor_->text()));
    }
    emit confirmado();
}

QString RejillaMenu::textoAlConfirmar(int, const QString& texto) const { return textoConfirmado(texto); }

// The column decides: the mark column toggles the row, an editable column opens the editor, and
// the name column asks for the pop-up menu.
void RejillaMenu::clicCelda(int fila, int columna) {
    if (fila < 1) return;
    if (columna == 0) alternar(fila);
    else if (columnasEditables_.contains(columna)) abrirEditor(fila, columna);
    else if (columna == columnaMenu_) {
        // The row becomes current before the signal, since the menu's commands act on the current
        // row.
        setCurrentCell(fila, columna);
        emit menuFila(fila);
    }
}

void RejillaMenu::keyPressEvent(QKeyEvent* e) {
    // Handled here and not passed on, so that the space bar only toggles the mark.
    if (e->key() == Qt::Key_Space && currentColumn() == 0) {
        alternar(currentRow());
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void RejillaMenu::scrollContentsBy(int dx, int dy) {
    // The editor is positioned once, when it opens, so its text is confirmed before the cells
    // move.
    confirmarEdicion();
    QTableWidget::scrollContentsBy(dx, dy);
}

bool RejillaMenu::eventFilter(QObject* o, QEvent* e) {
    // Leaving the editor confirms it. The event still goes on to the base class, so the line edit
    // can handle its own loss of focus.
    if (o == editor_ && e->type() == QEvent::FocusOut) confirmarEdicion();
    return QTableWidget::eventFilter(o, e);
}

// Recomputes each line and returns the sum. Headings drop out through their empty cost cell. The
// price comes from colPrecio and the result goes to colCoste, so running it again starts from the
// same figures; the total adds the numbers themselves, not the formatted texts.
double RejillaMenu::costearFilas(int colNumero, int colPrecio, int colCoste) {
    double total = 0;
    for (int f = 1; f < rowCount(); ++f) {
        if (shell::filaQuitada(this, f) || shell::textoCelda(this, f, colCoste).isEmpty()) continue;
        const double linea = costeLinea(shell::textoCelda(this, f, colNumero), shell::textoCelda(this, f, colPrecio));
        item(f, colCoste)->setText(moneda(linea));
        total += linea;
    }
    return total;
}

void RejillaMenu::borrarQuitadas() {
    // Runs from the bottom up because removeRow shifts the rows below. With rows 2 and 3 flagged,
    // going down would delete 2, move 3 into its place and skip it.
    for (int f = rowCount() - 1; f >= 1; --f)
        if (shell::filaQuitada(this, f)) removeRow(f);
}

// ---------------------------------------------------------------------------------------------

// A dish's factor: a number of four characters.
RejillaPlatos::RejillaPlatos(QWidget* padre)
    : RejillaPlatos(kPColumnas, {{kPFactor, plataforma::TipoValor::Cantidad, 4}}, padre) {}

RejillaPlatos::RejillaPlatos(int columnas, const QList<ColumnaEditable>& editables, QWidget* padre)
    : RejillaMenu(columnas, editables, padre) {
    setObjectName("Fichas");
    editor_->setObjectName("Txt_Cambiar");
    columnaMenu_ = kPNombre;
    preparar({});
}

void RejillaPlatos::preparar(const ColumnasVisibles& v) {
    setItem(0, kPNombre, shell::celdaTitulo(this, "Fichas de Producción"));
    setItem(0, kPFactor, shell::celdaTitulo(this, "Coef."));
    setItem(0, kPCoste, shell::celdaTitulo(this, "Costo (" + shell::Simbolo_moneda + ")"));
    for (int c : {kPNombre, kPFactor, kPCoste}) item(0, c)->setTextAlignment(Qt::AlignCenter);
    // The name column takes over the width of a hidden column, so the total stays at 11500 twips
    // besides the mark: 9800 + 700 + 1000 with both shown, or 11500 for the name alone.
    anchos(this, {300, 0, 0, 9800 + (v.factor ? 0 : 700) + (v.coste ? 0 : 1000), 0, v.factor ? 700 : 0,
                  v.coste ? 1000 : 0, 0});
}

// A heading is a row with an empty classification cell, so a dish row needs a classification to
// count as a dish.
bool RejillaPlatos::esCabecera(int fila) const {
    return fila >= 1 && fila < rowCount() && shell::textoCelda(this, fila, kPClasif).isEmpty();
}

bool RejillaPlatos::esFilaDatos(int fila) const { return !esCabecera(fila) && RejillaMenu::esFilaDatos(fila); }

void RejillaPlatos::hacerCabecera(int fila, const QString& clasif) {
    // Every cell is created empty first: the empty classification makes the row a heading, and the
    // empty cost keeps it out of costearFilas.
    for (int c = 0; c < columnCount(); ++c) setItem(fila, c, shell::celdaTexto(QString()));
    setItem(fila, kPNombre, centrada(plataforma::claveNombre(clasif)));
    shell::pintarCabecera(this, fila);
}

void RejillaPlatos::llenarPlato(int fila, const PlatoEnRejilla& p) {
    setItem(fila, kPMarca, shell::celdaMarca());
    // A dish with no menu row yet (0) gets an empty cell, which reads back as 0.
    setItem(fila, kPIdMenuFicha, shell::celdaTexto(p.idMenuFicha ? QString::number(p.idMenuFicha) : QString()));
    setItem(fila, kPIdFicha, shell::celdaTexto(QString::number(p.idFicha)));
    setItem(fila, kPNombre, centrada(p.nombre));
    setItem(fila, kPClasif, shell::celdaTexto(plataforma::claveNombre(p.clasif)));
    setItem(fila, kPFactor, derecha(p.factor));
    setItem(fila, kPCoste, derecha(moneda(p.costeRacion)));
    // The price calcularCoste starts from; the cell before it is only for display and is
    // overwritten with the line's cost.
    setItem(fila, kPCosteRacion, shell::celdaTexto(textoPrecioLinea(p.costeRacion)));
    shell::pintarFila(this, fila, false);
}

// Puts a heading wherever the classification changes from one dish to the next, so the list has to
// come grouped: A, A, B gives two headings, while A, B, A would give A twice.
void RejillaPlatos::cargar(const QList<PlatoEnRejilla>& platos) {
    vaciar();
    QString anterior = "-XCX8953543138183-";
    bool primero = true;
    for (const PlatoEnRejilla& p : platos) {
        if (primero || p.clasif != anterior) {
            const int f = rowCount();
            insertRow(f);
            hacerCabecera(f, p.clasif);
        }
        primero = false;
        anterior = p.clasif;
        const int f = rowCount();
        insertRow(f);
        llenarPlato(f, p);
    }
}

namespace {
bool mismoTexto(const QString& a, const QString& b) { return plataforma::claveNombre(a) == plataforma::claveNombre(b); }
}  // namespace

// Looks for the dish within one classification; the same dish under another does not count.
// Skipping row excepto lets a row be checked against the others without finding itself.
bool RejillaPlatos::contienePlato(qint64 idFicha, const QString& clasif, int excepto) const {
    for (int f = 1; f < rowCount(); ++f)
        if (f != excepto && !esCabecera(f) && !shell::filaQuitada(this, f) &&
            shell::textoCelda(this, f, kPIdFicha).toLongLong() == idFicha &&
            mismoTexto(shell::textoCelda(this, f, kPClasif), clasif))
            return true;
    return false;
}

// The first match gives its classification; an empty result means the dish is not in the grid.
QString RejillaPlatos::clasificacionDePlato(qint64 idFicha, int excepto) const {
    for (int f = 1; f < rowCount(); ++f)
        if (f != excepto && !esCabecera(f) && !shell::filaQuitada(this, f) &&
            shell::textoCelda(this, f, kPIdFicha).toLongLong() == idFicha)
            return plataforma::claveNombre(shell::textoCelda(this, f, kPClasif));
    return QString();
}

bool RejillaVinos::contieneVino(qint64 idVino, const QString& nombre, const QString& volumen) const {
    for (int f = 1; f < rowCount(); ++f) {
        if (shell::filaQuitada(this, f)) continue;
        // A wine with a key is compared by key alone. With key 0, name and volume must both match.
        if (idVino != 0 ? shell::textoCelda(this, f, kVIdVino).trimmed().toLongLong() == idVino
                        : mismoTexto(shell::textoCelda(this, f, kVNombre), nombre) &&
                              mismoTexto(shell::textoCelda(this, f, kVVolumen), volumen))
            return true;
    }
    return false;
}

bool RejillaVinos::contieneNombreVino(const QString& nombre, int excepto) const {
    for (int f = 1; f < rowCount(); ++f)
        if (f != excepto && !shell::filaQuitada(this, f) && mismoTexto(shell::textoCelda(this, f, kVNombre), nombre))
            return true;
    return false;
}

// Puts another dish in the row but keeps its stored key and classification, and sets the factor
// back to 1.
void RejillaPlatos::reemplazarPlato(int fila, const PlatoEnRejilla& p) {
    if (!esFilaDatos(fila)) return;
    // Confirmed before the cells are replaced, or the old factor would later be written over the
    // new dish's 1.
    if (editando()) confirmarEdicion();
    const bool estaba = shell::esMarcada(this, fila, kPMarca);
    PlatoEnRejilla q = p;
    q.idMenuFicha = shell::textoCelda(this, fila, kPIdMenuFicha).toLongLong();
    q.clasif = shell::textoCelda(this, fila, kPClasif);
    q.factor = "1";
    llenarPlato(fila, q);
    // llenarPlato creates a fresh, unmarked mark cell, so a row that was marked has just lost its
    // mark.
    if (estaba) emit marcasCambiadas();
    emit editado();
}

bool RejillaPlatos::existeCabecera(const QString& texto, int excepto) const {
    for (int f = 1; f < rowCount(); ++f)
        if (f != excepto && esCabecera(f) && !shell::filaQuitada(this, f) &&
            mismoTexto(shell::textoCelda(this, f, kPNombre), texto))
            return true;
    return false;
}

// Renames the heading and its dishes together, because they are linked by text and not by
// position. The new name must not come out empty, or esCabecera would take the dishes for
// headings.
void RejillaPlatos::renombrarClasificacion(int fila, const QString& nuevo) {
    if (!esCabecera(fila)) return;
    const QString antes = shell::textoCelda(this, fila, kPNombre);
    const QString n = plataforma::claveNombre(nuevo);
    item(fila, kPNombre)->setText(n);
    for (int f = 1; f < rowCount(); ++f)
        if (!esCabecera(f) && mismoTexto(shell::textoCelda(this, f, kPClasif), antes)) item(f, kPClasif)->setText(n);
    emit editado();
}

void RejillaPlatos::quitarClasificacion(int fila) {
    if (!esCabecera(fila)) return;
    // An edit left open would hold a row number that no longer fits once rows are deleted.
    confirmarEdicion();
    const QString clasif = shell::textoCelda(this, fila, kPNombre);
    shell::quitarFila(this, fila);
    for (int f = 1; f < rowCount(); ++f)
        if (!esCabecera(f) && mismoTexto(shell::textoCelda(this, f, kPClasif), clasif)) {
            shell::marcar(this, f, kPMarca, false);
            shell::quitarFila(this, f);
        }
    borrarQuitadas();
    emit marcasCambiadas();
    emit editado();
}

// Adds the dish at the end of its classification, creating the heading at the bottom of the grid
// if there is none, and returns the dish's row. With a heading at 1, its dishes at 2 and 3 and the
// next heading at 4, the dish goes in at 4 and that heading moves to 5.
int RejillaPlatos::anadirPlato(const PlatoEnRejilla& p) {
    const QString clasif = plataforma::claveNombre(p.clasif);
    int cabecera = -1;
    for (int f = 1; f < rowCount(); ++f)
        if (esCabecera(f) && !shell::filaQuitada(this, f) && shell::textoCelda(this, f, kPNombre) == clasif) cabecera = f;
    int fila;
    if (cabecera < 0) {
        cabecera = rowCount();
        insertRow(cabecera);
        hacerCabecera(cabecera, clasif);
        fila = cabecera + 1;
    } else {
        fila = cabecera + 1;
        while (fila < rowCount() && !esCabecera(fila)) ++fila;
    }
    insertRow(fila);
    PlatoEnRejilla q = p;
    q.clasif = clasif;
    llenarPlato(fila, q);
    emit editado();
    return fila;
}

// Swaps the one marked dish with its neighbour, and does nothing with none or several marked.
// Flagged rows are stepped over, and a heading or the grid's edge stops the move, so a dish stays
// in its classification.
bool RejillaPlatos::mover(int paso) {
    const QList<int> m = shell::filasMarcadas(this, 0);
    emit editado();
    if (m.size() != 1) return false;
    const int fila = m.first();
    int otra = fila + paso;
    while (otra >= 1 && otra < rowCount() && shell::filaQuitada(this, otra)) otra += paso;
    if (otra < 1 || otra >= rowCount() || esCabecera(otra)) return false;
    // Column 0 is left in place and its marks are set below. Both items are taken out first
    // because setItem does not accept an item that a table still owns.
    for (int c = 1; c < columnCount(); ++c) {
        QTableWidgetItem* a = takeItem(fila, c);
        QTableWidgetItem* b = takeItem(otra, c);
        setItem(fila, c, b);
        setItem(otra, c, a);
    }
    // The mark follows the dish, so pressing again moves the same one further.
    shell::marcar(this, otra, 0, true);
    shell::marcar(this, fila, 0, false);
    emit marcasCambiadas();
    return true;
}

bool RejillaPlatos::subir() { return mover(-1); }
bool RejillaPlatos::bajar() { return mover(1); }

void RejillaPlatos::quitarMarcadas() {
    confirmarEdicion();
    for (int f : shell::filasMarcadas(this, 0)) {
        shell::quitarFila(this, f);
        shell::marcar(this, f, 0, false);
        // The heading goes with its last dish.
        const QString clasif = shell::textoCelda(this, f, kPClasif);
        for (int h = 1; h < rowCount(); ++h) {
            if (!esCabecera(h) || shell::textoCelda(this, h, kPNombre) != clasif) continue;
            // Looks for a dish still unflagged under the heading. When both dishes of a heading
            // are marked, the first pass finds the second dish and keeps the heading, and the
            // second pass finds none and flags it.
            bool queda = false;
            for (int r = h + 1; r < rowCount() && !esCabecera(r); ++r)
                if (!shell::filaQuitada(this, r) && shell::textoCelda(this, r, kPClasif) == clasif) queda = true;
            if (!queda) shell::quitarFila(this, h);
            break;
        }
    }
    borrarQuitadas();
    emit marcasCambiadas();
    emit editado();
}

// Lists the rows in grid order, flagged ones included with quitada set. A dish's classification is
// not copied, so the order is what ties it to the heading above.
QList<FilaComposicion> RejillaPlatos::composicion() const {
    QList<FilaComposicion> r;
    for (int f = 1; f < rowCount(); ++f) {
        FilaComposicion x;
        x.quitada = shell::filaQuitada(this, f);
        if (esCabecera(f)) {
            x.cabecera = true;
            x.texto = shell::textoCelda(this, f, kPNombre);
        } else {
            x.idFicha = shell::textoCelda(this, f, kPIdFicha).toLongLong();
            x.factor = shell::textoCelda(this, f, kPFactor);
            x.nombre = shell::textoCelda(this, f, kPNombre);
        }
        r << x;
    }
    return r;
}

double RejillaPlatos::calcularCoste() { return costearFilas(kPFactor, kPCosteRacion, kPCoste); }

QStringList RejillaPlatos::clasificaciones() const {
    QStringList r;
    for (int f = 1; f < rowCount(); ++f)
        if (esCabecera(f) && !shell::filaQuitada(this, f)) r << shell::textoCelda(this, f, kPNombre);
    return r;
}

// ---------------------------------------------------------------------------------------------

// A wine's coefficient: a whole number of four digits.
RejillaVinos::RejillaVinos(QWidget* padre)
    : RejillaMenu(kVColumnas, {{kVCoef, plataforma::TipoValor::Entero, 4}}, padre) {
    setObjectName("Bodega");
    editor_->setObjectName("Txt_Cambiar_vino");
    columnaMenu_ = kVNombre;
    preparar({});
}

void RejillaVinos::preparar(const ColumnasVisibles& v) {
    setItem(0, kVNombre, shell::celdaTitulo(this, "Vinos"));
    setItem(0, kVVolumen, shell::celdaTitulo(this, "Vol.Botella"));
    setItem(0, kVCoef, shell::celdaTitulo(this, "Coef."));
    setItem(0, kVCoste, shell::celdaTitulo(this, "Costo (" + shell::Simbolo_moneda + ")"));
    for (int c : {kVNombre, kVVolumen, kVCoef, kVCoste}) item(0, c)->setTextAlignment(Qt::AlignCenter);
    // As in the dishes grid, the name absorbs hidden columns: 6520 twips become 8220 with both
    // hidden.
    anchos(this, {300, 0, 6520 + (v.factor ? 0 : 700) + (v.coste ? 0 : 1000), 1000, v.factor ? 700 : 0,
                  v.coste ? 1000 : 0, 0});
}

void RejillaVinos::reemplazarVino(int fila, const VinoEnRejilla& v) {
    if (!esFilaDatos(fila)) return;
    if (editando()) confirmarEdicion();
    const bool estaba = shell::esMarcada(this, fila, kVMarca);
    // The new wine brings its own key, name, volume and price; only the coefficient is forced to
    // 1.
    VinoEnRejilla w = v;
    w.coeficiente = "1";
    llenarVino(fila, w);
    if (estaba) emit marcasCambiadas();
    emit editado();
}

// Appends at the end and, unlike anadirPlato, sends no signal, so filling the grid through cargar
// does not report an edit.
int RejillaVinos::anadirVino(const VinoEnRejilla& v) {
    const int f = rowCount();
    insertRow(f);
    llenarVino(f, v);
    return f;
}

void RejillaVinos::llenarVino(int f, const VinoEnRejilla& v) {
    setItem(f, kVMarca, shell::celdaMarca());
    setItem(f, kVIdVino, shell::celdaTexto(QString::number(v.idVino)));
    setItem(f, kVNombre, centrada(v.nombre));
    setItem(f, kVVolumen, centrada(v.volumen));
    setItem(f, kVCoef, derecha(v.coeficiente));
    // Shows the price of one bottle until calcularCoste puts the line's cost here.
    setItem(f, kVCoste, derecha(moneda(v.precio)));
    // The bottle's purchase price with its sub-cent digits: the line costs the exact price.
    setItem(f, kVPrecio, shell::celdaTexto(plataforma::TextoPrecioCompra(v.precio)));
    shell::pintarFila(this, f, false);
}

void RejillaVinos::cargar(const QList<VinoEnRejilla>& vinos) {
    vaciar();
    for (const VinoEnRejilla& v : vinos) anadirVino(v);
}

void RejillaVinos::quitarMarcadas() {
    confirmarEdicion();
    // The list of rows stays valid through the loop because rows are only flagged here and deleted
    // afterwards.
    for (int f : shell::filasMarcadas(this, 0)) {
        shell::quitarFila(this, f);
        shell::marcar(this, f, 0, false);
    }
    borrarQuitadas();
    emit marcasCambiadas();
    emit editado();
}

// Flagged rows are included with their flag, so the receiver has to check it.
QList<VinoMenu> RejillaVinos::vinos() const {
    QList<VinoMenu> r;
    for (int f = 1; f < rowCount(); ++f)
        r.append({shell::textoCelda(this, f, kVIdVino).toLongLong(), shell::textoCelda(this, f, kVCoef),
                  shell::filaQuitada(this, f), shell::textoCelda(this, f, kVNombre)});
    return r;
}

double RejillaVinos::calcularCoste() { return costearFilas(kVCoef, kVPrecio, kVCoste); }

}  // namespace menus

#include "moc_rejillas_menu.cpp"
