// The program's own files are names no job that writes a file the user names may write: each job
// (trabajos_programa.h, found from the program by prueba_trabajos_del_programa) with each of the
// files the program tells as its own in the folder the build lays out, however the name reaches
// it; and a user's own files in that folder are the user's.
#include "db_admin/bd_red.h"
#include "db_admin/copia_seguridad.h"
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
        // The rows, shared out between the runs of the program (PRUEBA_PARTE of PRUEBA_PARTES).
        QStringList nombres;
        QList<QStringList> valores;
        auto fila = [&](const QString& nombre, const QString& trabajo, const QString& fichero, const QString& via) {
            nombres << nombre;
            valores << QStringList{trabajo, fichero, via};
        };
        int todos = 0, pasados = 0;
        const QStringList ficheros = ficherosDelProgramaConstruido(&todos, &pasados);
        QVERIFY2(ficheros.size() > 5, qPrintable(ficheros.join(", ")));
        int trabajosConNombre = 0, propios = 0, pasadas = 0, derivados = 0;
        for (const Trabajo& t : trabajos()) {
            if (t.propio) {
                // A writer of one of the program's own files, whose file is a link to another of
                // them: every third of them, each writer from its own place in the table, so that
                // the writers together meet each one. (The log-in's re-hash needs the key in clear
                // in the settings themselves.)
                for (int i = 0; i < ficheros.size(); ++i) {
                    const QString& f = ficheros[i];
                    if (f == t.fichero || QString(t.nombre) == "acceso maestro" || (i + propios) % 3 != 0) ++pasadas;
                    else fila(QString::asprintf("%s, su fichero enlaza a %s", t.nombre, qPrintable(f)), t.nombre, f, "propio");
                }
                ++propios;
                continue;
            }
            if (t.derivado()) {
                // A writer of a file named after the one the user names: a link at the name it
                // derives, to each of the program's files and to the database the restore keeps.
                ++derivados;
                for (const QString& f : ficheros)
                    fila(QString::asprintf("%s, su nombre enlaza a %s", t.nombre, qPrintable(f)), t.nombre, f, "derivado");
                fila(QString::asprintf("%s, su nombre enlaza a Restaurante_anterior.mdb que conserva la recuperación", t.nombre),
                     t.nombre, "", "derivado conservada");
                continue;
            }
            if (!t.conNombre()) continue;
            ++trabajosConNombre;
            fila(QString::asprintf("%s, Restaurante_anterior.mdb que conserva la recuperación", t.nombre), t.nombre, "",
                 "conservada");
            fila(QString::asprintf("%s, enlace a Fondo.jpg, que aún no existe", t.nombre), t.nombre, "Fondo.jpg", "colgante");
            for (const QString& f : ficheros)
                fila(QString::asprintf("%s, %s", t.nombre, qPrintable(f)), t.nombre, f, "su nombre");
            fila(QString::asprintf("%s, Fichero.INI es un enlace", t.nombre), t.nombre, "Fichero.INI", "enlace");
            fila(QString::asprintf("%s, almacén del usuario", t.nombre), t.nombre, "", "almacen");
            // Every file through the mount for the backup (the file dialog offers the program
            // folder), the settings for each job.
            for (const QString& f : ficheros)
                if (QString(t.nombre) == "copia de seguridad" || f == "Fichero.INI")
                    fila(QString::asprintf("%s, montaje de la carpeta, %s", t.nombre, qPrintable(f)), t.nombre, f,
                         "montaje");
        }
        fila(QString("base de datos en red, enlace a Template.dll"), "base de datos en red", "Template.dll", "enlace como base");
        fila(QString("copia de seguridad, copia1.zip del usuario"), "copia de seguridad", "copia1.zip", "usuario");
        fila(QString("exportar pdf, informe del usuario"), "exportar pdf", "Informe del usuario.pdf", "usuario");
        qInfo("%d trabajos × %d ficheros del programa (%s); %d que el programa dice suyos en %s, %d pasados por alto "
              "(otro de la misma clase y extensión en su carpeta)",
              trabajosConNombre, int(ficheros.size()), qPrintable(ficheros.join(", ")), todos, qPrintable(carpetaDelPrograma()), pasados);
        qInfo("%d escritores de un fichero propio del programa × %d ficheros del programa; pasadas por alto %d filas "
              "(su propio fichero; cada escritor, uno de cada tres; la clave maestra en claro del inicio de sesión, que solo "
              "está en la configuración)",
              propios, int(ficheros.size()), pasadas);
        qInfo("%d escritores de un fichero con un nombre derivado de otro × %d ficheros del programa y la base de datos "
              "que conserva la recuperación; ninguno pasado por alto",
              derivados, int(ficheros.size()));
        const int parte = variantePrueba("PRUEBA_PARTE").toInt(), partes = variantePrueba("PRUEBA_PARTES").toInt();
        for (int i = 0; i < nombres.size(); ++i)
            if (i % partes == parte - 1)
                QTest::newRow(qPrintable(nombres[i])) << valores[i][0] << valores[i][1] << valores[i][2];
    }

    void ficheros_del_programa_no_son_destino() {
        QFETCH(QString, trabajo);
        QFETCH(QString, fichero);
        QFETCH(QString, via);
        const Trabajo* t = ::trabajo(via == "enlace como base" ? "copia de seguridad" : trabajo);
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
        if (via == "enlace como base") {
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
        if (via.startsWith("derivado")) {
            // The name the writer derives is a link to the program's file: it is refused, named,
            // or the file is written under another name beside it, which the message names.
            if (via == "derivado conservada") {
                zip_ = copiaActual();
                ejecutar(*::trabajo("recuperar copia"), bd_);
                destino = bdadmin::rutaAnterior(bd_);
                QVERIFY2(QFileInfo(destino).isFile(), qPrintable(destino));
            }
            const QString enlace = destinoDe(*t);
            QVERIFY(QFile::link(destino, enlace));
            const QByteArray antes = leerFichero(destino);
            const QStringList vecinos = QDir(QFileInfo(enlace).absolutePath()).entryList(QDir::Files | QDir::System);
            const QList<Peticion> m = ejecutar(*t, enlace);
            QVERIFY2(leerFichero(destino) == antes, qPrintable("escrito: " + textos(m)));
            QVERIFY2(QFileInfo(enlace).isSymLink() && QFileInfo(enlace).symLinkTarget() == QFileInfo(destino).absoluteFilePath(),
                     qPrintable(textos(m)));
            const bool rechazado = via == "derivado conservada"
                                       ? textos(m).contains("es la base de datos que la última recuperación sustituyó")
                                       : textos(m).contains("es uno de los del propio programa");
            if (rechazado) {
                QVERIFY2(textos(m).contains("'" + enlace + "'"), qPrintable(textos(m)));
                return;
            }
            QStringList otros;
            for (const QString& f : QDir(QFileInfo(enlace).absolutePath()).entryList(QDir::Files))
                if (!vecinos.contains(f) && textos(m).contains("'" + QFileInfo(enlace).absoluteDir().filePath(f) + "'")) otros << f;
            QVERIFY2(!otros.isEmpty(), qPrintable("ni lo rechaza ni escribe con otro nombre: " + textos(m)));
            qInfo("escrito con otro nombre, junto al enlace: %s", qPrintable(otros.join(", ")));
            return;
        }
        if (via == "enlace") {
            // The program's file is a link: its target, elsewhere, is the file the program reads.
            const QString real = fuera.filePath(QFileInfo(fichero).fileName());
            QVERIFY(QFile::rename(destino, real));
            QVERIFY(QFile::link(real, destino));
            destino = real;
        } else if (via == "conservada") {
            // The database a restore replaced, kept beside it until the next one.
            zip_ = copiaActual();
            ejecutar(*::trabajo("recuperar copia"), bd_);
            destino = bdadmin::rutaAnterior(bd_);
            QVERIFY2(QFileInfo(destino).isFile(), qPrintable(destino));
        } else if (via == "colgante") {
            // A name with the job's own extension, a link to a file of the program not written yet.
            QVERIFY(!QFileInfo::exists(destino) || QFile::remove(destino));
            const QString enlace = e_->ruta(QString("salida/enlace.") + QFileInfo(t->fichero).suffix());
            QVERIFY(QFile::link(destino, enlace));
            destino = enlace;
        } else if (via == "propio") {
            // The writer's own file (the settings, the store) is a link to another of the
            // program's files: that one is no file the writer keeps.
            const QString suyo = destinoDe(*t);
            QVERIFY(!QFileInfo::exists(suyo) || QFile::remove(suyo));
            QVERIFY(QFile::link(destino, suyo));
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
        if (via == "colgante") {
            QVERIFY2(!QFileInfo::exists(e_->ruta(fichero)) && QFileInfo(destino).isSymLink(), qPrintable(textos(m)));
        }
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
        QVERIFY2(textos(m).contains(via == "conservada" ? "es la base de datos que la última recuperación sustituyó"
                                                        : "es uno de los del propio programa"),
                 qPrintable(textos(m)));
    }
};

PRUEBA_MAIN(PruebaFicherosDelPrograma)
#include "prueba_ficheros_del_programa.moc"
