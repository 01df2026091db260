#pragma once
#include <QString>

// The master log-in's password: kept only as a hash in Fichero.INI ([Seguridad]
// Clave_maestra). Without that setting the master log-in is off. An installer sets it with
// `Restaurante --clave-maestra`, which asks for the password twice.
namespace acceso {

inline const QString kTituloClaveMaestra = "Clave maestra";

// Asks for the new master password twice (the library's password prompt) and stores its
// hash. True when it was stored; every other outcome is told to the user.
bool Establecer_clave_maestra();

}  // namespace acceso
