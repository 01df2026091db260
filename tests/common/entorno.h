#pragma once
#include <QColor>
#include <functional>
#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// A throw-away program folder for a test: Fichero.INI, the per-user settings store and
// databases made from the schema all live inside it.
class EntornoPrueba {
public:
    EntornoPrueba();
    ~EntornoPrueba();

    QString carpeta() const { return dir_.path(); }
    QString ruta(const QString& nombre) const { return dir_.filePath(nombre); }

    // A fresh database from the delivered schema; returns its path.
    QString crearBaseDatos(const QString& nombre = "Restaurante.mdb");
    // A fresh database from the schema holding the shared test data (datos_prueba.sql).
    QString crearBaseDatosConDatos(const QString& nombre = "Restaurante.mdb");
    // A writable copy of the database `origen` (a template made once for a whole test);
    // its path, or an empty text when it cannot be copied.
    QString copiarBaseDatos(const QString& origen, const QString& nombre = "Restaurante.mdb");
    // A database from the given SQL text only.
    QString crearBaseDatosSql(const QString& nombre, const QString& sql);
    // Writes Fichero.INI's database path.
    void apuntarBaseDatos(const QString& ruta);
    // A JPEG picture of one colour, of any size (a camera's 8000 x 6000 among them); its path.
    QString crearFoto(const QString& nombre, int ancho, int alto, const QColor& color) const;
    // Fills PRODUCTOS of the database at `ruta` over many pages and writes garbage in the middle
    // of its last pages: the file still opens and its schema reads (page 1 is left alone), but
    // the engine's integrity check fails.
    static void danarPaginas(const QString& ruta);
    // Writes over the middle of six pages near the end of the file `ruta` (of more than 40 pages).
    static void danarPaginasFinales(const QString& ruta);
    // Runs SQL on a file as another program would (a connection of its own, let go at once,
    // through the engine's VFS `vfs`, the default one when null), failing the test on error.
    static void ejecutarSql(const QString& ruta, const QString& sql, const char* vfs = nullptr);
    // Every value of the database at `ruta`, by column ("TABLA.COLUMNA"): how many rows hold it.
    // A real is kept as "#" and its exact digits, any other value as its text; Null is left out.
    using Valores = QHash<QString, QHash<QString, int>>;
    static Valores valoresPorColumna(const QString& ruta);
    // A case's change of a file (CasoObjetoAjeno::sql): its SQL run on it, or, for
    // kFicheroVacio, the file emptied to 0 bytes.
    static void aplicarCambio(const QString& ruta, const QString& cambio);

private:
    QTemporaryDir dir_;
};

// The change (aplicarCambio) that leaves a file of 0 bytes.
inline const QString kFicheroVacio = QStringLiteral("-- vaciar el fichero");
// The change (aplicarCambio) that writes into the file's header more pages than the file holds.
inline const QString kCabeceraConMasPaginas = QStringLiteral("-- cabecera con más páginas");

// Files the engine itself finds damaged as soon as it reads their header or their schema, which
// every way a file comes in names as damaged ("Base de datos dañada"), never as a file of another
// format: the change that makes one of a database made from the schema (aplicarCambio), and the
// start of the engine's words, which the message's details hold.
struct CasoBaseDanada {
    const char* fila;
    QString cambio;
    QString detalle;
};
const QList<CasoBaseDanada>& casosBasesDanadas();
// Those cases as a test's data: the columns "cambio" and "detalle", a row per case.
void filasBasesDanadas();

// Files holding something of their own that decides what the program's rows become, or that
// are no database of the program at all, which every way a file comes in (the restore, "Base de
// Datos en red", the start-up, the log-in, the edition-1 import, the compaction) refuses,
// naming it: the change that makes it of a database made from the schema (aplicarCambio), and
// the name the refusal gives it (in "contiene ..., que el programa no tiene", in "le falta: ..."
// for what the schema has and the file lacks, or the whole cause of a file that is no database
// of the program's). A case that names nothing is a file every way lets in, in the program's
// journal mode (a file in WAL mode).
struct CasoObjetoAjeno {
    const char* fila;
    QString sql;
    QString rechazado;
    QString falta = {};
    QString causa = {};
    // Why the file is refused, as the check tells it after a colon ("contiene X, que el programa
    // no tiene", "le falta: X" or the cause); empty for a file that enters.
    QString motivo() const;
    // The same as a sentence about the file ("La base de datos contiene X, que el programa no
    // tiene", "A la base de datos le falta: X", "La base de datos no tiene ninguna tabla").
    QString frase() const;
    bool entra() const { return motivo().isEmpty(); }
};
const QList<CasoObjetoAjeno>& casosObjetosAjenos();
// The cases that refuse the file as a test's data: the columns "sql", "rechazado", "motivo" and
// "frase", a row per case.
void filasObjetosAjenos();
// The cases that let the file in as a test's data: the column "sql".
void filasBasesQueEntran();
// True when the database at `ruta` is in the program's journal mode and one file: its header
// says so and no "-wal" or "-shm" file lies beside it.
bool enDiarioDelPrograma(const QString& ruta);

// The SQL of a new database (schema and delivered lists).
QString sqlEsquema();
// Runs `orden` without the rights that let the superuser read and write any file (the process's
// own files stay its own: their owner's permissions apply), as an ordinary user would meet a
// file that is not open to it.
void sinSaltarPermisos(const std::function<void()>& orden);
// The SQL of the shared test data, run after sqlEsquema().
QString sqlDatosPrueba();
