#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace acceso {

// The log-in window: a user name and a password, "Aceptar" (Enter) and "Cancelar" (Escape).
// Every showing starts with both boxes empty. The steps behind the buttons are
// InicioSesion's; closing the window by its close box is a cancel.
class Login : public QDialog {
    Q_OBJECT
public:
    explicit Login(QWidget* padre = nullptr);

    QLineEdit* txtUserName() const { return usuario_; }
    QLineEdit* txtPassword() const { return contrasena_; }
    QPushButton* cmdOK() const { return aceptar_; }
    QPushButton* cmdCancel() const { return cancelar_; }

    // Cancel, Escape and the close box: InicioSesion::cancelar, then the window closes.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit* usuario_ = nullptr;
    QLineEdit* contrasena_ = nullptr;
    QPushButton* aceptar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
};

// The real log-in window for the prompt seam's kind "Login" (acceso::Mostrar_login).
void instalarVentanaLogin();

}  // namespace acceso
