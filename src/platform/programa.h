#pragma once
#include <QString>
#include <QList>
#include <QSize>
#include <functional>

// Where the program lives and how it ends. The shell receives the program folder once
// (main() passes the executable's folder, tests a temporary one); nothing hard-codes it.
namespace plataforma {

void establecerCarpetaPrograma(const QString& carpeta);
QString carpetaPrograma();
// Full path of a file of the program folder, with the given relative name.
QString rutaPrograma(const QString& relativa);
// Finds a file in a folder by name without regard to case ("Fondo.Jpg" finds "Fondo.jpg").
// Returns the existing path, or the plain joined path when nothing matches.
QString buscarSinMayusculas(const QString& carpeta, const QString& nombre);
// True for an existing regular file that is not hidden.
bool esFicheroNormal(const QString& ruta);

// The one answer to "do these names name one file": the identity of the file a path names. Where
// the file exists, its device and inode, links followed (a link, a chain of links, a second hard
// link of the file, a folder reached two ways all give the file's); where it does not, the path
// the engine would open for the name (rutaDelMotor: absolute, every link followed as the engine
// follows it). Two identities are equal when both files exist and are one, or when neither
// exists and the engine would open one path for both.
struct IdentidadFichero {
    quint64 dispositivo = 0;
    quint64 nodo = 0;
    QString ruta;         // the engine's path for the name (empty for an empty name)
    bool existe = false;  // the file exists: `dispositivo` and `nodo` are its own
    bool operator==(const IdentidadFichero& o) const;
};
IdentidadFichero identidadFichero(const QString& ruta);
// True when both paths name one file (identidadFichero); false when either is empty.
bool mismoFichero(const QString& a, const QString& b);

// One of the program's own files: where it lies (or, for a name the program reads or writes
// before it exists, where it will lie) and what it is to the program, as a phrase ("su fichero de
// configuración").
struct FicheroPropio {
    QString ruta;
    QString clase;
};
// The program's own files, as the program knows them (never "every file of its folder": a user's
// backup or PDF saved there stays the user's): its executable; in the program folder the settings
// (Fichero.INI), the dialog library, the database templates, the background picture, and the
// other programs and libraries the build put there; the report definitions (informes/*.json); the
// help's pages and pictures (Ayuda/ and its folders); and the per-user store's files (the three
// program keys' among them). Each by the path the program reaches it by; the named ones (the
// settings, the templates, the library, the picture, the keys' store) whether they exist or not.
QList<FicheroPropio> ficherosDelPrograma();

// What the file at `ruta` is to the program when it is one of the program's own
// (ficherosDelPrograma), as a phrase; empty when it is none. Judged by the file's identity
// (identidadFichero), however the name reaches it: a link (to the file, or to a folder on the way),
// a second hard link, a second mount of its folder, a link of the program's that leads elsewhere
// (its target is then the program's file). A name that reaches no file is the program's when it
// is one of the named ones, or one of the kinds the program's folders hold (a report definition, a
// help page, a store's file), in one of those folders however reached.
QString ficheroDelPrograma(const QString& ruta);

// The system's temporary folder as the system names it (TMPDIR, else /tmp; absolute, its links
// resolved when it exists), never empty: Qt's QDir::tempPath() is empty for a folder that does
// not exist, and an empty folder would be the current one.
QString carpetaTemporalSistema();

// The run's own private scratch folder (a CarpetaPrivada in the system's temporary folder:
// created on first use, removed at exit, and by the next start when the run was killed). One that
// cannot be made is tried again at the next use; meanwhile its path leads nowhere.
QString carpetaTemporal();
// The scratch folder when it has been made, without making it (empty otherwise): for the words
// of an error, which never ask for a new one.
QString carpetaTemporalHecha();
// Why the scratch folder cannot be made now (it is tried first), naming the system's temporary
// folder and the cause; empty when it is there.
QString errorCarpetaTemporal();
// Tests only: the run's scratch folder removed; the next carpetaTemporal() makes a new one in the
// system's temporary folder of that moment.
void olvidarCarpetaTemporal();

// A scratch file of the private folder, kept while the object lives: the main window's clean-up
// leaves it alone while it is in use, and the object removes it when it goes (the job ends). A
// folder that cannot be made throws ErrorFichero (errorCarpetaTemporal): the job names it.
class FicheroTemporal {
public:
    explicit FicheroTemporal(const QString& sufijo = QString());
    ~FicheroTemporal();
    FicheroTemporal(const FicheroTemporal&) = delete;
    FicheroTemporal& operator=(const FicheroTemporal&) = delete;
    const QString& ruta() const { return ruta_; }

private:
    QString ruta_;
};
// True while a FicheroTemporal holds that path.
bool temporalEnUso(const QString& ruta);

// Ends the program at once: no window's closing steps run. Tests replace it.
using Terminador = std::function<void(int codigo)>;
void establecerTerminador(Terminador t);
void terminarPrograma(int codigo = 0);

// Size of the primary screen in pixels. Tests replace it.
using MedidorPantalla = std::function<QSize()>;
void establecerMedidorPantalla(MedidorPantalla m);
QSize tamanoPantalla();

// The program's own title: the title of a message box that has none of its own. Window titles
// are shown exactly as the program writes them; nothing is appended to them.
void establecerTituloPrograma(const QString& titulo);
QString tituloPrograma();

// Twips ↔ pixels at 96 dpi.
constexpr int twipsAPixeles(int twips) { return twips / 15; }
constexpr int pixelesATwips(int px) { return px * 15; }
// A window's twip measures in pixels, as the windows lay themselves out.
constexpr int px(int twips) { return twipsAPixeles(twips); }

}  // namespace plataforma
