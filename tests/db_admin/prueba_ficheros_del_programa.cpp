// The program folder's own files as the build lays it out are names no job that writes a file the
// user names may write: each job (trabajos_programa.h, found from the program by
// prueba_trabajos_del_programa) with each of them as its file's name.
#include "prueba_main.h"
#include "trabajos_programa.h"

#include <QDir>
#include <QFile>

using namespace plataforma;

class PruebaFicherosDelPrograma : public PruebaTrabajos {
    Q_OBJECT

private slots:
    // Each job that writes a file the user names, with one of the program folder's own files as
    // the name (each file the build lays in the folder, and a file of each kind in each of its
    // subfolders: the settings, the templates, the executable, the dialog library, the picture, a
    // report definition, a help page...): the job refuses it, naming it, and writes nothing there.
    // A job that always gives the name its own extension never reaches the file: its row says so
    // and is passed over (counted among the skipped).
    void ficheros_del_programa_no_son_destino_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<QString>("fichero");  // inside the program folder
        QStringList fuera;
        const QStringList propios = ficherosDelPrograma(&fuera);
        QVERIFY2(propios.size() > 5, qPrintable(propios.join(", ")));
        int nTrabajos = 0;
        for (const Trabajo& t : trabajos()) {
            if (!t.conNombre()) continue;
            ++nTrabajos;
            for (const QString& f : propios) QTest::addRow("%s, %s", t.nombre, qPrintable(f)) << t.nombre << f;
        }
        qInfo("%d trabajos × %d ficheros del programa (%s); fuera: %s", nTrabajos, int(propios.size()),
              qPrintable(propios.join(", ")), qPrintable(fuera.join(", ")));
    }
    void ficheros_del_programa_no_son_destino() {
        QFETCH(QString, trabajo);
        QFETCH(QString, fichero);
        const Trabajo* t = ::trabajo(trabajo);
        QVERIFY(t);
        preparar(*t);
        if (QTest::currentTestFailed()) return;
        // The file in the test's program folder: the test's own (its settings, the templates
        // preparar made) or the build's copy.
        const QString destino = e_->ruta(fichero);
        if (!QFileInfo::exists(destino)) {
            QDir().mkpath(QFileInfo(destino).absolutePath());
            QVERIFY(QFile::copy(QDir(carpetaDelPrograma()).filePath(fichero), destino));
        }
        const QByteArray antes = leerFichero(destino);
        const QStringList vecinos = QDir(QFileInfo(destino).absolutePath()).entryList(QDir::Files);
        otraVez_ = true;
        const QList<Peticion> m = ejecutar(*t, destino);
        otraVez_ = false;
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
