#include "guardado_producto.h"

#include "escritor_precios.h"

#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/nombres.h"
#include "registro/filas_enlazadas.h"
#include "shell/campos.h"

namespace productos {
namespace {

// A text box's value: its text unchanged, or Null when it is empty.
QVariant valorTexto(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

struct Obligatorio {
    QString FichaProducto::*campo;
    const char* etiqueta;
};
const Obligatorio kObligatorios[] = {
    {&FichaProducto::nombre, "Nombre del Producto"},
    {&FichaProducto::precio, "Precio medio de compra"},
    {&FichaProducto::unidad, "Unidad de medida"},
    {&FichaProducto::familia, "Familia"},
};

bool faltaAlguno(const FichaProducto& f) {
    for (const Obligatorio& o : kObligatorios)
        if ((f.*o.campo).trimmed().isEmpty()) return true;
    return false;
}

// The message names every mandatory field, whichever of them is empty.
QStringList etiquetasObligatorias() {
    QStringList r;
    for (const Obligatorio& o : kObligatorios) r << QString::fromUtf8(o.etiqueta);
    return r;
}

// The first number of the block of the family keyed `clave` (its NUMFAMILIA); 0 for none.
qint64 inicioFamilia(const QVariant& clave) { return clave.isNull() ? 0 : plataforma::CLng(clave.toDouble()); }


// The next free number of the family picked, by its key (`familia`: the name shown, by which a
// family deleted meanwhile is named; `nombre`: as the message of a full block names it). Throws
// ErrorBD when the family was deleted or its block is full.
qint64 numeroEnFamilia(plataforma::ConexionBD& bd, const QVariant& clave, const QString& familia,
                       const QString& nombre) {
    const qint64 inicio = inicioFamilia(registro::claveVigente(bd, "PRODUCTOS", "NUMPRODUCTO", clave, familia));
    const std::optional<qint64> n = siguienteNumero(bd, inicio);
    if (!n) throw plataforma::ErrorBD(mensajeBloqueCompleto(nombre, inicio));
    return *n;
}
}  // namespace

const QStringList& columnasTextoFijas() {
    static const QStringList k{"procedencia", "calidad", "conservacion", "Temp_recepcion",
                               "Tolerancia",  "Aspecto", "Acond_envase", "ruta"};
    return k;
}

bool GuardadoProducto::renumera(bool nuevo, const QVariant& familia, const QVariant& familiaMostrada) {
    if (nuevo || familia.isNull() != familiaMostrada.isNull()) return true;
    return !familia.isNull() && familia.toDouble() != familiaMostrada.toDouble();
}

std::optional<Aviso> GuardadoProducto::comprobarCampos(const FichaProducto& f) {
    if (faltaAlguno(f))
        return Aviso{shell::mensajeObligatorios("Los siguientes campos son obligatorios:", etiquetasObligatorias()),
                     "Campos obligatorios"};
    // Read strictly: "12abc" or "-3" pasted is refused, never stored as 12 or -3.
    const std::optional<double> precio = plataforma::LeerNumeroEstricto(f.precio);
    if (!precio || *precio < 0) return Aviso{kPrecioNoValido, "Guardar datos"};
    return std::nullopt;
}

std::optional<Aviso> GuardadoProducto::comprobarBase(plataforma::ConexionBD& bd, const FichaProducto& f,
                                                     const QVariant& id, const QVariant& familiaMostrada) {
    const bool nuevo = id.isNull();
    // A product deleted meanwhile is the record base's question (saved again as a new product).
    // A family deleted meanwhile is named by the write (registro::claveVigente).
    if (renumera(nuevo, f.claveFamilia, familiaMostrada)) {
        const qint64 inicio = inicioFamilia(f.claveFamilia);
        if (!siguienteNumero(bd, inicio)) return Aviso{mensajeBloqueCompleto(f.familia, inicio), "Guardar datos"};
    }
    return std::nullopt;
}

GuardadoProducto::Resultado GuardadoProducto::escribir(plataforma::ConexionBD& bd, const FichaProducto& f,
                                                       const QVariant& id, const QVariant& familiaMostrada) {
    const bool nuevo = id.isNull();
    QList<QPair<QString, QVariant>> columnas;
    columnas << qMakePair(QString("PRODUCTO"), valorTexto(f.nombre));
    columnas << qMakePair(QString("preciomediodecompra"), plataforma::valorPrecio(f.precio, f.valorPrecio));
    // The unit picked, by the name its record has now; one the table does not list, as shown.
    columnas << qMakePair(QString("UNIDADES"),
                          registro::nombreVigente(bd, "PRODUCTOS", "UNIDADES", f.claveUnidad, f.unidad));

    Resultado r;
    if (renumera(nuevo, f.claveFamilia, familiaMostrada)) {
        // The family picked, by its key: its block numbers the product.
        r.numero = numeroEnFamilia(bd, f.claveFamilia, f.familia, f.familia);
        columnas << qMakePair(QString("NUMPRODUCTO"), QVariant(*r.numero));
    }
    for (const QString& c : columnasTextoFijas()) columnas << qMakePair(c, valorTexto(f.textos.value(c)));
    for (const CampoGenerico& g : camposDeCategoria(f.categoria))
        columnas << qMakePair(g.columna, valorTexto(f.genericas.value(g.columna)));
    for (int i = 0; i < 24; ++i) columnas << qMakePair(columnasTemporada()[size_t(i)], QVariant(f.temporadas[size_t(i)] ? 1 : 0));

    QStringList nombres;
    QVariantList valores;
    for (const auto& [c, v] : columnas) {
        nombres << plataforma::nombreSql(c);
        valores << v;
    }
    if (nuevo) {
        r.id = bd.siguienteId("PRODUCTOS", "IDPRODUCTO");
        nombres << "IDPRODUCTO";
        valores << r.id;
        bd.ejecutar(QString("INSERT INTO PRODUCTOS (%1) VALUES (%2)")
                        .arg(nombres.join(", "), QStringList(nombres.size(), "?").join(", ")),
                    valores);
    } else {
        r.id = id.toLongLong();
        QStringList asignaciones;
        for (const QString& n : nombres) asignaciones << n + " = ?";
        valores << r.id;
        // Deleted meanwhile (the user chose to save it again): stored as a new product, with a
        // key of its own and the next number of its family, as "Nuevo" stores one.
        if (bd.ejecutar(QString("UPDATE PRODUCTOS SET %1 WHERE IDPRODUCTO = ?").arg(asignaciones.join(", ")), valores) ==
            0)
            return escribir(bd, f, QVariant(), familiaMostrada);
    }
    escribirProveedores(bd, r.id, f.proveedores);
    return r;
}

GuardadoProducto::Resultado GuardadoProducto::crear(plataforma::ConexionBD& bd, const ProductoNuevo& p) {
    const qint64 numero = numeroEnFamilia(bd, p.claveFamilia, p.familia, plataforma::claveNombre(p.familia));
    const QVariant unidad = registro::nombreVigente(bd, "PRODUCTOS", "UNIDADES", p.claveUnidad, p.unidad.trimmed());
    Resultado r;
    r.id = bd.siguienteId("PRODUCTOS", "IDPRODUCTO");
    r.numero = numero;
    r.unidad = unidad;
    bd.ejecutar("INSERT INTO PRODUCTOS (IDPRODUCTO, NUMPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra) "
                "VALUES (?, ?, ?, ?, ?)",
                {r.id, numero, plataforma::claveNombre(p.nombre), unidad, p.precio});
    return r;
}

void GuardadoProducto::escribirProveedores(plataforma::ConexionBD& bd, qint64 id, const QList<PrecioProveedor>& filas) {
    QList<PrecioFila> precios;
    for (const PrecioProveedor& p : filas) precios << PrecioFila{p.idProveedor, p.precio, p.valor, p.proveedor};
    EscritorPrecios::porProducto(bd, id, precios);
}

}  // namespace productos
