/*
 * Recomputes the purchase price of products from their suppliers' prices and reports how many
 * changed hands with the database. The command asks for a criterion, checks the permission and
 * only then calls the calculation, which works in a single transaction. There a sorted read feeds
 * a list of prices, and each change of product turns the list into one figure and one UPDATE.
 * Failures travel up as ErrorBD and become a message in the command.
 */
#include "precios.h"

#include "sesion/perfil.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/reloj_arena.h"
#include "platform/sentencia.h"
#include "shell/dialogos.h"
#include "shell/globales.h"

#include <sqlite3.h>

namespace bdadmin {

namespace {
const QString kTituloPrecios = "Recalcular Precio medio de compra de los Productos";
}

// Works as a control break over rows sorted by product. Rows (4, 2.0), (4, 3.0), (9, 5.0) collect
// 2.0 and 3.0, write product 4 when 9 appears, and write product 9 after the loop.
ResultadoPrecios actualizarPreciosCompra(const QString& rutaBD, productos::CriterioPrecio criterio) {
    ResultadoPrecios r;
    plataforma::ConexionBD bd(rutaBD);
    plataforma::Transaccion t(bd);
    // Counted inside the transaction, and includes products that have no supplier price.
    r.analizados = bd.valor("SELECT COUNT(*) FROM PRODUCTOS").toInt();
    // Every supplier price in one pass, grouped by product; each product written once through
    // one prepared statement.
    plataforma::Sentencia lectura(bd, "SELECT IDPRODUCTO, costo FROM PRODPRO WHERE costo IS NOT NULL AND "
                                      "IDPRODUCTO IS NOT NULL ORDER BY IDPRODUCTO");
    plataforma::Sentencia escritura(bd, "UPDATE PRODUCTOS SET preciomediodecompra = ? WHERE IDPRODUCTO = ?");
    auto escribir = [&](qint64 id, const QList<double>& precios) {
        // With no usable price there is nothing to average, and the product keeps the value it
        // had.
        if (precios.isEmpty()) return;
        // A purchase price keeps its sub-cent digits: four decimals.
        const double precio = plataforma::precioCompra(productos::Calcular_precio(precios, criterio));
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        // Parameters count from 1, whereas the columns read below count from 0.
        escritura.reiniciar();
        escritura.enlazar(1, precio);
        escritura.enlazar(2, id);
        escritura.paso();
        // Adds 1 when the product row exists, even if the new price equals the old one, and 0 when
        // PRODPRO names a product that PRODUCTOS lacks.
        r.actualizados += sqlite3_changes(bd.manejador());
    };
    qint64 actual = 0;
    // Tells "no product yet" apart from a product whose id is 0.
    bool hayActual = false;
    QList<double> precios;
    while (lectura.paso()) {
        const qint64 id = lectura.entero(0);
        if (!hayActual || id != actual) {
            if (hayActual) escribir(actual, precios);
            precios.clear();
            actual = id;
            hayActual = true;
        }
        // A price that holds text and no number counts as no price.
        const int tipo = lectura.tipo(1);
        if (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT) {
            precios << lectura.real(1);
        } else if (tipo == SQLITE_TEXT) {
            bool esNumero = false;
            const double v = lectura.texto(1).toDouble(&esNumero);
            if (esNumero) precios << v;
        }
    }
    // The last product has no following id to close it, so it is written here; with no rows at all
    // nothing is written.
    if (hayActual) escribir(actual, precios);
    t.confirmar();
    return r;
}

void Actualizar_precios() {
    using namespace plataforma;
    const QString pregunta =
        "Mediante esta funcionalidad se actualizarán los precios medios de compra de todos y cada uno de los Productos "
        "existentes en la base de datos, a partir de los precios de venta de cada uno de los proveedores para cada "
        "producto.\n\nSeleccione el criterio por el que desea recalcular el Precio de compra de cada uno de los "
        "Productos:";
    const Respuesta respuesta =
        shell::Preguntar_ListBox(kTituloPrecios, pregunta, productos::kPrecioMedio, shell::PosX_dialogos,
                                 int(shell::PosY_dialogos), 0, 7000,
                                 {productos::kPrecioMedio, productos::kPrecioMaximo, productos::kPrecioMinimo});
    // Cancelling, the "|" answer and a blank answer all end the command silently, before the
    // database is opened.
    if (respuesta.cancelada || respuesta.texto == "|" || respuesta.texto.trimmed().isEmpty()) return;
    const std::optional<productos::CriterioPrecio> criterio = productos::criterioDeTexto(respuesta.texto);
    if (!criterio) return;
    // Checked after the choice but before any write, so a user without the permission can open the
    // question and change nothing.
    if (!acceso::Permisos_M[acceso::kProductos]) {
        MsgBox("No tiene permiso para modificar Productos.", Icono::Informacion, Botones::Aceptar, kTituloPrecios);
        return;
    }
    RelojArena reloj;
    ResultadoPrecios r;
    try {
        r = actualizarPreciosCompra(shell::Ruta_base_datos, *criterio);
    } catch (const ErrorBD& e) {
        reloj.liberar();
        MsgBox("No se han podido actualizar los precios de compra: " + plataforma::enLinea(plataforma::explicarErrorBD(e)) +
                   "\n\nNingún precio se ha modificado.",
               Icono::Exclamacion, Botones::Aceptar, kTituloPrecios);
        return;
    }
    reloj.liberar();
    // Tells an empty product table apart from one whose products simply have no prices, which gets
    // the ordinary message with 0 updated.
    if (r.analizados == 0) {
        MsgBox("No hay ningún producto dado de alta.", Icono::Informacion, Botones::Aceptar, kTituloPrecios);
        return;
    }
    MsgBox(QString("Se han analizado %1 productos, de los cuales se han actualizado los precios medios de compra de %2 "
                   "productos.")
               .arg(r.analizados)
               .arg(r.actualizados),
           Icono::Informacion, Botones::Aceptar, kTituloPrecios);
}

}  // namespace bdadmin
