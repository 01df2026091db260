#pragma once
#include "platform/bd.h"
#include "platform/errores.h"
#include <QFileDevice>
#include <QString>
#include <functional>

struct sqlite3;

// What the database tools share: the rule that keeps them from working under an open window,
// the rule for the paths they accept, and raw engine handles for copying and locking files.
namespace bdadmin {

// The open-window rule: when the main window holds a child window, shows `inicio` + caption +
// `fin` (the caption between double quotation marks when `comillas`) titled `titulo` with the
// exclamation icon and returns false; with no child window returns true.
struct MensajeVentanaAbierta {
    QString inicio;
    QString fin;
    QString titulo;
    bool comillas = true;
};
bool sinVentanasAbiertas(const MensajeVentanaAbierta& m);
// Caption of the active child window, else of the first one; empty when none is open.
QString tituloVentanaAbierta();

// The message of the backup and the restore.
MensajeVentanaAbierta mensajeCopiaSeguridad();

// A path the tools accept: absolute in the file tree (a mounted share counts). A relative
// path, an address ("smb://..."), a network name ("//host/share") or a path holding a control
// character (a line break) is refused.
bool rutaAceptable(const QString& ruta);

// The file-system type of the disk that holds `ruta` (or of its nearest existing folder):
// "ext4", "nfs", "cifs", ... Tests replace it.
using LectorSistemaFicheros = std::function<QString(const QString& ruta)>;
void establecerLectorSistemaFicheros(LectorSistemaFicheros f);
QString sistemaFicheros(const QString& ruta);
// True when the file lies on a network file system (nfs, cifs, smb3, sshfs, ...).
bool enRed(const QString& ruta);

// Free bytes on the disk that holds `carpeta`: plataforma::espacioLibre (tests replace it there).
using plataforma::espacioLibre;

// The permissions of a file made from the working database (a backup, a new database, an
// imported one): the database's own, so that it is never readable by more people than the
// database itself; read and write for its owner alone when the database is not there.
QFileDevice::Permissions permisosDeLaBaseDatos(const QString& rutaBD);

// A raw engine handle that closes itself, opened with the program's text functions and watched
// by the gate as every connection of the program is (plataforma::ManejadorBD).
using Manejador = plataforma::ManejadorBD;

// A consistent copy of the database at `origen` into the new file `destino` through the
// engine's backup API (a reader: a transaction another connection has not committed is not
// copied), page by page in steps, each told to `avance` (0 to 1). False with `error` (in
// Spanish, the engine's text as its detail) on failure; `destino` is then removed. The copy
// reads the file in one read transaction, and the session's guard is asked in it, before the
// first page: refused, `error` is the guard's message.
bool copiarBaseDatos(const QString& origen, const QString& destino, QString* error,
                     const std::function<void(double)>& avance = {});

// True when `ruta` names one of the files the engine keeps beside the database at `rutaBD`
// (its rollback journal, its write-ahead log or that log's shared memory: "<nombre>-journal",
// "-wal", "-shm"), its links followed: a file written there would be read by the engine as its
// own at the next opening of the database.
bool ficheroDelMotor(const QString& rutaBD, const QString& ruta);

// Takes the write lock of a database file that no other connection is using (waiting a
// moment for one that is). Held while the object lives.
class BloqueoExclusivo {
public:
    explicit BloqueoExclusivo(const QString& ruta, int esperaMs = 1500);
    bool tomado() const { return tomado_; }
    QString error() const { return m_.error(); }
    sqlite3* h() const { return m_.h(); }

private:
    Manejador m_;
    bool tomado_ = false;
};

// The file a path names, its links followed (to the last one, whether its target exists or not):
// what replaces the database (a restore, a compaction) replaces that file, so that a database
// reached through a link stays shared. Resolved once, at the operation's start.
QString rutaSinEnlaces(const QString& ruta);

// Replaces `destino` by `origen` in one step (both in one folder); false on failure.
bool reemplazarFichero(const QString& origen, const QString& destino, QString* error);

// Gives the file `origen` the name `destino` (both in one folder) in one step, only while no file
// has that name: one that took it meanwhile is never replaced. False with `error` (in Spanish,
// the system's text as its detail) on failure.
bool ponerNombreNuevo(const QString& origen, const QString& destino, QString* error);

// Writes a copy of the file `origen` as the new file `destino`, which must not exist. False with
// `error` saying why in Spanish (a full disk, a folder without permission), the system's text as
// its detail; a copy that failed is removed.
bool copiarFicheroNuevo(const QString& origen, const QString& destino, QString* error);

}  // namespace bdadmin
