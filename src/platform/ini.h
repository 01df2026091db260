#pragma once
#include <QList>
#include <QString>

// Private-profile (INI) files: sections and keys matched without regard to case, values
// returned whole. Each line is read as UTF-8 when it is valid UTF-8, else as Windows-1252, so
// a file written by hand in either (or mixing both) reads correctly. A file is read once and
// kept until it changes on disk or is written through EscribirEnIni. A write replaces the file
// atomically and keeps every other line byte for byte, with the file's own line ending.
namespace plataforma {

// The value of a key, or "" when the file, the section or the key is missing.
QString LeerDeIni(const QString& seccion, const QString& clave, const QString& fichero);

// Why the file `fichero`, which is there, cannot be read whole (a sentence naming it and the
// cause: no permission to read it, a disk error...); empty when it was read, or is not there.
QString errorLecturaIni(const QString& fichero);
// The reason (to follow "...: ") why a file that errorLecturaIni found `ilegible` is not written.
QString noSeReescribe(const QString& ilegible);
// The title of the message that tells it.
inline const QString kTituloFicheroIni = QStringLiteral("Fichero de configuración ilegible");

// Writes (creating the file, the section or the key when missing), the whole file through the
// checked writer (escribirFicheroPropio: every write, its flush and close checked, the file
// replaced in one step; a link's target written). False with `error` (a reason to follow "...: ",
// naming the cause) when the file could not be written, or when the section, the key or the value
// holds a control character (a line break would start a line of its own: a section or a key
// nobody chose), or when the file is there but cannot be read whole (errorLecturaIni: writing it
// anew from what could be read would lose every other key); the old contents then stay byte for
// byte.
bool EscribirEnIni(const QString& seccion, const QString& clave, const QString& valor, const QString& fichero,
                   QString* error = nullptr);
// Several keys in one write: all of them, or none.
struct EntradaIni {
    QString seccion, clave, valor;
};
bool EscribirEnIni(const QList<EntradaIni>& entradas, const QString& fichero, QString* error = nullptr);

// True when `texto` holds a control character (C0 or C1, DEL) or a line or paragraph separator.
bool tieneCaracteresControl(const QString& texto);

// Decodes bytes that are UTF-8 when they are valid UTF-8, else Windows-1252.
QString decodificarTextoWindows(const QByteArray& bytes);

// How many times an INI file has been read from disk in this process.
int lecturasDeIni();

}  // namespace plataforma
