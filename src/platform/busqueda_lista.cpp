#include "busqueda_lista.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProxyStyle>

#include <vector>

namespace plataforma {
namespace {

// A pause longer than this starts a new search.
constexpr qint64 kPausaMs = 1500;

class BuscadorLista : public QObject {
public:
    explicit BuscadorLista(QComboBox* lista) : QObject(lista), lista_(lista) {
        // The open list's own filter is installed when its container is made; ours goes after it,
        // so it sees the keys first.
        vista_ = lista->view();
        lista->installEventFilter(this);
        vista_->installEventFilter(this);
        // A dead-key accent reaches a widget only through an input method, which serves only a
        // widget that takes one: the closed list does, as its open list's view does.
        lista->setAttribute(Qt::WA_InputMethodEnabled);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const bool enVista = o == vista_;
        switch (e->type()) {
        case QEvent::ShortcutOverride: {
            // Enter and printable keys belong to the list, never to a shortcut or to the open
            // list's own handling.
            auto* k = static_cast<QKeyEvent*>(e);
            if ((enVista && esIntro(k)) || esTecleo(k) || (k->key() == Qt::Key_Backspace && !tecleado_.isEmpty())) {
                e->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: return tecla(static_cast<QKeyEvent*>(e), enVista);
        case QEvent::InputMethodQuery: {
            // The list takes an input method, whatever its attribute says now (a combo made not
            // editable drops it): a dead-key accent reaches it only so.
            auto* q = static_cast<QInputMethodQueryEvent*>(e);
            if (!(q->queries() & Qt::ImEnabled)) return false;
            q->setValue(Qt::ImEnabled, true);
            q->accept();
            return true;
        }
        case QEvent::InputMethod: {
            // What the input method writes is typed; its text still being composed (the accent
            // waiting for its letter) chooses nothing yet.
            const QString t = static_cast<QInputMethodEvent*>(e)->commitString();
            if (!t.isEmpty()) teclear(t, enVista);
            e->accept();
            return true;
        }
        case QEvent::MouseButtonPress: tecleado_.clear(); return false;
        case QEvent::FocusOut:
            // The list dropping down (by its timer, say) while the user types goes on with the
            // same search; leaving the list starts a new one.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) tecleado_.clear();
            return false;
        default: return false;
        }
    }

private:
    static bool esIntro(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
    static bool esTecleo(const QKeyEvent* k) {
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString t = k->text();
        return !t.isEmpty() && t.at(0).isPrint();
    }

    bool tecla(QKeyEvent* k, bool enVista) {
        if (enVista && esIntro(k)) {
            elegirDeLaVista();
            return true;
        }
        if (esTecleo(k)) {
            teclear(k->text(), enVista);
            return true;
        }
        if (k->key() == Qt::Key_Backspace && !tecleado_.isEmpty()) {
            tecleado_.chop(1);
            reloj_.restart();
            if (!tecleado_.isEmpty()) elegir(primeraQueEmpieza(tecleado_), enVista);
            return true;
        }
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End: tecleado_.clear(); break;
        default: break;
        }
        return false;
    }

    void teclear(const QString& texto, bool enVista) {
        if (!reloj_.isValid() || reloj_.elapsed() > kPausaMs) tecleado_.clear();
        reloj_.restart();
        const QString buscado = tecleado_ + texto;
        const int fila = primeraQueEmpieza(buscado);
        if (fila < 0) {
            QApplication::beep();
        } else {
            tecleado_ = buscado;
            elegir(fila, enVista);
        }
    }

    int primeraQueEmpieza(const QString& buscado) const {
        for (int i = 0; i < lista_->count(); ++i)
            if (lista_->itemText(i).startsWith(buscado, Qt::CaseInsensitive)) return i;
        return -1;
    }

    void elegir(int fila, bool enVista) {
        if (fila < 0) return;
        lista_->setCurrentIndex(fila);
        if (enVista) {
            const QModelIndex i = lista_->model()->index(fila, lista_->modelColumn(), lista_->rootModelIndex());
            vista_->setCurrentIndex(i);
            vista_->scrollTo(i);
        }
    }

    void elegirDeLaVista() {
        const QModelIndex i = vista_->currentIndex();
        if (i.isValid()) lista_->setCurrentIndex(i.row());
        lista_->hidePopup();
        tecleado_.clear();
        QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(lista_, &intro);
    }

    QComboBox* lista_;
    QAbstractItemView* vista_;
    QString tecleado_;
    QElapsedTimer reloj_;
};

}  // namespace

namespace {

// The open list of an editable list: see tecleoEnListaAbierta.
class TecleoListaAbierta : public QObject {
public:
    explicit TecleoListaAbierta(QComboBox* lista) : QObject(lista), lista_(lista) {
        // The list's own popup filter is installed when its container is made (view() made it);
        // ours goes after it, so it sees the events first.
        QAbstractItemView* vista = lista->view();
        vista->installEventFilter(this);
        // The open list takes an input method for its box, so that a dead-key accent reaches it.
        vista->setAttribute(Qt::WA_InputMethodEnabled);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        QLineEdit* linea = lista_->lineEdit();
        if (!linea || !lista_->isEditable()) return false;
        switch (e->type()) {
        case QEvent::Show: movido_ = false; return false;
        case QEvent::ShortcutOverride: {
            // The open list takes Enter before it is pressed, to choose its entry: unless the user
            // moved in the list, Enter is the box's (the key itself, below). The box's editing
            // keys are no shortcut either.
            auto* k = static_cast<QKeyEvent*>(e);
            if ((esIntro(k) && !movido_) || deLaCaja(k)) {
                e->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (esIntro(k)) {
                if (movido_) return false;  // the entry the user moved to becomes the text
                lista_->hidePopup();
                QKeyEvent intro(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
                QCoreApplication::sendEvent(lista_, &intro);
                return true;
            }
            switch (k->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: movido_ = !(k->modifiers() & Qt::AltModifier); return false;
            default: break;
            }
            if (!deLaCaja(k)) return false;
            movido_ = false;
            QCoreApplication::sendEvent(linea, k);
            return true;
        }
        case QEvent::InputMethod: {
            // A dead-key accent, or any text an input method writes, is written in the box.
            auto* m = static_cast<QInputMethodEvent*>(e);
            if (!m->commitString().isEmpty() || !m->preeditString().isEmpty()) movido_ = false;
            QCoreApplication::sendEvent(linea, m);
            return true;
        }
        case QEvent::InputMethodQuery:
            // The input method asks the box, where its text goes.
            QCoreApplication::sendEvent(linea, e);
            return true;
        default: return false;
        }
    }

private:
    static bool esIntro(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
    // A key that edits the box's text: a character, or an editing key.
    static bool deLaCaja(const QKeyEvent* k) {
        switch (k->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End: return !(k->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
        default: break;
        }
        if (k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Copy) ||
            k->matches(QKeySequence::SelectAll) || k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo))
            return true;
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString t = k->text();
        return !t.isEmpty() && t.at(0).unicode() >= 0x20 && t.at(0).unicode() != 0x7f;
    }

    QComboBox* lista_;
    bool movido_ = false;  // the user moved in the open list since it opened or since typing
};

// The width in pixels that the widest entry of a long list needs, worked out once for each
// filling of its model (a reset, rows inserted, moved or removed, an entry changed) and kept
// until the next. Each entry is measured as the sum of its characters' advances, each character
// measured once: a few milliseconds for 100 000 entries, where shaping every text takes half a
// second. The entries that the sum puts near the widest are measured whole, so that a text the
// sum underrates (a pair set closer or wider than its letters) is not cut.
const QString kMedida = QStringLiteral("medidaListaLarga");

class MedidaLista : public QObject {
public:
    explicit MedidaLista(QComboBox* lista) : QObject(lista), lista_(lista) {}

    int anchoTexto() {
        QAbstractItemModel* m = lista_->model();
        const QFont letra = lista_->view()->font();
        if (m != modelo_) {
            if (modelo_) disconnect(modelo_, nullptr, this, nullptr);
            modelo_ = m;
            connect(m, &QAbstractItemModel::modelReset, this, [this] { hecho_ = false; });
            connect(m, &QAbstractItemModel::layoutChanged, this, [this] { hecho_ = false; });
            connect(m, &QAbstractItemModel::rowsInserted, this, [this] { hecho_ = false; });
            connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { hecho_ = false; });
            connect(m, &QAbstractItemModel::rowsMoved, this, [this] { hecho_ = false; });
            connect(m, &QAbstractItemModel::dataChanged, this, [this] { hecho_ = false; });
            hecho_ = false;
        }
        if (letra != letra_) {
            letra_ = letra;
            avances_.clear();
            hecho_ = false;
        }
        if (!hecho_) {
            ancho_ = medir();
            hecho_ = true;
        }
        return ancho_;
    }

private:
    int medir() {
        QAbstractItemModel* m = lista_->model();
        if (!m) return 0;
        const QFontMetrics fm(letra_);
        if (avances_.empty()) avances_.assign(0x10000, -1);
        const QModelIndex raiz = lista_->rootModelIndex();
        const int columna = lista_->modelColumn();
        const int n = m->rowCount(raiz);
        QList<int> sumas(n);
        int mayor = 0;
        for (int i = 0; i < n; ++i) {
            const QString t = m->data(m->index(i, columna, raiz), Qt::DisplayRole).toString();
            int suma = 0;
            for (const QChar c : t) {
                int& avance = avances_[c.unicode()];
                if (avance < 0) avance = fm.horizontalAdvance(c);
                suma += avance;
            }
            sumas[i] = suma;
            mayor = std::max(mayor, suma);
        }
        // Those the sum puts within a tenth of the widest, measured whole (a few at most).
        int ancho = mayor;
        int medidas = 0;
        for (int i = 0; i < n && medidas < 64; ++i) {
            if (sumas[i] * 10 < mayor * 9) continue;
            ++medidas;
            ancho = std::max(ancho, fm.horizontalAdvance(m->data(m->index(i, columna, raiz), Qt::DisplayRole).toString()));
        }
        return ancho;
    }

    QComboBox* lista_;
    QPointer<QAbstractItemModel> modelo_;
    QFont letra_;
    std::vector<int> avances_;  // each character's advance, -1 until measured (made at the first measure)
    int ancho_ = 0;
    bool hecho_ = false;
};

// A long list drops down under its box (the style's list placed over the box would measure
// every entry), as wide as its widest entry needs when its box is narrower: the screen then
// holds it (QComboBox keeps a dropped list within the screen, moved left or cut to its width).
class EstiloListaLarga : public QProxyStyle {
public:
    int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
        if (h == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(h, o, w, r);
    }
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* o, SubControl sc,
                         const QWidget* w) const override {
        QRect r = QProxyStyle::subControlRect(cc, o, sc, w);
        if (cc != CC_ComboBox || sc != SC_ComboBoxListBoxPopup) return r;
        const auto* lista = qobject_cast<const QComboBox*>(w);
        if (!lista) return r;
        const int necesario = anchoDesplegado(lista);
        if (necesario > r.width()) r.setWidth(necesario);
        return r;
    }
};

}  // namespace

int anchoDesplegado(const QComboBox* lista) {
    auto* medida = dynamic_cast<MedidaLista*>(lista->findChild<QObject*>(kMedida, Qt::FindDirectChildrenOnly));
    if (!medida) {
        medida = new MedidaLista(const_cast<QComboBox*>(lista));
        medida->setObjectName(kMedida);
    }
    const QAbstractItemView* vista = lista->view();
    const QStyle* estilo = vista->style();
    // The entry's text, the margins the list's delegate leaves on each side of it, the frames of
    // the view and of the list around it, and the scroll bar when the list scrolls.
    int ancho = medida->anchoTexto() + 2 * (estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1);
    ancho += 2 * vista->frameWidth() + 2 * estilo->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, lista) + 4;
    if (lista->count() > lista->maxVisibleItems())
        ancho += estilo->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vista);
    return ancho;
}

void prepararListaLarga(QComboBox* lista) {
    if (auto* vista = qobject_cast<QListView*>(lista->view())) vista->setUniformItemSizes(true);
    // One style for every such list, kept while the application lasts.
    static QPointer<EstiloListaLarga> estilo;
    if (!estilo) {
        estilo = new EstiloListaLarga;
        estilo->setParent(QCoreApplication::instance());
    }
    lista->setStyle(estilo);
    // The view was made under the style's own popup, which scrolls with arrows and turns the
    // scroll bar off; a list dropped under its box scrolls with its bar.
    lista->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A list the user cannot type into finds what is typed (a dead-key accent too), as any such list.
    if (!lista->isEditable()) buscarAlTeclear(lista);
}

void buscarAlTeclear(QComboBox* lista) {
    if (!lista || lista->property("buscarAlTeclear").toBool()) return;
    lista->setProperty("buscarAlTeclear", true);
    new BuscadorLista(lista);
}

void tecleoEnListaAbierta(QComboBox* lista) {
    if (!lista || lista->property("tecleoEnListaAbierta").toBool()) return;
    lista->setProperty("tecleoEnListaAbierta", true);
    new TecleoListaAbierta(lista);
}

void tecleoEnListasAbiertas(QWidget* ventana) {
    if (!ventana) return;
    for (QComboBox* lista : ventana->findChildren<QComboBox*>())
        if (lista->isEditable()) tecleoEnListaAbierta(lista);
}

}  // namespace plataforma
