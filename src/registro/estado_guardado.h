#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace plataforma {
class ConexionBD;
}

// The stored state of a record, as a save compares it: a record window reads it when it shows
// a record and again, inside the save's transaction, before it writes; a difference means that
// the record was changed or deleted elsewhere (another window, or another copy of the program
// on the same file) since it was shown.
namespace registro {

// Rows that make up a record: the rows of `tabla` whose `columna` holds the record's key,
// limited by `condicion` (the program's own SQL text on `tabla`) when given, their columns
// compared but for those of `sinComparar` (scratch values that no save writes).
struct FilasRegistro {
    QString tabla;
    QString columna;
    QString condicion{};
    QStringList sinComparar{};
};

// The state of the record with key `clave` made of `filas` (the first entry the record's own
// row): equal for two readings exactly when every compared value of every row is the same, in
// the same order. Empty when the record's own row is not there.
QByteArray huellaRegistro(plataforma::ConexionBD& bd, const QList<FilasRegistro>& filas, const QVariant& clave);

}  // namespace registro
