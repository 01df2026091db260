/*
 * Holds the lock through a raw SQLite connection, separate from the program's own; a null handle
 * means nothing is held.
 */
#include "bloqueo_bd.h"

#include "platform/bd.h"

#include <QFile>
#include <sqlite3.h>

BloqueoBD::BloqueoBD(const QString& r) : ruta(r) {
    // The program's idle connections would keep the file from being locked.
    plataforma::cerrarConexionesLibres();
    // SQLite can hand back a handle even when opening fails, so both failures go through the same
    // close.
    if (sqlite3_open(QFile::encodeName(ruta).constData(), &h_) != SQLITE_OK ||
        sqlite3_exec(h_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        soltar();
    plataforma::establecerEsperaBloqueo(20);
}

BloqueoBD::~BloqueoBD() {
    soltar();
    plataforma::establecerEsperaBloqueo(5000);
}

void BloqueoBD::soltar() {
    if (!h_) return;
    sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h_);
    h_ = nullptr;
}
