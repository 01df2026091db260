// What the program says of a file names that file and the cause, in Spanish: an exchange file the
// user may not read (never "la base de datos", which the user reads as the one in use); a folder
// that has the name chosen for a PDF, a print to a file or the import's log (the jobs of the
// program's table that write them); the import's log when another program holds the database (its
// lines in Spanish, the engine's words left out); the import's last box with 2 000 sheets it
// refused, which fits the screen; and the exchange file, written for others to read, with the
// permissions the user's creation mask gives every file the user writes.
#include "apoyo_bd.h"
#include "db_admin/intercambio.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/espera_bloqueo.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "shell/mdi.h"
#include "trabajos_programa.h"
#include "vigia_modal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace plataforma;
using shell::MDI;

namespace {

constexpr int kRechazadas = 2000;

// The exchange file's sheets that the import refuses: each with a negative number of portions.
QString fichasMalas(int n) {
    return QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                   "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, NUMRACIONES) "
                   "SELECT 1000 + i, 4000 + i, 'Ficha rechazada número ' || i, 4000, -1 FROM n;")
        .arg(n);
}

// The permissions of the file at `ruta` (the bits a creation mask may clear).
int permisos(const QString& ruta) {
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The creation mask `mascara` while it lives; the one before it back when it goes.
class Mascara {
public:
    explicit Mascara(int mascara) : antes_(::umask(mode_t(mascara))) {}
    ~Mascara() { ::umask(antes_); }
    Mascara(const Mascara&) = delete;
    Mascara& operator=(const Mascara&) = delete;

private:
    mode_t antes_;
};

// What a real message box measured while it showed, answered "No" (or its one button).
struct Medida {
    bool vista = false;
    QRect marco;
    QString texto;  // the whole text the box holds, where it can be read (scrolled or not)
};

}  // namespace

class PruebaMensajesFicheroCausa : public PruebaTrabajos {
    Q_OBJECT

    // The exchange file of the sheets of classification 4000 of the working database, at `par`.
    void exportar(const QString& par) {
        QList<qint64> ids;
        for (const QVariantList& f :
             leerFilas(bd_, "SELECT IDFICHA FROM FICHASPRODUCCION WHERE idclasi_ficha = 4000 ORDER BY IDFICHA"))
            ids << f.value(0).toLongLong();
        QString error;
        QVERIFY2(bdadmin::exportarFichas(bd_, ids, e_->ruta("Export.dll"), par, &error), qPrintable(error));
    }

