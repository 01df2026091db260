#pragma once
#include <QString>

// A new database for a new season or a second kitchen: the catalogue of the database in use
// without its sheets, clients, menus, cartas and service records.
namespace bdadmin {

// Copies the database at `origen` into the new file `destino` (which must not exist) and
// removes from the copy, in one transaction, the sheets and base recipes (all but the reserved
// -1), the clients (all but the reserved 0), the menus, the cartas and the service controls,
// with the lines, steps, materials and menu wines that belonged to them. The banquet sheets and
// their materials stay. On failure no file is left at `destino`; `origen` is only read.
bool crearNuevaBaseDatos(const QString& origen, const QString& destino, QString* error);

// The command `crear_BD`.
void Crear_BD();

}  // namespace bdadmin
