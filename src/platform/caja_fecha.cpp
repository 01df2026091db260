#include "caja_fecha.h"

#include "formato.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>
#include <optional>
#include <utility>

namespace plataforma {
namespace {

// The masked box's own insertion drops, without a word, what does not fit its places; the box's
// validator sees only what is left. This rule knows what came: the text a drop, the middle button
// or an input method brought (seen by its event filter before the box takes it), or else the
// clipboard's text, when the change is what the box makes of it.
class ReglaFecha : public QValidator {
public:
    ReglaFecha(QLineEdit* caja, std::function<void(const QString&)> avisar)
        : QValidator(caja), caja_(caja), avisar_(std::move(avisar)) {
        setObjectName("reglaPegadoFecha");
        anterior_ = caja->displayText();
        connect(caja, &QLineEdit::textChanged, this, [this] { anterior_ = caja_->displayText(); });
        // Where a change goes: the selection, or the cursor, as they stood before it.
        connect(caja, &QLineEdit::selectionChanged, this, &ReglaFecha::situar);
        connect(caja, &QLineEdit::cursorPositionChanged, this, &ReglaFecha::situar);
        // The box dropped all of what came (nothing of it had a place): still judged, and told.
        connect(caja, &QLineEdit::inputRejected, this, [this] {
            rechazado_ = true;
            QMetaObject::invokeMethod(this, [this] { rechazado_ = false; }, Qt::QueuedConnection);
        });
        caja->installEventFilter(this);
        situar();
    }

    State validate(QString& texto, int& pos) const override {
        const bool rechazado = std::exchange(rechazado_, false);
        std::optional<QString> llegado = std::exchange(llegado_, std::nullopt);
        if (tecleando_ || caja_->inputMask() != kMascaraFecha) return Acceptable;
        if (!llegado && !rechazado && (!caja_->isModified() || texto == anterior_)) return Acceptable;
        // The box's text with the selection the change replaced left blank.
        QString base = anterior_;
        for (int i = desde_; i < desde_ + largo_ && i < base.size(); ++i)
            if (base[i] != u'/') base[i] = u'_';
        if (!llegado) {
            const QString portapapeles = QGuiApplication::clipboard()->text();
            if (insercionFecha(portapapeles, base, desde_).texto != texto) return Acceptable;  // an undo, a redo
            llegado = portapapeles;
        }
        const Pegado p = pegarFecha(*llegado, base, desde_);
        if (p.aviso) {
            avisar(*p.aviso);
            return Invalid;  // the box keeps what it held
        }
        if (p.texto != texto) {
            texto = p.texto;
            pos = p.cursor;
        }
        return Acceptable;
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != caja_) return false;
        // A key typed goes as the mask takes it.
        if (const std::optional<bool> t = tecleoTras(e)) tecleando_ = *t;
        switch (e->type()) {
        case QEvent::MouseButtonRelease:
            tecleando_ = false;
            if (static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection())
                traer(QGuiApplication::clipboard()->text(QClipboard::Selection));
            break;
        case QEvent::InputMethod:
            if (const QString t = static_cast<QInputMethodEvent*>(e)->commitString(); !t.isEmpty()) traer(t);
            break;
        case QEvent::Drop: return soltar(static_cast<QDropEvent*>(e));
        default: break;
        }
        return false;
    }

private:
    void situar() {
        desde_ = caja_->hasSelectedText() ? caja_->selectionStart() : caja_->cursorPosition();
        largo_ = caja_->hasSelectedText() ? caja_->selectionLength() : 0;
    }

    void traer(const QString& texto) {
        llegado_ = texto;
        QMetaObject::invokeMethod(this, [this] { llegado_.reset(); }, Qt::QueuedConnection);
    }

    // A text dropped is put over the whole date, as a paste over the whole box.
    bool soltar(QDropEvent* e) {
        if (caja_->isReadOnly() || !caja_->isEnabled() || !e->mimeData()->hasText()) return false;
        e->acceptProposedAction();
        tecleando_ = false;
        const QString texto = e->mimeData()->text();
        caja_->selectAll();
        llegado_ = texto;
        caja_->insert(texto);
        llegado_.reset();
        return true;
    }

    void avisar(const QString& aviso) const {
        aviso_.avisar(aviso, [this](const QString& a) {
            if (avisar_) avisar_(a);
        });
    }

    QLineEdit* caja_;
    std::function<void(const QString&)> avisar_;
    QString anterior_;
    int desde_ = 0;
    int largo_ = 0;
    bool tecleando_ = false;
    mutable bool rechazado_ = false;
    mutable std::optional<QString> llegado_;
    mutable AvisoDiferido aviso_{caja_};
};

}  // namespace

std::optional<bool> tecleoTras(const QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress: return !static_cast<const QKeyEvent*>(e)->matches(QKeySequence::Paste);
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::ContextMenu:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::DragEnter:
    case QEvent::InputMethod: return false;
    default: return std::nullopt;
    }
}

void AvisoDiferido::avisar(const QString& aviso, std::function<void(const QString&)> decir) {
    if (pendiente_) return;
    pendiente_ = true;
    QMetaObject::invokeMethod(
        caja_,
        [this, aviso, decir = std::move(decir)] {
            pendiente_ = false;
            decir(aviso);
        },
        Qt::QueuedConnection);
}

void reglaPegadoFecha(QLineEdit* caja, std::function<void(const QString& aviso)> avisar) {
    if (!caja || caja->findChild<QValidator*>("reglaPegadoFecha", Qt::FindDirectChildrenOnly)) return;
    caja->setValidator(new ReglaFecha(caja, std::move(avisar)));
}

}  // namespace plataforma
