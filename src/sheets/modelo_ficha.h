#pragma once
#include "consultas_ficha.h"
#include "coste_ficha.h"
#include "lectura_ficha.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The two grids of a sheet editor as plain data: the composition (para header rows and
// ingredient lines) and the elaborations (pairs of para header and step rows). They know no
// widget and no table: they are filled from `LecturaFicha` on any table set (production sheets,
// base recipes, banquet sheets), edited by the window's commands and read back by the save.
// Every operation that changes the lines' quantities leaves the costing to the caller, which
// runs `CosteFicha` on `entradaCoste` and writes the result back with `aplicarCoste`.
//
// Grid rows: the composition grid shows row 0 as its heading, so model row i is grid row i + 1;
// the elaboration grid has no heading, so model row i is grid row i.
namespace fichas {

// ---- Composition ---------------------------------------------------------------------------

// The columns of the composition grid.
enum ColumnaComposicion {
    kColMarca = 0, kColIdProducto = 1, kColNombre = 2, kColPara = 3, kColCantidad = 4, kColCantidadEsc = 5,
    kColUnidad = 6, kColPrecio = 7, kColCoste = 8, kColCosteEsc = 9, kColObservaciones = 10, kColPosicion = 11,
    kColumnasComposicion = 12
};

struct FilaComposicion {
    bool cabecera = false;  // a para header row (its tick cell is empty)
    bool marcada = false;   // ticked ("1")
    bool quitada = false;   // removed but still present (row height 0), inside a removal step
    // The cells, by column; a header row holds only its para name in column 2.
    std::array<QString, kColumnasComposicion> celdas;
    double precio = 0;      // the product's average purchase price (column 7 as a number)

    const QString& texto(int columna) const { return celdas[size_t(columna)]; }
};

class ModeloComposicion {
public:
    // The sheet's lines as stored, in para runs: one header row per run, the list of paras
    // (one entry per run, in order), nothing ticked.
    void cargar(const QList<TramoPara>& tramos, const QString& simbolo);
    void vaciar();

    const QList<FilaComposicion>& filas() const { return filas_; }
    int numFilas() const { return int(filas_.size()); }
    const FilaComposicion& fila(int i) const { return filas_.at(i); }
    // The para list of the window's para chooser.
    const QStringList& paras() const { return paras_; }
    int numMarcadas() const { return marcadas_; }

    // Toggles the tick of an ingredient row; false (nothing changed) for a header row.
    bool alternarMarca(int fila);

    // A new para header at the end of the grid for the para typed in the chooser (`Añadir_para`):
    // the header shows it trimmed and in capitals; it joins the para list, as typed, when no entry
    // equals it (trimmed, in capitals). Returns the header's row.
    int Anadir_para(const QString& paraTecleado);
    // The header text the elaborations give a para of the composition: the text as typed when
    // it already starts with "PARA " (trimmed, in capitals), else "Para " and the text.
    static QString cabeceraElaboracion(const QString& paraTecleado);

    // Fills row `fila` (inserted at that place when `insertar`, else appended when it is the
    // row count) as an unticked ingredient of the para typed (`Meter_producto_en_fila`).
    void Meter_producto_en_fila(const DatosProducto& producto, const QString& nombre, const QString& cantidad,
                                const QString& paraTecleado, int fila, const QString& simbolo);

    // Removes every header of `para` (trimmed, in capitals) whose own block has no line left
    // shown: the header is marked removed, and the caller's sweep deletes it.
    void Quitar_si_para_vacio(const QString& para);
    // Removes every ticked line, and the header of every para left without lines
    // (`Eliminar_para` and the remove button). Returns how many lines went.
    int Eliminar_para();
    // Ticks every line of the para whose header is row `cabecera` (the pop-up's delete para).
    void marcarPara(int cabecera);
    // Ticks every line whose para is `para` (trimmed, in capitals), wherever it stands.
    void marcarLineasDePara(const QString& para);

