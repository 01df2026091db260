#pragma once
// Inside the platform library only: what the connections (bd.cpp) tell the record of the
// program's own commits on each file, and the file's state a data version compares
// (estado_bd.cpp).
#include <QByteArray>
#include <QSet>
#include <QString>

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

}  // namespace estado
}  // namespace plataforma
