#pragma once
#include <QIcon>
#include <QString>

namespace registro {

// The icon of a record toolbar's button by its key ("Nuevo", "Guardar", "Borrar", "Cancelar",
// "Imprimir", "Buscar", "Primero", "Anterior", "Posterior", "Ultimo", "Ayuda", "Desplegables";
// any other key gets a plain list sheet). The program draws its own: in colour when the button
// is enabled, grey and faded when it is not, so the two states tell apart at a glance whatever
// icon theme the desktop has.
QIcon iconoBarra(const QString& clave);

}  // namespace registro
