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

// A product found by its name, with its unit and purchase price (`Unidad_encontrada`,
// `Precio_encontrado`).
struct ProductoEncontrado {
    qint64 id = 0;    // 0: not found
    QString unidad;   // empty when not found or without unit
    QVariant precio;  // Null when not found or without purchase price
};
// The first product (teas never) whose name, trimmed, equals `nombre` without regard to case.
// Blanks around `nombre` itself count.
ProductoEncontrado Id_producto(plataforma::ConexionBD& bd, const QString& nombre);

// A wine found by its name and bottle volume, with its cost price (0 when it has none).
struct VinoEncontrado {
    qint64 id = 0;  // 0: not found
    double precio = 0.0;
};
// The first wine whose name, trimmed, equals `nombre` without regard to case and whose bottle
// volume equals `volumen`; a wine without name is never found.
VinoEncontrado Id_Vino(plataforma::ConexionBD& bd, const QString& nombre, const QString& volumen);

// The names of a production sheet and of a wine by key live with the tasting menus, which own
// them (menus/consultas_menu.h).
using menus::Nombre_Ficha;
using menus::Nombre_Vino;

}  // namespace socios
