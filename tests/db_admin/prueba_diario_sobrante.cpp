// The files the engine reads beside a database (its journal, its write-ahead log and that log's
// shared memory) and the jobs that write a file under a name: every job that writes a file the
// user names (and the restore and the compaction, which write the working database's), run as the
// user runs it, with what another database's engine left beside that name, and with the engine's
// own names of the program's databases as the name. The jobs are those of trabajos_programa.h,
// which prueba_trabajos_del_programa finds by running every command of the program.
#include "apoyo_copias.h"
#include "platform/destino.h"
#include "platform/ini.h"
#include "prueba_main.h"
#include "shell/globales.h"
#include "trabajos_programa.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plataforma;

namespace {

const QStringList kSufijos{"-journal", "-wal", "-shm"};

// The engine's files that lie beside the name `ruta`.
QStringList restosJunto(const QString& ruta) {
    QStringList r;
    for (const QString& s : kSufijos)
        if (QFileInfo::exists(ruta + s)) r << QFileInfo(ruta + s).fileName();
    return r;
}

// Runs `sql` on the file at `ruta` through a raw connection of the engine (another program).
void otroPrograma(sqlite3* h, const char* sql) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &msg);
    const QString texto = msg ? QString::fromUtf8(msg) : QString();
    sqlite3_free(msg);
    QVERIFY2(rc == SQLITE_OK, qPrintable(texto));
}

// What the file at `ruta` holds as another program of the engine opens it (playing whatever lies
// beside it): its tables, the result of the engine's integrity check and the rows of `tabla`.
struct Contenido {
    QStringList tablas;
    QString integridad;
    int filas = -1;
};
Contenido abrirComoOtroPrograma(const QString& ruta, const QString& tabla) {
    Contenido c;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        auto leer = [h](const QString& sql, QStringList* todas) {
            sqlite3_stmt* s = nullptr;
            QString primera;
            if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK) {
                while (sqlite3_step(s) == SQLITE_ROW) {
                    const QString v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
                    if (primera.isNull()) primera = v;
                    if (todas) *todas << v;
                }
            } else {
                primera = "error: " + QString::fromUtf8(sqlite3_errmsg(h));
            }
            sqlite3_finalize(s);
            return primera;
        };
        leer("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", &c.tablas);
        c.integridad = leer("PRAGMA integrity_check", nullptr);
        bool ok = false;
        const int n = leer("SELECT COUNT(*) FROM \"" + tabla + "\"", nullptr).toInt(&ok);
        c.filas = ok ? n : -1;
    }
    sqlite3_close(h);
    return c;
}

