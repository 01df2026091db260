// The program starts when its private scratch folder cannot be made in the system's temporary
// folder: a disk with bytes but no file left to make (its table of files full), a disk with no
// byte left, a limit on the size of the files the program may write too small for the folder's
// marker (its signal ignored), and a temporary folder that does not exist (removed, or a disk not
// mounted). The program starts, or says once that the temporary folder cannot be used, naming it;
// it leaves no folder there, nothing in the current folder and no record of one; and a job that
// then needs scratch space (a backup) tells why it cannot work, naming the cause, never the
// database.
//
// Each temporary folder is a memory file system of its own, mounted in a mount namespace of the
// test's own (entered before the toolkit starts any thread), so the machine's mounts stay as they
// were.
//
// The program also starts, or ends naming the file, within seconds when a settings file is no file
// it can read: Fichero.INI or the per-user store a named pipe or a folder, the store without
// permission to read it. Those starts run in a child process (this program again, running the
// program's start-up as main() does, telling each prompt on its output), which is killed when it
// keeps waiting.
#include "arranque_administrador.h"
#include "db_admin/copia_seguridad.h"
#include "entorno.h"
#include "limites_disco.h"
#include "platform/ajustes_usuario.h"
#include "platform/carpeta_privada.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/ini.h"
#include "platform/programa.h"
#include "sesion/claves.h"
#include "prueba_main.h"
#include "recorrido_ordenes.h"
#include "ventanas_registro.h"
#include "shell/aplicacion.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plataforma;

