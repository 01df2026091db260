#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

// The lists fed by the lookup tables. A window that offers the rows of one lookup table in a
// list registers, when it is built, how that list is read again; when the lookup-table editor
// closes, the list of every such window that is still open is reloaded, keeping the entry it
// showed when that entry still exists. A window that is not open has no entry, so closing the
// editor never opens one.
//
//     shell::registrarRecargaLista("Familia_proveedor", this, [this] { Recargar_familias(); });
//
// Table keys: "Unidades", "Familia", "Familia_proveedor", "Clasificaciones",
// "Clasificaciones_RB", "Clasificaciones_B", "variedaduva", "Tipos_Movimientos" (compared
// exactly, with case).
namespace shell {

// Registers `recargar` as the reload of a list of `ventana` fed by the table of `clave`. The
// entry lasts as long as `ventana`; registering the same window and key again replaces it.
void registrarRecargaLista(const QString& clave, QObject* ventana, std::function<void()> recargar);

// Runs the reloads registered for `clave`, in the order the windows registered them.
void Recargar_listas_dependientes(const QString& clave);

// The table keys whose lists `ventana` registered, in the order it registered them.
QStringList listasRegistradas(const QObject* ventana);

// The answer value with which the editor tells its opener that it has already reloaded the
// lists when it closed (a scripted answer leaves the reload to the opener).
inline const QString kListasRecargadas = "listas_recargadas";

}  // namespace shell
