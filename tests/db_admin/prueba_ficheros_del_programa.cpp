// The program's own files are names no job that writes a file the user names may write: each job
// (trabajos_programa.h, found from the program by prueba_trabajos_del_programa) with each of the
// files the program tells as its own in the folder the build lays out, however the name reaches
// it; and a user's own files in that folder are the user's.
#include "db_admin/bd_red.h"
#include "platform/ajustes_usuario.h"
#include "platform/ini.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "trabajos_programa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plataforma;
using shell::MDI;

namespace {

// The folder `carpeta` mounted a second time at `punto` (a bind mount) in a mount namespace of a
// child process of its own, so that the machine's mounts are left alone and the mount goes with
// the child: the test reaches it through the child's root (/proc/<pid>/root), where the folder's
// files are the same files (device and inode) under other paths. Where the system lets no mount
// be made here, ok() is false and motivo() says why.
class MontajeAjeno {
public:
    MontajeAjeno(const QString& carpeta, const QString& punto) {
        QDir().mkpath(punto);
        const QByteArray origen = QFile::encodeName(QFileInfo(carpeta).absoluteFilePath());
        const QByteArray destino = QFile::encodeName(QFileInfo(punto).absoluteFilePath());
        int tubo[2];
        if (::pipe(tubo) != 0) {
            motivo_ = "pipe";
            return;
        }
        hijo_ = ::fork();
        if (hijo_ == 0) {
            ::close(tubo[0]);
            ::alarm(120);
            int codigo = 0;
            // A namespace of its own (as any user, or as the administrator), its mounts made
            // private first so that nothing reaches the machine's.
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 && (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0))
                codigo = errno;
            else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                     ::mount(origen.constData(), destino.constData(), nullptr, MS_BIND, nullptr) != 0)
                codigo = errno;
            if (::write(tubo[1], &codigo, sizeof codigo) != sizeof codigo || codigo != 0) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(tubo[1]);
        int codigo = -1;
        const bool leido = hijo_ > 0 && ::read(tubo[0], &codigo, sizeof codigo) == sizeof codigo;
        ::close(tubo[0]);
        if (leido && codigo == 0) raiz_ = QString("/proc/%1/root%2").arg(hijo_).arg(QString::fromLocal8Bit(destino));
        else motivo_ = leido ? QString::fromLocal8Bit(std::strerror(codigo)) : QString("el proceso no responde");
    }
    ~MontajeAjeno() {
        if (hijo_ <= 0) return;
        ::kill(hijo_, SIGKILL);
        ::waitpid(hijo_, nullptr, 0);
    }
    MontajeAjeno(const MontajeAjeno&) = delete;
    MontajeAjeno& operator=(const MontajeAjeno&) = delete;

    bool ok() const { return !raiz_.isEmpty(); }
    const QString& motivo() const { return motivo_; }
    // The path of the folder's file `dentro` through the second mount.
    QString ruta(const QString& dentro) const { return raiz_ + "/" + dentro; }

private:
    pid_t hijo_ = -1;
    QString raiz_, motivo_;
};

// The device and inode of the file at `ruta` (links followed), as the system tells them.
QPair<quint64, quint64> nodo(const QString& ruta) {
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return {0, 0};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

}  // namespace

