#include "precios.h"

#include "access/perfil.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/reloj_arena.h"
#include "shell/dialogos.h"
#include "shell/globales.h"

#include <QSqlError>

namespace bdadmin {

namespace {
const QString kTitulo = "Recalcular Precio medio de compra de los Productos";
}

ResultadoPrecios actualizarPreciosCompra(const QString& rutaBD, productos::CriterioPrecio criterio) {
    ResultadoPrecios r;
    plataforma::ConexionBD bd(rutaBD);
    plataforma::Transaccion t(bd);
    r.analizados = bd.valor("SELECT COUNT(*) FROM PRODUCTOS").toInt();
    // Every supplier price in one pass, grouped by product.
    QSqlQuery q = bd.consulta("SELECT IDPRODUCTO, costo FROM PRODPRO WHERE costo IS NOT NULL AND IDPRODUCTO IS NOT NULL "
                              "ORDER BY IDPRODUCTO");
    QSqlQuery escritura(bd.db());
    if (!escritura.prepare("UPDATE PRODUCTOS SET preciomediodecompra = ? WHERE IDPRODUCTO = ?"))
        throw plataforma::ErrorBD(escritura.lastError().text());
    auto escribir = [&](qint64 id, const QList<double>& precios) {
        if (precios.isEmpty()) return;
        const double precio = plataforma::redondear(productos::Calcular_precio(precios, criterio), 2);
        escritura.bindValue(0, precio);
        escritura.bindValue(1, id);
        if (!escritura.exec()) throw plataforma::ErrorBD(escritura.lastError().text());
        r.actualizados += escritura.numRowsAffected();
    };
    qint64 actual = 0;
    bool hayActual = false;
    QList<double> precios;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        bool esNumero = false;
        const double costo = q.value(1).toDouble(&esNumero);
        if (!hayActual || id != actual) {
            if (hayActual) escribir(actual, precios);
            precios.clear();
            actual = id;
            hayActual = true;
        }
        // A price that holds text and no number counts as no price.
        if (esNumero) precios << costo;
    }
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
        shell::Preguntar_ListBox(kTitulo, pregunta, productos::kPrecioMedio, shell::PosX_dialogos,
                                 int(shell::PosY_dialogos), 0, 7000,
                                 {productos::kPrecioMedio, productos::kPrecioMaximo, productos::kPrecioMinimo});
    if (respuesta.cancelada || respuesta.texto == "|" || respuesta.texto.trimmed().isEmpty()) return;
    const std::optional<productos::CriterioPrecio> criterio = productos::criterioDeTexto(respuesta.texto);
    if (!criterio) return;
    if (!acceso::Permisos_M[acceso::kProductos]) {
        MsgBox("No tiene permiso para modificar Productos.", Icono::Informacion, Botones::Aceptar, kTitulo);
        return;
    }
    RelojArena reloj;
    ResultadoPrecios r;
    try {
        r = actualizarPreciosCompra(shell::Ruta_base_datos, *criterio);
    } catch (const ErrorBD& e) {
        reloj.liberar();
        MsgBox("No se han podido actualizar los precios de compra: " + e.texto() +
                   "\n\nNingún precio se ha modificado.",
               Icono::Exclamacion, Botones::Aceptar, kTitulo);
        return;
    }
    reloj.liberar();
    if (r.analizados == 0) {
        MsgBox("No hay ningún producto dado de alta.", Icono::Informacion, Botones::Aceptar, kTitulo);
        return;
    }
    MsgBox(QString("Se han analizado %1 productos, de los cuales se han actualizado los precios medios de compra de %2 "
                   "productos.")
               .arg(r.analizados)
               .arg(r.actualizados),
           Icono::Informacion, Botones::Aceptar, kTitulo);
}

}  // namespace bdadmin
