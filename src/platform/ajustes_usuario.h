#pragma once
#include <QString>
#include <functional>

// The per-user settings store: text values under an application, a section and a key.
// Kept in one INI file per application in the user's configuration folder.
namespace plataforma {

// The program's own application in the store (the three keys), also its organisation name.
inline const QString kAplicacionAjustes = "Lunor";

// Tests point the store at a folder of their own.
void establecerCarpetaAjustes(const QString& carpeta);
QString carpetaAjustes();
// The store's file of an application (one INI file in carpetaAjustes()), whether it exists or not.
QString ficheroAjustes(const QString& aplicacion);

// The value, or `defecto` when the store, the section or the key is missing, or when the store is
// there but cannot be read (errorLecturaIni in ini.h says why).
QString LeerAjuste(const QString& aplicacion, const QString& seccion, const QString& clave,
                   const QString& defecto = QString());
// A change of the store writes its whole file anew beside it and puts it in place once read back
// whole (the one way the program writes its files: EscrituraConNombre); false with `error` (a
// reason to follow "...: ", naming the cause) when it could not, the store as it was, byte for
// byte.
bool GuardarAjuste(const QString& aplicacion, const QString& seccion, const QString& clave, const QString& valor,
                   QString* error = nullptr);
bool BorrarAjuste(const QString& aplicacion, const QString& seccion, const QString& clave, QString* error = nullptr);

}  // namespace plataforma
