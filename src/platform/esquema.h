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

}  // namespace plataforma
