#pragma once
// A window the main window registers, opened from it as the user opens it and loaded at once, for
// the tests that walk every registered window.
class QString;
class QWidget;

namespace pruebas {

// The first load of the window `w` at once, not 200 ms after it opened: the single-shot timers
// it holds, still waiting, fire now. Gives `w` (null stays null).
QWidget* cargarYa(QWidget* w);

// The window registered with the main window as `nombre`, opened from it and loaded at once;
// null when it does not open. Prompts go to the answerer the caller installed.
QWidget* abrirRegistrada(const QString& nombre);

}  // namespace pruebas
