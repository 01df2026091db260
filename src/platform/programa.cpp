#include "programa.h"

#include <QFile>
#include <sys/stat.h>

#include "ajustes_usuario.h"
#include "bd.h"
#include "carpeta_privada.h"
#include "error_fichero.h"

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

// The folders whose files the program holds as its own, each with the rule that tells which of
// its names are the program's.
enum class Carpeta { Programa, Informes, Ayuda, Ajustes };
struct CarpetaPropia {
    Carpeta tipo;
    QString ruta;
};

// The files the program folder holds under names the program itself reads or writes, whether they
// exist or not: the settings, the dialog library, the templates of the exchange file and of the
// import, the main window's background picture.
struct Nombrado {
    const char* nombre;
    const char* clase;
};
constexpr Nombrado kNombrados[] = {
    {"Fichero.INI", "su fichero de configuración"},
    {"libQuorvel.so", "su biblioteca de diálogos"},
    {"Export.dll", "una plantilla de base de datos"},
    {"Template.dll", "una plantilla de base de datos"},
    {"Fondo.jpg", "una imagen"},
};

const QStringList& kImagenes() {
    static const QStringList l{"jpg", "jpeg", "png", "gif", "bmp", "ico", "svg"};
    return l;
}

// What the file named `nombre` in a folder of kind `tipo` is to the program, or "" when it is none
// of its own. `existente` is the file's path when it exists (a program or a library is told by the
// file itself), empty when the name reaches no file.
QString claseEnCarpeta(Carpeta tipo, const QString& nombre, const QString& existente) {
    const QString bajo = nombre.toLower();
    const QString sufijo = QFileInfo(bajo).suffix();
    switch (tipo) {
    case Carpeta::Programa: {
        for (const Nombrado& n : kNombrados)
            if (bajo == QString::fromUtf8(n.nombre).toLower()) return QString::fromUtf8(n.clase);
        if (existente.isEmpty()) return {};
        // The other libraries and programs the build put beside the executable.
        static const QRegularExpression biblioteca(QStringLiteral("\\.(dll|so(\\.[0-9]+)*)$"));
        if (biblioteca.match(bajo).hasMatch())
            return esBaseDeDatos(existente) ? QString("una plantilla de base de datos") : QString("una biblioteca");
        // A program: a file the system may run, and runs (a binary, a script); a user's file on a
        // disk that marks every file as one to run is not.
        struct stat st {};
        if (::stat(QFile::encodeName(existente).constData(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & 0111))
            return {};
        QFile f(existente);
        const QByteArray cabecera = f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
        return cabecera == QByteArray("\x7f" "ELF") || cabecera.startsWith("#!") ? QString("un programa de su carpeta")
                                                                              : QString();
    }
    case Carpeta::Informes:
        return sufijo == "json" ? QString("una definición de informe") : QString();
    case Carpeta::Ayuda: {
        static const QStringList paginas{"htm", "html", "css", "js", "md"};
        if (paginas.contains(sufijo)) return "una página de la ayuda";
        if (kImagenes().contains(sufijo)) return "una imagen de la ayuda";
        return {};
    }
    case Carpeta::Ajustes:
        if (bajo == (kAplicacionAjustes + ".ini").toLower()) return "los ajustes del usuario, con las claves del programa";
        return sufijo == "ini" ? QString("los ajustes del usuario") : QString();
    }
    return {};
}

// The program's folders as the program reaches them (those that exist): its own, its report
// definitions', its help's (with every folder inside) and the per-user store's.
QList<CarpetaPropia> carpetasPropias() {
    QList<CarpetaPropia> r;
    auto esCarpeta = [](const QString& c) { return !c.isEmpty() && QFileInfo(c).isDir(); };
    if (esCarpeta(g_carpeta)) {
        r << CarpetaPropia{Carpeta::Programa, g_carpeta};
        if (const QString c = rutaPrograma("informes"); esCarpeta(c)) r << CarpetaPropia{Carpeta::Informes, c};
        if (const QString c = rutaPrograma("Ayuda"); esCarpeta(c)) {
            r << CarpetaPropia{Carpeta::Ayuda, c};
            QDirIterator it(c, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) r << CarpetaPropia{Carpeta::Ayuda, it.next()};
        }
    }
    if (const QString c = carpetaAjustes(); esCarpeta(c)) r << CarpetaPropia{Carpeta::Ajustes, c};
    return r;
}

}  // namespace

