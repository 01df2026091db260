/*
 * Builds the print jobs for suppliers and clients and launches them. The job builders only combine
 * a report name, a title, a record selection and the values the report shows, so they can be used
 * without printing; the functions at the end ask what they need, build the job and hand it to the
 * shell. The centre, restaurant and currency texts are read from the shell globals when the job is
 * built, so these must be set beforehand.
 */
#include "impresion.h"

#include "platform/bd.h"
#include "platform/dialogo.h"
#include "shell/dialogos.h"
#include "shell/globales.h"
#include "shell/informe.h"

#include <QSqlQuery>

namespace socios {
namespace {

// Common base of the supplier jobs. The selection is a report formula that picks the records.
informes::TrabajoImpresion trabajo(const QString& informe, const QString& titulo, const QString& seleccion) {
    informes::TrabajoImpresion t(informe, titulo);
    t.seleccion = seleccion;
    t.valor("nombre_centro", shell::Nombre_del_centro).valor("nombre_rte", shell::Nombre_restaurante);
    return t;
}

// Takes the finished job by value, adds the products subreport with its currency symbol and
// returns it, so it can wrap any call to trabajo.
informes::TrabajoImpresion conProductos(informes::TrabajoImpresion t) {
    t.subinforme("prov_productos").valor("moneda", shell::Simbolo_moneda);
    return t;
}

informes::TrabajoImpresion cliente(const QString& seleccion, bool verMenus) {
    informes::TrabajoImpresion t("Ficha_cliente.rpt", "FICHAS DE CLIENTES");
    t.seleccion = seleccion;
    // The report receives the choice as the text S or N. The subreport is attached in both cases,
    // leaving it to the report to act on the value.
    t.valor("Ver_menus", verMenus ? "S" : "N")
        .valor("nombre_centro", shell::Nombre_del_centro)
        .valor("nombre_rte", shell::Nombre_restaurante);
    t.subinforme("Menusdegustados");
    return t;
}

// Any answer other than Si counts as no: the card is still printed, without the menus.
bool preguntarMenus() {
    return plataforma::MsgBox("¿Desea imprimir la relación de menús degustados (en caso de que haya)?",
                              plataforma::Icono::Pregunta, plataforma::Botones::SiNo,
                              "Imprimir ficha de cliente") == plataforma::Boton::Si;
}

}  // namespace

informes::TrabajoImpresion trabajoFichaProveedor(qint64 id) {
    return trabajo("Ficha_proveedor.rpt", "Imprimir Ficha del Proveedor",
                   "{Proveedores.idproveedor}=" + QString::number(id));
}

informes::TrabajoImpresion trabajoFichasProveedores() {
    return trabajo("Ficha_proveedor.rpt", "Imprimir Fichas de los Proveedores", QString());
}

informes::TrabajoImpresion trabajoProveedoresFamilia(const QList<qint64>& proveedores) {
    // The family's suppliers by their keys: no name from the data goes into the formula.
    QStringList partes;
    // Keys 3 and 7 give "{PROVEEDORES.IDPROVEEDOR}=3 Or {PROVEEDORES.IDPROVEEDOR}=7".
    for (qint64 id : proveedores) partes << "{PROVEEDORES.IDPROVEEDOR}=" + QString::number(id);
    // With no suppliers the selection would be left blank, which is how trabajoFichasProveedores
    // asks for all of them. The condition on key -1 keeps an empty family from printing the whole
    // table.
    if (partes.isEmpty()) partes << "{PROVEEDORES.IDPROVEEDOR}=-1";
    return trabajo("Ficha_proveedor.rpt", "Imprimir Fichas de los Proveedores de una Familia", partes.join(" Or "));
}

informes::TrabajoImpresion trabajoProveedorProductos(qint64 id) {
    return conProductos(trabajo("prov_pro.rpt", "Imprimir Proveedor actual con sus Productos",
                                "{PROVEEDORES.IDPROVEEDOR}=" + QString::number(id)));
}

informes::TrabajoImpresion trabajoProveedoresProductos() {
    return conProductos(
        trabajo("prov_pro.rpt", "Imprimir Fichas de los Proveedores con sus Productos", QString()));
}

informes::TrabajoImpresion trabajoProveedoresPorFamilia() {
    return trabajo("proveedores.rpt", "Imprimir listado de Proveedores clasificados según el Tipo de Producto",
                   QString());
}

informes::TrabajoImpresion trabajoFichaCliente(qint64 id, bool verMenus) {
    return cliente("{clientes.idclientes}=" + QString::number(id), verMenus);
}

// The condition leaves out the reserved client, which a blank selection would include.
informes::TrabajoImpresion trabajoFichasClientes(bool verMenus) { return cliente("{clientes.idclientes}<>0", verMenus); }

// Opens its own connection from the configured path. Column and argument are compared through the
// same pair of helpers as client names, so the family must be passed through claveNombre to match.
QList<qint64> proveedoresDeFamilia(const QString& familia) {
    // A file that cannot be read goes to the command, which tells it: never a print of fewer suppliers.
    QList<qint64> r;
    plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
    QSqlQuery q = bd.consulta("SELECT IDPROVEEDOR FROM PROVEEDORES WHERE " + plataforma::sqlMismoNombre("TIPODEPRODUCTO") +
                                  " ORDER BY IDPROVEEDOR",
                              {plataforma::claveNombre(familia)});
    while (plataforma::siguienteFila(q)) r << q.value(0).toLongLong();
    return r;
}

void Imprimir_proveedor(qint64 id) { shell::Lanzar_informe(trabajoFichaProveedor(id)); }
void imprimir_todos_proveedores() { shell::Lanzar_informe(trabajoFichasProveedores()); }
void Imprimir_proveedor_productos(qint64 id) { shell::Lanzar_informe(trabajoProveedorProductos(id)); }
void imprimir_todos_proveedores_productos() { shell::Lanzar_informe(trabajoProveedoresProductos()); }
void Imprimir_productos_segun_tipo_producto() { shell::Lanzar_informe(trabajoProveedoresPorFamilia()); }

// Offers the families found in the suppliers' own rows, then resolves the chosen name to keys.
void imprimir_proveedores_familia() {
    const plataforma::Respuesta r = shell::Preguntar_ListBox_RS(
        "Proveedores de una Familia de Productos",
        "A continuación, seleccione la Familia de Productos cuyos proveedores desea imprimir:", QString(),
        shell::sqlNombresUnaVez("PROVEEDORES", "TIPODEPRODUCTO"), "TIPODEPRODUCTO");
    // A cancel, a lone bar or an empty text ends the command without printing.
    if (r.cancelada || r.texto == "|" || r.texto.isEmpty()) return;
    // The keys are read before the job is launched, so a database error leaves this function with
    // nothing sent to print.
    shell::Lanzar_informe(trabajoProveedoresFamilia(proveedoresDeFamilia(r.texto)));
}

// The question about the menus is an argument of the job, so it is answered before the report is
// launched.
void Imprimir_cliente(qint64 id) { shell::Lanzar_informe(trabajoFichaCliente(id, preguntarMenus())); }
void Imprimir_todos_clientes() { shell::Lanzar_informe(trabajoFichasClientes(preguntarMenus())); }

}  // namespace socios
