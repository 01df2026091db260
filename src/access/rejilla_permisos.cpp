/*
 * Draws and edits a grid of rights whose real content is a state text kept in each cell under
 * kRolEstado. Preparar_tabla rebuilds the grid and must run before rights are written, because it
 * creates the cells and marks those that do not apply. After that, Escribir_Permiso and
 * Activar_todo set states from code without a signal, while mouse events go through pulsar and
 * dobleClic, which emit modificado. Changes of a right end in ponerEstado, and the delegate turns
 * the stored state into a picture when it paints.
 */
#include "rejilla_permisos.h"

#include "matriz_permisos.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace acceso {
namespace {

// The state has its own role, apart from the display text, so a cell can hold "1" or "0" without
// showing the digit.
constexpr int kRolEstado = Qt::UserRole + 1;
const QColor kCaraBoton(236, 233, 216);     // button face, also the pictures' background
const QColor kTextoTitulo(0, 0, 64);
const QColor kFondoTitulo(192, 192, 255);
const QColor kGrisNoAplica(128, 128, 128);

// Integer division drops the remainder: 2840 / 15 gives 189 pixels and 900 / 15 gives 60, the
// width of the pictures drawn below.
constexpr int kAnchoArea = 2840 / 15;  // twips → pixels
constexpr int kAnchoAccion = 900 / 15;
constexpr int kAltoFila = 18;

// Rows and columns 0 and 1 are excluded because markers also hold "1" or "0" and would otherwise
// count as rights.
bool esCeldaDerecho(int fila, int columna) { return fila >= 2 && columna >= 2; }

// Rights cells show only their picture, centred; every other cell draws as usual.
class Delegado : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // "1" and "0" give a picture and an empty state a plain button face. "N/A" falls through to
    // the base class, which uses the text, font and colours that No_aplica put in the item.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const QString estado = i.data(kRolEstado).toString();
        if (esCeldaDerecho(i.row(), i.column()) && (estado == "1" || estado == "0")) {
            p->fillRect(o.rect, kCaraBoton);
            const QPixmap px = estado == "1" ? RejillaPermisos::imagenConcedido() : RejillaPermisos::imagenDenegado();
            p->drawPixmap(o.rect.center() - QPoint(px.width() / 2, px.height() / 2), px);
            return;
        }
        if (esCeldaDerecho(i.row(), i.column()) && estado.isEmpty()) {
            p->fillRect(o.rect, kCaraBoton);
            return;
        }
        QStyledItemDelegate::paint(p, o, i);
    }
};

