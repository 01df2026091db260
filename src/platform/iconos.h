#pragma once
#include <QIcon>
#include <QString>

namespace plataforma {

// The program's own icons, drawn by the program so that they read the same whatever icon theme
// the desktop has: in colour when enabled, grey and faded when not. By key:
//   toolbar keys "Nuevo", "Guardar", "Borrar", "Cancelar", "Imprimir", "Buscar", "Primero",
//   "Anterior", "Posterior", "Ultimo", "Desplegables", "Test_rendimiento";
//   "Ayuda": the one help icon of every window (a white "?" on a blue disc);
//   "Anadir", "Quitar": adding a row to a list and removing the ticked ones (a green "+" and a
//   red "-" on a disc);
//   "Calculadora": working out figures (a pocket calculator);
//   "Correo": writing an e-mail (an envelope); "Web": opening a web page (a globe);
//   "Programa": the program's own icon, in the title bar of every window.
// Any other key gets a plain list sheet. The same key always gives the same icon object.
QIcon icono(const QString& clave);

}  // namespace plataforma
