// A file left with a half-done write of another program: a process of the engine killed (SIGKILL)
// in the middle of a write transaction big enough for the engine to have written pages into the
// file, which leaves its rollback journal beside it. Every way such a file comes in (the start-up,
// the log-in, the master log-in, a command of the session, the restore, "Base de Datos en red",
// the edition-1 import's template, the compaction) lets the engine undo that write in the check of
// the file, before any connection of the program reads it, and judges what the file then holds: a
// sound file is used; one whose journal brings back a trigger of another program is refused,
// naming it, and the program never works on it. The same through a link, where the engine leaves
// the journal beside the file the link points at.
#include "apoyo_copias.h"
#include "db_admin/bd_red.h"
#include "db_admin/comandos_bd.h"
#include "db_admin/compactar.h"
#include "db_admin/copia_seguridad.h"
#include "db_admin/importar_v1.h"
#include "db_admin/nueva_bd.h"
#include "escritor_jet.h"
#include "platform/esquema.h"
#include "platform/ini.h"
#include "prueba_main.h"
#include "sesion/claves.h"
#include "sesion/perfil.h"
#include "shell/inicio_sesion.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <algorithm>
#include <csignal>
#include <linux/capability.h>
#include <optional>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plataforma;
using acceso::InicioSesion;
using shell::MDI;