// What another database's engine leaves behind, made once per row in `carpeta`: the files and the
// suffix each takes beside a name.
//  - "diario": the hot journal of a process killed in the middle of a write (a real second process
//    of the engine, escrituraMatada): played into whatever file it lies beside, it turns it into
//    that database.
//  - "wal": the write-ahead log of a database in WAL mode and its shared memory, taken while its
//    program had them open: whatever file it lies beside is read through it.
QList<QPair<QString, QString>> restosDeOtraBase(EntornoPrueba& e, const QString& tipo) {
    QList<QPair<QString, QString>> r;
    if (tipo == "diario") {
        const QString otra = e.crearBaseDatosSql("ajena_diario.db", "CREATE TABLE AJENA (X TEXT);"
                                                                   "INSERT INTO AJENA VALUES ('de otro'), ('clave ajena');");
        escrituraMatada(otra, "CREATE TABLE AJENA2 (Y); UPDATE AJENA SET X = X || '!'");
        if (QTest::currentTestFailed()) return r;
        r << qMakePair(otra + "-journal", QString("-journal"));
    } else if (tipo == "wal") {
        const QString otra = e.crearBaseDatosSql("ajena_wal.db", "CREATE TABLE PREVIA (Z);");
        sqlite3* h = nullptr;
        sqlite3_open_v2(QFile::encodeName(otra).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        otroPrograma(h, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE AJENA (X TEXT);"
                        "INSERT INTO AJENA VALUES ('de otro'), ('clave ajena');");
        const QString copias = e.ruta("copias_wal");
        QDir().mkpath(copias);
        for (const QString s : {"-wal", "-shm"}) {
            const QString copia = copias + "/ajena" + s;
            QFile::copy(otra + s, copia);
            r << qMakePair(copia, s);
        }
        sqlite3_close(h);
    }
    return r;
}

void plantar(const QList<QPair<QString, QString>>& restos, const QString& junto) {
    for (const auto& [fichero, sufijo] : restos) {
        QFile::remove(junto + sufijo);
        QVERIFY(QFile::copy(fichero, junto + sufijo));
    }
}

// Another program working on a database named `ruta` in WAL mode, which somebody deleted meanwhile:
// its log and the log's shared memory stay beside the name, held open (a second process of the
// engine, ended with the object).
class OtroProgramaEnWal {
public:
    explicit OtroProgramaEnWal(const QString& ruta) {
        int tubo[2];
        if (::pipe(tubo) != 0) return;
        hijo_ = ::fork();
        if (hijo_ == 0) {
            ::alarm(60);
            sqlite3* h = nullptr;
            sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            sqlite3_exec(h, "PRAGMA journal_mode = WAL; CREATE TABLE AJENA (X TEXT); INSERT INTO AJENA VALUES ('de otro');",
                         nullptr, nullptr, nullptr);
            const char listo = 'x';
            if (::write(tubo[1], &listo, 1) != 1) ::_exit(2);
            for (;;) ::pause();
        }
        ::close(tubo[1]);
        char c = 0;
        const bool listo = hijo_ > 0 && ::read(tubo[0], &c, 1) == 1;
        ::close(tubo[0]);
        [&] { QVERIFY(listo); }();
        QFile::remove(ruta);
    }
    ~OtroProgramaEnWal() {
        if (hijo_ <= 0) return;
        ::kill(hijo_, SIGKILL);
        ::waitpid(hijo_, nullptr, 0);
    }
    OtroProgramaEnWal(const OtroProgramaEnWal&) = delete;
    OtroProgramaEnWal& operator=(const OtroProgramaEnWal&) = delete;

private:
    pid_t hijo_ = -1;
};

// The links whose way passes through a folder reached by a link (a relative link, a chain): a
// link that holds the file's absolute path is the case of the file's own name to every job here,
// which takes the file such a link names before anything else.
QList<TipoEnlace> enlacesConCarpeta() {
    QList<TipoEnlace> r;
    for (const TipoEnlace& e : tiposEnlace())
        if (e.enlace != Enlace::Absoluto) r << e;
    return r;
}

}  // namespace

Q_DECLARE_METATYPE(Enlace)

