#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// Reading the tables of an older Access (Jet) database file through mdbtools' libmdb, for the
// edition-1 import only. The file is only read.
namespace bdadmin {

// Kinds of column, as far as the import tells them apart.
enum class TipoColumnaMdb { Texto, Entero, Real, Booleano, Fecha, Otro };

struct TablaMdb {
    QString nombre;
    QStringList columnas;
    QList<TipoColumnaMdb> tipos;
    // Values in column order: QString for text and memo, qlonglong for whole numbers and
    // booleans (1/0), double for the others, text 'yyyy-MM-dd' (with ' HH:mm:ss' when the
    // time is not midnight) for dates; a Null or an empty text is a null QVariant.
    QList<QVariantList> filas;
};

class LectorMdb {
public:
    // Opens the file; check ok() / error().
    explicit LectorMdb(const QString& ruta);
    ~LectorMdb();
    LectorMdb(const LectorMdb&) = delete;
    LectorMdb& operator=(const LectorMdb&) = delete;
    bool ok() const { return ok_; }
    QString error() const { return error_; }

    // The names of the tables, as stored (system tables included).
    QStringList tablas() const { return tablas_; }
    // The table named `nombre` (case ignored), read whole; `porFila`, when given, runs after each
    // row is read. Throws plataforma::ErrorBD when it is not there or cannot be read.
    TablaMdb leer(const QString& nombre, const std::function<void()>& porFila = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    bool ok_ = false;
    QString error_;
    QStringList tablas_;
};

}  // namespace bdadmin