namespace {

// The ways a file comes in.
enum class Entrada { Arranque, InicioSesion, ClaveMaestra, OrdenDeLaSesion, Recuperacion, BDEnRed, Importacion, Compactacion };

struct Forma {
    Entrada entrada;
    const char* nombre;
    bool conUsuarios;  // the file has a user (LUIS, no password, with the tools right)
    bool vistaPorLaComprobacion;  // the program's check of the schema is the first to read the file
};
const Forma kFormas[] = {
    {Entrada::Arranque, "arranque", false, true},
    {Entrada::InicioSesion, "inicio de sesion", true, true},
    {Entrada::ClaveMaestra, "clave maestra", true, true},
    {Entrada::OrdenDeLaSesion, "orden de la sesion", true, true},
    {Entrada::Recuperacion, "recuperar copia", true, true},
    // These three check the file whole (every page), which no stand-in of the schema check sees.
    {Entrada::BDEnRed, "base de datos en red", false, false},
    {Entrada::Importacion, "plantilla de la importacion", false, false},
    {Entrada::Compactacion, "compactar", false, false},
};

const char* const kDisparador = "el disparador «ajeno» de la tabla PRODUCTOS";
const char* const kClaveMaestra = "tresmelund";
// What another program writing the file has committed.
const char* const kDelOtroPrograma = "SELECT count(*) FROM PROVEEDORES WHERE PROVEEDOR = 'Otro programa'";

// The number of rows `sql` counts in the file at `ruta`, read by a plain connection of the
// engine's (-1 when it cannot be read).
int contar(const QString& ruta, const char* sql) {
    sqlite3* h = nullptr;
    int n = -1;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(h);
    return n;
}

// Runs `orden` without the right to write any file or folder its permissions do not open to
// everybody: as an ordinary user when the test runs as the superuser, who may still read and look
// through every folder (a test's temporary folders are the superuser's alone); as itself otherwise.
void sinDerechoDeEscritura(const std::function<void()>& orden) {
    if (::geteuid() != 0) return orden();
    setfsgid(65534);
    setfsuid(65534);
    __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct datos[2]{};
    if (::syscall(SYS_capget, &cabecera, datos) == 0) {
        datos[0].effective |= 1u << CAP_DAC_READ_SEARCH;
        ::syscall(SYS_capset, &cabecera, datos);
    }
    orden();
    setfsuid(0);  // the superuser's rights on files come back with it
    setfsgid(0);
}

// Another program writing the file in short transactions (another copy of the program, or any
// program of the engine), each begun and ended at the test's word, so that every run meets the
// same moments: it commits one when told (while the program holds nothing of the file), and it
// writes one that it rolls back while the program looks for a journal (DiarioQueAcaba below). It
// adds suppliers (kept by a new database made from the file). A second process, stopped with the
// object, which tells how many of its transactions it committed; it answers every word on a pipe
// and ends with an error (seen by terminar) when the engine refuses what it was told to do.
class OtroProgramaEscribiendo {
public:
    explicit OtroProgramaEscribiendo(const QString& ruta) {
        cerrarConexionesLibres();  // a forked child must not find the file open in this process
        int ordenes[2], respuestas[2];
        if (::pipe(ordenes) != 0 || ::pipe(respuestas) != 0) return;
        hijo_ = ::fork();
        if (hijo_ == 0) {
            ::alarm(60);
            ::close(ordenes[1]);
            ::close(respuestas[0]);
            sqlite3* h = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
                ::_exit(2);
            auto hacer = [h](const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
            const char* const anadir = "INSERT INTO PROVEEDORES (PROVEEDOR) VALUES ('Otro programa')";
            int confirmadas = 0;
            for (char orden; ::read(ordenes[0], &orden, 1) == 1;) {
                char respuesta = 's';
                if (orden == kConfirmar) {
                    // The program holds nothing of the file now: a lock met is only waited for.
                    sqlite3_busy_timeout(h, 5000);
                    if (!hacer("BEGIN IMMEDIATE") || !hacer(anadir) || !hacer("COMMIT")) ::_exit(2);
                    ++confirmadas;
                } else if (orden == kEmpezar) {
                    // Begun only if the file lets it at once: the program may hold it (a write of
                    // its own, or its look for a journal under the file's exclusive lock), and
                    // waits for this answer.
                    sqlite3_busy_timeout(h, 0);
                    if (!hacer("BEGIN IMMEDIATE")) {
                        respuesta = 'n';
                    } else if (!hacer(anadir)) {
                        hacer("ROLLBACK");
                        respuesta = 'n';
                    }
                } else if (orden == kDeshacer) {
                    if (!hacer("ROLLBACK")) ::_exit(2);
                } else {
                    break;
                }
                if (::write(respuestas[1], &respuesta, 1) != 1) ::_exit(2);
            }
            sqlite3_close(h);
            ::_exit(::write(respuestas[1], &confirmadas, sizeof confirmadas) == sizeof confirmadas ? 0 : 2);
        }
        ::close(ordenes[0]);
        ::close(respuestas[1]);
        ordenes_ = ordenes[1];
        respuestas_ = respuestas[0];
    }
    ~OtroProgramaEscribiendo() { terminar(); }
    OtroProgramaEscribiendo(const OtroProgramaEscribiendo&) = delete;
    OtroProgramaEscribiendo& operator=(const OtroProgramaEscribiendo&) = delete;
    bool activo() const { return hijo_ > 0; }
    // Commits one transaction; false when it could not.
    bool confirmar() { return decir(kConfirmar) == 's'; }
    // Begins a transaction that writes, when the file lets it at once: its journal then lies
    // beside the file, and the program cannot take the file's reserved lock. True when begun.
    bool empezar() { return decir(kEmpezar) == 's'; }
    // Rolls back the transaction begun: its journal goes, and with it the reserved lock.
    bool deshacer() { return decir(kDeshacer) == 's'; }
    // Stops it: the number of its transactions it committed, -1 when it failed.
    int terminar() {
        if (hijo_ <= 0) return -1;
        const char c = kTerminar;
        int confirmadas = -1, estado = 0;
        if (::write(ordenes_, &c, 1) != 1 || ::read(respuestas_, &confirmadas, sizeof confirmadas) != sizeof confirmadas)
            confirmadas = -1;
        ::waitpid(hijo_, &estado, 0);
        ::close(ordenes_);
        ::close(respuestas_);
        hijo_ = -1;
        return WIFEXITED(estado) && WEXITSTATUS(estado) == 0 && !fallo_ ? confirmadas : -1;
    }

private:
    static constexpr char kConfirmar = 'c', kEmpezar = 'e', kDeshacer = 'd', kTerminar = 't';
    // Tells the process `orden` and waits for its answer ('s' done, 'n' not begun; 0 when it died).
    char decir(char orden) {
        char r = 0;
        if (hijo_ <= 0 || ::write(ordenes_, &orden, 1) != 1 || ::read(respuestas_, &r, 1) != 1) fallo_ = true;
        return r;
    }
    pid_t hijo_ = -1;
    int ordenes_ = -1, respuestas_ = -1;
    bool fallo_ = false;
};

// The file on a disk whose answers come late (a network drive): the engine's look for the journal
// beside the file finds the journal of the other program's transaction, and by when the answer
// arrives that program has rolled it back. Every look of the program for that journal meets it:
// the other program begins a write as the look starts (when the file lets it), and rolls it back
// once the journal has been found, before the engine asks whether anybody holds the file. The
// engine's default file system while it lives (a process forked before keeps the real one).
class DiarioQueAcaba {
public:
    DiarioQueAcaba(const QString& ruta, OtroProgramaEscribiendo& otro) {
        cerrarConexionesLibres();
        // The engine names the journal after the file's full path, links followed or not.
        diarios_ = {QFile::encodeName(QFileInfo(ruta).absoluteFilePath() + "-journal"),
                    QFile::encodeName(QFileInfo(ruta).canonicalFilePath() + "-journal")};
        otro_ = &otro;
        real_ = sqlite3_vfs_find(nullptr);
        lento_ = *real_;
        lento_.zName = "diario_que_acaba";
        lento_.pNext = nullptr;
        lento_.xAccess = &buscar;
        sqlite3_vfs_register(&lento_, 1);
    }
    ~DiarioQueAcaba() {
        cerrarConexionesLibres();
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&lento_);
        otro_ = nullptr;
    }
    DiarioQueAcaba(const DiarioQueAcaba&) = delete;
    DiarioQueAcaba& operator=(const DiarioQueAcaba&) = delete;
    // How many looks met a transaction that ended meanwhile.
    static int acabadas() { return acabadas_; }

private:
    static int buscar(sqlite3_vfs*, const char* nombre, int banderas, int* hallado) {
        const bool suyo = otro_ && otro_->activo() && diarios_.contains(QByteArray(nombre));
        const bool empezada = suyo && otro_->empezar();
        const int rc = real_->xAccess(real_, nombre, banderas, hallado);
        if (empezada) {
            otro_->deshacer();
            if (rc == SQLITE_OK && *hallado) ++acabadas_;
        }
        return rc;
    }
    static inline QList<QByteArray> diarios_;
    static inline OtroProgramaEscribiendo* otro_ = nullptr;
    static inline int acabadas_ = 0;
    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs lento_{};
};

}  // namespace

