#include "indice_registros.h"

#include "platform/bd.h"

#include <sqlite3.h>

namespace registro {

LecturaConsistente::LecturaConsistente(plataforma::ConexionBD& bd) : bd_(bd) {
    sqlite3* h = bd_.manejador();
    if (!h || !sqlite3_get_autocommit(h)) return;  // already inside a transaction
    bd_.ejecutar("BEGIN");
    propia_ = true;
    // The shared lock is taken by the first read, and kept until the end.
    bd_.valor("SELECT count(*) FROM sqlite_master");
}

LecturaConsistente::~LecturaConsistente() {
    if (!propia_) return;
    try {
        bd_.ejecutar("COMMIT");
    } catch (const plataforma::ErrorBD&) {
    }
}

std::optional<quint64> versionFichero(plataforma::ConexionBD& bd) {
    sqlite3* h = bd.manejador();
    if (!h) return std::nullopt;
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return std::nullopt;
    // Header bytes 18-19: write and read versions (2 in write-ahead-log mode, where the
    // counter does not move: no version then); 24-27: file change counter; 28-31: size in
    // pages (both big-endian).
    unsigned char b[14] = {};
    if (f->pMethods->xRead(f, b, 14, 18) != SQLITE_OK) return std::nullopt;
    if (b[0] != 1 || b[1] != 1) return std::nullopt;
    quint64 v = 0;
    for (int i = 6; i < 14; ++i) v = (v << 8) | b[i];
    return v;
}

void IndiceRegistros::actualizar(plataforma::ConexionBD& bd) {
    const std::optional<quint64> version = versionFichero(bd);
    if (version && version_ && *version == *version_ && ruta_ == bd.ruta()) return;
    claves_ = lector_(bd);
    posiciones_.clear();
    posiciones_.reserve(claves_.size());
    for (int i = 0; i < claves_.size(); ++i) posiciones_.insert(claves_[i], i);
    ++lecturas_;
    ruta_ = bd.ruta();
    version_ = version;  // none when unreadable: read again at every step
}

}  // namespace registro
