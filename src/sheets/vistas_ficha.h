#pragma once
#include "modelo_ficha.h"

#include <QTableWidget>

class QLineEdit;
class QPlainTextEdit;

// The two grids of a sheet editor on screen: each shows its model (sheets/modelo_ficha.h) in a
// QTableWidget with the program's cell conventions (shell/rejilla.h) and edits it through its
// in-cell editor. They name no table: the production-sheet, base-recipe and banquet-sheet
// windows use them alike.
//
// Every change made through a view is reported: `editado` when the sheet has changed
// (the window marks it modified), `lineasCambiadas` when the lines' quantities or the lines
// themselves changed (the window runs the costing), `marcasCambiadas` when the ticks changed
// (the window enables its buttons).
namespace fichas {

// The composition grid `Productos` and its editor `Txt_Cambiar` (quantities and purchase notes).
class VistaComposicion : public QTableWidget {
    Q_OBJECT
public:
    explicit VistaComposicion(ModeloComposicion& modelo, QWidget* padre = nullptr);

    ModeloComposicion& modelo() { return modelo_; }
    // Shows the model again, whole (row 0 is the heading).
    void mostrar();
    // The widths (twips) and the "Escand." headings (`Preparar_tabla_fichas`).
    void aplicarAnchos(const AnchosComposicion& a);
    // The heading row with the currency symbol in "Coste (€)".
    void escribirTitulos(const QString& simbolo);

    // A click on a cell (grid row, column): the tick, or the editor over a quantity or a note.
    void clicCelda(int fila, int columna);
    QLineEdit* Txt_Cambiar() const { return editor_; }
    bool editando() const;
    // Commits the open editor (`Cambiar_valor_de_la_celda`); nothing when none is open.
    void Cambiar_valor_de_la_celda();
    // The message shown when a pasted quantity is no number and the cell keeps its value;
    // empty (the default): the cell keeps it silently.
    void establecerAvisoNoNumerico(const QString& aviso) { avisoNoNumerico_ = aviso; }

signals:
    void editado();
    void lineasCambiadas();
    void marcasCambiadas();
    // A click on the name column of a line or a para header (model row): its pop-up menu.
    void menuFila(int fila);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void repartirAnchos();
    void abrirEditor(int fila, int columna);
    void pintarFilaModelo(int filaRejilla);

    ModeloComposicion& modelo_;
    QLineEdit* editor_ = nullptr;
    int filaEditada_ = -1;     // grid row
    int columnaEditada_ = -1;
    AnchosComposicion anchos_;
    QString titulosCoste_;
    QString tituloEscandallo_;
    QString avisoNoNumerico_;
};

// The elaboration grid `Elaboraciones` and its editor `Txt_cambiar_elab` (step texts).
class VistaElaboraciones : public QTableWidget {
    Q_OBJECT
public:
    explicit VistaElaboraciones(ModeloElaboraciones& modelo, QWidget* padre = nullptr);

    ModeloElaboraciones& modelo() { return modelo_; }
    void mostrar();

    // A click on a cell: the tick, or the editor over a step text (`Seleccionar_elaboracion_celda`).
    void clicCelda(int fila, int columna);
    // A double click: renames the para of a header row through the text prompt.
    void dobleClicCelda(int fila, int columna);
    QPlainTextEdit* Txt_cambiar_elab() const { return editor_; }
    bool editando() const;
    void Cambiar_valor_de_la_celda_elab();

signals:
    void editado();
    void marcasCambiadas();

protected:
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    ModeloElaboraciones& modelo_;
    QPlainTextEdit* editor_ = nullptr;
    int filaEditada_ = -1;
};

}  // namespace fichas
