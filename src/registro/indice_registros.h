#pragma once
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <functional>
#include <optional>

namespace plataforma {
class ConexionBD;
}

// The order of a record query kept in memory: the keys of its rows, in order. A record
// window over a large table finds a record's place, its neighbours and the count from it and
// reads only the one row it shows, by key. The list is read again only when the database file
// has changed since it was read (the engine's file change counter moves on every write, from
// this program or any other copy), so it never shows stale rows.
namespace registro {

// The file change counter and page count of the database file, read through the connection's
// own file handle; empty when they cannot be read. Read it inside one read transaction
// (plataforma::LecturaComprobada with GuardaLectura::Omitir).
std::optional<quint64> versionFichero(plataforma::ConexionBD& bd);

// The row that `sqlFila` ("SELECT * FROM T WHERE KEY = ?") gives for `clave`, read through the
// connection's own engine handle, with the values a QSqlQuery gives (integers as qlonglong,
// reals as double, text as QString, a null as a null text; each field typed by its column's
// declared type); none when
// there is no such row. Throws plataforma::ErrorBD when the statement fails.
std::optional<QSqlRecord> leerFilaPorClave(plataforma::ConexionBD& bd, const QString& sqlFila, qint64 clave);

class IndiceRegistros {
public:
    // Reads the keys of the record query, in its order.
    using Lector = std::function<QList<qint64>(plataforma::ConexionBD&)>;
    explicit IndiceRegistros(Lector lector) : lector_(std::move(lector)) {}
    // The keys are the first column of `sql`, in its order.
    static Lector deConsulta(const QString& sql);

    // Brings the list up to date with the file; run it inside one read transaction (as above).
    void actualizar(plataforma::ConexionBD& bd);
    // Forgets the list: the next update reads it again.
    void invalidar() { version_.reset(); }

    int total() const { return int(claves_.size()); }
    // 0-based place of the key, or -1.
    int posicion(qint64 clave) const { return posiciones_.value(clave, -1); }
    qint64 clave(int posicion) const { return claves_.at(posicion); }
    // How many times the list has been read (for tests).
    int lecturas() const { return lecturas_; }

private:
    Lector lector_;
    QString ruta_;
    std::optional<quint64> version_;
    QList<qint64> claves_;
    QHash<qint64, int> posiciones_;
    int lecturas_ = 0;
};

}  // namespace registro
