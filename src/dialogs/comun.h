#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QPushButton;

class QWidget;
class QLabel;
class QLineEdit;

// What the library's windows share: twips geometry, the fixed dialog frame, the modal showing
// (with the test observer), its own message boxes and the printer list.
namespace quorvel {

// A window with a fixed dialog frame: its outer size is the client area plus this border and
// caption. Window sizes given as outer sizes (the question window's) take it off; positions
// always place the outer top-left corner.
inline constexpr int kMarcoAnchoTwips = 90;
inline constexpr int kMarcoAltoTwips = 405;

int px(int twips);
// Places a control: left, top, width and height in twips.
void colocar(QWidget* w, int izquierda, int arriba, int ancho, int alto);

// The window over which the library's windows show (the caller's active window, if any).
QWidget* ventanaLlamante();

// The common frame of the library's windows: fixed size, a close box only, no task-bar entry,
// no default button, Escape does nothing, Enter presses only a button that has the focus (or,
// in a window that says so, nothing at all).
class VentanaQuorvel : public QDialog {
    Q_OBJECT
public:
    explicit VentanaQuorvel(QWidget* padre);
    // Shows the window modally and returns the dialog result. The test observer receives the
    // window once it is shown and its activation steps have run.
    int mostrar();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // The steps run each time the window is shown, before the observer sees it.
    virtual void activar() {}
    // Enter does nothing in this window, not even on a button that has the focus: only a click
    // (or a button's access key, or the space bar on it) presses a button.
    void enterNoHaceNada() { enterNada_ = true; }
    // No button is the default one, nor becomes it on taking the focus (QDialog's auto-default).
    void sinBotonPorDefecto();

private:
    bool enterNada_ = false;
};

// Shows a box's characters as the given masking character.
void enmascarar(QLineEdit* caja, QChar caracter);

// A hidden label holding a value (the answer `Resp`, the allowed characters `Carac_perm`, ...).
QLabel* etiquetaOculta(QWidget* padre, const char* nombre, const QString& texto);

// The library's own message box: exclamation icon, OK button.
void avisar(QWidget* padre, const QString& titulo, const QString& texto);

// The test observer (see quorvel.h).
void notificarObservador(QWidget* ventana);

// The system's printer names in its order and the default printer's name (or the injected ones).
QStringList nombresImpresoras();
QString impresoraPredeterminada();

}  // namespace quorvel
