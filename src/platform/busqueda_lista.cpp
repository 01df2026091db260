#include "busqueda_lista.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QProxyStyle>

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
            if (!reloj_.isValid() || reloj_.elapsed() > kPausaMs) tecleado_.clear();
            reloj_.restart();
            const QString buscado = tecleado_ + k->text();
            const int fila = primeraQueEmpieza(buscado);
            if (fila < 0) {
                QApplication::beep();
            } else {
                tecleado_ = buscado;
                elegir(fila, enVista);
            }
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
class EstiloListaLarga : public QProxyStyle {
public:
    int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
        if (h == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(h, o, w, r);
    }
};
}  // namespace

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
}

void buscarAlTeclear(QComboBox* lista) {
    if (!lista || lista->property("buscarAlTeclear").toBool()) return;
    lista->setProperty("buscarAlTeclear", true);
    new BuscadorLista(lista);
}

}  // namespace plataforma
