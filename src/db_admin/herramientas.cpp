#include "herramientas.h"

#include "platform/bd.h"
#include "platform/dialogo.h"
#include "platform/esquema.h"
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

#include <optional>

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
    // The permission first: a file in a folder the program may not enter is not missing.
    if (plataforma::sinPermisoLectura(origen)) {
        if (error) *error = plataforma::enLinea(plataforma::mensajeSinPermisoLectura(origen));
        return false;
    }
    if (!QFileInfo(origen).isFile()) return fallo(plataforma::enLinea(plataforma::mensajeBaseNoEncontrada(origen)));
    {
        // A handle that may write, for queries only (as a read-only ConexionBD): the journal of
        // another program's write that is just ending is then judged by the engine under the
        // file's lock and waited for, where a handle opened only for reading would take it for a
        // half-done write and fail with the engine's words. A file marked read-only is opened
        // for reading only, whoever runs the program.
        Manejador o(origen, plataforma::marcadoSoloLectura(origen) ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
        if (!o.ok()) return fallo(o.error(), "no se ha podido abrir la base de datos.");
        if (sqlite3_exec(o.h(), "PRAGMA query_only = ON", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fallo(QString::fromUtf8(sqlite3_errmsg(o.h())), "no se ha podido abrir la base de datos.");
        auto rechazo = [&](const plataforma::ErrorBD& x) {
            if (x.codigo() != plataforma::kCodigoErrorSesion) return fallo(x.texto());
            if (error) *error = x.texto();
            QFile::remove(destino);
            return false;
        };
        // One read of the file, from the session's check to the copy's last page: what is copied
        // is what the check found (another copy's commit waits for its end).
        std::optional<plataforma::LecturaComprobada> lectura;
        try {
            lectura.emplace(o);
        } catch (const plataforma::ErrorBD& x) {
            return x.codigo() == plataforma::kCodigoErrorSesion ? rechazo(x)
                                                                 : fallo(x.texto(), "no se ha podido abrir la base de datos.");
        }
        Manejador d(destino, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!d.ok()) return fallo(d.error(), QString("no se puede crear el fichero '%1'.").arg(destino));
        QString e;
        try {
            if (!plataforma::copiarConElMotor(d, o.h(), &e, avance)) return fallo(e);
        } catch (const plataforma::ErrorBD& x) {
            return rechazo(x);
        }
        // The copy keeps the journal mode of the delivered files.
        d.ejecutar("PRAGMA journal_mode = DELETE");
    }
    if (avance) avance(1.0);
    return true;
}

bool copiarComoElMotor(const QString& origen, const QString& destino, const QString& nombre, QString* error,
                       QString* danado) {
    auto fallo = [&](const QString& t) {
        if (error) *error = t;
        QFile::remove(destino);
        return false;
    };
    // Why the copy failed, from the engine's text `e`: the file cannot be read, or the copy
    // cannot be written (a full disk).
    auto porQue = [&](const QString& e) {
        const plataforma::MotivoErrorBD m = plataforma::motivoErrorBD(plataforma::ErrorBD(e));
        if (m == plataforma::MotivoErrorBD::Danada && danado) *danado = e;
        if (m == plataforma::MotivoErrorBD::NoEsBD || m == plataforma::MotivoErrorBD::Danada)
            return plataforma::conDetalle(nombre + " no es una base de datos, o está dañado: no se puede leer.", e);
        if (m == plataforma::MotivoErrorBD::EnUso)
            return plataforma::conDetalle(nombre + " está en uso por otro programa, que lo tiene bloqueado; vuelva a "
                                                   "intentarlo cuando quede libre.",
                                          e);
        return plataforma::enLinea(plataforma::explicarFallo("no se ha podido copiar " + nombre + ".", e, destino));
    };
    // The permission first: a file the program may not read (or in a folder it may not enter) is
    // neither missing nor a database that cannot be opened.
    if (plataforma::sinPermisoLectura(origen))
        return fallo(plataforma::enLinea(plataforma::mensajeSinPermisoLectura(origen, nombre)));
    if (!plataforma::esFicheroNormal(origen)) return fallo("no se encuentra " + nombre + ".");
    try {
        plataforma::deshacerEscrituraAjena(origen);
    } catch (const plataforma::ErrorBD& e) {
        if (plataforma::motivoErrorBD(e) == plataforma::MotivoErrorBD::EnUso) return fallo(porQue(e.texto()));
        return fallo(plataforma::conDetalle("otro programa dejó a medias una escritura en " + nombre +
                                                ", y no se ha podido deshacer: el programa ha de poder escribir en el "
                                                "fichero y en su carpeta.",
                                            e.texto()));
    }
    {
        // For writing (where the file may be written), as a program of the engine opens it: a
        // reader alone would copy what the log holds but leave the log beside the file.
        Manejador o(origen, SQLITE_OPEN_READWRITE);
        if (!o.ok()) return fallo(porQue(o.error()));
        Manejador d(destino, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!d.ok())
            return fallo(plataforma::enLinea(plataforma::explicarFallo(
                QString("no se puede crear el fichero '%1'.").arg(destino), d.error(), destino)));
        QString e;
        try {
            // One state of the file, from the first page to the last.
            const plataforma::LecturaComprobada lectura(o);
            if (!plataforma::copiarConElMotor(d, o.h(), &e)) return fallo(porQue(e));
        } catch (const plataforma::ErrorBD& x) {
            return fallo(porQue(x.texto()));
        }
        // The copy in the journal mode of the delivered files.
        d.ejecutar("PRAGMA journal_mode = DELETE");
    }
    return true;
}

BloqueoExclusivo::BloqueoExclusivo(const QString& ruta, int esperaMs) : m_(ruta, SQLITE_OPEN_READWRITE) {
    if (!m_.ok()) return;
    plataforma::esperarComoElPrograma(m_.h(), esperaMs);
    tomado_ = m_.ejecutar("BEGIN EXCLUSIVE");
}

BloqueoDelFichero::BloqueoDelFichero(const QString& ruta, int esperaMs) : espera_(esperaMs) {
    // Opening reads nothing the lock needs: the header is read (and judged) by statements, and
    // none is run on this handle.
    const int rc = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h_, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_file* f = nullptr;
    if (rc == SQLITE_OK && sqlite3_file_control(h_, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f &&
        f->pMethods)
        f_ = f;
    else
        error_ = h_ ? QString::fromUtf8(sqlite3_errmsg(h_)) : QString::fromUtf8(sqlite3_errstr(rc));
}

BloqueoDelFichero::~BloqueoDelFichero() {
    if (f_) f_->pMethods->xUnlock(f_, SQLITE_LOCK_NONE);
    sqlite3_close_v2(h_);
}

BloqueoDelFichero::Estado BloqueoDelFichero::tomar(int nivel) {
    if (!f_) return Estado::Fallo;
    int rc = SQLITE_BUSY;
    std::optional<plataforma::EsperaBloqueo> espera;  // as every wait for a lock (shown once it lasts)
    for (;;) {
        rc = f_->pMethods->xLock(f_, nivel);
        if (rc != SQLITE_BUSY) break;
        if (!espera) espera.emplace(QString::fromUtf8(sqlite3_db_filename(h_, "main")), espera_);
        if (!espera->otraVez()) break;
    }
    if (rc == SQLITE_OK) return Estado::Tomado;
    error_ = QString::fromUtf8(sqlite3_errstr(rc));
    return rc == SQLITE_BUSY ? Estado::EnUso : Estado::Fallo;
}

BloqueoDelFichero::Estado BloqueoDelFichero::compartido() { return tomar(SQLITE_LOCK_SHARED); }

BloqueoDelFichero::Estado BloqueoDelFichero::exclusivo() {
    // As the engine goes: the reserved lock (no other writer), then the exclusive one.
    const Estado e = tomar(SQLITE_LOCK_RESERVED);
    return e == Estado::Tomado ? tomar(SQLITE_LOCK_EXCLUSIVE) : e;
}

}  // namespace bdadmin