Q_DECLARE_METATYPE(Entrada)
Q_DECLARE_METATYPE(Enlace)

class PruebaDiarioDeOtroPrograma : public QObject {
    Q_OBJECT

    // The files every row starts from, each made once with its journal beside it.
    EntornoPrueba plantillas_;
    QString limpia_, limpiaConUsuarios_, v1_;
    QString clave_;  // the master password's hash

    std::unique_ptr<EntornoPrueba> e_;
    // The checks of the schema the program ran (start-up, log-in, the tools' first look at the
    // working database), each with whether the journal still lay beside the file when it began
    // (the file itself, every link followed).
    struct Vista {
        QString ruta;
        bool conDiario;
    };
    QList<Vista> vistas_;
    std::function<ComprobacionBD(const QString&)> espia_;

    QString real_;  // the file the row's journal lies beside (the one its links point at)

    static QString fijo(bool ajeno, bool conUsuarios) {
        return QString("%1%2.mdb").arg(ajeno ? "ajeno" : "sano", conUsuarios ? "_usuarios" : "");
    }
    static QString previo(bool ajeno, bool conUsuarios) { return "previo_" + fijo(ajeno, conUsuarios); }

    // A database from the schema with a client (and a user), and with the trigger of another
    // program when `ajeno`, kept as it is before the write; then a copy of it into which a process
    // of the engine writes (matarEscritura).
    void crearFijo(bool ajeno, bool conUsuarios) {
        const QString antes = plantillas_.crearBaseDatos(previo(ajeno, conUsuarios));
        QString sql = "INSERT INTO CLIENTES (idclientes, NOMBRE) VALUES (77, 'Cliente');";
        if (conUsuarios) sql += "INSERT INTO USUARIOS (NOMBRE, Herramientas_Ac) VALUES ('LUIS', 1);";
        if (ajeno) sql += "CREATE TRIGGER ajeno AFTER INSERT ON PRODUCTOS BEGIN DELETE FROM CLIENTES; END;";
        EntornoPrueba::ejecutarSql(antes, sql);
        const QString ruta = plantillas_.ruta(fijo(ajeno, conUsuarios));
        QVERIFY(QFile::copy(antes, ruta));
        matarEscritura(ruta, ajeno);
    }

    // A process of the engine that opens the file by the name `ruta` and writes into it (the
    // trigger dropped, or a client changed, and many pages more) is killed before its commit.
    void matarEscritura(const QString& ruta, bool ajeno) {
        escrituraMatada(ruta, ajeno ? "DROP TRIGGER ajeno" : "UPDATE CLIENTES SET NOMBRE = 'Otro' WHERE idclientes = 77");
        const QString fichero = QFileInfo(ruta).canonicalFilePath();
        // The file alone is not the one before the write: pages of the write are in it.
        QVERIFY(QFileInfo(fichero).size() > QFileInfo(limpia_).size());
    }

    // The name `nombre` with a killed write of another program on the file it names: a copy of
    // the file made once, with its journal; or, through a link, the file elsewhere, into which a
    // process of the engine writes by that name and is killed (its journal lies where the
    // engine put it). The file is `real_`.
    void poner(const QString& nombre, bool ajeno, bool conUsuarios, Enlace enlace) {
        if (enlace == Enlace::Ninguno) {
            real_ = copiar(fijo(ajeno, conUsuarios), nombre);
            return;
        }
        QVERIFY(QDir().mkpath(e_->ruta("lejos/archivo")));
        real_ = QFileInfo(e_->ruta("lejos/archivo")).canonicalFilePath() + "/" + QFileInfo(nombre).fileName();
        QVERIFY(QFile::copy(plantillas_.ruta(previo(ajeno, conUsuarios)), real_));
        enlazar(enlace, nombre, real_);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(QFileInfo(nombre).canonicalFilePath(), real_);
        matarEscritura(nombre, ajeno);
        QVERIFY(!QFileInfo::exists(QFileInfo(nombre).absoluteFilePath() + "-journal"));
    }