// Both figures are centred on (30, 8), the middle of the 60 x 16 canvas: the tick spans x 24.5 to
// 35.5 and the cross x 26 to 34, both between y 4 and 12.
QPixmap dibujar(bool concedido) {
    QPixmap px(60, 16);
    px.fill(kCaraBoton);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    if (concedido) {
        p.setPen(QPen(QColor(0, 150, 0), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF puntos[3] = {{24.5, 8.0}, {28.5, 12.0}, {35.5, 4.0}};
        p.drawPolyline(puntos, 3);
    } else {
        p.setPen(QPen(QColor(200, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(26, 4), QPointF(34, 12));
        p.drawLine(QPointF(34, 4), QPointF(26, 12));
    }
    return px;
}

}  // namespace

// The picture is built on the first call, not at program start, because a QPixmap needs the GUI
// application to exist. Later calls return cheap copies that share the same pixels.
QPixmap RejillaPermisos::imagenConcedido() {
    static const QPixmap px = dibujar(true);
    return px;
}
QPixmap RejillaPermisos::imagenDenegado() {
    static const QPixmap px = dibujar(false);
    return px;
}

RejillaPermisos::RejillaPermisos(QWidget* padre) : QTableWidget(padre) {
    setObjectName("Permisos");
    setItemDelegate(new Delegado(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // With a minimum of 0, the style's own minimum section size cannot make the rows taller than
    // kAltoFila.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(kAltoFila);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setVisible(false);  // shown by the first rebuild
}

// Returns the item of a cell and creates it when missing, so callers never get null for a position
// inside the grid. The table owns the item after setItem. Its only flag is ItemIsEnabled, so it
// can be neither selected nor edited.
QTableWidgetItem* RejillaPermisos::celda(int fila, int columna) {
    QTableWidgetItem* i = item(fila, columna);
    if (!i) {
        i = new QTableWidgetItem;
        i->setFlags(Qt::ItemIsEnabled);
        setItem(fila, columna, i);
    }
    return i;
}

// Reads without creating anything: a cell that has no item yields the same empty string as one
// whose state was never set.
QString RejillaPermisos::texto(int fila, int columna) const {
    const QTableWidgetItem* i = item(fila, columna);
    return i ? i->data(kRolEstado).toString() : QString();
}

void RejillaPermisos::establecer(int fila, int columna, const QString& estado) {
    QTableWidgetItem* i = celda(fila, columna);
    i->setData(kRolEstado, estado);
}

// The bold font of the captions, as large as the grid's own but small enough for every
// caption to fit its cell on this desktop's fonts.
static QFont fuenteTitulos(const QFont& base, int anchoArea, int anchoAccion) {
    QFont f = base;
    f.setBold(true);
    // Shrinks the font by a quarter point per turn until all captions fit or 6 points is reached.
    // With the widths above, an area caption may take 181 pixels (189 - 8) and an action caption
    // 54 (60 - 6). A font sized in pixels reports -1 points, so it leaves the loop on the first
    // turn.
    for (;;) {
        const QFontMetrics m(f);
        bool cabe = true;
        for (const auto& a : kAreasPermisos) cabe &= m.horizontalAdvance(QString::fromUtf8(a.titulo)) + 8 <= anchoArea;
        for (const char* t : kTitulosAccion) cabe &= m.horizontalAdvance(QString::fromUtf8(t)) + 6 <= anchoAccion;
        if (cabe || f.pointSizeF() <= 6.0) return f;
        f.setPointSizeF(f.pointSizeF() - 0.25);
    }
}

void RejillaPermisos::aspectoTitulo(int fila, int columna) {
    QTableWidgetItem* i = celda(fila, columna);
    // Measured once, at the first caption, and then reused by later rebuilds and by other grids.
    static const QFont f = fuenteTitulos(font(), kAnchoArea, kAnchoAccion);
    i->setFont(f);
    i->setForeground(kTextoTitulo);
    i->setBackground(kFondoTitulo);
}

// Rebuilds everything with updates off, so the half-built grid is not painted. Rights cells that
// apply end with an empty state: they read as not granted and ignore clicks until Escribir_Permiso
// or Activar_todo gives them "1" or "0".
void RejillaPermisos::Preparar_tabla() {
    setUpdatesEnabled(false);
    clear();
    setRowCount(1);
    setColumnCount(1);
    setRowCount(kFilas);
    setColumnCount(kColumnas);
    setColumnHidden(0, true);
    setColumnWidth(1, kAnchoArea);
    for (int c = 2; c < kColumnas; ++c) setColumnWidth(c, kAnchoAccion);
    for (int c = 2; c < kColumnas; ++c) {
        const QString titulo = QString::fromUtf8(kTitulosAccion[c - 2]);
        QTableWidgetItem* i = celda(1, c);
        i->setText(titulo);
        i->setData(kRolEstado, titulo);
        i->setTextAlignment(Qt::AlignCenter);
        // Markers start at "1", so the first double-click on a caption revokes: alternar sees "1",
        // writes "0" in the marker and in the cells of that line.
        establecer(0, c, "1");
        aspectoTitulo(1, c);
    }
    setRowHidden(0, true);
    for (int f = 2; f < kFilas; ++f) {
        const QString titulo = QString::fromUtf8(kAreasPermisos[f - 2].titulo);
        QTableWidgetItem* i = celda(f, 1);
        i->setText(titulo);
        i->setData(kRolEstado, titulo);
        i->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        establecer(f, 0, "1");
        aspectoTitulo(f, 1);
    }
    establecer(0, 0, "1");
    // The corner has no text, but it needs an item for its background; its marker is the hidden
    // cell (0, 0).
    QTableWidgetItem* esquina = celda(1, 1);
    esquina->setBackground(kCaraBoton);
    esquina->setForeground(kCaraBoton);
    for (int f = 2; f < kFilas; ++f)
        for (int c = 2; c < kColumnas; ++c) {
            celda(f, c);
            // A null column name in the matrix means that the pair of area and action does not
            // apply.
            if (!kAreasPermisos[f - 2].columnas[c - 2]) No_aplica(f, c);
        }
    setUpdatesEnabled(true);
    setVisible(true);
}

// The "N/A" state is what protects the cell: Activar_todo, Escribir_Permiso and alternar test for
// it, and Seleccionar_Celda reacts only to "0" and "1".
void RejillaPermisos::No_aplica(int fila, int columna) {
    QTableWidgetItem* i = celda(fila, columna);
    i->setText("N/A");
    i->setData(kRolEstado, "N/A");
    i->setTextAlignment(Qt::AlignCenter);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(6);
    i->setFont(f);
    i->setForeground(kGrisNoAplica);
    i->setBackground(kCaraBoton);
}

// Writes without looking at the old state, so each caller must first rule out "N/A" cells. The
// display text is emptied because the delegate draws the picture from the state alone.
void RejillaPermisos::ponerEstado(int fila, int columna, bool concedido) {
    QTableWidgetItem* i = celda(fila, columna);
    i->setText(QString());
    i->setData(kRolEstado, concedido ? "1" : "0");
    i->setBackground(kCaraBoton);
    i->setToolTip(concedido ? "Permiso concedido" : "Permiso denegado");
}

// Leaves the markers alone. After Preparar_tabla they are "1", which matches the granted cells, so
// the next double-click revokes.
void RejillaPermisos::Activar_todo() {
    setUpdatesEnabled(false);
    celda(1, 1)->setBackground(kCaraBoton);
    for (int f = 2; f < kFilas; ++f)
        for (int c = 2; c < kColumnas; ++c)
            if (texto(f, c) != "N/A") ponerEstado(f, c, true);
    setUpdatesEnabled(true);
}

// The first area, index 0, is on row 2, below the hidden markers and the captions. columnaDe
// applies the same shift of 2 to the actions.
int RejillaPermisos::filaDe(const QString& modulo) {
    for (int i = 0; i < kNumAreas; ++i)
        if (modulo == QString::fromUtf8(kAreasPermisos[i].clave)) return i + 2;
    return -1;
}

int RejillaPermisos::columnaDe(const QString& accion) {
    for (int i = 0; i < kNumAcciones; ++i)
        if (accion == QString::fromUtf8(kClavesAccion[i])) return i + 2;
    return -1;
}

// Unknown keys, pairs that do not apply and cells not yet set all read as false.
bool RejillaPermisos::Leer_Permiso(const QString& modulo, const QString& accion) const {
    const int f = filaDe(modulo), c = columnaDe(accion);
    return f > 0 && c > 0 && texto(f, c) == "1";
}

// Unknown keys and "N/A" cells are ignored silently. No signal is emitted, so filling the grid
// from a record does not report a change.
void RejillaPermisos::Escribir_Permiso(const QString& modulo, const QString& accion, bool tipo) {
    const int f = filaDe(modulo), c = columnaDe(accion);
    if (f > 0 && c > 0 && texto(f, c) != "N/A") ponerEstado(f, c, tipo);
}

void RejillaPermisos::Seleccionar_Celda(int fila, int columna) {
    const QString t = texto(fila, columna);
    if (t == "0") ponerEstado(fila, columna, true);
    else if (t == "1") ponerEstado(fila, columna, false);
}

void RejillaPermisos::pulsar(int fila, int columna) {
    if (fila < 2 || columna < 2) return;
    Seleccionar_Celda(fila, columna);
    emit modificado();  // also on a cell that does not apply
}

// The marker alone decides the direction, not the cells: with marker "1" and a row of mixed
// states, the whole row becomes "0", and the next double-click makes it "1". Markers of other
// lines are not adjusted, so after a toggle from the corner each row and column still follows its
// own.
void RejillaPermisos::alternar(int filaMarcador, int columnaMarcador, const QList<QPair<int, int>>& celdas) {
    const bool conceder = texto(filaMarcador, columnaMarcador) == "0";
    establecer(filaMarcador, columnaMarcador, conceder ? "1" : "0");
    for (const auto& [f, c] : celdas)
        if (texto(f, c) != "N/A") ponerEstado(f, c, conceder);
    emit modificado();
}

// Each caption pairs with a hidden marker: area (f, 1) with (f, 0), action (1, c) with (0, c) and
// the corner with (0, 0). A double-click on a rights cell matches no branch and does nothing here.
void RejillaPermisos::dobleClic(int fila, int columna) {
    QList<QPair<int, int>> celdas;
    if (columna == 1 && fila >= 2) {
        for (int c = 2; c < kColumnas; ++c) celdas.append({fila, c});
        alternar(fila, 0, celdas);
    } else if (fila == 1 && columna >= 2) {
        for (int f = 2; f < kFilas; ++f) celdas.append({f, columna});
        alternar(0, columna, celdas);
    } else if (fila == 1 && columna == 1) {
        for (int f = 2; f < kFilas; ++f)
            for (int c = 2; c < kColumnas; ++c) celdas.append({f, c});
        alternar(0, 0, celdas);
    }
}

// One click and one double-click per double-click of the mouse, as the grid's users expect:
// the press-release of the first click toggles the cell, the second press acts on the line.
void RejillaPermisos::mousePressEvent(QMouseEvent* e) {
    // The pressed cell is remembered so that the release counts as a click only on that same cell;
    // dragging to another one cancels it.
    pulsada_ = indexAt(e->position().toPoint());
    tras_doble_ = false;
    QTableWidget::mousePressEvent(e);
}

void RejillaPermisos::mouseReleaseEvent(QMouseEvent* e) {
    QTableWidget::mouseReleaseEvent(e);
    // Qt sends press, release, double-click, release. The flag skips the second release, so a
    // double-click on a rights cell toggles it once, not twice.
    if (e->button() != Qt::LeftButton || tras_doble_) return;
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid() && i == pulsada_) pulsar(i.row(), i.column());
}

void RejillaPermisos::mouseDoubleClickEvent(QMouseEvent* e) {
    tras_doble_ = true;
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid()) dobleClic(i.row(), i.column());
}

}  // namespace acceso

#include "moc_rejilla_permisos.cpp"
