#pragma once
// A watchdog for the modal windows that no script answers: a real box the test shows, a chooser
// or an explanation a command opens modally. What nobody answers is closed, so that a test fails
// (or goes on, where closing is the answer) instead of waiting for a user.
#include <QStringList>
#include <QTimer>

namespace pruebas {

// While it lives and runs, the modal window active at each tick (every `intervaloMs`; with
// `unaVez`, once, `intervaloMs` after it starts) is closed; the titles of those it closed are
// kept, so that a test that expected none can fail naming them.
class VigiaModal {
public:
    explicit VigiaModal(int intervaloMs, bool unaVez = false);
    VigiaModal(const VigiaModal&) = delete;
    VigiaModal& operator=(const VigiaModal&) = delete;

    void detener() { reloj_.stop(); }
    // The titles of the windows it closed, in order.
    const QStringList& cerradas() const { return cerradas_; }

private:
    QTimer reloj_;
    QStringList cerradas_;
};

}  // namespace pruebas