class PruebaFicherosDelPrograma : public PruebaTrabajos {
    Q_OBJECT

private slots:
    // Each job that writes a file the user names, with one of the program folder's own files as
    // the name: each file the program tells as its own in the folder the build lays out (the
    // settings, the templates, the executable, the dialog library, the picture, and the first
    // report definition and help file of each kind), the settings file when it is a link (named by
    // its target), the per-user store that holds the program's keys (outside the program folder),
    // and the program folder's files reached through a second mount of the folder: the job refuses
    // it, naming it, and writes nothing there. A mount the system does not let the test make is
    // reported and its row passed over (counted among the skipped), as is a job that always gives
    // the name its own extension (it never reaches the file). "Base de Datos en red" refuses a
    // link named as a database that leads to a template. And a user's own files in the program
    // folder (a backup, a PDF) are no file of the program's: the job writes them.
    void ficheros_del_programa_no_son_destino_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<QString>("fichero");  // inside the program folder
        QTest::addColumn<QString>("via");      // how the job's name reaches it
        int todos = 0, pasados = 0;
        const QStringList propios = ficherosDelProgramaConstruido(&todos, &pasados);
        QVERIFY2(propios.size() > 5, qPrintable(propios.join(", ")));
        int trabajosConNombre = 0;
        for (const Trabajo& t : trabajos()) {
            if (!t.conNombre()) continue;
            ++trabajosConNombre;
            for (const QString& f : propios)
                QTest::addRow("%s, %s", t.nombre, qPrintable(f)) << t.nombre << f << "su nombre";
            QTest::addRow("%s, Fichero.INI es un enlace", t.nombre) << t.nombre << "Fichero.INI" << "enlace";
            QTest::addRow("%s, almacén del usuario", t.nombre) << t.nombre << "" << "almacen";
            // Every file through the mount for the backup (the file dialog offers the program
            // folder), the settings for each job.
            for (const QString& f : propios)
                if (QString(t.nombre) == "copia de seguridad" || f == "Fichero.INI")
                    QTest::addRow("%s, montaje de la carpeta, %s", t.nombre, qPrintable(f)) << t.nombre << f << "montaje";
        }
        QTest::addRow("base de datos en red, enlace a Template.dll")
            << "base de datos en red" << "Template.dll" << "enlace";
        QTest::addRow("copia de seguridad, copia1.zip del usuario") << "copia de seguridad" << "copia1.zip" << "usuario";
        QTest::addRow("exportar pdf, informe del usuario") << "exportar pdf" << "Informe del usuario.pdf" << "usuario";
        qInfo("%d trabajos × %d ficheros del programa (%s); %d que el programa dice suyos en %s, %d pasados por alto "
              "(otro de la misma clase y extensión en su carpeta)",
              trabajosConNombre, int(propios.size()), qPrintable(propios.join(", ")), todos, qPrintable(carpetaDelPrograma()), pasados);
    }
    void ficheros_del_programa_no_son_destino() {
        QFETCH(QString, trabajo);
        QFETCH(QString, fichero);
        QFETCH(QString, via);
        const Trabajo* t = ::trabajo(trabajo == "base de datos en red" ? "copia de seguridad" : trabajo);
        QVERIFY(t);
        preparar(*t);
        if (QTest::currentTestFailed()) return;
        // The file in the test's program folder: the test's own (its settings, the templates
        // preparar made) or the build's copy; a user's own, written here.
        QString destino = e_->ruta(fichero);
        if (via == "usuario") {
            QFile f(destino);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("del usuario") > 0);
        } else if (!fichero.isEmpty() && !QFileInfo::exists(destino)) {
            QDir().mkpath(QFileInfo(destino).absolutePath());
            QVERIFY(QFile::copy(QDir(carpetaDelPrograma()).filePath(fichero), destino));
        }
        QTemporaryDir fuera;  // a folder outside the program folder
        QVERIFY(fuera.isValid());
        std::optional<MontajeAjeno> montaje;
        if (trabajo == "base de datos en red") {
            // A link named as a database, to the import's template.
            const QString enlace = fuera.filePath("Red.mdb");
            QVERIFY(QFile::link(destino, enlace));
            const QByteArray antes = leerFichero(destino);
            const QString ubicacion = LeerDeIni("Servidor", "Localizacion", shell::rutaFicheroIni());
            Guion g;
            g.aceptarMensajesSinGuion(true);
            g.responderTexto("ubicacion_fichero", enlace);
            MDI::existente()->ejecutarComando("localizar_BD");
            auto* w = qobject_cast<bdadmin::BD_Red*>(MDI::existente()->primeraVentanaHija());
            QVERIFY(w);
            w->Command1()->click();
            QCoreApplication::processEvents();
            QVERIFY2(textos(g.mensajes()).contains("'" + enlace + "', es uno de los del propio programa"),
                     qPrintable(textos(g.mensajes())));
            QCOMPARE(shell::Ruta_base_datos, bd_);
            QCOMPARE(LeerDeIni("Servidor", "Localizacion", shell::rutaFicheroIni()), ubicacion);
            QVERIFY(leerFichero(destino) == antes);
            return;
        }
        if (via == "enlace") {
            // The program's file is a link: its target, elsewhere, is the file the program reads.
            const QString real = fuera.filePath(QFileInfo(fichero).fileName());
            QVERIFY(QFile::rename(destino, real));
            QVERIFY(QFile::link(real, destino));
            destino = real;
        } else if (via == "almacen") {
            // The user's settings folder, where the program keeps its keys, lies outside the
            // program folder, as it does for the user.
            establecerCarpetaAjustes(fuera.filePath("ajustes"));
            QVERIFY(GuardarAjuste(kAplicacionAjustes, "Prueba", "Clave", "valor"));
            destino = ficheroAjustes(kAplicacionAjustes);
            QVERIFY(QFileInfo(destino).isFile());
        } else if (via == "montaje") {
            montaje.emplace(e_->carpeta(), fuera.filePath("montaje"));
            if (!montaje->ok())
                QSKIP(qPrintable("no se puede montar la carpeta del programa otra vez: " + montaje->motivo()));
            const QString original = destino;
            destino = montaje->ruta(fichero);
            QVERIFY2(nodo(destino) == nodo(original) && nodo(original).second != 0, qPrintable(destino));
        }
        const QByteArray antes = leerFichero(destino);
        const QStringList vecinos = QDir(QFileInfo(destino).absolutePath()).entryList(QDir::Files);
        otraVez_ = true;
        const QList<Peticion> m = ejecutar(*t, destino);
        otraVez_ = false;
        if (via == "usuario") {
            // The user's file is replaced by the job's whole file.
            QVERIFY2(!textos(m).contains("es uno de los del propio programa"), qPrintable(textos(m)));
            const QByteArray cabecera = leerFichero(destino).left(4);
            QVERIFY2(cabecera == (fichero.endsWith(".pdf") ? QByteArray("%PDF") : QByteArray("PK\x03\x04")),
                     qPrintable(textos(m) + " | " + cabecera.toHex()));
            return;
        }
        QVERIFY2(leerFichero(destino) == antes, qPrintable("escrito: " + textos(m)));
        const QString nombre = QFileInfo(destino).fileName();
        // A job whose dialog takes no name that exists asks for another one.
        if (textos(m).contains("ya existe", Qt::CaseInsensitive))
            QSKIP("el trabajo no acepta ningún nombre que ya exista: pide otro");
        if (!textos(m).contains("'" + nombre + "'") && !textos(m).contains(nombre + "'")) {
            // Written under the name with the job's extension added, beside it.
            QStringList nuevos;
            for (const QString& f : QDir(QFileInfo(destino).absolutePath()).entryList(QDir::Files))
                if (!vecinos.contains(f) && f.startsWith(nombre + ".")) nuevos << f;
            QVERIFY2(!nuevos.isEmpty(), qPrintable("no lo nombra: " + textos(m)));
            QSKIP(qPrintable("el trabajo pone su extensión al nombre: escribió " + nuevos.join(", ")));
        }
        QVERIFY2(textos(m).contains("es uno de los del propio programa"), qPrintable(textos(m)));
    }
};

PRUEBA_MAIN(PruebaFicherosDelPrograma)
#include "prueba_ficheros_del_programa.moc"
