/*
 * Holds a wine's stock movements, grape varieties and distributors as lists in memory, and carries
 * them and the rest of the wine card to and from the database. The lists are edited freely and
 * touch no table until they are written; the movement list also moves the stock and purchase price
 * of the card passed to it. A save goes through GuardadoVino::escribir, which settles the wine's
 * key first and then lets each list replace its own rows under that key. That save and the
 * deletions rely on a transaction held by the caller, while Calcular_botellas_vendidas opens its
 * own. Run camposNoValidos before a save, because escribir stores 0 for a vintage or stock it
 * cannot read.
 */
#include "datos_vino.h"

#include <QRegularExpression>

#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "registro/formulario_registro.h"
#include "products/escritor_precios.h"
#include "registro/filas_enlazadas.h"

#include <QSqlQuery>
#include <algorithm>

namespace vinoteca {
namespace {

// A sale price per bottle, in cents.
QString precio(double v) { return plataforma::textoValor(plataforma::TipoValor::PrecioVenta, v); }

// A number shown on the card or in a cell; 0 when empty.
double numero(const QString& texto) { return plataforma::LeerNumero(texto); }

// Tests for exactly empty: a text of one space is kept as text, not turned into Null.
QVariant nuloSiVacio(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

// Works for any row type with a `marcada` flag, so the three lists share it. An index outside the
// list changes nothing and gives false.
template <class Fila>
bool alternar(QList<Fila>& filas, int i) {
    if (i < 0 || i >= filas.size()) return false;
    filas[i].marcada = !filas[i].marcada;
    return true;
}
template <class Fila>
int contarMarcadas(const QList<Fila>& filas) {
    return int(std::count_if(filas.begin(), filas.end(), [](const Fila& f) { return f.marcada; }));
}
template <class Fila>
int quitar(QList<Fila>& filas) {
    // The size is taken before the removal, since the count returned is the difference; the rows
    // that stay keep their order.
    const auto n = filas.size();
    filas.removeIf([](const Fila& f) { return f.marcada; });
    return int(n - filas.size());
}

}  // namespace

QVariant precioCompraAGuardar(const QString& texto, const QVariant& guardado) {
    // The one reader of a purchase price (plataforma::valorAGuardar), as the product card's box
    // reads it: a typed "12,34567" is 12,3457.
    if (guardado.isNull()) return plataforma::valorAGuardar(texto, QString(), QVariant());
    // The shown text is rebuilt here with the formatter that fills the box. If the box were filled
    // by another one, an untouched price would no longer match and would be taken for a typed one.
    const double v = guardado.toDouble();
    return plataforma::valorAGuardar(texto, plataforma::TextoPrecioCompra(v), v);
}

// ---------------------------------------------------------------------------------------------
// Stock movements

namespace {
// The stock a movement starts from, read as the save reads it: 0 for an empty box.
std::optional<qint64> stockDe(const QString& texto) {
    // Two kinds of "nothing" meet here: no optional means the text was refused, while a Null
    // inside it means an empty box. Only the second one counts as 0.
    const std::optional<QVariant> v = leerStock(texto);
    if (!v) return std::nullopt;
    return v->isNull() ? 0 : v->toLongLong();
}
}  // namespace

// Stock and price are both read before either is changed, as the average needs the old values of
// both. A refused stock returns before the card or the list is touched.
bool AlmacenVino::anadir(FichaAlmacen& ficha, const DatosMovimiento& m) {
    const std::optional<qint64> leido = stockDe(ficha.stock);
    if (!leido) return false;
    const qint64 stock = *leido;
    // Starts from the value behind the displayed price, so the average does not build on digits
    // lost in the display.
    const double costo = precioCompraAGuardar(ficha.precioCosto, ficha.costo).toDouble();
    Movimiento f;
    f.fecha = plataforma::FormatoFecha(m.fecha);
    f.motivo = m.tipo;
    if (m.entrada) {
        const double entrada = plataforma::precioCompra(m.precio);
        // On an empty or negative stock the old price means nothing: the entry's price holds.
        const double nuevo = stock <= 0 ? entrada
                                        : plataforma::redondear((double(stock) * costo + double(m.cantidad) * entrada) /
                                                                    double(stock + m.cantidad),
                                                                2);
        // Example: 10 bottles at 2,00 plus 5 at 3,00 give 35 / 15, rounded to 2.33, and a stock of
        // 15. With a stock of -3 the same entry gives 3,00 and a stock of 2. `precioCosto` and
        // `costo` must change together, because precioCompraAGuardar compares the one with the
        // other.
        ficha.precioCosto = plataforma::TextoPrecioCompra(nuevo);
        ficha.costo = nuevo;
        ficha.stock = QString::number(stock + m.cantidad);
        f.cantidad = QString::number(m.cantidad);
        f.precioCompra = plataforma::TextoPrecioCompra(entrada);
        f.costo = entrada;
    } else {
        // An exit larger than the stock is not stopped: 2 less 5 shows "-3", which leerStock can
        // read back.
        ficha.stock = QString::number(stock - m.cantidad);
        // The leading "-" is what Movimiento::salida() tests, so it is the only mark that makes
        // this row an exit.
        f.cantidad = "-" + QString::number(m.cantidad);
        // The average of this moment is frozen in the row. Later entries move the card's price but
        // not this exit's cost, which ventasVinos reads from the row.
        f.precioCompra = plataforma::TextoPrecioCompra(costo);
        f.costo = costo;
        f.precioVenta = precio(m.precio);
    }
    // The row goes on top whatever its date; ordering by date happens only when the list is read
    // again.
    filas_.prepend(f);
    return true;
}

bool AlmacenVino::modificar(int i, FichaAlmacen& ficha, const DatosMovimiento& m) {
    if (i < 0 || i >= filas_.size()) return false;
    // Checked before the row is touched, so a refused stock leaves both the row and the card as
    // they were.
    const std::optional<qint64> leido = stockDe(ficha.stock);
    if (!leido) return false;
    Movimiento& f = filas_[i];
    const qint64 antes = *leido;
    // The old quantity carries its sign ("-3" is -3) and must be read before the cell is
    // overwritten below.
    const qint64 viejo = plataforma::CLng(numero(f.cantidad));
    const qint64 nuevo = m.entrada ? m.cantidad : -m.cantidad;
    f.fecha = plataforma::FormatoFecha(m.fecha);
    f.cantidad = QString::number(nuevo);
    f.motivo = m.tipo;
    if (m.entrada) {
        const double entrada = plataforma::precioCompra(m.precio);
        f.precioCompra = plataforma::TextoPrecioCompra(entrada);
        f.costo = entrada;
        // Drops the sale price left over when an exit is turned into an entry.
        f.precioVenta.clear();
    } else {
        // An exit keeps its "P.Compra" (0 when it had none).
        const double costo = precioCompraAGuardar(f.precioCompra, f.costo).toDouble();
        f.precioCompra = plataforma::TextoPrecioCompra(costo);
        f.costo = costo;
        f.precioVenta = precio(m.precio);
    }
    // Both quantities are signed, so one formula covers a change of direction too. With 20 in
    // stock, an exit of 3 changed to 5 gives 20 + 3 - 5 = 18; an entry of 6 changed to an exit of
    // 2 gives 20 - 6 - 2 = 12.
    ficha.stock = QString::number(antes - viejo + nuevo);
    return true;
}

int AlmacenVino::quitarMarcadas() { return quitar(filas_); }
bool AlmacenVino::alternarMarca(int i) { return alternar(filas_, i); }
int AlmacenVino::marcadas() const { return contarMarcadas(filas_); }

// Depends on the list running from newest to oldest. The first row that is not an exit decides,
// even if its price cell is empty; older entries are not consulted.
QString AlmacenVino::ultimoPrecioCompra() const {
    for (const Movimiento& m : filas_) {
        if (m.salida()) continue;
        return m.precioCompra;
    }
    return QString();
}

void AlmacenVino::leer(plataforma::ConexionBD& bd, qint64 idVino) {
    filas_.clear();
    // Movements of the same date come back by rowid. As escribir inserts from top to bottom, they
    // keep the order they had in the list.
    QSqlQuery q = bd.consulta(
        "SELECT Fecha, Cantidad, Motivo, Precio_costo, Precio_venta FROM Almacen_vinos WHERE ID_VINO = ? "
        "ORDER BY Fecha DESC, rowid",
        {idVino});
    while (plataforma::siguienteFila(q)) {
        Movimiento m;
        m.fecha = plataforma::FormatoFecha(plataforma::FechaDesdeBD(q.value(0)));
        m.cantidad = QString::number(q.value(1).toLongLong());
        m.motivo = q.value(2).toString();
        // A Null price leaves both the cell and the value behind it empty, so the next save writes
        // Null again and not 0.
        if (!q.value(3).isNull()) {
            m.costo = q.value(3).toDouble();
            m.precioCompra = plataforma::TextoPrecioCompra(m.costo.toDouble());
        }
        if (!q.value(4).isNull()) m.precioVenta = precio(q.value(4).toDouble());
        filas_ << m;
    }
}

// The table ends up with exactly what the list holds. Writing a list that was never loaded or
// filled therefore erases the wine's movements.
void AlmacenVino::escribir(plataforma::ConexionBD& bd, qint64 idVino) const {
    bd.ejecutar("DELETE FROM Almacen_vinos WHERE ID_VINO = ?", {idVino});
    for (const Movimiento& m : filas_) {
        const QDate d = plataforma::LeerFecha(m.fecha);
        // A date that cannot be read is stored as Null. The purchase price is written from the
        // value behind the cell, so saving an untouched row does not round it.
        bd.ejecutar("INSERT INTO Almacen_vinos (ID_VINO, Fecha, Cantidad, Motivo, Precio_costo, Precio_venta) "
                    "VALUES (?, ?, ?, ?, ?, ?)",
                    {idVino, d.isValid() ? QVariant(plataforma::FechaBD(d)) : QVariant(),
                     plataforma::CLng(numero(m.cantidad)), nuloSiVacio(m.motivo),
                     precioCompraAGuardar(m.precioCompra, m.costo),
                     productos::EscritorPrecios::costo(m.precioVenta)});
    }
}

// Both sides of the comparison are normalised, the column by sqlMismoNombre and the argument by
// claveNombre; they have to be used as a pair. If several types match, one row is taken.
QString Signo(plataforma::ConexionBD& bd, const QString& tipo) {
    return bd
        .valor("SELECT Signo FROM Tipos_Movimientos WHERE " + plataforma::sqlMismoNombre("Tipo") + " ORDER BY " +
                   plataforma::sqlOrdenNombre("Tipo") + " LIMIT 1",
               {plataforma::claveNombre(tipo)})
        .toString();
}

// Exits are stored as negative quantities, hence the minus: -2 and -3 count as 5 sold. There is no
// WHERE on Vinos itself, so that counts left from an earlier period are reset to 0. Only the first
// ten characters of the date are compared, so an exit on the last day counts even with a time
// behind it.
void Calcular_botellas_vendidas(plataforma::ConexionBD& bd, const QDate& inicio, const QDate& fin) {
    plataforma::Transaccion t(bd);
    bd.ejecutar("UPDATE Vinos SET vendidas = COALESCE((SELECT -SUM(a.Cantidad) FROM Almacen_vinos AS a "
                "WHERE a.ID_VINO = Vinos.Idvino AND a.Cantidad < 0 AND substr(a.Fecha, 1, 10) >= ? "
                "AND substr(a.Fecha, 1, 10) <= ?), 0)",
                {plataforma::FechaBD(inicio), plataforma::FechaBD(fin)});
    t.confirmar();
}

// One pass over the exits, grouped by hand: ORDER BY a.ID_VINO is required, because a new result
// row starts whenever the key changes. A price missing in the exit falls back to the wine's and
// then to 0. The join leaves out movements whose wine no longer exists.
QList<VentasVino> ventasVinos(plataforma::ConexionBD& bd, const QDate& inicio, const QDate& fin) {
    QSqlQuery q = bd.consulta("SELECT a.ID_VINO, -a.Cantidad, COALESCE(a.Precio_venta, v.precioventa, 0), "
                              "COALESCE(a.Precio_costo, v.preciocosto, 0) FROM Almacen_vinos AS a "
                              "JOIN Vinos AS v ON v.Idvino = a.ID_VINO WHERE a.Cantidad < 0 AND "
                              "substr(a.Fecha, 1, 10) >= ? AND substr(a.Fecha, 1, 10) <= ? ORDER BY a.ID_VINO, a.rowid",
                              {plataforma::FechaBD(inicio), plataforma::FechaBD(fin)});
    QList<VentasVino> r;
    // The sale price per bottle is in cents, the cost price has up to four decimals: each as the
    // wine window shows it. A wine's row adds its exits' bottles × price exactly and is rounded
    // to cents once.
    double facturado = 0, coste = 0;
    while (plataforma::siguienteFila(q)) {
        const qint64 id = q.value(0).toLongLong();
        // The running sums belong to the wine in progress and must restart with it, or its sales
        // would include those of the wine before.
        if (r.isEmpty() || r.last().idVino != id) {
            r.append(VentasVino{id});
            facturado = coste = 0;
        }
        VentasVino& v = r.last();
        const qint64 botellas = q.value(1).toLongLong();
        v.vendidas += botellas;
        facturado += double(botellas) * plataforma::redondear(q.value(2).toDouble(), 2);
        coste += double(botellas) * plataforma::precioCompra(q.value(3).toDouble());
        // The figures are rounded afresh from the exact sums on each pass, never added to one
        // another. Three exits of one bottle at 0,1240 cost 0.372, shown as 0.37; adding rounded
        // amounts would give 0.36.
        v.facturado = plataforma::redondear(facturado, 2);
        v.coste = plataforma::redondear(coste, 2);
        // Taken from the two rounded figures, so that the three amounts of a row agree to the
        // cent.
        v.ganancia = plataforma::redondear(v.facturado - v.coste, 2);
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Grape varieties

int VariedadesVino::buscar(qint64 iduva, int salvo) const {
    // `salvo` lets a row being edited keep its own variety without being reported as a repeat; its
    // default of -1 matches no row.
    for (int i = 0; i < filas_.size(); ++i)
        if (i != salvo && filas_[i].iduva == iduva) return i;
    return -1;
}

// Adds without looking for a repeat; buscar tells beforehand whether the variety is already in the
// list.
int VariedadesVino::anadir(const Variedad& v) {
    filas_ << v;
    return int(filas_.size()) - 1;
}

// The row's tick is left as it was, and an index outside the list is ignored.
void VariedadesVino::cambiar(int i, qint64 iduva, const QString& nombre, int porcentaje) {
    if (i < 0 || i >= filas_.size()) return;
    filas_[i].iduva = iduva;
    filas_[i].nombre = nombre;
    filas_[i].porcentaje = porcentaje;
}

bool VariedadesVino::alternarMarca(int i) { return alternar(filas_, i); }
int VariedadesVino::marcadas() const { return contarMarcadas(filas_); }

void VariedadesVino::leer(plataforma::ConexionBD& bd, qint64 idVino) {
    filas_.clear();
    QSqlQuery q = bd.consulta("SELECT iduva, tantoporciento FROM Vinovariedad WHERE idvino = ? ORDER BY rowid", {idVino});
    while (plataforma::siguienteFila(q)) {
        Variedad v;
        v.iduva = q.value(0).toLongLong();
        v.nombre = Nombre_Uva(bd, v.iduva);
        v.porcentaje = q.value(1).toInt();
        filas_ << v;
    }
}

// Each row is checked on its own: one for which registroVigente answers false is left out, and the
// others are still written.
void VariedadesVino::escribir(plataforma::ConexionBD& bd, qint64 idVino) const {
    bd.ejecutar("DELETE FROM Vinovariedad WHERE idvino = ?", {idVino});
    for (const Variedad& v : filas_)
        if (registro::registroVigente(bd, "Vinovariedad", "iduva", v.iduva, v.nombre))
            bd.ejecutar("INSERT INTO Vinovariedad (idvino, iduva, tantoporciento) VALUES (?, ?, ?)",
                    {idVino, v.iduva, v.porcentaje});
}

// The query yields one row in every case. The first column is Null for an unknown key, and the
// second tells that case apart from a table with no varieties.
QString Nombre_Uva(plataforma::ConexionBD& bd, qint64 iduva) {
    QSqlQuery q = bd.consulta("SELECT (SELECT variedad FROM variedaduva WHERE iduva = ?), "
                              "EXISTS (SELECT 1 FROM variedaduva)",
                              {iduva});
    if (!plataforma::siguienteFila(q) || !q.value(1).toBool()) return QString();
    const QString n = q.value(0).toString();
    return n.isEmpty() ? QString(" ") : n;
}

// ---------------------------------------------------------------------------------------------
// Distributors

int DistribuidoresVino::buscar(qint64 idProveedor) const {
    for (int i = 0; i < filas_.size(); ++i)
        if (filas_[i].idProveedor == idProveedor) return i;
    return -1;
}

int DistribuidoresVino::anadir(const Distribuidor& d) {
    filas_ << d;
    return int(filas_.size()) - 1;
}

int DistribuidoresVino::quitarMarcadas() { return quitar(filas_); }
bool DistribuidoresVino::alternarMarca(int i) { return alternar(filas_, i); }
int DistribuidoresVino::marcadas() const { return contarMarcadas(filas_); }

void DistribuidoresVino::leer(plataforma::ConexionBD& bd, qint64 idVino, const QString& precioFicha) {
    filas_.clear();
    // The quoted names with a dot are single column names of informe_provvino, not a table and its
    // column; without the quotes they would be read as the latter.
    QSqlQuery q = bd.consulta(
        "SELECT \"provvino.IDPROVEEDOR\", PROVEEDOR, Personadecontacto, TELEFONO, costo FROM informe_provvino "
        "WHERE \"Vinos.IDVINO\" = ? ORDER BY " +
            plataforma::sqlOrdenNombre("PROVEEDOR"),
        {idVino});
    while (plataforma::siguienteFila(q)) {
        Distribuidor d;
        d.idProveedor = q.value(0).toLongLong();
        d.nombre = q.value(1).toString();
        d.contacto = q.value(2).toString();
        d.telefono = q.value(3).toString();
        // Once shown, the card's price is an ordinary price of the row: escribir hands it on as
        // the supplier's own.
        d.precio = q.value(4).isNull() ? precioFicha : plataforma::TextoPrecioCompra(q.value(4).toDouble());
        filas_ << d;
    }
}

void DistribuidoresVino::escribir(plataforma::ConexionBD& bd, qint64 idVino) const {
    QList<productos::PrecioFila> precios;
    // The contact and telephone are for display only and are not handed to the writer.
    for (const Distribuidor& d : filas_) precios << productos::PrecioFila{d.idProveedor, d.precio, QVariant(), d.nombre};
    productos::EscritorPrecios::porVino(bd, idVino, precios);
}

// ---------------------------------------------------------------------------------------------
// The card

bool GuardadoVino::esAnada(const QString& texto) {
    // A year of four digits, or 0: no vintage.
    static const QRegularExpression anio("^([1-9][0-9]{3}|0+)$");
    // "1998", " 1998 ", "0" and "000" pass; "98" and "0998" do not.
    return anio.match(texto.trimmed()).hasMatch();
}

// The sign is taken off first and put back on the number, so the reader only sees the digits: "-5"
// is read as 5 and returned as -5.
std::optional<QVariant> leerStock(const QString& texto) {
    QString t = texto.trimmed();
    const bool negativo = t.startsWith(u'-');
    if (negativo) t.remove(0, 1);
    // Without this test a lone "-" would go on as an empty text and pass for an empty box.
    if (negativo && t.isEmpty()) return std::nullopt;
    std::optional<QVariant> v = plataforma::leerValor(plataforma::TipoValor::Entero, t);
    if (negativo && v && !v->isNull()) *v = -v->toLongLong();
    return v;
}

QStringList GuardadoVino::camposNoValidos(const FichaVino& f) {
    QStringList r;
    // Read strictly: "2,5" bottles or "12abc" is refused, never stored as 25 or 12. The stock
    // may be below zero (movements out), the vintage and the prices not.
    const QString anada = f.anada.trimmed();
    // An empty vintage is allowed and is stored as Null.
    if (!anada.isEmpty() && !esAnada(anada)) r << "Añada";
    if (!leerStock(f.stock)) r << "Stock";
    // Hides the file's function of the same name: here `precio` checks a text instead of
    // formatting a number. An empty price passes, a negative one does not.
    auto precio = [](const QString& t) {
        if (t.trimmed().isEmpty()) return true;
        const std::optional<double> v = plataforma::LeerNumeroEstricto(t);
        return v && *v >= 0;
    };
    if (!precio(f.precioVenta)) r << "Precio de Venta";
    if (!precio(f.precioCosto)) r << "Precio medio de compra";
    return r;
}

// The key is bound twice because the placeholders are positional. For a new wine the IS NULL test
// is what makes the condition true, since comparing Idvino with Null never is.
bool GuardadoVino::duplicado(plataforma::ConexionBD& bd, const QString& nombre, const QString& volumen,
                             const QVariant& id) {
    return bd.hayFilas("SELECT 1 FROM Vinos WHERE " + plataforma::sqlMismoNombre("nombre") +
                           " AND " + plataforma::sqlMismoNombre("volbotellas") +
                           " AND (? IS NULL OR Idvino <> ?) LIMIT 1",
                       {plataforma::claveNombre(nombre), plataforma::claveNombre(volumen), id, id});
}

qint64 GuardadoVino::escribir(plataforma::ConexionBD& bd, const FichaVino& f, const QVariant& id) {
    auto textoONulo = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    // A volume made only of spaces becomes Null; any other is stored with its spaces, as typed.
    auto recortadoONulo = [](const QString& t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t); };
    // The winery by the key the window kept; one deleted meanwhile leaves the wine without
    // winery, and the save names it.
    const QVariant bodega = registro::claveVigente(bd, "Vinos", "idbodega", f.idBodega, f.bodega);
    // These fifteen values must stay in the order of `columnas` and of the UPDATE below, so a new
    // column means changing all of them and the INSERT's placeholders. A `decantacion` or
    // `incluirCarta` other than "Sí", the blank included, is stored as 0. A valid `venta` wins
    // over the text of the sale price.
    const QVariantList valores{textoONulo(f.nombre),
                               f.anada.trimmed().isEmpty() ? QVariant()
                                                           : QVariant(plataforma::LeerEnteroEstricto(f.anada).value_or(0)),
                               recortadoONulo(f.volumen),
                               textoONulo(f.denominacion),
                               textoONulo(f.zona),
                               textoONulo(f.clasificacion),
                               f.decantacion == "Sí" ? 1 : 0,
                               f.venta.isValid() ? f.venta
                                                 : plataforma::valorAGuardar(f.precioVenta, QString(), QVariant(),
                                                                             plataforma::TipoValor::PrecioVenta),
                               precioCompraAGuardar(f.precioCosto, f.costo),
                               leerStock(f.stock).value_or(QVariant()).toLongLong(),
                               textoONulo(f.tipoCopa),
                               bodega,
                               textoONulo(f.observaciones),
                               textoONulo(f.otros),
                               f.incluirCarta == "Sí" ? "1" : "0"};
    const QString columnas =
        "nombre, \"añada\", volbotellas, denominacionorigen, zona, clasificacionvino, decantacion, precioventa, "
        "preciocosto, numbotellas, Tipodecopa, idbodega, observaciones, otros, incluir_carta";
    // From here on 0 stands for "no stored row" and leads to the INSERT.
    qint64 clave = id.isNull() ? 0 : id.toLongLong();
    // A stored wine that another copy removed meanwhile is written again under a new key.
    if (clave != 0 && !bd.hayFilas("SELECT 1 FROM Vinos WHERE Idvino = ?", {clave})) clave = 0;
    if (clave == 0) {
        clave = bd.siguienteId("Vinos", "Idvino");
        QVariantList v{clave};
        v << valores;
        bd.ejecutar("INSERT INTO Vinos (Idvino, " + columnas + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    v);
    } else {
        // The key goes last here, for the WHERE, while the INSERT takes it first.
        QVariantList v = valores;
        v << clave;
        bd.ejecutar(
            "UPDATE Vinos SET nombre = ?, \"añada\" = ?, volbotellas = ?, denominacionorigen = ?, zona = ?, "
            "clasificacionvino = ?, decantacion = ?, precioventa = ?, preciocosto = ?, numbotellas = ?, Tipodecopa = ?, "
            "idbodega = ?, observaciones = ?, otros = ?, incluir_carta = ? WHERE Idvino = ?",
            v);
    }
    // The lists are written after the wine row because only now is the key final: it may be a new
    // one, different from `id`. Each list replaces all its rows, so the card must arrive with its
    // three lists complete.
    VariedadesVino variedades;
    variedades.establecer(f.variedades);
    variedades.escribir(bd, clave);
    DistribuidoresVino distribuidores;
    distribuidores.establecer(f.distribuidores);
    distribuidores.escribir(bd, clave);
    AlmacenVino almacen;
    almacen.establecer(f.movimientos);
    almacen.escribir(bd, clave);
    return clave;
}

// The dependent rows go before the wine, so at no step do they name a wine that is gone. With the
// movements its past sales go too, and ventasVinos no longer reports them.
void GuardadoVino::borrar(plataforma::ConexionBD& bd, qint64 id) {
    bd.ejecutar("DELETE FROM Vinovariedad WHERE idvino = ?", {id});
    bd.ejecutar("DELETE FROM PROVVINO WHERE IDVINO = ?", {id});
    bd.ejecutar("DELETE FROM Almacen_vinos WHERE ID_VINO = ?", {id});
    bd.ejecutar("DELETE FROM Vinos WHERE Idvino = ?", {id});
}

// These are the same four tables that borrar empties for a wine. `vendidas` is excluded because
// Calcular_botellas_vendidas rewrites it for all wines, and running it would otherwise look like a
// change to the card.
QList<registro::FilasRegistro> GuardadoVino::filasRegistro() {
    return {{"Vinos", "Idvino", QString(), {"vendidas"}},
            {"Vinovariedad", "idvino"},
            {"PROVVINO", "IDVINO"},
            {"Almacen_vinos", "ID_VINO"}};
}

// The order is a contract: escribirBodega matches its texts to these names by position. Its INSERT
// has nine fixed placeholders, the key and these eight, so a column added here needs one more
// there.
const QStringList& columnasBodega() {
    static const QStringList c{"nombrebodega", "pueblo", "ciudad", "direccion", "telefono", "fax", "email", "www"};
    return c;
}

qint64 escribirBodega(plataforma::ConexionBD& bd, const QStringList& textos, qint64 id) {
    QVariantList valores;
    for (int i = 0; i < columnasBodega().size(); ++i) {
        // value() gives an empty text past the end of the list, so a list that is too short stores
        // Null in the remaining columns.
        const QString t = textos.value(i);
        valores << (t.isEmpty() ? QVariant() : QVariant(t));
    }
    if (id != 0 && !bd.hayFilas("SELECT 1 FROM Bodega WHERE IdBodega = ?", {id})) id = 0;
    if (id == 0) {
        id = bd.siguienteId("Bodega", "IdBodega");
        bd.ejecutar("INSERT INTO Bodega (IdBodega, " + columnasBodega().join(", ") + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    QVariantList{id} + valores);
    } else {
        // The separator puts " = ?" after each name but the last, which gets its own from the text
        // that follows; the key then fills the WHERE.
        bd.ejecutar("UPDATE Bodega SET " + columnasBodega().join(" = ?, ") + " = ? WHERE IdBodega = ?",
                    valores + QVariantList{id});
    }
    return id;
}

// The wines let go of the winery first, so none is left pointing at a deleted key.
void borrarBodega(plataforma::ConexionBD& bd, qint64 id) {
    bd.ejecutar("UPDATE Vinos SET idbodega = NULL WHERE idbodega = ?", {id});
    bd.ejecutar("DELETE FROM Bodega WHERE IdBodega = ?", {id});
}

// A winery stored without a name also gives " ", the same text the wine card uses for no winery.
QString Nombre_Bodega(plataforma::ConexionBD& bd, qint64 id) {
    const QVariant n = bd.valor("SELECT nombrebodega FROM Bodega WHERE IdBodega = ?", {id});
    return n.isNull() || n.toString().isEmpty() ? QString(" ") : n.toString();
}

}  // namespace vinoteca
