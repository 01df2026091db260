#pragma once
#include "almacen_menu.h"
#include "platform/formato.h"

#include <QTableWidget>

class QLineEdit;

// The two grids of the tasting-menu window: the dishes grouped under classifications (`Fichas`)
// and the wines (`Bodega`). Row 0 is the heading; ticks, heading rows and removed rows follow
// the program's cell conventions (shell/rejilla.h). Each grid edits its one number column (the
// dish's factor, the wine's coefficient) with an editor laid over the cell, committed when it
// loses the focus or the grid scrolls. Nothing reaches the database until the menu is saved.
namespace menus {

// The visible-columns list: the factor/coefficient and the cost columns of both grids.
struct ColumnasVisibles {
    bool factor = true;
    bool coste = true;
};

// A column the grid's editor edits: the kind of the numbers typed there (their keys, paste rule,
// reader) and the characters the editor takes (0: the kind's length).
struct ColumnaEditable {
    int columna = 0;
    plataforma::TipoValor tipo = plataforma::TipoValor::Cantidad;
    int largo = 0;
};
// The text a commit writes: a lone separator or nothing gives "0"; otherwise the number in the
// locale's plain form ("2,50" → "2,5").
QString textoConfirmado(const QString& texto);

class RejillaMenu : public QTableWidget {
    Q_OBJECT
public:
    // A grid with its editable columns (the first is the one `abrirEditor(fila)` opens).
    RejillaMenu(int columnas, const QList<ColumnaEditable>& editables, QWidget* padre = nullptr);

    // Back to the heading row alone.
    void vaciar();
    // Ticks: a click on column 0 or the space key there.
    bool alternar(int fila);
    int marcadas() const;
    // The editor over the editable cell of data row `fila` (a click there); false on a heading.
    bool abrirEditor(int fila);
    // The editor over cell (`fila`, `columna`) of an editable column. A money cell's text is
    // offered without its blank and currency symbol.
    bool abrirEditor(int fila, int columna);
    bool editando() const;
    // The column of the open edit, or of the last one committed.
    int columnaEditada() const { return columnaEditada_; }
    // The row of the last edit committed.
    int filaConfirmada() const { return filaConfirmada_; }
    QLineEdit* editor() const { return editor_; }
    int filaEditada() const { return filaEditada_; }
    // Commits the open edit (`Cambiar_valor_de_la_celda`); nothing when none is open. A text the
    // cell does not take (shell::numeroNoValido) is refused with its message: the edit closes
    // and the cell keeps its value.
    void confirmarEdicion();
    // The ticked rows go (Quitar_fichas / Quitar_vino after their question).
    virtual void quitarMarcadas() = 0;

signals:
    void editado();         // the menu changed (an edit opened, a move, a removal)
    void confirmado();      // an edit was committed: the costs and the what-if follow
    void marcasCambiadas();
    void menuFila(int fila);  // a click on the cell that opens the row's pop-up

protected:
    virtual bool esFilaDatos(int fila) const;
    void clicCelda(int fila, int columna);
    void keyPressEvent(QKeyEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Deletes the hidden rows, bottom-up.
    void borrarQuitadas();
    // The lines of Calcular_coste_del_menu over the rows that stay and have a cost cell: the cost
    // cell = the number column × the price column as shown. Returns their sum.
    double costearFilas(int colNumero, int colPrecio, int colCoste);
    // The text a commit writes into column `columna` (default: `textoConfirmado`).
    virtual QString textoAlConfirmar(int columna, const QString& texto) const;

    int columnaEditable_;
    QList<int> columnasEditables_;
    int columnaEditada_ = -1;
    int filaConfirmada_ = 0;
    int columnaMenu_ = -1;
    QLineEdit* editor_ = nullptr;
    int filaEditada_ = 0;
};

// Dishes grid columns.
enum ColPlato { kPMarca = 0, kPIdMenuFicha, kPIdFicha, kPNombre, kPClasif, kPFactor, kPCoste, kPCosteRacion, kPColumnas };

struct PlatoEnRejilla {
    qint64 idMenuFicha = 0;  // 0: added on screen, not yet saved
    qint64 idFicha = 0;
    QString nombre;
    QString clasif;
    QString factor;
    double costeRacion = 0;
    // The carta's price cells (% M.P. and PVP), as shown; unused by the menus.
    QString porcentaje{};
    QString pvp{};
};

class RejillaPlatos : public RejillaMenu {
    Q_OBJECT
public:
    explicit RejillaPlatos(QWidget* padre = nullptr);

