#pragma once
#include <QHash>
#include <QSet>
#include <QString>

// What the tests of rows that name another record share.

// The record a test deletes (its key and name), and the one it keeps.
constexpr qint64 kBorrado = 9999;
constexpr qint64 kVivo = 7;
inline const QString kNombreBorrado = "BORRADO";
inline const QString kNombreVivo = "VIVO";

// The keys of the program's schema, read from a database made from it: for the tests that find
// there every column that names another record.
struct ClavesEsquema {
    QHash<QString, QSet<QString>> claves;     // table (lower case) -> its key columns (lower case)
    QHash<QString, QSet<QString>> indexadas;  // table -> its indexed columns (lower case)
    QHash<QString, QString> tablaDeClave;     // a key's name (lower case, without "_") -> its table
    QHash<QString, QString> tipos;            // "tabla.columna" (lower case) -> its declared type (upper case)

    static ClavesEsquema leer(const QString& ruta);
    bool esClave(const QString& tabla, const QString& columna) const {
        return claves.value(tabla.toLower()).contains(columna.toLower());
    }
    bool indexada(const QString& tabla, const QString& columna) const {
        return indexadas.value(tabla.toLower()).contains(columna.toLower());
    }
    // The declared type of a column, "TEXT(10)", "INTEGER", "REAL"; empty when the table has no
    // such column.
    QString tipo(const QString& tabla, const QString& columna) const {
        return tipos.value((tabla + "." + columna).toLower());
    }
    // Whether `columna` of `tabla` bears the name of another table's key ("idproducto" is the
    // key of PRODUCTOS, "Id_producto" a column that names one).
    bool nombreDeClaveAjena(const QString& tabla, const QString& columna) const;
};

// A table of cases keyed by "tabla.columna..." with its keys in lower case.
template <class T>
QHash<QString, T> enMinusculas(const QHash<QString, T>& casos) {
    QHash<QString, T> r;
    for (auto it = casos.cbegin(); it != casos.cend(); ++it) r.insert(it.key().toLower(), it.value());
    return r;
}
