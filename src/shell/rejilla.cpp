#include "rejilla.h"

#include "campos.h"

#include "platform/formato.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>
#include <QTableWidget>

namespace shell {
namespace {

// The tick column shows only its picture on the row's colour, where its cell's text would stand:
// centred, or beside the first line of a cell aligned at the top; the "0" / "1" stays in the
// cell.
class DelegadoMarca : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& i) const override {
        const QVariant fondo = i.data(Qt::BackgroundRole);
        if (fondo.canConvert<QBrush>()) p->fillRect(opcion.rect, fondo.value<QBrush>());
        const QString estado = i.data(Qt::DisplayRole).toString();
        if (estado != "0" && estado != "1") return;
        const QPixmap px = casillaMarca(estado == "1");
        QPoint sitio = opcion.rect.center() - QPoint(px.width() / 2, px.height() / 2) + QPoint(1, 1);
        const QVariant alineacion = i.data(Qt::TextAlignmentRole);
        if (alineacion.isValid() && (alineacion.toInt() & Qt::AlignTop)) {
            const QVariant f = i.data(Qt::FontRole);
            const int linea = QFontMetrics(f.canConvert<QFont>() ? f.value<QFont>() : opcion.font).height();
            sitio.setY(opcion.rect.top() + (linea - px.height()) / 2 + 1);
        }
        p->drawPixmap(sitio, px);
    }
};

// A figure: a number, an amount with its currency symbol, a percentage or a date (a sign, a
// digit, digits and separators, and perhaps a blank and one symbol). Read by hand: every cell of
// a grid passes here.
bool esCifra(QStringView texto) {
    texto = texto.trimmed();
    qsizetype i = 0;
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+')) ++i;
    if (i >= texto.size() || !texto[i].isDigit()) return false;
    while (i < texto.size() && (texto[i].isDigit() || texto[i] == u'.' || texto[i] == u',' || texto[i] == u'/')) ++i;
    if (i < texto.size() && texto[i].isSpace()) ++i;
    if (i < texto.size() && !texto[i].isLetterOrNumber() && !texto[i].isSpace()) ++i;
    return i == texto.size();
}

// Keeps the figures of a grid whole (see cifrasEnteras). It lives in the grid's header, so that
// it goes with the header, before the grid's own model, when the grid is destroyed.
class AjusteCifras : public QObject {
public:
    explicit AjusteCifras(QTableView* tabla) : QObject(tabla->horizontalHeader()), tabla_(tabla) {
        QHeaderView* h = tabla->horizontalHeader();
        connect(h, &QHeaderView::sectionResized, this, [this](int columna, int, int nuevo) {
            if (!ajustando_ && nuevo > 0) medir(0, -1, columna);
        });
        connect(h, &QHeaderView::sectionCountChanged, this, [this] { enlazar(); });
        tabla->viewport()->installEventFilter(this);
        // A long result is measured where it shows: the rows scrolled into view.
        connect(tabla->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { medir(0, -1); });
        enlazar();
    }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) revisarEstiradas();
        return false;
    }

