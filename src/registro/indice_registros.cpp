/*
 * Keeps the keys of an ordered record query in memory, so that a record's place is a hash lookup
 * and its row a single read by key. An update compares a version number taken from the database
 * file's header with the one kept from the last reading, and runs the reader again only when they
 * differ or either is absent. Rows are fetched apart from the list, straight through SQLite's C
 * interface.
 */
#include "indice_registros.h"

#include "platform/bd.h"

#include <QSqlField>
#include <QSqlQuery>
#include <sqlite3.h>

namespace registro {

namespace {

// The type a column of that declared type reads as (SQLite's affinity rules, as Qt's driver
// applies them).
QMetaType tipoDeclarado(const char* declarado) {
    const QByteArray t = QByteArray(declarado ? declarado : "").toUpper();
    // The order of the tests decides: a declared "FLOATING POINT" holds INT and reads as an
    // integer. "DECIMAL" matches none and falls to text, as does an expression, which has no
    // declared type.
    if (t.contains("INT")) return QMetaType::fromType<qlonglong>();
    if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB") || t.contains("NUMERIC"))
        return QMetaType::fromType<double>();
    if (t.contains("BLOB")) return QMetaType::fromType<QByteArray>();
    return QMetaType::fromType<QString>();
}

}  // namespace

std::optional<QSqlRecord> leerFilaPorClave(plataforma::ConexionBD& bd, const QString& sqlFila, qint64 clave) {
    sqlite3* h = bd.manejador();
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = sqlFila.toUtf8();
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
        throw plataforma::ErrorBD(QString::fromUtf8(sqlite3_errmsg(h)), QString::number(sqlite3_errcode(h)));
    sqlite3_bind_int64(s, 1, clave);
    const int r = sqlite3_step(s);
    if (r != SQLITE_ROW) {
        // Copied before the finalize, which may change the connection's message.
        const QString error = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(s);
        if (r == SQLITE_DONE) return std::nullopt;
        throw plataforma::ErrorBD(error, QString::number(r));
    }
    QSqlRecord fila;
    const int columnas = sqlite3_column_count(s);
    for (int c = 0; c < columnas; ++c) {
        const QMetaType tipo = tipoDeclarado(sqlite3_column_decltype(s, c));
        QSqlField campo(QString::fromUtf8(sqlite3_column_name(s, c)), tipo);
        // The stored value's own type picks the branch, as SQLite lets a row hold text in an
        // INTEGER column.
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: campo.setValue(qlonglong(sqlite3_column_int64(s, c))); break;
        case SQLITE_FLOAT: campo.setValue(sqlite3_column_double(s, c)); break;
        case SQLITE_TEXT:
            campo.setValue(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                             sqlite3_column_bytes(s, c)));
            break;
        case SQLITE_BLOB:
            campo.setValue(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c)));
            break;
        default: campo.setValue(QVariant(QMetaType::fromType<QString>())); break;  // a null, as Qt's driver gives it
        }
        fila.append(campo);
    }
    // The text and blob pointers end with the statement; the record already holds copies.
    sqlite3_finalize(s);
    return fila;
}

std::optional<quint64> versionFichero(plataforma::ConexionBD& bd) {
    sqlite3* h = bd.manejador();
    if (!h) return std::nullopt;
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return std::nullopt;
    // Header bytes 18-19: write and read versions (2 in write-ahead-log mode, where the
    // counter does not move: no version then); 24-27: file change counter; 28-31: size in
    // pages (both big-endian).
    unsigned char b[14] = {};
    // A file shorter than 32 bytes gives a short-read error, hence no version.
    if (f->pMethods->xRead(f, b, 14, 18) != SQLITE_OK) return std::nullopt;
    if (b[0] != 1 || b[1] != 1) return std::nullopt;
    quint64 v = 0;
    // Counter 5 and 3 pages give 5 * 2^32 + 3 = 21474836483.
    for (int i = 6; i < 14; ++i) v = (v << 8) | b[i];
    return v;
}

IndiceRegistros::Lector IndiceRegistros::deConsulta(const QString& sql) {
    return [sql](plataforma::ConexionBD& bd) {
        QList<qint64> r;
        QSqlQuery q = bd.consulta(sql);
        while (plataforma::siguienteFila(q)) r << q.value(0).toLongLong();
        return r;
    };
}

void IndiceRegistros::actualizar(plataforma::ConexionBD& bd) {
    const std::optional<quint64> version = versionFichero(bd);
    // The path counts too, since two files may carry equal counters.
    if (version && version_ && *version == *version_ && ruta_ == bd.ruta()) return;
    // If the reader throws, the old list and version stay together, and the next call tries again.
    claves_ = lector_(bd);
    posiciones_.clear();
    posiciones_.reserve(claves_.size());
    // A key that comes twice keeps its last place: 7, 9, 7 puts 7 at 2.
    for (int i = 0; i < claves_.size(); ++i) posiciones_.insert(claves_[i], i);
    ++lecturas_;
    ruta_ = bd.ruta();
    version_ = version;  // none when unreadable: read again at every step
}

}  // namespace registro
