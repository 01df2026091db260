#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// What every job does before it writes a file under a name: a name the user chose (a backup, a
// new database, an export) or the working database's own (a restore, a compaction).
//
// The engine reads three files beside a database as part of it: its rollback journal
// ("<name>-journal"), its write-ahead log ("<name>-wal") and that log's shared memory
// ("<name>-shm"). So:
//  - no job writes under one of those names of a database of the program (the one in use, the
//    one the settings name), nor over such a database itself under any name (destinoReservado):
//    the engine would take the file for part of it, and delete or play it;
//  - nor over one of the program's own files (plataforma::ficheroDelPrograma: the executable, the
//    dialog library, Fichero.INI, the templates, the report definitions, the help, the per-user
//    store), by the file's identity however the name reaches it: a PDF in place of Fichero.INI
//    loses the database's location at the next start, one over the store the program's keys;
//  - a file takes its name only once whatever of those files a killed program or a copy left
//    beside that name is gone (despejarDestino, which ponerNombreNuevo and reemplazarFichero run):
//    the engine would otherwise play another database's pages into the new file at its first
//    opening. One that another program holds open stays, and the job refuses, naming it.
namespace plataforma {

// The databases whose own files no job may write: the shell tells them (the database in use and
// the one the settings name).
using BasesProtegidas = std::function<QStringList()>;
void establecerBasesProtegidas(BasesProtegidas f);

// The file a path names, its links followed as the engine follows them (to the last one, whether
// its target exists or not; a path that names no link comes back as it is): what replaces a
// database (a restore, a compaction) replaces that file, so that a database reached through a
// link stays shared.
QString rutaSinEnlaces(const QString& ruta);

// Why no job may write a file at `ruta`, or "" when one may: `ruta` is a database of the program
// (the protected ones and `tambien`) under any name (a link, a second name of the file), which
// `quien` ("la copia de seguridad") may not replace, one of the engine's own files beside one of
// them, or one of the program's own files (named, with what it is to the program). A reason to
// follow "...: ", ending with a full stop.
// With `propio` (one of the program's own files, by the name the program reaches it by), `ruta` may
// be that file (or what that name leads to), and no other of the program's files.
// The database a restore replaced is kept beside it (rutaConservada) until the next restore: while
// it is there, it is reserved as well.
QString destinoReservado(const QString& ruta, const QStringList& tambien = {},
                         const QString& quien = QStringLiteral("el nuevo fichero"), const QString& propio = {});

// The name under which a restore keeps the database at `rutaBD` it replaced ("Restaurante.mdb" →
// "Restaurante_anterior.mdb"), in its folder.
QString rutaConservada(const QString& rutaBD);

// Before a file takes the name `ruta` (new or replacing the file there): removes the engine's
// files left beside that name. When `tomado` the caller holds the file now at `ruta` with the
// engine's lock (nobody else can be using what lies beside it); otherwise one that another program
// holds (its shared memory in use, or the file at `ruta` locked) stays. False with `error` (a
// reason to follow "...: ") naming the file that stays.
bool despejarDestino(const QString& ruta, QString* error, bool tomado = false);

// Why no job may now write the file the user named `ruta`, or "" when one may: its name is
// reserved (destinoReservado, followed by `cola`), or something the engine left beside it cannot
// go (despejarDestino, which removes what can). A reason to follow "...: ".
QString destinoNoDisponible(const QString& ruta, const QStringList& tambien = {},
                            const QString& quien = QStringLiteral("el nuevo fichero"),
                            const QString& cola = QStringLiteral(" Elija otro nombre."), const QString& propio = {});

class CarpetaPrivada;

// How every job writes a file under a name the user chose (a backup, a new database, an export, a
// document, a log), the one way: the name is checked first (destinoNoDisponible: a reserved name is
// refused, what the engine left beside it goes or the job is refused); the file is written at
// provisional(), in a private scratch folder beside its place (the same disk; one a killed run
// left goes at the next start; the folder is made here, so that one that does not exist or takes
// nothing more is told before the work); and it takes its name in one step once whole (nombrar).
// Whatever was not named goes with the object.
// What the name is checked against (destinoNoDisponible's arguments).
struct ReglaDestino {
    QStringList tambien;  // databases besides the protected ones that the file may not replace
    QString quien = QStringLiteral("el nuevo fichero");  // who may not replace them
    QString cola = QStringLiteral(" Elija otro nombre.");  // after a reserved name's reason
    // The program's own file this writer keeps (the settings, the per-user store), by the name
    // the program reaches it by: it is not refused as one of the program's files, any other one is
    // (a link of it that leads to a template).
    QString propio{};
};
class EscrituraConNombre {
public:
    explicit EscrituraConNombre(const QString& ruta, const ReglaDestino& regla = {});
    ~EscrituraConNombre();
    EscrituraConNombre(const EscrituraConNombre&) = delete;
    EscrituraConNombre& operator=(const EscrituraConNombre&) = delete;

