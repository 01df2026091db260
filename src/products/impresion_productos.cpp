/*
 * Builds the print jobs for product sheets, season charts and product listings, and launches them.
 * The trabajo functions only assemble a job from a layout, a title, a selection and named values,
 * while the Imprimir functions obtain what the job needs and open it. Jobs made by diseno go to
 * Lanzar_DSR and those on .rpt files to Lanzar_informe, and the two must stay paired. The family
 * reports first ask for a family through preguntarFamilia and return null when none results.
 * Names, currency symbol and database path come from the shell's globals, read when each job or
 * question is made.
 */
#include "impresion_productos.h"
#include "catalogo.h"

#include "platform/errores.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/dialogo.h"
#include "platform/informes/seleccion.h"
#include "platform/nombres.h"
#include "registro/lista_registros.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"


namespace productos {
namespace {

// The names and the currency symbol go to the reports as named values, never as formula text.
void nombresYMoneda(informes::TrabajoImpresion& t) {
    t.valor("nombre_centro", shell::Nombre_del_centro)
        .valor("nombre_rte", shell::Nombre_restaurante)
        .valor("moneda", shell::Simbolo_moneda);
}

// The two names every product layout shows in its formula fields 26 and 27.
informes::TrabajoImpresion diseno(const QString& layout, const QString& titulo, const QString& seleccion) {
    informes::TrabajoImpresion t(layout, titulo);
    t.seleccion = seleccion;
    t.formula(26, shell::Nombre_del_centro).formula(27, shell::Nombre_restaurante);
    return t;
}

}  // namespace

// Matches the whole normalized name, so a family renamed to something not listed here falls back
// to the general layout.
QString disenoDeFamilia(const QString& familia) {
    const QString f = plataforma::claveNombre(familia);
    if (f == "PESCADOS BLANCOS" || f == "PESCADO AZUL" || f == "CRUSTACEOS" || f == "MOLUSCOS" || f == "CEFALOPODOS")
        return "Dsr_Productos_pescados";
    if (f == "QUESOS") return "Dsr_Productos_quesos";
    if (f == "SETAS Y HONGOS") return "Dsr_Productos_setas";
    return "Dsr_Productos_otros";
}

// A family owns the thousand product numbers that start at its own. For n = 3000 this gives >=3000
// And <4000, so product 3999 is printed and 4000 is left to the next block.
QString seleccionFamilia(qint64 n) {
    return "{PRODUCTOS.NUMPRODUCTO}>=" + QString::number(n) + " And {PRODUCTOS.NUMPRODUCTO}<" + QString::number(n + 1000);
}

QString seleccionProducto(const QVariant& id, const QString& nombre) {
    // The product is found by its key; the name shown must also be the stored one, so that a
    // product not saved, or renamed on screen and not saved, prints an empty sheet.
    bool ok = false;
    // A null id skips the conversion and leaves `ok` false, just as a non-numeric id does; both
    // then select nothing through "False".
    const qint64 clave = id.isNull() ? 0 : id.toLongLong(&ok);
    if (!ok) return "False";
    return "{PRODUCTOS.IDPRODUCTO}=" + QString::number(clave) + " And {PRODUCTOS.PRODUCTO}=" +
           informes::textoFormula(nombre);
}

// The family only picks the layout here; it takes no part in the selection, so a family changed on
// screen alters the look of the sheet and not which product is found.
informes::TrabajoImpresion trabajoFichaProducto(const QVariant& id, const QString& nombre, const QString& familia) {
    return diseno(disenoDeFamilia(familia), " Imprimir Producto", seleccionProducto(id, nombre));
}

informes::TrabajoImpresion trabajoFichasFamilia(const QString& familia, qint64 n) {
    return diseno(disenoDeFamilia(familia), "Fichas de los Productos de la Familia '" + familia + "'", seleccionFamilia(n));
}

// One layout serves all families, unlike the sheets, whose layout depends on the name.
informes::TrabajoImpresion trabajoTemporada(const QString& familia, qint64 n) {
    return diseno("Dsr_Productos_Temporada", "Temporada de los Productos de la Familia '" + familia + "'",
                  seleccionFamilia(n));
}

informes::TrabajoImpresion trabajoListadoProductos() {
    informes::TrabajoImpresion t("informes\\Producto.rpt", "Listado de Productos");
    nombresYMoneda(t);
    return t;
}

informes::TrabajoImpresion trabajoListadoProveedores() {
    informes::TrabajoImpresion t("informes\\Productos_Prov.rpt", "Listado de Proveedores por Producto");
    nombresYMoneda(t);
    // The supplier subreport is given the currency symbol itself, besides the value set on the
    // main report.
    t.subinforme("PROVEED").valor("moneda", shell::Simbolo_moneda);
    return t;
}

informes::TrabajoImpresion trabajoListadoFamilia(const QString& familia, qint64 n) {
    informes::TrabajoImpresion t("informes\\Producto_familia.rpt", "Listado de Productos de una Familia");
    // The report finds its products by the family's number alone.
    t.formulaNombrada("Codigo_Familia=" + QString::number(n)).valor("Titulo", "Listado de Productos - Familia " + familia);
    nombresYMoneda(t);
    return t;
}

// Returns nothing when the question is left unanswered, when the entry has no key or when either
// database read fails; a failure has by then been shown to the user, so callers just stop.
std::optional<FamiliaElegida> preguntarFamilia(const QString& titulo, const QString& pregunta,
                                               registro::FormaLista forma) {
    QList<registro::EntradaLista> familias;
    try {
        // The connection lives only inside this block, so it is closed before the dialog waits for
        // the user.
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        familias = registro::entradasDeGuardadas(bd, "SELECT NUMFAMILIA, FAMILIA FROM FAMILIA");
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        return std::nullopt;
    }
    const registro::EntradaElegida r = registro::elegirEntrada(titulo, pregunta, familias, forma);
    if (r.respuesta.sinRespuesta() || r.clave.isNull()) return std::nullopt;
    FamiliaElegida f;
    f.numero = plataforma::CLng(r.clave.toDouble());
    // The title names the family picked as it is stored now, read by its key (never the entry's
    // label, which says "(nº N)" beside a namesake); one deleted meanwhile keeps the name it was
    // offered under.
    for (const registro::EntradaLista& e : std::as_const(familias))
        if (e.clave == r.clave) f.nombre = e.nombre;
    // Opened anew because the user may have taken any length of time to choose. An error here
    // drops the choice altogether rather than printing under the older name.
    try {
        plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
        // A blank result leaves the name taken from the list above, so the title still has a
        // family in it.
        if (const QString ahora = Nombre_Familia(bd, f.numero); !ahora.trimmed().isEmpty()) f.nombre = ahora;
    } catch (const plataforma::ErrorBD& e) {
        plataforma::avisarErrorBD(e);
        return std::nullopt;
    }
    return f;
}

// Asks nothing: the product and its family come from the caller.
QWidget* Imprimir_producto_Click(const QVariant& id, const QString& nombre, const QString& familia) {
    return shell::Lanzar_DSR(trabajoFichaProducto(id, nombre, familia));
}

// The name found by the question serves twice, for the title and for choosing the layout, while
// the number selects the products.
QWidget* Imprimir_productos_familia() {
    const auto familia = preguntarFamilia(kTituloFichasFamilia, kPreguntaFamilia);
    if (!familia) return nullptr;
    return shell::Lanzar_DSR(trabajoFichasFamilia(familia->nombre, familia->numero));
}

QWidget* Imprimir_todos_prods() { return shell::Lanzar_informe(trabajoListadoProductos()); }

QWidget* Imprimir_prod_prov() { return shell::Lanzar_informe(trabajoListadoProveedores()); }

QWidget* Imprimir_listado_prods_familia() {
    const auto familia = preguntarFamilia(kTituloListadoFamilia, kPreguntaFamilia);
    if (!familia) return nullptr;
    return shell::Lanzar_informe(trabajoListadoFamilia(familia->nombre, familia->numero));
}

QWidget* Imprimir_Temporada() {
    const auto familia = preguntarFamilia(kTituloTemporada, kPreguntaTemporada);
    if (!familia) return nullptr;
    return shell::Lanzar_DSR(trabajoTemporada(familia->nombre, familia->numero));
}

// Runs a print command by its text key, ignoring case and outer spaces: " imprimir_temporada"
// works. The keys compared must therefore be written in capitals. Only the single-product sheet
// uses `id`, `nombre` and `familia`; the family reports ask for their own. A null result can mean
// an unknown key as well as a family question left unanswered, so the caller cannot tell them
// apart.
QWidget* imprimirPorClave(const QString& clave, const QVariant& id, const QString& nombre, const QString& familia) {
    const QString k = clave.trimmed().toUpper();
    if (k == "IMPRIMIR_PRODUCTO") return Imprimir_producto_Click(id, nombre, familia);
    if (k == "IMPRIMIR_PRODUCTOS_FAMILIA") return Imprimir_productos_familia();
    if (k == "IMPRIMIR_TODOS_PRODS") return Imprimir_todos_prods();
    if (k == "IMPRIMIR_PROD_PROV") return Imprimir_prod_prov();
    if (k == "IMPRIMIR_LISTADO_PRODS_FAMILIA") return Imprimir_listado_prods_familia();
    if (k == "IMPRIMIR_TEMPORADA") return Imprimir_Temporada();
    return nullptr;
}

}  // namespace productos