private:
    // Follows the grid's model (a view may be given its model later).
    void enlazar() {
        QAbstractItemModel* m = tabla_->model();
        if (m == modelo_) return;
        if (modelo_) disconnect(modelo_, nullptr, this, nullptr);
        modelo_ = m;
        if (!m) return;
        connect(m, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& a, const QModelIndex& b) { medir(a.row(), b.row(), a.column(), b.column()); });
        connect(m, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int desde, int hasta) { medir(desde, hasta); });
        connect(m, &QAbstractItemModel::modelReset, this, [this] { medir(0, -1); });
        connect(m, &QAbstractItemModel::layoutChanged, this, [this] { medir(0, -1); });
        medir(0, -1);
    }

    // Rows `desde` to `hasta` (-1: the last) of columns `c0` to `c1` (-1: one column, or all
    // when `c0` is -1 too).
    void medir(int desde, int hasta, int c0 = -1, int c1 = -1) {
        QAbstractItemModel* m = tabla_->model();
        if (!m || m != modelo_) return;
        if (hasta < 0) hasta = m->rowCount() - 1;
        // Of a long result (tens of thousands of rows) only the rows in view and the heading:
        // each further row is measured when it is scrolled into view.
        if (hasta - desde > kFilasMedidas) {
            const int primera = std::max(desde, tabla_->rowAt(0)), ultima = tabla_->rowAt(tabla_->viewport()->height() - 1);
            if (desde == 0) medir(0, 0, c0, c1);
            desde = std::max(primera, 0);
            hasta = std::min(hasta, ultima < 0 ? desde + kFilasMedidas : ultima);
        }
        if (c0 < 0) {
            c0 = 0;
            c1 = m->columnCount() - 1;
        } else if (c1 < 0) {
            c1 = c0;
        }
        for (int c = c0; c <= c1; ++c) {
            if (tabla_->columnWidth(c) <= 0 || tabla_->isColumnHidden(c)) continue;  // a hidden column stays hidden
            if (estirada(c)) continue;
            int necesita = 0;
            for (int r = desde; r <= hasta; ++r) {
                const QModelIndex i = m->index(r, c);
                const QString texto = i.data(Qt::DisplayRole).toString();
                if (esCifra(texto) || (r == 0 && titulos()))
                    necesita = std::max(necesita, anchoCelda(i, texto, std::max(necesita, tabla_->columnWidth(c))));
            }
            if (necesita > tabla_->columnWidth(c)) ensanchar(c, necesita);
        }
        revisarEstiradas();
    }

    // The stretching columns are looked at once the grid has laid its columns out again.
    void revisarEstiradas() {
        if (pendiente_) return;
        pendiente_ = true;
        QTimer::singleShot(0, this, [this] {
            pendiente_ = false;
            QHeaderView* h = tabla_->horizontalHeader();
            for (int c = 0; c < h->count(); ++c)
                if (estirada(c) && !h->isSectionHidden(c)) guardarTitulo(c);
            encajar();
        });
    }

    // The figures stay in view: when the columns laid out to fit the grid no longer do (a figure
    // grew, a vertical scroll bar came), the columns of text give the room back, widest first,
    // down to their heading (and a few letters), their texts then shortened with "…". A grid
    // whose columns could not fit even so (a query's result of many columns) scrolls instead, and
    // so does a grid that wraps its texts.
    void encajar() {
        QAbstractItemModel* m = tabla_->model();
        QHeaderView* h = tabla_->horizontalHeader();
        if (!m || !tabla_->isVisible() || tabla_->wordWrap()) return;  // wrapped texts set their own rows
        int total = 0;
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c)) total += h->sectionSize(c);
        int sobra = total - tabla_->viewport()->width();
        if (sobra <= 0) return;
        struct Cede {
            int columna, ancho, minimo;
        };
        QList<Cede> textos;
        int cabe = 0;
        const int filas = std::min(m->rowCount(), kFilasMedidas);
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c) || h->sectionSize(c) == 0 || estirada(c)) continue;
            bool texto = false;
            for (int r = titulos() ? 1 : 0; r < filas && !texto; ++r) {
                const QString t = m->index(r, c).data(Qt::DisplayRole).toString();
                texto = !t.trimmed().isEmpty() && !esCifra(t);
            }
            if (!texto) continue;
            const int letras = int(std::ceil(4 * medida(tabla_->font()).fm.averageCharWidth()));
            const int titulo = titulos() ? anchoCelda(m->index(0, c), m->index(0, c).data(Qt::DisplayRole).toString()) : 0;
            const Cede t{c, h->sectionSize(c), std::max(titulo, letras)};
            if (t.ancho <= t.minimo) continue;
            textos << t;
            cabe += t.ancho - t.minimo;
        }
        if (cabe < sobra) return;
        std::sort(textos.begin(), textos.end(), [](const Cede& a, const Cede& b) { return a.ancho > b.ancho; });
        for (const Cede& t : textos) {
            if (sobra <= 0) break;
            const int quita = std::min(sobra, t.ancho - t.minimo);
            ensanchar(t.columna, t.ancho - quita);
            sobra -= quita;
        }
    }

    // Our grids keep their headings in row 0; they fit too unless the grid wraps them or has
    // no heading row (sinFilaTitulos).
    bool titulos() const {
        return tabla_->horizontalHeader()->isHidden() && !tabla_->wordWrap() && !tabla_->property(kSinTitulos).toBool();
    }

    // The width a cell needs for `texto`: its text margins and the grid line the cell gives up.
    // `limite`: a width the caller already has; a text that surely fits in it is not measured.
    int anchoCelda(const QModelIndex& i, const QString& texto, int limite = 0) {
        if (texto.isEmpty() || tabla_->columnSpan(i.row(), i.column()) > 1) return 0;
        const QVariant f = i.data(Qt::FontRole);
        const Medida& m = medida(f.canConvert<QFont>() ? f.value<QFont>() : tabla_->font());
        const int margen = 2 * (tabla_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabla_) + 1) +
                           (tabla_->showGrid() ? 1 : 0);
        if (esCifra(texto) && int(std::ceil(texto.size() * m.caracter)) + margen <= limite) return 0;
        // The text's exact width, rounded up: the view elides a text a fraction of a pixel too wide.
        return int(std::ceil(m.fm.horizontalAdvance(texto))) + margen;
    }

    // The metrics of a font, and the widest character a figure is made of (digits, separators,
    // signs, the blank and the usual symbols), kept for the fonts the grid uses.
    struct Medida {
        QFont fuente;
        QFontMetricsF fm;
        qreal caracter;
    };
    const Medida& medida(const QFont& f) {
        for (const Medida& m : medidas_)
            if (m.fuente == f) return m;
        QFontMetricsF fm(f);
        qreal ancho = 0;
        for (QChar c : QStringLiteral("0123456789.,/-+ %€$£")) ancho = std::max(ancho, fm.horizontalAdvance(c));
        if (medidas_.size() > 8) medidas_.clear();
        medidas_.push_back({f, fm, ancho});
        return medidas_.back();
    }

    void ensanchar(int columna, int ancho) {
        ajustando_ = true;
        tabla_->setColumnWidth(columna, ancho);
        ajustando_ = false;
    }

    // A stretching column (or one that stretched until its heading stopped fitting).
    bool estirada(int c) const {
        return convertidas_.contains(c) || tabla_->horizontalHeader()->sectionResizeMode(c) == QHeaderView::Stretch;
    }

    // A stretching column gives up room to the figures, but never its heading: below it, it keeps
    // the heading's width (the grid scrolls) until the room comes back.
    void guardarTitulo(int c) {
        QHeaderView* h = tabla_->horizontalHeader();
        const int titulo = titulos() ? anchoCelda(tabla_->model()->index(0, c),
                                                  tabla_->model()->index(0, c).data(Qt::DisplayRole).toString())
                                     : 0;
        if (!convertidas_.contains(c)) {
            if (tabla_->columnWidth(c) >= titulo) return;
            convertidas_.insert(c);
            ajustando_ = true;
            h->setSectionResizeMode(c, QHeaderView::Interactive);
            ajustando_ = false;
            ensanchar(c, titulo);
            return;
        }
        int otras = 0;
        for (int i = 0; i < h->count(); ++i)
            if (i != c && !h->isSectionHidden(i)) otras += h->sectionSize(i);
        if (tabla_->viewport()->width() - otras < titulo) return;
        convertidas_.remove(c);
        ajustando_ = true;
        h->setSectionResizeMode(c, QHeaderView::Stretch);
        ajustando_ = false;
    }

    static constexpr int kFilasMedidas = 400;
    std::vector<Medida> medidas_;
    QTableView* tabla_;
    QPointer<QAbstractItemModel> modelo_;
    QSet<int> convertidas_;
    bool ajustando_ = false;
    bool pendiente_ = false;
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
    cifrasEnteras(tabla);
}