    // "Importar Fichas" on the exchange file `par`, as the user runs it: its messages. Its last box
    // shows in the real window, measured in `medida`, when given.
    QList<Peticion> importar(const QString& par, Medida* medida = nullptr) {
        Guion g;
        g.responder("mensaje", Boton::Aceptar).responderTexto("abrir_fichero", par);
        g.responderCon("mensaje", [medida](const Peticion& p) {
            if (!medida) return Respuesta::boton_(p.botones == Botones::SiNo ? Boton::No : Boton::Aceptar);
            // Read once shown, then answered; a box that never shows is closed, the test failed.
            pruebas::VigiaModal vigia(10000, true);
            vigia.alAparecer<QMessageBox>([medida](QMessageBox* caja) {
                medida->vista = true;
                medida->marco = caja->frameGeometry();
                for (QLabel* l : caja->findChildren<QLabel*>())
                    if (l->text().size() > medida->texto.size()) medida->texto = l->text();
                if (QAbstractButton* no = caja->button(QMessageBox::No)) no->click();
                else caja->reject();
            });
            return interlocutorReal()->atender(p);
        });
        MDI::existente()->ejecutarComando("Importar_fichas");
        [&] {
            QVERIFY2(!g.inesperada(), qPrintable(textos(g.mensajes())));
            QCOMPARE(g.pendientes(), 0);
        }();
        return g.mensajes();
    }

private slots:
    void mensajes_nombran_fichero_y_causa_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("trabajo");  // the job of the program's table, for a folder as its file
        QTest::addColumn<int>("mascara");
        QTest::newRow("fichero de intercambio ilegible") << "ilegible" << QString() << 0;
        // The jobs that write a PDF, a print to a file and the import's log.
        for (const char* t : {"exportar pdf", "imprimir en fichero", "impresora en fichero", "información de la importación"})
            QTest::newRow(qPrintable(QString("carpeta con el nombre · ") + t)) << "carpeta" << QString(t) << 0;
        QTest::newRow("log con la base de datos en uso") << "en uso" << QString() << 0;
        QTest::newRow("2000 fichas rechazadas en 1366 x 768") << "rechazadas" << QString() << 0;
        QTest::newRow("base sustituida en una sesión sin usuarios") << "sustituida" << QString() << 0;
        QTest::newRow("fichero de intercambio con máscara 022") << "máscara" << QString() << 022;
        QTest::newRow("fichero de intercambio con máscara 002") << "máscara" << QString() << 002;
    }

    void mensajes_nombran_fichero_y_causa() {
        QFETCH(QString, caso);
        QFETCH(QString, trabajo);
        QFETCH(int, mascara);
        const Trabajo* t = ::trabajo(trabajo.isEmpty() ? QString("información de la importación") : trabajo);
        QVERIFY(t);
        preparar(*t);
        if (QTest::currentTestFailed()) return;
        const QString par = e_->ruta("salida/fichas.par");

        if (caso == "ilegible") {
            // Readable by nobody, the superuser's rights left aside while it is imported.
            exportar(par);
            QVERIFY(QFile::setPermissions(par, QFileDevice::Permissions()));
            QList<Peticion> m;
            sinSaltarPermisos([&] { m = importar(par); });
            QFile::setPermissions(par, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QCOMPARE(m.size(), 2);
            qInfo("%s", qPrintable(QString(m[1].texto).replace('\n', ' ')));
            QVERIFY2(m[1].texto.contains("No tiene permiso para leer el fichero de intercambio '" + par + "'"),
                     qPrintable(m[1].texto));
            QVERIFY2(!m[1].texto.contains("base de datos"), qPrintable(m[1].texto));
        } else if (caso == "carpeta") {
            // An empty folder where the file would go: it stays a folder, and the message names the
            // file and says that a folder has its name.
            const QString destino = destinoDe(*t);
            QVERIFY(!prepararElegido(*t, destino).isEmpty());  // the exchange file whose import writes the log
            QVERIFY(QDir().mkpath(destino));
            hastaDondeLlegue_ = true;
            const QList<Peticion> m = ejecutar(*t, destino);
            QVERIFY(QFileInfo(destino).isDir());
            bool dicho = false;
            for (const Peticion& p : m) {
                if (!p.texto.contains(destino)) continue;
                qInfo("%s", qPrintable(QString(p.texto).replace('\n', ' ')));
                QVERIFY2(p.texto.contains("Hay una carpeta con ese nombre", Qt::CaseInsensitive), qPrintable(p.texto));
                dicho = true;
            }
            QVERIFY2(dicho, qPrintable(textos(m)));
        } else if (caso == "en uso") {
            // Another program holds the database for writing once the import has read it: the
            // import stops, and its log says why in Spanish.
            exportar(par);
            EntornoPrueba::ejecutarSql(bd_, "DELETE FROM FICHASPRODUCCION WHERE idclasi_ficha = 4000");
            cerrarConexionesLibres();
            sqlite3* otro = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(bd_).constData(), &otro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            const int espera = esperaBloqueo();
            establecerEsperaBloqueo(20);
            const bdadmin::ResultadoImportacionFichas r =
                bdadmin::importarFichas(par, bd_, [](const QString&, const QString&) { return true; });
            establecerEsperaBloqueo(espera);
            sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(otro);
            QVERIFY(!r.ok);
            QVERIFY2(r.conLog, qPrintable(r.errorLog));
            const QString log = QString::fromUtf8(leerFichero(r.rutaLog));
            QVERIFY2(log.contains("Importación interrumpida: la base de datos está en uso por otro programa"),
                     qPrintable(log));
            QVERIFY2(!contieneTextoBiblioteca(log), qPrintable(log));
        } else if (caso == "rechazadas") {
            // Every refused sheet is named in the last box, which fits a screen of 1366 × 768 (and
            // the screen it shows on), its buttons in view.
            EntornoPrueba::ejecutarSql(bd_, "DELETE FROM FICHASPRODUCCION WHERE idclasi_ficha = 4000");
            exportar(par);
            EntornoPrueba::ejecutarSql(par, fichasMalas(kRechazadas));
            establecerMedidorPantalla([] { return QSize(1366, 768); });
            Medida medida;
            const QList<Peticion> m = importar(par, &medida);
            establecerMedidorPantalla({});
            QVERIFY(medida.vista);
            QCOMPARE(m.size(), 2);
            QVERIFY2(m[1].texto.startsWith("Importación de Fichas de Producción efectuada.\n\nNo se han importado"),
                     qPrintable(m[1].texto.left(300)));
            for (int i : {1, kRechazadas / 2, kRechazadas})
                QVERIFY(medida.texto.contains(QString("'Ficha rechazada número %1'").arg(i)));
            const QRect pantalla = QApplication::primaryScreen()->availableGeometry();
            qInfo("La caja mide %d x %d en una pantalla de %d x %d", medida.marco.width(), medida.marco.height(),
                  pantalla.width(), pantalla.height());
            QVERIFY2(medida.marco.height() <= std::min(768, pantalla.height()) &&
                         medida.marco.width() <= std::min(1366, pantalla.width()),
                     qPrintable(QString("%1 x %2").arg(medida.marco.width()).arg(medida.marco.height())));
        } else if (caso == "sustituida") {
            // Another copy puts another database without users in the place of the one the session
            // began on, which has none: the import is refused, saying what the program does (it
            // starts on the file again by itself, asking for no log-in), and the next one goes on.
            QCOMPARE(contarFilas(bd_, "USUARIOS"), 0);
            exportar(par);
            EntornoPrueba::ejecutarSql(bd_, "DELETE FROM FICHASPRODUCCION WHERE idclasi_ficha = 4000");
            cerrarConexionesLibres();
            QVERIFY(QFile::copy(bd_, bd_ + ".otra"));
            QVERIFY(::rename(QFile::encodeName(bd_ + ".otra").constData(), QFile::encodeName(bd_).constData()) == 0);
            {
                Guion g;
                g.aceptarMensajesSinGuion(true);
                MDI::existente()->ejecutarComando("Importar_fichas");
                QVERIFY(!g.inesperada());
                const QList<Peticion> m = g.mensajes();
                QVERIFY(!m.isEmpty());
                qInfo("%s", qPrintable(QString(m.first().texto).replace('\n', ' ')));
                QVERIFY2(m.first().texto.contains("ya no es aquella en la que se inició la sesión") &&
                             m.first().texto.contains("por sí mismo") && !m.first().texto.contains("Inicie sesión"),
                         qPrintable(m.first().texto));
            }
            const QList<Peticion> m = importar(par);
            QVERIFY2(m.last().texto.startsWith("Importación de Fichas de Producción efectuada con éxito."),
                     qPrintable(textos(m)));
        } else if (caso == "máscara") {
            // Written by "Exportar Fichas" under the mask: what every other file the user writes gets.
            const Mascara m(mascara);
            const Trabajo* exportacion = ::trabajo("exportar fichas");
            QVERIFY(exportacion);
            const QString destino = destinoDe(*exportacion);
            const QList<Peticion> mensajes = ejecutar(*exportacion, destino);
            QVERIFY2(QFileInfo(destino).isFile(), qPrintable(textos(mensajes)));
            QCOMPARE(QString::number(permisos(destino), 8), QString::number(0666 & ~mascara, 8));
        }
    }
};

PRUEBA_MAIN(PruebaMensajesFicheroCausa)
#include "prueba_mensajes_fichero_causa.moc"
