#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace plataforma {
class ConexionBD;
}

// Exchange files of production sheets and base recipes: a database file (extension "par") made
// from the delivered template Export.dll, holding the chosen sheets' rows of FICHASPRODUCCION,
// FICHASPRODUCTO, FICHASPROELABORACIONES and "Materiales Restaurante". Products, materials,
// classifications and pictures do not travel; rows carry their ids.
//
// Both directions work on explicit paths and on a working copy in the private scratch folder;
// the exchange file itself is written once at the end of an export and only read by an import.
namespace bdadmin {

inline const QString kTituloExportar = "Exportar Fichas de Producción";
inline const QString kTituloImportar = "Importar Fichas de Producción";

// The four tables of an exchange file, in the order they are written.
const QStringList& tablasIntercambio();

// Writes the exchange file `destino` (which must not exist) with the sheets `ids` of the
// database at `rutaBD`, in that order: each sheet's row, its ingredient lines, its steps and
// its production materials (Banquete 0), every column kept but "" and Null written as Null.
// `plantilla` is Export.dll. False with `error` on failure: then no file is left at `destino`.
// `avance` hears how far it has got (0 to 1) after each sheet.
bool exportarFichas(const QString& rutaBD, const QList<qint64>& ids, const QString& plantilla,
                    const QString& destino, QString* error, const std::function<void(double)>& avance = {});

// The NUMFICHA of a sheet entering classification `idClasi` in the database `bd`: the first
// free number after the classification's number, filling gaps (Hueco).
qint64 Hueco(plataforma::ConexionBD& bd, qint64 idClasi);

// The log of an import: the exchange file's name less its last four characters, plus ".Log".
QString rutaLogIntercambio(const QString& fichero);

// Asked when a sheet of the file has an IDFICHA the database already uses: `actual` is the
// name in the database, `delFichero` the name in the file. True replaces the sheet.
using PreguntaReemplazo = std::function<bool(const QString& actual, const QString& delFichero)>;
// The question's text.
QString textoPreguntaReemplazo(const QString& actual, const QString& delFichero);

struct ResultadoImportacionFichas {
    bool ok = false;
    bool detenida = false;  // stopped by the user: nothing was imported
    QString error;          // why it failed (the log was closed; nothing was imported)
    QString rutaLog;
    bool conLog = false;    // this import's log took its name
    QString errorLog;       // why it could not (a sentence, the system's text as its detail)
    int importadas = 0;
    int rechazadas = 0;     // sheets the user chose not to replace
    QStringList noValidas;  // names of the sheets skipped for a bad value (or refused by the database)
};

// How far an import has got, in rows of the file read and written: called now and then, and at
// the end. False stops the import.
using AvanceImportacion = std::function<bool(qint64 hechas, qint64 total)>;

// Imports every sheet of the exchange file `fichero` into the database at `rutaBD`, writing
// the log beside the file (as every file the program writes under a name: plataforma::destino).
// The file is read as the engine reads it (copiarComoElMotor: another program's half-done write
// undone, its write-ahead log read with it), through a working copy whose every page is read
// first: a file that cannot be read or is damaged is refused, named.
//
// Every sheet is checked first, its row and its lines, steps and materials: a key that is not a
// whole number, a value that is no number in a column of numbers, an amount or count below zero
// (portions, price, quantity) or a text longer than its column's size skips the sheet whole (it
// is named in the log and in `noValidas`). Then the user is asked about each sheet whose IDFICHA
// the database already uses (`preguntar`; true replaces its row, lines, steps and production
// materials). Last, the sheets are written in one transaction, each under a savepoint of its
// own: a sheet the database refuses is rolled back alone and named; a failure of the database
// itself (in use, full, damaged) or a stop through `avance` leaves it as it was. Every imported
// sheet gets its number by Hueco, its child rows new keys; a child row already there (same
// identity) is not added again.
ResultadoImportacionFichas importarFichas(const QString& fichero, const QString& rutaBD, const PreguntaReemplazo& preguntar,
                                          const AvanceImportacion& avance = {});

// The commands `Exportar_fichas` and `Importar_fichas` on the database in use.
void Exportar_fichas();
void Importar_fichas();

}  // namespace bdadmin