    // ---- Adding, replacing, renaming, merging ---------------------------------------------------
    // Whether a line of `para` holds the product `nombre` (both trimmed, in capitals); with `id`,
    // the product keyed `id` (another of the same name is another product).
    bool contieneProducto(const QString& para, const QString& nombre, qint64 id = 0) const;
    // The row a new line of `para` goes to: right after the para's last line; -1 when the para
    // has no row yet (the caller adds its header, then appends the line).
    int filaNuevaLinea(const QString& para) const;
    // Refills line `fila` with another product and quantity in place: para and position kept,
    // notes emptied, unticked.
    void reemplazarProducto(int fila, const DatosProducto& producto, const QString& nombre, const QString& cantidad,
                            const QString& simbolo);
    // Renames the para of header `cabecera` to `nuevo` (trimmed, in capitals), its lines too.
    // False, nothing changed, when another header already holds the name or it is blank.
    bool renombrarPara(int cabecera, const QString& nuevo);
    // Whether `para` stands in the para list and some line of the grid is of it (the merge's
    // question is asked only then).
    bool paraPresente(const QString& para) const;
    // Removes the lines of `para` and its header rows (the merge's replace).
    void quitarPara(const QString& para);
    // Appends a line as the merge takes it from a base recipe: the product's name as stored,
    // the quantity already scaled and formatted, its notes and its place in its para.
    void anadirLineaReceta(const DatosProducto& producto, const QString& para, const QString& cantidad,
                           const QString& observaciones, int posicion, const QString& simbolo);

    // Moves the single ticked line one place up or down inside its para; the tick goes with it.
    // False when it cannot move (first or last line of its para, nothing ticked).
    bool Subir_dentro_para();
    bool Bajar_dentro_para();

    // ---- Para ordering (ordenar_paras.cpp) -----------------------------------------------------
    // The rows of the para headers, in grid order.
    QList<int> cabeceras() const;
    // Puts the para blocks (a header and the lines below it up to the next header) in the order
    // of `orden`, header rows given by their present row; each row moves whole, with its cells
    // and tick. A block left out of `orden` keeps its place after the ones given.
    void reordenarParas(const QList<int>& orden);
    // Whether two headers show the same para (exact text).
    bool hayParasRepetidos() const;
    // Joins the blocks of a para held in several places into one, on screen only: the paras in
    // ascending order of their text (case aside), each line keeping its order within its para.
    void unirParasRepetidos();

    // Commits an edit of a quantity (column 4) or purchase note (column 10). A blank text
    // gives "0" (a blank note stays empty when `notasVaciables`); a lone decimal or group
    // separator gives "0"; a quantity is written in its plain form ("3,50" → "3,5", "007" → "7").
    // A quantity that is not a number (pasted text, "12abc", "-3") leaves the cell as it was: false.
    bool confirmarCelda(int fila, int columna, const QString& texto);
    // Whether a cleared purchase note is kept empty rather than written "0" (base recipes).
    void establecerNotasVaciables(bool si) { notasVaciables_ = si; }
    // What a quantity commit writes, or nothing when the text is not a number.
    static std::optional<QString> textoCantidad(const QString& texto);

    // The costing's view of the lines and the write-back of its result.
    EntradaCoste entradaCoste(const QString& numRaciones, const QString& precioVenta,
                              const QString& racionesElaborar, const QString& simbolo) const;
    void aplicarCoste(const ResultadoCoste& r);

private:
    void escribirMarca(int fila, bool marcada);

    QList<FilaComposicion> filas_;
    QStringList paras_;
    int marcadas_ = 0;
    bool notasVaciables_ = false;
};

// ---- Elaborations --------------------------------------------------------------------------

struct FilaElaboracion {
    bool cabecera = false;
    bool marcada = false;
    QString id;     // column 1: the stored step's key; empty for a step added on screen
    QString texto;  // column 2: the para name (header row) or the step text
    QString para;   // column 3: the step's para as loaded (step row)
    QString marca;  // column 4
};

class ModeloElaboraciones {
public:
    // One header row and one step row per stored step.
    void cargar(const QList<PasoFicha>& pasos);
    void vaciar();

