#include "carpeta_privada.h"

#include "ajustes_usuario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plataforma {

namespace {

const char* const kMarcador = ".restaurante-temporal";  // CarpetaPrivada::marcador()

QString token() {
    quint32 n[4];
    QRandomGenerator::system()->fillRange(n);
    QString t;
    for (quint32 v : n) t += QString("%1").arg(v, 8, 16, QChar('0'));
    return t;
}

QString textoError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The folder's content and the folder, without following links.
void eliminarCarpeta(const QString& ruta) { QDir(ruta).removeRecursively(); }

}  // namespace

QString carpetaRegistroTemporales() { return carpetaAjustes() + "/temporales"; }

CarpetaPrivada::CarpetaPrivada(const QString& padre) {
    const QString t = token();
    ruta_ = QDir(padre).absolutePath() + "/.restaurante-" + t.left(16);
    // The record first: a run killed from here on leaves nothing the next start cannot find.
    // Settings that cannot be written cost only that: the folder works unrecorded.
    const QString registro = carpetaRegistroTemporales();
    QDir().mkpath(registro);
    registro_ = registro + "/" + t;
    {
        QSaveFile f(registro_);
        if (!f.open(QIODevice::WriteOnly) || f.write(ruta_.toUtf8()) < 0 || !f.commit()) registro_.clear();
    }
    if (::mkdir(QFile::encodeName(ruta_).constData(), 0700) != 0) {
        error_ = QString("no se puede escribir en la carpeta '%1' (%2).").arg(padre, textoError());
        if (!registro_.isEmpty()) QFile::remove(registro_);
        registro_.clear();
        return;
    }
    const QByteArray marcador = QFile::encodeName(fichero(kMarcador));
    const int fd = ::open(marcador.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(fd, t.toUtf8().constData(), size_t(t.size())) < 0) {
        error_ = QString("no se puede escribir en la carpeta '%1' (%2).").arg(padre, textoError());
        if (fd >= 0) ::close(fd);
        eliminarCarpeta(ruta_);
        if (!registro_.isEmpty()) QFile::remove(registro_);
        registro_.clear();
        return;
    }
    marcador_ = fd;
}

CarpetaPrivada::~CarpetaPrivada() {
    if (marcador_ >= 0) {
        eliminarCarpeta(ruta_);
        ::close(marcador_);
    }
    if (!registro_.isEmpty()) QFile::remove(registro_);
}

int limpiarCarpetasAbandonadas() {
    int eliminadas = 0;
    const QDir registro(carpetaRegistroTemporales());
    for (const QFileInfo& entrada : registro.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entrada.isSymLink()) {
            QFile::remove(entrada.absoluteFilePath());
            continue;
        }
        const QString t = entrada.fileName();
        QFile f(entrada.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString ruta = QString::fromUtf8(f.read(4096));
        f.close();
        auto olvidar = [&] { QFile::remove(entrada.absoluteFilePath()); };
        struct stat st {};
        if (ruta.isEmpty() || !QDir::isAbsolutePath(ruta) ||
            ::lstat(QFile::encodeName(ruta).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
            olvidar();  // gone, or no longer a folder of ours: nothing to remove
            continue;
        }
        const QByteArray marcador = QFile::encodeName(ruta + "/" + kMarcador);
        const int fd = ::open(marcador.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // Killed between making the folder and its marker: an empty folder of ours.
            if (QDir(ruta).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                QDir().rmdir(ruta);
            olvidar();
            continue;
        }
        char leido[64] = {};
        const ssize_t n = ::read(fd, leido, sizeof leido - 1);
        if (n <= 0 || QString::fromUtf8(leido, int(n)) != t) {
            ::close(fd);
            olvidar();  // not the folder that was recorded
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // its run still works in it
            continue;
        }
        eliminarCarpeta(ruta);
        ::close(fd);
        olvidar();
        ++eliminadas;
    }
    return eliminadas;
}

}  // namespace plataforma
