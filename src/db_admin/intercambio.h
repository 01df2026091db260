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

// The sheets and base recipes offered for export: every sheet with a name (the reserved row
// -1 left out), with its IDFICHA.
struct FichaExportable {
    qint64 id = 0;
    QString nombre;
};
QList<FichaExportable> fichasExportables(const QString& rutaBD);

// Writes the exchange file `destino` (which must not exist) with the sheets `ids` of the
// database at `rutaBD`, in that order: each sheet's row, its ingredient lines, its steps and
// its production materials (Banquete 0), every column kept but "" and Null written as Null.
// `plantilla` is Export.dll. False with `error` on failure: then no file is left at `destino`.
bool exportarFichas(const QString& rutaBD, const QList<qint64>& ids, const QString& plantilla,
                    const QString& destino, QString* error);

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
    QString error;     // why it failed (the log was closed; sheets imported before stay)
    QString rutaLog;
    int importadas = 0;
    int rechazadas = 0;
};

// Imports every sheet of the exchange file `fichero` into the database at `rutaBD`, writing
// the log beside the file. The file is read through a working copy. Each sheet is one
// transaction: its row, its lines, steps and materials. A sheet whose IDFICHA exists is
// replaced (row, lines, steps and production materials) only when `preguntar` says so; every
// imported sheet gets its number by Hueco, its child rows new keys.
ResultadoImportacionFichas importarFichas(const QString& fichero, const QString& rutaBD, const PreguntaReemplazo& preguntar);

// The commands `Exportar_fichas` and `Importar_fichas` on the database in use.
void Exportar_fichas();
void Importar_fichas();

}  // namespace bdadmin