    const QList<FilaElaboracion>& filas() const { return filas_; }
    int numFilas() const { return int(filas_.size()); }
    const FilaElaboracion& fila(int i) const { return filas_.at(i); }
    int numMarcadas() const { return marcadas_; }

    bool alternarMarca(int fila);
    // Appends a header row holding `cabecera` as given and an empty, unticked step row under
    // it; returns the step row.
    int anadirPar(const QString& cabecera);
    // Whether a header other than row `excluida` holds the name, both trimmed and in capitals
    // (`Ya_existe_para_en_elab`; -1: no row left out).
    bool Ya_existe_para_en_elab(const QString& nuevoPara, int excluida = -1) const;
    // Renames the header at row `fila` to the answer trimmed, in the case typed. False, with
    // nothing changed, when the answer is blank or another header already holds it.
    bool renombrarPara(int fila, const QString& respuesta);
    // A step text: blank gives "0" (empty when `pasosVaciables`), anything else as typed.
    bool confirmarTexto(int fila, const QString& texto);
    // Whether a cleared step is kept empty rather than written "0" (base recipes).
    void establecerPasosVaciables(bool si) { pasosVaciables_ = si; }
    // Removes every ticked step with its header row; returns how many went.
    int quitarMarcadas();

    // A para of the composition renamed: every header equal to the old name, or to "Para " and
    // the old name (trimmed, in capitals), takes the new name in capitals (keeping its "Para ").
    void renombrarParaComposicion(const QString& viejo, const QString& nuevo);
    // The first header equal to `para` (trimmed, in capitals); -1 when none.
    int buscarCabecera(const QString& para) const;
    // The merge's marks: "C" or "N" on the headers of composition para `para` (the header equal
    // to it or to "Para " and it).
    void marcarCabeceras(const QString& para, const QString& marca);
    void borrarMarcas();
    // Writes the step row `fila` (a base recipe's step): key, text (kept when the recipe has
    // none and the row had one) and para; unticked.
    void escribirPaso(int fila, const QString& id, const QVariant& texto, const QString& para);
    // Appends a pair from a base recipe's step; returns the step row.
    int anadirParReceta(const QString& id, const QString& cabecera);

    // Para ordering: as the composition's, a block being a header and its step row.
    QList<int> cabeceras() const;
    void reordenarParas(const QList<int>& orden);

private:
    QList<FilaElaboracion> filas_;
    int marcadas_ = 0;
    bool pasosVaciables_ = false;
};

// ---- Visible columns -----------------------------------------------------------------------

// The items of the visible-columns list, in order; all but the last are ticked at first.
const QStringList& itemsColumnasVisibles();
using MarcasColumnas = std::array<bool, 7>;
inline constexpr MarcasColumnas kMarcasIniciales{true, true, true, true, true, true, false};

// The widths (twips) and the headings of columns 5 and 9 of the composition grid.
struct AnchosComposicion {
    std::array<int, kColumnasComposicion> anchos{};
    QString tituloEscandallo;  // "Escand." or ""
};
// The layout of the grid from all the ticks (`Preparar_tabla_fichas`).
AnchosComposicion Preparar_tabla_fichas(const MarcasColumnas& marcas);

// The layout that a change of the "Escandallo" tick gives: the grid's widths and the places of
// the cost frames. Column 2 starts from 4140 or 5760 and adds 720, 500, 700, 900 and 2620
// for each hidden optional column.
struct DisposicionEscandallo {
    AnchosComposicion columnas;
    int altoRejilla = 5430;
    int arribaCostes = 6000;
    int arribaEscandallo = 10000;
    bool escandalloVisible = false;
};
DisposicionEscandallo disposicionEscandallo(const MarcasColumnas& marcas);

// The layout of the elaboration grid (`Preparar_tabla_elaboraciones`).
inline constexpr std::array<int, 5> kAnchosElaboraciones{300, 0, 10800, 0, 0};

}  // namespace fichas
