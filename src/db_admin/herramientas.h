#pragma once
#include "platform/bd.h"
#include "platform/destino.h"
#include "platform/errores.h"
#include <QFileDevice>
#include <QString>
#include <functional>

struct sqlite3;
struct sqlite3_file;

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

// A database file the program reads without working on it (an exchange file, a template),
// copied into the new file `destino` as the engine reads it: another program's half-done write
// on it undone first (plataforma::deshacerEscrituraAjena), then the file opened as any program
// of the engine opens it, so that what its write-ahead log holds is copied with it and the log
// goes when the copy lets the file go (nothing is left beside it). Never copied by its bytes.
// `nombre` names the file in a refusal ("el fichero de intercambio '...'"). False with `error` (a
// reason to follow "...: ", the engine's text as its detail) when the write cannot be undone, or
// the file cannot be read as a database; `destino` is then removed. When the engine found the
// file damaged (a broken page or schema), `danado`, if given, receives the engine's own text, so
// that the caller may name the file as damaged in its own words.
bool copiarComoElMotor(const QString& origen, const QString& destino, const QString& nombre, QString* error,
                       QString* danado = nullptr);

// The rule of every file a job writes under a name (plataforma::destinoReservado,
// despejarDestino and the steps that give a file its name).
using plataforma::copiarFicheroNuevo;
using plataforma::ponerNombreNuevo;
using plataforma::reemplazarFichero;
using plataforma::rutaSinEnlaces;

// The lock a restore holds on the database it replaces: the engine's own locks on the file (the
// shared, then the exclusive one, on the bytes every program of the engine locks), taken by hand
// on a handle that reads nothing of the file, so that a file whose header or schema the engine
// cannot read is locked all the same, and another program of the engine (or a connection of this
// one) that holds it is still seen. Let go when the object goes.
class BloqueoDelFichero {
public:
    enum class Estado { Tomado, EnUso, Fallo };
    explicit BloqueoDelFichero(const QString& ruta, int esperaMs = 1500);
    ~BloqueoDelFichero();
    BloqueoDelFichero(const BloqueoDelFichero&) = delete;
    BloqueoDelFichero& operator=(const BloqueoDelFichero&) = delete;
    // The shared lock (nobody commits into the file while it is held), waiting a moment for a
    // program that is committing.
    Estado compartido();
    // From the shared lock to the exclusive one (nobody else reads or writes the file), waiting a
    // moment for other readers and writers to end.
    Estado exclusivo();
    // The engine's words for a lock that could not be taken.
    QString error() const { return error_; }

private:
    Estado tomar(int nivel);
    sqlite3* h_ = nullptr;
    sqlite3_file* f_ = nullptr;
    int espera_ = 0;
    QString error_;
};

// Takes the write lock of a database file that no other connection is using (waiting a
// moment for one that is). Held while the object lives.
class BloqueoExclusivo {
public:
    explicit BloqueoExclusivo(const QString& ruta, int esperaMs = 1500);
    bool tomado() const { return tomado_; }
    QString error() const { return m_.error(); }
    sqlite3* h() const { return m_.h(); }
    Manejador& manejador() { return m_; }

private:
    Manejador m_;
    bool tomado_ = false;
};

}  // namespace bdadmin
