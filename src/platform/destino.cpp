#include "destino.h"

#include "bd.h"
#include "carpeta_privada.h"
#include "errores.h"
#include "programa.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plataforma {

namespace {

// The engine's own files beside a database, by the suffix it gives them.
constexpr const char* kSufijosDelMotor[] = {"-journal", "-wal", "-shm"};

BasesProtegidas& basesProtegidas() {
    static BasesProtegidas f;
    return f;
}

// True when a process other than this one holds a lock on the file at `ruta`: the engine's way of
// keeping a database (and its write-ahead log's shared memory) while it has it open. Never used on
// a file this process holds locks on: closing any descriptor of a file lets go of them all.
bool bloqueadoPorOtro(const QString& ruta) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0;
    const bool otro = ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return otro;
}

}  // namespace

void establecerBasesProtegidas(BasesProtegidas f) { basesProtegidas() = std::move(f); }

QString rutaSinEnlaces(const QString& ruta) {
    const QString r = QFileInfo(ruta).absoluteFilePath();
    // A link is followed as the engine follows it (rutaDelMotor): a relative one from the folder
    // it really lies in, which a folder reached through a link of its own is not as its name
    // reads ("atajo/.." is not the folder that holds "atajo"), and a chain to its end.
    return QFileInfo(r).isSymLink() ? rutaDelMotor(r) : r;
}

namespace {
// True when `ruta` names one of the files the engine keeps beside the database at `rutaBD`
// ("-journal", "-wal", "-shm"), links followed (of the folder and of the database, as the engine
// follows them), case ignored (a disk that ignores it takes either spelling for the engine's file).
bool ficheroDelMotor(const QString& rutaBD, const QString& ruta) {
    if (rutaBD.isEmpty() || ruta.isEmpty()) return false;
    const QFileInfo f(ruta);
    for (const QString& bd : {rutaBD, rutaDelMotor(rutaBD)}) {
        const QFileInfo b(bd);
        for (const char* sufijo : kSufijosDelMotor) {
            if (f.fileName().compare(b.fileName() + QLatin1String(sufijo), Qt::CaseInsensitive) == 0 &&
                mismoFichero(f.absolutePath(), b.absolutePath()))
                return true;
        }
    }
    return false;
}
}  // namespace

QString rutaConservada(const QString& rutaBD) {
    const QFileInfo fi(rutaBD);
    const QString sufijo = fi.suffix();
    return fi.absolutePath() + "/" + fi.completeBaseName() + "_anterior" + (sufijo.isEmpty() ? QString() : "." + sufijo);
}

QString destinoReservado(const QString& ruta, const QStringList& tambien, const QString& quien, const QString& propio) {
    QStringList bases = tambien;
    if (basesProtegidas()) bases << basesProtegidas()();
    for (const QString& bd : bases) {
        if (bd.trimmed().isEmpty()) continue;
        if (mismoFichero(bd, ruta))
            return "el fichero elegido es la propia base de datos en uso (o un enlace a ella); " + quien +
                   " no puede sustituirla.";
    }
    for (const QString& bd : bases) {
        if (bd.trimmed().isEmpty() || !ficheroDelMotor(bd, ruta)) continue;
        return QString("el nombre '%1' es el que el motor de la base de datos da a sus propios ficheros junto a la "
                       "base de datos en uso, y la tomaría por parte de ella al abrirla.")
            .arg(QFileInfo(ruta).fileName());
    }
    // The database the last restore replaced, which it keeps until the next one.
    for (const QString& bd : bases) {
        if (bd.trimmed().isEmpty()) continue;
        bool conservada = false;
        for (const QString& nombre : {rutaConservada(bd), rutaConservada(rutaSinEnlaces(bd))})
            conservada = conservada || (QFileInfo(nombre).isFile() && mismoFichero(nombre, ruta));
        if (conservada)
            return QString("el fichero elegido, '%1', es la base de datos que la última recuperación sustituyó, que se "
                           "conserva hasta la próxima recuperación; %2 no puede sustituirla.")
                .arg(QFileInfo(ruta).fileName(), quien);
    }
    // The program's own files: a PDF in place of the settings loses the database's location at
    // the next start, one in place of a template or a binary the program itself.
    QString clase;
    if (propio.isEmpty()) {
        clase = ficheroDelPrograma(ruta);
    } else {
        const QString suyo = QFileInfo(propio).absoluteFilePath();
        for (const FicheroPropio& f : ficherosDelPrograma())
            if (clase.isEmpty() && QFileInfo(f.ruta).absoluteFilePath() != suyo && mismoFichero(f.ruta, ruta)) clase = f.clase;
    }
    if (!clase.isEmpty())
        return QString("el fichero elegido, '%1', es uno de los del propio programa (%2); %3 no puede sustituirlo.")
            .arg(QFileInfo(ruta).fileName(), clase, quien);
    return {};
}

