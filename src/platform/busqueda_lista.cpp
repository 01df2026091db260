#include "busqueda_lista.h"
#include "retroceso_busqueda.h"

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
#include <QStringListModel>
#include <QTimer>
#include <QWheelEvent>

#include <QCompleter>

#include <algorithm>
#include <limits>
#include <list>
#include <memory>
#include <vector>

namespace plataforma {
namespace {

// A pause longer than this starts a new search.
constexpr qint64 kPausaMs = kPausaBusquedaMs;

// A dead key (an accent waiting for its letter) that came as a key press.
bool esTeclaMuerta(int tecla) { return tecla >= Qt::Key_Dead_Grave && tecla <= Qt::Key_Dead_Longsolidusoverlay; }

// What reaches a widget of a dead key typed, whatever the input method: the key pressed (no input
// method), the accent as text still being composed (an input method that shows it), or only the
// key released (Qt's compose input method takes the press and shows nothing: the release is all
// that comes before the accented letter). Each is a key of the search.
bool esTeclaMuertaEntregada(const QEvent* e) {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
        return esTeclaMuerta(static_cast<const QKeyEvent*>(e)->key());
    if (e->type() == QEvent::InputMethod) {
        const auto* m = static_cast<const QInputMethodEvent*>(e);
        return m->commitString().isEmpty() && !m->preeditString().isEmpty();
    }
    return false;
}

// Qt's own search (QAbstractItemView::keyboardSearch, which a closed QComboBox uses too) pauses
// as the program's does.
void unaPausa() {
    if (QCoreApplication::instance() && QApplication::keyboardInputInterval() != kPausaBusquedaMs)
        QApplication::setKeyboardInputInterval(kPausaBusquedaMs);
}

// The entries of a list by their text folded, sorted, and a tree of the smallest row of each span
// over them: the type-ahead index of a list (IndicePrefijos).
struct EntradaIndice {
    QString texto;
    int fila;
};
struct DatosIndice {
    std::vector<EntradaIndice> textos;
    std::vector<int> arbol;
};

// The texts of the last lists filled by ponerTextosLargos, and what was made from them: a list
// given the very same texts again (the same shared data, which this keeps alive, so that no
// other list can take its place) takes the index and the width made for them, in whatever list.
// They are kept only while somebody else holds them too (the pick's source, which gives the very
// same list again until its tables change, or a list that shows them): texts nobody can give
// again go, with what was made from them, at the next filling.
struct TextosGuardados {
    QStringList entradas;  // as given
    bool vacio = false;
    QStringList conVacio;  // with the empty item first, when `vacio`
    std::shared_ptr<const DatosIndice> indice;
    QFont letra;
    int anchoTexto = -1;
    // As the list's model holds them.
    const QStringList& textos() const { return vacio ? conVacio : entradas; }
};
constexpr size_t kTextosGuardados = 4;
std::list<std::shared_ptr<TextosGuardados>>& textosGuardados() {
    static auto* l = new std::list<std::shared_ptr<TextosGuardados>>;  // the latest first; never destroyed
    return *l;
}
// Drops the texts kept that nobody else holds (the data of a list is shared by every copy of it):
// neither the texts given (also kept by the other fillings of the same texts, with and without
// the empty item, which count as here) nor the texts a list shows.
void soltarTextosSinUso() {
    auto& guardados = textosGuardados();
    std::vector<std::shared_ptr<TextosGuardados>> sinUso;
    for (const auto& g : guardados) {
        std::vector<TextosGuardados*> mismos;
        for (const auto& otro : guardados)
            if (otro != g && otro->entradas.isSharedWith(g->entradas)) mismos.push_back(otro.get());
        for (TextosGuardados* o : mismos) o->entradas = QStringList();
        const bool enUso = !g->entradas.isDetached() || (g->vacio && !g->conVacio.isDetached());
        for (TextosGuardados* o : mismos) o->entradas = g->entradas;  // the very same data again
        if (!enUso) sinUso.push_back(g);
    }
    for (const auto& g : sinUso) guardados.remove(g);
}
// The texts kept that model `m` of a list shows (column 0, at its root), if any.
std::shared_ptr<TextosGuardados> guardadosDe(const QAbstractItemModel* m, int columna, const QModelIndex& raiz) {
    const auto* modelo = qobject_cast<const QStringListModel*>(m);
    if (!modelo || columna != 0 || raiz.isValid()) return nullptr;
    const QStringList textos = modelo->stringList();
    if (textos.isEmpty()) return nullptr;
    for (const auto& g : textosGuardados())
        if (g->textos().constData() == textos.constData() && g->textos().size() == textos.size()) return g;
    return nullptr;
}

// Whether what a helper worked out from a list's model still holds: it follows the model the list
// has now, and goes stale at any change of it (a reset, rows inserted, moved or removed, an entry
// changed) and when the list takes another model.
class SeguirModelo {
public:
    SeguirModelo() = default;
    SeguirModelo(const SeguirModelo&) = delete;  // its connections hold it by address
    SeguirModelo& operator=(const SeguirModelo&) = delete;
    // True when the model is the one followed and nothing changed since the last marcarAlDia().
    bool alDia(QObject* dueno, QAbstractItemModel* m) {
        if (m != modelo_) {
            if (modelo_) QObject::disconnect(modelo_, nullptr, dueno, nullptr);
            modelo_ = m;
            hecho_ = false;
            if (m) {
                const auto caducar = [this] { hecho_ = false; };
                QObject::connect(m, &QAbstractItemModel::modelReset, dueno, caducar);
                QObject::connect(m, &QAbstractItemModel::layoutChanged, dueno, caducar);
                QObject::connect(m, &QAbstractItemModel::rowsInserted, dueno, caducar);
                QObject::connect(m, &QAbstractItemModel::rowsRemoved, dueno, caducar);
                QObject::connect(m, &QAbstractItemModel::rowsMoved, dueno, caducar);
                QObject::connect(m, &QAbstractItemModel::dataChanged, dueno, caducar);
            }
        }
        return hecho_;
    }
    void caducar() { hecho_ = false; }
    void marcarAlDia() { hecho_ = true; }

private:
    QPointer<QAbstractItemModel> modelo_;
    bool hecho_ = false;
};

// The entries of a list by their text folded (case aside, over all of Unicode, as the program
// compares texts), sorted, for a search by the start of the text: the entries that begin with a
// text lie together, found by two binary searches; of them, the first in the list's order is
// found through a tree of the smallest row of each span. Made once for each filling of the
// model (a reset, rows inserted, moved or removed, an entry changed) and kept until the next.
class IndicePrefijos : public QObject {
public:
    explicit IndicePrefijos(QComboBox* lista) : QObject(lista), lista_(lista) {}

