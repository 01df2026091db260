// The last line behind every command's own handling: an error that still gets out of the
// handling of an event is shown and logged by the application, and the program goes on. And no
// machine state ends it: a write past the system's file-size limit is an error it names.
#include "guion.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/ini.h"
#include "platform/ordenes.h"
#include "shell/aplicacion.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>

using namespace plataforma;

namespace {

// The size limit the writer runs under (the system's own, RLIMIT_FSIZE), in bytes.
constexpr rlim_t kLimite = 1048576;
// The settings file's earlier contents.
const QByteArray kAnterior = "[General]\r\nMoneda=€\r\nNombre_Centro=Escuela\r\n";

// The writer, in a process of its own started as the program starts (its application object
// made), with the signal of a write past the limit as the system sets it: the settings written
// with a value larger than the limit, then with a small one. What each write told goes to the
// standard output.
int escritorLimitado(const QString& carpeta) {
    const QString ini = carpeta + "/Fichero.INI";
    QString error;
    const bool grande = EscribirEnIni("General", "Nombre_Rte", QString(int(kLimite) + 4096, QChar('x')), ini, &error);
    std::printf("grande: %s\n%s\n", grande ? "escrito" : "rechazado", qPrintable(error));
    error.clear();
    const bool pequeno = EscribirEnIni("General", "Nombre_Rte", "Casa Pepe", ini, &error);
    std::printf("pequeño: %s\n%s\n", pequeno ? "escrito" : "rechazado", qPrintable(error));
    std::fflush(stdout);
    return 0;
}

}  // namespace

class PruebaAplicacion : public QObject {
    Q_OBJECT

private slots:
    // A button whose handler lets a database error out: the click is told, logged and the
    // program (and the button) go on.
    void error_de_un_boton() {
        QPushButton boton("Imprimir");
        int pulsaciones = 0;
        connect(&boton, &QPushButton::clicked, this, [&] {
            ++pulsaciones;
            throw ErrorBD("database is locked Unable to fetch row", "5");
        });
        boton.show();
        QVERIFY(QTest::qWaitForWindowExposed(&boton));
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Error no controlado .*database is locked"));
        QTest::mouseClick(&boton, Qt::LeftButton);
        QCOMPARE(pulsaciones, 1);
        QCOMPARE(g.mensajes().size(), 1);
        const Peticion m = g.mensajes()[0];
        QCOMPARE(m.icono, Icono::Critico);
        QVERIFY2(m.texto.startsWith("Se ha producido un error y la última orden no se ha completado; el programa sigue en "
                                    "marcha."),
                 qPrintable(m.texto));
        QVERIFY(m.texto.contains("La base de datos está en uso por otro programa"));
        // The engine's words in the details only.
        QVERIFY(!m.texto.contains("database is locked"));
        QCOMPARE(m.detalle, QString("database is locked Unable to fetch row"));
        // Still alive: the next click is handled (and told) the same way.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Error no controlado"));
        QTest::mouseClick(&boton, Qt::LeftButton);
        QCOMPARE(pulsaciones, 2);
        QCOMPARE(g.mensajes().size(), 2);
    }

