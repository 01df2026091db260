#pragma once
#include "platform/informes/trabajo.h"

#include <QList>
#include <QString>

// The printouts of the supplier and client windows, as print jobs (tests render them) and as
// the prints the windows run.
namespace socios {

// Supplier card(s): `Ficha_proveedor`. One supplier, all, or those of a family (selected by
// their keys).
informes::TrabajoImpresion trabajoFichaProveedor(qint64 id);
informes::TrabajoImpresion trabajoFichasProveedores();
informes::TrabajoImpresion trabajoProveedoresFamilia(const QList<qint64>& proveedores);
// Supplier(s) with their products: `prov_pro` with its subreport `prov_productos`.
informes::TrabajoImpresion trabajoProveedorProductos(qint64 id);
informes::TrabajoImpresion trabajoProveedoresProductos();
// All suppliers by family: `proveedores`.
informes::TrabajoImpresion trabajoProveedoresPorFamilia();
// Client card(s): `Ficha_cliente` with its subreport `Menusdegustados`; `verMenus` lists each
// client's tasted menus. The reserved client 0 is never printed.
informes::TrabajoImpresion trabajoFichaCliente(qint64 id, bool verMenus);
informes::TrabajoImpresion trabajoFichasClientes(bool verMenus);

// The keys of the suppliers of family `familia` (compared without regard to case); throws ErrorBD.
QList<qint64> proveedoresDeFamilia(const QString& familia);

// The prints behind the menus (the family print asks its family first; cancelled: nothing).
void Imprimir_proveedor(qint64 id);
void imprimir_todos_proveedores();
void Imprimir_proveedor_productos(qint64 id);
void imprimir_todos_proveedores_productos();
void imprimir_proveedores_familia();
void Imprimir_productos_segun_tipo_producto();
// Both client prints ask first whether to list the tasted menus.
void Imprimir_cliente(qint64 id);
void Imprimir_todos_clientes();

}  // namespace socios