    // The first row, in the list's order, whose text begins with `buscado` without regard to
    // case; -1 when none does.
    int primeraQueEmpieza(const QString& buscado) {
        ponerAlDia();
        if (!datos_) return -1;
        const std::vector<EntradaIndice>& textos = datos_->textos;
        const QString p = buscado.toCaseFolded();
        const auto menor = std::lower_bound(textos.cbegin(), textos.cend(), p,
                                            [](const EntradaIndice& e, const QString& t) { return e.texto < t; });
        // The entries that begin with `p`: from the first not below it to the first that does not
        // begin with it (binary: those that begin with it are one run).
        const auto mayor =
            std::partition_point(menor, textos.cend(), [&](const EntradaIndice& e) { return e.texto.startsWith(p); });
        if (menor == mayor) return -1;
        return minimo(int(menor - textos.cbegin()), int(mayor - textos.cbegin()));
    }

private:
    void ponerAlDia() {
        QAbstractItemModel* m = lista_->model();
        if (lista_->modelColumn() != columna_ || lista_->rootModelIndex() != raiz_) modelo_.caducar();
        if (modelo_.alDia(this, m)) return;
        modelo_.marcarAlDia();
        columna_ = lista_->modelColumn();
        raiz_ = lista_->rootModelIndex();
        datos_.reset();
        if (!m) return;
        // Texts shown before, in this list or another: their index as it was made.
        const std::shared_ptr<TextosGuardados> guardados = guardadosDe(m, columna_, raiz_);
        if (guardados && guardados->indice) {
            datos_ = guardados->indice;
            return;
        }
        auto d = std::make_shared<DatosIndice>();
        const int n = m->rowCount(raiz_);
        d->textos.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            d->textos.push_back({m->data(m->index(i, columna_, raiz_), Qt::DisplayRole).toString().toCaseFolded(), i});
        std::sort(d->textos.begin(), d->textos.end(), [](const EntradaIndice& a, const EntradaIndice& b) {
            const int c = a.texto.compare(b.texto);
            return c < 0 || (c == 0 && a.fila < b.fila);
        });
        // A tree over the sorted entries: leaf i holds entry i's row, each node the smaller of its two.
        d->arbol.assign(2 * size_t(n), 0);
        for (int i = 0; i < n; ++i) d->arbol[size_t(n + i)] = d->textos[size_t(i)].fila;
        for (int i = n - 1; i > 0; --i) d->arbol[size_t(i)] = std::min(d->arbol[size_t(2 * i)], d->arbol[size_t(2 * i + 1)]);
        datos_ = std::move(d);
        if (guardados) guardados->indice = datos_;
    }