    // False when the file cannot be written there, with error() saying why (a reason to follow
    // "...: ").
    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    // Where the job writes the whole file (empty unless ok()).
    const QString& provisional() const { return provisional_; }
    // The private scratch folder provisional() lies in (beside the name, on its disk), for the
    // writer's own scratch files; gone with the object.
    QString carpeta() const;
    // Gives the file written at provisional() its name once its bytes are on the disk (the
    // system's flush of it checked; the writer has checked its own writes and its close):
    // `reemplazar`, replacing the file there (reemplazarFichero); otherwise only while no file has
    // it (ponerNombreNuevo). False with `error` (in Spanish, the system's text as its detail) on
    // failure, the file there as it was.
    bool nombrar(bool reemplazar, QString* error);

private:
    QString ruta_;
    QString provisional_;
    QString error_;
    CarpetaPrivada* carpeta_ = nullptr;
};

// The rule for a file the program keeps as its own (`ruta`, by the name the program reaches it
// by): the file itself is not refused as one of the program's, any other one is.
ReglaDestino reglaFicheroPropio(const QString& ruta);


// Writes `datos` as the whole file `ruta`, one of the program's own files that it keeps (the
// settings, the per-user store), as every file under a name is written (EscrituraConNombre with
// that file as `propio`): every write, the flush and the close checked, then the file replaced in one step
// (a link at `ruta` stays a link: its target is replaced). False with `error` (a reason to follow
// "...: ", the system's text as its detail) on failure; the file there keeps every byte.
bool escribirFicheroPropio(const QString& ruta, const QByteArray& datos, QString* error);

// Replaces `destino` by `origen` in one step (both in one folder), once despejarDestino has
// cleared its name; false on failure.
bool reemplazarFichero(const QString& origen, const QString& destino, QString* error, bool tomado = false);

// Gives the file `origen` the name `destino` (both in one folder) in one step, only while no file
// has that name (one that took it meanwhile is never replaced), once despejarDestino has cleared
// it. False with `error` (in Spanish, the system's text as its detail) on failure.
bool ponerNombreNuevo(const QString& origen, const QString& destino, QString* error);

// Who may read a new file: its owner alone (a scratch copy, a database's own files), or whoever
// the user's creation mask lets, as for every file the user writes for others to read (an
// exchange file, like a backup, a workbook or a PDF).
enum class Lectores { Propietario, SegunMascara };

// Writes a copy of the file `origen` as the new file `destino`, which must not exist, readable by
// `lectores`. False with `error` saying why in Spanish (a full disk, a folder without permission),
// the system's text as its detail; a copy that failed is removed.
bool copiarFicheroNuevo(const QString& origen, const QString& destino, QString* error,
                        Lectores lectores = Lectores::Propietario);
// The same from the descriptor `origen`, read from where it stands and left open: the caller
// closes it (closing a second descriptor of a file drops every lock the process holds on it, the
// engine's included, so a file held locked is copied through one kept open until the lock goes).
bool copiarFicheroNuevo(int origen, const QString& destino, QString* error, Lectores lectores = Lectores::Propietario);

}  // namespace plataforma
