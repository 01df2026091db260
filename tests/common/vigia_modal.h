#pragma once
// A watchdog for the modal windows that no script answers: a real box the test shows, a chooser
// or an explanation a command opens modally. What nobody answers is closed, so that a test fails
// (or goes on, where closing is the answer) instead of waiting for a user.
#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace pruebas {

// While it lives and runs, the modal window active at each tick (every `intervaloMs`; with
// `unaVez`, once, `intervaloMs` after it starts) is closed; the titles of those it closed are
// kept, so that a test that expected none can fail naming them.
class VigiaModal {
public:
    explicit VigiaModal(int intervaloMs, bool unaVez = false);
    VigiaModal(const VigiaModal&) = delete;
    VigiaModal& operator=(const VigiaModal&) = delete;

    // The first modal window of class `Caja` to show is given to `paso` (once, as soon as it is
    // visible: looked for every 10 ms), which answers it as the user would; the watchdog closes it
    // if it is still open when the time runs out.
    template <class Caja, class Paso>
    void alAparecer(Paso paso) {
        responder([paso](QWidget* m) {
            auto* c = qobject_cast<Caja*>(m);
            if (!c || !c->isVisible()) return false;
            paso(c);
            return true;
        });
    }
    // The same for any modal window: `paso` tells whether it took the window.
    void responder(std::function<bool(QWidget*)> paso);

    void detener() {
        reloj_.stop();
        paso_.stop();
    }
    // The titles of the windows it closed, in order.
    const QStringList& cerradas() const { return cerradas_; }

private:
    QTimer reloj_, paso_;
    std::function<bool(QWidget*)> responder_;
    QStringList cerradas_;
};

}  // namespace pruebas
