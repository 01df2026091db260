/*
 * Carries one SQLite statement from SQL text to rows. Construction prepares it, so an object that
 * exists always has a handle and has passed preparation. Values are then bound, paso() moves along
 * the rows, and the column readers look at the row it stopped on. Failures of preparing or
 * stepping leave through fallo().
 */
#include "sentencia.h"

#include "bd.h"

#include <optional>
#include <sqlite3.h>

namespace plataforma {

Sentencia::Sentencia(sqlite3* h, const QString& sql) : h_(h) { preparar(sql); }

Sentencia::Sentencia(ConexionBD& bd, const QString& sql) : h_(bd.manejador()) { preparar(sql); }

void Sentencia::preparar(const QString& sql) {
    if (!h_) throw ErrorBD("No se puede abrir la base de datos.");
    comprobarQueNoEspera(h_);
    const QByteArray texto = sql.toUtf8();
    // On failure SQLite leaves `s_` null, so the throw out of the constructor, which skips the
    // destructor, leaks no statement.
    if (sqlite3_prepare_v2(h_, texto.constData(), int(texto.size()), &s_, nullptr) != SQLITE_OK) fallo();
}

Sentencia::~Sentencia() { sqlite3_finalize(s_); }

Sentencia& Sentencia::reiniciar() {
    // The result is ignored because it only repeats the error of the last step, which paso() has
    // already thrown.
    sqlite3_reset(s_);
    return *this;
}

// Parameters beyond the texts given keep their earlier values, since a reset clears no bindings.
Sentencia& Sentencia::con(std::initializer_list<QString> valores) {
    sqlite3_reset(s_);
    int i = 0;
    for (const QString& v : valores) enlazar(++i, QVariant(v));
    return *this;
}

void Sentencia::enlazar(int parametro, qint64 valor) { sqlite3_bind_int64(s_, parametro, valor); }

void Sentencia::enlazar(int parametro, double valor) { sqlite3_bind_double(s_, parametro, valor); }

void Sentencia::enlazar(int parametro, const QByteArray& datos) {
    sqlite3_bind_blob64(s_, parametro, datos.constData(), sqlite3_uint64(datos.size()), SQLITE_TRANSIENT);
}

void Sentencia::enlazar(int parametro, const QVariant& v) { enlazarValor(s_, parametro, v); }

void enlazarValor(sqlite3_stmt* s, int parametro, const QVariant& v) {
    if (v.isNull()) {
        sqlite3_bind_null(s, parametro);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: sqlite3_bind_int64(s, parametro, v.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(s, parametro, v.toDouble()); return;
    case QMetaType::QByteArray: {
        const QByteArray datos = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; `datos` is gone before the
        // statement runs.
        sqlite3_bind_blob64(s, parametro, datos.constData(), sqlite3_uint64(datos.size()), SQLITE_TRANSIENT);
        return;
    }
    default: break;
    }
    const QByteArray t = v.toString().toUtf8();
    sqlite3_bind_text(s, parametro, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

bool Sentencia::paso() {
    // A run begins: through the gate of the program's handles.
    std::optional<PasoSentencia> puerta;
    // Busy means stopped between rows: reading three rows takes four calls, and only the first
    // makes `puerta`, which is released when that call returns.
    if (!sqlite3_stmt_busy(s_)) puerta.emplace(s_);
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fallo();
    return false;
}

bool Sentencia::nulo(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }

qint64 Sentencia::entero(int c) const { return sqlite3_column_int64(s_, c); }

double Sentencia::real(int c) const { return sqlite3_column_double(s_, c); }

QString Sentencia::texto(int c) const {
    // The text is asked for before its length, because this call may convert the value and the
    // byte count must be that of the converted UTF-8.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(s_, c)) : QString();
}

QVariant Sentencia::valor(int c) const {
    switch (sqlite3_column_type(s_, c)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return entero(c);
    case SQLITE_FLOAT: return real(c);
    default: return texto(c);
    }
}

int Sentencia::tipo(int c) const { return sqlite3_column_type(s_, c); }

void Sentencia::fallo() const {
    // SQLite keeps only the latest error of the connection, so this must run before another call
    // on `h_`.
    throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(h_)), QString::number(sqlite3_extended_errcode(h_)));
}

}  // namespace plataforma
