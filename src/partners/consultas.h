#pragma once
#include <QString>
#include <QVariant>

#include "menus/consultas_menu.h"

namespace plataforma {
class ConexionBD;
}

// Lookups of the supplier and client windows that other windows call too (the query windows,
// the tasting-menu window). Each reads on the connection it is given; none touches a window.
namespace socios {

// The highest supplier key ever given (ConexionBD::ultimoIdDado), or 0 when none. A new
// supplier gets ConexionBD::siguienteId, read inside the save's transaction.
qint64 Ultimo_Id_Proveedor(plataforma::ConexionBD& bd);
// The highest client key ever given (the reserved row 0 included), or 0 when none.
qint64 Ultimo_Id_Cliente(plataforma::ConexionBD& bd);

// A product picked from a list, read by its key, with its unit and purchase price.
struct ProductoEncontrado {
    qint64 id = 0;    // 0: not found
    QString nombre;   // as stored
    QString unidad;   // empty when not found or without unit
    QVariant precio;  // Null when not found or without purchase price
};
// The product keyed `id` (teas never): another of the same name is never the one read.
ProductoEncontrado Producto_de_clave(plataforma::ConexionBD& bd, const QVariant& id);

// The names of a production sheet and of a wine by key live with the tasting menus, which own
// them (menus/consultas_menu.h).
using menus::Nombre_Ficha;
using menus::Nombre_Vino;

}  // namespace socios
