#pragma once
#include "registro/formulario_registro.h"

#include <array>

class QLabel;
class QLineEdit;

// The covers control: for one date, the covers of six typologies (named by the user) in the
// first and in the second service, with their totals; the portion summary of the date's
// portion controls; and the covers printouts.
namespace control {

class Control_cubiertos : public registro::Formulario_registro {
    Q_OBJECT
public:
    explicit Control_cubiertos(QWidget* padre = nullptr);

    static const QString kTitulo;
    static const QString kSqlRegistros;  // newest date first
    static const QString kSqlBusqueda;   // after a search: oldest first

    QLineEdit* Fecha() const { return fecha_; }
    // Cells: `n` 1 to 6, `servicio` 'A' (first) or 'B' (second).
    QLineEdit* celda(int n, char servicio) const;
    // Totals: Suma_1_H … Suma_6_H (1 to 6), then Suma_1_V, Suma_2_V and Suma_Total (7, 8, 9).
    QLineEdit* suma(int i) const { return sumas_[size_t(i - 1)]; }
    QLabel* Nombre_tipo(int n) const { return nombres_[size_t(n - 1)]; }

    void cargar_listas() override;
    void Sumar();
    // Renames typology `n` (double click on its name): needs the covers modify right.
    void Renombrar_tipologia(int n);
    // The portion summary of the date on screen (toolbar key "Control_raciones").
    void Control_raciones();
    void Buscar_Fecha();

protected:
    void limpiar_pantalla() override;
    void mostrar_datos(plataforma::ConexionBD& bd, const QSqlRecord& fila) override;
    QWidget* primerCampo() const override;
    bool validarGuardado() override;
    QVariant escribirRegistro(plataforma::ConexionBD& bd, const QVariant& id) override;
    void botonPropio(const QString& clave) override;
    void menuPropio(const QString& clave) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool fechaVacia() const;
    bool comprobarFecha(const QString& titulo);

    QLineEdit* fecha_ = nullptr;
    std::array<QLineEdit*, 12> celdas_{};  // Tipo_1_A … Tipo_6_A, Tipo_1_B … Tipo_6_B
    std::array<QLineEdit*, 9> sumas_{};
    std::array<QLabel*, 6> nombres_{};
};

// Makes the main window's "Control de cubiertos" open this window.
void registrarVentanaControlCubiertos();

}  // namespace control