QList<FicheroPropio> ficherosDelPrograma() {
    QList<FicheroPropio> r;
    if (QCoreApplication::instance()) r << FicheroPropio{QCoreApplication::applicationFilePath(), "su ejecutable"};
    for (const CarpetaPropia& c : carpetasPropias()) {
        const QDir dir(c.ruta);
        // Each file there (a link among them, even one whose target is gone: the program reaches
        // its file through it), by its kind.
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name)) {
            if (f.isDir()) continue;
            const QString clase = claseEnCarpeta(c.tipo, f.fileName(), f.exists() ? f.absoluteFilePath() : QString());
            if (!clase.isEmpty()) r << FicheroPropio{f.absoluteFilePath(), clase};
        }
    }
    // The named ones that do not exist yet, where the program will look for them.
    if (!g_carpeta.isEmpty())
        for (const Nombrado& n : kNombrados) {
            const QString ruta = rutaPrograma(QString::fromUtf8(n.nombre));
            if (!QFileInfo(ruta).exists() && !QFileInfo(ruta).isSymLink())
                r << FicheroPropio{ruta, QString::fromUtf8(n.clase)};
        }
    if (const QString almacen = ficheroAjustes(kAplicacionAjustes);
        !QFileInfo(almacen).exists() && !QFileInfo(almacen).isSymLink())
        r << FicheroPropio{almacen, claseEnCarpeta(Carpeta::Ajustes, QFileInfo(almacen).fileName(), {})};
    return r;
}

QString ficheroDelPrograma(const QString& ruta) {
    if (ruta.trimmed().isEmpty()) return {};
    struct stat st {};
    const bool existe = ::stat(QFile::encodeName(ruta).constData(), &st) == 0;
    if (existe && !S_ISREG(st.st_mode)) return {};
    // One answer for every name: the file itself (device and inode, links followed), or, for a
    // name that reaches none, the path the engine would open.
    const IdentidadFichero id = identidadFichero(ruta);
    for (const FicheroPropio& f : ficherosDelPrograma())
        if (identidadFichero(f.ruta) == id) return f.clase;
    if (existe) return {};
    // A new name in one of the program's folders (however the folder is reached: by a link, a
    // second mount), as written and as its links lead.
    const QList<CarpetaPropia> carpetas = carpetasPropias();
    for (const QString& nombre : {QFileInfo(ruta).absoluteFilePath(), rutaDelMotor(ruta)}) {
        const IdentidadFichero carpeta = identidadFichero(QFileInfo(nombre).absolutePath());
        if (!carpeta.existe) continue;
        for (const CarpetaPropia& c : carpetas)
            if (identidadFichero(c.ruta) == carpeta)
                if (const QString clase = claseEnCarpeta(c.tipo, QFileInfo(nombre).fileName(), {}); !clase.isEmpty())
                    return clase;
    }
    return {};
}

namespace {
QSet<QString>& enUso() {
    static QSet<QString> s;
    return s;
}
}  // namespace

QString carpetaTemporalSistema() {
    QString nombrada = qEnvironmentVariable("TMPDIR");
    if (nombrada.isEmpty()) nombrada = QStringLiteral("/tmp");
    const QFileInfo fi(nombrada);
    const QString real = fi.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : real;
}

QString carpetaTemporal() {
    // Made once, while nothing else asks for it (the words of its own failure never ask again); a
    // folder that could not be made is tried again at the next use, leaving nothing behind.
    static bool haciendo = false;
    if ((!g_temporal || !g_temporal->ok()) && !haciendo) {
        haciendo = true;
        // A folder of the run's own, recorded so that the next start removes it if this run is killed.
        g_temporal.reset();
        g_temporal = std::make_unique<CarpetaPrivada>(carpetaTemporalSistema());
        haciendo = false;
        if (g_temporal->ok()) enUso().insert(QDir::cleanPath(g_temporal->marcador()));
    }
    return g_temporal ? g_temporal->ruta() : QString();
}

QString carpetaTemporalHecha() { return g_temporal && g_temporal->ok() ? g_temporal->ruta() : QString(); }

QString errorCarpetaTemporal() {
    carpetaTemporal();
    if (!g_temporal || g_temporal->ok()) return QString();
    return "No se ha podido preparar la carpeta de trabajo del programa en la carpeta temporal del sistema: " +
           g_temporal->error();
}

void olvidarCarpetaTemporal() {
    if (g_temporal) enUso().remove(QDir::cleanPath(g_temporal->marcador()));
    g_temporal.reset();
}

FicheroTemporal::FicheroTemporal(const QString& sufijo) {
    static quint64 contador = 0;
    // A job that needs scratch space where none can be made says so, naming the folder.
    if (const QString error = errorCarpetaTemporal(); !error.isEmpty()) throw ErrorFichero(error);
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
