// Every job of the program's table (trabajos(): the jobs that write a file under a name and those
// that write the working database) meets a cause of failure that is not the database's: the
// database made unreadable while the program runs, or its folder; the system's temporary folder
// full (the program's scratch folder made before, or on the full disk: at 0 bytes free); a limit
// on the size of the files the program may write; for the writers of the program's own files, that
// file made unreadable; for "Base de Datos en red", the file it picks unreadable. What the job tells
// names that cause and the file it met it on, and never advises a restore over a file that is
// sound; a job that tells nothing has its file whole, or the database as it was. And every
// registered window and "Cambiar de Usuario" on a database made unreadable while the program works
// on it.
//
// The temporary folder is a memory file system of its own, mounted (in a mount namespace of the
// test's own, made before the toolkit starts any thread) where the program and the engine keep
// their scratch files; "full" is that disk filled to its last byte. The database is unreadable as
// the file's permissions say: the test runs without the rights that let the superuser read any
// file. The size limit is the process's own (RLIMIT_FSIZE), its signal ignored: a write past it
// fails with EFBIG, or writes part of its bytes, on a disk with room.
#include "abrir_ventana.h"
#include "apoyo_bd.h"
#include "apoyo_copias.h"
#include "limites_disco.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/programa.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "prueba_main.h"
#include "trabajos_programa.h"
#include "ventanas_programa.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <utility>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plataforma;

