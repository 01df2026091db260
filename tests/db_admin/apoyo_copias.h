#pragma once
#include "apoyo_bd.h"
#include "guion.h"

#include <QByteArray>
#include <QObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

// What the tests of the backup and the restore share: archives written and read by hand,
// another program on the file, a disk of its own, and the database every test starts from.

struct EntradaZip {
    QString nombre;
    QByteArray datos;
    bool enlace = false;
};

// A zip archive at `ruta` holding `entradas` (an entry marked `enlace` is a symbolic link).
void crearZip(const QString& ruta, const QList<EntradaZip>& entradas);

// A zip archive of one entry `nombre` holding `bloques` MiB of zeros, written by hand: the
// deflate stream is one compressed MiB repeated (each ends in a full flush, so each stands alone),
// so that 2 GiB take about 2 MB and no time to make. The headers declare `declarado` bytes.
void crearZipDeCeros(const QString& ruta, const QString& nombre, int bloques, quint32 declarado);

struct LecturaZip {
    QStringList nombres;
    QList<QByteArray> datos;
};
// The entries of the archive at `ruta`, their names and their data.
LecturaZip leerZip(const QString& ruta);

// The first line of the engine's integrity check of the file at `ruta` ("ok" when whole).
QString integridad(const QString& ruta);

// Damages the database at `ruta` as a restore is asked to mend it: kCabeceraConMasPaginas (its
// header counts more pages than the file has), kPrincipioBorrado (its first 16 bytes, the
// engine's mark, overwritten), or the name of a table whose root page is overwritten (the schema
// still reads; the table does not).
inline const QString kPrincipioBorrado = QStringLiteral("-- principio borrado");
void danarBaseDatos(const QString& ruta, const QString& dano);


// Another copy of the program working on the file: a raw connection running `sql`.
struct OtraConexion {
    sqlite3* h = nullptr;
    OtraConexion(const QString& ruta, const char* sql);
    ~OtraConexion();
    OtraConexion(const OtraConexion&) = delete;
    OtraConexion& operator=(const OtraConexion&) = delete;
};

// The last message of a command: its main text and its details.
struct Aviso {
    QString texto, detalle;
};

// Runs `cuerpo` in a child process in which `carpeta` is a disk of its own (a memory file
// system of 1 MiB mounted in a namespace of the child) with `libre` bytes left free, or, when
// `soloLectura`, an empty disk mounted read-only, and gives back what it returned (the child
// paints no progress window, as in matadoEnUnHijo). Empty when the system lets no process make
// such a namespace.
std::optional<Aviso> enDiscoPropio(const QString& carpeta, qint64 libre, const std::function<Aviso()>& cuerpo,
                                   bool soloLectura = false);

// Runs `cuerpo` as an ordinary user with `carpeta` made read-only to the user (`raiz`, the
// test's folder that holds it, opened to others for the while) and gives back what it returned.
Aviso enCarpetaDeSoloLectura(const QString& carpeta, const QString& raiz, const std::function<Aviso()>& cuerpo);

// The ways a new file cannot be written, for each command that writes one: the case, the cause
// its message names, and the system's error, whose words go to the message's details only.
struct CasoSinEscritura {
    const char* caso;
    const char* causa;
    int error;
};
const QList<CasoSinEscritura>& casosSinEscritura();

// The base of the backup and restore tests: every test starts from a throw-away program folder
// with the database `datos/Restaurante.mdb` holding three products, named by
// shell::Ruta_base_datos, with the program's windows registered; a message whose main text holds
// a library's own English text fails the test.
class PruebaCopias : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<EntornoPrueba> e_;
    QString bd_;

    // A good archive of the database as it is now.
    QString copiaActual(const QString& nombre = "copia.zip");
    // Opens the program, runs `antes`, restores `zip` through the command `control` and returns
    // the message shown after the file dialog.
    plataforma::Peticion recuperarPorOrden(const QString& zip, const char* control = "rec_seg",
                                           const std::function<void()>& antes = {});

private slots:
    void initTestCase();
    void init();
    void cleanup();  // closes the program and removes the folder
};