bool despejarDestino(const QString& ruta, QString* error, bool tomado) {
    const QString nombre = QFileInfo(ruta).absoluteFilePath();
    QStringList restos;
    for (const char* sufijo : kSufijosDelMotor) {
        const QFileInfo resto(nombre + QLatin1String(sufijo));
        if (resto.exists() || resto.isSymLink()) restos << resto.absoluteFilePath();
    }
    if (restos.isEmpty()) return true;
    auto fallo = [&](const QString& texto) {
        if (error) *error = texto;
        return false;
    };
    if (!tomado) {
        // In use by another program: the shared memory of its write-ahead log is held while the
        // log is open, and a database is locked while it is read or written.
        const QString memoria = nombre + "-shm";
        QString tenido;
        if (restos.contains(memoria) && bloqueadoPorOtro(memoria)) tenido = memoria;
        else if (QFileInfo(nombre).isFile() && bloqueadoPorOtro(nombre)) tenido = restos.first();
        if (!tenido.isEmpty())
            return fallo(QString("junto a '%1' está '%2', un fichero que el motor de la base de datos tomaría por parte "
                                 "del nuevo, y otro programa lo tiene abierto. Cierre ese programa y vuelva a "
                                 "intentarlo.")
                             .arg(nombre, tenido));
    }
    const QString carpeta = QFileInfo(nombre).absolutePath();
    for (const QString& resto : restos) {
        const QFileInfo fi(resto);
        if (fi.isDir() && !fi.isSymLink())
            return fallo(QString("junto a '%1' hay una carpeta llamada '%2', el nombre de un fichero que el motor de la "
                                 "base de datos tomaría por parte del nuevo. Quítela o elija otro nombre.")
                             .arg(nombre, resto));
        if (::unlink(QFile::encodeName(resto).constData()) != 0 && errno != ENOENT) {
            const int codigo = errno;
            return fallo(QString("no se puede quitar '%1', que el motor de la base de datos tomaría por parte del nuevo "
                                 "fichero: ")
                             .arg(resto) +
                         enLinea(explicarErrorSistema(codigo, carpeta)));
        }
    }
    return true;
}

QString destinoNoDisponible(const QString& ruta, const QStringList& tambien, const QString& quien,
                            const QString& cola, const QString& propio) {
    const QString reservado = destinoReservado(ruta, tambien, quien, propio);
    if (!reservado.isEmpty()) return reservado + cola;
    QString causa;
    return despejarDestino(ruta, &causa) ? QString() : causa;
}

EscrituraConNombre::EscrituraConNombre(const QString& ruta, const ReglaDestino& regla)
    : ruta_(QFileInfo(ruta).absoluteFilePath()) {
    error_ = destinoNoDisponible(ruta_, regla.tambien, regla.quien, regla.cola, regla.propio);
    if (!error_.isEmpty()) return;
    carpeta_ = new CarpetaPrivada(QFileInfo(ruta_).absolutePath());
    if (!carpeta_->ok()) {
        error_ = carpeta_->error();
        return;
    }
    provisional_ = carpeta_->fichero(QFileInfo(ruta_).fileName());
}

EscrituraConNombre::~EscrituraConNombre() { delete carpeta_; }

QString EscrituraConNombre::carpeta() const { return carpeta_ ? carpeta_->ruta() : QString(); }

bool EscrituraConNombre::nombrar(bool reemplazar, QString* error) {
    if (!ok()) {
        if (error) *error = error_;
        return false;
    }
    // Its bytes on the disk before it takes the name: a disk that filled up or failed after the
    // writer's last call (its data still on the way) tells it here, and the earlier file stays.
    const int fd = ::open(QFile::encodeName(provisional_).constData(), O_RDONLY | O_CLOEXEC);
    int codigo = fd < 0 ? errno : 0;
    if (fd >= 0 && ::fsync(fd) != 0) codigo = errno;
    if (fd >= 0 && ::close(fd) != 0 && codigo == 0) codigo = errno;
    if (codigo != 0) {
        if (error) *error = explicarErrorSistema(codigo, QFileInfo(ruta_).absolutePath());
        return false;
    }
    return reemplazar ? reemplazarFichero(provisional_, ruta_, error) : ponerNombreNuevo(provisional_, ruta_, error);
}

ReglaDestino reglaFicheroPropio(const QString& ruta) {
    ReglaDestino regla;
    regla.propio = ruta;
    regla.quien = QStringLiteral("el programa");
    regla.cola = QString();
    return regla;
}