    // Preparar_tabla_fichas: headings and widths; the rows stay.
    void preparar(const ColumnasVisibles& v);
    // Visualizar_composicion_menu's filling: a heading above each run of one classification.
    void cargar(const QList<PlatoEnRejilla>& platos);
    // Añadir_clasificacion / Meter_ficha_en_fila: a dish under its classification (the heading
    // made when missing), after that classification's last dish. Returns the dish's row.
    int anadirPlato(const PlatoEnRejilla& p);
    bool esCabecera(int fila) const;
    // Whether a dish row still in the grid holds sheet `idFicha` under that classification
    // (trimmed, in capitals). Sheets are told apart by key: two of one name are two sheets.
    bool contienePlato(qint64 idFicha, const QString& clasif, int excepto = -1) const;
    // The classification key (trimmed, in capitals) of the first dish row still in the grid that
    // holds sheet `idFicha`, whatever its classification; null when none.
    QString clasificacionDePlato(qint64 idFicha, int excepto = -1) const;
    // Cambiar_ficha: row `fila` takes the sheet, factor 1 and its cost, unticked; its dish key
    // and classification stay.
    void reemplazarPlato(int fila, const PlatoEnRejilla& p);
    // Whether a heading other than `excepto` reads `texto` (trimmed, in capitals).
    bool existeCabecera(const QString& texto, int excepto) const;
    // The heading `fila` and its dishes take the new classification, in capitals.
    void renombrarClasificacion(int fila, const QString& nuevo);
    // Eliminar clasificación: the heading `fila` and that classification's dishes go; ticks on
    // other dishes stay.
    void quitarClasificacion(int fila);
    // Subir_ficha / Bajar_ficha: the one ticked dish swaps with its neighbour of the same
    // classification. False when it is already first / last of it.
    bool subir();
    bool bajar();
    // Quitar_fichas after the question, and Eliminar_clasificacion: the ticked dishes go, and
    // the headings they leave empty.
    void quitarMarcadas() override;
    // What the save writes.
    QList<FilaComposicion> composicion() const;
    // The dish lines of Calcular_coste_del_menu: column 6 = factor × cost per portion as shown.
    double calcularCoste();
    QStringList clasificaciones() const;

protected:
    // A dishes grid of `columnas` columns (the menu's eight first), editing `editables`.
    RejillaPlatos(int columnas, const QList<ColumnaEditable>& editables, QWidget* padre);
    bool esFilaDatos(int fila) const override;
    // Writes a dish row (every column the grid has); a grid with more columns adds its own.
    virtual void llenarPlato(int fila, const PlatoEnRejilla& p);
    void hacerCabecera(int fila, const QString& clasif);

private:
    bool mover(int paso);
};

// Wines grid columns.
enum ColVino { kVMarca = 0, kVIdVino, kVNombre, kVVolumen, kVCoef, kVCoste, kVPrecio, kVColumnas };

struct VinoEnRejilla {
    qint64 idVino = 0;
    QString nombre;
    QString volumen;
    QString coeficiente;
    double precio = 0;
};

class RejillaVinos : public RejillaMenu {
    Q_OBJECT
public:
    explicit RejillaVinos(QWidget* padre = nullptr);
    void preparar(const ColumnasVisibles& v);
    void cargar(const QList<VinoEnRejilla>& vinos);
    int anadirVino(const VinoEnRejilla& v);
    // Whether a row still in the grid holds the wine keyed `idVino`; for a wine without a key
    // (0), one of that name and bottle volume (trimmed, in capitals).
    bool contieneVino(qint64 idVino, const QString& nombre, const QString& volumen) const;
    // Whether a row other than `excepto` holds that wine, whatever the volume.
    bool contieneNombreVino(const QString& nombre, int excepto) const;
    // Cambiar_vino: row `fila` takes the wine with coefficient 1, unticked.
    void reemplazarVino(int fila, const VinoEnRejilla& v);
    void quitarMarcadas() override;
    QList<VinoMenu> vinos() const;
    double calcularCoste();

private:
    void llenarVino(int fila, const VinoEnRejilla& v);
};

}  // namespace menus
