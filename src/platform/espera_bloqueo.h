#pragma once
// The program's wait for a database file that another program holds locked: one busy handler on
// every handle the program opens, shown as a job once it lasts (bd.h includes this header).

#include <QString>

struct sqlite3;

namespace plataforma {

// How long an operation waits for a file that another program holds locked before it fails
// as "in use" (5 seconds unless changed).
void establecerEsperaBloqueo(int ms);
int esperaBloqueo();

// The program's wait for a file that another program holds locked, on every handle it opens
// (ConexionBD, ManejadorBD; a raw handle of its own gets it here): the engine tries again until
// `ms` have passed (esperaBloqueo() at each wait when negative), then the operation fails as "in
// use". A wait that lasts more than a moment, on the program's thread, is a job
// (plataforma::AvisoProgreso): its window says what the program waits for and how long it may
// still wait, and nothing the user does reaches the windows until it ends, the events read
// meanwhile refused. It ends at the lock's release or at its limit. While a handle waits, nothing
// may run a statement on it (the engine forbids it): the seam refuses it.
void esperarComoElPrograma(sqlite3* h, int ms = -1);
// Throws ErrorBD ("in use") when `h` is waiting for a lock and reading the user's events meanwhile:
// nothing may prepare or run a statement on it then (every preparation of the program asks).
void comprobarQueNoEspera(sqlite3* h);
// Ends the window of a wait of `h` that got its lock (called where an operation's statement, its
// transaction's begin or its end has run; a handle that closes ends its own).
void terminarEspera(sqlite3* h);
// While one lives on a thread, a wait for a lock that begins there gives up at once: the operation
// fails as "in use" without sleeping, showing a window or reading an event. What runs inside Qt's
// delivery of an event that is no command of the user's (a window's activation) reads so, and tries
// again later. A wait that begins while another wait reads the user's events gives up the same way
// (nothing the user gives reaches a command then; what runs there is no command either).
class SinEsperar {
public:
    SinEsperar();
    ~SinEsperar();
    SinEsperar(const SinEsperar&) = delete;
    SinEsperar& operator=(const SinEsperar&) = delete;
};
// How many waits for another program's lock the calling thread has begun that may last long enough
// to show, shown or not (a wait that gave up at once is none, nor one limited to a moment, as the
// session's check before a command): tests compare it with the waits they saw.
int esperasEmpezadas();
// The same wait for a loop of one's own that tries a lock again (a copy of a whole file, a lock
// taken by hand): `otraVez` sleeps a moment and says whether the wait may go on; false once `ms`
// have passed. Shown and held as above while it lasts; the wait ends when the object goes.
class EsperaBloqueo {
public:
    explicit EsperaBloqueo(const QString& ruta, int ms = -1);
    ~EsperaBloqueo();
    EsperaBloqueo(const EsperaBloqueo&) = delete;
    EsperaBloqueo& operator=(const EsperaBloqueo&) = delete;
    bool otraVez();

    struct Estado;  // a wait's own state (espera_bloqueo.cpp)

private:
    Estado* e_;
};

}  // namespace plataforma
