#pragma once
#include "platform/dialogo.h"

class QDialog;

// The real windows of the pick lists, for the seam and for tests that drive them without
// showing them modally.
namespace shell {

// The window for a "Preguntar_item" or "Preguntar_item_check" request; the caller owns it.
QDialog* crearDialogoLista(const plataforma::Peticion& p);
// Its answer once it has closed: cancelled unless it was accepted.
plataforma::Respuesta respuestaDialogoLista(const QDialog* d);

}  // namespace shell
