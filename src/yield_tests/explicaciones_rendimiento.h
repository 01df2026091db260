#pragma once
#include "lecturas_rendimiento.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The two explanation windows of the yield test: the readings of one application
// (`Interpretacion_test`) and the three techniques (`Tecnicas`). Both are modal and centred
// over the main window.
namespace rendimiento {

class Interpretacion_test : public QDialog {
    Q_OBJECT
public:
    explicit Interpretacion_test(const Lecturas& lecturas, QWidget* padre = nullptr);

    QLabel* texto(const QString& nombre) const;
    QPushButton* Command1() const { return cerrar_; }
    QPushButton* Command2() const { return copiar_; }
    // Copies the whole explanation to the clipboard and says so.
    void Command2_Click();

private:
    Lecturas lecturas_;
    QPushButton* cerrar_ = nullptr;
    QPushButton* copiar_ = nullptr;
};

class Tecnicas : public QDialog {
    Q_OBJECT
public:
    explicit Tecnicas(QWidget* padre = nullptr);
    QLabel* Texto_introduccion() const { return texto_; }

private:
    QLabel* texto_ = nullptr;
};

// Centres a window over the main window (or leaves it where it is without one).
void centrarEnPrincipal(QWidget* w);

}  // namespace rendimiento
