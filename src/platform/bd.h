#pragma once
#include "nombres.h"
#include "espera_bloqueo.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// Database access. Every operation opens the file it is given, works and closes:
//
//     plataforma::ConexionBD bd(ruta);                    // throws ErrorBD when it cannot open
//     auto q = bd.consulta("SELECT ... WHERE X = ?", {x}); // values always bound
//     plataforma::Transaccion t(bd); ... t.confirmar();    // rolls back unless confirmed
//
// Each connection gets the Unicode-aware NOCASE collation (Spanish order, case ignored,
// accents significant) and Unicode upper(), lower() and like().
//
// Closing keeps the engine's handle for the next operation on the same file in the same
// thread, so that an operation does not pay for opening the file and reading its schema
// again (that is most of the cost of a small query). A kept handle holds no lock and no
// transaction: its statements are reset and an open transaction rolled back when the
// operation ends. It is used again only when the path still names the very same file,
// unchanged since the operation ended (device, inode, permissions, size and modification
// time); a file replaced, restored, rewritten or changed in any way in between gets a new
// handle, so every operation sees the file the path names at that moment. A read-only
// operation is served by a handle that may write, switched to queries only (PRAGMA query_only)
// while it lasts: only such a handle lets the engine judge a journal beside the file under the
// file's lock, so that another program's write that is just ending is waited for, never taken
// for a half-done one. A handle that may only read serves a file marked read-only and the
// dialog library's copy of this code.
namespace plataforma {

class ErrorBD : public std::runtime_error {
public:
    ErrorBD(const QString& texto, const QString& codigo = QString())
        : std::runtime_error(texto.toStdString()), texto_(texto), codigo_(codigo) {}
    QString texto() const { return texto_; }
    QString codigo() const { return codigo_; }

private:
    QString texto_;
    QString codigo_;
};

// Why an operation failed, as far as the user can act on it (from the engine's code, or from
// its text when there is no code).
enum class MotivoErrorBD { EnUso, SoloLectura, DiscoLleno, ErrorDisco, Danada, NoEsBD, Estructura, Otro };
MotivoErrorBD motivoErrorBD(const ErrorBD& e);
// The message for a failed operation: a Spanish sentence saying what happened (in use by
// another program, read-only, disk full, a read or write error of the disk, damaged, not a
// database of the program, a table or column missing, a rule of the database broken, or a
// general failure of the database) with the engine's own text below it. A message of the
// program's own (no engine code, no engine text) comes back as it is. Made in errores.cpp,
// with every other explanation of a library's text.
QString explicarErrorBD(const ErrorBD& e);
// What a rule of the database's own says in its own words when it refuses a change (a trigger's
// refusal: its text is the file's, not the engine's), without the driver's words; empty for any
// other error, and for a rule the engine checks itself (its words are the engine's).
QString palabrasDeLaRegla(const ErrorBD& e);

// The file the engine opens for the path `ruta`: its absolute path with every link followed as the
// engine follows it (a link to the file, a chain of links, a relative link, a link among the
// folders), whether the file exists or not. The engine keeps a database's companions
// ("-journal", "-wal", "-shm") beside that file, never beside a link to it: they are looked for
// there.
QString rutaDelMotor(const QString& ruta);

// The message of a database not found at `ruta`: where it was looked for, the path as the
// program names it and, when that path is a link (or passes through one), the file the link
// points at, which is gone.
QString mensajeBaseNoEncontrada(const QString& ruta);
// The code of a database error for a file that is not there (mensajeBaseNoEncontrada).
inline const QString kCodigoNoEncontrada = "no_encontrada";
// True when the program may not read the file at `ruta` (its permissions, as the system judges
// them for the running program): a file that exists, or any name in a folder the program may not
// enter (whether a file is there cannot even be known: it is not a file that is missing).
bool sinPermisoLectura(const QString& ruta);
// The message of a database at `ruta` that the program may not read: the file named, and what
// mends it; and its code.
QString mensajeSinPermisoLectura(const QString& ruta);
// The same for another file the program only reads (an exchange file, a template), named by
// `nombre` ("el fichero de intercambio '...'"), never as the database.
QString mensajeSinPermisoLectura(const QString& ruta, const QString& nombre);
inline const QString kCodigoSinPermisoLectura = "sin_permiso_lectura";

// True when the file at `ruta` is marked read-only for everybody (no write permission at all): the
// program then opens it for reading only, whoever runs it (the administrator included).
bool marcadoSoloLectura(const QString& ruta);

// Another program's half-done write: a rollback journal ("<file>-journal") beside the file that
// no program holds any more (the one that wrote it was killed in the middle of a write). The
// engine would play it back into the file at the first connection that may write the file, and
// the file would then be in a state nobody checked. No connection of the program does that: a
// ConexionBD or a ManejadorBD on such a file fails with ErrorBD of code kCodigoEscrituraAMedias
// (the message names the half-done write), and only the check of the file (comprobarBaseDatos)
// lets the engine undo it, under the file's lock, before it judges what the file then holds.
inline const QString kCodigoEscrituraAMedias = "escritura_a_medias";
// True when such a journal lies beside the file at `ruta` (beside the file the engine opens,
// rutaDelMotor). A journal counts only under the file's lock, as the engine judges it: while
// another program is writing the file (in the middle of its transaction, or ending it) its
// journal is its own, and that program's normal write is never taken for a half-done one. The
// file is not changed; only a journal there at all is judged.
bool escrituraAMedias(const QString& ruta);
// The journal the engine keeps for the file at `ruta` (beside rutaDelMotor).
QString diarioDelMotor(const QString& ruta);
// True when that journal holds a write, as the engine reads one (a regular file, not empty, its
// header not zeroed). No lock is taken: only a caller that holds the file's exclusive lock may
// take it for a half-done write (nobody else can be writing then).
bool diarioPendiente(const QString& ruta);
// The message of a connection refused for that reason.
QString mensajeEscrituraAMedias(const QString& ruta);
// Told the path of every file a connection of the program (ConexionBD, ManejadorBD) is refused
// for that reason: set by the session, which refuses the database in use from then on until a
// log-in on it passes the check.
using AvisoEscrituraAMedias = std::function<void(const QString& ruta)>;
void establecerAvisoEscrituraAMedias(AvisoEscrituraAMedias aviso);

// A column of a table, by the program's own names.
struct ColumnaSql {
    QString tabla;
    QString columna;
};

// One state of a database file's data, as a list filled from it records it: equal versions
// mean that nothing was committed to the file in between, by this program or another. Two ways
// tell it, either enough:
// - the file itself: its identity (device, inode), the change counter of its header (moved by
//   every commit in the rollback journal) and its write-ahead log's size and salts (every
//   commit in WAL mode appends to the log, or starts it again with new salts), and the times
//   and sizes of both files. A checkpoint or a file rewritten in place changes it too, which
//   only costs a needless refill;
// - the engine handle it was read through: its data version (PRAGMA data_version, moved by
//   every other handle's commit) and the rows the handle itself changed. The program's handles
//   are kept between operations and taken in turn, so this holds only between two readings
//   through one handle.
struct VersionDatos {
    QString ruta;        // the file's absolute path; empty: no version
    QByteArray fichero;  // the file's and its log's state (above)
    QString manejo;      // the engine handle it was read through (its connection's name)
    qint64 ajenos = -1;  // the handle's data version
    qint64 propios = -1;  // the rows the handle itself has changed (sqlite3_total_changes64)
    // What tells the program's own commits apart from another program's (sigueVigente): the
    // file's identity (device, inode) and change counter, whether a write-ahead log lies beside
    // it, and the number of commits of the program to it, and of those it could not tell, then.
    QByteArray identidad;
    qint64 contador = -1;
    bool conRegistro = false;
    quint64 secuencia = 0;
    quint64 dudas = 0;
    bool valida() const { return !ruta.isEmpty(); }
    bool operator==(const VersionDatos& o) const {
        if (!valida() || ruta != o.ruta) return false;
        if (!fichero.isEmpty() && fichero == o.fichero) return true;
        return ajenos >= 0 && manejo == o.manejo && ajenos == o.ajenos && propios == o.propios;
    }
};

// Whether what was read from `tablas` of a file at `antes` still holds at `ahora`: nothing was
// committed to the file in between, or every commit was the program's own and none wrote one
// of `tablas` (upper-case names). The program's commits record the tables they wrote (the
// engine's update hook, the tables a statement may empty whole, every table for a change of the
// schema); another program's commit, or one the program cannot count (a file in WAL mode, a
// copy through the engine's backup interface, a commit tried twice), may have changed any.
// Without `tablas` (not known) any commit counts.
bool sigueVigente(const VersionDatos& antes, const VersionDatos& ahora, const std::optional<QSet<QString>>& tablas);

class ConexionBD;
// The tables that the statements prepared through `bd` read while it lasts (upper-case): what
// a list read from, for sigueVigente. Not known (nullopt) when a statement prepared before ran
// meanwhile (plataforma::ConsultaPreparada), or inside another TablasLeidas of the handle.
class TablasLeidas {
public:
    explicit TablasLeidas(ConexionBD& bd);
    ~TablasLeidas();
    TablasLeidas(const TablasLeidas&) = delete;
    TablasLeidas& operator=(const TablasLeidas&) = delete;
    std::optional<QSet<QString>> tablas() const;

