#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Backups of the database file as a zip archive holding it as its one entry, and their
// restore into the database's folder.
namespace bdadmin {

struct ResultadoCopia {
    enum Estado {
        Correcto,
        NoEncontrada,
        Danada,    // the copy failed the engine's check of every page: no backup at the chosen name
        NoValida,  // the copy is no database of the program's (no table, not its format): none either
        Fallo
    } estado = Fallo;
    QString detalle;  // what failed, for the message (Danada: the engine's text; NoValida: why, as
                      // a sentence "la base de datos ('...') no tiene ninguna tabla...")
    QString apartada;  // Danada: where the archive of the damaged file was kept (empty: nowhere)
    QString noApartada;  // Danada: why it could not be kept
};

// Writes at `rutaZip` a zip archive whose one entry, named by the database's base name, is a
// consistent copy of the database at `rutaBD` (what other connections have not committed is
// left out). The archive is written beside `rutaZip` and renamed into place: a failure leaves
// an earlier file of that name as it was. The copy is judged as its restore judges it, by the
// one check of a file (plataforma::comprobarBaseDatos, Lectura::Entera: every page, then the
// schema): a database its restore would refuse makes no backup at `rutaZip`, where an earlier
// sound one may lie. A damaged one's archive is kept apart, under the first name rutaCopiaDanada
// gives that no file has.
ResultadoCopia crearCopiaSeguridad(const QString& rutaBD, const QString& rutaZip);
// The names the archive of a damaged database is kept under, beside the chosen one:
// "copia (base de datos dañada).zip" for "copia.zip", then "copia (base de datos dañada 2).zip"...
QString rutaCopiaDanada(const QString& rutaZip, int numero = 1);

struct ResultadoRecuperacion {
    enum Estado {
        Correcto,
        ArchivoNoValido,    // not a zip archive, a damaged one, or one holding the database twice
        EntradaNoPermitida, // an absolute name, "..", a drive letter, a link or a journal file
        SinBaseDatos,       // no entry named as the backup names the database
        Excesiva,           // the database entry is far larger than such an archive can hold
        SinEspacio,         // the database's disk has no room for it
        Danada,             // the database of the archive fails the engine's integrity check
        FormatoIncorrecto,  // the database of the archive is not one of ours
        EnUso,              // the working database is held by another connection
        Fallo               // reading or writing failed
    } estado = Fallo;
    QString detalle;
    QStringList otras;   // the other entries of the archive, left out
    QString anterior;    // where the replaced database is kept
    qint64 necesario = 0, libre = 0;  // bytes, for SinEspacio
};

// An entry this many times larger than its whole archive is refused unread (a backup of a
// database is never compressed so far); an archive smaller than the floor may still hold one of
// the floor's size.
inline constexpr qint64 kMultiploArchivo = 200;
inline constexpr qint64 kMinimoExtraible = 64ll * 1024 * 1024;

// Restores the database at `rutaBD` from the archive: only the entry the backup names after
// the database's file name (in any folder of the archive, any case) is read, the others are
// named in the result and never written. The entry is read whole into a private scratch folder
// beside the database (plataforma::CarpetaPrivada, removed whatever happens; one left by a
// killed restore goes at the next start or restore) and checked whole
// (plataforma::comprobarBaseDatos: every page, then the schema with its triggers and indexes)
// before it replaces anything; its journal mode becomes DELETE; an entry larger than the disk's free room, or far larger than the archive, is
// refused before it is written. The replaced database is kept beside it (Restaurante_anterior.mdb
// for Restaurante.mdb) until the next restore, and the restored one gets its permissions; it is
// put in place only while no other connection holds the database. The database is locked as the
// engine locks it, by hand (BloqueoDelFichero): a file whose header the engine cannot read is
// replaced all the same, EnUso means that another program holds it, and any other failure is
// named.
ResultadoRecuperacion recuperarCopiaSeguridad(const QString& rutaZip, const QString& rutaBD);
// The steps of a restore, told to an observer as each ends (tests stop a restore there).
enum class PasoRecuperacion { Carpeta, Extraida, Comprobada, Preparada, Conservada, Sustituida };
using ObservadorRecuperacion = std::function<void(PasoRecuperacion)>;
void establecerObservadorRecuperacion(ObservadorRecuperacion o);

// The name the replaced database is kept under.
QString rutaAnterior(const QString& rutaBD);

// Whether a backup may be put in place of the database at `rutaBD` now, telling the user why
// not: a database that opens and holds users is replaced only by whoever has logged in to it
// with the tools right (or the master log-in); one the program cannot open (missing, damaged,
// its users table included, not of its format) or without users may be replaced by anybody (what
// replaces it is a checked database, whose own users then apply); one in use waits.
bool recuperacionPermitida(const QString& rutaBD);

// The commands of the main window (`hac_seg`, `rec_seg`) and the restore's own steps. After a
// restore the program asks for a log-in on the restored file (shell::Iniciar_de_nuevo).
void Crear_copia_seguridad();
void Recuperar_Base_de_Datos();
void Unzip(const QString& zip);

}  // namespace bdadmin