    // The smallest row among the sorted entries [desde, hasta).
    int minimo(int desde, int hasta) const {
        const int n = int(datos_->textos.size());
        const std::vector<int>& arbol = datos_->arbol;
        int r = std::numeric_limits<int>::max();
        for (desde += n, hasta += n; desde < hasta; desde /= 2, hasta /= 2) {
            if (desde & 1) r = std::min(r, arbol[size_t(desde++)]);
            if (hasta & 1) r = std::min(r, arbol[size_t(--hasta)]);
        }
        return r;
    }

    QComboBox* lista_;
    SeguirModelo modelo_;
    int columna_ = -1;
    QPersistentModelIndex raiz_;
    std::shared_ptr<const DatosIndice> datos_;
};

class BuscadorLista : public QObject {
public:
    explicit BuscadorLista(QComboBox* lista) : QObject(lista), lista_(lista), indice_(new IndicePrefijos(lista)) {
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
            if ((enVista && esIntro(k)) || esTecleo(k) || (k->key() == Qt::Key_Backspace && hayTecleado())) {
                e->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyRelease:
            if (esTeclaMuertaEntregada(e)) seguirBusqueda();
            return false;
        case QEvent::KeyPress:
            if (esTeclaMuertaEntregada(e)) {
                seguirBusqueda();
                return false;
            }
            return tecla(static_cast<QKeyEvent*>(e), enVista);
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
            // waiting for its letter) chooses nothing yet, but is a key of the search: the pause
            // runs from it.
            auto* m = static_cast<QInputMethodEvent*>(e);
            if (!m->commitString().isEmpty()) teclear(m->commitString(), enVista);
            else if (esTeclaMuertaEntregada(e)) seguirBusqueda();
            e->accept();
            return true;
        }
        case QEvent::MouseButtonPress: nuevaBusqueda(); return false;
        case QEvent::FocusOut:
            // The list dropping down (by its timer, say) while the user types goes on with the
            // same search; leaving the list starts a new one.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) nuevaBusqueda();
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
            elegirDeLaVista(k);
            return true;
        }
        if (esTecleo(k)) {
            teclear(k->text(), enVista);
            return true;
        }
        if (k->key() == Qt::Key_Backspace && hayTecleado()) {
            reloj_.restart();
            // A letter the list refused is taken back first: the search is then as it was.
            if (!rechazado_.isEmpty()) {
                rechazado_.chop(1);
                return true;
            }
            tecleado_.chop(1);
            if (!tecleado_.isEmpty()) elegir(indice_->primeraQueEmpieza(tecleado_), enVista);
            return true;
        }
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End: nuevaBusqueda(); break;
        default: break;
        }
        return false;
    }

    bool hayTecleado() const { return !tecleado_.isEmpty() || !rechazado_.isEmpty(); }
    void nuevaBusqueda() {
        tecleado_.clear();
        rechazado_.clear();
    }
    // A dead key typed within the pause: the search goes on, the pause counted from it.
    void seguirBusqueda() {
        if (reloj_.isValid() && reloj_.elapsed() <= kPausaMs) reloj_.restart();
    }

    void teclear(const QString& texto, bool enVista) {
        if (!reloj_.isValid() || reloj_.elapsed() > kPausaMs) nuevaBusqueda();
        reloj_.restart();
        const QString buscado = tecleado_ + texto;
        const int fila = indice_->primeraQueEmpieza(buscado);
        if (fila < 0) {
            // Refused with a beep; kept aside, so that Backspace takes it back before the text
            // the list found.
            QApplication::beep();
            rechazado_ += texto;
        } else {
            tecleado_ = buscado;
            rechazado_.clear();
            elegir(fila, enVista);
        }
    }

