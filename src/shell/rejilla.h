#pragma once
#include <QColor>
#include <QPixmap>
#include <QList>
#include <QString>
#include <QVariant>

#include "platform/formato.h"

class QLineEdit;
class QTableView;
class QTableWidget;
class QTableWidgetItem;

// The cell conventions of the program's grids (QTableWidgets), kept in one place.
//
// Tick grids: row 0 is the heading; in every data row the tick column holds the text "0" (not
// ticked) or "1" (ticked), written in white, and shows the picture of an empty or a ticked
// box in its place. A ticked row is painted &HE0E0E0 in every cell, an unticked one &HFFFFFF.
//
//     shell::prepararMarcas(tabla, 0);             // once: the tick column shows its picture
//     tabla->setItem(fila, 0, shell::celdaMarca());  // a new data row, not ticked
//     shell::alternarMarca(tabla, fila, 0);        // a click on the tick
//     shell::filasMarcadas(tabla, 0);              // the ticked rows, top-down
//
// Group heading rows (a classification above its dishes): every cell bold, light blue
// (red 192, green 192, blue 255) with dark blue text (`pintarCabecera`).
namespace shell {

inline const QColor kFondoMarcada(0xE0, 0xE0, 0xE0);
inline const QColor kFondoSinMarcar(0xFF, 0xFF, 0xFF);
inline const QColor kFondoCabecera(0xC0, 0xC0, 0xFF);
inline const QColor kTextoCabecera(0x00, 0x00, 0x40);

// A read-only grid of the program: no headers of its own (row 0 is the heading), rows 18
// pixels high, no in-cell editing, no word wrap, nothing selected by a click, figures never
// cut (cifrasEnteras). Also for a table view over a model of its own (the query windows'
// results).
void prepararRejilla(QTableView* tabla);

// A figure (an amount, a number, a percentage, a date) is never cut in the grid: its column
// grows to show the widest figure it holds, whatever the program later writes into it or however
// narrow it sets the column; so does the heading row 0 when the grid does not wrap words. A
// figure column is never narrowed below the width the program gives it, and a column of width 0 or
// hidden stays so. A stretching column gives up the room, then the columns of text (widest
// first, down to their heading), so that every figure stays in view; past that the grid scrolls.
void cifrasEnteras(QTableView* tabla);

// A grid whose row 0 is a data row like the others, not the heading row: its texts may be cut
// like any other row's (the property "sinFilaTitulos", which the window test reads too).
inline constexpr const char* kSinTitulos = "sinFilaTitulos";
void sinFilaTitulos(QTableView* tabla);

// The pictures of the tick column: an empty box and a ticked one.
QPixmap casillaMarca(bool marcada);

// The tick column `columna` of `tabla` shows the box picture of its "0" / "1" instead of the
// text (other texts, such as a heading, show nothing).
void prepararMarcas(QTableWidget* tabla, int columna);
// A tick cell of a new data row: "0" in white.
QTableWidgetItem* celdaMarca();
// Whether data row `fila` is ticked ("1" in the tick column).
bool esMarcada(const QTableWidget* tabla, int fila, int columna);
// Sets the tick of data row `fila` and paints the row. False, with nothing changed, when the
// row holds no tick (the heading row, a grid without data rows).
bool marcar(QTableWidget* tabla, int fila, int columna, bool marcada);
// Toggles the tick of data row `fila`; false when the row holds no tick.
bool alternarMarca(QTableWidget* tabla, int fila, int columna);
// Paints every cell of row `fila` as ticked or not.
void pintarFila(QTableWidget* tabla, int fila, bool marcada);
// The ticked data rows, top-down, and how many there are.
QList<int> filasMarcadas(const QTableWidget* tabla, int columna);
int numMarcadas(const QTableWidget* tabla, int columna);

// Removed rows: a row the user removed stays in the grid, hidden (height 0), until the removal
// step that hid it deletes it; totals leave it out and saves skip it.
void quitarFila(QTableWidget* tabla, int fila, bool quitada = true);
bool filaQuitada(const QTableWidget* tabla, int fila);

// Paints row `fila` as a group heading.
void pintarCabecera(QTableWidget* tabla, int fila);

// The text of a cell; empty when the cell has no item.
QString textoCelda(const QTableWidget* tabla, int fila, int columna);
// A read-only cell holding `texto`.
QTableWidgetItem* celdaTexto(const QString& texto);
// A cell holding a number of kind `tipo` (see cajaNumerica in shell/campos.h): `texto`,
// right-aligned, and the exact value it stands for, which valorCelda gives back while the cell
// still shows that text (a Null `valor`: the text read, kept to the kind's decimals): a save never
// reads a number back from a rounded display.
QTableWidgetItem* celdaValor(plataforma::TipoValor tipo, const QString& texto, const QVariant& valor);
// A new value in such a cell: its text and the value it stands for.
void cambiarValor(QTableWidgetItem* celda, const QString& texto, const QVariant& valor);
QVariant valorCelda(const QTableWidgetItem* celda);

// A column whose cells the user edits as numbers of kind `tipo`, through the grid's editor laid
// over the cell: the kind makes that editor (cajaNumerica, at `largo` characters; 0: the kind's
// length). The grid names its editable number columns, so that what edits a number is found from
// the grid itself.
void columnaNumerica(QTableWidget* tabla, int columna, plataforma::TipoValor tipo, int largo = 0);
QList<int> columnasNumericas(const QTableWidget* tabla);
// Makes `editor` the editor of an editable number column (its kind's keys, paste rule, length and
// reader); false, with the editor left as it was, for any other column.
bool editorDeColumna(QLineEdit* editor, const QTableWidget* tabla, int columna);
// A cell of a grid's heading row (row 0): bold, on the button colour of `tabla`.
QTableWidgetItem* celdaTitulo(const QTableWidget* tabla, const QString& texto);

}  // namespace shell
