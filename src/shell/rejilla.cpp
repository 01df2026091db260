#include "rejilla.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace shell {
namespace {

// The tick column shows only its picture, centred on the row's colour; the "0" / "1" stays in
// the cell.
class DelegadoMarca : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& i) const override {
        const QVariant fondo = i.data(Qt::BackgroundRole);
        if (fondo.canConvert<QBrush>()) p->fillRect(opcion.rect, fondo.value<QBrush>());
        const QString estado = i.data(Qt::DisplayRole).toString();
        if (estado != "0" && estado != "1") return;
        const QPixmap px = casillaMarca(estado == "1");
        p->drawPixmap(opcion.rect.center() - QPoint(px.width() / 2, px.height() / 2) + QPoint(1, 1), px);
    }
};

QPixmap dibujarCasilla(bool marcada) {
    QPixmap px(13, 13);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 0.5, 12, 12));
    if (marcada) {
        p.setPen(QPen(QColor(0x00, 0x60, 0x00), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 6.5), QPointF(5.5, 9.5), QPointF(10, 3.5)}));
    }
    return px;
}

}  // namespace

void prepararRejilla(QTableView* tabla) {
    tabla->horizontalHeader()->hide();
    tabla->verticalHeader()->hide();
    tabla->verticalHeader()->setDefaultSectionSize(18);
    tabla->setSelectionMode(QAbstractItemView::NoSelection);
    tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla->setWordWrap(false);
}

QPixmap casillaMarca(bool marcada) {
    static const QPixmap si = dibujarCasilla(true);
    static const QPixmap no = dibujarCasilla(false);
    return marcada ? si : no;
}

void prepararMarcas(QTableWidget* tabla, int columna) {
    tabla->setItemDelegateForColumn(columna, new DelegadoMarca(tabla));
}

QTableWidgetItem* celdaMarca() {
    QTableWidgetItem* c = celdaTexto("0");
    c->setForeground(Qt::white);
    return c;
}

bool esMarcada(const QTableWidget* tabla, int fila, int columna) { return textoCelda(tabla, fila, columna) == "1"; }

bool marcar(QTableWidget* tabla, int fila, int columna, bool marcada) {
    QTableWidgetItem* marca = tabla->item(fila, columna);
    if (fila < 1 || !marca) return false;
    const QString estado = marca->text();
    if (estado != "0" && estado != "1") return false;
    marca->setText(marcada ? "1" : "0");
    pintarFila(tabla, fila, marcada);
    return true;
}

bool alternarMarca(QTableWidget* tabla, int fila, int columna) {
    return marcar(tabla, fila, columna, !esMarcada(tabla, fila, columna));
}

void pintarFila(QTableWidget* tabla, int fila, bool marcada) {
    const QColor& fondo = marcada ? kFondoMarcada : kFondoSinMarcar;
    for (int c = 0; c < tabla->columnCount(); ++c)
        if (QTableWidgetItem* it = tabla->item(fila, c)) it->setBackground(fondo);
}

QList<int> filasMarcadas(const QTableWidget* tabla, int columna) {
    QList<int> r;
    for (int f = 1; f < tabla->rowCount(); ++f)
        if (esMarcada(tabla, f, columna)) r << f;
    return r;
}

int numMarcadas(const QTableWidget* tabla, int columna) { return int(filasMarcadas(tabla, columna).size()); }

void quitarFila(QTableWidget* tabla, int fila, bool quitada) { tabla->setRowHidden(fila, quitada); }

bool filaQuitada(const QTableWidget* tabla, int fila) { return tabla->isRowHidden(fila); }

void pintarCabecera(QTableWidget* tabla, int fila) {
    for (int c = 0; c < tabla->columnCount(); ++c) {
        QTableWidgetItem* it = tabla->item(fila, c);
        if (!it) {
            it = celdaTexto(QString());
            tabla->setItem(fila, c, it);
        }
        QFont f = it->font();
        f.setBold(true);
        it->setFont(f);
        it->setBackground(kFondoCabecera);
        it->setForeground(kTextoCabecera);
    }
}

QString textoCelda(const QTableWidget* tabla, int fila, int columna) {
    const QTableWidgetItem* it = tabla->item(fila, columna);
    return it ? it->text() : QString();
}

QTableWidgetItem* celdaTexto(const QString& texto) {
    auto* c = new QTableWidgetItem(texto);
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return c;
}

QTableWidgetItem* celdaTitulo(const QTableWidget* tabla, const QString& texto) {
    QTableWidgetItem* c = celdaTexto(texto);
    QFont f = c->font();
    f.setBold(true);
    c->setFont(f);
    c->setBackground(tabla->palette().button());
    return c;
}

}  // namespace shell
