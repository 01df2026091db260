#include "clases_registro.h"
#include "entorno.h"
#include "platform/bd.h"
#include "platform/esquema.h"
#include "prueba_main.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <random>

using namespace plataforma;

// A process killed (SIGKILL) in the middle of its saves leaves a file that opens sound, with
// every record of every multi-table kind holding all of its child rows or none of them.
//
// Each kind of robustez::clasesRegistro() gets its own database; a helper program saves records
// of that kind in a loop and is killed at a random moment after its first save, again and again;
// after each kill the file is opened as the program opens it and checked. The test run kills
// each loop twice; RESTAURANTE_CIERRES=N kills each N times (the long form).
class PruebaCierreBrusco : public QObject {
    Q_OBJECT

    static int cierres() {
        bool ok = false;
        const int n = qEnvironmentVariableIntValue("RESTAURANTE_CIERRES", &ok);
        return ok && n > 0 ? n : 2;
    }

    EntornoPrueba entorno_;
    QString base_;  // the shared test data, copied for each kind

private slots:
    void initTestCase() { base_ = entorno_.crearBaseDatosConDatos("base.mdb"); }

    void cierre_brusco_data() {
        QTest::addColumn<QString>("clase");
        for (const robustez::ClaseRegistro& c : robustez::clasesRegistro()) QTest::newRow(qPrintable(c.nombre)) << c.nombre;
    }

    void cierre_brusco() {
        QFETCH(QString, clase);
        const robustez::ClaseRegistro* c = robustez::claseRegistro(clase);
        QVERIFY(c);
        const QString ruta = entorno_.ruta(clase + ".mdb");
        QVERIFY(QFile::copy(base_, ruta));
        if (!c->preparacion.isEmpty()) EntornoPrueba::ejecutarSql(ruta, c->preparacion);
        qint64 desde = 0;
        {
            ConexionBD bd(ruta);
            desde = bd.valor(c->sqlMaximo).toLongLong();
        }
        std::mt19937 azar(std::random_device{}());
        const int n = cierres();
        QElapsedTimer reloj;
        reloj.start();
        int registros = 0;
        int comprobados = 0;
        int interrumpidas = 0;  // kills that left a transaction half written (a hot journal)
        for (int k = 0; k < n; ++k) {
            QProcess p;
            p.start(GUARDAR_EN_BUCLE, {ruta, clase, QString::number(k + 1)});
            QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
            QByteArray salida;
            while (!salida.contains("listo") && p.state() == QProcess::Running) {
                p.waitForReadyRead(10000);
                salida += p.readAllStandardOutput();
            }
            QVERIFY2(salida.contains("listo"), qPrintable(QString::fromUtf8(p.readAllStandardError())));
            QThread::usleep(std::uniform_int_distribution<unsigned>(0, 40000)(azar));
            p.kill();  // SIGKILL
            QVERIFY(p.waitForFinished(10000));
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
            if (QFile::exists(ruta + "-journal") && QFileInfo(ruta + "-journal").size() > 0) ++interrumpidas;
            // Taken as the program takes such a file: its check undoes an interrupted transaction
            // (no connection of the program does), then it is opened as the program opens it.
            cerrarConexionesLibres();
            const ComprobacionBD comprobacion = comprobarBaseDatos(ruta, Lectura::Esquema);
            QVERIFY2(comprobacion.correcta(), qPrintable(comprobacion.motivo()));
            QVERIFY(!escrituraAMedias(ruta));
            ConexionBD bd(ruta);
            QCOMPARE(bd.valor("PRAGMA integrity_check").toString(), QString("ok"));
            QSqlQuery q = bd.consulta(c->sqlRegistros);
            registros = 0;
            while (q.next()) {
                const qint64 id = q.value(0).toLongLong();
                const QString nombre = q.value(1).toString();
                const QList<int> esperados = robustez::hijosDelNombre(nombre);
                QVERIFY2(!esperados.isEmpty(), qPrintable(nombre));
                const QList<int> hallados = c->contarHijos(bd, id);
                if (hallados != esperados) {
                    QStringList h;
                    for (int x : hallados) h << QString::number(x);
                    QFAIL(qPrintable(QString("%1 %2 (%3) tiene %4 tras el cierre %5").arg(clase).arg(id).arg(nombre, h.join('/')).arg(k + 1)));
                }
                ++registros;
                ++comprobados;
            }
            QCOMPARE(c->huerfanos(bd, desde), 0);
        }
        qInfo("%s: %d cierres (%d con una transacción a medias), %d registros al final, %d comprobaciones, %lld ms",
              qPrintable(clase), n, interrumpidas, registros, comprobados, qint64(reloj.elapsed()));
        QVERIFY(registros > 0);
    }

    void clases_pendientes() {
        // The kinds without an entry yet are listed; none of them is silently dropped.
        for (const QString& p : robustez::clasesPendientes()) QVERIFY(!robustez::claseRegistro(p));
    }
};

PRUEBA_MAIN(PruebaCierreBrusco)
#include "prueba_cierre_brusco.moc"
