#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// A small writer of Jet 4 (Access 2000) database files, for tests of the edition-1 import: no
// Access writer can be installed here. It writes what a reader needs and nothing more: the
// header page, the catalogue MSysObjects (one row per table), and per table a definition page
// (no index) with its data pages and page-usage bitmap. Texts are stored as UCS-2, booleans in
// the null mask, short memos inline in the row.
namespace jet {

enum class Tipo { Booleano, Byte, Entero, Largo, Moneda, Simple, Doble, Fecha, Texto, Memo };

struct Columna {
    QString nombre;
    Tipo tipo = Tipo::Texto;
    int longitud = 50;  // characters, for Texto
};

struct Tabla {
    QString nombre;
    QList<Columna> columnas;
    // Values in column order; a null QVariant is Null. Fecha takes a QDateTime or QDate.
    QList<QVariantList> filas;
    bool sistema = false;  // a system table (flags of MSysObjects)
};

// Writes the file; false with `error` on failure (a row too long for one page, ...).
bool escribir(const QString& ruta, const QList<Tabla>& tablas, QString* error = nullptr);

}  // namespace jet
