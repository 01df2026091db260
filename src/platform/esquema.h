#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The database schema the program is built with (data/schema.sql, built into the program): its
// tables and views with their columns, the sizes of its text columns, and the check that a file
// holds what the program reads.
namespace plataforma {

class ConexionBD;

struct ColumnaEsquema {
    QString nombre;
    int longitud = 0;  // n of a TEXT(n) column; 0 for any other column
};

struct ObjetoEsquema {
    QString nombre;
    bool vista = false;  // a saved query
    QList<ColumnaEsquema> columnas;
};

// Every table and view of the schema, in the schema's order (the engine's own tables left out).
const QList<ObjetoEsquema>& esquemaPrograma();

// The declared size of a text column of a table or view of the schema (names without regard to
// case); 0 when the column has none or is not in the schema.
int longitudColumna(const QString& tabla, const QString& columna);

// What the file on `bd` lacks of the schema, one line each ("tabla PRODUCTOS", "columna
// PRODUCTOS.PRODUCTO"): every table must be a table and every view a table or a view, each with
// all its columns; names are compared without regard to case; extra tables and columns play no
// part. Empty when nothing is missing. Throws ErrorBD when the file cannot be read.
QStringList faltasEsquema(ConexionBD& bd);

// The objects of the file on `bd` that act on its data and are not the schema's. A trigger is
// the schema's only when the schema has one of that name and the same definition (compared
// without regard to case, quotes and spacing); every other trigger is refused, and a trigger of
// the schema that the file lacks is missing. An index is harmless when it can neither refuse a
// row nor order one differently from another tool (not unique, no condition, plain columns
// under the BINARY collation): every index of the schema is; any other index is refused. Views
// only read: those of the schema are checked by their columns (faltasEsquema), extra ones and
// extra tables are accepted and named. The engine's own objects (sqlite_*) play no part.
struct ObjetosAjenos {
    QStringList rechazados;  // "el disparador «x» de la tabla PRODUCTOS", "el índice «y» ..."
    QStringList faltas;      // "disparador Test_rendimiento_productos_delete"
    QStringList aceptados;   // "la tabla «Extra»", "la vista «Informe»", "el índice «z» ..."
};
ObjetosAjenos objetosAjenos(ConexionBD& bd);

// The whole check of a file that is to become the working database, or is it (the restore, the
// choice of database, the start-up, the log-in and the edition-1 import all use it): the
// engine's integrity check of every page, then the schema (faltasEsquema, objetosAjenos). It
// only reads.
struct ComprobacionBD {
    enum Estado {
        Correcta,
        NoEncontrada,  // no regular file at the path
        EnUso,         // another program holds it locked: it cannot be looked at now
        NoEsBD,        // not a database file (or an encrypted one)
        Danada,        // the integrity check found broken pages
        Incorrecta     // a database, but not of the program's format
    } estado = Incorrecta;
    QStringList faltas;      // what the schema has and the file lacks
    QStringList rechazados;  // objects of the file the program does not accept, named
    QStringList aceptados;   // extra objects accepted as harmless, named
    QString detalle;         // the engine's own text (damage, lock, not a database)
    bool correcta() const { return estado == Correcta; }
    // Why the file is refused, as a Spanish sentence starting in lower case ("está dañada: ...",
    // "contiene el disparador «x» de la tabla PRODUCTOS, que el programa no tiene."); empty
    // when it is correct.
    QString motivo() const;
};
ComprobacionBD comprobarBaseDatos(const QString& ruta);

}  // namespace plataforma
