// The supplier and client query windows' catalogues.
#include "catalogo.h"

#include "partners/clientes_datos.h"
#include "platform/nombres.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "shell/dialogos.h"
#include "shell/preguntar_item.h"

#include <QSqlQuery>

namespace consultas {

using detalle_catalogo::columna;
using detalle_catalogo::consultaFija;
using detalle_catalogo::consultaPorNombre;
using detalle_catalogo::texto;

namespace {

// Base for both supplier layouts, whose shares add up to 100 with or without the price: 35 + 25 +
// 15 + 25, or 35 + 24 + 12 + 20 + 9.
constexpr int kBaseProveedores = 8225;

// Both layouts have six columns in the same order. Without prices the sixth stays with a share of
// 0, so the indexes used by the fill hold in either case.
QList<ColumnaResultado> contactos(bool conPrecio) {
    const int b = kBaseProveedores;
    if (!conPrecio)
        return {columna("ID", b, 0), columna("PROVEEDOR", b, 35, kAlinDefecto, kAlinIzquierda),
                columna("PERSONA DE CONTACTO", b, 25, kAlinDefecto, kAlinIzquierda),
                columna("TELÉFONO", b, 15, kAlinDefecto, kAlinIzquierda),
                columna("TIPO DE PRODUCTO", b, 25, kAlinDefecto, kAlinIzquierda), columna("PVP", b, 0)};
    return {columna("ID", b, 0), columna("PROVEEDOR", b, 35, kAlinDefecto, kAlinIzquierda),
            columna("PERSONA DE CONTACTO", b, 24, kAlinDefecto, kAlinIzquierda),
            columna("TELÉFONO", b, 12, kAlinDefecto, kAlinIzquierda),
            columna("TIPO DE PRODUCTO", b, 20, kAlinDefecto, kAlinIzquierda),
            columna("PVP ", b, 9, kAlinDerecha, kAlinDerecha)};
}

// Rows of (id, supplier, contact, telephone, family[, price, unit]).
void rellenarProveedores(plataforma::ConexionBD& bd, Ejecucion& e, bool conPrecio, bool conUnidad) {
    // `conPrecio` selects the layout and also whether column 5 is written; the statement must
    // supply a sixth value when it is true.
    e.resultado.disponer(contactos(conPrecio));
    // Cleared on each fill, so that the unit of an earlier run does not remain beside a result
    // with no rows or no unit.
    e.nota.clear();
    QSqlQuery q = bd.consulta(e.sql, e.valores);
    bool primera = true;
    while (plataforma::siguienteFila(q)) {
        const int f = e.resultado.anadirFila();
        // The first five values go to the cells of the same index, so every supplier statement has
        // to begin with id, supplier, contact, telephone and family.
        for (int c = 0; c < 5; ++c) e.resultado.escribir(f, c, texto(q.value(c)));
        // A missing cost shows "¿?" and not a zero, which would read as a real price; a stored 0
        // still goes through TextoPrecioCompra.
        if (conPrecio)
            e.resultado.escribir(f, 5, texto(q.value(5)).isEmpty() ? QString("¿?")
                                                                   : plataforma::TextoPrecioCompra(q.value(5).toDouble()));
        // The note takes the unit of the first row for the whole list. It reads the seventh value,
        // so `conUnidad` may be true only for a statement that selects UNIDADES after the cost.
        if (conUnidad && primera) e.nota = "Unidad tenida en cuenta en el PVP ---> " + texto(q.value(6));
        primera = false;
    }
}

const QString kSelectProveedores =
    "SELECT IDPROVEEDOR, PROVEEDOR, Personadecontacto, Telefono, TIPODEPRODUCTO FROM PROVEEDORES ";
// Refers to the outer row as PROVEEDORES, so kSelectProveedores must keep that table without an
// alias. As a condition and not a join, it lists a supplier once however many products it has.
const QString kTieneProductos = "EXISTS (SELECT 1 FROM PRODPRO p WHERE p.IDPROVEEDOR = PROVEEDORES.IDPROVEEDOR)";

// For lists that ask nothing and show no prices; both flags are therefore fixed to false.
EntradaCatalogo proveedores(const QString& nombre, const QString& sql, const QString& titulo) {
    return consultaFija(
        nombre, sql, titulo, "Consultas_Proveedores_4Col.rpt",
        [](plataforma::ConexionBD& bd, Ejecucion& e) { rellenarProveedores(bd, e, false, false); }, Destino::Proveedores);
}

// The two flags describe the shape of `sql`: five columns need false and false, a sixth with the
// cost allows `conPrecio`, and a seventh with the unit allows `conUnidad`. They are captured by
// value because the fill runs long after this call returns.
EntradaCatalogo porNombre(const QString& nombre, const QString& pregunta, const QString& tabla, const QString& campo,
                          const QString& sql, const QString& titulo, const QString& informe, bool conPrecio,
                          bool conUnidad) {
    return consultaPorNombre(
        nombre, pregunta, tabla, campo, sql, titulo, informe,
        [conPrecio, conUnidad](plataforma::ConexionBD& bd, Ejecucion& e) {
            rellenarProveedores(bd, e, conPrecio, conUnidad);
        },
        Destino::Proveedores);
}

// The entries keep this order in the catalogue. They share one fill and lead to the suppliers,
// since the first column of each statement is a supplier id.
Catalogo construirProveedores() {
    Catalogo k;
    k.ventana = "Cs_Proveedores";
    k.caption = " Consulta de Proveedores";
    k.tituloMensaje = "Consulta de Proveedores";
    k.palabraCuenta = "Nº de Resultados: ";
    k.ayuda = "consulta_proveedores";
    k.ancho = 8760;
    k.anchoConsulta = 6255, k.xEjecutar = 6480, k.anchoTabla = 8475, k.anchoEspera = 6480, k.xCuenta = 5520;
    k.conUnidad = true;
    k.consultas << proveedores("Todos los Proveedores",
                               kSelectProveedores + "ORDER BY " + plataforma::sqlOrdenNombre("PROVEEDOR"),
                               "PROVEEDORES");
    // The choices come from the suppliers' own TIPODEPRODUCTO and not from the table of families,
    // so a family that no supplier has is not offered.
    k.consultas << porNombre("Proveedores de una Familia de Productos",
                             "A continuación, seleccione la Familia de Productos cuyos proveedores desea consultar:",
                             shell::sqlNombresUnaVez("PROVEEDORES", "TIPODEPRODUCTO"), "TIPODEPRODUCTO",
                             kSelectProveedores + "WHERE " + detalle_catalogo::nombreElegido("TIPODEPRODUCTO") +
                                 " ORDER BY " + plataforma::sqlOrdenNombre("PROVEEDOR"),
                             "PROVEEDORES QUE SIRVEN LA FAMILIA DE PRODUCTOS", "Consultas_Proveedores_4Col.rpt", false,
                             false);
    k.consultas << proveedores(
        "Proveedores que tienen Productos",
        kSelectProveedores + "WHERE " + kTieneProductos + " ORDER BY " + plataforma::sqlOrdenNombre("PROVEEDOR"),
        "PROVEEDORES QUE TIENEN PRODUCTOS");
    k.consultas << proveedores(
        "Proveedores que NO tienen Productos",
        kSelectProveedores + "WHERE NOT " + kTieneProductos + " ORDER BY " + plataforma::sqlOrdenNombre("PROVEEDOR"),
        "PROVEEDORES QUE NO TIENEN PRODUCTOS");
    // The one statement with all seven columns, hence true and true. "Prodpro.IDPROVEEDOR" is
    // quoted as a whole because the dot is part of the column's name.
    k.consultas << porNombre("Proveedores que sirven un Producto",
                             "A continuación, seleccione el Producto cuyos proveedores desea consultar:",
                             "SELECT * FROM [Productos] WHERE [NUMPRODUCTO]<>0", "PRODUCTO",
                             "SELECT \"Prodpro.IDPROVEEDOR\", PROVEEDOR, Personadecontacto, TELEFONO, TIPODEPRODUCTO, "
                             "costo, UNIDADES FROM informe_prodpro WHERE " +
                                 detalle_catalogo::nombreElegido("PRODUCTO") + " ORDER BY " +
                                 plataforma::sqlOrdenNombre("PROVEEDOR"),
                             "PROVEEDORES QUE SIRVEN EL PRODUCTO", "Consultas_Proveedores_5Col.rpt", true, true);
    // Stops at costo, the sixth column. With `conUnidad` set to true the fill would look for a
    // seventh value that this statement does not select.
    k.consultas << porNombre(
        "Proveedores que sirven un Vino", "A continuación, seleccione el Vino cuyos proveedores desea consultar:",
        "SELECT * FROM [Vinos] WHERE [NOMBRE]<>''", "NOMBRE",
        "SELECT \"provvino.IDPROVEEDOR\", PROVEEDOR, Personadecontacto, TELEFONO, TIPODEPRODUCTO, "
        "costo FROM informe_provvino WHERE " +
            detalle_catalogo::nombreElegido("NOMBRE") + " ORDER BY " + plataforma::sqlOrdenNombre("PROVEEDOR"),
        "PROVEEDORES QUE SIRVEN EL VINO", "Consultas_Proveedores_5Col.rpt", true, false);
    return k;
}

// ---- Clients ----------------------------------------------------------------------------------

constexpr int kBaseClientes = 6785;

// Two queries of different kinds: the first lists clients, the second the menus of one client, so
// each has its own fill and its own destination.
Catalogo construirClientes() {
    Catalogo k;
    k.ventana = "Cs_Clientes";
    k.caption = " Consulta de Clientes";
    k.tituloMensaje = "Consulta de Clientes";
    k.palabraCuenta = "Nº de Resultados: ";
    k.ayuda = "consulta_clientes";
    k.conExplicacion = true;

    EntradaCatalogo c1;
    c1.nombre = "Todos los Clientes";
    // Sorted by surnames and then by name, although the list shows the name first; the order on
    // screen therefore follows the second part of the text.
    c1.preparar = [](Ejecucion& e, MemoriaVentana&) {
        // The reserved client row (key 0) is never listed.
        e.sql =
            "SELECT IdClientes, nombre, apellido1, apellido2, telefono, ciudad FROM CLIENTES "
            "WHERE IdClientes <> 0 ORDER BY " +
            plataforma::sqlOrdenNombre("apellido1") + ", " + plataforma::sqlOrdenNombre("apellido2") + ", " +
            plataforma::sqlOrdenNombre("nombre");
        e.informe = "Consultas_Clientes_3Col.rpt";
        e.titulo = "CLIENTES DEL RESTAURANTE";
        return true;
    };
    c1.rellenar = [](plataforma::ConexionBD& bd, Ejecucion& e) {
        const int b = kBaseClientes;
        e.resultado.disponer({columna("ID", b, 0), columna("NOMBRE DEL CLIENTE", b, 55, kAlinDefecto, kAlinIzquierda),
                              columna("CIUDAD", b, 23, kAlinDefecto, kAlinIzquierda),
                              columna("TELÉFONO", b, 22, kAlinDefecto, kAlinIzquierda)});
        QSqlQuery q = bd.consulta(e.sql);
        while (plataforma::siguienteFila(q)) {
            // Each value read once: 20 000 clients.
            QString n = texto(q.value(1));
            // Adds the surnames with a space before each, skipping the empty ones: "X", "" and "Z"
            // give "X Z", without a double space. A client with neither surname shows just the
            // name.
            for (int c : {2, 3}) {
                const QString parte = texto(q.value(c));
                if (!parte.isEmpty()) n += u' ' + parte;
            }
            // City and telephone change places here: the statement brings the telephone fifth and
            // the city sixth, while the columns show the city first.
            e.resultado.anadirFila({texto(q.value(0)), n, texto(q.value(5)), texto(q.value(4))});
        }
    };
    c1.destino = Destino::Clientes;
    k.consultas << c1;

    EntradaCatalogo c2;
    c2.nombre = "Menús de degustación que ha tomado un Cliente";
    c2.preparar = [](Ejecucion& e, MemoriaVentana&) {
        // The picker leaves its answer in shell::Id_elegido and shell::Elemento_elegido, which are
        // shared. They have to be read right after the call, before another picker can replace
        // them.
        socios::Preguntar_cliente("A continuación, seleccione el Cliente cuyos menús degustados desea consultar:",
                                  "Menús que ha tomado un Cliente");
        // Zero means that no client was chosen. It is also the key of the reserved row, so that
        // one cannot be queried either.
        if (shell::Id_elegido == 0) return false;
        e.sql = "SELECT IdMenu, nombre, Fecha FROM Menus WHERE idclientes = ? ORDER BY Fecha";
        // Copies the key into the run, so the fill does not depend on the shared variable still
        // holding this client.
        e.valores = {qint64(shell::Id_elegido)};
        e.informe = "Consultas_Clientes_2Col.rpt";
        e.titulo = "MENÚS QUE HA DEGUSTADO EL CLIENTE '" + shell::Elemento_elegido.trimmed() + "'";
        return true;
    };
    // Reads id, name and date by position. A menu without a valid date is kept in the list and
    // shows the empty mask.
    c2.rellenar = [](plataforma::ConexionBD& bd, Ejecucion& e) {
        const int b = kBaseClientes;
        e.resultado.disponer({columna("ID", b, 0), columna("NOMBRE DEL MENÚ", b, 85, kAlinDefecto, kAlinIzquierda),
                              columna("FECHA", b, 15, kAlinCentroArriba, kAlinCentroArriba)});
        QSqlQuery q = bd.consulta(e.sql, e.valores);
        while (plataforma::siguienteFila(q)) {
            const int f = e.resultado.anadirFila();
            e.resultado.escribir(f, 0, texto(q.value(0)));
            e.resultado.escribir(f, 1, texto(q.value(1)));
            const QDate d = plataforma::FechaDesdeBD(q.value(2));
            e.resultado.escribir(f, 2, d.isValid() ? plataforma::FormatoFecha(d) : QString("__/__/____"));
        }
    };
    // The first column holds menu ids, so the rows lead to the menus although the window is the
    // clients' one.
    c2.destino = Destino::Menus;
    k.consultas << c2;
    return k;
}

}  // namespace

const Catalogo& catalogoProveedores() {
    // Built once, on the first call, from file constants such as kSelectProveedores; these must
    // already be initialised, so it is not to be called from a static initialiser elsewhere.
    static const Catalogo k = construirProveedores();
    return k;
}

const Catalogo& catalogoClientes() {
    // Kept for the life of the program like the suppliers' catalogue, so callers may hold the
    // reference.
    static const Catalogo k = construirClientes();
    return k;
}

}  // namespace consultas
