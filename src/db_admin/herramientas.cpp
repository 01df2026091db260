#include "herramientas.h"

#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/ini.h"
#include "platform/programa.h"
#include "shell/mdi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStorageInfo>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bdadmin {

QString tituloVentanaAbierta() {
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi || mdi->ventanasHijas() == 0) return QString();
    QWidget* w = nullptr;
    if (QMdiSubWindow* activa = mdi->area()->activeSubWindow()) w = activa->widget();
    if (!w) w = mdi->primeraVentanaHija();
    if (!w) return QString();
    return w->windowTitle();
}

bool sinVentanasAbiertas(const MensajeVentanaAbierta& m) {
    shell::MDI* mdi = shell::MDI::existente();
    if (!mdi || mdi->ventanasHijas() == 0) return true;
    const QString titulo = tituloVentanaAbierta();
    const QString nombre = m.comillas ? "\"" + titulo + "\"" : titulo;
    plataforma::MsgBox(m.inicio + nombre + m.fin, plataforma::Icono::Exclamacion, plataforma::Botones::Aceptar,
                       m.titulo);
    return false;
}

MensajeVentanaAbierta mensajeCopiaSeguridad() {
    return {"Tiene abierto el módulo de ",
            ". Si desea realizar una copia de seguridad ha de cerrar todos los formularios abiertos.",
            "Imposible realizar la copia de seguridad de la base de datos", true};
}

bool rutaAceptable(const QString& ruta) {
    if (ruta.trimmed().isEmpty() || ruta != ruta.trimmed()) return false;
    if (plataforma::tieneCaracteresControl(ruta)) return false;
    if (ruta.contains("://")) return false;
    if (!ruta.startsWith('/') || ruta.startsWith("//")) return false;
    return true;
}

namespace {

LectorSistemaFicheros& lector() {
    static LectorSistemaFicheros f;
    return f;
}

}  // namespace

void establecerLectorSistemaFicheros(LectorSistemaFicheros f) { lector() = std::move(f); }

QFileDevice::Permissions permisosDeLaBaseDatos(const QString& rutaBD) {
    if (QFileInfo(rutaBD).isFile()) return QFile::permissions(rutaBD);
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

QString sistemaFicheros(const QString& ruta) {
    if (lector()) return lector()(ruta);
    // The nearest folder that exists tells the disk of a file that does not exist yet.
    QFileInfo fi(ruta);
    QDir d = fi.absoluteDir();
    while (!d.exists() && !d.isRoot()) {
        if (!d.cdUp()) break;
    }
    const QString donde = fi.exists() ? fi.absoluteFilePath() : d.absolutePath();
    return QString::fromUtf8(QStorageInfo(donde).fileSystemType());
}

bool enRed(const QString& ruta) {
    const QString tipo = sistemaFicheros(ruta).toLower();
    static const QStringList red{"nfs",  "nfs4", "cifs", "smb",  "smb2",   "smb3", "smbfs", "sshfs",
                                 "9p",   "afs",  "ceph", "davfs", "ncpfs", "coda", "glusterfs", "lustre"};
    if (red.contains(tipo)) return true;
    // FUSE mounts name their driver after a dot: fuse.sshfs, fuse.glusterfs, fuse.davfs2...
    if (tipo.startsWith("fuse.")) {
        const QString t = tipo.mid(5);
        for (const QString& r : red)
            if (t.startsWith(r)) return true;
    }
    return false;
}

bool copiarBaseDatos(const QString& origen, const QString& destino, QString* error,
                     const std::function<void(double)>& avance) {
    auto fallo = [&](const QString& e, const QString& frase = "no se ha podido copiar la base de datos.") {
        if (error) *error = plataforma::enLinea(plataforma::explicarFallo(frase, e, destino));
        QFile::remove(destino);
        return false;
    };
    if (!QFileInfo(origen).isFile()) return fallo(QString("no se encuentra la base de datos '%1'.").arg(origen));
    {
        Manejador o(origen, SQLITE_OPEN_READONLY);
        if (!o.ok()) return fallo(o.error(), "no se ha podido abrir la base de datos.");
        // One read of the file, from the session's check to the copy's last page: what is copied
        // is what the check found (another copy's commit waits for its end).
        if (!o.ejecutar("BEGIN") || !o.ejecutar("SELECT count(*) FROM sqlite_master"))
            return fallo(o.error(), "no se ha podido abrir la base de datos.");
        try {
            plataforma::comprobarLecturaBD(origen, o.h());
        } catch (const plataforma::ErrorBD& e) {
            if (e.codigo() != plataforma::kCodigoErrorSesion) return fallo(e.texto());
            if (error) *error = e.texto();
            return false;
        }
        Manejador d(destino, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!d.ok()) return fallo(d.error(), QString("no se puede crear el fichero '%1'.").arg(destino));
        sqlite3_backup* b = sqlite3_backup_init(d.h(), "main", o.h(), "main");
        if (!b) return fallo(QString::fromUtf8(sqlite3_errmsg(d.h())));
        // In steps of some megabytes, so that the progress is told as the copy goes (a write of
        // another connection between two steps starts the copy again: it stays consistent).
        constexpr int kPaginasPorPaso = 1024;
        int rc = SQLITE_OK;
        int esperas = 0;  // busy or locked source: the other connection is committing; wait and go on
        for (;;) {
            rc = sqlite3_backup_step(b, kPaginasPorPaso);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                if (++esperas > 100) break;
                sqlite3_sleep(50);
                continue;
            }
            if (rc != SQLITE_OK) break;
            const int total = sqlite3_backup_pagecount(b);
            if (avance && total > 0) avance(double(total - sqlite3_backup_remaining(b)) / total);
        }
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) {
            // The engine's own words for what happened, as the destination's handle holds them.
            const QString e = sqlite3_errcode(d.h()) != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(d.h()))
                                                                  : QString::fromUtf8(sqlite3_errstr(rc));
            return fallo(e);
        }
        // The copy keeps the journal mode of the delivered files.
        d.ejecutar("PRAGMA journal_mode = DELETE");
    }
    if (avance) avance(1.0);
    return true;
}

