// The state of a database file as this process sees it: where the engine finds the file and its
// journal, whether another program left a write half done beside it, and which version of its
// data a reading was made at (the file's own state, its change counter and the program's own
// commits on it); and the gate's watch on the program's handles (the engine's commit, rollback
// and update hooks and its authorizer), which records those commits.
#include "bd.h"
#include "estado_bd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unordered_map>
#include <unistd.h>
#include <vector>

namespace plataforma {

namespace {

// ---- The program's own commits, by file -------------------------------------------------------
//
//
// Each commit of a handle of the program that wrote something is numbered per file, with the
// tables it wrote: a reading that knows the tables it read, and the number of the file's own
// commits and the file's change counter at its time, is still good when the counter moved by as
// many commits as the program made, none of which wrote its tables (VersionDatos, sigueVigente).
struct DiarioFichero {
    quint64 secuencia = 0;  // own commits recorded
    quint64 dudas = 0;      // commits whose outcome the journal could not tell
    quint64 todas = 0;      // the last own commit that may have written any table
    QHash<QString, quint64> tablas;  // each table's last own commit that wrote it
};

std::mutex& mutexDiario() {
    static std::mutex m;
    return m;
}
QHash<QString, DiarioFichero>& diarios() {
    static QHash<QString, DiarioFichero> d;
    return d;
}

}  // namespace

namespace estado {

void anotarConfirmacion(const QString& ruta, bool todas, const QSet<QString>& escritas) {
    const std::lock_guard<std::mutex> cierre(mutexDiario());
    DiarioFichero& d = diarios()[ruta];
    ++d.secuencia;
    if (todas) d.todas = d.secuencia;
    for (const QString& t : escritas) d.tablas.insert(t, d.secuencia);
}

void anotarDuda(const QString& ruta) {
    const std::lock_guard<std::mutex> cierre(mutexDiario());
    ++diarios()[ruta].dudas;
}

CuentaPropia cuentaPropia(const QString& ruta) {
    const std::lock_guard<std::mutex> cierre(mutexDiario());
    const DiarioFichero d = diarios().value(ruta);
    return {d.secuencia, d.dudas};
}

// The state of the file at `ruta` and of its write-ahead log that VersionDatos compares; empty
// when the file cannot be read.
QByteArray estadoFichero(const QString& ruta, VersionDatos* v) {
    QByteArray r;
    const auto anadir = [&r](const void* p, std::size_t n) { r.append(static_cast<const char*>(p), qsizetype(n)); };
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = ::open(nombre.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    unsigned char contador[4] = {};
    const bool leido = ::fstat(fd, &st) == 0 && ::pread(fd, contador, sizeof contador, 24) == ssize_t(sizeof contador);
    ::close(fd);
    if (!leido) return {};
    for (const auto& v : {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
                          qint64(st.st_mtim.tv_nsec)})
        anadir(&v, sizeof v);
    anadir(contador, sizeof contador);
    if (v) {
        v->identidad = r.left(2 * qsizetype(sizeof(qint64)));
        v->contador = qint64(quint32(contador[0]) << 24 | quint32(contador[1]) << 16 | quint32(contador[2]) << 8 |
                             quint32(contador[3]));
    }
    // The log: absent, or its size, times and header (its salts and checkpoint sequence).
    const int wal = ::open((nombre + "-wal").constData(), O_RDONLY | O_CLOEXEC);
    if (wal < 0) return r;
    if (v) v->conRegistro = true;
    struct stat sw {};
    unsigned char cabecera[32] = {};
    const ssize_t n = ::fstat(wal, &sw) == 0 ? ::pread(wal, cabecera, sizeof cabecera, 0) : -1;
    ::close(wal);
    if (n < 0) return {};
    for (const auto& v : {qint64(sw.st_size), qint64(sw.st_mtim.tv_sec), qint64(sw.st_mtim.tv_nsec)}) anadir(&v, sizeof v);
    anadir(cabecera, std::size_t(n));
    return r;
}

}  // namespace estado

bool sigueVigente(const VersionDatos& antes, const VersionDatos& ahora, const std::optional<QSet<QString>>& tablas) {
    if (!antes.valida() || !ahora.valida()) return false;
    if (antes == ahora) return true;
    if (!tablas || antes.ruta != ahora.ruta || antes.identidad.isEmpty() || antes.identidad != ahora.identidad ||
        antes.contador < 0 || ahora.contador < 0 || antes.conRegistro || ahora.conRegistro ||
        antes.dudas != ahora.dudas || ahora.secuencia < antes.secuencia)
        return false;
    // In a file without a write-ahead log every commit moves the counter by one: as many moves
    // as own commits means that no other program committed in between.
    if (quint64(quint32(ahora.contador - antes.contador)) != ahora.secuencia - antes.secuencia) return false;
    const std::lock_guard<std::mutex> cierre(mutexDiario());
    const auto d = diarios().constFind(ahora.ruta);
    if (d == diarios().cend()) return ahora.secuencia == antes.secuencia;
    if (d->todas > antes.secuencia) return false;
    for (const QString& t : *tablas)
        if (d->tablas.value(t) > antes.secuencia) return false;
    return true;
}

QString rutaDelMotor(const QString& ruta) {
    const QString absoluta = QFileInfo(ruta).absoluteFilePath();
    // The engine's own way from a name to its file (its default file system's, which each
    // connection uses).
    sqlite3_vfs* vfs = ruta.isEmpty() ? nullptr : sqlite3_vfs_find(nullptr);
    if (!vfs || !vfs->xFullPathname || vfs->mxPathname <= 0) return absoluta;
    std::vector<char> salida(size_t(vfs->mxPathname) + 1, '\0');
    const int rc = vfs->xFullPathname(vfs, QFile::encodeName(absoluta).constData(), vfs->mxPathname + 1, salida.data());
    // SQLITE_OK_SYMLINK (links were followed) is an OK as well.
    if ((rc & 0xFF) != SQLITE_OK || salida[0] != '/') return absoluta;
    return QFile::decodeName(salida.data());
}

QString mensajeBaseNoEncontrada(const QString& ruta) {
    const QString absoluta = QFileInfo(ruta).absoluteFilePath();
    const QString destino = ruta.trimmed().isEmpty() ? absoluta : rutaDelMotor(ruta);
    if (destino == QDir::cleanPath(absoluta))
        return QString("No se encuentra la base de datos '%1'.").arg(ruta);
    return QString("No se encuentra la base de datos '%1': el enlace lleva a '%2', que no existe.").arg(ruta, destino);
}

bool sinPermisoLectura(const QString& ruta) {
    // Judged with the rights the program runs with now (not those it started with), without
    // opening the file: closing a descriptor of a database would let go of the locks the
    // program's connections hold on it.
    return ::faccessat(AT_FDCWD, QFile::encodeName(ruta).constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES;
}

namespace {
// The first folder of the path to `ruta`, from the top, that the program may not enter; empty
// when it may enter them all.
QString carpetaSinPaso(const QString& ruta) {
    const QStringList partes = QFileInfo(QFileInfo(ruta).absoluteFilePath()).absolutePath().split('/', Qt::SkipEmptyParts);
    QString camino;
    for (const QString& parte : partes) {
        camino += "/" + parte;
        if (::faccessat(AT_FDCWD, QFile::encodeName(camino).constData(), X_OK, AT_EACCESS) != 0 && errno == EACCES)
            return camino;
    }
    return {};
}

// The message of a file `nombre` at `ruta` the program may not read, the permission asked named by
// `permiso` ("leer y escribir en") and the same for the file alone, `permisoEl` ("leer y escribir
// en él").
QString textoSinPermiso(const QString& ruta, const QString& nombre, const QString& permiso, const QString& permisoEl) {
    // The folder that bars the way, when it is a folder the program may not enter.
    const QString carpeta = carpetaSinPaso(ruta);
    if (!carpeta.isEmpty())
        return QString("No tiene permiso para leer %1: el sistema no deja a este programa entrar en la carpeta '%2'. "
                       "Pida a quien administra el equipo permiso para entrar en la carpeta y para %3 el fichero, y "
                       "vuelva a intentarlo.")
            .arg(nombre, carpeta, permiso);
    return QString("No tiene permiso para leer %1: el sistema no deja a este programa abrir el fichero. Pida a quien "
                   "administra el equipo permiso para %2 y vuelva a intentarlo.")
        .arg(nombre, permisoEl);
}
}  // namespace

QString mensajeSinPermisoLectura(const QString& ruta) {
    return textoSinPermiso(ruta, QString("la base de datos '%1'").arg(ruta), "leer y escribir en", "leer y escribir en él");
}

QString mensajeSinPermisoLectura(const QString& ruta, const QString& nombre) {
    return textoSinPermiso(ruta, nombre, "leer", "leerlo");
}

bool marcadoSoloLectura(const QString& ruta) {
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 && (st.st_mode & 0222) == 0;
}

QString diarioDelMotor(const QString& ruta) { return rutaDelMotor(ruta) + "-journal"; }

namespace {

// True when the journal at `diario` holds a write, as the engine reads it: a regular file, not
// empty, whose header was not zeroed (one that cannot be opened to look counts, as for the
// engine).
bool diarioConEscritura(const QByteArray& diario) {
    struct stat st {};
    if (::stat(diario.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
    const int fd = ::open(diario.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno != ENOENT;
    char primero = 0;
    const ssize_t n = ::pread(fd, &primero, 1, 0);
    ::close(fd);
    return n == 1 && primero != 0;
}

// The judgement under the file's lock, on the engine's own file of the handle `h` (opened for
// writing): the shared lock first (waiting, as any connection does, for a program that is
// committing), then the reserved one, which no other program can hold at the same time. While
// it is held, no other program is in the middle of a write: a journal still there, with a write
// in it, is one whose writer is gone. A program that holds the reserved lock is writing now: its
// journal is its own. Through the engine's file the locks are the engine's, shared with every
// connection of this process (none of them is let go).
bool aMediasBajoBloqueo(sqlite3* h, const QByteArray& fichero, const QByteArray& diario) {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods) return false;
    int rc = SQLITE_BUSY;
    std::optional<EsperaBloqueo> espera;  // as every wait for a lock (shown once it lasts)
    for (;;) {
        rc = f->pMethods->xLock(f, SQLITE_LOCK_SHARED);
        if (rc != SQLITE_BUSY) break;
        if (!espera) espera.emplace(QFile::decodeName(fichero));
        if (!espera->otraVez()) break;
    }
    // Held by a program that is writing it now (or not to be locked at all): in use, not left.
    if (rc != SQLITE_OK) return false;
    bool aMedias = false;
    if (f->pMethods->xLock(f, SQLITE_LOCK_RESERVED) == SQLITE_OK) {
        struct stat st {};
        // In a file of no pages the engine plays nothing back (it only removes the journal).
        aMedias = diarioConEscritura(diario) && ::stat(fichero.constData(), &st) == 0 && st.st_size > 0;
    }
    f->pMethods->xUnlock(f, SQLITE_LOCK_NONE);
    return aMedias;
}

// The engine's own judgement on a handle that may only read (the file or its folder cannot be
// written): it finds the journal at the first read and stops there, touching nothing. It may take
// the journal of a write that is just ending for a half-done one: only an answer it gives again
// after the writer has had time to end counts.
bool aMediasSegunElMotor(sqlite3* h) {
    for (int intento = 0; intento < 5; ++intento) {
        if (intento > 0) sqlite3_sleep(20);
        sqlite3_exec(h, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        if (sqlite3_extended_errcode(h) != SQLITE_READONLY_ROLLBACK) return false;
    }
    return true;
}

}  // namespace

bool diarioPendiente(const QString& ruta) { return diarioConEscritura(QFile::encodeName(diarioDelMotor(ruta))); }

bool escrituraAMedias(const QString& ruta) {
    const QByteArray fichero = QFile::encodeName(rutaDelMotor(ruta));
    // Nothing beside the file, or an empty journal (which the engine never plays back): the usual
    // case costs one look into the folder.
    if (!diarioConEscritura(fichero + "-journal")) return false;
    // Opening reads nothing: the locks are taken by hand below, and no journal is played back.
    sqlite3* h = nullptr;
    bool aMedias = false;
    if (sqlite3_open_v2(fichero.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        aMedias = sqlite3_db_readonly(h, "main") == 0 ? aMediasBajoBloqueo(h, fichero, fichero + "-journal")
                                                       : aMediasSegunElMotor(h);
    sqlite3_close_v2(h);
    return aMedias;
}

namespace {
AvisoEscrituraAMedias& avisoEscrituraAMedias() {
    static AvisoEscrituraAMedias a;
    return a;
}
}  // namespace

void estado::avisarEscrituraAMedias(const QString& ruta) {
    if (const AvisoEscrituraAMedias& a = avisoEscrituraAMedias()) a(ruta);
}

void establecerAvisoEscrituraAMedias(AvisoEscrituraAMedias aviso) { avisoEscrituraAMedias() = std::move(aviso); }

QString mensajeEscrituraAMedias(const QString& ruta) {
    return QString("Otro programa dejó a medias una escritura en la base de datos ('%1'): su diario ('%2') "
                   "sigue junto a ella. El programa no trabaja en ella hasta comprobarla de nuevo, lo que deshace esa "
                   "escritura: vuelva a iniciar sesión («Cambiar de Usuario») o a abrir el programa.")
        .arg(ruta, diarioDelMotor(ruta));
}

namespace {

// ---- The gate of every write -----------------------------------------------------------------
//
// The handles of the program's connections, each with whether a write on it has passed the
// guard: the write transaction open on it (Transaccion), or the one write statement running
// outside a transaction. Every write of such a handle is checked twice: at the statement seam,
// before it runs, and at its commit (the engine's commit hook, which turns a commit the guard
// has not seen into a rollback), so that no statement run around the seam escapes either.
struct Vigilada {
    QString ruta;         // the file's absolute path, as opened
    bool abierta = false;  // a write on it has passed the guard
    // What the transaction under way wrote (the engine's update hook: its tables; the authorizer:
    // the tables a statement prepared may delete from, which the engine may empty whole without
    // the hook; a change of the schema: every table), and whether its commit has begun (the
    // commit hook) without being recorded yet in the file's journal (asentar).
    QSet<QString> escritas;
    QByteArray ultimaEscrita;  // the table of the last row written: a bulk write names it once
    bool todas = false;
    bool escrito = false;
    bool preparada = false;
    int paginasAntes = 0;  // the pages the handle had written when its commit began
};

// The pages the handle `h` has written to its files so far. A commit that changes the file
// writes at least its first page (the change counter); one that writes none changed nothing
// (a delete of no row, a row rewritten as it was), and the file's counter did not move.
int paginasEscritas(sqlite3* h) {
    int actual = 0, maximo = 0;
    return sqlite3_db_status(h, SQLITE_DBSTATUS_CACHE_WRITE, &actual, &maximo, 0) == SQLITE_OK ? actual : -1;
}

std::unordered_map<sqlite3*, Vigilada>& vigiladas() {
    thread_local std::unordered_map<sqlite3*, Vigilada> m;
    return m;
}

AvisoEscrituraSinPuerta& avisoSinPuerta() {
    static AvisoEscrituraSinPuerta a;
    return a;
}

void limpiarEscrituras(Vigilada& v) {
    v.escritas.clear();
    v.ultimaEscrita.clear();
    v.todas = v.escrito = v.preparada = false;
}

// The commit begun on `h` is recorded once it has ended well (the handle is out of its
// transaction and no rollback came in between), if it changed the file: counted as the
// program's own, a commit that moved no counter would hide another program's that did.
void asentar(sqlite3* h, Vigilada& v) {
    if (!v.preparada || !sqlite3_get_autocommit(h)) return;
    if (paginasEscritas(h) != v.paginasAntes) estado::anotarConfirmacion(v.ruta, v.todas, v.escritas);
    limpiarEscrituras(v);
}

void escrituraVista(void* p, int, const char* base, const char* tabla, sqlite3_int64) {
    const auto it = vigiladas().find(static_cast<sqlite3*>(p));
    if (it == vigiladas().end() || !base || !tabla || std::strcmp(base, "main") != 0) return;
    Vigilada& v = it->second;
    v.escrito = true;
    if (v.ultimaEscrita == tabla) return;
    v.ultimaEscrita = tabla;
    v.escritas.insert(QString::fromUtf8(tabla).toUpper());
}

void deshechaVista(void* p) {
    const auto it = vigiladas().find(static_cast<sqlite3*>(p));
    if (it != vigiladas().end()) limpiarEscrituras(it->second);
}

int confirmacionVigilada(void* p) {
    auto& m = vigiladas();
    const auto it = m.find(static_cast<sqlite3*>(p));
    if (it == m.end()) return 0;
    if (!it->second.abierta) {
        estado::avisarEscrituraSinPuerta("COMMIT");
        return 1;  // rolled back
    }
    Vigilada& v = it->second;
    if (v.preparada) {
        // A commit tried again (the first one failed busy): which of the two ends up in the file
        // cannot be told by counting.
        estado::anotarDuda(v.ruta);
    }
    if (!v.preparada && (v.escrito || v.todas || !v.escritas.isEmpty())) {
        v.preparada = true;
        v.paginasAntes = paginasEscritas(it->first);
    }
    return 0;
}

// The TablasLeidas on each handle, which the authorizer tells the tables read.
std::unordered_map<sqlite3*, TablasLeidas*>& lecturas() {
    thread_local std::unordered_map<sqlite3*, TablasLeidas*> m;
    return m;
}

// The text of the VACUUM running on `h`, or "ATTACH" when none is: the statement an ATTACH
// refused below belongs to.
QString sentenciaDelAnexo(sqlite3* h) {
    for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s)) {
        const QString sql = QString::fromUtf8(sqlite3_sql(s)).trimmed();
        if (sqlite3_stmt_busy(s) && sql.startsWith("VACUUM", Qt::CaseInsensitive)) return sql;
    }
    return "ATTACH";
}

// The statements' observer (establecerObservadorSentencias): told at the start of every run of a
// statement on a watched handle.
std::mutex g_observadorMutex;
std::atomic<bool> g_hayObservador{false};
ObservadorSentencias& observador() {
    static ObservadorSentencias o;
    return o;
}

// The rows' observer (establecerObservadorFilas): told at each row a statement of a watched
// handle gives.
std::atomic<bool> g_hayObservadorFilas{false};
ObservadorFilas& observadorFilas() {
    static ObservadorFilas o;
    return o;
}

// What the engine traces for the observers set now.
unsigned mascaraTraza() {
    return (g_hayObservador ? SQLITE_TRACE_STMT : 0u) | (g_hayObservadorFilas ? SQLITE_TRACE_ROW : 0u);
}

int trazaSentencia(unsigned tipo, void*, void* p, void*) {
    if (tipo == SQLITE_TRACE_ROW) {
        if (!g_hayObservadorFilas.load(std::memory_order_relaxed)) return 0;
        std::lock_guard<std::mutex> l(g_observadorMutex);
        if (observadorFilas()) observadorFilas()();
        return 0;
    }
    if (tipo != SQLITE_TRACE_STMT || !g_hayObservador.load(std::memory_order_relaxed)) return 0;
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    if (!sql) return 0;
    const QString texto = QString::fromUtf8(sql);
    std::lock_guard<std::mutex> l(g_observadorMutex);
    if (observador()) observador()(texto);
    return 0;
}

// VACUUM rewrites the file through a scratch database it attaches for its run ("vacuum_db") and
// commits without the commit hook: what it does passes only while its run holds the gate (the
// statement seam, outside a transaction). Any other ATTACH is prepared with the gate shut, so
// it is refused too: a connection of the program works on its own file alone.
int autorizacionVigilada(void* p, int accion, const char* a1, const char*, const char* base, const char*) {
    auto* h = static_cast<sqlite3*>(p);
    const bool principal = base && std::strcmp(base, "main") == 0;
    switch (accion) {
    case SQLITE_READ:
        if (principal && a1 && !lecturas().empty())
            if (const auto l = lecturas().find(h); l != lecturas().end() && std::strncmp(a1, "sqlite_", 7) != 0)
                l->second->leidas.insert(QString::fromUtf8(a1).toUpper());
        return SQLITE_OK;
    case SQLITE_DELETE:
        if (principal && a1 && std::strncmp(a1, "sqlite_", 7) != 0)
            if (const auto it = vigiladas().find(h); it != vigiladas().end())
                it->second.escritas.insert(QString::fromUtf8(a1).toUpper());
        return SQLITE_OK;
    case SQLITE_CREATE_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TRIGGER:
        if (principal)
            if (const auto it = vigiladas().find(h); it != vigiladas().end()) it->second.todas = true;
        break;
    default: break;
    }
    if (accion != SQLITE_ATTACH && !(base && std::strcmp(base, "vacuum_db") == 0)) return SQLITE_OK;
    const auto it = vigiladas().find(h);
    if (it == vigiladas().end() || it->second.abierta) return SQLITE_OK;
    estado::avisarEscrituraSinPuerta(sentenciaDelAnexo(h));
    return SQLITE_DENY;
}

}  // namespace

namespace estado {

void avisarEscrituraSinPuerta(const QString& sql) {
    if (avisoSinPuerta()) avisoSinPuerta()(sql);
    else qCritical("A write did not pass the session's guard: %s", qPrintable(sql));
}

const QString kEscrituraSinPuerta = "No se ha podido escribir en la base de datos: la escritura no ha pasado por la "
                                    "comprobación de la sesión, y no se ha hecho.";

void vigilar(sqlite3* h, const QString& ruta) {
    if (!h) return;
    Vigilada v;
    v.ruta = ruta;
    vigiladas()[h] = std::move(v);
    sqlite3_commit_hook(h, confirmacionVigilada, h);
    sqlite3_rollback_hook(h, deshechaVista, h);
    sqlite3_update_hook(h, escrituraVista, h);
    sqlite3_set_authorizer(h, autorizacionVigilada, h);
    // The engine keeps one trace a handle: it is the observer's only while there is one.
    if (const unsigned m = mascaraTraza()) sqlite3_trace_v2(h, m, trazaSentencia, nullptr);
}

void dejarDeVigilar(sqlite3* h) {
    if (const auto it = vigiladas().find(h); it != vigiladas().end()) asentar(h, it->second);
    vigiladas().erase(h);
}

void abrirPuerta(sqlite3* h, bool abierta) {
    const auto it = vigiladas().find(h);
    if (it == vigiladas().end()) return;
    it->second.abierta = abierta;
    if (!abierta) asentar(h, it->second);  // the write has ended: its commit, if it made one
}

bool puertaCerrada(sqlite3* h, QString* ruta) {
    const auto it = vigiladas().find(h);
    if (it == vigiladas().end() || it->second.abierta) return false;
    if (ruta) *ruta = it->second.ruta;
    return true;
}

void asentarPendientes(const QString& ruta) {
    for (auto& [h, v] : vigiladas())
        if (v.ruta == ruta) asentar(h, v);
}

void anotarSentenciaGuardada(sqlite3* h) {
    if (const auto l = lecturas().find(h); l != lecturas().end()) l->second->desconocidas = true;
}

}  // namespace estado

void establecerAvisoEscrituraSinPuerta(AvisoEscrituraSinPuerta aviso) { avisoSinPuerta() = std::move(aviso); }

namespace {

// The handles this thread already watches (those kept between operations among them) traced for
// the observers set now.
void trazarVigiladas() {
    const unsigned m = mascaraTraza();
    for (const auto& [h, v] : vigiladas()) {
        (void)v;
        sqlite3_trace_v2(h, m, m ? trazaSentencia : nullptr, nullptr);
    }
}

}  // namespace

void establecerObservadorSentencias(ObservadorSentencias o) {
    const bool hay = bool(o);
    {
        std::lock_guard<std::mutex> l(g_observadorMutex);
        g_hayObservador = hay;
        observador() = std::move(o);
    }
    trazarVigiladas();
}

void establecerObservadorFilas(ObservadorFilas o) {
    {
        std::lock_guard<std::mutex> l(g_observadorMutex);
        g_hayObservadorFilas = bool(o);
        observadorFilas() = std::move(o);
    }
    trazarVigiladas();
}

TablasLeidas::TablasLeidas(ConexionBD& bd) : h_(bd.manejador()) {
    if (!h_ || lecturas().count(h_)) {
        h_ = nullptr;  // a reading inside another one's counts for that one
        return;
    }
    lecturas()[h_] = this;
}

TablasLeidas::~TablasLeidas() {
    if (h_) lecturas().erase(h_);
}

std::optional<QSet<QString>> TablasLeidas::tablas() const {
    if (!h_ || desconocidas) return std::nullopt;
    return leidas;
}

namespace {

using InicioCopia = sqlite3_backup* (*)(sqlite3*, const char*, sqlite3*, const char*);

// The engine's own sqlite3_backup_init, found in the library that holds the engine (the one after
// this code in the order the system looks names up, or the engine's library by its name).
InicioCopia inicioCopiaDelMotor() {
    static const InicioCopia f = [] {
        auto g = reinterpret_cast<InicioCopia>(::dlsym(RTLD_NEXT, "sqlite3_backup_init"));
        if (!g || g == &::sqlite3_backup_init) {
            g = nullptr;
            if (void* lib = ::dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD))
                g = reinterpret_cast<InicioCopia>(::dlsym(lib, "sqlite3_backup_init"));
        }
        return g;
    }();
    return f;
}

}  // namespace

}  // namespace plataforma

// The engine's copy interface writes a whole file through the destination's handle without its
// commit hook or its authorizer: the one door of the gate no hook of the engine watches. So the
// program's code answers the engine's name: a copy into a handle of the program that has not
// passed the gate (plataforma::copiarConElMotor) is refused and told, as a write around the
// statement seam is; any other copy goes to the engine's own function.
extern "C" sqlite3_backup* sqlite3_backup_init(sqlite3* destino, const char* nombreDestino, sqlite3* origen,
                                               const char* nombreOrigen) {
    if (plataforma::estado::puertaCerrada(destino)) {
        plataforma::estado::avisarEscrituraSinPuerta("sqlite3_backup_init");
        return nullptr;
    }
    const plataforma::InicioCopia f = plataforma::inicioCopiaDelMotor();
    return f ? f(destino, nombreDestino, origen, nombreOrigen) : nullptr;
}
