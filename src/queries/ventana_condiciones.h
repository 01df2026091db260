#pragma once
#include "condiciones.h"
#include "formulario_consulta.h"

class QListWidget;
class QRadioButton;
class QTableWidget;

// The condition query windows `Cs_Fichas_de_produccion` and `Cs_Recetas_base`: the list of
// conditions (grid `Condiciones` over a `ListaCondiciones`, its wizard, ticks and removal), the
// AND/OR choice, the visible-columns list `Campos`, the run `Ejecutar_consulta` and the result
// grid with each sheet's raw-material cost. Print and export are the frame's, with the
// conditions text, the hidden columns as "-" and the "all" title.
namespace consultas {

class Ventana_condiciones : public Formulario_consulta {
    Q_OBJECT
public:
    explicit Ventana_condiciones(const VarianteCondiciones& v, QWidget* padre = nullptr);

    const VarianteCondiciones& variante() const { return lista_.variante(); }
    const ListaCondiciones& lista() const { return lista_; }
    QTableWidget* Condiciones() const { return condiciones_; }
    QListWidget* Campos() const { return campos_; }
    QRadioButton* Opcion_Y() const { return opcionY_; }
    QRadioButton* Opcion_O() const { return opcionO_; }
    const QString& Condiciones_consulta() const { return condicionesConsulta_; }
    int Num_condiciones_seleccionadas() const { return lista_.numMarcadas(); }

    void cargar_listas() override;
    void Preparar_tabla();
    // The add wizard; the modify wizard on grid row `fila` (rows 0 and 1 do nothing).
    void Anadir_condicion();
    void Modificar_condicion(int fila);
    // Toggles the tick of grid row `fila` (the header and the base condition hold none).
    void Seleccionar_Fila(int fila);
    // Removes the ticked rows, each after its question.
    void Quitar_condicion();
    void Ejecutar_consulta();
    // The ticks of `Campos`, one per item.
    QList<bool> camposVisibles() const;

protected:
    TrabajoConsulta trabajoImpresion() override;
    HojaExportacion hojaExportacion() const override;
    void sinConsultaQueImprimir() override;
    QString textoSinConsulta() const override {
        return "Para poder imprimir primero debe ejecutar la consulta deseada.";
    }

private:
    // The wizard on `actual` (nullptr: a new row); a database failure is told.
    std::optional<Condicion> asistente(const Condicion* actual);
    void escribirFila(int i);
    void actualizarQuitar();

    ListaCondiciones lista_;
    QString condicionesConsulta_;
    QTableWidget* condiciones_ = nullptr;
    QListWidget* campos_ = nullptr;
    QRadioButton* opcionY_ = nullptr;
    QRadioButton* opcionO_ = nullptr;
    QToolButton* quitar_ = nullptr;
    QToolButton* ejecutar_ = nullptr;
};

// Registers the two condition windows with the main window.
void registrarVentanasCondiciones();

}  // namespace consultas
