#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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
// The column `columna` of table `tabla` as the program's schema spells it (both names read with
// case ignored); empty when the schema has no such table or column.
QString nombreColumna(const QString& tabla, const QString& columna);

// The columns of the schema that hold a purchase price per unit (a product's or a tea's, a
// supplier's for a product or a wine, a wine's mean purchase price and a cellar movement's):
// kept to four decimals (precioCompra) and shown with their sub-cent digits (TextoPrecioCompra)
// in every box, cell, list and print.
struct ColumnaTabla {
    QString tabla;
    QString columna;
};
const QList<ColumnaTabla>& columnasPrecioCompra();
// Whether that column of a table of the schema is one of them (names without regard to case).
bool esPrecioCompra(const QString& tabla, const QString& columna);

// What the file on `bd` lacks of the schema, one line each ("tabla PRODUCTOS", "columna
// PRODUCTOS.PRODUCTO"): every table must be a table and every view a table or a view, each with
// all its columns; names are compared without regard to case; extra tables and columns play no
// part. Empty when nothing is missing. Throws ErrorBD when the file cannot be read.
QStringList faltasEsquema(ConexionBD& bd);

// The objects of the file on `bd` that act on its data and are not the schema's; none is
// passed over for its name (the engine loads a trigger or an index named sqlite_... like any
// other). A trigger is the schema's only when the schema has one of that name and the same
// definition (compared exactly, spacing aside: a quote changes what a name means); every other
// trigger is refused, and a trigger of the schema that the file lacks is missing. An index written by
// CREATE INDEX is harmless when it can neither refuse a row nor order one differently from
// another tool (not unique, no condition, plain columns under the BINARY collation): every
// index of the schema is; any other is refused. Each table of the schema must store what the
// schema makes it store: its columns' types, collations, NOT NULL and default values, its
// primary key, its unique constraints (the engine's indexes named sqlite_autoindex_...), CHECK
// constraints, foreign keys, conflict clauses and kind (WITHOUT ROWID, STRICT), read the way
// the engine understands them and compared with the schema run into a database in memory; a
// column of its own is accepted when it can neither refuse nor compute a row (a default that the
// engine stores as written, or none). Something the file's table has
// and the schema's has not is refused ("la intercalación RTRIM de la columna
// PRODUCTOS.PRODUCTO"); something the schema has and the file lacks is missing. A view of the
// schema is the schema's only when written as the schema writes it (compared as a trigger is:
// the same columns may be read from any table, computed any way); every other is refused.
// Extra views and extra tables are accepted and named (the engine's own tables, sqlite_sequence
// and sqlite_stat*, are not named). A collation that a table or view asks for and the program
// lacks is refused by name ("la intercalación X de la columna CLIENTES.Nota"): the engine could
// neither write that table anew (a compaction) nor compare by it.
struct ObjetosAjenos {
    QStringList rechazados;  // "el disparador «x» de la tabla PRODUCTOS", "el índice «y» ..."
    QStringList faltas;      // "disparador Test_rendimiento_productos_delete"
    QStringList aceptados;   // "la tabla «Extra»", "la vista «Informe»", "el índice «z» ..."
};
ObjetosAjenos objetosAjenos(ConexionBD& bd);

// How much of a file comprobarBaseDatos reads.
enum class Lectura {
    // The schema only (tables, columns, triggers, indexes, views; the engine reads the file's
    // header and the pages of its schema): start-up and log-in, on the working database. A
    // page damaged elsewhere is found when an operation reads it ("Base de datos dañada").
    Esquema,
    // Every page first (the engine's integrity check, with its progress shown), then the
    // schema: a file that comes from outside to become the working database (a restore, the
    // choice of another database, the edition-1 import, a compacted copy), once per operation.
    // Errors only in indexes the schema check refuses (an index another tool built on a text
    // under its own NOCASE reads out of order under the program's) name those indexes, as the
    // schema check does; any other error is damage.
    Entera,
};

