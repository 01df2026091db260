#pragma once
#include <QWidget>
#include <QString>
#include <array>
#include <optional>

class QLineEdit;
class QToolBar;

namespace shell {

class GrupoCampos;

// A label margin, in centimetres: the one reading of the settings window's check, of what it
// writes, of the label prints and of what the window shows again. Either separator key is the
// decimal separator ("1.5" and "1,5" are one and a half; "1.234" is 1,234, which has more than
// the two decimals a margin takes); the empty text is 0; at most 99,99, as the box shows it.
// Nothing for a text that is no such margin ("12abc", "-3", "1,234", "1.2.3", "12345").
std::optional<double> leerMargen(const QString& texto);
// The text a margin is written with: the box's text with its separator turned into the decimal
// one ("1.5" → "1,5").
QString textoMargen(const QString& texto);
// What the settings window says of a margin it refuses.
QString avisoMargen(const QString& texto);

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
