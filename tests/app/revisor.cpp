/*
 * Measures a laid-out Qt widget tree as it stands, with its real fonts and style, and returns one
 * line of text for each place where something is cut, leaves its parent or covers a sibling.
 * defectos builds a Revision, and its revisar walks the visible widgets from the root down,
 * sending each to the checks that fit its class. The checks share the free helpers for text size
 * and drawn area, and they all report through fallo into one list. Sizes are read and never
 * computed anew, so the caller must have laid the tree out first. The walk leaves the widgets as
 * they were, except that caja puts a trial text into numeric boxes and then restores the old one.
 */
#include "revisor.h"

#include "shell/campos.h"

#include <cmath>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QValidator>

namespace revisor {
namespace {

// One pixel of rounding either way is no fault.
constexpr int kHolgura = 1;

// Names a widget in a finding by class, object name and text. Object names starting with "qt_" are
// Qt's internal ones and are left out. A text over 40 characters keeps its first 39 plus the
// ellipsis, so the result is 40 long.
QString describir(const QWidget* w) {
    QString texto;
    if (auto* l = qobject_cast<const QLabel*>(w)) texto = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) texto = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) texto = g->title();
    else if (auto* e = qobject_cast<const QLineEdit*>(w)) texto = e->text();
    texto = texto.simplified();
    if (texto.size() > 40) texto = texto.left(39) + "…";
    QString r = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) r += " " + w->objectName();
    if (!texto.isEmpty()) r += " «" + texto + "»";
    return r;
}

// TextShowMnemonic makes a single & count as an underline mark and not as a character: "&Abrir"
// measures the same as "Abrir".
QSize tamanoTexto(const QFontMetrics& fm, const QString& texto) { return fm.size(Qt::TextShowMnemonic, texto); }

// The widgets whose children are laid out by Qt itself (or scroll): their insides are not ours.
bool interiorDeQt(const QWidget* padre) {
    // A null parent gives false: qobject_cast passes null through, and the one test that
    // dereferences padre guards it first.
    return qobject_cast<const QComboBox*>(padre) || qobject_cast<const QAbstractSpinBox*>(padre) ||
           qobject_cast<const QAbstractScrollArea*>(padre) || qobject_cast<const QLineEdit*>(padre) ||
           qobject_cast<const QToolBar*>(padre) || qobject_cast<const QMenuBar*>(padre) ||
           qobject_cast<const QTabBar*>(padre) || qobject_cast<const QMdiSubWindow*>(padre) ||
           qobject_cast<const QAbstractButton*>(padre) || (padre && padre->objectName() == "qt_scrollarea_viewport");
}

// A control a user reads or uses: two of them should never be drawn over each other.
bool esControl(const QWidget* w) {
    // QLabel derives from QFrame, so labels must be settled before the frame test. A label with
    // neither text nor pixmap shows nothing to cover, so it is no control.
    if (auto* l = qobject_cast<const QLabel*>(w)) return !l->text().trimmed().isEmpty() || !l->pixmap().isNull();
    if (auto* f = qobject_cast<const QFrame*>(w);
        f && !qobject_cast<const QAbstractScrollArea*>(w) && f->metaObject() == &QFrame::staticMetaObject)
        return false;  // a plain frame or line: decoration
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QTabWidget*>(w);
}

// A widget that draws a frame around itself.
bool conMarco(const QWidget* w) {
    // QLabel and the scroll areas are QFrames and can pass. Line edits and combo boxes get their
    // border from the style without being a QFrame, so they count as frameless here.
    auto* f = qobject_cast<const QFrame*>(w);
    return f && f->frameShape() != QFrame::NoFrame && f->frameWidth() > 0;
}

// A box that holds others drawn on it (a group, a frame, a tab page, a background label).
bool esFondo(const QWidget* w) {
    if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w)) return true;
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text().trimmed().isEmpty();
    // The exact class is compared, not the inheritance: a subclass of QWidget or QFrame is not
    // taken for a background, since it may draw content of its own.
    return w->metaObject() == &QFrame::staticMetaObject || w->metaObject() == &QWidget::staticMetaObject;
}

