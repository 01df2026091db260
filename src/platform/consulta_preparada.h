#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace plataforma {

class ConexionBD;

// A query a window runs at every step (always the same text), prepared once per engine
// handle and kept with it: while the connection's handle is kept between operations, so is
// the statement, which is finalized when the handle is closed (a file changed or replaced
// gets a new handle, and with it the statement is prepared again). The object is one run:
//
//     ConsultaPreparada q(bd, "SELECT A, B FROM T WHERE K = ?");  // throws ErrorBD
//     q.enlazar(1, clave);
//     while (q.siguiente()) use(q.valor(0), q.valor(1));
//
// When it goes, the statement is reset and its values unbound: it holds no row, no lock and
// no transaction between operations. A run started while the kept statement is in use gets
// a statement of its own, finalized at the end.
class ConsultaPreparada {
public:
    ConsultaPreparada(ConexionBD& bd, const QString& sql);
    ~ConsultaPreparada();
    ConsultaPreparada(const ConsultaPreparada&) = delete;
    ConsultaPreparada& operator=(const ConsultaPreparada&) = delete;

    // Binds a value to the 1-based parameter: a whole number, or any value as Sentencia binds it.
    void enlazar(int parametro, qint64 valor);
    void enlazar(int parametro, const QVariant& valor);
    // Moves to the next row; false after the last. Throws ErrorBD when the statement fails.
    bool siguiente();
    // The column's value in the row as QSqlQuery gives it: an integer as qlonglong, a real as
    // double, a text as QString, a blob as QByteArray, a null as a null text.
    QVariant valor(int columna) const;

private:
    ConexionBD& bd_;
    sqlite3_stmt* s_ = nullptr;
    bool propia_ = false;  // a one-off statement (the kept one was in use)
};

}  // namespace plataforma
