#pragma once
#include <QString>

struct sqlite3;

// Another program holding a database file locked: an exclusive transaction on a connection of
// its own, while the program waits only 20 ms for a lock. Destroying it (or `soltar`) frees the
// file; destroying it also gives the program its usual wait back.
//
//     BloqueoBD bloqueo(rutaBD);
//     QVERIFY(bloqueo.activo());
//     ... every read and write of the program now fails as "in use" ...
class BloqueoBD {
public:
    explicit BloqueoBD(const QString& ruta);
    ~BloqueoBD();
    BloqueoBD(const BloqueoBD&) = delete;
    BloqueoBD& operator=(const BloqueoBD&) = delete;

    bool activo() const { return h_ != nullptr; }
    void soltar();

    const QString ruta;

private:
    sqlite3* h_ = nullptr;
};
