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
// True when both paths name one file: the same path, or, links followed, the same device and
// inode (a link, a second name of the file, a folder reached two ways).
bool mismoFichero(const QString& a, const QString& b);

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
