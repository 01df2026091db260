#include "precios.h"

#include "access/perfil.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/formato.h"
#include "platform/reloj_arena.h"
#include "shell/dialogos.h"
#include "shell/globales.h"

#include <sqlite3.h>

namespace bdadmin {

namespace {
const QString kTituloPrecios = "Recalcular Precio medio de compra de los Productos";
}

namespace {

// A statement of the engine, finalised when it goes.
class Sentencia {
public:
    Sentencia(sqlite3* h, const char* sql) : h_(h) {
        if (sqlite3_prepare_v2(h, sql, -1, &s_, nullptr) != SQLITE_OK) fallar();
    }
    ~Sentencia() { sqlite3_finalize(s_); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
    sqlite3_stmt* s() const { return s_; }
    [[noreturn]] void fallar() const { throw plataforma::ErrorBD(QString::fromUtf8(sqlite3_errmsg(h_))); }

private:
    sqlite3* h_;
    sqlite3_stmt* s_ = nullptr;
};

}  // namespace

ResultadoPrecios actualizarPreciosCompra(const QString& rutaBD, productos::CriterioPrecio criterio) {
    ResultadoPrecios r;
    plataforma::ConexionBD bd(rutaBD);
    plataforma::Transaccion t(bd);
    r.analizados = bd.valor("SELECT COUNT(*) FROM PRODUCTOS").toInt();
    sqlite3* h = bd.manejador();
    // Every supplier price in one pass, grouped by product; each product written once through
    // one prepared statement.
    Sentencia lectura(h, "SELECT IDPRODUCTO, costo FROM PRODPRO WHERE costo IS NOT NULL AND IDPRODUCTO IS NOT NULL "
                         "ORDER BY IDPRODUCTO");
    Sentencia escritura(h, "UPDATE PRODUCTOS SET preciomediodecompra = ? WHERE IDPRODUCTO = ?");
    auto escribir = [&](qint64 id, const QList<double>& precios) {
        if (precios.isEmpty()) return;
        // A purchase price keeps its sub-cent digits: four decimals.
        const double precio = plataforma::precioCompra(productos::Calcular_precio(precios, criterio));
        sqlite3_bind_double(escritura.s(), 1, precio);
        sqlite3_bind_int64(escritura.s(), 2, id);
        if (sqlite3_step(escritura.s()) != SQLITE_DONE) escritura.fallar();
        sqlite3_reset(escritura.s());
        r.actualizados += sqlite3_changes(h);
    };
    qint64 actual = 0;
    bool hayActual = false;
    QList<double> precios;
    int rc;
    while ((rc = sqlite3_step(lectura.s())) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(lectura.s(), 0);
        if (!hayActual || id != actual) {
            if (hayActual) escribir(actual, precios);
            precios.clear();
            actual = id;
            hayActual = true;
        }
        // A price that holds text and no number counts as no price.
        const int tipo = sqlite3_column_type(lectura.s(), 1);
        if (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT) {
            precios << sqlite3_column_double(lectura.s(), 1);
        } else if (tipo == SQLITE_TEXT) {
            bool esNumero = false;
            const double v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(lectura.s(), 1)))
                                 .toDouble(&esNumero);
            if (esNumero) precios << v;
        }
    }
    if (rc != SQLITE_DONE) lectura.fallar();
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
    if (respuesta.cancelada || respuesta.texto == "|" || respuesta.texto.trimmed().isEmpty()) return;
    const std::optional<productos::CriterioPrecio> criterio = productos::criterioDeTexto(respuesta.texto);
    if (!criterio) return;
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
        MsgBox("No se han podido actualizar los precios de compra: " + plataforma::explicarErrorBD(e) +
                   "\n\nNingún precio se ha modificado.",
               Icono::Exclamacion, Botones::Aceptar, kTituloPrecios);
        return;
    }
    reloj.liberar();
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