    // A copy of a file made once, with its journal, at `destino`.
    QString copiar(const QString& fijado, const QString& destino) {
        QDir().mkpath(QFileInfo(destino).absolutePath());
        [&] {
            QVERIFY(QFile::copy(plantillas_.ruta(fijado), destino));
            QVERIFY(QFile::copy(plantillas_.ruta(fijado) + "-journal", destino + "-journal"));
        }();
        return destino;
    }

    static QStringList activos() {
        QStringList r;
        for (const char* c : {"menu_restaurante", "compact", "hac_seg", "bdatos"})
            if (MDI::existente() && MDI::existente()->item(c)->isEnabled()) r << c;
        return r;
    }

    // The first check of the schema of the file at `ruta`, and whether it saw the journal.
    std::optional<bool> vistaConDiario(const QString& ruta) const {
        const QString fichero = QFileInfo(ruta).canonicalFilePath();
        for (const Vista& v : vistas_)
            if (v.ruta == fichero) return v.conDiario;
        return std::nullopt;
    }

    static Respuesta entrarComoLuis(const Peticion&) {
        InicioSesion::aceptar("luis", "");
        return {};
    }

private slots:
    void initTestCase() {
        limpia_ = plantillas_.crearBaseDatos("limpia.mdb");
        limpiaConUsuarios_ = plantillas_.crearBaseDatos("limpia_usuarios.mdb");
        EntornoPrueba::ejecutarSql(limpiaConUsuarios_, "INSERT INTO USUARIOS (NOMBRE, Herramientas_Ac) VALUES ('LUIS', 1);");
        for (bool ajeno : {false, true})
            for (bool conUsuarios : {false, true}) crearFijo(ajeno, conUsuarios);
        // An edition-1 database with every table the import copies, empty.
        QList<jet::Tabla> tablas;
        for (const QString& t : bdadmin::pasosCopia(bdadmin::PresenciaV1{}))
            if (!t.isEmpty()) tablas << jet::Tabla{t, {{"Nada", jet::Tipo::Largo}}, {}};
        v1_ = plantillas_.ruta("Trebalu.mdb");
        QString error;
        QVERIFY2(jet::escribir(v1_, tablas, &error), qPrintable(error));
        clave_ = acceso::hashClave(kClaveMaestra);
    }

    void init() {
        MDI::descargar();
        e_ = std::make_unique<EntornoPrueba>();
        establecerTerminador([](int) {});
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        acceso::Usuario_actual.clear();
        for (auto* p : {&acceso::Permisos_A, &acceso::Permisos_I, &acceso::Permisos_M, &acceso::Permisos_B}) p->fill(false);
        vistas_.clear();
        espia_ = [this](const QString& ruta) {
            // The stand-in goes while the check runs (and with it this function's captures).
            PruebaDiarioDeOtroPrograma* prueba = this;
            const QString fichero = QFileInfo(ruta).canonicalFilePath();
            prueba->vistas_ << Vista{fichero, QFileInfo::exists(fichero + "-journal")};
            sustituirComprobacionEsquema({});
            const ComprobacionBD c = comprobarBaseDatos(ruta, Lectura::Esquema);
            sustituirComprobacionEsquema(prueba->espia_);
            return c;
        };
        sustituirComprobacionEsquema(espia_);
    }
    void cleanup() {
        sustituirComprobacionEsquema({});
        MDI::descargar();
        cerrarConexionesLibres();
        e_.reset();
    }

