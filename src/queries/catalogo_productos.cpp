// The product query window's catalogue.
#include "catalogo.h"

#include "partners/consultas.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "products/catalogo.h"
#include "sheets/consultas_ficha.h"

#include <QSqlQuery>

namespace consultas {

using detalle_catalogo::columna;
using detalle_catalogo::consultaFija;
using detalle_catalogo::consultaPorNombre;
using detalle_catalogo::preguntarLista;
using detalle_catalogo::texto;

namespace {

// Base for the columns of this window. The visible shares add up to 100 in each layout: 65 + 15 +
// 20 for products, or a single column of 100.
constexpr int kBase = 5465;

QList<ColumnaResultado> listaProductos() {
    return {columna("ID", kBase, 0), columna("NOMBRE DEL PRODUCTO", kBase, 65, kAlinDefecto, kAlinIzquierda),
            columna("PRECIO", kBase, 15, kAlinCentroArriba, kAlinDerecha),
            columna("UNIDAD", kBase, 20, kAlinCentroArriba, kAlinDerecha)};
}

// Rows of (id, name, price, unit).
void rellenarProductos(plataforma::ConexionBD& bd, Ejecucion& e) {
    // The statements that use this fill differ in their price column (preciomediodecompra or
    // costo), but they put it third, after id and name and before the unit; the cells are read by
    // those positions.
    e.resultado.disponer(listaProductos());
    QSqlQuery q = bd.consulta(e.sql, e.valores);
    const QString sinUnidad = QStringLiteral("-");
    while (plataforma::siguienteFila(q)) {
        // The purchase price with its sub-cent digits; an empty or missing price shows 0,00.
        const QString unidad = texto(q.value(3));
        // A product without unit shows "-", so the cell is not left blank.
        e.resultado.anadirFila({texto(q.value(0)), texto(q.value(1)), plataforma::TextoPrecioCompra(q.value(2).toDouble()),
                                unidad.isEmpty() ? sinUnidad : unidad});
    }
}

// Ends in a space for the WHERE that follows. PRODUCTOS has no alias on purpose: kUsado refers to
// the outer row by that name, and giving the table an alias here would break it.
const QString kSelectProductos = "SELECT IDPRODUCTO, PRODUCTO, preciomediodecompra, UNIDADES FROM PRODUCTOS ";
// True when at least one sheet line has the product. EXISTS adds no rows, so a product on ten
// sheets is still listed once, and the same text preceded by NOT gives the opposite query.
const QString kUsado = "EXISTS (SELECT 1 FROM FICHASPRODUCTO f WHERE f.IDPRODUCTO = PRODUCTOS.IDPRODUCTO)";

EntradaCatalogo sinPregunta(const QString& nombre, const QString& sql, const QString& titulo) {
    return consultaFija(nombre, sql, titulo, "Consultas_Productos_3Col.rpt", rellenarProductos, Destino::Productos);
}

// A picker answer that chooses something: "|" and "" end the run.
bool elegir(const QString& titulo, const QString& pregunta, const QString& tabla, const QString& campo, QString& r) {
    // The answer may be empty even when preguntarLista returns true. Elsewhere that can mean
    // "all", but the queries that call this one need a name to search for, so an empty one ends
    // the run.
    return preguntarLista(titulo, pregunta, tabla, campo, r) && !r.isEmpty();
}

Catalogo construir() {
    Catalogo k;
    k.ventana = "Cs_Productos";
    k.caption = " Consulta de Productos";
    k.tituloMensaje = "Consulta de Productos";
    k.palabraCuenta = "Nº Resultados: ";
    k.ayuda = "consulta_productos";
    k.ancho = 5985;
    k.anchoConsulta = 3495, k.xEjecutar = 3720, k.anchoTabla = 5715, k.anchoEspera = 5040, k.xCuenta = 2760;

    // NUMPRODUCTO <> 0 is repeated in the three general lists and in the product picker below;
    // rows numbered 0 must stay out of all four.
    k.consultas << sinPregunta(
        "Todos los Productos",
        kSelectProductos + "WHERE NUMPRODUCTO <> 0 ORDER BY " + plataforma::sqlOrdenNombre("PRODUCTO"), "PRODUCTOS");
    k.consultas << sinPregunta("Productos usados en el Restaurante",
                               kSelectProductos + "WHERE " + kUsado + " AND NUMPRODUCTO <> 0 ORDER BY " +
                                   plataforma::sqlOrdenNombre("PRODUCTO"),
                               "PRODUCTOS USADOS EN EL RESTAURANTE");
    // "Not used" by NOT EXISTS: a line without product takes no product off the list.
    k.consultas << sinPregunta("Productos NO usados en el Restaurante",
                               kSelectProductos + "WHERE NOT " + kUsado + " AND NUMPRODUCTO <> 0 ORDER BY " +
                                   plataforma::sqlOrdenNombre("PRODUCTO"),
                               "PRODUCTOS NO USADOS EN EL RESTAURANTE");

    // "Productos.IDPRODUCTO" is quoted as a whole because it is a single column name containing a
    // dot, not a table and its column. The price here is costo, taken from informe_prodpro,
    // instead of the product's average.
    k.consultas << consultaPorNombre(
        "Productos que sirve un Proveedor",
        "A continuación, seleccione el Proveedor cuyos productos desea consultar:", "SELECT * FROM [Proveedores]",
        "PROVEEDOR",
        "SELECT \"Productos.IDPRODUCTO\", PRODUCTO, costo, UNIDADES FROM informe_prodpro WHERE " +
            detalle_catalogo::nombreElegido("PROVEEDOR") + " ORDER BY " + plataforma::sqlOrdenNombre("PRODUCTO"),
        "PRODUCTOS QUE SIRVE EL PROVEEDOR", "Consultas_Productos_3Col.rpt", rellenarProductos, Destino::Productos);

    EntradaCatalogo c5;
    c5.nombre = "Familias";
    // This query asks nothing and takes no values. It sets detalleVisible to false and is the one
    // entry here without a destino.
    c5.preparar = [](Ejecucion& e, MemoriaVentana&) {
        e.sql = "SELECT NUMFAMILIA, FAMILIA FROM FAMILIA ORDER BY " + plataforma::sqlOrdenNombre("FAMILIA");
        e.titulo = "RELACIÓN DE FAMILIAS DE PRODUCTOS";
        e.informe = "Consultas_Productos_1Col.rpt";
        e.detalleVisible = false;
        return true;
    };
    c5.rellenar = [](plataforma::ConexionBD& bd, Ejecucion& e) {
        e.resultado.disponer({columna("IDFAMILIA", kBase, 0), columna("FAMILIA", kBase, 100)});
        QSqlQuery q = bd.consulta(e.sql);
        while (plataforma::siguienteFila(q)) {
            const int f = e.resultado.anadirFila();
            // Read through double so that a key held as 3000.0 is written as "3000", with no
            // decimals.
            e.resultado.escribir(f, 0, QString::number(qint64(q.value(0).toDouble())));
            const QString fam = texto(q.value(1));
            e.resultado.escribir(f, 1, fam.isEmpty() ? QString("-") : fam);
        }
    };
    k.consultas << c5;

    EntradaCatalogo c6;
    c6.nombre = "Productos de una Familia";
    // Copies the name into the lambda, since c6 is a local variable that no longer exists when the
    // query runs.
    c6.preparar = [n = c6.nombre](Ejecucion& e, MemoriaVentana&) {
        QString r;
        if (!elegir(n, "A continuación, seleccione la Familia cuyos productos desea consultar:",
                    "SELECT * FROM [FAMILIA]", "FAMILIA", r))
            return false;
        const qint64 f = productos::Id_Familia(r).toLongLong();
        e.sql = kSelectProductos + "WHERE NUMPRODUCTO >= ? AND NUMPRODUCTO < ? ORDER BY rowid";
        // A family owns the thousand numbers that start at its own: family 3000 takes 3000 to
        // 3999, and 4000 is left out because the upper bound is exclusive.
        e.valores = {f, f + 1000};
        e.titulo = "PRODUCTOS DE LA FAMILIA '" + r.toUpper() + "'";
        e.informe = "Consultas_Productos_3Col.rpt";
        return true;
    };
    c6.rellenar = rellenarProductos;
    c6.destino = Destino::Productos;
    k.consultas << c6;

    EntradaCatalogo c7;
    c7.nombre = "Platos en que aparece un Producto";
    c7.preparar = [n = c7.nombre](Ejecucion& e, MemoriaVentana&) {
        QString r;
        if (!elegir(n, "A continuación, seleccione el Producto cuyos platos desea consultar:",
                    "SELECT * FROM [Productos] WHERE [NUMPRODUCTO]<>0", "Producto", r))
            return false;
        // For now the value is the product's name, a string. It must be turned into a key before
        // the statement runs, because IDPRODUCTO = ? compares keys.
        e.valores = {r};  // the product is looked up by name at the fill
        e.sql = "SELECT IDFICHA FROM FICHASPRODUCTO WHERE IDPRODUCTO = ? ORDER BY rowid";
        e.titulo = "PLATOS EN LOS QUE APARECE EL PRODUCTO '" + r.toUpper() + "'";
        e.informe = "Consultas_Productos_1Col.rpt";
        return true;
    };
    c7.rellenar = [](plataforma::ConexionBD& bd, Ejecucion& e) {
        e.resultado.disponer({columna("IDFICHA", kBase, 0), columna("NOMBRE DEL PLATO", kBase, 100)});
        // The type tells whether the lookup is still due: a string is replaced by the product's
        // id, in the run itself. If the same Ejecucion is filled again, it already holds the
        // number and goes straight to the query.
        if (!e.valores.isEmpty() && e.valores[0].typeId() == QMetaType::QString)
            e.valores = {fichas::Id_producto(bd, e.valores[0].toString()).id};
        QSqlQuery q = bd.consulta(e.sql, e.valores);
        while (plataforma::siguienteFila(q)) {
            const int f = e.resultado.anadirFila();
            const qint64 id = q.value(0).toLongLong();
            e.resultado.escribir(f, 0, QString::number(id));
            // The statement brings only sheet ids, so the name of each dish is looked up row by
            // row on the same connection.
            e.resultado.escribir(f, 1, socios::Nombre_Ficha(bd, id));
        }
    };
    // The rows carry sheet ids, not product ids, so this query leads to the sheets.
    c7.destino = Destino::Fichas;
    k.consultas << c7;
    return k;
}

}  // namespace

const Catalogo& catalogoProductos() {
    // Built on the first call and kept from then on. construir() reads kSelectProductos and
    // kUsado, which are set during static initialisation, so no static initialiser in another file
    // should call this.
    static const Catalogo k = construir();
    return k;
}

}  // namespace consultas
