/*
 * Saves a supplier card: the supplier's row first, then its product and wine prices, then, on
 * request, the purchase prices that depend on them. The order matters, because the price rows need
 * the supplier's final key and the recalculation needs the new prices. No transaction is opened
 * here; the caller provides it, so that a failure halfway undoes the earlier steps.
 */
#include "guardado_proveedor.h"

#include "consultas.h"
#include "platform/bd.h"
#include "products/escritor_precios.h"
#include "registro/filas_enlazadas.h"

namespace socios {

// Column and control names differ in places, so each pair is spelled out: column "2" belongs to
// Telefono_contacto_1.
const QList<CampoProveedor>& camposProveedor() {
    static const QList<CampoProveedor> k{
        {"PROVEEDOR", "PROVEEDOR", 50},
        {"TIPODEPRODUCTO", "Familia", 0},
        {"DIRECCION", "direccion", 50},
        {"poblacion", "poblacion", 50},
        {"Telefono", "telefono", 15},
        {"Fax", "fax", 15},
        {"tipodepago", "tipodepago", 50},
        {"OBSERVACIONES", "Observaciones", 0},
        {"Personadecontacto", "Persona_de_contacto_1", 40},
        {"2", "Telefono_contacto_1", 50},
        {"Movil", "Movil_contacto_1", 15},
        {"E-MAIL", "Email_contacto_1", 50},
        {"PersonadeContaco01", "Persona_de_contacto_2", 50},
        {"telefono1", "Telefono_contacto_2", 50},
        {"movil1", "Movil_contacto_2", 50},
        {"e-mail1", "Email_contacto_2", 50},
    };
    return k;
}

QList<qint64> GuardadoProveedor::productosCambiados(const FichaProveedor& f) {
    QList<qint64> r;
    // Looks at the product grid alone; changed wine prices never lead to a recalculation.
    for (const FilaPrecio& p : f.productos)
        if (p.cambiada) r << p.id;
    return r;
}

qint64 GuardadoProveedor::escribir(plataforma::ConexionBD& bd, const FichaProveedor& f, const QVariant& id) {
    QStringList nombres;
    QVariantList valores;
    for (const CampoProveedor& c : camposProveedor()) {
        // Quoting is needed here: "2" and "E-MAIL" are not plain SQL identifiers.
        nombres << plataforma::nombreSql(c.columna);
        // The column is compared below through QLatin1String because it is a char pointer, and a
        // bare == with a literal would compare addresses instead of text.
        const QString t = f.textos.value(c.columna);
        // The family picked, by the name its record has now; one deleted meanwhile is emptied
        // and named.
        if (c.columna == QLatin1String("TIPODEPRODUCTO"))
            valores << registro::nombreVigente(bd, "PROVEEDORES", c.columna, f.claveFamilia, t);
        else valores << (t.isEmpty() ? QVariant() : QVariant(t));
    }
    qint64 clave = 0;
    bool existe = false;
    if (!id.isNull()) {
        clave = id.toLongLong();
        QStringList asignaciones;
        for (const QString& n : nombres) asignaciones << n + " = ?";
        // An update that touches no row leaves existe false, which sends a supplier deleted
        // meanwhile down the same path as a new one. The key is then replaced, so the caller must
        // use the returned one.
        existe = bd.ejecutar(QString("UPDATE PROVEEDORES SET %1 WHERE IDPROVEEDOR = ?").arg(asignaciones.join(", ")),
                             valores + QVariantList{clave}) > 0;
    }
    if (!existe) {
        // A new supplier, or one that another copy of the program deleted meanwhile: a key
        // never given before, read in this transaction.
        clave = bd.siguienteId("PROVEEDORES", "IDPROVEEDOR");
        bd.ejecutar(QString("INSERT INTO PROVEEDORES (IDPROVEEDOR, %1) VALUES (?, %2)")
                        .arg(nombres.join(", "), QStringList(nombres.size(), "?").join(", ")),
                    QVariantList{clave} + valores);
    }
    // Turns the grid's rows into the form the price writer takes; the changed mark is not passed
    // on.
    auto precios = [](const QList<FilaPrecio>& filas) {
        QList<productos::PrecioFila> r;
        for (const FilaPrecio& p : filas) r << productos::PrecioFila{p.id, p.precio, p.valor, p.nombre};
        return r;
    };
    productos::EscritorPrecios::productosDeProveedor(bd, clave, precios(f.productos));
    productos::EscritorPrecios::vinosDeProveedor(bd, clave, precios(f.vinos));
    // Comes last so that it runs on the prices just written.
    if (f.recalcular) productos::EscritorPrecios::recalcularPrecioCompra(bd, productosCambiados(f));
    return clave;
}

// The price tables are included, so a price changed elsewhere counts as a change to the supplier
// even when its own row is untouched.
QList<registro::FilasRegistro> GuardadoProveedor::filasRegistro() {
    return {{"PROVEEDORES", "IDPROVEEDOR"}, {"PRODPRO", "IDPROVEEDOR"}, {"PROVVINO", "IDPROVEEDOR"}};
}

}  // namespace socios