    // The entry found. In the closed list it is the list's entry, chosen as Qt's own search
    // chooses it: the entry, then the list's activation (activated, textActivated), only when it
    // changed. In the open list it is the entry the open list stands on, as arrows move it: the
    // list's entry changes when Enter or a click picks it.
    void elegir(int fila, bool enVista) {
        if (fila < 0) return;
        if (enVista) {
            const QModelIndex i = lista_->model()->index(fila, lista_->modelColumn(), lista_->rootModelIndex());
            vista_->setCurrentIndex(i);
            vista_->scrollTo(i);
            return;
        }
        if (fila == lista_->currentIndex()) return;
        lista_->setCurrentIndex(fila);
        emit lista_->activated(fila);
        emit lista_->textActivated(lista_->itemText(fila));
    }

    // Enter in the open list: the open list's own handling picks the entry it stands on (closes,
    // chooses it, and activates the list, as a click does; it does so as Enter is offered as a
    // shortcut, which this filter took first); the Enter then reaches the list box as a key of its
    // own, so that a window that accepts on Enter in the list accepts at once.
    void elegirDeLaVista(QKeyEvent* k) {
        nuevaBusqueda();
        QPointer<QComboBox> lista = lista_;
        QKeyEvent oferta(QEvent::ShortcutOverride, k->key(), k->modifiers(), k->text());
        if (QObject* contenedor = vista_->parent()) static_cast<QObject*>(contenedor)->eventFilter(vista_, &oferta);
        if (!lista) return;
        if (lista->view()->isVisible()) lista->hidePopup();
        QKeyEvent intro(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
        QApplication::sendEvent(lista, &intro);
    }

    QComboBox* lista_;
    QAbstractItemView* vista_;
    IndicePrefijos* indice_;
    QString tecleado_;
    QString rechazado_;  // letters typed after tecleado_ that the list refused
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
        // The box's selection as the list opens (see recuperarSeleccion).
        lista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        QLineEdit* linea = lista_->lineEdit();
        if (!linea || !lista_->isEditable()) return false;
        if (o == lista_) {
            // The box loses its selection with the focus, which the opening list takes: what was
            // selected then is what typing in the open list replaces, as it would closed.
            if (e->type() == QEvent::FocusOut && lista_->view()->isVisible() && linea->hasSelectedText())
                seleccion_ = {linea->selectionStart(), linea->selectionLength()};
            return false;
        }
        switch (e->type()) {
        case QEvent::Show:
            movido_ = false;
            seleccion_ = {-1, 0};
            return false;
        case QEvent::Hide: seleccion_ = {-1, 0}; return false;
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
            recuperarSeleccion(linea);
            if (esCaracter(k)) escribirYCompletar(linea, k);
            else QCoreApplication::sendEvent(linea, k);
            return true;
        }
        case QEvent::InputMethod: {
            // A dead-key accent, or any text an input method writes, is written in the box.
            auto* m = static_cast<QInputMethodEvent*>(e);
            if (!m->commitString().isEmpty() || !m->preeditString().isEmpty()) {
                movido_ = false;
                recuperarSeleccion(linea);
            }
            if (!m->commitString().isEmpty()) escribirYCompletar(linea, m);
            else QCoreApplication::sendEvent(linea, m);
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
    static bool esCaracter(const QKeyEvent* k) {
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString t = k->text();
        return !t.isEmpty() && t.at(0).isPrint();
    }

    // What typing into the closed list's box does, the box's completer completing inline: the
    // first entry that begins with the text typed (the completer's own rule and case) is written
    // whole, its part not typed selected, so that the box shows what Enter will keep. The
    // completer does so only for the box of a closed list; typed while open, the text is
    // completed here the same way. Nothing is completed when the text typed did not grow at its
    // end (a character typed in the middle, one the box refused).
    // What is typed reaches the box as in the closed list, its completer completing inline what
    // the closed list's completes: the box keeps its completer connected only while it has the
    // focus (QLineEdit connects it as the focus comes in), and the open list has the focus; so
    // it is connected, as the box connects it, while the key is typed.
    static void escribirYCompletar(QLineEdit* linea, QEvent* e) {
        QCompleter* c = linea->completer();
        const bool conectado =
            c && QObject::connect(c, SIGNAL(highlighted(QString)), linea, SLOT(_q_completionHighlighted(QString)),
                                  Qt::UniqueConnection);
        QCoreApplication::sendEvent(linea, e);
        if (conectado) QObject::disconnect(c, SIGNAL(highlighted(QString)), linea, SLOT(_q_completionHighlighted(QString)));
    }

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

    // The first key typed in the open list finds the box's text selected as it was when the list
    // opened (the focus leaving the box took the selection away).
    void recuperarSeleccion(QLineEdit* linea) {
        if (seleccion_.first >= 0 && !linea->hasSelectedText() &&
            seleccion_.first + seleccion_.second <= linea->text().size())
            linea->setSelection(seleccion_.first, seleccion_.second);
        seleccion_ = {-1, 0};
    }

    QComboBox* lista_;
    bool movido_ = false;  // the user moved in the open list since it opened or since typing
    QPair<int, int> seleccion_{-1, 0};  // the box's selection as the list opened: start, length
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
        if (letra != letra_) {
            letra_ = letra;
            avances_.clear();
            modelo_.caducar();
        }
        if (!modelo_.alDia(this, m)) {
            // Texts measured before in this font, in this list or another: their width as it was.
            const std::shared_ptr<TextosGuardados> guardados = guardadosDe(m, lista_->modelColumn(), lista_->rootModelIndex());
            if (guardados && guardados->anchoTexto >= 0 && guardados->letra == letra_) {
                ancho_ = guardados->anchoTexto;
            } else {
                ancho_ = medir();
                if (guardados) {
                    guardados->letra = letra_;
                    guardados->anchoTexto = ancho_;
                }
            }
            modelo_.marcarAlDia();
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
    SeguirModelo modelo_;
    QFont letra_;
    std::vector<int> avances_;  // each character's advance, -1 until measured (made at the first measure)
    int ancho_ = 0;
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

namespace {

// Whether the gesture that activated a list changed its entry: every gesture (a key, the wheel, a
// press of the mouse on the list or its open list) starts afresh, and a change of the entry or of
// the box's text during it marks it. Qt activates the list only for a change, except a pick in the
// open list (Enter, a click), which activates it also on the entry it had.
const QString kSeguimiento = QStringLiteral("seguimientoEleccion");

class SeguimientoEleccion : public QObject {
public:
    explicit SeguimientoEleccion(QComboBox* lista) : QObject(lista) {
        setObjectName(kSeguimiento);
        lista->installEventFilter(this);
        lista->view()->installEventFilter(this);
        lista->view()->viewport()->installEventFilter(this);
        connect(lista, &QComboBox::currentIndexChanged, this, [this] { cambiada = true; });
        connect(lista, &QComboBox::editTextChanged, this, [this] { cambiada = true; });
    }
    bool cambiada = true;
    // The list's text as the gesture began, while the gesture is handled (until the events it
    // posted are done).
    QString textoAntes;
    bool enGesto = false;
    // Whether the gesture typed a character (a key with its text, what an input method writes).
    bool tecleado = false;

    // Its filters go before every other (a filter installed later sees the events first), so
    // that a gesture another filter takes whole still starts afresh here.
    void adelantar(QComboBox* lista) {
        for (QObject* o : {static_cast<QObject*>(lista), static_cast<QObject*>(lista->view()),
                           static_cast<QObject*>(lista->view()->viewport())}) {
            o->removeEventFilter(this);
            o->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::InputMethod: {
            // Backspace takes back a character of the search: as much a key of it as a letter.
            const auto* k = e->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(e) : nullptr;
            tecleado = e->type() == QEvent::InputMethod ||
                       (k && ((!k->text().isEmpty() && k->text().at(0).isPrint()) || k->key() == Qt::Key_Backspace));
            cambiada = false;
            if (auto* lista = qobject_cast<QComboBox*>(parent())) textoAntes = lista->currentText();
            if (!enGesto) QTimer::singleShot(0, this, [this] { enGesto = false; });
            enGesto = true;
            break;
        }
        default: break;
        }
        return false;
    }
};

// A list or a list of items that takes no input method of its own (a combo made not editable
// drops it, an item view takes one only to edit) takes one: a dead-key accent reaches Qt's own
// search in it (QComboBox and QAbstractItemView search what an input method writes). And a space
// typed while a search goes on is part of it ("KÉFIR P"), as a space is in the long lists' search,
// instead of opening the list or ticking the item; alone it keeps its meaning.
//
// Qt's search pauses at QApplication::keyboardInputInterval (the program's pause, unaPausa) from
// the last character it was given; the dead key gives it none. The pause runs here from the last
// key, the dead key included: a character that comes within the pause of the key before it, but
// past Qt's pause from the character before, reaches Qt's search with Qt's pause stretched to
// cover it, so that the search goes on instead of starting anew at the accented letter.
//
// Qt's search has no Backspace: within the search, Backspace takes back the last character typed
// (RetrocesoBusquedaQt). Arrows, a click, the wheel, another key or the focus leaving the list
// end what Backspace can take back.
class MetodoEntrada : public QObject {
public:
    explicit MetodoEntrada(QWidget* lista) : QObject(lista) {
        lista->installEventFilter(this);
        // A click in a list of items reaches its viewport.
        if (auto* vista = qobject_cast<QAbstractItemView*>(lista)) vista->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (reenviando_) return false;
        // A click (on the list or its viewport) or the wheel ends the search.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::Wheel) {
            terminar();
            return false;
        }
        if (o != parent()) return false;
        switch (e->type()) {
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) terminar();
            return false;
        case QEvent::ShortcutOverride:
            // Backspace that takes back a character belongs to the list, never to a shortcut.
            if (esRetroceso(static_cast<QKeyEvent*>(e)) && puedeRetroceder(o)) {
                e->accept();
                return true;
            }
            return false;
        default: break;
        }
        if (e->type() == QEvent::KeyRelease) {
            // The dead key as Qt's compose input method leaves it: only its release.
            if (esTeclaMuertaEntregada(e) && sigue() && !buscaPorSiMisma(o)) tecla_.restart();
            return false;
        }
        if (e->type() == QEvent::KeyPress) return tecla(o, static_cast<QKeyEvent*>(e));
        if (e->type() == QEvent::InputMethod) {
            if (buscaPorSiMisma(o)) return false;
            auto* m = static_cast<QInputMethodEvent*>(e);
            if (!m->commitString().isEmpty()) return entregar(o, e);
            if (esTeclaMuertaEntregada(e) && sigue()) tecla_.restart();  // the dead key: a key of the search
            return false;
        }
        if (e->type() != QEvent::InputMethodQuery) return false;
        auto* q = static_cast<QInputMethodQueryEvent*>(e);
        if (!(q->queries() & Qt::ImEnabled)) return false;
        // An editable list's input method is its box's.
        if (auto* lista = qobject_cast<QComboBox*>(o); lista && lista->isEditable()) return false;
        // A list of items that edits an item gives the editor the focus: that one answers.
        q->setValue(Qt::ImEnabled, true);
        q->accept();
        return true;
    }

private:
    // A list that searches by itself (buscarAlTeclear), or the open list of one.
    static bool buscaPorSiMisma(QObject* o) {
        if (o->property("buscarAlTeclear").toBool()) return true;
        auto* w = qobject_cast<QWidget*>(o);
        QWidget* contenedor = w ? w->parentWidget() : nullptr;
        auto* lista = contenedor ? qobject_cast<QComboBox*>(contenedor->parentWidget()) : nullptr;
        return lista && lista->property("buscarAlTeclear").toBool();
    }
    static bool esModificador(int k) {
        switch (k) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock: return true;
        default: return false;
        }
    }
    // Whether a search goes on: its last key came within the pause.
    bool sigue() const { return tecla_.isValid() && tecla_.elapsed() <= kPausaMs; }

    bool tecla(QObject* o, QKeyEvent* k) {
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        if (auto* lista = qobject_cast<QComboBox*>(o); lista && lista->isEditable()) return false;
        if (buscaPorSiMisma(o) || esModificador(k->key())) return false;
        if (esTeclaMuerta(k->key())) {
            if (sigue()) tecla_.restart();  // a dead key that came as a key: a key of the search
            return false;
        }
        if (esRetroceso(k) && puedeRetroceder(o)) {
            retroceder(o);
            return true;
        }
        const QString t = k->text();
        if (t.isEmpty() || !t.at(0).isPrint()) {
            terminar();
            return false;
        }
        if (k->key() != Qt::Key_Space) return entregar(o, k);
        if (!sigue()) return false;
        // Qt's own search takes it as it takes what an input method writes.
        QInputMethodEvent espacio;
        espacio.setCommitString(t);
        QCoreApplication::sendEvent(o, &espacio);
        return true;
    }

    // A character for Qt's search, `e`: handled by Qt as it is, or, when the search goes on but
    // Qt's pause since the last character has run out (a dead key came between), sent again here
    // with Qt's pause stretched over that time. True when sent here.
    bool entregar(QObject* o, QEvent* e) {
        anotar(o, e->type() == QEvent::InputMethod ? static_cast<QInputMethodEvent*>(e)->commitString()
                                                   : static_cast<QKeyEvent*>(e)->text());
        const bool estirar = sigue() && caracter_.isValid() && caracter_.elapsed() > QApplication::keyboardInputInterval();
        const qint64 desde = caracter_.isValid() ? caracter_.elapsed() : 0;
        tecla_.restart();
        caracter_.restart();
        if (!estirar) return false;
        const int pausa = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(int(std::min<qint64>(desde + kPausaMs, std::numeric_limits<int>::max())));
        reenviando_ = true;
        QCoreApplication::sendEvent(o, e);
        reenviando_ = false;
        QApplication::setKeyboardInputInterval(pausa);
        return true;
    }

    static bool esRetroceso(const QKeyEvent* k) {
        return k->key() == Qt::Key_Backspace &&
               !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
    // A character given to Qt's search: a new search when the last key came past the pause.
    void anotar(QObject* o, const QString& caracter) {
        if (!sigue()) terminar();
        retroceso_.anotar(o, caracter);
    }
    void terminar() {
        tecla_.invalidate();
        caracter_.invalidate();
        retroceso_.olvidar();
    }
    bool puedeRetroceder(QObject* o) const { return sigue() && retroceso_.puede(o); }
    void retroceder(QObject* o) {
        retroceso_.retroceder(o);
        tecla_.restart();
        caracter_.restart();
    }

    QElapsedTimer tecla_;     // since the last key of a search typed, a dead key included
    QElapsedTimer caracter_;  // since the last character given to Qt's search
    bool reenviando_ = false;
    RetrocesoBusquedaQt retroceso_;
};

// Gives `w`, once, what every list takes (see tecladoEnListas).
void prepararTeclado(QWidget* w) {
    // Every widget the program makes passes here as Qt polishes it: the type first, the rest only
    // for lists.
    auto* lista = qobject_cast<QComboBox*>(w);
    auto* vista = lista ? nullptr : qobject_cast<QAbstractItemView*>(w);
    if ((!lista && !vista) || w->property("tecladoDeLista").toBool()) return;
    if (lista) {
        lista->setProperty("tecladoDeLista", true);
        if (lista->isEditable()) tecleoEnListaAbierta(lista);
        else new MetodoEntrada(lista);
        new SeguimientoEleccion(lista);
        return;
    }
    // An open list's view is its list's: an editable list's sends what is typed to its box.
    if (QWidget* contenedor = vista->parentWidget(); contenedor && qobject_cast<QComboBox*>(contenedor->parentWidget()))
        if (static_cast<QComboBox*>(contenedor->parentWidget())->isEditable()) return;
    vista->setProperty("tecladoDeLista", true);
    new MetodoEntrada(vista);
}

// Every list and list of items made after it, given what every list takes as Qt polishes it
// (before it is first shown).
class TecladoEnListas : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Polish && o->isWidgetType()) prepararTeclado(static_cast<QWidget*>(o));
        return false;
    }
};