// The size of a label's text as drawn, and the contents rect it is drawn in.
QSize textoEtiqueta(const QLabel* l, QRect* dentro = nullptr) {
    // Measures with the same choices QLabel makes when drawing (margin, indent, rich or plain,
    // wrapped or not). The size may be larger than the rect put in dentro; comparing the two is
    // how etiqueta finds a cut text.
    QRect cr = l->contentsRect();
    const int m = l->margin();
    cr.adjust(m, m, -m, -m);
    // A negative indent, which is Qt's default, leaves the rect as it is.
    if (l->indent() > 0) cr.setLeft(cr.left() + l->indent());
    if (dentro) *dentro = cr;
    const bool rico =
        l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (rico) {
        QTextDocument d;
        d.setDefaultFont(l->font());
        d.setDocumentMargin(0);
        d.setHtml(l->text());
        // Without a set width the document stays on unbroken lines and idealWidth gives their full
        // length; with one, the lack of room shows up as height instead.
        if (l->wordWrap()) d.setTextWidth(cr.width());
        // Rounded up so that a fraction is not lost: 80.2 px of text needs 81.
        return QSize(int(std::ceil(d.idealWidth())), int(std::ceil(d.size().height())));
    }
    const QFontMetrics fm = l->fontMetrics();
    const int banderas = l->wordWrap() ? Qt::TextWordWrap : 0;
    // Without a buddy QLabel draws & as a plain character, so it is doubled to survive
    // TextShowMnemonic: "A & B" becomes "A && B" and is measured as "A & B". With a buddy the &
    // marks the shortcut and takes no width.
    const QString t = l->buddy() ? QString(l->text()) : QString(l->text()).replace("&", "&&");
    // The 100000 px bounds stand for no limit; only a wrapping label is held to its real width.
    return fm.boundingRect(QRect(0, 0, l->wordWrap() ? cr.width() : 100000, 100000), banderas | Qt::TextShowMnemonic, t)
        .size();
}

// Where a widget shows something, in its parent's coordinates: a label's text only (its box
// may be wider than what it says), any other widget whole.
QRect tinta(const QWidget* w) {
    auto* l = qobject_cast<const QLabel*>(w);
    // A label with a pixmap, a frame or a filled background paints its whole box, so the box is
    // what counts, not the text.
    if (!l || !l->pixmap().isNull() || l->text().trimmed().isEmpty() || conMarco(l) || l->autoFillBackground())
        return w->geometry();
    QRect dentro;
    const QSize t = textoEtiqueta(l, &dentro);
    // The text size is capped to the contents rect, so a text too long for its label is reported
    // by etiqueta alone and not again as an overlap or an overflow of the parent.
    const QRect r = QStyle::alignedRect(l->layoutDirection(), l->alignment(), t.boundedTo(dentro.size()), dentro);
    // From the label's coordinates to its parent's. A right-aligned text of 50 px in a label 200
    // px wide at x = 100 lies at 150 inside the label and at 250 in the parent, leaving the
    // stretch from 100 to 250 free for a neighbour.
    return r.translated(w->pos());
}

// One pass over one tree. Each check takes a widget already cast to its class and only appends to
// defectos_, so the checks do not depend on each other; which widget reaches which check is
// decided in revisar.
class Revision {
public:
    Revision(QWidget* raiz, const QString& nombre, bool celdas) : raiz_(raiz), nombre_(nombre), celdas_(celdas) {}

    void fallo(const QWidget* w, const QString& que) { defectos_ << nombre_ + " › " + describir(w) + ": " + que; }
    QStringList defectos() const { return defectos_; }

    void etiqueta(QLabel* l) {
        if (l->text().trimmed().isEmpty() || !l->pixmap().isNull()) return;
        QRect cr;
        const QSize necesita = textoEtiqueta(l, &cr);
        // Height is looked at only when the width passes, so a label gives at most one finding.
        // With 80 px of room, a text of 81 passes and one of 82 is reported.
        if (necesita.width() > cr.width() + kHolgura)
            fallo(l, QString("texto de %1 px en %2 px de ancho").arg(necesita.width()).arg(cr.width()));
        else if (necesita.height() > cr.height() + kHolgura)
            fallo(l, QString("texto de %1 px de alto en %2 px").arg(necesita.height()).arg(cr.height()));
    }

