// Every writer of the program (the jobs of trabajos(), the table the walk over every command of the
// program checks: the files the user names, the settings, the per-user key store, the files named
// after another: the import's log, the kept-apart archive), on a disk that
// fills up while the job writes and with the temporary folder full: the job says the disk is full,
// and the file that had the name keeps every byte; nothing the job began is left in its folder.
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
#include <QRegularExpression>
#include <optional>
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
    // Each writer of the program's one table (trabajos()) but those that write the working
    // database (passed over, counted), under each condition: a disk that fills up while it writes
    // (the process's size limit), and a full temporary folder. Each run takes its share of them.
    void documento_en_disco_lleno_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<QString>("condicion");
        QStringList fuera;
        int escritores = 0;
        for (const Trabajo& t : trabajos()) {
            if (t.escribeLaBase()) {
                fuera << t.nombre;
                continue;
            }
            // The writers are shared out between the runs of the program (PRUEBA_PARTE of PRUEBA_PARTES).
            if (esDeEstaParte(escritores++))
                for (const char* c : {"límite de tamaño", "temporal lleno"})
                    QTest::addRow("%s, %s", t.nombre, c) << QString(t.nombre) << QString(c);
        }
        qInfo("%d escritores (con un nombre elegido o de un fichero del programa); pasados por alto %d, que escriben "
              "la base de datos en uso: %s",
              escritores, int(fuera.size()), qPrintable(fuera.join(", ")));
        int derivados = 0;
        for (const Trabajo& t : trabajos()) derivados += t.derivado();
        qInfo("de ellos, %d con un nombre derivado del que se elige (su fichero donde cae, junto a él)", derivados);
    }
    // The writer writes its file once on a disk with room (the earlier file), then again under
    // the same name under the condition: a disk that fills up at half that file's size (armed as
    // the job begins, or, for a job that writes the database before its file, once it has), or
    // the system's temporary folder full (a memory disk filled up, TMPDIR). A job that takes no
    // name that exists (it asks for another one) writes the second time under a new name. Either
    // the writer refuses, its message naming the cause ("lleno"), the earlier file as it was,
    // byte for byte, and the folder holding nothing more; or (a writer that needs no temporary
    // folder) it writes the whole file.
    void documento_en_disco_lleno() {
        QFETCH(QString, trabajo);
        QFETCH(QString, condicion);
        const Trabajo* t = ::trabajo(trabajo);
        QVERIFY(t);
        struct Motor {
            Motor() { robustez::FallosEscritura::instalar(); }
            ~Motor() { robustez::FallosEscritura::desinstalar(); }
        } motor;
        const bool temporal = condicion == "temporal lleno";
        std::optional<MontajeAjeno> lleno;
        if (temporal) {
            lleno.emplace(QString(), e_->ruta("temporal-lleno"));
            if (!lleno->ok()) QSKIP(qPrintable("no se puede montar una carpeta temporal llena: " + lleno->motivo()));
        }
        preparar(*t);
        if (QTest::currentTestFailed()) return;
        if (trabajo == "exportar consulta") {
            // More rows than the workbook's scratch files take under the limit.
            QString filas;
            for (int i = 0; i < 400; ++i)
                filas += QString("INSERT INTO CLIENTES (IdClientes, nombre) VALUES (%1, 'Cliente %2 número %1');").arg(100 + i).arg(QString::number(i * 7919 % 10007, 36));
            EntornoPrueba::ejecutarSql(bd_, filas);
        }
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
        QByteArray previo = antes;
        auto enCondicion = [&](const QString& nombre) {
            // The windows the run before closed go first: the job's own opens anew.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            DiscoQueSeLlena disco;
            const qint64 limite = antes.size() / 2;
            const QByteArray tmp = qgetenv("TMPDIR");
            if (temporal) qputenv("TMPDIR", QFile::encodeName(lleno->ruta({})));
            else if (!escribeAntes) disco.llenarA(limite);
            otraVez_ = true;
            const QList<Peticion> r = ejecutar(*t, nombre, [&] {
                // What the file holds as the writer begins (the log-in's re-hash finds its key in clear).
                previo = leerFichero(destino);
                if (!temporal) disco.llenarA(limite);
            });
            otraVez_ = false;
            qputenv("TMPDIR", tmp);
            llenado = temporal || disco.lleno();
            return r;
        };
        m = enCondicion(destino);
        if (QTest::currentTestFailed()) return;
        QString nombre = destino;
        if (textos(m).contains("ya existe", Qt::CaseInsensitive) && leerFichero(destino) == antes) {
            // Nothing written: the job asked for another name.
            nombre = salida + "/otro-" + t->fichero;
            m = enCondicion(nombre);
            if (QTest::currentTestFailed()) return;
        }
        QVERIFY2(llenado, qPrintable("el disco no se ha llenado: " + textos(m)));
        static const QRegularExpression kFallo("no se ha(n)? podido|no se puede", QRegularExpression::CaseInsensitiveOption);
        // A file named after another that never replaces an earlier one (the kept-apart archive) is
        // written under the next name it gives, which the message names.
        if (t->derivado())
            for (const QString& f : contenido(salida))
                if (!enLaCarpeta.contains(f) && textos(m).contains("'" + QDir(salida).filePath(f) + "'"))
                    nombre = QDir(salida).filePath(f);
        if (temporal && (!textos(m).contains(kFallo) || nombre != destino)) {
            // Written without the temporary folder: whole (as large as the one written with room),
            // the earlier file as it was.
            QVERIFY2(nombre == destino || leerFichero(destino) == previo, qPrintable(textos(m)));
            const qint64 escrito = QFileInfo(nombre).size();
            QVERIFY2(escrito * 4 >= antes.size() * 3,
                     qPrintable(QString("escrito con la carpeta temporal llena: %1 bytes, %2 con sitio: %3")
                                    .arg(escrito)
                                    .arg(antes.size())
                                    .arg(textos(m))));
            QStringList esperado = enLaCarpeta;
            if (nombre != destino) esperado << QFileInfo(nombre).fileName();
            esperado.sort();
            QCOMPARE(contenido(salida), esperado);
            qInfo("escrito entero sin la carpeta temporal%s", nombre == destino ? "" : qPrintable(": " + nombre));
            return;
        }
        QVERIFY2(textos(m).contains(temporal ? "lleno" : "el disco está lleno", Qt::CaseInsensitive), qPrintable(textos(m)));
        // A file named after another is written beside a job of its own (the import, the backup): that
        // job may have been done, but the file's failure is told.
        if (t->derivado())
            QVERIFY2(textos(m).contains(kFallo), qPrintable(textos(m)));
        else
            QVERIFY2(!textos(m).contains("con éxito") && !textos(m).contains("correctamente"), qPrintable(textos(m)));
        QVERIFY2(leerFichero(destino) == previo,
                 qPrintable(QString("el fichero anterior (%1 bytes) tiene ahora %2 bytes: %3")
                                .arg(previo.size())
                                .arg(QFileInfo(destino).size())
                                .arg(textos(m))));
        QVERIFY(nombre == destino || !QFileInfo::exists(nombre));
        QCOMPARE(contenido(salida), enLaCarpeta);
        if (t->derivado()) qInfo("%s", qPrintable(textos(m)));
        qInfo("%s", nombre == destino ? "escrito sobre el fichero anterior"
                                      : "no toma un nombre que existe: escrito con otro, junto al anterior");
    }
};

PRUEBA_MAIN(PruebaDocumentoDiscoLleno)
#include "prueba_documento_disco_lleno.moc"
