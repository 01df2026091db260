#pragma once
// A window opened for a test and loaded at once: one the main window registers, opened from it as
// the user opens it, for the tests that walk every registered window; or one the test makes and
// owns itself.
#include <QWidget>

#include <memory>

class QString;

namespace pruebas {

// The first load of the window `w` at once, not 200 ms after it opened: the single-shot timers
// it holds, still waiting, fire now. Gives `w` (null stays null).
QWidget* cargarYa(QWidget* w);

// The window registered with the main window as `nombre`, opened from it and loaded at once;
// null when it does not open. Prompts go to the answerer the caller installed.
QWidget* abrirRegistrada(const QString& nombre);

// The window `w` as a test drives it: kept when closed (the test owns it) and its first load
// (Timer1_Timer) run at once. Prompts of the load go to the answerer the caller installed.
template <class Ventana>
std::unique_ptr<Ventana> abrirPropia(std::unique_ptr<Ventana> w) {
    if (!w) return w;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->Timer1_Timer();
    return w;
}
// A new window of class `Ventana`, so opened.
template <class Ventana>
std::unique_ptr<Ventana> abrirPropia() {
    return abrirPropia(std::make_unique<Ventana>());
}

}  // namespace pruebas
