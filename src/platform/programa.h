#pragma once
#include <QString>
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

// What the file at `ruta` is to the program when it is one of the program's own (the running
// executable, or a file of the program folder's own kinds: a program or library, a database
// template, the settings, a picture, a report definition, a page of the help), as a phrase ("su
// fichero de configuración"); empty when it is none. The program folder is judged as
// the build lays it out: the files of those kinds in it and in its subfolders, by the path the
// engine resolves for the name (links followed) or by the file itself (a second hard link of one
// of them anywhere). A name of one of those kinds there counts whether the file exists or not (a
// settings file not written yet is still the program's); a program by its permission to run only
// when it exists.
QString ficheroDelPrograma(const QString& ruta);

// The run's own private scratch folder (a CarpetaPrivada in the system's temporary folder:
// created on first use, removed at exit, and by the next start when the run was killed).
QString carpetaTemporal();

// A scratch file of the private folder, kept while the object lives: the main window's clean-up
// leaves it alone while it is in use, and the object removes it when it goes (the job ends).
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
