// Every job that writes a file under a name the user chose (the jobs of trabajos(), the table the
// walk over every command of the program checks), on a disk that fills up while the job writes:
// the job says the disk is full, and the file that had the name keeps every byte; nothing the job
// began is left in its folder.
//
// The disk fills up through the process's file-size limit: every write past it fails (its signal
// is noted, not fatal; the engine is told a full disk, as by the system's own), and from the
// first one that failed the disk measures no room left.
#include "apoyo_bd.h"
#include "platform/errores.h"
#include "prueba_main.h"
#include "trabajos_programa.h"
#include "vfs_fallos.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>

using namespace plataforma;

namespace {

volatile std::sig_atomic_t g_lleno = 0;
void alLlenarse(int) { g_lleno = 1; }

// A disk that fills up once a file reaches `limite` bytes (llenarA): put back as it was when it
// goes.
class DiscoQueSeLlena {
public:
    DiscoQueSeLlena() = default;
    DiscoQueSeLlena(const DiscoQueSeLlena&) = delete;
    DiscoQueSeLlena& operator=(const DiscoQueSeLlena&) = delete;
    ~DiscoQueSeLlena() {
        if (!armado_) return;
        robustez::FallosEscritura::limiteComoDiscoLleno(false);
        setrlimit(RLIMIT_FSIZE, &antes_);
        sigaction(SIGXFSZ, &senal_, nullptr);
        establecerMedidorEspacio({});
    }
    void llenarA(qint64 limite) {
        if (armado_) return;
        armado_ = true;
        g_lleno = 0;
        getrlimit(RLIMIT_FSIZE, &antes_);
        struct sigaction a {};
        a.sa_handler = alLlenarse;
        sigemptyset(&a.sa_mask);
        sigaction(SIGXFSZ, &a, &senal_);
        establecerMedidorEspacio([](const QString&) { return g_lleno ? qint64(4096) : qint64(1) << 40; });
        robustez::FallosEscritura::limiteComoDiscoLleno(true);
        rlimit l = antes_;
        l.rlim_cur = rlim_t(limite);
        setrlimit(RLIMIT_FSIZE, &l);
    }
    // Whether a write went past the limit.
    bool lleno() const { return g_lleno != 0; }

private:
    bool armado_ = false;
    rlimit antes_{};
    struct sigaction senal_ {};
};

}  // namespace

class PruebaDocumentoDiscoLleno : public PruebaTrabajos {
    Q_OBJECT

private slots:
    // Each job that writes a file under a name the user chose; those that write the working
    // database are passed over, counted.
    void documento_en_disco_lleno_data() {
        QTest::addColumn<QString>("trabajo");
        QStringList fuera;
        for (const Trabajo& t : trabajos()) {
            if (!t.conNombre()) {
                fuera << t.nombre;
                continue;
            }
            QTest::newRow(t.nombre) << QString(t.nombre);
        }
        qInfo("%d trabajos con un nombre elegido; pasados por alto %d, que escriben la base de datos en uso: %s",
              int(trabajos().size() - fuera.size()), int(fuera.size()), qPrintable(fuera.join(", ")));
    }
    // The job writes its file once on a disk with room (the earlier file), then again under the
    // same name on a disk that fills up at half that file's size: armed as the job begins, or,
    // for a job that writes the database before its file (a query's print writes its rows), once
    // it has. A job that takes no name that exists (it asks for another one) writes the second
    // time under a new name. Either way the message says the disk is full, the earlier file is
    // as it was, byte for byte, and the folder holds nothing more.
    void documento_en_disco_lleno() {
        QFETCH(QString, trabajo);
        const Trabajo* t = ::trabajo(trabajo);
        QVERIFY(t);
        struct Motor {
            Motor() { robustez::FallosEscritura::instalar(); }
            ~Motor() { robustez::FallosEscritura::desinstalar(); }
        } motor;
        preparar(*t);
        if (QTest::currentTestFailed()) return;
        const QString destino = destinoDe(*t);
        const QString salida = QFileInfo(destino).absolutePath();
        bool escribeAntes = false;
        QList<Peticion> m = ejecutar(*t, destino, [&] { escribeAntes = true; });
        if (QTest::currentTestFailed()) return;
        QVERIFY2(QFileInfo(destino).isFile(), qPrintable(textos(m)));
        const QByteArray antes = leerFichero(destino);
        const QStringList enLaCarpeta = contenido(salida);
        QVERIFY(antes.size() > 1024);

        bool llenado = false;
        auto enDiscoLleno = [&](const QString& nombre) {
            // The windows the run before closed go first: the job's own opens anew.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            DiscoQueSeLlena disco;
            const qint64 limite = antes.size() / 2;
            if (!escribeAntes) disco.llenarA(limite);
            otraVez_ = true;
            const QList<Peticion> r = ejecutar(*t, nombre, [&] { disco.llenarA(limite); });
            otraVez_ = false;
            llenado = disco.lleno();
            return r;
        };
        m = enDiscoLleno(destino);
        if (QTest::currentTestFailed()) return;
        QString nombre = destino;
        if (!llenado) {
            // Nothing written: the job asked for another name.
            QVERIFY2(textos(m).contains("ya existe", Qt::CaseInsensitive), qPrintable(textos(m)));
            QCOMPARE(leerFichero(destino), antes);
            nombre = salida + "/otro-" + t->fichero;
            m = enDiscoLleno(nombre);
            if (QTest::currentTestFailed()) return;
        }
        QVERIFY2(llenado, qPrintable("el disco no se ha llenado: " + textos(m)));
        QVERIFY2(textos(m).contains("el disco está lleno", Qt::CaseInsensitive), qPrintable(textos(m)));
        QVERIFY2(leerFichero(destino) == antes,
                 qPrintable(QString("el fichero anterior (%1 bytes) tiene ahora %2 bytes")
                                .arg(antes.size())
                                .arg(QFileInfo(destino).size())));
        QVERIFY(nombre == destino || !QFileInfo::exists(nombre));
        QCOMPARE(contenido(salida), enLaCarpeta);
        qInfo("%s", nombre == destino ? "escrito sobre el fichero anterior"
                                      : "no toma un nombre que existe: escrito con otro, junto al anterior");
    }
};

PRUEBA_MAIN(PruebaDocumentoDiscoLleno)
#include "prueba_documento_disco_lleno.moc"