namespace {

// A disk of its own for the scratch files: mounted before main() (a process with a single thread
// may enter a namespace of its own), left with the process.
struct DiscoTemporal {
    QByteArray ruta;
    QString motivo;  // why there is none
    DiscoTemporal() {
        const QByteArray base = qEnvironmentVariableIsSet("TMPDIR") ? qgetenv("TMPDIR") : QByteArray("/tmp");
        ruta = base + "/causa_nombrada-temporal-" + QByteArray::number(::getpid());
        if (::mkdir(ruta.constData(), 0700) != 0) {
            motivo = "mkdir: " + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        motivo = pruebas::enEspacioDeMontajePropio();
        if (!motivo.isEmpty() || ::mount("tmpfs", ruta.constData(), "tmpfs", 0, "size=64m,mode=0700") != 0) {
            if (motivo.isEmpty()) motivo = "mount: " + QString::fromLocal8Bit(std::strerror(errno));
            ::rmdir(ruta.constData());
            ruta.clear();
            return;
        }
        // The engine reads where its scratch files go as it starts.
        qputenv("SQLITE_TMPDIR", ruta);
    }
    ~DiscoTemporal() {
        if (ruta.isEmpty()) return;
        ::umount2(ruta.constData(), MNT_DETACH);
        ::rmdir(ruta.constData());
    }
    bool ok() const { return !ruta.isEmpty(); }
    // Fills the disk to its last byte; empties it again when `lleno` is false.
    void llenar(bool lleno) const {
        const QByteArray relleno = ruta + "/relleno";
        if (!lleno) {
            ::unlink(relleno.constData());
            return;
        }
        pruebas::llenarHastaElFinal(relleno);
    }
};
DiscoTemporal g_disco;


// The causes, each with the words its message names it by.
struct Causa {
    const char* nombre;
    const char* palabras;
};
const Causa kCausas[] = {
    {"base de datos ilegible", "no tiene permiso para leer"},
    {"carpeta de la base ilegible", "no tiene permiso para leer"},
    {"base elegida ilegible", "no tiene permiso para leer"},
    {"carpeta temporal llena", "carpeta temporal"},
    {"carpeta temporal a 0 bytes", "carpeta temporal"},
    {"límite de tamaño", "tamaño máximo"},
    {"fichero propio ilegible", "no tiene permiso para leer"},
};

// Whether the cause `c` can meet the job `t`: a file of the program's own made unreadable meets its
// writers; a database picked that cannot be read, the job that picks the database to work on.
bool seAplica(const Causa& c, const Trabajo& t) {
    const QString nombre = c.nombre;
    if (nombre == "fichero propio ilegible") return t.propio;
    if (nombre == "base elegida ilegible") return QString(t.orden) == "localizar_BD";
    return true;
}

// The file at `ruta` made one the program may not read: another user's, readable by that user
// alone (put back as the superuser's, readable by its owner, by ponerLegible).
void hacerAjeno(const QString& ruta) {
    [&] {
        QVERIFY2(::chown(QFile::encodeName(ruta).constData(), 65534, 65534) == 0, qPrintable(ruta));
        QVERIFY(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }();
}
void ponerLegible(const QString& ruta) {
    [[maybe_unused]] const int r = ::chown(QFile::encodeName(ruta).constData(), ::geteuid(), ::getegid());
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Advice to put a backup in the place of a database.
bool aconsejaRecuperar(const QString& texto) {
    return texto.contains("recupere", Qt::CaseInsensitive) || texto.contains("recupérela", Qt::CaseInsensitive) ||
           texto.contains("recuperar la base", Qt::CaseInsensitive);
}

}  // namespace

class PruebaCausaNombrada : public PruebaTrabajos {
    Q_OBJECT

    QString temporal_;  // the program's scratch folder, on the disk of its own
    int filas_ = 0, sinCausa_ = 0;  // rows run, and of them those whose job never met the cause

private slots:
    void initTestCase() {
        Guion::exigirTextoEnEspanol(true);
        programa::registrarVentanas();
        if (!g_disco.ok()) QSKIP(qPrintable("no se puede montar una carpeta temporal propia: " + g_disco.motivo));
        // The program's scratch folder lies in the system's temporary folder as the program starts.
        const QByteArray antes = qgetenv("TMPDIR");
        qputenv("TMPDIR", g_disco.ruta);
        temporal_ = carpetaTemporal();
        qputenv("TMPDIR", antes);
        QVERIFY2(temporal_.startsWith(QString::fromLocal8Bit(g_disco.ruta)), qPrintable(temporal_));
    }

    void causa_nombrada_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<int>("causa");
        // The rows are shared out between the runs of the program (PRUEBA_PARTE of PRUEBA_PARTES).
        const int parte = variantePrueba("PRUEBA_PARTE").toInt(), partes = variantePrueba("PRUEBA_PARTES").toInt();
        int fuera = 0, eligen = 0, filas = 0, otras = 0;
        for (const Trabajo& t : trabajos())
            for (int c = 0; c < int(std::size(kCausas)); ++c) {
                if (!seAplica(kCausas[c], t)) {
                    ++fuera;
                    continue;
                }
                eligen += QString(kCausas[c].nombre) == "base elegida ilegible";
                if (filas++ % partes != parte - 1) {
                    ++otras;
                    continue;
                }
                QTest::newRow(qPrintable(QString("%1 · %2").arg(t.nombre, kCausas[c].nombre))) << QString(t.nombre) << c;
            }
        qInfo("%d trabajos, %d causas; %d pares pasados por alto (la causa no alcanza al trabajo: un fichero propio "
              "que no escribe, una base de datos que no elige); %d filas, %d de ellas en las otras %d partes",
              int(trabajos().size()), int(std::size(kCausas)), fuera, filas, otras, partes - 1);
        // The table holds the job that picks the database.
        QCOMPARE(eligen, 1);
    }

    // The job runs once the cause is there (the database made unreadable to the program itself,
    // between two commands) (the size limit from the moment the job writes its own
    // file: a print writes its rows into the database first). Every warning it shows names the
    // cause and the file it met it on (the database; the temporary folder; the file being written,
    // or the scratch copy in the temporary folder) and advises no restore. A job that never meets
    // the cause (it reads no database, writes nothing there, or less than the limit) ends whole,
    // and is counted.
    void causa_nombrada() {
        QFETCH(QString, trabajo);
        QFETCH(int, causa);
        const Trabajo* t = ::trabajo(trabajo);
        QVERIFY(t);
        ++filas_;
        preparar(*t);
        if (QTest::currentTestFailed()) return;
        const QString destino = destinoDe(*t);
        const QString elegido = prepararElegido(*t, destino);
        if (elegido.isEmpty()) return;
        hastaDondeLlegue_ = true;
        QStringList ficheros;  // what the message may name as the file the cause was met on
        QStringList ajenos;    // files it met nothing on, which it must not name
        QList<Peticion> m;
        const QString nombre = kCausas[causa].nombre;
        // What the working database holds before (the job that writes it leaves it as it was, or
        // tells why).
        const QList<QVariantList> filasAntes = t->escribeLaBase() ? leerFilas(bd_, QString("SELECT * FROM %1 ORDER BY 1").arg(t->tabla)) : QList<QVariantList>();
        QByteArray propioAntes;  // the program's own file, as the job began
        if (nombre == "base de datos ilegible") {
            ficheros << bd_;
            QVERIFY(QFile::setPermissions(bd_, {}));
            sinSaltarPermisos([&] { m = ejecutar(*t, destino); });
            QFile::setPermissions(bd_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else if (nombre == "carpeta de la base ilegible") {
            // A folder the program may not enter: the file cannot even be seen, and is no file
            // that is missing.
            const QString carpeta = QFileInfo(bd_).absolutePath();
            ficheros << bd_ << carpeta;
            QVERIFY(carpeta != QFileInfo(destino).absolutePath() || t->escribeLaBase());
            QVERIFY(QFile::setPermissions(carpeta, {}));
            sinSaltarPermisos([&] { m = ejecutar(*t, destino); });
            QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        } else if (nombre == "base elegida ilegible") {
            // Another database than the one in use, picked: it is the one named.
            const QString elegida = e_->ruta("salida/Otra.mdb");
            QVERIFY(QFile::copy(bd_, elegida));
            hacerAjeno(elegida);
            ficheros << elegida;
            ajenos << bd_;
            elegidaRed_ = elegida;
            sinSaltarPermisos([&] { m = ejecutar(*t, destino); });
            elegidaRed_.clear();
            ponerLegible(elegida);
        } else if (nombre == "carpeta temporal llena") {
            ficheros << temporal_ << QString::fromLocal8Bit(g_disco.ruta);
            g_disco.llenar(true);
            m = ejecutar(*t, destino);
            g_disco.llenar(false);
        } else if (nombre == "carpeta temporal a 0 bytes") {
            // The disk full before the run's scratch folder is made there: its first job makes it
            // on a disk with no byte left.
            ficheros << QString::fromLocal8Bit(g_disco.ruta);
            const QByteArray antes = qgetenv("TMPDIR");
            qputenv("TMPDIR", g_disco.ruta);
            olvidarCarpetaTemporal();
            g_disco.llenar(true);
            m = ejecutar(*t, destino);
            g_disco.llenar(false);
            olvidarCarpetaTemporal();
            temporal_ = carpetaTemporal();
            qputenv("TMPDIR", antes);
        } else if (nombre == "fichero propio ilegible") {
            // The settings file, or the per-user store, another user's (a file its writer cannot
            // read whole) as the job begins, or, for a job that writes it first itself (the key an
            // older program stored in clear), once it has.
            ficheros << destino;
            bool ajeno = false;
            auto hacer = [&] {
                if (std::exchange(ajeno, true)) return;
                propioAntes = leerFichero(destino);
                hacerAjeno(destino);
            };
            if (QString(t->nombre) != "acceso maestro") hacer();
            sinSaltarPermisos([&] { m = ejecutar(*t, destino, hacer); });
            QVERIFY(ajeno);
            ponerLegible(destino);
        } else {
            // The file the job writes, or, for a job that writes the working database, the new file
            // it writes in the database's folder first; a scratch copy in the temporary folder.
            // A file whose name derives from the one the user picked (a backup kept apart) is
            // still being written under the picked name's scratch copy when the limit stops it.
            ficheros << destino << elegido << QFileInfo(destino).absolutePath() + "'" << temporal_;
            // A first run without the limit tells whether the job writes the database before its
            // own file.
            bool escribeAntes = false;
            ejecutar(*t, destino, [&] { escribeAntes = true; });
            if (QTest::currentTestFailed()) return;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (t->conNombre()) QVERIFY(QFile::remove(destino));
            pruebas::LimiteTamano limite(1024);
            if (!escribeAntes || t->escribeLaBase()) limite.poner();
            m = ejecutar(*t, destino, [&] { limite.poner(); });
        }
        if (QTest::currentTestFailed()) return;
        qInfo("%s", qPrintable(textos(m).replace(QChar('\n'), QChar(' '))));
        QStringList avisos;
        for (const Peticion& p : m)
            if (p.tipo == "mensaje" && (p.icono == Icono::Exclamacion || p.icono == Icono::Critico))
                avisos << p.titulo + ": " + p.texto;
        // A file of the program's own that its writer could not read is never written anew: it
        // stays byte for byte.
        if (nombre == "fichero propio ilegible")
            QVERIFY2(leerFichero(destino) == propioAntes,
                     qPrintable(QString("el fichero (%1 bytes) tiene ahora %2 bytes: %3")
                                    .arg(propioAntes.size())
                                    .arg(QFileInfo(destino).size())
                                    .arg(textos(m))));
        if (avisos.isEmpty()) {
            // Told nothing: what it wrote is whole, or the database it writes as it was.
            const QString falta = noEntero(*t, destino, filasAntes);
            QVERIFY2(falta.isEmpty(), qPrintable(QString("sin aviso, pero %1 (%2)").arg(falta, textos(m))));
            ++sinCausa_;
            qInfo("%s: no la encuentra; termina entero (%s)", qPrintable(nombre), qPrintable(textos(m)));
            return;
        }
        for (const QString& a : avisos) {
            QVERIFY2(a.contains(kCausas[causa].palabras, Qt::CaseInsensitive), qPrintable("sin la causa: " + a));
            QVERIFY2(std::any_of(ficheros.cbegin(), ficheros.cend(), [&a](const QString& f) { return a.contains(f); }),
                     qPrintable("sin el fichero (" + ficheros.join(", ") + "): " + a));
            for (const QString& f : ajenos) QVERIFY2(!a.contains("'" + f + "'"), qPrintable("nombra '" + f + "': " + a));
            QVERIFY2(!aconsejaRecuperar(a), qPrintable("aconseja recuperar: " + a));
            // Titled by the job or by the kind of problem, never by a number of the engine's.
            QVERIFY2(!a.startsWith("Error Nº"), qPrintable(a));
        }
    }

    // Why what the job `t` wrote at `destino` is not whole (empty when it is): a database it
    // writes holds the rows it held (`filasAntes`) and passes the engine's check; a database or
    // exchange file it makes, its rows; an archive or workbook, its entries (the workbook's sheet
    // the client it lists); a document, its end; the program's own file, what it held besides the
    // writer's entry; the import's log, its header and last line ended.
    QString noEntero(const Trabajo& t, const QString& destino, const QList<QVariantList>& filasAntes) const {
        if (t.escribeLaBase()) {
            if (integridad(bd_) != "ok") return "la base de datos no está entera: " + integridad(bd_);
            if (leerFilas(bd_, QString("SELECT * FROM %1 ORDER BY 1").arg(t.tabla)) != filasAntes)
                return QString("la tabla %1 ha cambiado").arg(t.tabla);
            return {};
        }
        if (!QFileInfo(destino).isFile()) return "no está el fichero '" + destino + "'";
        const QByteArray datos = leerFichero(destino);
        const QString tipo = QFileInfo(destino).suffix().toLower();
        if (t.propio)
            return datos.count("Restaurante de prueba") >= 100 ? QString() : "el fichero ha perdido lo que guardaba";
        if (*t.tabla) {
            if (integridad(destino) != "ok") return "no está entero: " + integridad(destino);
            const int filas = contarFilas(destino, t.tabla);
            return filas == t.filas ? QString() : QString("%1 tiene %2 filas, no %3").arg(t.tabla).arg(filas).arg(t.filas);
        }
        if (tipo == "zip" || tipo == "xlsx") {
            const LecturaZip z = leerZip(destino);
            if (z.nombres.isEmpty()) return "el archivo no se lee";
            if (tipo == "xlsx") {
                if (std::none_of(z.datos.cbegin(), z.datos.cend(), [](const QByteArray& d) { return d.contains("Luis"); }))
                    return "el libro no tiene los clientes";
            }
            return {};
        }
        if (tipo == "pdf")
            return datos.startsWith("%PDF") && datos.trimmed().endsWith("%%EOF") ? QString() : "el documento no termina";
        if (tipo == "log")
            return datos.startsWith("Importando Fichas de Producci") && datos.endsWith("\r\n") ? QString()
                                                                                           : "el informe no termina";
        return "la prueba no sabe si está entero";
    }

    void cleanupTestCase() {
        qInfo("%d filas; en %d el trabajo no encuentra la causa y termina entero", filas_, sinCausa_);
    }

    // One kind of problem, one title, wherever it is met: the database made unreadable while the
    // program works on it (the file, or its folder), overwritten with what is no database, or
    // damaged; then every registered window opened, the log-in asked again ("Cambiar de Usuario")
    // and the start-up run again. Every warning is titled by the kind of problem; one that cannot be
    // read names the permission and the file, never another program that replaced it, a wrong
    // format or a restore. Each of the first runs of the program takes one kind.
    void un_titulo_por_clase_en_uso() {
        const QList<std::pair<QString, QString>> clases{{"ilegible", kTituloSinPermisoLectura},
                                                        {"carpeta ilegible", kTituloSinPermisoLectura},
                                                        {"no es una base de datos", kTituloFormatoIncorrecto},
                                                        {"dañada", kTituloBaseDanada}};
        const int parte = variantePrueba("PRUEBA_PARTE").toInt();
        QVERIFY(variantePrueba("PRUEBA_PARTES").toInt() >= int(clases.size()));
        if (parte > int(clases.size())) QSKIP("cada clase de problema en una de las primeras partes");
        const QString clase = clases[parte - 1].first, titulo = clases[parte - 1].second;
        qInfo("%s", qPrintable(clase));
        preparar(trabajos().first());
        if (QTest::currentTestFailed()) return;
        shell::MDI* mdi = shell::MDI::existente();
        const QString carpeta = QFileInfo(bd_).absolutePath();
        const bool ilegible = clase.contains("ilegible");
        if (clase == "ilegible") QVERIFY(QFile::setPermissions(bd_, {}));
        else if (clase == "carpeta ilegible") QVERIFY(QFile::setPermissions(carpeta, {}));
        else if (clase == "no es una base de datos") danarBaseDatos(bd_, kPrincipioBorrado);
        else danarBaseDatos(bd_, "PRODUCTOS");
        QList<Peticion> avisos;
        int ordenes = 0;
        const auto recorrer = [&] {
            // A user who goes ahead, whose every prompt is noted.
            struct Anotador : UsuarioQueSigue {
                QList<Peticion> vistas;
                Respuesta atender(const Peticion& p) override {
                    vistas << p;
                    return UsuarioQueSigue::atender(p);
                }
            } u;
            for (const QString& nombre : shell::MDI::ventanasRegistradas()) {
                pruebas::abrirRegistrada(nombre);
                ++ordenes;
                cerrarVentanas();
            }
            if (mdi->comandos().contains("Cambiar_usuario")) {
                mdi->ejecutarComando("Cambiar_usuario");
                ++ordenes;
            }
            // The start-up again on it (as after a restore or a change of database).
            shell::Iniciar_de_nuevo();
            ++ordenes;
            for (const Peticion& p : u.vistas)
                if (p.tipo == "mensaje" && (p.icono == Icono::Exclamacion || p.icono == Icono::Critico)) avisos << p;
        };
        if (ilegible) sinSaltarPermisos(recorrer);
        else recorrer();
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(bd_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qInfo("%d órdenes, %d avisos", ordenes, int(avisos.size()));
        QVERIFY(!avisos.isEmpty());
        for (const Peticion& p : avisos) {
            const QString a = p.titulo + ": " + p.texto;
            QVERIFY2(p.titulo == titulo, qPrintable("otro título: " + a));
            if (!ilegible) continue;
            QVERIFY2(p.texto.contains("no tiene permiso para leer", Qt::CaseInsensitive) && p.texto.contains(bd_),
                     qPrintable(a));
            QVERIFY2(!aconsejaRecuperar(p.texto), qPrintable(a));
        }
    }
};

PRUEBA_MAIN(PruebaCausaNombrada)
#include "prueba_causa_nombrada.moc"
