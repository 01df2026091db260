/*
 * Moves yield tests between the database and the CosteoTest model behind the grid. Loading chooses
 * the product, puts the gross quantity, waste and net figures on the model, then appends one model
 * row per stored application. Saving updates or inserts the test row, then deletes its
 * applications and inserts them again from the model's cells. For waste and portion figures an
 * empty cell and a NULL column stand for each other, so a figure left out does not come back as
 * zero.
 */
#include "almacen_rendimiento.h"

#include "platform/bd.h"
#include "platform/formato.h"
#include "registro/filas_enlazadas.h"

#include <QSqlQuery>

namespace rendimiento {

namespace {

// `condicion` is pasted into the SQL as it stands, so it must be fixed text with exactly one
// placeholder, which `valor` fills. A NULL NUMPRODUCTO is left out too, since NULL <> 0 is not
// true in SQL.
ProductoTest producto(plataforma::ConexionBD& bd, const QString& condicion, const QVariant& valor) {
    QSqlQuery q = bd.consulta("SELECT IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra FROM PRODUCTOS "
                              "WHERE NUMPRODUCTO <> 0 AND " + condicion + " ORDER BY IDPRODUCTO LIMIT 1",
                              {valor});
    ProductoTest p;
    if (!plataforma::siguienteFila(q)) return p;
    p.id = q.value(0).toLongLong();
    p.nombre = q.value(1).toString();
    p.unidad = q.value(2).toString();
    p.precio = q.value(3).toDouble();
    return p;
}

QVariant nuloSiVacio(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

}  // namespace

ProductoTest productoPorId(plataforma::ConexionBD& bd, qint64 id) { return producto(bd, "IDPRODUCTO = ?", id); }

bool esTeOInfusion(plataforma::ConexionBD& bd, const QVariant& clave) {
    return !clave.isNull() && bd.hayFilas("SELECT 1 FROM PRODUCTOS WHERE NUMPRODUCTO = 0 AND IDPRODUCTO = ?", {clave});
}

// The order matters: `bruto()` is read once the quantity is in, and the stored waste is written
// after `cambiarCantidad`, so it replaces whatever that call leaves in the waste row.
QList<qint64> mostrarTest(plataforma::ConexionBD& bd, const QSqlRecord& fila, CosteoTest& m) {
    if (!fila.value("Peso_bruto_cant").isNull()) {
        m.cantidad = textoCantidad(fila.value("Peso_bruto_cant").toDouble());
        m.cambiarCantidad();
    }
    const double g = m.bruto();
    const QVariant merma = fila.value("Peso_perdida_cant"), porcentaje = fila.value("Peso_perdida_porc");
    const double w = merma.toDouble(), p = porcentaje.toDouble();
    if (!merma.isNull()) m.poner(kFilaMermas, 3, textoCantidad(w));
    if (!porcentaje.isNull()) m.poner(kFilaMermas, 4, textoPorcentaje(p));
    m.escribirNeto(g, w, p);
    return mostrarAplicaciones(bd, fila.value("Id").toLongLong(), m);
}

ProductoTest mostrarTestGuardado(plataforma::ConexionBD& bd, const QSqlRecord& fila, CosteoTest& m,
                                 QList<qint64>* aplicaciones) {
    const QVariant id = fila.value("Id_producto");
    const ProductoTest p = id.isNull() ? ProductoTest{} : productoPorId(bd, id.toLongLong());
    // When the product is gone the test is still shown, with no unit or price set here; the caller
    // can tell by the returned id of 0.
    if (p.id) m.elegirProducto(p.unidad, p.precio);
    const QList<qint64> claves = mostrarTest(bd, fila, m);
    if (aplicaciones) *aplicaciones = claves;
    return p;
}

QList<qint64> mostrarAplicaciones(plataforma::ConexionBD& bd, qint64 id, CosteoTest& m) {
    QSqlQuery q = bd.consulta(
        "SELECT Nombre_aplicacion, Aplicacion_peso, \"Aplicación_porc\", \"Aplicación_coste\", "
        "Aplicacion_peso_racion, Aplicacion_num_raciones, Id FROM Test_rendimiento_aplicacion WHERE Id_test = ? "
        "ORDER BY Orden, Id",
        {id});
    QList<qint64> claves;
    while (plataforma::siguienteFila(q)) {
        claves << q.value(6).toLongLong();
        const int f = m.anadirAplicacion();
        const double peso = q.value(1).toDouble(), coste = q.value(3).toDouble();
        m.poner(f, 2, q.value(0).toString().toUpper());
        m.poner(f, 3, textoCantidad(peso));
        m.poner(f, 4, textoPorcentaje(q.value(2).toDouble()));
        m.costearAplicacion(f, peso, coste);
        if (!q.value(4).isNull()) m.poner(f, 7, textoCantidad(q.value(4).toDouble()));
        if (!q.value(5).isNull()) {
            const qint64 n = q.value(5).toLongLong();
            m.poner(f, 8, textoRaciones(n));
            // The stored cost per portion is not read: it is worked out again here, after the
            // weight and count cells are filled.
            m.costearRacion(f);
        }
    }
    return claves;
}

// The values are listed once, in the column order both statements share: the UPDATE takes the key
// after them for its WHERE, the INSERT before them as its first column. A new column has to take
// the same place in the list and in both statements.
Guardado guardarTest(plataforma::ConexionBD& bd, std::optional<qint64> id, const CabeceraTest& c,
                     const CosteoTest& m) {
    const QVariantList valores{
        // The product, checked: one deleted meanwhile stops the save (a test needs its product).
        registro::claveVigente(bd, "Test_rendimiento", "Id_producto",
                               c.idProducto ? QVariant(c.idProducto) : QVariant(), c.producto),
        plataforma::FechaBD(c.fecha),
        m.cantidad.trimmed().isEmpty() ? QVariant() : QVariant(m.bruto()),
        m.vacia(kFilaMermas, 3) ? QVariant() : QVariant(m.cantidadEn(kFilaMermas, 3)),
        m.vacia(kFilaMermas, 4) ? QVariant() : QVariant(m.importeEn(kFilaMermas, 4)),
        nuloSiVacio(c.ruta),
        nuloSiVacio(c.rutaTerminado),
    };
    Guardado g;
    if (id) {
        QVariantList v = valores;
        v << *id;
        if (bd.ejecutar("UPDATE Test_rendimiento SET Id_producto = ?, Fecha = ?, Peso_bruto_cant = ?, "
                        "Peso_perdida_cant = ?, Peso_perdida_porc = ?, Ruta_producto = ?, "
                        "Ruta_producto_terminado = ? WHERE Id = ?",
                        v) > 0)
            g.id = *id;
    }
    // Reached with id 0 for a new test and also when the UPDATE touched no row. The key may then
    // differ from the one passed in, so the caller has to take it from the result.
    if (g.id == 0) {
        g.id = bd.siguienteId("Test_rendimiento", "Id");
        QVariantList v{g.id};
        v << valores;
        bd.ejecutar("INSERT INTO Test_rendimiento (Id, Id_producto, Fecha, Peso_bruto_cant, Peso_perdida_cant, "
                    "Peso_perdida_porc, Ruta_producto, Ruta_producto_terminado) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    v);
    }
    guardarAplicaciones(bd, g.id, m);
    return g;
}

// The rows are inserted again under keys asked for anew, so keys returned earlier by
// `mostrarAplicaciones` need not identify them after a save.
void guardarAplicaciones(plataforma::ConexionBD& bd, qint64 id, const CosteoTest& m) {
    bd.ejecutar("DELETE FROM Test_rendimiento_aplicacion WHERE Id_test = ?", {id});
    int orden = 1;
    for (int f = kPrimeraAplicacion; f < m.filas(); ++f, ++orden) {
        QVariant raciones;
        if (!m.vacia(f, 8)) {
            const double n = m.cantidadEn(f, 8);
            // Checked before the conversion to an integer. The throw comes after the DELETE and
            // perhaps some inserts, so the caller must roll back to keep the old applications.
            if (n > double(kMaximoRaciones))
                throw plataforma::ErrorBD("La aplicación '" + m.celda(f, 2).trimmed() + "' tiene " +
                                          numeroPlano(n) + " raciones, y no se pueden guardar más de 32.767.");
            raciones = plataforma::CLng(n);
        }
        bd.ejecutar("INSERT INTO Test_rendimiento_aplicacion (Id, Id_test, Nombre_aplicacion, Aplicacion_peso, "
                    "\"Aplicación_porc\", \"Aplicación_coste\", Aplicacion_peso_racion, Aplicacion_num_raciones, "
                    "Aplicacion_coste_racion, Orden) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {bd.siguienteId("Test_rendimiento_aplicacion", "Id"), id, m.celda(f, 2).trimmed(),
                     m.cantidadEn(f, 3), m.importeEn(f, 4), m.importeEn(f, 5),
                     m.vacia(f, 7) ? QVariant() : QVariant(m.cantidadEn(f, 7)), raciones,
                     m.vacia(f, 9) ? QVariant() : QVariant(m.importeEn(f, 9)), orden});
    }
}

// Four values are bound although three placeholders are visible: the second belongs to the text
// `sqlMismoNombre` returns. A NULL unit counts as empty, the weight is matched within a tiny
// margin because it is a floating-point figure, and only the first ten characters of the stored
// date are compared. No test is left out by key, so a stored test also matches its own figures.
bool hayDuplicado(plataforma::ConexionBD& bd, const QVariant& idProducto, const QString& unidad, double bruto,
                  const QDate& fecha) {
    return bd.hayFilas("SELECT 1 FROM Test_rendimiento_productos WHERE Id_producto = ? "
                       "AND " + plataforma::sqlMismoNombre("coalesce(UNIDADES, '')") +
                           " AND abs(Peso_bruto_cant - ?) < 0.0000001 AND substr(Fecha, 1, 10) = ? LIMIT 1",
                       {idProducto, plataforma::claveNombre(unidad), bruto, plataforma::FechaBD(fecha)});
}

void borrarTest(plataforma::ConexionBD& bd, qint64 id) {
    bd.ejecutar("DELETE FROM Test_rendimiento_aplicacion WHERE Id_test = ?", {id});
    bd.ejecutar("DELETE FROM Test_rendimiento WHERE Id = ?", {id});
}

// Each pair names a table and the column that holds the test's key there.
QList<registro::FilasRegistro> filasRegistroTest() {
    return {{"Test_rendimiento", "Id"}, {"Test_rendimiento_aplicacion", "Id_test"}};
}

}  // namespace rendimiento