namespace {

// The cases, each a temporary folder of its own: its mount options, and how it is filled.
enum class Lleno { Ficheros, Bytes, Nada };
struct Caso {
    const char* nombre;
    const char* opciones;  // none: the folder does not exist
    Lleno lleno;
    rlim_t limite;  // RLIM_INFINITY: none
};
const Caso kCasos[] = {
    {"sin ficheros libres", "size=1m,nr_inodes=16,mode=0700", Lleno::Ficheros, RLIM_INFINITY},
    {"sin bytes libres", "size=64k,mode=0700", Lleno::Bytes, RLIM_INFINITY},
    {"limite de 16 bytes", "size=4m,mode=0700", Lleno::Nada, 16},
    {"carpeta que no existe", nullptr, Lleno::Nada, RLIM_INFINITY},
};

// The settings files that are no file the program can read: which file, and what stands at its name.
enum class Ajuste { Ini, Almacen };
enum class Forma { Tuberia, Carpeta, SinPermiso };
struct CasoAjustes {
    const char* nombre;
    Ajuste fichero;
    Forma forma;
};
const CasoAjustes kAjustes[] = {
    {"Fichero.INI tuberia", Ajuste::Ini, Forma::Tuberia},
    {"Fichero.INI carpeta", Ajuste::Ini, Forma::Carpeta},
    {"almacen tuberia", Ajuste::Almacen, Forma::Tuberia},
    {"almacen carpeta", Ajuste::Almacen, Forma::Carpeta},
    {"almacen sin permiso", Ajuste::Almacen, Forma::SinPermiso},
};

// The child's environment: the program folder and the settings folder it starts on.
const char* const kHijoPrograma = "ARRANQUE_HIJO_PROGRAMA";
const char* const kHijoAjustes = "ARRANQUE_HIJO_AJUSTES";
// How long a child's start may take before it counts as waiting for good.
constexpr int kEsperaHijo = 20000;

// The temporary folders, mounted before main() and gone with the process.
struct Discos {
    QByteArray base;
    QMap<QString, QByteArray> rutas;  // by case
    QString motivo;                   // why there are none
    Discos() {
        if (qEnvironmentVariableIsSet(kHijoPrograma)) return;  // a child: it mounts nothing
        const QByteArray tmp = qEnvironmentVariableIsSet("TMPDIR") ? qgetenv("TMPDIR") : QByteArray("/tmp");
        base = tmp + "/arranque-sin-temporal-" + QByteArray::number(::getpid());
        if (::mkdir(base.constData(), 0700) != 0) {
            motivo = "mkdir: " + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        motivo = pruebas::enEspacioDeMontajePropio();
        if (!motivo.isEmpty()) return;
        int n = 0;
        for (const Caso& c : kCasos) {
            const QByteArray ruta = base + "/" + QByteArray::number(++n);
            if (!c.opciones) {
                rutas.insert(c.nombre, ruta);  // never made
                continue;
            }
            if (::mkdir(ruta.constData(), 0700) != 0 || ::mount("tmpfs", ruta.constData(), "tmpfs", 0, c.opciones) != 0) {
                motivo = QString("mount %1: ").arg(c.nombre) + QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            llenar(ruta, c.lleno);
            rutas.insert(c.nombre, ruta);
        }
    }
    ~Discos() {
        for (const QByteArray& r : std::as_const(rutas)) ::umount2(r.constData(), MNT_DETACH);  // (harmless when none)
        if (!base.isEmpty()) QDir(QString::fromLocal8Bit(base)).removeRecursively();
    }
    static void llenar(const QByteArray& ruta, Lleno lleno) {
        if (lleno == Lleno::Ficheros) {
            // Empty files until the disk makes no more: its bytes stay free.
            for (int i = 0; i < 100000; ++i) {
                const int fd = ::open((ruta + "/f" + QByteArray::number(i)).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                if (fd < 0) break;
                ::close(fd);
            }
        } else if (lleno == Lleno::Bytes) {
            pruebas::llenarHastaElFinal(ruta + "/relleno");
        }
    }
};
Discos g_discos;


QStringList carpetasDelPrograma(const QString& carpeta) {
    return QDir(carpeta).entryList({".restaurante-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

QString principal(const Peticion& p) {
    QString t;
    separarDetalle(p.texto, &t, nullptr);
    return t;
}

// What blames the database for a failure that is not the database's.
bool culpaALaBase(const QString& texto) {
    return texto.contains("No se ha podido abrir la base de datos") ||
           texto.contains("El disco donde está la base de datos") || texto.contains(textoBaseDanada().left(40)) ||
           texto.contains("La base de datos ha dado un error");
}

// What a child tells of its start: each prompt ("pregunta|kind|title|text", the text on one line)
// and how it ended ("fin|ventana", "fin|sin ventana", "fin|terminado|code").
class Narrador : public Interlocutor {
public:
    Respuesta atender(const Peticion& p) override {
        QString texto;
        separarDetalle(p.texto, &texto, nullptr);
        texto.replace('\r', "").replace('\n', "\\n");
        std::printf("pregunta|%s|%s|%s\n", p.tipo.toUtf8().constData(), p.titulo.toUtf8().constData(),
                    texto.toUtf8().constData());
        std::fflush(stdout);
        // A user who goes ahead: a message accepted, a key or a choice not given.
        if (p.tipo == "mensaje") return Respuesta::boton_(p.botones == Botones::Aceptar ? Boton::Aceptar : Boton::Cancelar);
        return Respuesta::cancelar();
    }
};

void finHijo(const QByteArray& como) {
    std::printf("fin|%s\n", como.constData());
    std::fflush(stdout);
    olvidarCarpetaTemporal();
    std::_Exit(0);
}

// The child: the program's start as main() runs it (its application, the program and settings
// folders the parent names), with the rights of an ordinary user.
int arranqueHijo(int argc, char** argv) {
    shell::Aplicacion app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QApplication::setQuitOnLastWindowClosed(false);
    establecerCarpetaPrograma(qEnvironmentVariable(kHijoPrograma));
    establecerCarpetaAjustes(qEnvironmentVariable(kHijoAjustes));
    prepararProgramaEntero();
    Narrador narrador;
    instalarInterlocutor(&narrador);
    establecerTerminador([](int codigo) { finHijo("terminado|" + QByteArray::number(codigo)); });
    sinSaltarPermisos([] { shell::Main(); });
    finHijo(shell::MDI::existente() ? "ventana" : "sin ventana");
    return 0;
}

}  // namespace

class PruebaArranqueSinCarpetaTemporal : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;
    QByteArray tmpdir_;
    QString actual_;  // the current folder the test began in

    // A start with a settings file that is no file the program can read (a row of
    // arranque_sin_carpeta_temporal), in a child process killed when it keeps waiting: it goes
    // on, or ends, within seconds, having named the file and the cause under the settings file's
    // title.
    void ajusteIlegible(const CasoAjustes& a) {
        const QString programa = entorno_->ruta(QString("programa %1").arg(a.nombre));
        const QString ajustes = programa + "/ajustes";
        QVERIFY(QDir().mkpath(ajustes));
        const QString ini = programa + "/Fichero.INI";
        const QString almacen = ajustes + "/" + kAplicacionAjustes + ".ini";
        const QString fichero = a.fichero == Ajuste::Ini ? ini : almacen;
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Servidor]\r\nLocalizacion=" + bd_.toUtf8() + "\r\n");
        }
        {
            // The store holds an access key: one the program cannot read is never passed over unsaid.
            QSettings s(almacen, QSettings::IniFormat);
            s.setValue(acceso::kSeccionClaves + "/" + acceso::kEntradaAcceso, acceso::hashClave("secreta"));
            s.sync();
            QCOMPARE(s.status(), QSettings::NoError);
        }
        if (a.forma != Forma::SinPermiso) QVERIFY(QFile::remove(fichero));
        const QByteArray nombre = QFile::encodeName(fichero);
        switch (a.forma) {
        case Forma::Tuberia: QCOMPARE(::mkfifo(nombre.constData(), 0600), 0); break;
        case Forma::Carpeta: QCOMPARE(::mkdir(nombre.constData(), 0700), 0); break;
        case Forma::SinPermiso: QCOMPARE(::chmod(nombre.constData(), 0), 0); break;
        }

        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(kHijoPrograma, programa);
        entorno.insert(kHijoAjustes, ajustes);
        hijo.setProcessEnvironment(entorno);
        hijo.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(hijo.waitForStarted(10000), qPrintable(hijo.errorString()));
        const bool acabado = hijo.waitForFinished(kEsperaHijo);
        if (!acabado) {
            hijo.kill();
            hijo.waitForFinished(10000);
        }
        const QStringList lineas = QString::fromUtf8(hijo.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QStringList fallos;
        if (!acabado) fallos << QString("el arranque sigue esperando a los %1 s").arg(kEsperaHijo / 1000);
        else if (hijo.exitStatus() != QProcess::NormalExit) fallos << "el arranque termina por una señal";
        // The cause, as it is: what stands at the file's name, or the permission it lacks.
        const QString causa = a.forma == Forma::Tuberia  ? QString("no es un fichero, sino una tubería con nombre")
                              : a.forma == Forma::Carpeta ? QString("no es un fichero, sino una carpeta")
                                                          : QString("no tiene permiso para leerlo");
        int nombrado = 0, preguntas = 0;
        QString fin;
        for (const QString& l : lineas) {
            const QStringList c = l.split('|');
            if (c.value(0) == "fin") fin = c.mid(1).join(' ');
            if (c.value(0) != "pregunta") continue;
            ++preguntas;
            if (c.value(2) == kTituloFicheroIni && c.mid(3).join('|').contains("'" + QDir::toNativeSeparators(fichero) + "'")) {
                ++nombrado;
                if (!c.mid(3).join('|').contains(causa)) fallos << "el arranque no dice la causa: " + c.mid(3).join('|').left(300);
            }
            // After Fichero.INI is named the start goes on, and asks the access key the store holds.
            else if (!(c.value(1) == "Preguntar_Password" && a.fichero == Ajuste::Ini && nombrado == 1))
                fallos << "el arranque dice: " + c.mid(1).join(" | ").left(200);
        }
        if (acabado && fin.isEmpty()) fallos << "el arranque acaba sin decir cómo: " + QString::fromUtf8(hijo.readAllStandardError()).right(300);
        if (nombrado != 1) fallos << QString("el fichero se nombra %1 veces: %2").arg(nombrado).arg(fichero);
        qInfo("%s: %d preguntas, %s", a.nombre, preguntas, qPrintable(fin.isEmpty() ? QString("sin acabar") : fin));
        for (const QString& f : std::as_const(fallos)) qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " fallos (arriba)"));
    }

private slots:
    void initTestCase() {
        QVERIFY2(g_discos.motivo.isEmpty(), qPrintable(g_discos.motivo));
        tmpdir_ = qgetenv("TMPDIR");
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos("base.mdb");
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS");
        prepararProgramaEntero();
        entorno_->apuntarBaseDatos(bd_);
        actual_ = QDir::currentPath();
    }
    void cleanup() {
        if (tmpdir_.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", tmpdir_);
        QDir::setCurrent(actual_);
        olvidarCarpetaTemporal();
        {
            robustez::Libre c;
            if (shell::MDI::existente()) robustez::cerrarVentanasAbiertas(shell::MDI::existente());
            shell::MDI::descargar();
        }
        cerrarConexionesLibres();
    }
    void cleanupTestCase() { entorno_.reset(); }

    void arranque_sin_carpeta_temporal_data() {
        QTest::addColumn<QString>("caso");
        for (const Caso& c : kCasos) QTest::newRow(c.nombre) << QString(c.nombre);
        for (const CasoAjustes& a : kAjustes) QTest::newRow(a.nombre) << QString(a.nombre);
    }

    void arranque_sin_carpeta_temporal() {
        QFETCH(QString, caso);
        for (const CasoAjustes& a : kAjustes)
            if (caso == a.nombre) return ajusteIlegible(a);
        const Caso* c = nullptr;
        for (const Caso& k : kCasos)
            if (caso == k.nombre) c = &k;
        QVERIFY(c);
        const QString temporal = QString::fromLocal8Bit(g_discos.rutas.value(caso));
        const QStringList antes = QDir(temporal).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QStringList registros = QDir(carpetaRegistroTemporales()).entryList(QDir::Files | QDir::Hidden);
        // Nothing made the run's scratch folder yet (the test's own set-up included): the start makes it.
        QVERIFY2(carpetaTemporalHecha().isEmpty(), qPrintable(carpetaTemporalHecha()));

        // The start, and a backup made as the user makes it, with the system's temporary folder there.
        qputenv("TMPDIR", QFile::encodeName(temporal));
        if (c->opciones) QCOMPARE(QDir::tempPath(), temporal);
        else QVERIFY(!QFileInfo::exists(temporal));
        // Started from a folder of its own, where nothing may land.
        const QString actual = entorno_->ruta(QString("actual %1").arg(caso));
        QVERIFY(QDir().mkpath(actual));
        QVERIFY(QDir::setCurrent(actual));
        const QString zip = entorno_->ruta(QString("copia-%1.zip").arg(QTest::currentDataTag()).replace(' ', '_'));
        QList<Peticion> dichos, dichosCopia;  // the messages of the start, and of the job
        bool arrancado = false;
        bdadmin::ResultadoCopia r;
        {
            recorrido::Contestador c1;
            pruebas::LimiteTamano limite(c->limite, true);
            shell::Main();
            arrancado = shell::MDI::existente() != nullptr;
            dichos = c1.mensajes();
        }
        {
            recorrido::Contestador c2;
            pruebas::LimiteTamano limite(c->limite, true);
            ejecutarOrdenDelUsuario([&] { r = bdadmin::crearCopiaSeguridad(bd_, zip); });
            dichosCopia = c2.mensajes();
        }
        cerrarConexionesLibres();

        QStringList fallos;
        // The start: the program's window, or one message that names the temporary folder.
        if (dichos.size() > 1) fallos << QString("el arranque dice %1 mensajes").arg(dichos.size());
        for (const Peticion& p : dichos)
            if (!p.texto.contains(QDir::toNativeSeparators(temporal)) &&
                (QDir::tempPath().isEmpty() || !p.texto.contains(QDir::tempPath())))
                fallos << "el arranque dice algo que no nombra la carpeta temporal: " + principal(p).left(150);
        if (!arrancado && dichos.isEmpty()) fallos << "el programa no arranca y no dice por qué";
        // Nothing left behind: no scratch folder there, no record of one.
        const QStringList despues = QDir(temporal).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& f : despues)
            if (!antes.contains(f)) fallos << "queda en la carpeta temporal: " + f;
        if (QDir(carpetaRegistroTemporales()).entryList(QDir::Files | QDir::Hidden) != registros)
            fallos << "queda un registro de carpeta temporal";
        // The job: it fails, saying why in words that name the cause and never the database.
        QStringList dice;
        for (const Peticion& p : std::as_const(dichosCopia)) dice << principal(p);
        if (r.estado != bdadmin::ResultadoCopia::Correcto && !r.detalle.isEmpty()) dice << r.detalle;
        if (r.estado == bdadmin::ResultadoCopia::Correcto) fallos << "la copia se hace sin carpeta temporal";
        else if (dice.isEmpty()) fallos << "la copia falla sin decir por qué";
        for (const QString& t : std::as_const(dice)) {
            if (culpaALaBase(t)) fallos << "la copia culpa a la base de datos: " + t.left(200);
            const bool nombra = c->limite != RLIM_INFINITY ? t.contains("tamaño máximo")
                                                           : t.contains(QDir::toNativeSeparators(temporal));
            if (!nombra) fallos << "la copia no nombra la causa: " + t.left(200);
        }
        for (const QString& f : carpetasDelPrograma(temporal)) fallos << "carpeta dejada: " + f;
        for (const QString& f : QDir(actual).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            fallos << "queda en la carpeta actual: " + f;
        qInfo("%s: arrancado %d, %d mensajes al arrancar; la copia dice: %s", qPrintable(caso), int(arrancado),
              int(dichos.size()), qPrintable(dice.join(" | ").left(400)));
        for (const QString& f : std::as_const(fallos)) qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " fallos (arriba)"));
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    if (qEnvironmentVariableIsSet(kHijoPrograma)) return arranqueHijo(argc, argv);
    QApplication app(argc, argv);
    plataforma::establecerFuentePrograma();
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QApplication::setQuitOnLastWindowClosed(false);
    vigilarReglasDelPrograma();
    PruebaArranqueSinCarpetaTemporal prueba;
    return QTest::qExec(&prueba, argc, argv);
}
#include "prueba_arranque_sin_carpeta_temporal.moc"
