#pragma once
#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;

// What a stored name is, in one place: every window, prompt and table editor that stores a
// record's name, checks it against the other names, or looks a record up by a name typed, goes
// through these, in C++ and in SQL alike.
namespace plataforma {

// The name as it is stored: the characters that show nothing and take no room (zero-width space
// U+200B, the joiners U+200C and U+200D, the word joiner U+2060, the byte-order mark U+FEFF)
// removed wherever they are, then the blanks of every kind at both ends (the space, tabs and
// line breaks, the non-breaking space AltGr+Space types, and every other Unicode space). What
// is left inside is kept as typed.
QString nombreGuardado(const QString& texto);

// What two names are compared by: the stored name in capitals (as the database's upper()
// writes them). "Queso\u00A0" and "QUESO\u200B" are one name.
QString claveNombre(const QString& texto);

// The SQL expression of claveNombre(`expresion`): the function clave_nombre, which every
// connection of the program and of the dialog library has (registrarFuncionesNombre).
// `expresion` is the program's own SQL text, never anything a user typed.
QString sqlClaveNombre(const QString& expresion);
// "clave_nombre(expresion) = ?": compared with one bound value, claveNombre(name).
QString sqlMismoNombre(const QString& expresion);

// An ORDER BY term that orders records by a stored name: "clave_nombre(expresion) COLLATE
// NOCASE", the name as compared in the program's letter order (the column's own order), so that
// " Zanahoria" and "zanahoria\u00A0" take the place of "ZANAHORIA". The statement keeps its other
// keys after it (the record's key last, to settle the spellings of one name).
QString sqlOrdenNombre(const QString& expresion);

// The order of names as records are ordered by them (sqlOrdenNombre): by claveNombre in the
// program's letter order (ordenTextos), names of one key keeping the order they came in; the
// i-th name in order is nombres[orden[i]]. " Zanahoria" goes among the Z's, "ZQ PASO\u00A0"
// before "ZQ PASÓ", as a window steps through its records.
std::vector<int> ordenNombres(const QStringList& nombres);

// A search by the first letters of a name typed: "clave_nombre(expresion) LIKE ? ESCAPE '\\'",
// bound to patronInicioNombre(typed) (its letters matched literally: "50%" finds "50% de cacao").
QString sqlInicioNombre(const QString& expresion);
QString patronInicioNombre(const QString& tecleado);

// Registers clave_nombre(x) on a raw handle (NULL stays NULL).
void registrarFuncionesNombre(sqlite3* h);

}  // namespace plataforma
