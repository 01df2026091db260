#include "carpeta_privada.h"

#include "ajustes_usuario.h"
#include "errores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <dirent.h>
#include <string>
#include <vector>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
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

// Why the folder cannot be made inside `padre`: the cause in Spanish, the system's words as its
// detail.
QString errorCarpeta(const QString& padre, int codigo) {
    if ((codigo == ENOENT || codigo == ENOTDIR) && !QFileInfo(padre).isDir())
        return conDetalle(QString("la carpeta '%1' no existe.").arg(padre), QString::fromLocal8Bit(std::strerror(codigo)));
    return QString("no se puede escribir en la carpeta '%1': ").arg(padre) + enLinea(explicarErrorSistema(codigo, padre));
}

bool mismoNodo(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Empties the folder open at `dir`: every entry is looked at and removed through the folder's
// handle, never by a path and never through a link (a link is removed itself, a folder only when
// it opens, without following a link, as the very folder that was looked at).
void vaciarCarpeta(int dir) {
    const int copia = ::dup(dir);
    if (copia < 0) return;
    DIR* d = ::fdopendir(copia);
    if (!d) {
        ::close(copia);
        return;
    }
    std::vector<std::string> nombres;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") nombres.push_back(n);
    }
    ::closedir(d);
    for (const std::string& n : nombres) {
        struct stat st {};
        if (::fstatat(dir, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(st.st_mode)) {
            ::unlinkat(dir, n.c_str(), 0);  // a file or a link: the name goes, never a link's target
            continue;
        }
        const int sub = ::openat(dir, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        struct stat abierta {};
        if (::fstat(sub, &abierta) == 0 && mismoNodo(abierta, st)) vaciarCarpeta(sub);
        ::close(sub);
        ::unlinkat(dir, n.c_str(), AT_REMOVEDIR);  // fails, harmlessly, on what is not an empty folder
    }
}

// The folder at `ruta` opened without following a link (its last name included): -1 when it is
// not a real folder of this user. `padre` receives the handle of the folder that holds it.
int abrirCarpeta(const QString& ruta, int* padre) {
    *padre = -1;
    const QFileInfo fi(ruta);
    const int p = ::open(QFile::encodeName(fi.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (p < 0) return -1;
    const int d = ::openat(p, QFile::encodeName(fi.fileName()).constData(),
                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (d < 0 || ::fstat(d, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        if (d >= 0) ::close(d);
        ::close(p);
        return -1;
    }
    *padre = p;
    return d;
}

// The folder open at `dir` (named `nombre` in the folder open at `padre`) with all it holds.
// When something else has taken the folder's name meanwhile (a link), only the folder's own
// content goes: the name is removed only while it is an empty folder.
void eliminarCarpeta(int padre, int dir, const QString& nombre) {
    vaciarCarpeta(dir);
    ::unlinkat(padre, QFile::encodeName(nombre).constData(), AT_REMOVEDIR);
}

void eliminarCarpeta(const QString& ruta) {
    int padre = -1;
    const int dir = abrirCarpeta(ruta, &padre);
    if (dir < 0) return;
    eliminarCarpeta(padre, dir, QFileInfo(ruta).fileName());
    ::close(dir);
    ::close(padre);
}

std::function<void(const QString&)>& observadorLimpieza() {
    static std::function<void(const QString&)> f;
    return f;
}

}  // namespace

void establecerObservadorLimpieza(std::function<void(const QString& ruta)> f) { observadorLimpieza() = std::move(f); }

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
        // Written under another name and locked before it takes its own: a start of another
        // copy that finds the record finds it locked until this run ends (limpiarCarpetasAbandonadas).
        const QByteArray nuevo = QFile::encodeName(registro_ + ".nuevo");
        const QByteArray contenido = ruta_.toUtf8();
        const int fd = ::open(nuevo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::write(fd, contenido.constData(), size_t(contenido.size())) == ssize_t(contenido.size()) &&
            ::rename(nuevo.constData(), QFile::encodeName(registro_).constData()) == 0) {
            registroBloqueado_ = fd;
        } else {
            if (fd >= 0) ::close(fd);
            ::unlink(nuevo.constData());
            registro_.clear();
        }
    }
    auto sinRegistro = [this] {
        if (!registro_.isEmpty()) QFile::remove(registro_);
        registro_.clear();
        if (registroBloqueado_ >= 0) ::close(registroBloqueado_);
        registroBloqueado_ = -1;
    };
    // On a failure nothing is left, and the words of the error come after: they never ask for
    // another folder while this one is being made.
    if (::mkdir(QFile::encodeName(ruta_).constData(), 0700) != 0) {
        const int codigo = errno;
        sinRegistro();
        error_ = errorCarpeta(padre, codigo);
        return;
    }
    const QByteArray marcador = QFile::encodeName(fichero(kMarcador));
    const int fd = ::open(marcador.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const QByteArray contenido = t.toUtf8();
    int codigo = 0;
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        codigo = errno;
    } else if (const ssize_t n = ::write(fd, contenido.constData(), size_t(contenido.size())); n != contenido.size()) {
        // A short write says no why: a limit on the size of files stops it there, or the disk.
        rlimit limite{};
        const bool conLimite = ::getrlimit(RLIMIT_FSIZE, &limite) == 0 && limite.rlim_cur != RLIM_INFINITY;
        codigo = n < 0 ? errno : conLimite ? EFBIG : ENOSPC;
    }
    if (codigo != 0) {
        if (fd >= 0) ::close(fd);
        eliminarCarpeta(ruta_);
        sinRegistro();
        error_ = errorCarpeta(padre, codigo);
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
    if (registroBloqueado_ >= 0) ::close(registroBloqueado_);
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
        // A record its run holds locked: that run lives (it may be making its folder now).
        const int registro = ::open(QFile::encodeName(entrada.absoluteFilePath()).constData(),
                                    O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (registro < 0) continue;
        if (::flock(registro, LOCK_EX | LOCK_NB) != 0) {
            ::close(registro);
            continue;
        }
        QByteArray leidoRegistro(4096, '\0');
        const ssize_t leidos = ::read(registro, leidoRegistro.data(), size_t(leidoRegistro.size()));
        const QString ruta = leidos > 0 ? QString::fromUtf8(leidoRegistro.constData(), int(leidos)) : QString();
        // Removed while still locked, so that no other start judges it meanwhile.
        struct Cierre {
            int fd;
            ~Cierre() { ::close(fd); }
        } cierre{registro};
        auto olvidar = [&] { QFile::remove(entrada.absoluteFilePath()); };
        // The folder is opened once, without following a link; it is checked and emptied
        // through that handle, so a link put in its place meanwhile leads nowhere.
        int padre = -1;
        const int dir = ruta.isEmpty() || !QDir::isAbsolutePath(ruta) ? -1 : abrirCarpeta(ruta, &padre);
        if (dir < 0) {
            olvidar();  // gone, or no longer a folder of ours: nothing to remove
            continue;
        }
        auto cerrar = [&] {
            ::close(dir);
            ::close(padre);
        };
        const QString nombre = QFileInfo(ruta).fileName();
        const int fd = ::openat(dir, kMarcador, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // Killed between making the folder and its marker: an empty folder of ours.
            ::unlinkat(padre, QFile::encodeName(nombre).constData(), AT_REMOVEDIR);
            cerrar();
            olvidar();
            continue;
        }
        char leido[64] = {};
        const ssize_t n = ::read(fd, leido, sizeof leido - 1);
        // The recorded token, or the start of it: a run killed between making its marker and
        // writing it whole left an empty or partial one in the folder it recorded.
        const QString marca = n > 0 ? QString::fromUtf8(leido, int(n)) : QString();
        if (n < 0 || !t.startsWith(marca)) {
            ::close(fd);
            cerrar();
            olvidar();  // not the folder that was recorded
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // its run still works in it
            cerrar();
            continue;
        }
        if (observadorLimpieza()) observadorLimpieza()(ruta);
        eliminarCarpeta(padre, dir, nombre);
        ::close(fd);
        cerrar();
        olvidar();
        ++eliminadas;
    }
    return eliminadas;
}

}  // namespace plataforma
