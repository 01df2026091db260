#pragma once
#include <QList>
#include <QString>
#include <QTableWidget>

namespace plataforma {
class ConexionBD;
}

// A price list of the supplier window: `Tabla_Productos` (the products the supplier sells)
// or `Tabla_vinos` (its wines). The grid is the working copy of the supplier's PRODPRO or
// PROVVINO rows until the supplier is saved. Row 0 is the heading; each data row holds the
// tick (shell/rejilla.h), the key (hidden), the name, the unit or bottle volume, the purchase
// price with its sub-cent digits ("#,##0.00##": 0,004) and the change mark (hidden: "1" when the
// price was changed here). A price cell keeps the exact price it shows (shell::celdaValor).
namespace socios {

struct FilaPrecio {
    qint64 id = 0;
    QString nombre;
    QString unidad;  // the product's unit or the wine's bottle volume
    QString precio;  // as shown
    QVariant valor;  // the exact price the text stands for; Null: the text read
    bool marcada = false;
    bool cambiada = false;
};

class TablaPrecios : public QTableWidget {
    Q_OBJECT
public:
    enum class Tipo { Productos, Vinos };
    enum Columna { kMarca = 0, kId, kNombre, kUnidad, kPrecio, kCambio, kColumnas };

    explicit TablaPrecios(Tipo tipo, QWidget* padre = nullptr);
    Tipo tipo() const { return tipo_; }

    // The heading row and the column widths (the price heading carries the currency symbol).
    void Preparar_tabla();
    // The heading row alone.
    void vaciar();
    // Appends the supplier's rows, by name; a price missing in the database shows "0,00".
    void Visualizar(plataforma::ConexionBD& bd, qint64 idProveedor);
    // Appends one row, not ticked and not changed, and sorts the rows by name. Returns its row.
    int anadir(qint64 id, const QString& nombre, const QString& unidad, const QString& precio);
    // Writes a new price into data row `fila`; marks the row changed when the number differs
    // from the one shown before. Returns whether it differed.
    bool cambiarPrecio(int fila, const QString& precio);
    // Removes the ticked rows; returns how many went.
    int quitarMarcadas();

    int filasDatos() const { return rowCount() - 1; }
    FilaPrecio fila(int fila) const;  // data row `fila` (1-based, as the grid counts)
    QList<FilaPrecio> filas() const;
    bool hayCambios() const;
    // Index of the data row whose name (and, for wines, volume), trimmed and upper-cased,
    // equals the given ones trimmed and upper-cased; -1 when none.
    int buscar(const QString& nombre, const QString& unidad = QString()) const;
    // Index of the data row keyed `id`; -1 when none.
    int buscarId(qint64 id) const;

private:
    void escribirFila(int r, const FilaPrecio& f);
    Tipo tipo_;
};

}  // namespace socios
