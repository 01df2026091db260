#include "apoyo_bd.h"

#include "db_admin/comandos_bd.h"
#include "platform/carpeta_privada.h"
#include "platform/dialogo.h"
#include "platform/progreso.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <QSqlRecord>
#include <csignal>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <sys/wait.h>
#include <unistd.h>

void abrirProgramaConHerramientas(EntornoPrueba& entorno, const QString& rutaBD) {
    shell::MDI::descargar();
    entorno.apuntarBaseDatos(rutaBD);
    plataforma::establecerMedidorPantalla([] { return QSize(1280, 800); });
    plataforma::establecerTerminador([](int) {});
    // The products query window's place, held by a window of its own (the query area is not
    // linked here): an open window keeps the tools from running.
    shell::MDI::registrarVentana("Cs_Productos", "Consulta de Productos", [] {
        auto* w = new QWidget;
        w->setWindowTitle(" Consulta de Productos");
        return w;
    });
    Guion g;
    shell::Main();
    QVERIFY(shell::MDI::existente());
    bdadmin::registrarComandos(shell::MDI::existente());
}

int contarFilas(const QString& ruta, const QString& tabla) {
    try {
        plataforma::ConexionBD bd(ruta, true);
        return bd.valor("SELECT COUNT(*) FROM " + plataforma::nombreSql(tabla)).toInt();
    } catch (const plataforma::ErrorBD&) {
        return -1;
    }
}

QList<QVariantList> leerFilas(const QString& ruta, const QString& sql) {
    plataforma::ConexionBD bd(ruta, true);
    QSqlQuery q = bd.consulta(sql);
    QList<QVariantList> l;
    while (q.next()) {
        QVariantList f;
        for (int i = 0; i < q.record().count(); ++i) f << q.value(i);
        l << f;
    }
    return l;
}

QByteArray leerFichero(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void responderFichero(Guion& g, const QString& tipo, const QString& ruta) {
    g.responderTexto(tipo, ruta);
}

pid_t matadoEnUnHijo(const std::function<void()>& cuerpo) {
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::alarm(60);
        plataforma::establecerMostradorProgreso([](const QString&, const QString&, double) {});
        cuerpo();
        ::_exit(3);
    }
    int estado = 0;
    if (hijo <= 0 || ::waitpid(hijo, &estado, 0) != hijo) return -1;
    return WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL ? hijo : -1;
}

void comoUsuarioCorriente(const std::function<void()>& orden) {
    const bool superusuario = ::geteuid() == 0;
    if (superusuario) {
        setfsgid(65534);
        setfsuid(65534);
    }
    orden();
    if (superusuario) {
        setfsuid(0);
        setfsgid(0);
    }
}