SeguimientoEleccion* seguimiento(const QComboBox* lista) {
    return dynamic_cast<SeguimientoEleccion*>(lista ? lista->findChild<QObject*>(kSeguimiento, Qt::FindDirectChildrenOnly)
                                                    : nullptr);
}

// The step a window runs once a search in its list is over (alAcabarBusqueda), waiting.
const QString kEspera = QStringLiteral("esperaBusqueda");

class EsperaBusqueda : public QObject {
public:
    explicit EsperaBusqueda(QComboBox* lista) : QObject(lista), reloj_(new QTimer(lista)) {
        setObjectName(kEspera);
        reloj_->setObjectName(QStringLiteral("pausaBusqueda"));
        reloj_->setSingleShot(true);
        reloj_->setInterval(kPausaBusquedaMs);
        connect(reloj_, &QTimer::timeout, this, [this] { ejecutar(); });
        lista->installEventFilter(this);
        lista->view()->installEventFilter(this);
    }
    void esperar(std::function<void()> paso) {
        paso_ = std::move(paso);
        reloj_->start();
    }
    void soltar() {
        reloj_->stop();
        paso_ = nullptr;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (!paso_) return false;
        switch (e->type()) {
        case QEvent::InputMethod: reloj_->start(); break;  // a letter or a dead key: the search goes on
        case QEvent::KeyRelease:
            if (esTeclaMuertaEntregada(e)) reloj_->start();  // a dead key whose press the input method took
            break;
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(e);
            const int tecla = k->key();
            if (!k->text().isEmpty() && k->text().at(0).isPrint() &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                reloj_->start();
            else if (tecla == Qt::Key_Shift || tecla == Qt::Key_CapsLock || tecla == Qt::Key_AltGr ||
                     tecla == Qt::Key_Backspace || esTeclaMuerta(tecla))
                reloj_->start();  // Backspace takes back a character: the search goes on
            else if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab)
                soltar();  // the user takes the focus elsewhere
            else
                ejecutar();  // another key ends the search
            break;
        }
        case QEvent::MouseButtonPress: soltar(); break;
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) soltar();
            break;
        default: break;
        }
        return false;
    }

