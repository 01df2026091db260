#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

// The window that shows where the database file is, whether it lies on a network disk and
// whether it can be reached, and lets the user choose another file.
namespace bdadmin {

class BD_Red : public QWidget {
    Q_OBJECT
public:
    explicit BD_Red(QWidget* padre = nullptr);

    QLabel* Ubicacion() const { return ubicacion_; }
    QLabel* Localizacion() const { return localizacion_; }
    QLabel* Conexion() const { return conexion_; }
    QLabel* Disponible() const { return disponible_; }
    QLabel* No_disponible() const { return noDisponible_; }
    QPushButton* Command1() const { return command1_; }

    // True when the database in use names an existing file.
    static bool Conexion_disponible();
    void mostrarEstado();
    void Command1_Click();
    void Ayuda_Click();

private:
    QLabel* ubicacion_ = nullptr;
    QLabel* localizacion_ = nullptr;
    QLabel* conexion_ = nullptr;
    QLabel* disponible_ = nullptr;
    QLabel* noDisponible_ = nullptr;
    QPushButton* command1_ = nullptr;
};

// The command `localizar_BD`: the open-window rule, then the window.
void Localizar_BD();
void registrarVentanaBDRed();

}  // namespace bdadmin