QStringList contenido(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

QStringList registrosDeTemporales() {
    const QByteArray propia = plataforma::carpetaTemporal().toUtf8();
    const QDir registro(plataforma::carpetaRegistroTemporales());
    QStringList r;
    for (const QString& nombre : registro.entryList(QDir::Files, QDir::Name))
        if (leerFichero(registro.filePath(nombre)) != propia) r << nombre;
    return r;
}

void comprobacionHastaElFinal(const std::function<void()>& orden, int veces) {
    QList<double> avance;
    plataforma::establecerMostradorProgreso([&avance](const QString& titulo, const QString&, double f) {
        if (titulo == "Comprobando la base de datos") avance << f;
    });
    orden();
    plataforma::establecerMostradorProgreso({});
    QCOMPARE(int(avance.count(0.0)), veces);
    QCOMPARE(avance.first(), 0.0);
    // Each check (a job may check two files: the compaction its source and its copy) from its
    // start to its end.
    for (qsizetype inicio = 0; inicio < avance.size();) {
        qsizetype fin = inicio + 1;
        while (fin < avance.size() && avance[fin] != 0.0) ++fin;
        const QList<double> una = avance.mid(inicio, fin - inicio);
        QVERIFY2(una.size() >= 10, qPrintable(QString::number(una.size())));
        QCOMPARE(una.last(), 1.0);
        QVERIFY(std::is_sorted(una.cbegin(), una.cend()));
        const double ultimo = una[una.size() - 2];  // the bar's last mark before the window went
        QVERIFY2(ultimo >= 0.8, qPrintable(QString::number(ultimo)));
        inicio = fin;
    }
}

const QList<TipoEnlace>& tiposEnlace() {
    static const QList<TipoEnlace> t{
        {Enlace::Absoluto, "enlace absoluto"}, {Enlace::Relativo, "enlace relativo"}, {Enlace::Cadena, "cadena de enlaces"}};
    return t;
}

void enlazar(Enlace enlace, const QString& nombre, const QString& fichero) {
    auto enlace_ = [](const QString& destino, const QString& en) {
        QVERIFY(QDir().mkpath(QFileInfo(en).absolutePath()));
        QVERIFY2(::symlink(QFile::encodeName(destino).constData(), QFile::encodeName(en).constData()) == 0,
                 qPrintable(en));
    };
    // The way from the folder that really holds `desde` to `a`.
    auto relativo = [](const QString& desde, const QString& a) {
        return QDir(QFileInfo(QFileInfo(desde).absolutePath()).canonicalFilePath()).relativeFilePath(a);
    };
    const QString junto = QFileInfo(fichero).absolutePath() + "/..";  // beside the file's folder
    switch (enlace) {
    case Enlace::Ninguno: break;
    case Enlace::Absoluto: enlace_(fichero, nombre); break;
    case Enlace::Relativo: {
        const QFileInfo n(nombre);
        if (!QFileInfo::exists(n.absolutePath())) {
            const QString hondo = QDir::cleanPath(junto + "/hondo/carpeta");
            QVERIFY(QDir().mkpath(hondo));
            enlace_(hondo, n.absolutePath());
        }
        enlace_(relativo(n.absoluteFilePath(), fichero), nombre);
        break;
    }
    case Enlace::Cadena: {
        const QString hondo = QDir::cleanPath(junto + "/hondo/paso");
        const QString atajo = QDir::cleanPath(junto + "/atajo");
        QVERIFY(QDir().mkpath(hondo));
        if (!QFileInfo(atajo).isSymLink()) enlace_(hondo, atajo);
        const QString paso = atajo + "/" + QFileInfo(nombre).fileName();
        enlace_(relativo(paso, fichero), paso);
        enlace_(paso, nombre);
        break;
    }
    }
}

namespace {
// Runs `sql` on the file at `ruta` in a second process of the engine, which kills itself once the
// engine has returned from the whole of it (what it wrote is then in the system's hands, whatever
// the load of the machine). The process waits for a lock that somebody holds (the engine's busy
// timeout); when the engine refuses `sql`, the process ends without killing itself and tells the
// engine's words, which fail the test.
void matarTrasEscribir(const QString& ruta, const QByteArray& sql) {
    plataforma::cerrarConexionesLibres();  // a forked child shares no handle of the program
    int tubo[2];
    QVERIFY(::pipe(tubo) == 0);
    const pid_t hijo = matadoEnUnHijo([&] {
        ::close(tubo[0]);
        sqlite3* h = nullptr;
        const int abierta = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        if (abierta == SQLITE_OK) sqlite3_busy_timeout(h, 20000);
        if (abierta == SQLITE_OK && sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
            ::kill(::getpid(), SIGKILL);
        const QByteArray error = h ? QByteArray(sqlite3_errmsg(h)) : QByteArray("no se abre");
        if (::write(tubo[1], error.constData(), size_t(error.size())) < 0) ::_exit(4);
        ::_exit(3);
    });
    ::close(tubo[1]);
    QByteArray error;
    char b[512];
    for (ssize_t n; (n = ::read(tubo[0], b, sizeof b)) > 0;) error.append(b, n);
    ::close(tubo[0]);
    QVERIFY2(hijo > 0, qPrintable("el otro programa no ha escrito en " + ruta + ": " + QString::fromUtf8(error)));
}

// True when the journal at `diario` is hot as the engine reads it: a header whose first bytes are
// the journal's mark (the engine writes it once the journal is on its way to the file).
bool diarioCaliente(const QString& diario) {
    static const QByteArray kMarca("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    QFile f(diario);
    return f.open(QIODevice::ReadOnly) && f.read(8) == kMarca;
}
}  // namespace

void escrituraMatada(const QString& ruta, const QByteArray& sql) {
    matarTrasEscribir(ruta, "PRAGMA cache_size = 5; BEGIN; " + sql +
                                "; CREATE TABLE relleno (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                "SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO relleno SELECT "
                                "randomblob(300) FROM n;");
    // Beside the file the engine wrote, the name reaching it through a link or not.
    const QString diario = QFileInfo(ruta).canonicalFilePath() + "-journal";
    QVERIFY2(diarioCaliente(diario), qPrintable(diario));
}

void confirmadoEnWal(const QString& ruta, const QByteArray& sql) {
    matarTrasEscribir(ruta, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; " + sql);
    QVERIFY(QFileInfo(QFileInfo(ruta).canonicalFilePath() + "-wal").size() > 0);
}

QString formaVentanaProgreso(const QWidget* v) {
    QStringList mal;
    const Qt::WindowFlags f = v->windowFlags();
    if (!f.testFlag(Qt::CustomizeWindowHint) || (f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)))
        mal << "tiene botones de minimizar o maximizar";
    const auto* barra = v->findChild<QProgressBar*>();
    if (!barra) return "no tiene barra";
    int fondo = barra->geometry().bottom();
    for (const QPushButton* b : v->findChildren<QPushButton*>()) {
        if (b->window() != v || !b->isVisibleTo(v)) continue;  // a question over it is its child
        if (b->geometry().top() <= barra->geometry().bottom()) mal << "el botón «" + b->text() + "» no está bajo la barra";
        fondo = std::max(fondo, b->geometry().bottom());
    }
    // The margin under the last thing shown is the window's side margin.
    const int margen = v->layout() ? v->layout()->contentsMargins().bottom() : barra->geometry().left();
    const int vacio = v->height() - 1 - fondo - margen;
    if (vacio > 1) mal << QString("deja %1 px vacíos bajo lo último que muestra").arg(vacio);
    return mal.join("; ");
}
