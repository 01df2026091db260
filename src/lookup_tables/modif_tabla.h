#pragma once
#include "tablas_auxiliares.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QTableWidget;
class QTimer;
class QToolBar;

// The lookup-table editor: a modal dialog showing the rows of one lookup table in the grid
// `Tabla`, with a toolbar to add a row, delete the selected one and sort, a double click to
// modify a row, and, for the product families, two prints. Closing it reloads the lists of the
// open windows that offer the table's rows (shell/recarga_listas.h).
//
// The grid shows one row per table row; each column keeps the table field it shows and that
// field's type label (`campos()`), the key column is hidden.
namespace tablas {

class Modif_tabla : public QDialog {
    Q_OBJECT
public:
    // `clave` is the table key, `sql` the record source and `titulo` the caption, as the opener
    // gives them. An unknown key leaves the editor empty.
    Modif_tabla(const QString& clave, const QString& sql, const QString& titulo, QWidget* padre = nullptr);

    const QString& Tabla_a_modificar() const { return clave_; }
    const QString& Prefijo_busqueda() const { return prefijo_; }
    const QList<CampoRejilla>& campos() const { return campos_; }

    QTableWidget* Tabla() const { return tabla_; }
    QLabel* Num_registros() const { return numRegistros_; }
    QLabel* Label_detalle() const { return detalle_; }
    QToolBar* Toolbar1() const { return barra_; }
    QAction* boton(const QString& clave) const { return botones_.value(clave); }
    QAction* entradaMenu(const QString& clave) const { return entradas_.value(clave); }
    QTimer* Timer1() const { return timer_; }
    // True once the editor has closed (and reloaded the dependent lists).
    bool cerrado() const { return cerrado_; }

    // The first fill (the timer's first tick).
    void Timer1_Timer();
    // Reads the table again into the grid.
    void Rellenar_Tabla();
    void Colorear_Tabla();
    // Sorts the rows by the current column ("Asc" or "Desc"); numbers by value.
    void Ordenar(const QString& sentido);
    // Adds a row, asking each visible column.
    void Nuevo();
    // Deletes the current row.
    void Eliminar();
    // Modifies the current row (the grid's double click).
    void Tabla_DblClick();
    // The two prints of the product families; both close the editor first. Each returns the
    // window that shows the print, or nullptr when nothing was printed.
    QWidget* Imprimir_listado_familias();
    QWidget* Imprimir_listado_prods_familia();
    // The grid's text of a row and column ("" outside the grid).
    QString celda(int fila, int columna) const;
    // Number of table rows shown (the placeholder row of an empty table not counted).
    int filasDatos() const;

    // Toolbar keys and drop-down entries, as a click gives them.
    void pulsarBoton(const QString& clave);
    void pulsarMenu(const QString& clave);

    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void construir(const QString& titulo);
    QAction* anadirBoton(const QString& clave, const QString& ayuda);
    // The question of a column by its type label; nothing when cancelled.
    std::optional<QString> preguntar(int columna, bool modificando, const QString& defecto);
    void ponerCelda(int fila, int columna, const QString& texto);
    // A database error, told as every window tells it (its title by tituloErrorBD).
    void avisarError(const plataforma::ErrorBD& e);
    // Runs a change on the program's database with the hourglass; a refusal of the database is
    // reported and gives nothing.
    std::optional<Resultado> cambiar(const std::function<Resultado(plataforma::ConexionBD&)>& cambio);
    // True when every cell of the row is blank (the placeholder row of an empty table).
    bool filaEnBlanco(int fila) const;

    QString clave_;
    QString sql_;
    QString prefijo_;
    const DefinicionTabla* d_ = nullptr;
    QList<CampoRejilla> campos_;
    bool vacia_ = true;
    bool cerrado_ = false;

    QToolBar* barra_ = nullptr;
    QHash<QString, QAction*> botones_;
    QHash<QString, QAction*> entradas_;
    QTableWidget* tabla_ = nullptr;
    QLabel* cargando_ = nullptr;
    QLabel* numRegistros_ = nullptr;
    QLabel* detalle_ = nullptr;
    QTimer* timer_ = nullptr;
    int columnaOrden_ = 1;
};

// Installs the editor as the window of the prompt kind "Modif_tabla" (shell::Mostrar_Modif_tabla).
void instalarModifTabla();

}  // namespace tablas
