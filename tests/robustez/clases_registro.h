#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <random>

namespace plataforma {
class ConexionBD;
}

// The kinds of record kept in several tables, each saved through the same plain store classes
// its window uses, for the crash-consistency test: a helper program saves them in a loop and is
// killed at random moments; the test then checks that every record holds all of its child rows
// or none.
//
// Every record the loop writes is named "CB <n> <a>/<b>/<c>", its name telling how many child
// rows of each kind it holds (up to three kinds); a rewrite of a stored record gives it a new
// name with its new counts, in the same transaction. A new kind of record is one more entry of
// `clasesRegistro()`.
namespace robustez {

struct ClaseRegistro {
    QString nombre;  // "producto", "ficha", ... (the helper's argument)
    // SQL run once on the test database before the loop (extra fixture rows); may be empty.
    QString preparacion;
    // One save inside the caller's write transaction: a new record, or a rewrite of the
    // stored record `existente` (0: none chosen), with child counts drawn from `azar`.
    std::function<void(plataforma::ConexionBD&, qint64 iteracion, qint64 existente, std::mt19937& azar)> guardar;
    // The keys of the records the loop wrote, with their names.
    QString sqlRegistros;  // SELECT key, name ... of the records named "CB %"
    // The child rows of each kind that record `id` holds, as its readers see them.
    std::function<QList<int>(plataforma::ConexionBD&, qint64 id)> contarHijos;
    // Child rows whose record is gone (orphans), counted over keys above `desde`.
    std::function<int(plataforma::ConexionBD&, qint64 desde)> huerfanos;
    // The highest key of the record table (records above it were written by the loop).
    QString sqlMaximo;
};

const QList<ClaseRegistro>& clasesRegistro();
const ClaseRegistro* claseRegistro(const QString& nombre);

// The name a record of these counts gets, and the counts a name tells (empty: not a name of
// the loop).
QString nombreRegistro(qint64 iteracion, const QList<int>& hijos);
QList<int> hijosDelNombre(const QString& nombre);

// The record kinds kept in several tables that no entry covers yet (their store classes are
// not in the program yet).
QStringList clasesPendientes();

}  // namespace robustez
