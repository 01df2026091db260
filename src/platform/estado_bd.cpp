// The state of a database file as this process sees it: where the engine finds the file and its
// journal, whether another program left a write half done beside it, and which version of its
// data a reading was made at (the file's own state, its change counter and the program's own
// commits on it).
#include "bd.h"
#include "estado_bd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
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
    for (int esperado = 0;; esperado += 10) {
        rc = f->pMethods->xLock(f, SQLITE_LOCK_SHARED);
        if (rc != SQLITE_BUSY || esperado >= esperaBloqueo()) break;
        sqlite3_sleep(10);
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

}  // namespace plataforma
