#include "programa.h"

#include <QFile>
#include <sys/stat.h>

#include "carpeta_privada.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QFileInfo>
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

bool mismoFichero(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    if (QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath()) return true;
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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