    void diario_de_otro_programa_data() {
        QTest::addColumn<Entrada>("entrada");
        QTest::addColumn<bool>("ajeno");  // the journal brings back a trigger of another program
        QTest::addColumn<Enlace>("enlace");
        // Reached by its own name, and through each kind of link (the name Fichero.INI holds,
        // the path chosen, the template's name): the engine leaves the journal beside the file the
        // link points at. (The compaction takes the file an absolute link names before anything
        // else: that case is the one without a link.)
        QList<TipoEnlace> enlaces{{Enlace::Ninguno, ""}};
        enlaces << tiposEnlace();
        for (const TipoEnlace& enlace : enlaces)
            for (const Forma& f : kFormas)
                for (bool ajeno : {false, true}) {
                    if (f.entrada == Entrada::Compactacion && enlace.enlace == Enlace::Absoluto) continue;
                    QString fila = QString("%1, %2").arg(f.nombre, ajeno ? "disparador ajeno" : "base sana");
                    if (enlace.enlace != Enlace::Ninguno) fila += QString(", ") + enlace.nombre;
                    QTest::newRow(qPrintable(fila)) << f.entrada << ajeno << enlace.enlace;
                }
    }
    void diario_de_otro_programa() {
        QFETCH(Entrada, entrada);
        QFETCH(bool, ajeno);
        QFETCH(Enlace, enlace);
        const Forma& forma = *std::find_if(std::begin(kFormas), std::end(kFormas),
                                           [entrada](const Forma& f) { return f.entrada == entrada; });
        const QString fijado = fijo(ajeno, forma.conUsuarios);
        const QString trabajo = e_->ruta("datos/Restaurante.mdb");  // the working database
        QString ruta;  // the file with the journal
        QList<Peticion> mensajes;
        auto nombraElDisparador = [&mensajes] {
            return std::any_of(mensajes.cbegin(), mensajes.cend(),
                               [](const Peticion& p) { return p.texto.contains(QString::fromUtf8(kDisparador)); });
        };
        auto resumen = [&mensajes] {
            QStringList l;
            for (const Peticion& p : mensajes) l << p.titulo + ": " + p.texto;
            return l.join(" | ");
        };
        switch (entrada) {
        case Entrada::Arranque: {
            ruta = trabajo;
            poner(ruta, ajeno, forma.conUsuarios, enlace);
            if (QTest::currentTestFailed()) return;
            e_->apuntarBaseDatos(ruta);
            Guion g;
            g.aceptarMensajesSinGuion(true);
            shell::Main();
            mensajes = g.mensajes();
            if (ajeno) {
                QCOMPARE(mensajes.size(), 1);
                QCOMPARE(mensajes.first().titulo, QString("Formato de base de datos incorrecto"));
                QVERIFY2(nombraElDisparador(), qPrintable(resumen()));
                QCOMPARE(activos(), QStringList{"bdatos"});
            } else {
                QVERIFY2(mensajes.isEmpty(), qPrintable(resumen()));
                QCOMPARE(activos(), (QStringList{"menu_restaurante", "compact", "hac_seg", "bdatos"}));
            }
            break;
        }
        case Entrada::InicioSesion:
        case Entrada::ClaveMaestra: {
            ruta = trabajo;
            poner(ruta, ajeno, forma.conUsuarios, enlace);
            if (QTest::currentTestFailed()) return;
            e_->apuntarBaseDatos(ruta);
            shell::Ruta_base_datos = ruta;
            EscribirEnIni("Seguridad", "Clave_maestra", clave_, e_->ruta("Fichero.INI"));
            Guion g;
            g.aceptarMensajesSinGuion(true);
            const bool maestra = entrada == Entrada::ClaveMaestra;
            const InicioSesion::Resultado r =
                maestra ? InicioSesion::aceptar("", kClaveMaestra) : InicioSesion::aceptar("luis", "");
            mensajes = g.mensajes();
            if (ajeno) {
                QCOMPARE(r, maestra ? InicioSesion::Resultado::Maestro : InicioSesion::Resultado::FormatoIncorrecto);
                QCOMPARE(mensajes.size(), 1);
                QVERIFY2(nombraElDisparador(), qPrintable(resumen()));
                QVERIFY(!activos().contains("menu_restaurante"));
                QVERIFY(!acceso::sesionConHerramientas(ruta) || maestra);
            } else {
                QCOMPARE(r, maestra ? InicioSesion::Resultado::Maestro : InicioSesion::Resultado::Usuario);
                QVERIFY2(mensajes.isEmpty(), qPrintable(resumen()));
                QVERIFY(acceso::sesionConHerramientas(ruta));
            }
            break;
        }
        case Entrada::OrdenDeLaSesion: {
            // A session on a sound file; then, the file the same, another program's killed write
            // is found in it.
            ruta = trabajo;
            real_ = ruta;
            if (enlace != Enlace::Ninguno) {
                QVERIFY(QDir().mkpath(e_->ruta("lejos/archivo")));
                real_ = QFileInfo(e_->ruta("lejos/archivo")).canonicalFilePath() + "/Restaurante.mdb";
                QVERIFY(QFile::copy(limpiaConUsuarios_, real_));
                enlazar(enlace, ruta, real_);
                if (QTest::currentTestFailed()) return;
            } else {
                QDir().mkpath(QFileInfo(ruta).absolutePath());
                QVERIFY(QFile::copy(limpiaConUsuarios_, ruta));
            }
            e_->apuntarBaseDatos(ruta);
            {
                Guion g;
                g.responderCon("Login", entrarComoLuis);
                shell::Main();
                QVERIFY(acceso::sesionConHerramientas(ruta));
            }
            bdadmin::registrarComandos(MDI::existente());
            cerrarConexionesLibres();
            {
                QFile f(real_);
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));  // the same file, written again
                f.write(leerFichero(plantillas_.ruta(enlace == Enlace::Ninguno ? fijado : previo(ajeno, true))));
            }
            if (enlace == Enlace::Ninguno)
                QVERIFY(QFile::copy(plantillas_.ruta(fijado) + "-journal", ruta + "-journal"));
            else
                matarEscritura(ruta, ajeno);  // through the link
            vistas_.clear();
            Guion g;
            g.aceptarMensajesSinGuion(true);
            g.responderCon("Login", entrarComoLuis);
            MDI::existente()->ejecutarComando("localizar_BD");
            mensajes = g.mensajes();
            QVERIFY2(!mensajes.isEmpty() && mensajes.first().titulo == "Inicio de sesión" &&
                         mensajes.first().texto.startsWith("Otro programa dejó a medias una escritura en la base de "
                                                           "datos en uso"),
                     qPrintable(resumen()));
            QVERIFY(std::any_of(g.pedidas().cbegin(), g.pedidas().cend(),
                                [](const Peticion& p) { return p.tipo == "Login"; }));
            QCOMPARE(MDI::existente()->ventanasHijas(), 0);  // the command itself did not run
            if (ajeno) {
                QVERIFY2(nombraElDisparador(), qPrintable(resumen()));
                QVERIFY(!acceso::sesionConHerramientas(ruta));
            } else {
                QCOMPARE(mensajes.size(), 1);
                QVERIFY(acceso::sesionConHerramientas(ruta));
            }
            break;
        }
        case Entrada::Recuperacion: {
            ruta = trabajo;
            poner(ruta, ajeno, forma.conUsuarios, enlace);
            if (QTest::currentTestFailed()) return;
            e_->apuntarBaseDatos(ruta);
            shell::Ruta_base_datos = ruta;
            QVERIFY(MDI::instancia());
            bdadmin::registrarComandos(MDI::existente());
            const QString zip = e_->ruta("copia.zip");
            crearZip(zip, {{"Restaurante.mdb", leerFichero(limpia_)}});
            Guion g;
            g.aceptarMensajesSinGuion(true);
            // A sound file with users is replaced only after a log-in on it; one that is not the
            // program's, by anybody.
            if (ajeno) g.responderTexto("abrir_fichero", zip);
            MDI::existente()->ejecutarComando("rec_seg");
            mensajes = g.mensajes();
            QCOMPARE(g.pendientes(), 0);
            QVERIFY(!mensajes.isEmpty());
            if (ajeno) {
                QVERIFY2(mensajes.first().texto.startsWith("Copia de seguridad recuperada con éxito."), qPrintable(resumen()));
                cerrarConexionesLibres();
                QCOMPARE(leerFichero(ruta), leerFichero(limpia_));
                mensajes.clear();  // the trigger is in the replaced file kept aside, never in the working one
            } else {
                QVERIFY2(mensajes.first().texto.startsWith("Para recuperar una copia de seguridad en lugar de la base "
                                                           "de datos en uso"),
                         qPrintable(resumen()));
                QCOMPARE(contar(ruta, "SELECT count(*) FROM USUARIOS"), 1);
            }
            break;
        }
        case Entrada::BDEnRed: {
            QDir().mkpath(QFileInfo(trabajo).absolutePath());
            QVERIFY(QFile::copy(limpia_, trabajo));
            abrirProgramaConHerramientas(*e_, trabajo);
            ruta = e_->ruta("otra/Elegida.mdb");
            poner(ruta, ajeno, forma.conUsuarios, enlace);
            if (QTest::currentTestFailed()) return;
            {
                Guion g;
                MDI::existente()->ejecutarComando("localizar_BD");
            }
            auto* w = qobject_cast<bdadmin::BD_Red*>(MDI::existente()->primeraVentanaHija());
            QVERIFY(w);
            Guion g;
            g.aceptarMensajesSinGuion(true);
            g.responderTexto("ubicacion_fichero", ruta);
            w->Command1()->click();
            mensajes = g.mensajes();
            const QString elegida = LeerDeIni("Servidor", "Localizacion", e_->ruta("Fichero.INI"));
            if (ajeno) {
                QCOMPARE(mensajes.size(), 1);
                QCOMPARE(mensajes.first().titulo, QString("Formato de base de datos incorrecto"));
                QVERIFY2(nombraElDisparador(), qPrintable(resumen()));
                QCOMPARE(elegida, trabajo);
                QCOMPARE(shell::Ruta_base_datos, trabajo);
            } else {
                QCOMPARE(mensajes.size(), 1);
                QCOMPARE(mensajes.first().texto, QString("Cambio de Base de Datos realizado con éxito."));
                QCOMPARE(elegida, ruta);
                QCOMPARE(activos(), (QStringList{"menu_restaurante", "compact", "hac_seg", "bdatos"}));
            }
            break;
        }
        case Entrada::Importacion: {
            ruta = e_->ruta("Template.dll");
            poner(ruta, ajeno, forma.conUsuarios, enlace);
            if (QTest::currentTestFailed()) return;
            const QString nueva = e_->ruta("Nueva.mdb");
            QString error;
            const bool hecha = bdadmin::importarV1(v1_, nueva, ruta, nullptr, &error);
            if (ajeno) {
                QVERIFY(!hecha);
                QVERIFY2(error.contains(QString::fromUtf8(kDisparador)), qPrintable(error));
                QVERIFY(!QFileInfo::exists(nueva));
            } else {
                QVERIFY2(hecha, qPrintable(error));
                cerrarConexionesLibres();
                QVERIFY(enDiarioDelPrograma(nueva));
                QCOMPARE(contar(nueva, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'ajeno'"), 0);
            }
            break;
        }
        case Entrada::Compactacion: {
            ruta = trabajo;
            poner(ruta, ajeno, forma.conUsuarios, enlace);
            if (QTest::currentTestFailed()) return;
            const bdadmin::ResultadoCompactacion r = bdadmin::compactarBaseDatos(ruta);
            if (ajeno) {
                QVERIFY(!r.correcto);
                QVERIFY2(r.detalle.contains(QString::fromUtf8(kDisparador)), qPrintable(r.detalle));
            } else {
                QVERIFY2(r.correcto, qPrintable(r.detalle));
            }
            break;
        }
        }
        cerrarConexionesLibres();
        // The engine undid the killed write, in the check: the file is the one before it, with
        // nothing beside it, and the first check of its schema saw the journal (no connection
        // of the program undid it unseen). A link stays a link to it.
        QVERIFY(!QFileInfo::exists(real_ + "-journal"));
        QCOMPARE(QFileInfo(ruta).canonicalFilePath(), QFileInfo(real_).canonicalFilePath());
        QCOMPARE(QFileInfo(ruta).isSymLink(), enlace != Enlace::Ninguno);
        QCOMPARE(integridad(ruta), QString("ok"));
        if (entrada != Entrada::Recuperacion || !ajeno) {
            QCOMPARE(contar(ruta, "SELECT count(*) FROM sqlite_master WHERE name = 'relleno'"), 0);
            QCOMPARE(contar(ruta, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'ajeno'"),
                     ajeno ? 1 : 0);
            // The trigger brought back never ran: the program wrote nothing into that file.
            if (ajeno) QCOMPARE(contar(ruta, "SELECT count(*) FROM CLIENTES WHERE idclientes = 77"), 1);
        }
        if (forma.vistaPorLaComprobacion) {
            const std::optional<bool> vista = vistaConDiario(ruta);
            QVERIFY2(vista, "no check of the schema read the file");
            QVERIFY2(*vista, "a connection of the program undid the killed write before the check saw it");
        }
    }

    // While another program writes the file in short transactions, the program opens its
    // connections one after another (to read, and to write), reads, logs in and looks at its
    // session, on a disk whose answers come late: every look of the engine for a journal beside
    // the file finds that of a transaction of the other program which has ended by when the answer
    // comes (DiarioQueAcaba). Another program's normal write is never taken for a half-done one
    // (no refusal, no log-in asked again, no engine's words), and nothing it committed is undone.
    // The same for each job that copies the whole file (the backup, a new database), made again
    // and again, the other program committing between them: each copy is whole and holds a state
    // the file had while it was made (between what the other program had committed before it and
    // after it).
    void escritura_normal_de_otro_programa_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::newRow("conexiones e inicios de sesion") << "conexiones";
        QTest::newRow("copia de seguridad") << "copia de seguridad";
        QTest::newRow("nueva base de datos") << "nueva base de datos";
    }
    void escritura_normal_de_otro_programa() {
        QFETCH(QString, trabajo);
        const QString ruta = e_->ruta("datos/Restaurante.mdb");
        QVERIFY(QDir().mkpath(QFileInfo(ruta).absolutePath()));
        QVERIFY(QFile::copy(limpiaConUsuarios_, ruta));
        e_->apuntarBaseDatos(ruta);
        shell::Ruta_base_datos = ruta;
        OtroProgramaEscribiendo otro(ruta);
        QVERIFY(otro.activo());
        const DiarioQueAcaba disco(ruta, otro);
        const int acabadasAntes = DiarioQueAcaba::acabadas();
        Guion::exigirTextoEnEspanol(true);
        Guion g;
        g.aceptarMensajesSinGuion(true);
        QStringList fallos;
        // What the other program has committed by now, as a connection of the program reads it.
        auto delOtro = [&ruta] { return ConexionBD(ruta, true).valor(kDelOtroPrograma).toInt(); };
        // The job's copy, made at `copia`: false with the job's message when it failed.
        auto copiar = [&](const QString& copia, QString* error) {
            if (trabajo == "nueva base de datos") return bdadmin::crearNuevaBaseDatos(ruta, copia, error);
            const QString zip = e_->ruta("copia.zip");
            const bdadmin::ResultadoCopia r = bdadmin::crearCopiaSeguridad(ruta, zip);
            *error = r.detalle;
            if (r.estado != bdadmin::ResultadoCopia::Correcto) return false;
            QFile f(copia);
            return f.open(QIODevice::WriteOnly) && f.write(leerZip(zip).datos.value(0)) > 0;
        };
        int copias = 0;
        for (int vuelta = 0; vuelta < 24; ++vuelta) {
            // One more committed by the other program, while the program holds nothing of the file.
            if (!otro.confirmar()) fallos << "el otro programa no ha podido confirmar";
            try {
                if (trabajo == "conexiones") {
                    {
                        ConexionBD lectura(ruta, true);
                        for (int i = 0; i < 20; ++i) lectura.valor("SELECT count(*) FROM CLIENTES");
                    }
                    {
                        ConexionBD escritura(ruta);
                        escritura.valor("SELECT count(*) FROM PRODUCTOS");
                    }
                } else {
                    const QString copia = e_->ruta(QString("copia%1.mdb").arg(vuelta));
                    const int antes = delOtro();
                    QString error;
                    const bool hecha = copiar(copia, &error);
                    const int despues = delOtro();
                    if (!hecha) {
                        fallos << error;
                    } else {
                        ++copias;
                        const int copiadas = contar(copia, kDelOtroPrograma);
                        if (integridad(copia) != "ok" || copiadas < antes || copiadas > despues)
                            fallos << QString("una copia con %1 de lo confirmado, que era %2 antes y %3 después")
                                          .arg(copiadas)
                                          .arg(antes)
                                          .arg(despues);
                    }
                    QFile::remove(copia);
                }
                cerrarConexionesLibres();  // each one opened anew
            } catch (const ErrorBD& e) {
                fallos << e.texto();
            }
            if (vuelta % 8 == 0) {
                if (InicioSesion::aceptar("luis", "") != InicioSesion::Resultado::Usuario) fallos << "inicio de sesión";
                if (!acceso::sesionVigente()) fallos << "sesión no vigente";
            }
        }
        const int confirmadas = otro.terminar();
        Guion::exigirTextoEnEspanol(false);
        QStringList mensajes;
        for (const Peticion& p : g.mensajes()) mensajes << p.titulo + ": " + p.texto;
        QVERIFY2(mensajes.isEmpty(), qPrintable(mensajes.join(" | ")));
        fallos.removeDuplicates();
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(" | ")));
        QVERIFY(trabajo == "conexiones" || copias > 0);
        QVERIFY(confirmadas > 0);
        // Every connection's first read met a transaction that ended while it looked.
        const int acabadas = DiarioQueAcaba::acabadas() - acabadasAntes;
        qInfo("%d miradas del diario con una transacción del otro programa acabada entre tanto", acabadas);
        QVERIFY(acabadas >= 24);
        cerrarConexionesLibres();
        QVERIFY(!QFileInfo::exists(ruta + "-journal"));
        QCOMPARE(contar(ruta, kDelOtroPrograma), confirmadas);
    }

    // A half-done write that the engine cannot undo (the file and its folder cannot be written) is
    // refused, saying so: the file and its journal stay as they were.
    void diario_que_no_se_puede_deshacer() {
        const QString carpeta = e_->ruta("datos");
        const QString ruta = copiar(fijo(false, false), carpeta + "/Restaurante.mdb");
        const QByteArray antes = leerFichero(ruta), diario = leerFichero(ruta + "-journal");
        const auto lectura = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const auto paso = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        for (const QString& f : {ruta, ruta + "-journal"}) QVERIFY(QFile::setPermissions(f, lectura));
        QVERIFY(QFile::setPermissions(carpeta, lectura | paso));
        bdadmin::ResultadoCompactacion r;
        sinDerechoDeEscritura([&] { r = bdadmin::compactarBaseDatos(ruta); });
        QVERIFY(QFile::setPermissions(carpeta, lectura | paso | QFileDevice::WriteOwner));
        QVERIFY(!r.correcto);
        QString principal, detalle;
        separarDetalle(r.detalle, &principal, &detalle);
        QVERIFY2(principal.startsWith("la base de datos tiene a medias una escritura de otro programa, que no se ha "
                                      "podido deshacer"),
                 qPrintable(r.detalle));
        cerrarConexionesLibres();
        QCOMPARE(leerFichero(ruta), antes);
        QCOMPARE(leerFichero(ruta + "-journal"), diario);
    }
};

PRUEBA_MAIN(PruebaDiarioDeOtroPrograma)
#include "prueba_diario_de_otro_programa.moc"
