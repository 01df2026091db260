#pragma once
#include <QWidget>
#include <array>

class QLineEdit;
class QToolBar;

namespace shell {

class GrupoCampos;

// The settings window: the centre's and the restaurant's names, the currency symbol, the
// background picture and the margins of the two label sheets, kept in Fichero.INI. Saving
// writes the file and has the main window read it again.
class Configuracion : public QWidget {
    Q_OBJECT
public:
    explicit Configuracion(QWidget* padre = nullptr);

    // Margin rows: top, bottom, left, right.
    enum Margen { kSuperior = 0, kInferior, kIzquierdo, kDerecho };

    QLineEdit* Nombre_centro_Txt() const { return nombreCentro_; }
    QLineEdit* Nombre_Rte_Txt() const { return nombreRte_; }
    QLineEdit* Moneda_Txt() const { return moneda_; }
    QLineEdit* Separador_decimal_Txt() const { return sepDecimal_; }
    QLineEdit* Separador_miles_Txt() const { return sepMiles_; }
    QLineEdit* Imagen_fondo() const { return fondo_; }
    QLineEdit* margen27(Margen m) const { return margenes27_[m]; }
    QLineEdit* margen38(Margen m) const { return margenes38_[m]; }
    QToolBar* Toolbar1() const { return barra_; }

    bool modificado() const { return modificado_; }
    bool falloAlGuardar() const { return falloAlGuardar_; }

    void Leer_configuracion();
    void Guardar_configuracion();
    void Verificar_ruta();
    void Buscar_foto();
    void Mostrar_imagen();
    void pulsarBoton(const QString& clave);  // toolbar keys "Guardar" and "Ayuda"

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* nuevaCaja(int maximo, Qt::Alignment alineacion);

    QToolBar* barra_ = nullptr;
    QLineEdit* nombreCentro_ = nullptr;
    QLineEdit* nombreRte_ = nullptr;
    QLineEdit* moneda_ = nullptr;
    QLineEdit* sepDecimal_ = nullptr;
    QLineEdit* sepMiles_ = nullptr;
    QLineEdit* fondo_ = nullptr;
    std::array<QLineEdit*, 4> margenes27_{};
    std::array<QLineEdit*, 4> margenes38_{};
    GrupoCampos* campos_ = nullptr;
    bool modificado_ = false;
    bool falloAlGuardar_ = false;
    bool colocada_ = false;
};

// The settings window's maker, for the main window's registry.
void registrarConfiguracion();

}  // namespace shell