private:
    void ejecutar() {
        reloj_->stop();
        const std::function<void()> paso = std::move(paso_);
        paso_ = nullptr;
        if (paso) paso();
    }

    QTimer* reloj_;
    std::function<void()> paso_;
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

void alAcabarBusqueda(QComboBox* lista, std::function<void()> paso) {
    if (!lista || !paso) return;
    auto* espera = dynamic_cast<EsperaBusqueda*>(lista->findChild<QObject*>(kEspera, Qt::FindDirectChildrenOnly));
    const SeguimientoEleccion* s = seguimiento(lista);
    if (!s || !s->enGesto || !s->tecleado) {
        if (espera) espera->soltar();
        paso();
        return;
    }
    if (!espera) espera = new EsperaBusqueda(lista);
    espera->esperar(std::move(paso));
}

void ponerTextosLargos(QComboBox* lista, const QStringList& textos, bool vacio) {
    if (!lista) return;
    vacio = vacio && !textos.isEmpty();
    auto& guardados = textosGuardados();
    // Texts nobody holds but this (the pick's source read them anew after a commit) can never be
    // given again as the very same list: a long list's names and index no longer stay in memory
    // beside the new ones.
    soltarTextosSinUso();
    auto it = std::find_if(guardados.begin(), guardados.end(), [&](const std::shared_ptr<TextosGuardados>& g) {
        return g->vacio == vacio && g->entradas.constData() == textos.constData() && g->entradas.size() == textos.size();
    });
    std::shared_ptr<TextosGuardados> g;
    if (it != guardados.end() && !textos.isEmpty()) {
        g = *it;
        guardados.erase(it);
    } else {
        g = std::make_shared<TextosGuardados>();
        g->entradas = textos;
        g->vacio = vacio;
        if (vacio) g->conVacio = QStringList{QString()} + textos;
    }
    guardados.push_front(g);
    while (guardados.size() > kTextosGuardados) guardados.pop_back();
    ponerTextosComoModelo(lista, g->textos());
}

