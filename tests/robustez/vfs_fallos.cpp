/*
 * Puts a SQLite VFS in front of the default one to make a chosen write fail, fill the disk or kill
 * the process. Each open file wraps the real file, and calls pass through to it; writes and
 * truncations first ask a shared counter whether to fail. Locks refused as busy are counted, and a
 * one-time step can run once a written database file is unlocked. Install first, then arm; the
 * state is global, so it covers all connections opened through this VFS.
 */
#include "vfs_fallos.h"

#include "platform/bd.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>
#include <cstring>
#include <utility>

namespace robustez {

namespace {

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
std::atomic<int> g_enesima{0};  // 0: disarmed
std::atomic<int> g_vistas{0};
std::atomic<bool> g_disparado{false};
std::atomic<bool> g_lleno{false};
std::atomic<bool> g_matar{false};
std::atomic<int> g_rechazados{0};
std::atomic<bool> g_limiteLleno{false};

// SQLite only knows the sqlite3_file at the start, and the methods cast that pointer back to this
// struct, so `base` must stay the first member.
struct Fichero {
    sqlite3_file base;
    bool principal;      // a database file (not a journal)
    bool escrito;        // written since its last unlock
    sqlite3_file* real;  // follows this struct in the same allocation
};

std::function<void()>& pasoTrasEscritura() {
    static std::function<void()> p;
    return p;
}

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<Fichero*>(f)->real; }

// Whether this write fails, and how.
int fallo() {
    if (g_enesima.load() == 0) return SQLITE_OK;
    // Writes and truncations share this count, which moves only while armed. Armed at 3, calls 1
    // and 2 pass and call 3 fails; call 4 passes again, unless the disk is full, when it and later
    // ones fail too. A number beyond the last write just counts them.
    const int n = ++g_vistas;
    if (g_disparado.load() && g_lleno.load()) return SQLITE_FULL;  // a full disk stays full
    if (n == g_enesima.load()) {
        // The process dies before the real write is called, so this write never reaches the file,
        // and SIGKILL leaves no chance to clean up.
        if (g_matar.load()) ::kill(::getpid(), SIGKILL);
        g_disparado = true;
        return g_lleno.load() ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    return SQLITE_OK;
}

int xClose(sqlite3_file* f) {
    sqlite3_file* r = real(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (const int rc = fallo()) return rc;
    reinterpret_cast<Fichero*>(f)->escrito = true;
    const int rc = real(f)->pMethods->xWrite(real(f), b, n, o);
    // EFBIG is what the system gives when a write passes the file size limit. errno has to be read
    // right after the real write, before another call can change it.
    if (rc == SQLITE_IOERR_WRITE && g_limiteLleno.load() && errno == EFBIG) return SQLITE_FULL;
    return rc;
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) {
    if (const int rc = fallo()) return rc == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_TRUNCATE;
    return real(f)->pMethods->xTruncate(real(f), s);
}
int xSync(sqlite3_file* f, int fl) { return real(f)->pMethods->xSync(real(f), fl); }
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
int xLock(sqlite3_file* f, int l) {
    const int rc = real(f)->pMethods->xLock(real(f), l);
    if (rc == SQLITE_BUSY) ++g_rechazados;
    return rc;
}
int xUnlock(sqlite3_file* f, int l) {
    const int rc = real(f)->pMethods->xUnlock(real(f), l);
    auto* p = reinterpret_cast<Fichero*>(f);
    if (l == SQLITE_LOCK_NONE && p->principal && p->escrito) {
        p->escrito = false;
        // Runs after the real unlock, so the step can take the lock itself. Both the mark and the
        // stored step are cleared first, so a step that writes to the database does not set itself
        // off again.
        if (std::function<void()> paso = std::exchange(pasoTrasEscritura(), nullptr)) paso();
    }
    return rc;
}
int xCheckReservedLock(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

// Version 1 only: journal mode DELETE needs no shared memory, and no memory mapping is asked for.
const sqlite3_io_methods kMetodos = {1,     xClose,     xRead,      xWrite,           xTruncate,         xSync,
                                     xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl, xSectorSize,
                                     xDeviceCharacteristics,
                                     // no shared memory, no memory mapping
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int xOpen(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida) {
    auto* p = reinterpret_cast<Fichero*>(f);
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    p->principal = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    p->escrito = false;
    // The real file lives just behind this struct, in the room szOsFile asks for. Zeroing it
    // leaves pMethods null if the real open fails without setting it.
    std::memset(p->real, 0, size_t(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, nombre, p->real, flags, salida);
    // SQLite calls xClose after a failed open too if pMethods is set, so it is set only when the
    // real file has methods to close with.
    p->base.pMethods = p->real->pMethods ? &kMetodos : nullptr;
    return rc;
}

}  // namespace

void FallosEscritura::instalar() {
    // Looked up only the first time: once this VFS is the default, the search would find it and
    // its calls would forward to themselves.
    if (!g_real) {
        g_real = sqlite3_vfs_find(nullptr);
        g_vfs = *g_real;
        g_vfs.iVersion = 2;
        g_vfs.szOsFile = int(sizeof(Fichero)) + g_real->szOsFile;
        g_vfs.zName = "fallos_escritura";
        g_vfs.pAppData = nullptr;
        g_vfs.xOpen = xOpen;
        // The rest (delete, access, full path, randomness, time...) is the real VFS's own,
        // called with the real VFS.
        g_vfs.xDelete = [](sqlite3_vfs*, const char* n, int s) { return g_real->xDelete(g_real, n, s); };
        g_vfs.xAccess = [](sqlite3_vfs*, const char* n, int fl, int* r) { return g_real->xAccess(g_real, n, fl, r); };
        g_vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int s, char* o) {
            return g_real->xFullPathname(g_real, n, s, o);
        };
        g_vfs.xDlOpen = [](sqlite3_vfs*, const char* n) { return g_real->xDlOpen(g_real, n); };
        g_vfs.xDlError = [](sqlite3_vfs*, int n, char* m) { g_real->xDlError(g_real, n, m); };
        g_vfs.xDlSym = [](sqlite3_vfs*, void* h, const char* s) { return g_real->xDlSym(g_real, h, s); };
        g_vfs.xDlClose = [](sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); };
        g_vfs.xRandomness = [](sqlite3_vfs*, int n, char* o) { return g_real->xRandomness(g_real, n, o); };
        g_vfs.xSleep = [](sqlite3_vfs*, int m) { return g_real->xSleep(g_real, m); };
        g_vfs.xCurrentTime = [](sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); };
        g_vfs.xGetLastError = [](sqlite3_vfs*, int n, char* m) { return g_real->xGetLastError(g_real, n, m); };
        g_vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); };
        g_vfs.xSetSystemCall = nullptr;
        g_vfs.xGetSystemCall = nullptr;
        g_vfs.xNextSystemCall = nullptr;
    }
    sqlite3_vfs_register(&g_vfs, 1);
    // An open connection keeps the VFS it was opened with, so idle ones are closed to make later
    // ones open through this VFS.
    plataforma::cerrarConexionesLibres();
}

void FallosEscritura::desinstalar() {
    desarmar();
    plataforma::cerrarConexionesLibres();
    if (g_real) sqlite3_vfs_register(g_real, 1);
}

void FallosEscritura::armar(int enesima, Modo modo) {
    g_vistas = 0;
    g_disparado = false;
    g_lleno = modo == Modo::DiscoLleno;
    g_matar = modo == Modo::Matar;
    // Stored last, because a nonzero number is what arms the failure; the count and the mode must
    // already be in place.
    g_enesima = enesima;
}

void FallosEscritura::desarmar() { g_enesima = 0; }
void FallosEscritura::limiteComoDiscoLleno(bool si) { g_limiteLleno = si; }
bool FallosEscritura::disparado() { return g_disparado.load(); }
int FallosEscritura::escrituras() { return g_vistas.load(); }
int FallosEscritura::bloqueosRechazados() { return g_rechazados.load(); }
void FallosEscritura::reiniciarBloqueos() { g_rechazados = 0; }
void FallosEscritura::trasEscritura(std::function<void()> paso) { pasoTrasEscritura() = std::move(paso); }

}  // namespace robustez