bool ficheroDelMotor(const QString& rutaBD, const QString& ruta) {
    if (rutaBD.isEmpty() || ruta.isEmpty()) return false;
    const QFileInfo f(ruta);
    for (const QString& bd : {rutaBD, rutaSinEnlaces(rutaBD)}) {
        const QFileInfo b(bd);
        for (const char* sufijo : {"-journal", "-wal", "-shm"}) {
            // Without regard to case: a disk that ignores it (a share, a memory card) takes
            // either spelling for the engine's file.
            if (f.fileName().compare(b.fileName() + QLatin1String(sufijo), Qt::CaseInsensitive) == 0 &&
                plataforma::mismoFichero(f.absolutePath(), b.absolutePath()))
                return true;
        }
    }
    return false;
}

BloqueoExclusivo::BloqueoExclusivo(const QString& ruta, int esperaMs) : m_(ruta, SQLITE_OPEN_READWRITE) {
    if (!m_.ok()) return;
    sqlite3_busy_timeout(m_.h(), esperaMs);
    tomado_ = m_.ejecutar("BEGIN EXCLUSIVE");
}

QString rutaSinEnlaces(const QString& ruta) {
    QString r = QFileInfo(ruta).absoluteFilePath();
    for (int i = 0; i < 40; ++i) {  // the system's own limit of links in a row
        const QFileInfo fi(r);
        if (!fi.isSymLink()) break;
        const QString destino = fi.symLinkTarget();
        if (destino.isEmpty()) break;
        r = destino;
    }
    return r;
}

bool reemplazarFichero(const QString& origen, const QString& destino, QString* error) {
    if (std::rename(QFile::encodeName(origen).constData(), QFile::encodeName(destino).constData()) == 0)
        return true;
    if (error) *error = plataforma::explicarErrorSistema(errno, QFileInfo(destino).absolutePath());
    return false;
}

bool ponerNombreNuevo(const QString& origen, const QString& destino, QString* error) {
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
        *error = codigo == EEXIST
                     ? plataforma::conDetalle(QString("el archivo '%1' ya existe.").arg(destino),
                                              QString::fromLocal8Bit(std::strerror(codigo)))
                     : plataforma::explicarErrorSistema(codigo, QFileInfo(destino).absolutePath());
    return false;
}

bool copiarFicheroNuevo(const QString& origen, const QString& destino, QString* error) {
    const QString carpeta = QFileInfo(destino).absolutePath();
    auto fallo = [&](int codigo, const QString& ruta) {
        if (error) *error = plataforma::explicarErrorSistema(codigo, ruta);
        return false;
    };
    const int de = ::open(QFile::encodeName(origen).constData(), O_RDONLY | O_CLOEXEC);
    if (de < 0) return fallo(errno, QFileInfo(origen).absolutePath());
    const int a = ::open(QFile::encodeName(destino).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (a < 0) {
        const int codigo = errno;
        ::close(de);
        return fallo(codigo, carpeta);
    }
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
    ::close(de);
    if (codigo == 0) return true;
    QFile::remove(destino);
    return fallo(codigo, carpeta);
}

}  // namespace bdadmin