void sinFilaTitulos(QTableView* tabla) { tabla->setProperty(kSinTitulos, true); }

void cifrasEnteras(QTableView* tabla) {
    if (tabla->property("cifrasEnteras").toBool()) return;
    tabla->setProperty("cifrasEnteras", true);
    new AjusteCifras(tabla);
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

namespace {
constexpr int kRolValorGuardado = Qt::UserRole + 61;
constexpr int kRolValorMostrado = Qt::UserRole + 62;
constexpr int kRolTipoValor = Qt::UserRole + 63;
const char* const kColumnasNumericas = "columnasNumericas";
}  // namespace

QTableWidgetItem* celdaValor(plataforma::TipoValor tipo, const QString& texto, const QVariant& valor) {
    QTableWidgetItem* c = celdaTexto(texto);
    c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c->setData(kRolTipoValor, int(tipo));
    cambiarValor(c, texto, valor);
    return c;
}

void cambiarValor(QTableWidgetItem* celda, const QString& texto, const QVariant& valor) {
    celda->setText(texto);
    // Dropped first: a Null number compares equal to a stored 0, which setData would keep.
    celda->setData(kRolValorGuardado, QVariant());
    celda->setData(kRolValorGuardado, valor);
    celda->setData(kRolValorMostrado, texto);
}

QVariant valorCelda(const QTableWidgetItem* celda) {
    if (!celda) return QVariant();
    const QVariant tipo = celda->data(kRolTipoValor);
    return plataforma::valorAGuardar(celda->text(), celda->data(kRolValorMostrado).toString(),
                                     celda->data(kRolValorGuardado),
                                     tipo.isValid() ? plataforma::TipoValor(tipo.toInt()) : plataforma::TipoValor::PrecioCompra);
}

void columnaNumerica(QTableWidget* tabla, int columna, plataforma::TipoValor tipo, int largo) {
    QVariantMap m = tabla->property(kColumnasNumericas).toMap();
    m.insert(QString::number(columna), QVariantList{int(tipo), largo});
    tabla->setProperty(kColumnasNumericas, m);
}

QList<int> columnasNumericas(const QTableWidget* tabla) {
    QList<int> r;
    const QVariantMap m = tabla->property(kColumnasNumericas).toMap();
    for (auto it = m.begin(); it != m.end(); ++it) r << it.key().toInt();
    std::sort(r.begin(), r.end());
    return r;
}

bool editorDeColumna(QLineEdit* editor, const QTableWidget* tabla, int columna) {
    const QVariant v = tabla->property(kColumnasNumericas).toMap().value(QString::number(columna));
    if (!v.isValid()) return false;
    cajaNumerica(editor, plataforma::TipoValor(v.toList().value(0).toInt()), kTeclasNormales, v.toList().value(1).toInt());
    return true;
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
