#include "programa.h"

#include <QFile>
#include <sys/stat.h>

#include "bd.h"
#include "carpeta_privada.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QFileInfo>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace plataforma {
namespace {
QString g_carpeta;
Terminador g_terminador;
MedidorPantalla g_medidor;
std::unique_ptr<CarpetaPrivada> g_temporal;
}  // namespace

void establecerCarpetaPrograma(const QString& carpeta) { g_carpeta = QDir(carpeta).absolutePath(); }
QString carpetaPrograma() { return g_carpeta; }

QString rutaPrograma(const QString& relativa) {
    QString rel = relativa;
    rel.replace('\\', '/');
    while (rel.startsWith('/')) rel.remove(0, 1);
    // Each step is looked up without regard to case, as on the original file system.
    QString actual = g_carpeta;
    const QStringList partes = rel.split('/', Qt::SkipEmptyParts);
    for (const QString& p : partes) actual = buscarSinMayusculas(actual, p);
    return actual;
}

QString buscarSinMayusculas(const QString& carpeta, const QString& nombre) {
    QDir dir(carpeta);
    const QString directa = dir.filePath(nombre);
    if (QFileInfo::exists(directa)) return directa;
    const QStringList entradas = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return directa;
}

bool esFicheroNormal(const QString& ruta) {
    if (ruta.trimmed().isEmpty()) return false;
    QFileInfo fi(ruta);
    return fi.exists() && fi.isFile() && !fi.isHidden();
}

bool IdentidadFichero::operator==(const IdentidadFichero& o) const {
    if (existe != o.existe) return false;
    if (existe) return dispositivo == o.dispositivo && nodo == o.nodo;
    return !ruta.isEmpty() && ruta == o.ruta;
}

IdentidadFichero identidadFichero(const QString& ruta) {
    IdentidadFichero i;
    if (ruta.isEmpty()) return i;
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) == 0) {
        i.dispositivo = quint64(st.st_dev);
        i.nodo = quint64(st.st_ino);
        i.existe = true;
        return i;
    }
    i.ruta = rutaDelMotor(ruta);
    return i;
}

bool mismoFichero(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    return identidadFichero(a) == identidadFichero(b);
}

namespace {

// True when the file at `ruta` is a database the engine reads (its header's first 16 bytes).
bool esBaseDeDatos(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// The kind of file `ruta` is among those the program folder holds of the program's own, by its
// name and, for a program or a library, by the file itself; empty for any other.
QString claseDelPrograma(const QString& ruta) {
    const QFileInfo f(ruta);
    const QString nombre = f.fileName().toLower();
    const QString sufijo = f.suffix().toLower();
    static const QRegularExpression biblioteca(QStringLiteral("\\.(dll|so(\\.[0-9]+)*)$"));
    if (biblioteca.match(nombre).hasMatch())
        return esBaseDeDatos(ruta) ? QString("una plantilla de base de datos") : QString("una biblioteca");
    if (sufijo == "ini") return "su fichero de configuración";
    static const QStringList imagenes{"jpg", "jpeg", "png", "gif", "bmp", "ico", "svg"};
    if (imagenes.contains(sufijo)) return "una imagen";
    if (sufijo == "json") return "una definición de informe";
    static const QStringList paginas{"htm", "html", "css", "js", "md"};
    if (paginas.contains(sufijo)) return "una página de la ayuda";
    // A file the system may run: the executable and whatever else of the program's runs.
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111))
        return "un programa de su carpeta";
    return {};
}

// True when the absolute path `ruta` lies in the folder `carpeta` or below it.
bool dentroDeCarpeta(const QString& ruta, const QString& carpeta) {
    if (ruta.isEmpty() || carpeta.isEmpty()) return false;
    const QString c = carpeta.endsWith('/') ? carpeta : carpeta + '/';
    return ruta.startsWith(c);
}

}  // namespace

QString ficheroDelPrograma(const QString& ruta) {
    if (ruta.trimmed().isEmpty()) return {};
    struct stat st {};
    const bool existe = ::stat(QFile::encodeName(ruta).constData(), &st) == 0;
    if (existe && QCoreApplication::instance() && mismoFichero(ruta, QCoreApplication::applicationFilePath()))
        return "su ejecutable";
    if (g_carpeta.isEmpty()) return {};
    if (existe && !S_ISREG(st.st_mode)) return {};
    // The program folder and the name, each as written and with its links followed: a folder
    // reached through a link is the folder.
    const QString carpeta = QFileInfo(g_carpeta).absoluteFilePath();
    const QString carpetaReal = QFileInfo(g_carpeta).canonicalFilePath();
    const QString absoluta = QFileInfo(ruta).absoluteFilePath();
    const QString real = rutaDelMotor(ruta);
    for (const QString& r : {real, absoluta})
        for (const QString& c : {carpetaReal, carpeta})
            if (dentroDeCarpeta(r, c)) {
                // Judged by the file the name reaches (its own name when it is a link's).
                const QString clase = claseDelPrograma(real);
                if (!clase.isEmpty()) return clase;
            }
    // A second name of one of them elsewhere (a hard link): the file itself is found there.
    if (existe && st.st_nlink > 1 && !carpetaReal.isEmpty()) {
        QDirIterator it(carpetaReal, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (mismoFichero(f, ruta)) {
                const QString clase = claseDelPrograma(f);
                if (!clase.isEmpty()) return clase;
            }
        }
    }
    return {};
}

namespace {
QSet<QString>& enUso() {
    static QSet<QString> s;
    return s;
}
}  // namespace

QString carpetaTemporal() {
    if (!g_temporal) {
        // A folder of the run's own, recorded so that the next start removes it if this run is killed.
        g_temporal = std::make_unique<CarpetaPrivada>(QDir::tempPath());
        if (g_temporal->ok()) enUso().insert(QDir::cleanPath(g_temporal->marcador()));
    }
    return g_temporal->ruta();
}

FicheroTemporal::FicheroTemporal(const QString& sufijo) {
    static quint64 contador = 0;
    ruta_ = QDir(carpetaTemporal()).filePath(QString("t%1-%2%3").arg(QCoreApplication::applicationPid()).arg(++contador).arg(sufijo));
    enUso().insert(ruta_);
}

FicheroTemporal::~FicheroTemporal() {
    // The job that used it is over: the file goes now, not at the main window's next clean-up
    // (a scratch copy of the database may weigh as much as the database).
    enUso().remove(ruta_);
    QFile::remove(ruta_);
}

bool temporalEnUso(const QString& ruta) { return enUso().contains(QDir::cleanPath(ruta)); }

void establecerTerminador(Terminador t) { g_terminador = std::move(t); }
void terminarPrograma(int codigo) {
    if (g_terminador) {
        g_terminador(codigo);
        return;
    }
    g_temporal.reset();
    std::_Exit(codigo);
}

namespace {
QString g_titulo;
}  // namespace

void establecerTituloPrograma(const QString& titulo) { g_titulo = titulo; }
QString tituloPrograma() { return g_titulo; }

void establecerMedidorPantalla(MedidorPantalla m) { g_medidor = std::move(m); }
QSize tamanoPantalla() {
    if (g_medidor) return g_medidor();
    if (auto* s = QGuiApplication::primaryScreen()) return s->size();
    return {1024, 768};
}

}  // namespace plataforma
