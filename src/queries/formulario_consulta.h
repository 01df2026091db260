#pragma once
#include "catalogo.h"
#include "resultado.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTableWidget;
class QTimer;
class QToolButton;

// The query window: a child window of the main window that runs one of its catalogue's
// predefined queries and shows the answer in a counted grid that sorts, prints, exports and
// opens a row in its record window. The six fixed-query windows are this class with their
// catalogues; the condition windows reuse its result model, print and export.
namespace consultas {

class Formulario_consulta : public QWidget {
    Q_OBJECT
public:
    explicit Formulario_consulta(const Catalogo& catalogo, QWidget* padre = nullptr);

    const Catalogo& catalogo() const { return k_; }
    // The last run: its values and result.
    const Ejecucion& ejecucion() const { return e_; }
    const QString& SQL_consulta() const { return e_.sql; }
    const QString& Titulo_consulta() const { return e_.titulo; }
    const QString& Informe_consulta() const { return e_.informe; }

    QComboBox* Consulta() const { return consulta_; }
    QTableWidget* Tabla() const { return tabla_; }
    QLabel* Num_registros() const { return cuenta_; }
    QLabel* Label_detalle() const { return detalle_; }
    QLabel* Label_espera() const { return espera_; }
    QLabel* Explicacion() const { return explicacion_; }
    QLabel* Unidad() const { return unidad_; }
    QTimer* Timer1() const { return timer_; }
    QToolButton* boton(const QString& nombre) const;

    // Steps and buttons.
    void Timer1_Timer();
    void cargar_listas();
    void Ejecutar();
    void Imprimir();
    void Exportar_Xls();
    void Ordenar(bool ascendente);
    void Ayuda();
    // The double click on result row `fila` of the grid (row 0 is the header row).
    QWidget* abrirFila(int fila);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostrarResultado();
    void colocar(QWidget* w, int x, int y, int ancho, int alto);
    QString textoCuenta() const;

    const Catalogo& k_;
    Ejecucion e_;
    MemoriaVentana memoria_;
    Destino destino_ = Destino::Ninguno;  // where the rows shown lead
    bool colocada_ = false;

    QComboBox* consulta_ = nullptr;
    QTableWidget* tabla_ = nullptr;
    QLabel* panel_ = nullptr;
    QLabel* espera_ = nullptr;
    QLabel* detalle_ = nullptr;
    QLabel* cuenta_ = nullptr;
    QLabel* explicacion_ = nullptr;
    QLabel* unidad_ = nullptr;
    QTimer* timer_ = nullptr;
    QList<QToolButton*> botones_;
};

// Registers the six fixed-query windows with the main window.
void registrarVentanasConsulta();

}  // namespace consultas