    // Any other error out of a timer: the same.
    void error_de_un_temporizador() {
        Guion g;
        g.aceptarMensajesSinGuion(true);
        bool despues = false;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Error no controlado .*sin memoria de prueba"));
        QTimer::singleShot(0, this, [] { throw std::runtime_error("sin memoria de prueba"); });
        QTimer::singleShot(20, this, [&] { despues = true; });
        QTRY_VERIFY(despues);
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes()[0].detalle, QString("sin memoria de prueba"));
    }

    // One kind of problem, one title, whatever command meets it: a damaged file, one not found,
    // one the program may not read, one another program holds locked, one of another format; the
    // engine's number only for a refusal of its own.
    void un_titulo_por_clase_de_problema_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("pagina dañada") << "database disk image is malformed" << "11" << kTituloBaseDanada;
        QTest::newRow("no es una base") << "file is not a database" << "26" << kTituloFormatoIncorrecto;
        QTest::newRow("no encontrada") << mensajeBaseNoEncontrada("/no/esta.mdb") << kCodigoNoEncontrada
                                       << kTituloBaseNoEncontrada;
        QTest::newRow("sin permiso") << mensajeSinPermisoLectura("/sin/permiso.mdb") << kCodigoSinPermisoLectura
                                     << kTituloSinPermisoLectura;
        QTest::newRow("en uso") << "database is locked" << "5" << kTituloBaseEnUso;
        QTest::newRow("sin tabla") << "no such table: PRODUCTOS" << "1" << kTituloFormatoIncorrecto;
        QTest::newRow("regla de la base") << "UNIQUE constraint failed: PRODUCTOS.IDPRODUCTO" << "2067"
                                          << "Error Nº 2067";
    }
    void un_titulo_por_clase_de_problema() {
        QFETCH(QString, texto);
        QFETCH(QString, codigo);
        QFETCH(QString, titulo);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QVERIFY(!ejecutarAvisandoErrores([&] { throw ErrorBD(texto, codigo); }));
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes()[0].titulo, titulo);
    }

    // The program under a real limit on the size of its files, the limit's signal as the system
    // sets it (it would end the program): the settings' writer refuses the write past the limit,
    // naming the limit in the program's number format, keeps the file as it was, and goes on to
    // the next write.
    void escritura_bajo_limite_real() {
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        {
            QFile f(carpeta.filePath("Fichero.INI"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kAnterior);
        }
        QProcess hijo;
        hijo.setProgram(QCoreApplication::applicationFilePath());
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("PRUEBA_ESCRITOR_LIMITADO", carpeta.path());
        hijo.setProcessEnvironment(entorno);
        hijo.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit l{};
            ::getrlimit(RLIMIT_FSIZE, &l);
            l.rlim_cur = kLimite;
            ::setrlimit(RLIMIT_FSIZE, &l);
        });
        hijo.start();
        QVERIFY(hijo.waitForFinished(60000));
        const QString salida = QString::fromUtf8(hijo.readAllStandardOutput());
        qInfo("%s", qPrintable(salida));
        QVERIFY2(hijo.exitStatus() == QProcess::NormalExit,
                 qPrintable(QString("el programa ha terminado por una señal (%1)").arg(hijo.exitCode())));
        QCOMPARE(hijo.exitCode(), 0);
        QVERIFY2(salida.contains("grande: rechazado"), qPrintable(salida));
        QVERIFY2(salida.contains("tamaño máximo que el sistema deja escribir a este programa (1.048.576 bytes)"),
                 qPrintable(salida));
        QVERIFY2(salida.contains("pequeño: escrito"), qPrintable(salida));
        QFile f(carpeta.filePath("Fichero.INI"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kAnterior + "Nombre_Rte=Casa Pepe\r\n");
    }

    // A command run through ejecutarAvisandoErrores tells its own error and the caller goes on.
    void orden_que_falla() {
        Guion g;
        g.aceptarMensajesSinGuion(true);
        const int antes = erroresAvisados();
        QVERIFY(!ejecutarAvisandoErrores([] { throw ErrorBD("attempt to write a readonly database", "8"); }));
        QVERIFY(ejecutarAvisandoErrores([] {}));
        QCOMPARE(erroresAvisados(), antes + 1);
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes()[0].titulo, QString("Error Nº 8"));
        QVERIFY(g.mensajes()[0].texto.startsWith("La base de datos es de solo lectura"));
        // Connected as a command: the signal's arguments reach it, and it is declared.
        int recibido = 0;
        QSpinBox caja;
        conectarOrden(&caja, &QSpinBox::valueChanged, &caja, [&recibido](int n) { recibido = n; });
        caja.setValue(7);
        QCOMPARE(recibido, 7);
        QCOMPARE(ordenesDeclaradas(&caja).size(), 1);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    shell::Aplicacion app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    if (const QString carpeta = qEnvironmentVariable("PRUEBA_ESCRITOR_LIMITADO"); !carpeta.isEmpty())
        return escritorLimitado(carpeta);
    QApplication::setQuitOnLastWindowClosed(false);
    PruebaAplicacion prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "prueba_aplicacion.moc"