    // Filled by the handle's authorizer.
    QSet<QString> leidas;
    bool desconocidas = false;

private:
    sqlite3* h_ = nullptr;
};

class ConexionBD {
public:
    // Opens an existing database file (never creates one). Throws ErrorBD on failure, and for a
    // file with another program's half-done write beside it (escrituraAMedias).
    explicit ConexionBD(const QString& ruta, bool soloLectura = false);
    ~ConexionBD();
    ConexionBD(const ConexionBD&) = delete;
    ConexionBD& operator=(const ConexionBD&) = delete;

    QSqlDatabase& db() { return db_; }
    const QString& ruta() const { return ruta_; }

    // Prepares, binds and runs; throws ErrorBD on failure. The query is positioned before
    // its first row.
    QSqlQuery consulta(const QString& sql, const QVariantList& valores = {});
    // Runs a statement; returns the number of rows it changed. Throws ErrorBD on failure.
    int ejecutar(const QString& sql, const QVariantList& valores = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant valor(const QString& sql, const QVariantList& valores = {});
    bool hayFilas(const QString& sql, const QVariantList& valores = {});
    // The highest key `tabla` has ever given in `columna`: the larger of the engine's
    // AUTOINCREMENT sequence of the table (when positive) and the highest key present, and of
    // the highest value of every column of `tambien` (other tables where such a key outlives
    // its record on purpose); 0 when there is none.
    qint64 ultimoIdDado(const QString& tabla, const QString& columna, const QList<ColumnaSql>& tambien = {});
    // The key of a new row: one above ultimoIdDado, and at least `minimo` (reserved keys kept
    // out: the first sheet of a file whose only row is the reserved -1 still gets 1). Run it
    // inside the write transaction that inserts the row: there the key is also written into
    // the table's sequence, so that it is never given again once its row is deleted, even in
    // a file whose table was made without AUTOINCREMENT. A table that has given the largest key
    // the engine keeps (2^63 - 1) gives no other: ErrorBD with a Spanish message naming it.
    qint64 siguienteId(const QString& tabla, const QString& columna, qint64 minimo = 1,
                       const QList<ColumnaSql>& tambien = {});
    // Records ultimoIdDado(tabla, columna) as the key the table has given (its sequence), as a
    // save does, for rows that came in without one (an import): a key present is never given
    // again once its row is deleted. Run it inside a write transaction.
    void fijarSecuencia(const QString& tabla, const QString& columna);
    // Row id of the last insert (for tables that number their own rows).
    qint64 ultimoIdInsertado();

    // The version of the file's data now (above); an invalid one when it cannot be read. Read it
    // before reading the data it stands for: a commit in between then shows as a change at the
    // next comparison instead of going unseen.
    VersionDatos versionDatos();

    // Table and view names of the file, as stored.
    QStringList tablas();
    QStringList columnas(const QString& tabla);

    sqlite3* manejador();

private:
    // Raises the table's sequence to `valor` (never lowers it), adding its entry when missing.
    void subirSecuencia(const QString& tabla, qint64 valor);

    QString ruta_;
    QString nombre_;
    QString absoluta_;           // the file's absolute path
    bool escritura_ = false;     // the handle was opened for writing
    bool soloConsulta_ = false;  // a handle for writing lent to a read-only operation
    QSqlDatabase db_;
};

// Moves `q` (a query of the program's, run by ConexionBD::consulta) to its next row: false after
// the last row; a step that fails (a damaged page, a disk error) throws ErrorBD, which tells it as
// any failed operation ("Base de datos dañada" for a damaged page). Every loop over rows steps
// through it: a read that fails is never taken for the end of the rows (a shorter list).
//
//     QSqlQuery q = bd.consulta("SELECT ...");
//     while (plataforma::siguienteFila(q)) use(q.value(0));
bool siguienteFila(QSqlQuery& q);

// Closes the handles kept by the operations of the calling thread (the next operation opens
// its file anew). Nothing needs it for correctness; it frees the files at once, e.g. before
// a file is moved away or at the end of a thread.
void cerrarConexionesLibres();

// The guard of the database somebody logged in to (installed by the session): asked where every
// write on a file begins (a write transaction, once BEGIN IMMEDIATE holds the file, and a write
// statement run outside a transaction) and where a print, a query, an export or a copy reads it
// (LecturaComprobada, comprobarLecturaBD), with the path the operation named and an engine handle
// on the file that holds it (the write transaction, or the read transaction of the print or
// copy), through which the guard reads what it needs. It gives "" when the operation may go on,
// or the Spanish message that refuses it: the write is then rolled back and ErrorBD with that
// message and the code kCodigoErrorSesion is thrown, which every command tells as it tells any
// error. Without a guard everything goes on.
using GuardaBD = std::function<QString(const QString& ruta, sqlite3* h)>;
void establecerGuardaBD(GuardaBD guarda);
inline const QString kCodigoErrorSesion = "sesion";

// A print, a query or an export reads the database through `bd` inside one read transaction,
// opened here after its last dialog, and the guard is asked first inside it: what is read is the
// state of the file the guard found, one state from the first read to the last (another program's
// commit waits for the end of the reading, or, in WAL mode, is not seen by it). Throws as a
// refused write does. Inside a transaction already open on `bd` it only asks the guard.
//
// A record window's own reads (its lists, its record and its neighbours) take the same read
// transaction without the guard (GuardaLectura::Omitir): they show what the file holds, one state
// of it, and nothing of it goes out; inside an open transaction, or on a connection without a
// handle, that form does nothing.
enum class GuardaLectura { Preguntar, Omitir };
class ManejadorBD;
class LecturaComprobada {
public:
    explicit LecturaComprobada(ConexionBD& bd, GuardaLectura guarda = GuardaLectura::Preguntar);
    // The same on a raw handle of the program (the copy of a whole file, the lock a compaction or a
    // restore holds: inside the transaction that holds the file it only reads and asks), for the
    // path the operation named (the handle's own when empty).
    explicit LecturaComprobada(ManejadorBD& m, const QString& ruta = QString());
    ~LecturaComprobada();
    LecturaComprobada(const LecturaComprobada&) = delete;
    LecturaComprobada& operator=(const LecturaComprobada&) = delete;

private:
    void empezar(GuardaLectura guarda);
    // Runs a statement that reads; throws ErrorBD.
    void leer(const char* sql);
    ConexionBD* bd_ = nullptr;  // none on a raw handle
    sqlite3* h_ = nullptr;
    QString ruta_;
    bool propia_ = false;  // the read transaction is this object's
};
// The same check for something that goes out without reading the file again (a result already
// on screen written to a workbook): the file at `ruta`, opened for reading only when a guard is
// set; a file that cannot be opened is let through (nothing of it can go out).
void comprobarLecturaBD(const QString& ruta);

// Every write on a connection of the program passes the guard: a Transaccion asks it once the
// file is held, a write statement outside a transaction asks it for its own run. A write that
// does not (a write statement inside a read transaction or inside a transaction begun by hand,
// or run on the engine's handle around the statement seam) is refused: the statement fails with
// ErrorBD, or its commit is turned into a rollback, and `aviso` is told its SQL text (the tests
// make that a failure; without one it is logged as a critical message). VACUUM, which rewrites
// the file without the commit hook, is refused the same way unless its run passed the seam, and
// so is an ATTACH (a connection of the program works on its own file).
using AvisoEscrituraSinPuerta = std::function<void(const QString& sql)>;
void establecerAvisoEscrituraSinPuerta(AvisoEscrituraSinPuerta aviso);
// Told the SQL text of every statement a connection of the program (ConexionBD, ManejadorBD) runs,
// at the start of each run, while it is set (an empty function stops it): what the program asks of
// its files, for the tests that read it. It takes the engine's trace of the handles the calling
// thread holds and of every handle opened after, in any thread, while it is set; a handle whose
// trace something else replaced goes untold.
using ObservadorSentencias = std::function<void(const QString& sql)>;
void establecerObservadorSentencias(ObservadorSentencias observador);
// Told at each row a statement of a connection of the program gives, while it is set (an empty
// function stops it), on the same handles as the statements' observer: the work a job does, for
// the tests that count it.
using ObservadorFilas = std::function<void()>;
void establecerObservadorFilas(ObservadorFilas observador);
// The seam of the statements run on a handle of the program (ConexionBD::consulta, Sentencia,
// ConsultaPreparada, ManejadorBD::ejecutar): held around one run of `s`. A write outside a
// transaction asks the guard and passes for that run; a write inside a transaction passes only
// inside a Transaccion; anything else throws ErrorBD (and tells the warning above). Statements of
// other handles pass.
class PasoSentencia {
public:
    PasoSentencia(sqlite3_stmt* s, const QString& ruta = QString());
    ~PasoSentencia();
    PasoSentencia(const PasoSentencia&) = delete;
    PasoSentencia& operator=(const PasoSentencia&) = delete;

private:
    sqlite3* esperado_ = nullptr;  // the statement's handle (a wait of its run ends with it)
    sqlite3* h_ = nullptr;
    bool abierta_ = false;  // this run opened the gate of its handle
};

// The dialog library's copy of this code: every connection it opens reads only (opened
// read-only), and a statement that would write is refused at the seam before it runs and told
// as a write outside the gate. The library sets it once, when it is loaded; the program never.
void soloLecturaEnEstaCopia();

// A raw engine handle of the program, for what the generic layer does not do (a copy of the
// whole file, a lock held on it, a compaction, a scratch copy): opened with the program's text
// functions, closed when it goes, and watched by the gate like every connection of the program.
// A write on it passes through `ejecutar` (each statement through the seam) or inside a
// Transaccion on it; a write run on h() around both is refused at its commit and told.
class ManejadorBD {
public:
    // `modo`: the sqlite3_open_v2 flags. Check ok() / error(); a file with another program's
    // half-done write beside it is not opened (escrituraAMedias).
    ManejadorBD(const QString& ruta, int modo);
    ~ManejadorBD();
    ManejadorBD(const ManejadorBD&) = delete;
    ManejadorBD& operator=(const ManejadorBD&) = delete;
    bool ok() const { return h_ != nullptr; }
    sqlite3* h() const { return h_; }
    const QString& ruta() const { return ruta_; }
    QString error() const { return error_; }
    // Runs SQL without results, statement by statement through the seam; false (with error())
    // on failure.
    bool ejecutar(const QString& sql);

private:
    sqlite3* h_ = nullptr;
    QString ruta_;
    QString error_;
};

// A copy of the whole database open on `origen` (a handle of its own, read as it stands: inside a
// read transaction when the copy must be of one state) into the file of `destino`, through the
// engine's copy interface, in steps of some megabytes, each told to `avance` (0 to 1); a source
// busy with another connection's commit is waited for a moment. The copy writes the destination
// as any write of the program does: outside a transaction, the guard asked first (its refusal
// thrown as ErrorBD), through the gate for its run. A copy into a handle of the program made
// around this (the engine's sqlite3_backup_init called directly) is refused and told as a write
// around the seam is. False with `error` (the engine's own words) when the copy fails.
bool copiarConElMotor(ManejadorBD& destino, sqlite3* origen, QString* error,
                      const std::function<void(double)>& avance = {});

// A write transaction (BEGIN IMMEDIATE) that rolls back unless confirmed. The guard of the
// session (establecerGuardaBD) is asked as soon as the transaction holds the file.
class Transaccion {
public:
    explicit Transaccion(ConexionBD& bd);
    explicit Transaccion(ManejadorBD& m);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    void confirmar();  // throws ErrorBD when the commit fails

private:
    void empezar();
    // BEGIN IMMEDIATE, COMMIT or ROLLBACK on the transaction's handle; throws ErrorBD.
    void ordenar(const char* sql);
    ConexionBD* bd_ = nullptr;  // none on a raw handle
    sqlite3* h_ = nullptr;
    QString ruta_;
    bool abierta_ = false;
};

// Quotes a table or column name for SQL text. Only for the program's own names, never for
// anything a user typed.
QString nombreSql(const QString& nombre);
// The SQL expression of a list item that stands for one record: the name `columna`, and when
// another row of the same query shares it (as names are compared: claveNombre) the name followed
// by the record's number, "ARROZ (nº 1903)". `numero` is the SQL expression of that number. Both
// are the program's own SQL text, never anything a user typed.
QString sqlNombreConNumero(const QString& columna, const QString& numero);
// A LIKE pattern that matches `texto` literally, for use with " LIKE ? ESCAPE '\\'".
QString escaparLike(const QString& texto);
// Registers the collation and functions on a raw handle (also used by the dialog library).
void registrarFuncionesTexto(sqlite3* h);
// Compares two texts the way the NOCASE collation does.
int compararTexto(const QString& a, const QString& b);
// Sorts texts by compararTexto, equal ones keeping their order (the weights of each text are
// read once: fast for long lists).
void ordenarTextos(QStringList& textos);

}  // namespace plataforma