bool escribirFicheroPropio(const QString& ruta, const QByteArray& datos, QString* error) {
    auto fallo = [&](const QString& texto) {
        if (error) *error = texto;
        return false;
    };
    // A link keeps leading where it led: its target is the file written.
    const QString real = rutaSinEnlaces(ruta);
    EscrituraConNombre escritura(real, reglaFicheroPropio(ruta));
    if (!escritura.ok()) return fallo(escritura.error());
    const QString carpeta = QFileInfo(real).absolutePath();
    struct stat antes {};
    const bool existia = ::stat(QFile::encodeName(real).constData(), &antes) == 0;
    const int fd = ::open(QFile::encodeName(escritura.provisional()).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existia ? (antes.st_mode & 07777) : 0666);
    if (fd < 0) return fallo(enLinea(explicarErrorSistema(errno, carpeta)));
    int codigo = 0;
    for (qsizetype hechos = 0; hechos < datos.size() && codigo == 0;) {
        const ssize_t n = ::write(fd, datos.constData() + hechos, size_t(datos.size() - hechos));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) codigo = n < 0 ? errno : EIO;
        else hechos += n;
    }
    // The file keeps its permissions (the creation mask left aside).
    if (codigo == 0 && existia && ::fchmod(fd, antes.st_mode & 07777) != 0) codigo = errno;
    if (::close(fd) != 0 && codigo == 0) codigo = errno;
    if (codigo != 0) return fallo(enLinea(explicarErrorSistema(codigo, carpeta)));
    QString causa;
    if (!escritura.nombrar(true, &causa)) return fallo(enLinea(causa));
    return true;
}

bool reemplazarFichero(const QString& origen, const QString& destino, QString* error, bool tomado) {
    if (!despejarDestino(destino, error, tomado)) return false;
    if (std::rename(QFile::encodeName(origen).constData(), QFile::encodeName(destino).constData()) == 0) return true;
    if (error) *error = explicarErrorSistema(errno, QFileInfo(destino).absolutePath());
    return false;
}

bool ponerNombreNuevo(const QString& origen, const QString& destino, QString* error) {
    if (!despejarDestino(destino, error)) return false;
    const QByteArray o = QFile::encodeName(origen), d = QFile::encodeName(destino);
    int r = ::renameat2(AT_FDCWD, o.constData(), AT_FDCWD, d.constData(), RENAME_NOREPLACE);
    // A file system that cannot refuse to replace in the rename itself: a second name, then the
    // first one goes.
    if (r != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        r = ::link(o.constData(), d.constData());
        if (r == 0) ::unlink(o.constData());
    }
    if (r == 0) return true;
    const int codigo = errno;
    if (error)
        *error = codigo == EEXIST ? conDetalle(QString("el archivo '%1' ya existe.").arg(destino),
                                               QString::fromLocal8Bit(std::strerror(codigo)))
                                  : explicarErrorSistema(codigo, QFileInfo(destino).absolutePath());
    return false;
}

bool copiarFicheroNuevo(const QString& origen, const QString& destino, QString* error, Lectores lectores) {
    const int de = ::open(QFile::encodeName(origen).constData(), O_RDONLY | O_CLOEXEC);
    if (de < 0) {
        if (error) *error = explicarErrorSistema(errno, QFileInfo(origen).absolutePath());
        return false;
    }
    const bool copiada = copiarFicheroNuevo(de, destino, error, lectores);
    ::close(de);
    return copiada;
}

bool copiarFicheroNuevo(int de, const QString& destino, QString* error, Lectores lectores) {
    const QString carpeta = QFileInfo(destino).absolutePath();
    auto fallo = [&](int codigo) {
        if (error) *error = explicarErrorSistema(codigo, carpeta);
        return false;
    };
    // The system applies the user's creation mask to what is asked.
    const mode_t modo = lectores == Lectores::SegunMascara ? 0666 : 0600;
    const int a = ::open(QFile::encodeName(destino).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
    if (a < 0) return fallo(errno);
    QByteArray bloque(1 << 16, Qt::Uninitialized);
    int codigo = 0;
    for (;;) {
        const ssize_t leidos = ::read(de, bloque.data(), size_t(bloque.size()));
        if (leidos < 0 && errno == EINTR) continue;
        if (leidos <= 0) {
            if (leidos < 0) codigo = errno;
            break;
        }
        for (ssize_t hechos = 0; hechos < leidos && codigo == 0;) {
            const ssize_t n = ::write(a, bloque.constData() + hechos, size_t(leidos - hechos));
            if (n < 0 && errno != EINTR) codigo = errno;
            if (n > 0) hechos += n;
        }
        if (codigo != 0) break;
    }
    // The data on the disk before the file counts as written (a full disk may tell only here).
    if (codigo == 0 && ::fsync(a) != 0) codigo = errno;
    if (::close(a) != 0 && codigo == 0) codigo = errno;
    if (codigo == 0) return true;
    QFile::remove(destino);
    return fallo(codigo);
}

}  // namespace plataforma