// The check of a file that is to become the working database, or is it.
struct ComprobacionBD {
    enum Estado {
        Correcta,
        NoEncontrada,  // no regular file at the path
        EnUso,         // another program holds it locked: it cannot be looked at now
        EscrituraAMedias,  // another program's half-done write beside it, which could not be undone
        NoEsBD,        // not a database file (or an encrypted one)
        Danada,        // the integrity check found broken pages
        SinTablas,     // a database without a single table (a file of 0 bytes among them)
        Incorrecta,    // a database, but not of the program's format
        SinPermiso     // a file the program may not read (its permissions): nothing known of its content
    } estado = Incorrecta;
    bool vacia = false;      // SinTablas: the file has 0 bytes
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
// A file is read with what the engine keeps beside it: another program's half-done write on it
// (deshacerEscrituraAjena) is undone first, and the check judges what the file then holds; one
// that cannot be undone is refused (EscrituraAMedias). A file that passes and is in WAL mode is
// put in the program's journal mode (ponerDiarioDelPrograma). Those are the only changes the
// check makes; another program that holds such a file open keeps it from entering (EnUso).
// With Lectura::Entera this is the one answer to "is this database sound": every job that judges
// a file as a database (a backup's copy, a restore, a compaction, the choice of another file, an
// import) asks it, so that none passes a file another refuses.
// Every caller says how much it reads: Lectura::Entera wherever a file is judged as a database;
// Lectura::Esquema only for the working database at start-up and log-in (see Lectura).
ComprobacionBD comprobarBaseDatos(const QString& ruta, Lectura lectura);

// What the engine's full check of every page of a file found (leerPaginas).
struct PaginasBD {
    QStringList errores;            // in the engine's words; empty when it found nothing wrong
    QString parada, codigo;  // the check could not run to its end: the engine's error and its code
    // The pages judged on their own, for a file that is not the program's database (an exchange
    // file, a template): broken (errors found, or the check stopped on a page it cannot read or on
    // a file that is no database), and the engine's words for it.
    bool danadas() const;
    QString detalle() const;
    // The check stopped for another cause (the file in use, a disk that cannot be read).
    bool fallida() const { return !parada.isEmpty() && !danadas(); }
};
// The engine's full check of every page of the file at `ruta` (its integrity check: the structure
// of every table and index, every cell, and that each index holds exactly the rows of its table),
// on a handle of its own that only reads, once another program's half-done write on the file is
// undone. `avance`, when given, is told how far it is (0 when it starts, then onwards). Without
// `avance` it touches nothing of the program but that handle, so a thread of its own may run it
// while the file is read for something else. What it found is judged by comprobarBaseDatos below.
PaginasBD leerPaginas(const QString& ruta, const std::function<void(double)>& avance = {});
// comprobarBaseDatos(ruta, Lectura::Entera) whose check of every page ran already (leerPaginas):
// the same verdict, the pages read once.
ComprobacionBD comprobarBaseDatos(const QString& ruta, const PaginasBD& paginas);

// Lets the engine undo another program's half-done write on the file at `ruta` (a journal that
// nobody holds beside it, plataforma::escrituraAMedias): one connection that may write, whose
// first read plays the journal back into the file under the file's lock, as the engine does.
// Nothing when there is none. Throws ErrorBD when the engine cannot (the file or its folder
// cannot be written, another program holds the file). Run by the check of a file, and before a
// file's bytes are copied (a template), never by a connection that is to work on the file.
void deshacerEscrituraAjena(const QString& ruta);

// Puts a database file in the program's journal mode: a rollback journal beside it only while a
// write lasts, never WAL. A file in WAL mode has what its journal holds played into it and is
// one file again (no "-wal" or "-shm" beside it); a file already in the program's mode is not
// opened. Throws ErrorBD when the engine cannot do it (another program holds the file open).
void ponerDiarioDelPrograma(const QString& ruta);

// Benchmarks only: replaces the schema check that start-up and the log-in run
// (comprobarBaseDatos with Lectura::Esquema) by `f`, to time the same start-up without it; an
// empty function puts the real check back.
void sustituirComprobacionEsquema(std::function<ComprobacionBD(const QString&)> f);

}  // namespace plataforma