    // Push buttons, check boxes and radio buttons compare the text with the contents rect the
    // style gives them. Tool buttons compare their size hint with their size, and any other kind
    // of button is skipped.
    void boton(QAbstractButton* b) {
        if (b->text().isEmpty()) return;
        const QFontMetrics fm = b->fontMetrics();
        QSize texto = tamanoTexto(fm, b->text());
        // The option is filled by hand because the buttons' own initStyleOption is protected.
        // Whatever alters the contents rect, such as the menu feature, has to be set before
        // subElementRect is asked.
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        o.icon = b->icon();
        o.iconSize = b->iconSize();
        QRect dentro;
        if (auto* p = qobject_cast<QPushButton*>(b)) {
            if (p->menu()) o.features |= QStyleOptionButton::HasMenu;
            dentro = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
            // A text that touches the frame reads as cut: half the style's button margin a side.
            const int aire = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &o, b) / 2;
            dentro.adjust(aire, 0, -aire, 0);
            // The icon shares the contents rect with the text, so its width and a 4 px gap are
            // added to what is needed.
            if (!b->icon().isNull()) texto.rwidth() += b->iconSize().width() + 4;
            // The menu arrow takes its room from the right of the same rect.
            if (p->menu()) dentro.setRight(dentro.right() - b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &o, b));
        } else if (qobject_cast<QCheckBox*>(b)) {
            dentro = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, b);
        } else if (qobject_cast<QRadioButton*>(b)) {
            dentro = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, b);
        } else if (auto* t = qobject_cast<QToolButton*>(b)) {
            // An icon-only button does not draw its text, so there is nothing to cut. For the
            // other styles the size hint already counts icon, text and arrow together.
            if (t->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
            if (t->sizeHint().width() > t->width() + kHolgura || t->sizeHint().height() > t->height() + kHolgura)
                fallo(b, QString("necesita %1 × %2 px, tiene %3 × %4")
                             .arg(t->sizeHint().width())
                             .arg(t->sizeHint().height())
                             .arg(t->width())
                             .arg(t->height()));
            return;
        } else {
            return;
        }
        if (texto.width() > dentro.width() + kHolgura)
            fallo(b, QString("texto de %1 px en %2 px de ancho").arg(texto.width()).arg(dentro.width()));
        else if (texto.height() > dentro.height() + kHolgura)
            fallo(b, QString("texto de %1 px de alto en %2 px").arg(texto.height()).arg(dentro.height()));
    }

    void pestanas(QTabBar* t) {
        const QFontMetrics fm = t->fontMetrics();
        const int margen = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i)) continue;
            const QRect r = t->tabRect(i);
            int necesita = tamanoTexto(fm, t->tabText(i)).width() + margen;
            if (!t->tabIcon(i).isNull()) necesita += t->iconSize().width() + 4;
            // A tab that leaves the bar is reported for that alone; its width is tested only when
            // it lies wholly inside.
            if (!t->rect().contains(r)) fallo(t, QString("la pestaña «%1» queda fuera de la barra").arg(t->tabText(i)));
            else if (necesita > r.width() + kHolgura)
                fallo(t, QString("la pestaña «%1» necesita %2 px, tiene %3").arg(t->tabText(i)).arg(necesita).arg(r.width()));
        }
        // The direct QToolButton children of a QTabBar are its scroll arrows, which Qt shows when
        // the tabs do not fit. isVisible() is true only while the window itself is shown, so this
        // test needs a shown tree, unlike those that go by isVisibleTo.
        for (auto* b : t->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->isVisible()) fallo(t, "las pestañas no caben: se muestran flechas");
    }

    // Asks the style where the title starts and adds the text's own width. A title of 95 px
    // starting at x = 9 ends at 104: in a group 100 px wide that is past the 101 allowed and is
    // reported as 95 px in 91.
    void grupo(QGroupBox* g) {
        if (g->title().isEmpty()) return;
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.lineWidth = 1;
        o.midLineWidth = 0;
        o.textAlignment = g->alignment();
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The check box stands before the title and moves its left edge, so the style must know of
        // it.
        if (g->isCheckable()) o.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (g->isFlat()) o.features |= QStyleOptionFrame::Flat;
        const QRect r = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        // The title is drawn from the left of its place: it must end inside the group.
        const int necesita = g->fontMetrics().horizontalAdvance(QString(g->title()).remove('&').trimmed());
        if (r.left() + necesita > g->width() + kHolgura)
            fallo(g, QString("título de %1 px en %2 px").arg(necesita).arg(g->width() - r.left()));
    }

    void cabecera(QHeaderView* h) {
        if (!h->model()) return;
        const int margen = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
            const QString t = h->model()->headerData(i, h->orientation()).toString();
            if (t.isEmpty()) continue;
            QFont f = h->font();
            const QVariant fm = h->model()->headerData(i, h->orientation(), Qt::FontRole);
            if (fm.canConvert<QFont>()) f = fm.value<QFont>();
            // Bold is normally the wider drawing, so a heading that passes here also fits when
            // drawn in the regular weight.
            f.setBold(true);  // the style may draw the headings in bold
            // With no flags a line break in the heading splits it, and the widest line is what
            // counts.
            const int necesita = QFontMetrics(f).size(0, t).width() + margen;
            if (necesita > h->sectionSize(i) + kHolgura)
                fallo(h, QString("el encabezado «%1» necesita %2 px, tiene %3").arg(t).arg(necesita).arg(h->sectionSize(i)));
        }
    }

    // Judges headings, figures and, in a grid that wraps words, every text. Other plain text in a
    // grid without wrapping may be cut without a finding. The row's vertical alignment is compared
    // over all its non-empty cells.
    void rejilla(QTableView* t) {
        auto* m = t->model();
        if (!m) return;
        // The margin Qt's item drawing leaves beside the text: the focus frame's plus one pixel,
        // on both sides. A metric of 2 gives 2 × (2 + 1) = 6.
        const int margen = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        // Our grids keep their headings in row 0, the table's own header hidden.
        const bool filaTitulos = t->horizontalHeader()->isHidden() && !t->property("sinFilaTitulos").toBool();
        for (int r = 0; r < m->rowCount(); ++r) {
            if (t->isRowHidden(r) || t->rowHeight(r) == 0) continue;
            // -1 means that no cell with text has been met yet in this row.
            int alineacionFila = -1;
            QString primeraCelda;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (t->isColumnHidden(c) || t->columnWidth(c) == 0) continue;
                const QModelIndex i = m->index(r, c);
                const QString texto = i.data(Qt::DisplayRole).toString();
                if (texto.isEmpty()) continue;
                QFont f = t->font();
                const QVariant fv = i.data(Qt::FontRole);
                if (fv.canConvert<QFont>()) f = fv.value<QFont>();
                const QFontMetrics fm(f);
                const bool titulo = filaTitulos && r == 0;
                // A lone "0" or "1" is taken for a mark and not a figure: outside the heading row
                // it skips the size tests even in a grid that wraps, but it still counts for the
                // alignment.
                const bool marca = texto == "0" || texto == "1";
                // In a grid that wraps words every text shows whole, on as many lines as it takes.
                if (titulo || (esCifra(texto) && !marca) || (t->wordWrap() && !marca)) {
                    // The cell (its span included) without its grid line.
                    const int celda = t->visualRect(i).width();
                    const int ancho = celda - margen;
                    // Figures are measured on one line even in a wrapping grid, since a number
                    // broken over two lines no longer reads as one.
                    const bool envuelve = t->wordWrap() && !esCifra(texto);
                    const QSize necesita =
                        envuelve ? fm.boundingRect(QRect(0, 0, ancho, 100000), Qt::TextWordWrap, texto).size()
                                 : QSize(int(std::ceil(QFontMetricsF(f).horizontalAdvance(texto))), fm.height());
                    // No pixel of tolerance here. In a cell of 60 px with a margin of 6, a figure
                    // of 54 px fits, while one of 54.1 is rounded up to 55, needs 61 and is
                    // reported.
                    if (necesita.width() + margen > celda)
                        fallo(t, QString("%1 «%2» (fila %3, columna %4) necesita %5 px, tiene %6")
                                     .arg(titulo ? "el encabezado" : esCifra(texto) ? "la cifra" : "el texto", texto)
                                     .arg(r)
                                     .arg(c)
                                     .arg(necesita.width() + margen)
                                     .arg(celda));
                    else if (necesita.height() > t->visualRect(i).height() + kHolgura)
                        fallo(t, QString("«%1» (fila %2) tiene %3 px de alto en una fila de %4")
                                     .arg(texto)
                                     .arg(r)
                                     .arg(necesita.height())
                                     .arg(t->rowHeight(r)));
                    // A figure stands whole in what the grid shows: never half behind its right
                    // (or left) edge, where a scroll bar hides its last digits.
                    const QRect v = t->visualRect(i);
                    // visualRect is in viewport coordinates, so a cell scrolled wholly out of
                    // sight matches neither case and is not reported. With 300 px visible, a cell
                    // from 250 whose last pixel is 300 passes by the tolerance; one whose last
                    // pixel is 301 does not.
                    const int visible = t->viewport()->width();
                    if (!titulo && esCifra(texto) && !marca &&
                        ((v.left() < 0 && v.right() >= 0) || (v.left() < visible && v.right() >= visible + kHolgura)))
                        fallo(t, QString("la cifra «%1» (fila %2, columna %3) queda en parte fuera de la rejilla "
                                         "(de %4 a %5 px en %6 px visibles)")
                                     .arg(texto)
                                     .arg(r)
                                     .arg(c)
                                     .arg(v.left())
                                     .arg(v.right() + 1)
                                     .arg(visible));
                }
                // The cells of a row, the headings' too, stand on one line: the same vertical
                // alignment.
                const QVariant a = i.data(Qt::TextAlignmentRole);
                // A cell that gives no alignment, or only a horizontal one, counts as vertically
                // centred, so it agrees with a neighbour that asks for the centre outright.
                const int vertical = (a.isValid() ? a.toInt() : int(Qt::AlignVCenter)) & Qt::AlignVertical_Mask;
                if (alineacionFila < 0) {
                    alineacionFila = vertical ? vertical : int(Qt::AlignVCenter);
                    primeraCelda = texto;
                } else if ((vertical ? vertical : int(Qt::AlignVCenter)) != alineacionFila) {
                    fallo(t, QString("fila %1: «%2» y «%3» no están a la misma altura").arg(r).arg(primeraCelda, texto));
                    // The new alignment becomes the reference, so a row of centre, top, top gives
                    // one finding and not two.
                    alineacionFila = vertical ? vertical : int(Qt::AlignVCenter);
                }
            }
        }
    }

    // Every item of a list that does not wrap its texts shows whole in the list's width.
    void lista(QListView* v) {
        auto* m = v->model();
        if (!m || v->wordWrap() || v->viewMode() != QListView::ListMode) return;
        const int margen = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
        // Only the first 500 rows are measured, which bounds the time a long list takes.
        for (int r = 0; r < m->rowCount(v->rootIndex()) && r < 500; ++r) {
            if (v->isRowHidden(r)) continue;
            const QModelIndex i = m->index(r, v->modelColumn(), v->rootIndex());
            const QString texto = i.data(Qt::DisplayRole).toString();
            if (texto.isEmpty()) continue;
            const QVariant f = i.data(Qt::FontRole);
            int necesita = QFontMetrics(f.canConvert<QFont>() ? f.value<QFont>() : v->font()).horizontalAdvance(texto) + margen;
            // The check box adds its width and a margin on either side. With a margin of 6 and an
            // indicator of 13, a text of 80 px needs 80 + 6 + 13 + 12 = 111.
            if (i.data(Qt::CheckStateRole).isValid())
                necesita += v->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, v) + 2 * margen;
            if (!i.data(Qt::DecorationRole).isNull()) necesita += v->iconSize().width() + margen;
            if (necesita > v->viewport()->width() + kHolgura)
                fallo(v, QString("«%1» necesita %2 px, la lista tiene %3").arg(texto).arg(necesita).arg(v->viewport()->width()));
        }
    }

    // Three separate tests: whether the figure shown was cut by the length limit, whether it fits,
    // and whether the longest number the user may type would fit. One box can give more than one
    // finding.
    void caja(QLineEdit* e) {
        const QFontMetrics fm = e->fontMetrics();
        const QMargins tm = e->textMargins();
        // QLineEdit keeps 2 px of its own on each side of the text, besides the text margins set
        // on it.
        const int disponible = e->contentsRect().width() - tm.left() - tm.right() - 2 * 2;
        // A figure the box's maximum length cut ends in a separator ("9.999.999,").
        static const QRegularExpression cortada(R"(^[-+−]?\d[\d.]*[.,]$)");
        if (cortada.match(e->text().trimmed()).hasMatch()) fallo(e, "la cifra está cortada");
        // A box that scrolls past the digits of a real value (cifraDesplazable) shows those whole.
        const int reales = e->property("cifrasReales").toInt();
        const bool desplazada = reales > 0 && e->text().count(QRegularExpression("\\d")) > reales;
        if (esCifra(e->text()) && !desplazada && fm.horizontalAdvance(e->text()) > disponible + kHolgura)
            fallo(e, QString("la cifra necesita %1 px, tiene %2").arg(fm.horizontalAdvance(e->text())).arg(disponible));
        // A numeric box shows as many digits as its limit lets the user type: typed for the
        // look, then the box gets its own text back.
        const int opciones = e->property("opcionesTeclas").toInt();
        // A validator that takes digits and refuses letters makes a numeric box too.
        auto toma = [e](QString t) {
            // validate takes its text by reference and may change it, so the lambda works on its
            // own copy. An Intermediate result counts as taken, because the user could still type
            // that character.
            int pos = 0;
            return e->validator()->validate(t, pos) != QValidator::Invalid;
        };
        // The test for a validator must come first, since toma dereferences it.
        const bool numerica = (opciones & (4 | 8)) || (e->validator() && toma("9") && !toma("a"));
        const int limite = reales > 0 ? reales : shell::longitudLimitada(e);
        // A limit of 64 or more is taken as no real limit. Boxes the user cannot type in are left
        // alone, and their text is not touched.
        if (numerica && !e->isReadOnly() && e->isEnabled() && limite > 0 && limite < 64) {
            const QString antes = e->text();
            const QString mayor(limite, u'9');
            // A limit of 5 tries "99999". setText emits textChanged, so slots connected to it run
            // for the nines and again for the restored text; it also clears the selection and the
            // undo history.
            e->setText(mayor);
            // The contents rect and the font are read while the nines are in the box, so a change
            // that a slot makes to them is taken in. The old text goes back before anything is
            // reported, which keeps the nines out of the finding.
            const int sitio = e->contentsRect().width() - tm.left() - tm.right() - 2 * 2;
            const int ancho = e->fontMetrics().horizontalAdvance(mayor);
            e->setText(antes);
            if (ancho > sitio + kHolgura)
                fallo(e, QString("%1 cifras necesitan %2 px, tiene %3").arg(limite).arg(ancho).arg(sitio));
        }
    }

    // Inside its parent, and over none of its siblings.
    void sitio(QWidget* w) {
        // Only the parent's bounds are tested here; siblings are compared in solapes. It is the
        // drawn area that must stay inside, so a label's box may stick out as long as its text
        // does not.
        QWidget* padre = w->parentWidget();
        // The page inside a scroll area may be larger than its viewport, and windows in an MDI
        // area may be dragged past its edge: neither is a layout error.
        if (!padre || w->isWindow() || interiorDeQt(padre) || qobject_cast<QMdiArea*>(padre)) return;
        if (padre->objectName() == "qt_scrollarea_viewport") return;
        if (w->width() <= 0 || w->height() <= 0) return;
        if (!QRect(QPoint(0, 0), padre->size()).contains(tinta(w)))
            fallo(w, QString("sale de su contenedor %1 (%2,%3 %4×%5 en %6×%7)")
                         .arg(describir(padre))
                         .arg(w->x())
                         .arg(w->y())
                         .arg(w->width())
                         .arg(w->height())
                         .arg(padre->width())
                         .arg(padre->height()));
    }

    // Compares each pair of visible sibling controls once, and names the earlier child as the
    // subject of the finding.
    void solapes(QWidget* padre) {
        QList<QWidget*> hijos;
        for (QWidget* h : padre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (h->isVisibleTo(raiz_) && !h->isWindow() && esControl(h) && h->width() > 0 && h->height() > 0) hijos << h;
        for (int i = 0; i < hijos.size(); ++i)
            for (int j = i + 1; j < hijos.size(); ++j) {
                const QRect a = tinta(hijos[i]), b = tinta(hijos[j]);
                // Two boxes drawn with a frame may not even touch: their borders would read as one.
                const bool marcos = conMarco(hijos[i]) && conMarco(hijos[j]);
                // Growing one box by a pixel turns touching into overlapping: a box ending at x =
                // 99 and another starting at 100 share one column and are reported, while a start
                // at 101 leaves the gap needed. Without frames on both, the overlap must pass one
                // pixel in width and in height.
                const QRect comun = marcos ? a.adjusted(-1, -1, 1, 1) & b : a & b;
                const int holgura = marcos ? 0 : kHolgura;
                if (comun.width() <= holgura || comun.height() <= holgura) continue;
                // A control drawn on a group, frame or background label is held by it; one hidden
                // whole behind a grid or list drawn over it does not show.
                if ((a.contains(b) && esFondo(hijos[i])) || (b.contains(a) && esFondo(hijos[j]))) continue;
                // Later siblings are drawn on top, so this holds only for a scroll area that comes
                // after the control it covers.
                if (b.contains(a) && qobject_cast<QAbstractScrollArea*>(hijos[j])) continue;
                fallo(hijos[i], QString(marcos ? "toca o se monta sobre %1 (%2×%3 px)" : "se monta sobre %1 (%2×%3 px)")
                                    .arg(describir(hijos[j]))
                                    .arg(comun.width())
                                    .arg(comun.height()));
            }
    }

    void revisar() {
        QList<QWidget*> todos{raiz_};
        // findChildren is recursive, so the list holds every descendant and the loop needs no
        // recursion of its own.
        todos += raiz_->findChildren<QWidget*>();
        for (QWidget* w : todos) {
            // isVisibleTo looks at the hidden state below the root, so the root itself need not be
            // shown. Pages of a tab widget other than the current one are hidden and are skipped;
            // checking them takes a call with that page in front.
            if (w != raiz_ && (!w->isVisibleTo(raiz_) || w->isWindow())) continue;
            QWidget* padre = w->parentWidget();
            // Parts that Qt places inside its own composite widgets are not judged for their text.
            // Direct children of a scroll area are the exception and stay in.
            const bool deQt = w != raiz_ && interiorDeQt(padre) && !qobject_cast<QAbstractScrollArea*>(padre);
            if (auto* l = qobject_cast<QLabel*>(w); l && !deQt) etiqueta(l);
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && !qobject_cast<QToolBar*>(padre) &&
                                                               !qobject_cast<QTabBar*>(padre) && !deQt)
                boton(b);
            if (auto* t = qobject_cast<QTabBar*>(w)) pestanas(t);
            if (auto* g = qobject_cast<QGroupBox*>(w)) grupo(g);
            if (auto* h = qobject_cast<QHeaderView*>(w)) cabecera(h);
            if (auto* t = qobject_cast<QTableView*>(w); t && celdas_) rejilla(t);
            // The list of a combo box popup sits in a container whose parent is the combo, so the
            // grandparent is looked at too; padre must be known not to be null before that.
            if (auto* v = qobject_cast<QListView*>(w); v && !qobject_cast<QComboBox*>(padre) && padre &&
                                                       !qobject_cast<QComboBox*>(padre->parentWidget()))
                lista(v);
            if (auto* e = qobject_cast<QLineEdit*>(w); e && !qobject_cast<QComboBox*>(padre) &&
                                                        !qobject_cast<QAbstractSpinBox*>(padre))
                caja(e);
            // Qt shows this extension button when the toolbar is too short for its actions.
            if (auto* b = qobject_cast<QToolBar*>(w))
                for (auto* x : b->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
                    if (x->objectName() == "qt_toolbar_ext_button" && x->isVisible())
                        fallo(b, "no caben todos sus botones: se esconden tras la flecha");
            if (w != raiz_) sitio(w);
            // Scroll areas are the one kind left out, since they arrange their viewport, bars and
            // headers themselves. Every other widget has its direct children compared.
            if (!interiorDeQt(w) || qobject_cast<QAbstractScrollArea*>(w) == nullptr) solapes(w);
        }
    }

private:
    // Borrowed, not owned: it must outlive the pass, and visibility is judged relative to it.
    QWidget* raiz_;
    QString nombre_;
    // Turns only the cell checks of rejilla on or off; headers, lists and the rest are checked
    // either way.
    bool celdas_;
    QStringList defectos_;
};

}  // namespace

// Accepts an optional sign, digits with dots and commas, and at most one closing symbol, or else a
// date with slashes: "-1.234,50 €", "12 %" and "3/5/2024" pass, "12 kg" and "10:30" do not. A
// digit is required, so an empty text is no figure.
bool esCifra(const QString& texto) {
    static const QRegularExpression numero(R"(^[-+−]?\d[\d.,]*(\s?[^\w\s])?$)");
    static const QRegularExpression fecha(R"(^\d{1,2}/\d{1,2}/\d{2,4}$)");
    const QString t = texto.trimmed();
    return numero.match(t).hasMatch() || fecha.match(t).hasMatch();
}

// raiz must not be null. nombre opens every finding, so that lists from several windows can be
// joined. An empty list means that no check found anything to report.
QStringList defectos(QWidget* raiz, const QString& nombre, bool celdas) {
    Revision r(raiz, nombre, celdas);
    r.revisar();
    return r.defectos();
}

}  // namespace revisor
