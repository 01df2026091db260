#pragma once
// Inside the platform library only: what the connections (bd.cpp) tell the record of the
// program's own commits on each file, the file's state a data version compares, and the gate's
// watch on their handles (estado_bd.cpp).
#include <QByteArray>
#include <QSet>
#include <QString>

struct sqlite3;

namespace plataforma {

struct VersionDatos;

namespace estado {

// A commit of the program on the file at `ruta` (absolute) ended well: it wrote `escritas`, or
// any table (`todas`).
void anotarConfirmacion(const QString& ruta, bool todas, const QSet<QString>& escritas);
// A commit on `ruta` was tried again after failing busy: which of the two reached the file
// cannot be told by counting.
void anotarDuda(const QString& ruta);

// A connection refused for another program's half-done write on the file at `ruta`: told
// (establecerAvisoEscrituraAMedias).
void avisarEscrituraAMedias(const QString& ruta);

// The program's own commits recorded on `ruta` so far, and those whose outcome was in doubt.
struct CuentaPropia {
    quint64 secuencia = 0;
    quint64 dudas = 0;
};
CuentaPropia cuentaPropia(const QString& ruta);

// The state of the file at `ruta` and of its write-ahead log that VersionDatos compares; empty
// when the file cannot be read. With `v`, also fills its identity, change counter and log flag.
QByteArray estadoFichero(const QString& ruta, VersionDatos* v = nullptr);

// ---- The gate's watch on the program's handles ----

// Watches `h`, a handle of the program on the file at `ruta` (absolute): its commits, rollbacks,
// rows written and statements prepared; and stops watching it (recording a commit just ended).
void vigilar(sqlite3* h, const QString& ruta);
void dejarDeVigilar(sqlite3* h);
// A write on `h` has passed the guard (`abierta`), or has ended (its commit is then recorded).
void abrirPuerta(sqlite3* h, bool abierta);
// True when `h` is a watched handle on which no write has passed the guard; `ruta`: its file.
bool puertaCerrada(sqlite3* h, QString* ruta = nullptr);
// Records the commits of the handles on `ruta` that have ended since (before a data version).
void asentarPendientes(const QString& ruta);
// A statement prepared before ran on `h`: what the handle's TablasLeidas read is not known.
void anotarSentenciaGuardada(sqlite3* h);
// A write that did not pass the gate: told (establecerAvisoEscrituraSinPuerta), with its text.
void avisarEscrituraSinPuerta(const QString& sql);
extern const QString kEscrituraSinPuerta;

}  // namespace estado
}  // namespace plataforma
