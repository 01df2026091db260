#pragma once
#include <QString>

// Private-profile (INI) files: sections and keys matched without regard to case, values
// returned whole. A file written in the Windows-1252 code page reads correctly; a write
// replaces the file atomically and keeps every other line as it was.
namespace plataforma {

// The value of a key, or "" when the file, the section or the key is missing.
QString LeerDeIni(const QString& seccion, const QString& clave, const QString& fichero);

// Writes (creating the file, the section or the key when missing). False when the file
// could not be written; the old contents then stay untouched.
bool EscribirEnIni(const QString& seccion, const QString& clave, const QString& valor, const QString& fichero);

// Decodes bytes that are UTF-8 when they are valid UTF-8, else Windows-1252.
QString decodificarTextoWindows(const QByteArray& bytes);

}  // namespace plataforma
