#pragma once
#include <QString>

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

QString LeerAjuste(const QString& aplicacion, const QString& seccion, const QString& clave,
                   const QString& defecto = QString());
bool GuardarAjuste(const QString& aplicacion, const QString& seccion, const QString& clave, const QString& valor);
void BorrarAjuste(const QString& aplicacion, const QString& seccion, const QString& clave);

}  // namespace plataforma