void ponerTextosComoModelo(QComboBox* lista, const QStringList& textos) {
    if (!lista) return;
    prepararListaLarga(lista);
    auto* modelo = qobject_cast<QStringListModel*>(lista->model());
    if (!modelo) {
        modelo = new QStringListModel(lista);
        lista->setModel(modelo);
    }
    modelo->setStringList(textos);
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
    unaPausa();
    if (!lista || lista->property("buscarAlTeclear").toBool()) return;
    lista->setProperty("buscarAlTeclear", true);
    new BuscadorLista(lista);
    if (SeguimientoEleccion* s = seguimiento(lista)) s->adelantar(lista);
}

void tecleoEnListaAbierta(QComboBox* lista) {
    if (!lista || lista->property("tecleoEnListaAbierta").toBool()) return;
    lista->setProperty("tecleoEnListaAbierta", true);
    new TecleoListaAbierta(lista);
    if (SeguimientoEleccion* s = seguimiento(lista)) s->adelantar(lista);
}

bool eleccionCambiada(const QComboBox* lista) {
    const SeguimientoEleccion* s = seguimiento(lista);
    return !s || s->cambiada;
}

bool textoCambiado(const QComboBox* lista, const QString& texto) {
    const SeguimientoEleccion* s = seguimiento(lista);
    return !s || !s->enGesto || texto != s->textoAntes;
}

void tecladoEnListas(QWidget* raiz) {
    unaPausa();
    static QPointer<TecladoEnListas> global;
    if (!global && QCoreApplication::instance()) {
        global = new TecladoEnListas(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(global);
    }
    if (!raiz) return;
    prepararTeclado(raiz);
    for (QWidget* w : raiz->findChildren<QWidget*>()) prepararTeclado(w);
}

void tecleoEnListasAbiertas(QWidget* ventana) {
    if (!ventana) return;
    for (QComboBox* lista : ventana->findChildren<QComboBox*>())
        if (lista->isEditable()) tecleoEnListaAbierta(lista);
    tecladoEnListas(ventana);
}

}  // namespace plataforma
