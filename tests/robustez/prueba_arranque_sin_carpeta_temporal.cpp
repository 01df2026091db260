// The program starts when its private scratch folder cannot be made in the system's temporary
// folder: a disk with bytes but no file left to make (its table of files full), a disk with no
// byte left, and a limit on the size of the files the program may write too small for the
// folder's marker (its signal ignored). The program starts, or says once that the temporary
// folder cannot be used; it leaves no folder there and no record of one; and a job that then needs
// scratch space (a backup) tells why it cannot work, naming the cause, never the database.
//
// Each temporary folder is a memory file system of its own, mounted in a mount namespace of the
// test's own (entered before the toolkit starts any thread), so the machine's mounts stay as they
// were.
#include "arranque_administrador.h"
#include "db_admin/copia_seguridad.h"
#include "entorno.h"
#include "limites_disco.h"
#include "platform/carpeta_privada.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "recorrido_ordenes.h"
#include "ventanas_registro.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QDir>
#include <QMap>
#include <csignal>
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
    const char* opciones;
    Lleno lleno;
    rlim_t limite;  // RLIM_INFINITY: none
};
const Caso kCasos[] = {
    {"sin ficheros libres", "size=1m,nr_inodes=16,mode=0700", Lleno::Ficheros, RLIM_INFINITY},
    {"sin bytes libres", "size=64k,mode=0700", Lleno::Bytes, RLIM_INFINITY},
    {"limite de 16 bytes", "size=4m,mode=0700", Lleno::Nada, 16},
};

// The temporary folders, mounted before main() and gone with the process.
struct Discos {
    QByteArray base;
    QMap<QString, QByteArray> rutas;  // by case
    QString motivo;                   // why there are none
    Discos() {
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
            if (::mkdir(ruta.constData(), 0700) != 0 || ::mount("tmpfs", ruta.constData(), "tmpfs", 0, c.opciones) != 0) {
                motivo = QString("mount %1: ").arg(c.nombre) + QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            llenar(ruta, c.lleno);
            rutas.insert(c.nombre, ruta);
        }
    }
    ~Discos() {
        for (const QByteArray& r : std::as_const(rutas)) ::umount2(r.constData(), MNT_DETACH);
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

}  // namespace

class PruebaArranqueSinCarpetaTemporal : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;
    QByteArray tmpdir_;

private slots:
    void initTestCase() {
        QVERIFY2(g_discos.motivo.isEmpty(), qPrintable(g_discos.motivo));
        tmpdir_ = qgetenv("TMPDIR");
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos("base.mdb");
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS");
        prepararProgramaEntero();
        entorno_->apuntarBaseDatos(bd_);
    }
    void cleanup() {
        if (tmpdir_.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", tmpdir_);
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
    }

    void arranque_sin_carpeta_temporal() {
        QFETCH(QString, caso);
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
        QCOMPARE(QDir::tempPath(), temporal);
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
            if (!p.texto.contains(QDir::toNativeSeparators(temporal)) && !p.texto.contains(QDir::tempPath()))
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
        qInfo("%s: arrancado %d, %d mensajes al arrancar; la copia dice: %s", qPrintable(caso), int(arrancado),
              int(dichos.size()), qPrintable(dice.join(" | ").left(400)));
        for (const QString& f : std::as_const(fallos)) qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QString::number(fallos.size()) + " fallos (arriba)"));
    }
};

PRUEBA_MAIN(PruebaArranqueSinCarpetaTemporal)
#include "prueba_arranque_sin_carpeta_temporal.moc"
