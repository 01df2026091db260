/*
 * Shows a supplier's products or wines as an editable grid, where the cells themselves are the
 * only store of the data. Rows come in from the database through Visualizar or one at a time
 * through anadir, and both write them with escribirFila. fila and filas read the cells back into
 * FilaPrecio records, which anadir uses to rebuild the grid in name order. cambiarPrecio leaves a
 * mark in a hidden column that hayCambios looks for. Row 0 is the heading, so loops over data
 * start at 1.
 */
#include "tabla_precios.h"

#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "products/tabla_proveedores.h"
#include "shell/globales.h"
#include "shell/rejilla.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <algorithm>

namespace socios {

using shell::celdaTexto;
using shell::textoCelda;

TablaPrecios::TablaPrecios(Tipo tipo, QWidget* padre) : QTableWidget(padre), tipo_(tipo) {
    setObjectName(tipo == Tipo::Productos ? "Tabla_Productos" : "Tabla_vinos");
    // The columns must exist before Preparar_tabla fills the heading, since setItem needs a cell
    // inside the grid.
    setColumnCount(kColumnas);
    shell::prepararRejilla(this);
    shell::prepararMarcas(this, kMarca);
    Preparar_tabla();
}

// Rewrites row 0 and the widths only; data rows already in the grid stay as they are.
void TablaPrecios::Preparar_tabla() {
    setUpdatesEnabled(false);
    if (rowCount() < 1) setRowCount(1);
    const bool productos = tipo_ == Tipo::Productos;
    const QString cabeceras[kColumnas] = {QString(),
                                          productos ? "Id Producto" : "Id Vino",
                                          productos ? "Producto" : "Vino",
                                          productos ? "Unidad" : "Volumen",
                                          "Precio (" + shell::Simbolo_moneda + ")",
                                          QString()};
    for (int c = 0; c < kColumnas; ++c) {
        auto* cab = shell::celdaTitulo(this, cabeceras[c]);
        cab->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setItem(0, c, cab);
    }
    // Widths are in twips (1440 to the inch, so 300 is 20 pixels at 96 dpi); a 0 hides the column,
    // here the key and the change mark.
    const int anchos[kColumnas] = {300, 0, 2889, 1000, 1050, 0};
    for (int c = 0; c < kColumnas; ++c) {
        setColumnHidden(c, anchos[c] == 0);
        if (anchos[c]) setColumnWidth(c, plataforma::twipsAPixeles(anchos[c]));
    }
    // The largest purchase price shows whole, sub-cent digits and the cell's margins included.
    setColumnWidth(kPrecio, std::max(columnWidth(kPrecio), fontMetrics().horizontalAdvance(productos::mayorPrecio()) + 12));
    // The name column takes whatever width the others leave, so its figure above does not fix its
    // final size.
    horizontalHeader()->setSectionResizeMode(kNombre, QHeaderView::Stretch);
    setUpdatesEnabled(true);
}

void TablaPrecios::vaciar() {
    setRowCount(1);
    Preparar_tabla();
}

// Row `r` must already exist. setItem deletes the item it replaces, so pointers to the row's old
// cells are invalid afterwards.
void TablaPrecios::escribirFila(int r, const FilaPrecio& f) {
    setItem(r, kMarca, shell::celdaMarca());
    setItem(r, kId, celdaTexto(QString::number(f.id)));
    setItem(r, kNombre, celdaTexto(f.nombre));
    auto* unidad = celdaTexto(f.unidad);
    unidad->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setItem(r, kUnidad, unidad);
    setItem(r, kPrecio, shell::celdaValor(plataforma::TipoValor::PrecioCompra, f.precio, f.valor));
    setItem(r, kCambio, celdaTexto(f.cambiada ? "1" : QString()));
    // The tick goes on last because the mark cell was created anew above.
    if (f.marcada) shell::marcar(this, r, kMarca, true);
}

void TablaPrecios::Visualizar(plataforma::ConexionBD& bd, qint64 idProveedor) {
    // A quoted name such as "Productos.IDPRODUCTO" is one column name with a dot in it, not table
    // and column. Both queries give key, name, unit and cost in the order the loop reads them.
    const QString sql = tipo_ == Tipo::Productos
                            ? "SELECT \"Productos.IDPRODUCTO\", PRODUCTO, UNIDADES, costo FROM informe_prodpro "
                              "WHERE \"Prodpro.IDPROVEEDOR\" = ? ORDER BY " +
                                  plataforma::sqlOrdenNombre("PRODUCTO") + " ASC"
                            : "SELECT \"Vinos.IDVINO\", NOMBRE, VOLBOTELLAS, costo FROM informe_provvino "
                              "WHERE \"provvino.IDPROVEEDOR\" = ? ORDER BY " +
                                  plataforma::sqlOrdenNombre("NOMBRE") + " ASC";
    QSqlQuery q = bd.consulta(sql, {idProveedor});
    // All rows are read before the grid is touched: siguienteFila throws on a failed step, and the
    // grid then keeps its old rows with updates still on.
    QList<FilaPrecio> filas;
    while (plataforma::siguienteFila(q)) {
        FilaPrecio f;
        f.id = q.value(0).toLongLong();
        f.nombre = q.value(1).toString();
        f.unidad = q.value(2).toString();
        f.valor = q.value(3).isNull() ? 0.0 : q.value(3).toDouble();
        f.precio = plataforma::TextoPrecioCompra(f.valor.toDouble());
        filas << f;
    }
    if (filas.isEmpty()) return;
    setUpdatesEnabled(false);
    // New rows go after the existing ones: with a heading and 3 rows, r starts at 4. Calling this
    // twice without vaciar repeats the supplier's rows.
    int r = rowCount();
    setRowCount(r + int(filas.size()));
    for (const FilaPrecio& f : filas) escribirFila(r++, f);
    setUpdatesEnabled(true);
}

// Takes a copy of all rows, sorts their indexes and writes every row again, so ticks, exact prices
// and change marks travel with their rows.
int TablaPrecios::anadir(qint64 id, const QString& nombre, const QString& unidad, const QString& precio) {
    QList<FilaPrecio> todas = filas();
    FilaPrecio nueva;
    nueva.id = id;
    nueva.nombre = nombre;
    nueva.unidad = unidad;
    nueva.precio = precio;
    todas << nueva;
    QList<int> orden(todas.size());
    for (int i = 0; i < orden.size(); ++i) orden[i] = i;
    // The new row has the last index and the sort is stable, so it lands after rows of equal name.
    // Adding "Pan" to "Ajo" and "Sal" gives the order 0, 2, 1 and returns row 2.
    std::stable_sort(orden.begin(), orden.end(), [&todas](int a, int b) {
        return plataforma::compararTexto(todas[a].nombre, todas[b].nombre) < 0;
    });
    setUpdatesEnabled(false);
    setRowCount(1 + int(todas.size()));
    int destino = -1;
    for (int i = 0; i < orden.size(); ++i) {
        escribirFila(i + 1, todas[orden[i]]);
        if (orden[i] == todas.size() - 1) destino = i + 1;
    }
    setUpdatesEnabled(true);
    return destino;
}

bool TablaPrecios::cambiarPrecio(int r, const QString& precio) {
    QTableWidgetItem* celda = item(r, kPrecio);
    if (r < 1 || !celda) return false;
    // Compared before cambiarValor overwrites the old number. The mark is never cleared here:
    // going from 2 to 3 and back to 2 leaves the row marked.
    const bool distinto = plataforma::LeerNumero(precio) != shell::valorCelda(celda).toDouble();
    shell::cambiarValor(celda, precio, plataforma::LeerNumero(precio));
    if (distinto) item(r, kCambio)->setText("1");
    return distinto;
}

int TablaPrecios::quitarMarcadas() {
    const QList<int> marcadas = shell::filasMarcadas(this, kMarca);
    // Goes from the end of the list so that, with ascending indexes, removals do not shift those
    // still pending: taking out row 2 first would turn row 4 into row 3.
    for (int i = int(marcadas.size()) - 1; i >= 0; --i) removeRow(marcadas[i]);
    return int(marcadas.size());
}

// The reverse of escribirFila: any field added to one must be added to the other, or anadir loses
// it when it rewrites the rows.
FilaPrecio TablaPrecios::fila(int r) const {
    FilaPrecio f;
    f.id = textoCelda(this, r, kId).toLongLong();
    f.nombre = textoCelda(this, r, kNombre);
    f.unidad = textoCelda(this, r, kUnidad);
    f.precio = textoCelda(this, r, kPrecio);
    f.valor = shell::valorCelda(item(r, kPrecio));
    f.marcada = shell::esMarcada(this, r, kMarca);
    f.cambiada = !textoCelda(this, r, kCambio).isEmpty();
    return f;
}

QList<FilaPrecio> TablaPrecios::filas() const {
    QList<FilaPrecio> r;
    for (int i = 1; i < rowCount(); ++i) r << fila(i);
    return r;
}

// Sees only changed prices in the rows still present; rows added by anadir or taken out by
// quitarMarcadas do not count.
bool TablaPrecios::hayCambios() const {
    for (int i = 1; i < rowCount(); ++i)
        if (!textoCelda(this, i, kCambio).isEmpty()) return true;
    return false;
}

// For products `unidad` is ignored; for wines the same name in two volumes is two different rows.
// The topmost match wins.
int TablaPrecios::buscar(const QString& nombre, const QString& unidad) const {
    const QString n = plataforma::claveNombre(nombre), u = plataforma::claveNombre(unidad);
    for (int i = 1; i < rowCount(); ++i) {
        if (plataforma::claveNombre(textoCelda(this, i, kNombre)) != n) continue;
        if (tipo_ == Tipo::Vinos && plataforma::claveNombre(textoCelda(this, i, kUnidad)) != u) continue;
        return i;
    }
    return -1;
}

int TablaPrecios::buscarId(qint64 id) const {
    for (int i = 1; i < rowCount(); ++i)
        if (textoCelda(this, i, kId).trimmed().toLongLong() == id) return i;
    return -1;
}

}  // namespace socios

#include "moc_tabla_precios.cpp"
