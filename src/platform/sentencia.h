#pragma once
#include <QString>
#include <QVariant>

#include <initializer_list>

struct sqlite3;
struct sqlite3_stmt;

namespace plataforma {

class ConexionBD;

// A statement on the engine's raw handle, finalized when it goes, for the few places that read
// many rows at once and skip the generic query layer (the schema check, a sheet's lines, the
// price update). Values are bound like everywhere else; a failure of the engine is an ErrorBD
// with the engine's text and code.
//
//     Sentencia q(bd, "SELECT A, B FROM T WHERE K = ?");  // throws ErrorBD
//     q.enlazar(1, clave);
//     while (q.paso()) use(q.entero(0), q.texto(1));
class Sentencia {
public:
    Sentencia(sqlite3* h, const QString& sql);
    // On the handle of an open connection.
    Sentencia(ConexionBD& bd, const QString& sql);
    ~Sentencia();
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;

    // Starts the statement again (its values stay bound).
    Sentencia& reiniciar();
    // Starts the statement again with these texts bound to its parameters, in order.
    Sentencia& con(std::initializer_list<QString> valores);
    // Binds a value to the 1-based parameter: a whole number, a real, bytes, or any value (a
    // null QVariant binds NULL, numbers bind as numbers, bytes as bytes, anything else as its
    // text), as the toolkit's query binds them.
    void enlazar(int parametro, qint64 valor);
    void enlazar(int parametro, double valor);
    void enlazar(int parametro, const QByteArray& datos);
    void enlazar(int parametro, const QVariant& valor);
    // Runs to the next row: true on a row, false when done; throws ErrorBD on a failure.
    bool paso();

    bool nulo(int columna) const;
    qint64 entero(int columna) const;
    double real(int columna) const;
    QString texto(int columna) const;
    // The value as stored: null (an invalid QVariant), a whole number, a real or a text.
    QVariant valor(int columna) const;
    // The engine's type of the value (SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT...).
    int tipo(int columna) const;

    [[noreturn]] void fallo() const;

private:
    void preparar(const QString& sql);
    sqlite3* h_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
};

// Binds `valor` to the 1-based parameter of statement `s` as Sentencia::enlazar does.
void enlazarValor(sqlite3_stmt* s, int parametro, const QVariant& valor);

}  // namespace plataforma
