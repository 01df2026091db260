#pragma once
#include "comun.h"

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel {

// The key-change window: the current key, then the new one twice; answers the new key.
class Formulario_cambio_password : public VentanaQuorvel {
    Q_OBJECT
public:
    // Own place and client size, in twips.
    static constexpr int kIzquierda = 3540, kArriba = 2925, kAncho = 4200, kAlto = 2070;

    explicit Formulario_cambio_password(QWidget* padre = nullptr);

    // Place in twips; 0 keeps the window's own.
    void situar(int posX, int posY);
    // The key the current-key box must match (empty: the box must be left empty).
    void ponerClaveActual(const QString& clave);
    // Or a check of the caller's that tells whether a typed text is the current key.
    void ponerComprobacion(std::function<bool(const QString&)> comprobar) { comprobar_ = std::move(comprobar); }

    QString respuesta() const;
    bool aceptada() const { return aceptada_; }

    QFrame* Frame1;
    QLabel* Texto_clave_actual;
    QLineEdit* Txt_Clave_actual;
    QLabel* Label1;
    QLineEdit* Txt_Nueva_clave_1;
    QLabel* Label2;
    QLineEdit* Txt_Nueva_clave_2;
    QPushButton* Btn_Aceptar;
    QPushButton* Btn_Cancelar;
    QLabel* clave_de_ahora;
    QLabel* Resp;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void activar() override;

private:
    void aceptar();
    void cancelar();
    void ensancharParaEtiquetas(QWidget* regla);
    int izq_ = kIzquierda, arr_ = kArriba;
    std::function<bool(const QString&)> comprobar_;
    bool aceptada_ = false;
};

// The printer window: the system's printers, the default one selected; answers the position
// of the chosen one.
class Formulario_impresoras : public VentanaQuorvel {
    Q_OBJECT
public:
    static constexpr int kAncho = 3225, kAlto = 1950;  // client size, twips

    explicit Formulario_impresoras(QWidget* padre = nullptr);

    // Centred across the screen of the given size (pixels), 1000 twips above the middle.
    void centrar(const QSize& pantalla);

    QString respuesta() const;
    bool aceptada() const { return aceptada_; }

    QFrame* Frame1;
    QLabel* Texto_clave_actual;
    QComboBox* Impresoras;
    QPushButton* Btn_Aceptar;
    QPushButton* Btn_Cancelar;
    QLabel* Resp;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void activar() override;

private:
    void llenar();
    void aceptar();
    void cancelar();
    bool aceptada_ = false;
};

}  // namespace quorvel