class PruebaDiarioSobrante : public PruebaTrabajos {
    Q_OBJECT

private slots:
    // Each job, with what another database's engine left beside the name its file takes (a hot
    // journal, a write-ahead log and its shared memory): the new file is what the job made (opened
    // again by another program of the engine, it holds the job's rows and nothing of the other
    // database) and nothing of the other database is left beside it; or, when another program
    // holds them open, the job refuses and names the file. And each job that writes a file the user
    // names refuses the engine's own names of the program's databases: the database in use's
    // journal, its write-ahead log reached through a link to its folder, and the shared memory of
    // the database the settings name; a print to a file refuses the database in use itself. The
    // database is as it was before the job wrote (a query's print writes its rows first).
    void diario_sobrante_en_destino_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<Enlace>("enlace");  // how the program reaches the working database
        // The rows are shared out between the runs of the program (PRUEBA_PARTE of PRUEBA_PARTES):
        // each job's rows, its slowest ones the killed writes, spread over every run.
        const int parte = variantePrueba("PRUEBA_PARTE").toInt(), partes = variantePrueba("PRUEBA_PARTES").toInt();
        int filas = 0, otras = 0;
        const auto fila = [&](const QString& nombre, const QString& trabajo, const QString& caso, Enlace enlace) {
            if (filas++ % partes != parte - 1) {
                ++otras;
                return;
            }
            QTest::newRow(qPrintable(nombre)) << trabajo << caso << enlace;
        };
        QStringList propios, derivados;
        for (const Trabajo& t : trabajos()) {
            // The writers of the program's own files (the settings, the key store) write no
            // database nor a name the engine reads as part of one.
            if (t.propio) {
                propios << t.nombre;
                continue;
            }
            // Nor do the writers of a file named after another (the import's log, the kept-apart
            // archive), whose name ends as the program makes it end.
            if (t.derivado()) {
                derivados << t.nombre;
                continue;
            }
            for (const char* resto : {"diario", "wal", "en uso"}) {
                // The compaction holds the database while it puts the new file in its place: nobody
                // else can hold what lies beside it.
                if (QString(t.nombre) == "compactar" && QString(resto) == "en uso") continue;
                fila(QString("%1, %2").arg(t.nombre, resto), t.nombre, resto, Enlace::Ninguno);
                // The jobs that write the working database, reached through a link: what lies
                // beside the file it points at (where the engine looks) goes.
                if (t.escribeLaBase())
                    for (const TipoEnlace& e : enlacesConCarpeta())
                        fila(QString("%1, %2, %3").arg(t.nombre, resto, e.nombre), t.nombre, resto, e.enlace);
            }
        }
        for (const Trabajo& t : trabajos()) {
            // The working database's own name, and a workbook's name, which always ends in ".xlsx"
            // (the extension is added to the name the user gives): no other name reaches them.
            if (!t.conNombre() || QString(t.nombre) == "exportar consulta") continue;
            for (const char* nombre : {"diario de la base en uso", "wal por un enlace a su carpeta",
                                       "memoria de la base de la configuracion"})
                fila(QString("%1, nombre del motor: %2").arg(t.nombre, nombre), t.nombre, nombre, Enlace::Ninguno);
            // The journal of the database in use reached through a link lies beside the file the
            // link points at.
            for (const TipoEnlace& e : enlacesConCarpeta())
                fila(QString("%1, nombre del motor: diario de la base en uso, %2").arg(t.nombre, e.nombre), t.nombre,
                     "diario de la base en uso", e.enlace);
            // And the working database's own name for a print to a file, whose dialog asks only
            // whether to replace the file there.
            if (QString(t.nombre).startsWith("imprimir") || QString(t.nombre).startsWith("impresora"))
                fila(QString("%1, la base en uso").arg(t.nombre), t.nombre, "la base en uso", Enlace::Ninguno);
        }
        qInfo("%d filas, %d de ellas en las otras %d partes", filas, otras, partes - 1);
        qInfo("pasados por alto %d escritores de un fichero propio del programa: %s", int(propios.size()),
              qPrintable(propios.join(", ")));
        qInfo("pasados por alto %d escritores de un fichero con un nombre derivado de otro: %s", int(derivados.size()),
              qPrintable(derivados.join(", ")));
    }
    void diario_sobrante_en_destino() {
        QFETCH(QString, trabajo);
        QFETCH(QString, caso);
        QFETCH(Enlace, enlace);
        const Trabajo* t = ::trabajo(trabajo);
        QVERIFY(t);
        preparar(*t, enlace);
        if (QTest::currentTestFailed()) return;
        const QString destino = destinoDe(*t);
        QByteArray antes = leerFichero(bd_);
        const auto antesDeEscribir = [&] { antes = leerFichero(bd_); };

        if (caso.startsWith("diario de") || caso.startsWith("wal por") || caso.startsWith("memoria de")) {
            QString nombre = bd_ + "-journal";
            if (caso.startsWith("wal por")) {
                QVERIFY(QFile::link(e_->ruta("datos"), e_->ruta("atajo")));
                nombre = e_->ruta("atajo/Restaurante.mdb-wal");
            } else if (caso.startsWith("memoria de")) {
                // The settings name another database (another copy of the program chose it).
                QDir(e_->carpeta()).mkpath("otra");
                const QString otra = e_->crearBaseDatos("otra/Restaurante.mdb");
                EscribirEnIni("Servidor", "Localizacion", otra, shell::rutaFicheroIni());
                nombre = otra + "-shm";
            }
            const QList<Peticion> m = ejecutar(*t, nombre, antesDeEscribir);
            QVERIFY2(textos(m).contains("es el que el motor de la base de datos da a sus propios ficheros"),
                     qPrintable(textos(m)));
            QVERIFY(!QFileInfo::exists(nombre));
            QCOMPARE(leerFichero(bd_), antes);
            return;
        }
        if (caso == "la base en uso") {
            const QList<Peticion> m = ejecutar(*t, bd_, antesDeEscribir);
            QVERIFY2(textos(m).contains("es la propia base de datos en uso"), qPrintable(textos(m)));
            QCOMPARE(leerFichero(bd_), antes);
            return;
        }

        if (caso == "en uso") {
            std::optional<OtroProgramaEnWal> otro;
            if (trabajo == "recuperar copia") QVERIFY(QFile::remove(bd_));
            otro.emplace(destino);
            if (QTest::currentTestFailed()) return;
            QCOMPARE(restosJunto(destino), (QStringList{QFileInfo(destino).fileName() + "-wal",
                                                        QFileInfo(destino).fileName() + "-shm"}));
            const QList<Peticion> m = ejecutar(*t, destino);
            QVERIFY2(textos(m).contains(destino + "-shm") && textos(m).contains("otro programa lo tiene abierto"),
                     qPrintable(textos(m)));
            QVERIFY(!QFileInfo::exists(destino));
            return;
        }

        const QList<QPair<QString, QString>> restos = restosDeOtraBase(*e_, caso);
        if (QTest::currentTestFailed()) return;
        {
            // What was left is real: beside a copy of a database it turns it into the other one.
            const QString testigo = e_->copiarBaseDatos(bd_, "testigo.mdb");
            plantar(restos, testigo);
            QVERIFY(abrirComoOtroPrograma(testigo, "AJENA").tablas.contains("AJENA"));
        }
        if (trabajo == "recuperar copia") {
            // The working database is gone, its name with what another database left beside it.
            QVERIFY(QFile::remove(bd_));
            plantar(restos, destino);
        } else if (trabajo != "compactar") {
            plantar(restos, destino);
        }
        // The compaction's new file takes the name while what another database left lies beside
        // it (put there while the new file is checked).
        const QList<Peticion> m = ejecutar(*t, destino, [&] { plantar(restos, destino); });
        for (const Peticion& p : m)
            QVERIFY2(!p.texto.startsWith("No se ha podido") && !p.texto.contains("no se ha podido"),
                     qPrintable(textos(m)));
        QVERIFY2(restosJunto(destino).isEmpty(), qPrintable(restosJunto(destino).join(", ") + " | " + textos(m)));
        QVERIFY(QFileInfo(destino).isFile());
        if (QString(t->tabla).isEmpty()) {
            // A file that is no database: the job's own, whole.
            const QByteArray cabecera = leerFichero(destino).left(4);
            QVERIFY2(cabecera == (QString(t->fichero).endsWith(".pdf") ? QByteArray("%PDF") : QByteArray("PK\x03\x04")),
                     qPrintable(cabecera.toHex()));
            return;
        }
        const Contenido c = abrirComoOtroPrograma(destino, t->tabla);
        QVERIFY2(!c.tablas.contains("AJENA") && !c.tablas.contains("AJENA2"), qPrintable(c.tablas.join(", ")));
        QCOMPARE(c.integridad, QString("ok"));
        QVERIFY2(c.tablas.contains(t->tabla, Qt::CaseInsensitive), qPrintable(c.tablas.join(", ")));
        QCOMPARE(c.filas, t->filas);
    }
};

PRUEBA_MAIN(PruebaDiarioSobrante)
#include "prueba_diario_sobrante.moc"
