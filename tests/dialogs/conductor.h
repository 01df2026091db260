#pragma once
// Drives the dialog library's real windows in tests. The library hands every modal window it
// shows (its three windows and its own message boxes) to an observer once the window is shown;
// the conductor runs the next scripted step on it, from inside the window's modal loop. A window
// nobody scripted is closed at once and marked; a step that leaves its window open is caught by
// a guard that closes it, so no test ever waits on a modal window.
#include "dialogs/quorvel.h"
#include "vigia_modal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// The library, loaded once per test program from the program folder.
inline QLibrary& bibliotecaQuorvel() {
    static QLibrary lib(QStringLiteral(RUTA_QUORVEL));
    if (!lib.isLoaded()) lib.load();
    return lib;
}

template <class F>
F funcionQuorvel(const char* nombre) {
    return reinterpret_cast<F>(bibliotecaQuorvel().resolve(nombre));
}

// A new Class1 through the library's entry point.
inline std::unique_ptr<quorvel::_Class1> crearClass1() {
    auto crear = funcionQuorvel<QuorvelFnDllGetClassObject>("DllGetClassObject");
    void* o = nullptr;
    if (!crear || crear(quorvel::kCLSID_Class1, quorvel::kIID__Class1, &o) != quorvel::S_OK_) return {};
    return std::unique_ptr<quorvel::_Class1>(static_cast<quorvel::_Class1*>(o));
}

// A message box the library showed.
struct MensajeVisto {
    QString titulo;
    QString texto;
    QMessageBox::Icon icono = QMessageBox::NoIcon;
};

class Conductor {
public:
    using Paso = std::function<void(QWidget*)>;

    Conductor() {
        funcionQuorvel<QuorvelFnEstablecerObservador>("QuorvelEstablecerObservador")(&Conductor::observar, this);
    }
    ~Conductor() { funcionQuorvel<QuorvelFnEstablecerObservador>("QuorvelEstablecerObservador")(nullptr, nullptr); }

    // The next window shown gets this step.
    Conductor& luego(Paso p) {
        pasos_.append(std::move(p));
        return *this;
    }
    // The next window is a message box: record it and press its OK button.
    Conductor& aceptarMensaje() {
        return luego([this](QWidget* w) {
            auto* m = qobject_cast<QMessageBox*>(w);
            if (!m) {
                inesperada_ = true;
                w->close();
                return;
            }
            mensajes_.append({m->windowTitle(), m->text(), m->icon()});
            m->button(QMessageBox::Ok)->click();
        });
    }

    const QList<MensajeVisto>& mensajes() const { return mensajes_; }
    int pendientes() const { return int(pasos_.size()); }
    // Takes back the steps no window used (a step for a window that must not open), and says how
    // many there were.
    int descartarPendientes() {
        const int n = int(pasos_.size());
        pasos_.clear();
        return n;
    }
    // A window came that no step expected, or a step left its window open.
    bool fallo() const { return inesperada_ || !guardia_.cerradas().isEmpty(); }

private:
    static void observar(QWidget* w, void* ctx) {
        auto* c = static_cast<Conductor*>(ctx);
        if (c->pasos_.isEmpty()) {
            c->inesperada_ = true;
            w->close();
            return;
        }
        Paso paso = c->pasos_.takeFirst();
        paso(w);
    }

    QList<Paso> pasos_;
    QList<MensajeVisto> mensajes_;
    pruebas::VigiaModal guardia_{15000};  // a window nobody answers is closed, and the run fails
    bool inesperada_ = false;
};

// Small helpers for the steps.
template <class T = QWidget>
T* hijo(QWidget* w, const char* nombre) {
    return w->findChild<T*>(QString::fromLatin1(nombre));
}
inline void pulsar(QWidget* w, const char* boton) { hijo<QPushButton>(w, boton)->click(); }
// Types a text key by key (also letters beyond ASCII, such as ñ, and characters written in two
// units, such as an emoji, each one key).
inline void teclear(QWidget* destino, const QString& texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.unicode() < 0x80) {
            QTest::keyClick(destino, c.toLatin1());
        } else {
            const qsizetype n = c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate() ? 2 : 1;
            const QString tecla = texto.mid(i, n);
            i += n - 1;
            QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, tecla);
            QKeyEvent soltada(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, tecla);
            QApplication::sendEvent(destino, &pulsada);
            QApplication::sendEvent(destino, &soltada);
        }
    }
}
inline void escribir(QWidget* w, const char* caja, const QString& texto) { teclear(hijo<QWidget>(w, caja), texto); }
inline QString resp(QWidget* w) { return hijo<QLabel>(w, "Resp")->text(); }
