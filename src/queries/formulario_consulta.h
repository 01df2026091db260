#pragma once
#include "catalogo.h"
#include "exportacion.h"
#include "impresion_consulta.h"
#include "resultado.h"

#include <QWidget>
#include <functional>

namespace plataforma {
class ErrorBD;
}

class QComboBox;
class QLabel;
class QTableView;
class QTimer;
class QToolButton;

// The query windows: child windows of the main window that show the answer to a query in a
// counted grid that sorts, prints, exports and opens a row in its record window.
//
// `Formulario_consulta` is what every query window shares: caption and size, the results area
// (grid over its white panel, waiting label, detail hint, count label; the grid is a view that
// reads its texts from the result as it shows them, row 0 the headings), the first timer tick,
// the buttons Imprimir, Exportar_Xls, Ordenar_Asc, Ordenar_Desc and the help button, the
// values of the last run (`ejecucion()`), and the double click on a result. A window places the
// shared controls where its layout wants them, fills `e_` by its own run and calls
// `presentar()`. `Consulta_predefinida` is the fixed-query window over a catalogue; the
// condition windows build on the same base, changing the print and export through the hooks.
namespace consultas {

class ModeloResultado;

// Captions and sizes of a query window (twips).
struct MarcoConsulta {
    QString ventana;        // "Cs_Productos"
    QString caption;        // " Consulta de Productos"
    QString palabraCuenta;  // "Nº Resultados: "
    QString ayuda;          // help folder under Ayuda/
    int ancho = 7320;
    int alto = 8790;
    QString nombrePanel = "Label8";  // the white panel under the grid
};

// The area (`Modulo_permiso`) whose print right a query window's print and export follow; -1
// for a window of no area.
int moduloDeConsulta(const QString& ventana);

class Formulario_consulta : public QWidget {
    Q_OBJECT
public:
    explicit Formulario_consulta(MarcoConsulta marco, QWidget* padre = nullptr);

    const MarcoConsulta& marco() const { return m_; }
    // The last run: its values and result.
    const Ejecucion& ejecucion() const { return e_; }
    const QString& SQL_consulta() const { return e_.sql; }
    const QString& Titulo_consulta() const { return e_.titulo; }
    const QString& Informe_consulta() const { return e_.informe; }

    QTableView* Tabla() const { return tabla_; }
    QLabel* Num_registros() const { return cuenta_; }
    QLabel* Label_detalle() const { return detalle_; }
    QLabel* Label_espera() const { return espera_; }
    QTimer* Timer1() const { return timer_; }
    QToolButton* boton(const QString& nombre) const;

    // The first tick, 200 ms after opening: the window's lists and a zero count.
    void Timer1_Timer();
    virtual void cargar_listas() = 0;
    void Imprimir();
    void Exportar_Xls();
    void Ordenar(bool ascendente);
    void Ayuda();
    // The double click on result row `fila` of the grid (row 0 is the header row).
    QWidget* abrirFila(int fila);

protected:
    // Hooks of the print and the export (the fixed-query form by default).
    virtual TrabajoConsulta trabajoImpresion();
    virtual HojaExportacion hojaExportacion() const {
        HojaExportacion h{e_.titulo};
        h.nombreHoja = windowTitle().trimmed();
        return h;
    }
    // The print refused before any run: the message is shown; where the focus goes is the window's.
    virtual void sinConsultaQueImprimir() {}
    virtual QString textoSinConsulta() const {
        return "Para poder imprimir primero debe seleccionar y ejecutar la consulta deseada.";
    }

    // The waiting label on (repainted at once, before the database is read) or off.
    void mostrarEspera(bool si);
    // A run the engine refused, called from its handler: the waiting label goes, the last
    // result stays; a session that no longer holds is thrown on (told as every refused session
    // is, and the log-in follows), anything else is told with the engine's text.
    void avisarFalloEjecucion(const plataforma::ErrorBD& err, const QString& titulo);
    // Shows `e_` (after a run): the grid laid out and filled, the detail hint, the count; rows
    // lead to `destino`.
    void presentar(Destino destino);
    // The grid shows `e_.resultado` (laid out again: widths, hidden columns, heading height).
    void mostrarResultado();
    QString textoCuenta() const;
    // Geometry in twips.
    void colocar(QWidget* w, int x, int y, int ancho, int alto);
    // The grid at x, y with its panel 30 twips around it (60 below).
    void colocarTabla(int x, int y, int ancho, int alto);
    void showEvent(QShowEvent* e) override;
    static QFont fuente(double puntos, bool negrita);
    QLabel* etiqueta(const QString& nombre, const QString& texto, double puntos, bool negrita, const QColor& color);

    MarcoConsulta m_;
    Ejecucion e_;
    Destino destino_ = Destino::Ninguno;  // where the rows shown lead
    QTableView* tabla_ = nullptr;
    ModeloResultado* modelo_ = nullptr;
    int altoCabecera_ = 0;  // pixels of the heading row; 0 the grid's row height
    QLabel* panel_ = nullptr;
    QLabel* espera_ = nullptr;
    QLabel* detalle_ = nullptr;
    QLabel* cuenta_ = nullptr;
    QTimer* timer_ = nullptr;
    QList<QToolButton*> botones_;

private:
    bool colocada_ = false;
};

// The fixed-query window: the query list `Consulta`, the button `Ejecutar` and the run
// sequence over its catalogue; the menu and carta windows show an explanation under the grid,
// the supplier window a unit note.
class Consulta_predefinida : public Formulario_consulta {
    Q_OBJECT
public:
    explicit Consulta_predefinida(const Catalogo& catalogo, QWidget* padre = nullptr);

    const Catalogo& catalogo() const { return k_; }
    QComboBox* Consulta() const { return consulta_; }
    QLabel* Explicacion() const { return explicacion_; }
    QLabel* Unidad() const { return unidad_; }

    void cargar_listas() override;
    void Ejecutar();

protected:
    void sinConsultaQueImprimir() override;

private:
    const Catalogo& k_;
    MemoriaVentana memoria_;
    QComboBox* consulta_ = nullptr;
    QLabel* explicacion_ = nullptr;
    QLabel* unidad_ = nullptr;
};

// Registers the six fixed-query windows with the main window.
void registrarVentanasConsulta();

}  // namespace consultas
