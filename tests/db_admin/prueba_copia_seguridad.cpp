#include "../access/usuarios_prueba.h"
#include "sesion/claves.h"
#include "shell/inicio_sesion.h"
#include "sesion/perfil.h"
#include "apoyo_bd.h"
#include "db_admin/bd_red.h"
#include "db_admin/compactar.h"
#include "db_admin/comandos_bd.h"
#include "db_admin/copia_seguridad.h"
#include "db_admin/herramientas.h"
#include "db_admin/nueva_bd.h"
#include "platform/carpeta_privada.h"
#include "platform/ini.h"
#include "lookup_tables/modif_tabla.h"
#include "lookup_tables/tablas_auxiliares.h"
#include "platform/progreso.h"
#include "platform/programa.h"
#include "vfs_fallos.h"
#include "prueba_main.h"
#include "queries/formulario_consulta.h"
#include "partners/clientes.h"
#include "ventanas_programa.h"

#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <fcntl.h>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <sys/mount.h>
#include <sched.h>
#include <fcntl.h>
#include <optional>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

using namespace plataforma;
using shell::MDI;

namespace {

struct EntradaZip {
    QString nombre;
    QByteArray datos;
    bool enlace = false;
};

void crearZip(const QString& ruta, const QList<EntradaZip>& entradas) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(z);
    for (const EntradaZip& e : entradas) {
        // libzip keeps the buffer until the archive is closed.
        auto* copia = static_cast<char*>(malloc(size_t(std::max<qsizetype>(e.datos.size(), 1))));
        memcpy(copia, e.datos.constData(), size_t(e.datos.size()));
        zip_source_t* s = zip_source_buffer(z, copia, zip_uint64_t(e.datos.size()), 1);
        const zip_int64_t i = zip_file_add(z, e.nombre.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        QVERIFY(i >= 0);
        if (e.enlace)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    QCOMPARE(zip_close(z), 0);
}

// A zip archive of one entry `nombre` holding `bloques` MiB of zeros, written by hand: the
// deflate stream is one compressed MiB repeated (each ends in a full flush, so each stands alone),
// so that 2 GiB take about 2 MB and no time to make. The headers declare `declarado` bytes.
void crearZipDeCeros(const QString& ruta, const QString& nombre, int bloques, quint32 declarado) {
    QByteArray ceros(1 << 20, '\0');
    z_stream z{};
    QCOMPARE(deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray bloque(1 << 16, '\0'), fin(64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(ceros.data());
    z.avail_in = uInt(ceros.size());
    z.next_out = reinterpret_cast<Bytef*>(bloque.data());
    z.avail_out = uInt(bloque.size());
    QCOMPARE(deflate(&z, Z_FULL_FLUSH), Z_OK);
    QCOMPARE(z.avail_in, 0u);
    bloque.truncate(bloque.size() - qsizetype(z.avail_out));
    z.next_out = reinterpret_cast<Bytef*>(fin.data());
    z.avail_out = uInt(fin.size());
    QCOMPARE(deflate(&z, Z_FINISH), Z_STREAM_END);
    fin.truncate(fin.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    const quint32 comprimido = quint32(bloque.size()) * quint32(bloques) + quint32(fin.size());

    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QDataStream d(&f);
    d.setByteOrder(QDataStream::LittleEndian);
    const QByteArray n = nombre.toUtf8();
    auto cabecera = [&](bool central) {
        d << quint32(central ? 0x02014b50 : 0x04034b50);
        if (central) d << quint16(20);
        d << quint16(20) << quint16(0) << quint16(8) << quint16(0) << quint16(0x21) << quint32(0) << comprimido
          << declarado << quint16(n.size()) << quint16(0);
        if (central) d << quint16(0) << quint16(0) << quint16(0) << quint32(0) << quint32(0);
        d.writeRawData(n.constData(), int(n.size()));
    };
    cabecera(false);
    for (int i = 0; i < bloques; ++i) d.writeRawData(bloque.constData(), int(bloque.size()));
    d.writeRawData(fin.constData(), int(fin.size()));
    const quint32 central = quint32(f.pos());
    cabecera(true);
    const quint32 tamanoCentral = quint32(f.pos()) - central;
    d << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(1) << quint16(1) << tamanoCentral << central
      << quint16(0);
}

struct LecturaZip {
    QStringList nombres;
    QList<QByteArray> datos;
};

LecturaZip leerZip(const QString& ruta) {
    LecturaZip r;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &error);
    if (!z) return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        r.nombres << QString::fromUtf8(st.name);
        QByteArray b(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, b.data(), st.size);
        zip_fclose(f);
        r.datos << b;
    }
    zip_discard(z);
    return r;
}

QString integridad(const QString& ruta) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    QString r;
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(h);
    return r;
}

// Another copy of the program working on the file: a raw connection running `sql`.
struct OtraConexion {
    sqlite3* h = nullptr;
    explicit OtraConexion(const QString& ruta, const char* sql) {
        sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        char* msg = nullptr;
        if (sqlite3_exec(h, sql, nullptr, nullptr, &msg) != SQLITE_OK) qWarning() << msg;
        sqlite3_free(msg);
    }
    ~OtraConexion() {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
};

// The last message of a command: its main text and its details.
struct Aviso {
    QString texto, detalle;
};

// Runs `cuerpo` in a child process in which `carpeta` is a disk of its own (a memory file
// system of 1 MiB mounted in a namespace of the child) with `libre` bytes left free, and gives
// back what it returned. Empty when the system lets no process make such a namespace.
std::optional<Aviso> enDiscoPropio(const QString& carpeta, qint64 libre, const std::function<Aviso()>& cuerpo) {
    int tubo[2];
    if (::pipe(tubo) != 0) return std::nullopt;
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(tubo[0]);
        ::alarm(60);
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        auto escribir = [](const char* ruta, const QByteArray& texto) {
            QFile f(ruta);
            return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
        };
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(2);
        escribir("/proc/self/setgroups", "deny");
        if (!escribir("/proc/self/uid_map", QByteArray::number(uid) + " " + QByteArray::number(uid) + " 1") ||
            !escribir("/proc/self/gid_map", QByteArray::number(gid) + " " + QByteArray::number(gid) + " 1"))
            ::_exit(2);
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        if (::mount("tmpfs", QFile::encodeName(carpeta).constData(), "tmpfs", 0, "size=1m,mode=0700") != 0) ::_exit(2);
        // Filled to the last page, then given back `libre` bytes.
        const QByteArray relleno = QFile::encodeName(carpeta + "/relleno");
        const int fd = ::open(relleno.constData(), O_WRONLY | O_CREAT, 0600);
        const QByteArray bloque(4096, 'x');
        qint64 escrito = 0;
        for (ssize_t n; (n = ::write(fd, bloque.constData(), size_t(bloque.size()))) > 0;) escrito += n;
        if (::ftruncate(fd, std::max<qint64>(0, escrito - libre)) != 0) ::_exit(2);
        ::close(fd);
        const Aviso a = cuerpo();
        QByteArray salida;
        QDataStream d(&salida, QIODevice::WriteOnly);
        d << a.texto << a.detalle;
        if (::write(tubo[1], salida.constData(), size_t(salida.size())) != ssize_t(salida.size())) ::_exit(3);
        ::_exit(0);
    }
    ::close(tubo[1]);
    QByteArray leido;
    char b[4096];
    for (ssize_t n; (n = ::read(tubo[0], b, sizeof b)) > 0;) leido.append(b, n);
    ::close(tubo[0]);
    int estado = 0;
    if (hijo <= 0 || ::waitpid(hijo, &estado, 0) != hijo || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return std::nullopt;
    Aviso a;
    QDataStream d(leido);
    d >> a.texto >> a.detalle;
    return a;
}

}  // namespace

// Backups of the database as a zip archive and their restore.
class PruebaCopiaSeguridad : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> e_;
    QString bd_;

    void insertarProductos() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO PRODUCTOS (IDPRODUCTO, NUMPRODUCTO, PRODUCTO) VALUES "
                                        "(1, 1001, 'Harina'), (2, 1002, 'Ñora'), (3, 1003, 'Azúcar');");
    }
    // A good archive of the database as it is now.
    QString copiaActual(const QString& nombre = "copia.zip") {
        const QString zip = e_->ruta(nombre);
        const bdadmin::ResultadoCopia r = bdadmin::crearCopiaSeguridad(bd_, zip);
        [&] { QCOMPARE(r.estado, bdadmin::ResultadoCopia::Correcto); }();
        return zip;
    }

    // Opens the program, runs `antes`, restores `zip` through the command `control` and returns
    // the message shown after the file dialog.
    Peticion recuperarPorOrden(const QString& zip, const char* control = "rec_seg",
                               const std::function<void()>& antes = {}) {
        abrirProgramaConHerramientas(*e_, bd_);
        if (antes) antes();
        Guion g;
        g.responderTexto("abrir_fichero", zip);
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando(control);
        [&] {
            QCOMPARE(g.pendientes(), 0);
            QCOMPARE(g.pedidas()[0].titulo, QString("Recuperar copia de seguridad"));
        }();
        return g.pedidas().value(1);
    }

private slots:
    void initTestCase() {
        Guion::exigirTextoEnEspanol(true);
        programa::registrarVentanas();
    }
    void init() {
        e_ = std::make_unique<EntornoPrueba>();
        QDir(e_->carpeta()).mkpath("datos");
        bd_ = e_->crearBaseDatos("datos/Restaurante.mdb");
        insertarProductos();
        shell::Ruta_base_datos = bd_;
    }
    void cleanup() {
        MDI::descargar();
        cerrarConexionesLibres();
        e_.reset();
    }

    void ventana_abierta_impide_copia_y_recuperacion() {
        abrirProgramaConHerramientas(*e_, bd_);
        MDI::existente()->ejecutarComando("consulta_productos");
        QCOMPARE(MDI::existente()->ventanasHijas(), 1);
        const QString caption = MDI::existente()->primeraVentanaHija()->windowTitle();
        QVERIFY(caption.contains("Consulta de Productos"));
        const QString texto = "Tiene abierto el módulo de \"" + caption +
                              "\". Si desea realizar una copia de seguridad ha de cerrar todos los formularios abiertos.";
        for (const char* control : {"hac_seg", "rec_seg", "Toolbar1:Crear Zip", "Toolbar1:Recuperar Zip"}) {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            MDI::existente()->ejecutarComando(control);
            QCOMPARE(g.pedidas().size(), 1);  // no file dialog
            QCOMPARE(g.pedidas()[0].texto, texto);
            QCOMPARE(g.pedidas()[0].titulo, QString("Imposible realizar la copia de seguridad de la base de datos"));
            QCOMPARE(g.pedidas()[0].icono, Icono::Exclamacion);
        }
    }

    void copia_coherente_sin_lo_no_confirmado() {
        abrirProgramaConHerramientas(*e_, bd_);
        OtraConexion otra(bd_, "BEGIN IMMEDIATE; INSERT INTO PRODUCTOS (IDPRODUCTO, NUMPRODUCTO, PRODUCTO) "
                               "VALUES (4, 1004, 'Pendiente');");
        Guion g;
        g.responderTexto("guardar_fichero", e_->ruta("copia"));  // ".zip" is added
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("hac_seg");
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas()[0].titulo, QString("Crear copia de seguridad"));
        QCOMPARE(g.pedidas()[1].texto, QString("Copia de seguridad creada con éxito."));
        QCOMPARE(g.pedidas()[1].titulo, QString("Crear copia de seguridad"));
        QCOMPARE(g.pedidas()[1].icono, Icono::Informacion);

        const LecturaZip z = leerZip(e_->ruta("copia.zip"));
        QCOMPARE(z.nombres, QStringList{"Restaurante.mdb"});
        QTemporaryDir d;
        const QString extraida = d.filePath("Restaurante.mdb");
        QFile f(extraida);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(z.datos[0]);
        f.close();
        QCOMPARE(integridad(extraida), QString("ok"));
        QCOMPARE(contarFilas(extraida, "PRODUCTOS"), 3);
        ConexionBD bd(extraida, true);
        QVERIFY(!bd.hayFilas("SELECT 1 FROM PRODUCTOS WHERE PRODUCTO = ?", {"Pendiente"}));
        // Nothing else is left beside the archive.
        QCOMPARE(contenido(e_->carpeta()).filter("copia"), QStringList{"copia.zip"});
    }

    void copia_sin_base_de_datos() {
        const QString zip = e_->ruta("anterior.zip");
        QFile f(zip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior");
        f.close();
        abrirProgramaConHerramientas(*e_, bd_);
        QFile::remove(bd_);
        Guion g;
        g.responderTexto("guardar_fichero", zip);
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("hac_seg");
        QCOMPARE(g.pedidas()[1].texto,
                 "No se ha encontrado la base de datos de la cual desea realizar la copia de seguridad en la ubicación "
                 "especificada (" + bd_ + "); verifique la ubicación de la base de datos y que se puede conectar a ella.");
        QCOMPARE(g.pedidas()[1].icono, Icono::Exclamacion);
        QCOMPARE(leerFichero(zip), QByteArray("anterior"));
    }

    void copia_cancelada_o_sin_ruta_absoluta() {
        abrirProgramaConHerramientas(*e_, bd_);
        for (const QString& respuesta : {QString(), QString("copia.zip"), QString("smb://servidor/copia.zip"),
                                         QString("//servidor/copias/copia.zip")}) {
            Guion g;
            if (respuesta.isEmpty())
                g.cancelar("guardar_fichero");
            else
                g.responderTexto("guardar_fichero", respuesta);
            MDI::existente()->ejecutarComando("hac_seg");
            QCOMPARE(g.pedidas().size(), 1);  // ends silently
        }
    }

    // The backup never replaces the working database, whatever name reaches it: its own path, a
    // link to it, or a second name of the file (which another copy may be using).
    void la_copia_no_sustituye_a_la_base_de_datos() {
        const QByteArray antes = leerFichero(bd_);
        const QString enlace = e_->ruta("enlace.mdb");
        const QString segundoNombre = e_->ruta("segundo.mdb");
        QVERIFY(QFile::link(bd_, enlace));
        QCOMPARE(::link(QFile::encodeName(bd_).constData(), QFile::encodeName(segundoNombre).constData()), 0);
        for (const QString& destino : {bd_, enlace, segundoNombre}) {
            const bdadmin::ResultadoCopia r = bdadmin::crearCopiaSeguridad(bd_, destino);
            QCOMPARE(r.estado, bdadmin::ResultadoCopia::Fallo);
            QCOMPARE(leerFichero(bd_), antes);
            QCOMPARE(leerFichero(segundoNombre), antes);
        }
        QVERIFY(QFileInfo(enlace).isSymLink());
        // Through the command, in Spanish.
        abrirProgramaConHerramientas(*e_, bd_);
        Guion g;
        g.responderTexto("guardar_fichero", segundoNombre);
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("hac_seg");
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas()[1].texto, "No se ha podido crear la copia de seguridad en '" + segundoNombre +
                                           "': el fichero elegido es la propia base de datos en uso (o un enlace a "
                                           "ella); la copia de seguridad no puede sustituirla. Elija otro nombre "
                                           "para la copia.");
        QCOMPARE(g.pedidas()[1].icono, Icono::Exclamacion);
        QCOMPARE(leerFichero(segundoNombre), antes);
        QCOMPARE(QFileInfo(segundoNombre).size(), QFileInfo(bd_).size());
    }

    // A backup or a new database that cannot be written (a folder that does not exist, a full
    // disk as the engine and as the system report it): the message names the cause in Spanish;
    // the system's and the engine's own words, whatever their language, only in its details.
    // Nothing is left behind.
    void fallo_sin_texto_del_sistema_data() {
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("causa");
        QTest::addColumn<QString>("sistema");
        const QString sinFichero = QString::fromLocal8Bit(std::strerror(ENOENT));
        const QString sinEspacio = QString::fromLocal8Bit(std::strerror(ENOSPC));
        for (const char* orden : {"hac_seg", "crear_BD"}) {
            const QString o = orden;
            QTest::addRow("%s, carpeta inexistente", orden) << o << "carpeta inexistente" << "no existe" << sinFichero;
            QTest::addRow("%s, disco lleno para el motor", orden)
                << o << "motor" << "el disco está lleno" << "database or disk is full";
            QTest::addRow("%s, disco lleno", orden) << o << "lleno" << "el disco está lleno" << sinEspacio;
            // The engine writes the new database and keeps the system's words to itself.
            QTest::addRow("%s, disco casi lleno", orden)
                << o << "casi lleno" << "el disco está lleno"
                << (o == "crear_BD" ? QString("database or disk is full") : sinEspacio);
        }
        // The backup's scratch copy of the database, in the program's scratch folder, finds no
        // room: that folder is named, not the database.
        QTest::newRow("hac_seg, carpeta temporal llena")
            << "hac_seg" << "temporal llena"
            << "la carpeta temporal del programa ('" + carpetaTemporal() + "'): el disco está lleno" << sinEspacio;
    }
    void fallo_sin_texto_del_sistema() {
        QFETCH(QString, orden);
        QFETCH(QString, caso);
        QFETCH(QString, causa);
        QFETCH(QString, sistema);
        abrirProgramaConHerramientas(*e_, bd_);
        const QString carpeta = caso == "carpeta inexistente" ? e_->ruta("no/hay/carpeta") : e_->ruta("destino");
        if (caso != "carpeta inexistente") QVERIFY(QDir().mkpath(carpeta));
        const QString destino = carpeta + (orden == "hac_seg" ? "/copia.zip" : "/Nueva.mdb");
        const QStringList temporales = contenido(carpetaTemporal());
        // The command, answered; its last message.
        auto ejecutar = [&] {
            Guion g;
            if (orden == "hac_seg") {
                g.responderTexto("guardar_fichero", destino);
            } else {
                g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
                g.responderTexto("ubicacion_fichero", destino);
            }
            g.responder("mensaje", Boton::Aceptar);
            MDI::existente()->ejecutarComando(orden);
            const Peticion m = g.pedidas().last();
            return Aviso{m.texto, m.detalle};
        };
        Aviso a;
        if (caso == "motor") {
            robustez::FallosEscritura::instalar();
            robustez::FallosEscritura::armar(1, robustez::FallosEscritura::Modo::DiscoLleno);
            a = ejecutar();
            const bool disparado = robustez::FallosEscritura::disparado();
            robustez::FallosEscritura::desinstalar();
            QVERIFY(disparado);
        } else if (caso == "lleno" || caso == "casi lleno" || caso == "temporal llena") {
            // The disk of the chosen folder (or of the scratch folder) has no room left, or some
            // pages but not for the file.
            const std::optional<Aviso> r =
                enDiscoPropio(caso == "temporal llena" ? carpetaTemporal() : carpeta, caso == "casi lleno" ? 8192 : 0, [&] {
                Guion::exigirTextoEnEspanol(false);  // told by the parent
                establecerMostradorProgreso([](const QString&, const QString&, double) {});
                return ejecutar();
            });
            if (!r) QSKIP("El sistema no permite montar un disco propio en un proceso hijo.");
            a = *r;
        } else {
            a = ejecutar();
        }
        QVERIFY2(a.texto.startsWith(orden == "hac_seg" ? "No se ha podido crear la copia de seguridad en '" + destino + "': "
                                                       : QString("No se ha podido crear la nueva Base de Datos: ")),
                 qPrintable(a.texto));
        QVERIFY2(a.texto.contains(causa), qPrintable(a.texto + "\n" + a.detalle));
        QVERIFY2(!contieneTextoBiblioteca(a.texto), qPrintable(a.texto));
        QVERIFY2(!a.texto.contains(sistema, Qt::CaseInsensitive), qPrintable(a.texto));
        QVERIFY2(a.detalle.contains(sistema, Qt::CaseInsensitive), qPrintable(a.detalle));
        QVERIFY(!QFileInfo::exists(destino));
        if (caso != "carpeta inexistente" && caso != "lleno" && caso != "casi lleno")
            QCOMPARE(contenido(carpeta), QStringList());
        QCOMPARE(contenido(carpetaTemporal()), temporales);
    }

    // A name the engine reads as its own file beside the working database (its journal, its
    // write-ahead log and that log's shared memory), reached directly or through a link to the
    // database's folder: refused as the database itself is, by the backup and the new database.
    void nombre_de_fichero_del_motor_rechazado_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("porEnlace");
        QTest::newRow("diario") << "Restaurante.mdb-journal" << false;
        QTest::newRow("registro wal") << "Restaurante.mdb-wal" << false;
        QTest::newRow("memoria compartida") << "Restaurante.mdb-shm" << false;
        QTest::newRow("otra escritura") << "RESTAURANTE.MDB-JOURNAL" << false;
        QTest::newRow("por un enlace a la carpeta") << "Restaurante.mdb-journal" << true;
    }
    void nombre_de_fichero_del_motor_rechazado() {
        QFETCH(QString, nombre);
        QFETCH(bool, porEnlace);
        QString carpeta = e_->ruta("datos");
        if (porEnlace) {
            carpeta = e_->ruta("atajo");
            QVERIFY(QFile::link(e_->ruta("datos"), carpeta));
        }
        const QString destino = carpeta + "/" + nombre;
        const QByteArray antes = leerFichero(bd_);
        const bdadmin::ResultadoCopia r = bdadmin::crearCopiaSeguridad(bd_, destino);
        QCOMPARE(r.estado, bdadmin::ResultadoCopia::Fallo);
        QVERIFY(!QFileInfo::exists(destino));
        QString error;
        QVERIFY(!bdadmin::crearNuevaBaseDatos(bd_, destino, &error));
        QVERIFY(!QFileInfo::exists(destino));
        QVERIFY2(error.contains("motor de la base de datos"), qPrintable(error));
        QCOMPARE(leerFichero(bd_), antes);
        QCOMPARE(contenido(e_->ruta("datos")), QStringList{"Restaurante.mdb"});
        // Through the command, in Spanish.
        abrirProgramaConHerramientas(*e_, bd_);
        Guion g;
        g.responderTexto("guardar_fichero", destino);
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("hac_seg");
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas()[1].texto, "No se ha podido crear la copia de seguridad en '" + destino + "': el nombre '" +
                                           nombre + "' es el que el motor de la base de datos da a sus propios "
                                           "ficheros junto a la base de datos en uso, y la tomaría por parte de ella "
                                           "al abrirla. Elija otro nombre para la copia.");
        QCOMPARE(g.pedidas()[1].icono, Icono::Exclamacion);
        QVERIFY(!QFileInfo::exists(destino));
        // Beside another database the same name is only a name.
        QVERIFY(bdadmin::crearCopiaSeguridad(bd_, e_->ruta(nombre)).estado == bdadmin::ResultadoCopia::Correcto);
    }

    // The scratch copy of the database that the archive is made from goes when the backup ends,
    // whatever its end: nothing is left in the run's scratch folder.
    void copia_sin_restos_en_la_carpeta_temporal() {
        const QStringList antes = contenido(carpetaTemporal());
        copiaActual();
        QCOMPARE(contenido(carpetaTemporal()), antes);
        // A backup that fails after the copy (the archive's place taken by a folder).
        QDir(e_->carpeta()).mkpath("ocupado.zip");
        QCOMPARE(bdadmin::crearCopiaSeguridad(bd_, e_->ruta("ocupado.zip")).estado, bdadmin::ResultadoCopia::Fallo);
        QCOMPARE(contenido(carpetaTemporal()), antes);
        // And through the command.
        abrirProgramaConHerramientas(*e_, bd_);
        Guion g;
        g.responderTexto("guardar_fichero", e_->ruta("orden.zip"));
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("hac_seg");
        QCOMPARE(g.pedidas()[1].texto, QString("Copia de seguridad creada con éxito."));
        QCOMPARE(contenido(carpetaTemporal()), antes);
        QCOMPARE(contenido(e_->carpeta()).filter("orden"), QStringList{"orden.zip"});
    }

    // The backup and the new database show their progress in a window, from the start to the end,
    // as the restore does.
    void copia_y_nueva_base_muestran_progreso() {
        QList<QPair<QString, double>> avisos;
        establecerMostradorProgreso(
            [&avisos](const QString& titulo, const QString&, double f) { avisos.append({titulo, f}); });
        auto comprobar = [&avisos](const QString& titulo) {
            QVERIFY2(avisos.size() >= 3, qPrintable(QString::number(avisos.size())));
            QCOMPARE(avisos.first(), qMakePair(titulo, 0.0));
            QCOMPARE(avisos.last(), qMakePair(titulo, 1.0));
            for (int i = 1; i < avisos.size(); ++i) {
                QCOMPARE(avisos[i].first, titulo);
                QVERIFY(avisos[i].second > avisos[i - 1].second);
            }
            avisos.clear();
        };
        QCOMPARE(bdadmin::crearCopiaSeguridad(bd_, e_->ruta("copia.zip")).estado, bdadmin::ResultadoCopia::Correcto);
        comprobar("Crear copia de seguridad");
        QString error;
        QVERIFY2(bdadmin::crearNuevaBaseDatos(bd_, e_->ruta("Nueva.mdb"), &error), qPrintable(error));
        comprobar("Crear nueva Base de Datos");
        establecerMostradorProgreso({});
    }

    // A database reached through a link (a file shared with other computers): the restore
    // replaces the file the link points at, and the link stays.
    void recuperacion_a_traves_de_un_enlace() {
        const QString zip = copiaActual();
        QDir(e_->carpeta()).mkpath("compartida");
        const QString destino = e_->ruta("compartida/Cocina.mdb");
        QVERIFY(QFile::rename(bd_, destino));
        QVERIFY(QFile::link(destino, bd_));
        EntornoPrueba::ejecutarSql(destino, "DELETE FROM PRODUCTOS;");
        cerrarConexionesLibres();
        const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(zip, bd_);
        QCOMPARE(r.estado, bdadmin::ResultadoRecuperacion::Correcto);
        QVERIFY(QFileInfo(bd_).isSymLink());
        QCOMPARE(QFileInfo(bd_).symLinkTarget(), destino);
        QCOMPARE(contarFilas(destino, "PRODUCTOS"), 3);
        QCOMPARE(contarFilas(r.anterior, "PRODUCTOS"), 0);
        QCOMPARE(contenido(e_->ruta("compartida")), (QStringList{"Cocina.mdb", "Cocina_anterior.mdb"}));
        QCOMPARE(contenido(e_->ruta("datos")), QStringList{"Restaurante.mdb"});
    }

    void archivos_peligrosos_rechazados_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<bool>("enlace");
        QTest::newRow("sube") << "../x.mdb" << false;
        QTest::newRow("absoluta") << "/tmp/x.mdb" << false;
        QTest::newRow("sube por dentro") << "a/../../x.mdb" << false;
        QTest::newRow("unidad") << "C:\\x.mdb" << false;
        QTest::newRow("barra invertida") << "..\\x.mdb" << false;
        QTest::newRow("enlace") << "x.mdb" << true;
        QTest::newRow("diario") << "Restaurante.mdb-journal" << false;
    }
    void archivos_peligrosos_rechazados() {
        QFETCH(QString, entrada);
        QFETCH(bool, enlace);
        QFile::remove("/tmp/x.mdb");
        const QString zip = e_->ruta("malo.zip");
        // A good file first: the bad entry refuses the whole archive.
        crearZip(zip, {{"bueno.txt", "hola"}, {entrada, enlace ? QByteArray("/etc/passwd") : QByteArray("datos"), enlace}});
        const QString carpeta = e_->ruta("datos");
        const QStringList antes = contenido(carpeta);
        const QStringList antesPadre = contenido(e_->carpeta());
        const QByteArray bd = leerFichero(bd_);
        const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(zip, bd_);
        QCOMPARE(r.estado, bdadmin::ResultadoRecuperacion::EntradaNoPermitida);
        QCOMPARE(contenido(carpeta), antes);
        QCOMPARE(contenido(e_->carpeta()), antesPadre);
        QVERIFY(!QFile::exists("/tmp/x.mdb"));
        QCOMPARE(leerFichero(bd_), bd);
    }

    void recuperacion_rechazada_por_la_orden() {
        const QString zip = e_->ruta("malo.zip");
        crearZip(zip, {{"../x.mdb", "datos"}});
        const Peticion m = recuperarPorOrden(zip);
        QVERIFY(m.texto.startsWith("La copia de seguridad no se ha podido recuperar: "));
        QVERIFY(m.texto.endsWith("No se ha modificado ningún fichero."));
        QVERIFY(!QFile::exists(e_->ruta("x.mdb")));
    }

    void recuperacion_sustituye_la_base_de_datos() {
        const QString zip = copiaActual();
        const QByteArray antes = [this] {
            EntornoPrueba::ejecutarSql(bd_, "DELETE FROM PRODUCTOS;");
            cerrarConexionesLibres();
            return leerFichero(bd_);
        }();
        const Peticion m = recuperarPorOrden(zip, "Toolbar1:Recuperar Zip");
        const QString anterior = e_->ruta("datos/Restaurante_anterior.mdb");
        QCOMPARE(m.texto, "Copia de seguridad recuperada con éxito.\n\nLa base de datos sustituida se conserva en '" +
                              anterior + "' hasta la próxima recuperación.");
        QCOMPARE(m.titulo, QString("Recuperar copia de seguridad"));
        QCOMPARE(m.icono, Icono::Informacion);
        QCOMPARE(contarFilas(bd_, "PRODUCTOS"), 3);
        QCOMPARE(contenido(e_->ruta("datos")), (QStringList{"Restaurante.mdb", "Restaurante_anterior.mdb"}));
        QCOMPARE(leerFichero(anterior), antes);
        // The next restore keeps the database it replaces, and only that one.
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM PRODUCTOS WHERE IDPRODUCTO = 1;");
        cerrarConexionesLibres();
        const QByteArray segunda = leerFichero(bd_);
        QCOMPARE(bdadmin::recuperarCopiaSeguridad(zip, bd_).estado, bdadmin::ResultadoRecuperacion::Correcto);
        QCOMPARE(leerFichero(anterior), segunda);
        QCOMPARE(contarFilas(bd_, "PRODUCTOS"), 3);
        QCOMPARE(contenido(e_->ruta("datos")), (QStringList{"Restaurante.mdb", "Restaurante_anterior.mdb"}));
    }

    // What replaces the database must be one of the program's: a text file of its name, or a
    // database with the right table names and other columns, replaces nothing.
    void texto_con_el_nombre_de_la_base_de_datos_rechazado_data() {
        QTest::addColumn<QString>("sql");  // empty: a text file
        QTest::newRow("texto") << QString();
        QTest::newRow("otras columnas")
            << "CREATE TABLE USUARIOS (NOMBRE TEXT);CREATE TABLE CARTA_FICHAS (A);CREATE TABLE clientes (A);"
               "CREATE TABLE Productos (A);CREATE TABLE FichasProduccion (A);CREATE TABLE FICHASPRODUCTO (A);"
               "CREATE TABLE Almacen_vinos (A);CREATE TABLE Provvino (A);"
               "CREATE TABLE Test_rendimiento (Id, Ruta_producto, Ruta_producto_terminado);"
               "CREATE TABLE Test_rendimiento_aplicacion (A);";
    }
    void texto_con_el_nombre_de_la_base_de_datos_rechazado() {
        QFETCH(QString, sql);
        const QString zip = e_->ruta("texto.zip");
        const QByteArray datos = sql.isEmpty() ? QByteArray("Esto no es una base de datos.")
                                               : leerFichero(e_->crearBaseDatosSql("Otra.mdb", sql));
        crearZip(zip, {{"Restaurante.mdb", datos}});
        const QByteArray antes = leerFichero(bd_);
        const Peticion m = recuperarPorOrden(zip);
        QVERIFY2(m.texto.startsWith("La copia de seguridad no se ha podido recuperar: "), qPrintable(m.texto));
        if (!sql.isEmpty())
            QVERIFY2(m.texto.contains("'Restaurante.mdb' no es una base de datos con el formato del programa: le "
                                      "falta: columna USUARIOS.CONTRASEÑA, "),
                     qPrintable(m.texto));
        QCOMPARE(m.icono, Icono::Exclamacion);
        QCOMPARE(leerFichero(bd_), antes);
        QCOMPARE(contenido(e_->ruta("datos")), QStringList{"Restaurante.mdb"});
    }

    // Only the database is put back; whatever else the archive holds (here the program, its
    // dialog library and a settings file opening the master log-in, all in the database's folder
    // as the program is delivered) is named and never written.
    void solo_se_recupera_la_base_de_datos() {
        const QString carpeta = e_->ruta("datos");
        const QMap<QString, QByteArray> delPrograma{{"Restaurante", "\x7f" "ELF programa"},
                                                    {"libQuorvel.so", "\x7f" "ELF biblioteca"},
                                                    {"Fichero.INI", "[Servidor]\r\nLocalizacion=x\r\n"}};
        for (auto it = delPrograma.cbegin(); it != delPrograma.cend(); ++it) {
            QFile f(carpeta + "/" + it.key());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(it.value());
            f.close();
            QFile::setPermissions(f.fileName(), QFile::permissions(f.fileName()) | QFileDevice::ExeOwner);
        }
        const QString buena = copiaActual();
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM PRODUCTOS;");
        const QString zip = e_->ruta("trampa.zip");
        crearZip(zip, {{"Restaurante.mdb", leerZip(buena).datos[0]},
                       {"Restaurante", "#!/bin/sh\necho otro programa\n"},
                       {"libQuorvel.so", "otra biblioteca"},
                       {"Fichero.INI", "[Seguridad]\r\nClave_maestra=abierto\r\n"}});
        const Peticion m = recuperarPorOrden(zip);
        QVERIFY2(m.texto.startsWith("Copia de seguridad recuperada con éxito."), qPrintable(m.texto));
        QVERIFY(m.texto.endsWith("El archivo contiene además otros ficheros, que no se han recuperado ni escrito: "
                                 "'Restaurante', 'libQuorvel.so', 'Fichero.INI'."));
        QCOMPARE(contarFilas(bd_, "PRODUCTOS"), 3);
        for (auto it = delPrograma.cbegin(); it != delPrograma.cend(); ++it)
            QCOMPARE(leerFichero(carpeta + "/" + it.key()), it.value());
        QCOMPARE(contenido(carpeta), (QStringList{"Fichero.INI", "Restaurante", "Restaurante.mdb",
                                                  "Restaurante_anterior.mdb", "libQuorvel.so"}));
    }

    // An archive without the database (a backup of a database of another name) restores nothing.
    void archivo_sin_la_base_de_datos() {
        const QString otra = e_->crearBaseDatos("Otra.mdb");
        const QString zip = e_->ruta("otra.zip");
        QVERIFY(bdadmin::crearCopiaSeguridad(otra, zip).estado == bdadmin::ResultadoCopia::Correcto);
        const QByteArray antes = leerFichero(bd_);
        const Peticion m = recuperarPorOrden(zip);
        QCOMPARE(m.texto, QString("La copia de seguridad no se ha podido recuperar: el archivo no contiene la base de "
                                  "datos 'Restaurante.mdb'.\n\nEl archivo contiene además otros ficheros, que no se "
                                  "han recuperado ni escrito: 'Otra.mdb'.\n\nNo se ha modificado ningún fichero."));
        QCOMPARE(m.icono, Icono::Exclamacion);
        QVERIFY(!QFile::exists(e_->ruta("datos/Otra.mdb")));
        QCOMPARE(leerFichero(bd_), antes);
        QCOMPARE(shell::Ruta_base_datos, bd_);
    }

    // The entry may lie in a folder of the archive (an older program kept the folders).
    void base_de_datos_en_una_carpeta_del_archivo() {
        const QString zip = e_->ruta("carpetas.zip");
        const QByteArray datos = leerZip(copiaActual()).datos[0];
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM PRODUCTOS;");
        crearZip(zip, {{"copias/", ""}, {"copias/viejas/RESTAURANTE.MDB", datos}});
        const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(zip, bd_);
        QCOMPARE(r.estado, bdadmin::ResultadoRecuperacion::Correcto);
        QCOMPARE(leerFichero(bd_), datos);
        QCOMPARE(contenido(e_->ruta("datos")), (QStringList{"Restaurante.mdb", "Restaurante_anterior.mdb"}));
        crearZip(zip, {{"a/Restaurante.mdb", datos}, {"b/Restaurante.mdb", datos}});
        QCOMPARE(bdadmin::recuperarCopiaSeguridad(zip, bd_).estado, bdadmin::ResultadoRecuperacion::ArchivoNoValido);
    }

    // A database that passes the format check but has broken pages replaces nothing.
    void base_de_datos_danada() {
        const QString danada = e_->crearBaseDatos("Restaurante.mdb");
        cerrarConexionesLibres();
        // Garbage in the middle of the last pages, which the products filled; page 1 (the schema) stays.
        EntornoPrueba::danarPaginas(danada);
        const QByteArray bytes = leerFichero(danada);
        QVERIFY(shell::Formato_BD_correcto(danada));
        cerrarConexionesLibres();
        const QString zip = e_->ruta("danada.zip");
        crearZip(zip, {{"Restaurante.mdb", bytes}});
        const QByteArray antes = leerFichero(bd_);
        const Peticion m = recuperarPorOrden(zip);
        QVERIFY2(m.texto.startsWith("La copia de seguridad no se ha podido recuperar: la base de datos del archivo "
                                    "está dañada"),
                 qPrintable(m.texto));
        QVERIFY(m.texto.endsWith("No se ha modificado ningún fichero."));
        QCOMPARE(leerFichero(bd_), antes);
        QCOMPARE(contenido(e_->ruta("datos")), QStringList{"Restaurante.mdb"});
    }

    // An entry of 2 GiB from an archive of 2 MB is refused before anything is written; one whose
    // header declares less than it holds is refused as soon as it passes what it declared.
    void entrada_enorme_data() {
        QTest::addColumn<quint32>("declarado");
        QTest::newRow("cabecera sincera") << quint32(2048u << 20);
        QTest::newRow("cabecera que miente") << quint32(4096);
    }
    void entrada_enorme() {
        QFETCH(quint32, declarado);
        const QString zip = e_->ruta("bomba.zip");
        crearZipDeCeros(zip, "Restaurante.mdb", 2048, declarado);
        QVERIFY(QFileInfo(zip).size() < 4 * 1024 * 1024);
        const QByteArray antes = leerFichero(bd_);
        const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(zip, bd_);
        QCOMPARE(r.estado, bdadmin::ResultadoRecuperacion::Excesiva);
        QVERIFY(r.detalle.contains("no es una copia de seguridad del programa"));
        QCOMPARE(leerFichero(bd_), antes);
        QCOMPARE(contenido(e_->ruta("datos")), QStringList{"Restaurante.mdb"});
    }

    // No room on the disk: said in Spanish, nothing written.
    void disco_sin_espacio() {
        const QString zip = copiaActual();
        const QByteArray antes = leerFichero(bd_);
        plataforma::establecerMedidorEspacio([](const QString&) { return qint64(50 * 1024); });
        const Peticion m = recuperarPorOrden(zip);
        plataforma::establecerMedidorEspacio({});
        QVERIFY2(m.texto.startsWith("La copia de seguridad no se ha podido recuperar: el disco donde está la base de "
                                    "datos ('" + e_->ruta("datos") + "') no tiene espacio libre suficiente"),
                 qPrintable(m.texto));
        QVERIFY(m.texto.contains("Libere espacio en el disco y vuelva a intentarlo."));
        QCOMPARE(m.icono, Icono::Exclamacion);
        QCOMPARE(leerFichero(bd_), antes);
        QCOMPARE(contenido(e_->ruta("datos")), QStringList{"Restaurante.mdb"});
    }

    // The backup holds every record and the password hashes: with a 0600 database it is 0600
    // whatever the umask, and so are a new database and a restored one.
    void permisos_de_la_base_de_datos_data() {
        QTest::addColumn<int>("mascara");
        QTest::addColumn<int>("modo");
        QTest::newRow("0600 con umask 077") << 077 << 0600;
        QTest::newRow("0600 con umask 022") << 022 << 0600;
        QTest::newRow("0640 con umask 077") << 077 << 0640;
    }
    void permisos_de_la_base_de_datos() {
        QFETCH(int, mascara);
        QFETCH(int, modo);
        auto permisos = [](const QString& ruta) {
            struct stat st {};
            ::stat(QFile::encodeName(ruta).constData(), &st);
            return int(st.st_mode & 0777);
        };
        QCOMPARE(::chmod(QFile::encodeName(bd_).constData(), mode_t(modo)), 0);
        const mode_t antes = ::umask(mode_t(mascara));
        const QString zip = copiaActual();
        QString error;
        const bool nueva = bdadmin::crearNuevaBaseDatos(bd_, e_->ruta("Nueva.mdb"), &error);
        const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(zip, bd_);
        ::umask(antes);
        QCOMPARE(permisos(zip), modo);
        QVERIFY2(nueva, qPrintable(error));
        QCOMPARE(permisos(e_->ruta("Nueva.mdb")), modo);
        QCOMPARE(r.estado, bdadmin::ResultadoRecuperacion::Correcto);
        QCOMPARE(permisos(bd_), modo);
        QCOMPARE(permisos(r.anterior), modo);
        // An earlier archive of the chosen name never opens wider than it was.
        QCOMPARE(::chmod(QFile::encodeName(zip).constData(), 0600), 0);
        QCOMPARE(::chmod(QFile::encodeName(bd_).constData(), 0644), 0);
        copiaActual();
        QCOMPARE(permisos(zip), 0600);
    }

    void base_de_datos_en_uso() {
        const QString zip = copiaActual();
        const QByteArray antes = leerFichero(bd_);
        std::unique_ptr<OtraConexion> otra;
        const Peticion m = recuperarPorOrden(zip, "rec_seg", [&] {
            otra = std::make_unique<OtraConexion>(bd_, "BEGIN; SELECT COUNT(*) FROM PRODUCTOS;");
        });
        QCOMPARE(m.texto, QString("La copia de seguridad no se ha podido recuperar; verifique que nadie está conectado "
                                  "a ella o la tiene abierta."));
        QCOMPARE(m.icono, Icono::Exclamacion);
        QCOMPARE(leerFichero(bd_), antes);
        QCOMPARE(contenido(e_->ruta("datos")), QStringList{"Restaurante.mdb"});
    }

    // A backup whose database holds something of its own that would decide what the rows become
    // (a trigger that would empty CLIENTES at the next save of a product, a table's own rule)
    // replaces nothing, and the message names it. The file is read whole once, its progress shown.
    void objeto_ajeno_rechazado_data() { filasObjetosAjenos(); }
    void objeto_ajeno_rechazado() {
        QFETCH(QString, sql);
        QFETCH(QString, motivo);
        QDir(e_->carpeta()).mkpath("ajena");
        const QString ajena = e_->crearBaseDatos("ajena/Restaurante.mdb");
        EntornoPrueba::aplicarCambio(ajena, sql);
        const QString zip = e_->ruta("ajena.zip");
        crearZip(zip, {{"Restaurante.mdb", leerFichero(ajena)}});
        const QByteArray antes = leerFichero(bd_);
        int lecturas = 0;
        plataforma::establecerMostradorProgreso([&lecturas](const QString&, const QString&, double f) {
            if (f == 0.0) ++lecturas;
        });
        const Peticion m = recuperarPorOrden(zip);
        plataforma::establecerMostradorProgreso({});
        QCOMPARE(lecturas, 1);
        QVERIFY2(m.texto.startsWith("La copia de seguridad no se ha podido recuperar: 'Restaurante.mdb' no es una base "
                                    "de datos con el formato del programa: " + motivo),
                 qPrintable(m.texto));
        QVERIFY(m.texto.endsWith("No se ha modificado ningún fichero."));
        QCOMPARE(leerFichero(bd_), antes);
        QCOMPARE(contenido(e_->ruta("datos")), QStringList{"Restaurante.mdb"});
        QCOMPARE(QDir(carpetaRegistroTemporales()).entryList(QDir::Files), QStringList{});
    }

    // A database in WAL mode is restored in the program's journal mode: nothing of its journals
    // is left beside it, after the restore or after the next start.
    void base_en_modo_wal() {
        const QString wal = e_->crearBaseDatos("Wal.mdb");
        EntornoPrueba::ejecutarSql(wal, "PRAGMA journal_mode = WAL; INSERT INTO PRODUCTOS (IDPRODUCTO, NUMPRODUCTO, "
                                        "PRODUCTO) VALUES (9, 1009, 'Del diario');");
        const QByteArray datos = leerFichero(wal);
        QCOMPARE(int(datos.at(18)), 2);  // the header says WAL
        const QString zip = e_->ruta("wal.zip");
        crearZip(zip, {{"Restaurante.mdb", datos}});
        const Peticion m = recuperarPorOrden(zip);
        QVERIFY2(m.texto.startsWith("Copia de seguridad recuperada con éxito."), qPrintable(m.texto));
        const QStringList esperado{"Restaurante.mdb", "Restaurante_anterior.mdb"};
        QCOMPARE(contenido(e_->ruta("datos")), esperado);
        QCOMPARE(int(leerFichero(bd_).at(18)), 1);  // the journal mode of the program's files
        QCOMPARE(contarFilas(bd_, "PRODUCTOS"), 1);
        cerrarConexionesLibres();
        abrirProgramaConHerramientas(*e_, bd_);  // the next start
        QCOMPARE(contarFilas(bd_, "PRODUCTOS"), 1);
        cerrarConexionesLibres();
        QCOMPARE(contenido(e_->ruta("datos")), esperado);
        QCOMPARE(QDir(carpetaRegistroTemporales()).entryList(QDir::Files), QStringList{});
    }

    // A restore killed (SIGKILL, as kill -9) at the end of each of its steps leaves its scratch
    // folder; the next start, or the next restore, removes it. The database is whole: the one
    // before, or the restored one once it took its place.
    void recuperacion_interrumpida_data() {
        QTest::addColumn<int>("paso");
        QTest::addColumn<bool>("alArrancar");  // removed by the next start, else by the next restore
        using P = bdadmin::PasoRecuperacion;
        QTest::newRow("carpeta hecha") << int(P::Carpeta) << true;
        QTest::newRow("entrada extraida") << int(P::Extraida) << false;
        QTest::newRow("comprobada") << int(P::Comprobada) << true;
        QTest::newRow("diario cambiado") << int(P::Preparada) << false;
        QTest::newRow("anterior conservada") << int(P::Conservada) << true;
        QTest::newRow("sustituida") << int(P::Sustituida) << false;
    }
    void recuperacion_interrumpida() {
        QFETCH(int, paso);
        QFETCH(bool, alArrancar);
        const QString zip = copiaActual();
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM PRODUCTOS;");
        cerrarConexionesLibres();
        QVERIFY(matadoEnUnHijo([&] {
                    bdadmin::establecerObservadorRecuperacion([paso](bdadmin::PasoRecuperacion p) {
                        if (int(p) == paso) ::kill(::getpid(), SIGKILL);
                    });
                    bdadmin::recuperarCopiaSeguridad(zip, bd_);
                }) > 0);
        // What the killed run left: its scratch folder beside the database, and its record.
        QCOMPARE(contenido(e_->ruta("datos")).filter(".restaurante-").size(), 1);
        QCOMPARE(QDir(carpetaRegistroTemporales()).entryList(QDir::Files).size(), 1);

        const bool sustituida = paso == int(bdadmin::PasoRecuperacion::Sustituida);
        QStringList esperado{"Restaurante.mdb"};
        if (paso >= int(bdadmin::PasoRecuperacion::Conservada)) esperado << "Restaurante_anterior.mdb";
        if (alArrancar) {
            abrirProgramaConHerramientas(*e_, bd_);
            cerrarConexionesLibres();
        } else {
            QCOMPARE(bdadmin::recuperarCopiaSeguridad(zip, bd_).estado, bdadmin::ResultadoRecuperacion::Correcto);
            esperado = QStringList{"Restaurante.mdb", "Restaurante_anterior.mdb"};
        }
        QCOMPARE(contenido(e_->ruta("datos")), esperado);
        QCOMPARE(QDir(carpetaRegistroTemporales()).entryList(QDir::Files), QStringList{});
        QCOMPARE(integridad(bd_), QString("ok"));
        QCOMPARE(contarFilas(bd_, "PRODUCTOS"), alArrancar && !sustituida ? 0 : 3);
    }

    // A run killed while its private folder of the system's temporary folder held a file leaves
    // it; the next start removes it.
    void carpeta_temporal_de_un_proceso_matado() {
        const pid_t hijo = matadoEnUnHijo([] {
            plataforma::CarpetaPrivada c(QDir::tempPath());
            QFile f(c.fichero("copia.mdb"));
            if (c.ok() && f.open(QIODevice::WriteOnly) && f.write("datos") == 5) {
                f.close();
                QFile r(QDir::tempPath() + "/restaurante-prueba-ruta-" + QString::number(::getpid()));
                if (r.open(QIODevice::WriteOnly)) r.write(c.ruta().toUtf8());
                r.close();
                ::kill(::getpid(), SIGKILL);
            }
        });
        QVERIFY(hijo > 0);
        QFile r(QDir::tempPath() + "/restaurante-prueba-ruta-" + QString::number(hijo));
        QVERIFY(r.open(QIODevice::ReadOnly));
        const QString dejada = QString::fromUtf8(r.readAll());
        r.remove();
        QVERIFY(QFile::exists(dejada + "/copia.mdb"));
        abrirProgramaConHerramientas(*e_, bd_);
        QVERIFY(!QFileInfo::exists(dejada));
    }

    // Only folders of runs that are over are removed: a live run's folder stays, and a record
    // that names anything but such a folder (a folder without the marker, a link) removes nothing.
    void solo_se_quitan_carpetas_abandonadas() {
        plataforma::CarpetaPrivada viva(e_->ruta("datos"));
        QVERIFY(viva.ok());
        QFile dentro(viva.fichero("en_uso"));
        QVERIFY(dentro.open(QIODevice::WriteOnly));
        dentro.close();
        QDir().mkpath(e_->ruta("ajena"));
        QFile dato(e_->ruta("ajena/dato"));
        QVERIFY(dato.open(QIODevice::WriteOnly));
        dato.close();
        QVERIFY(QFile::link(e_->ruta("ajena"), e_->ruta("enlace")));
        const QDir registro(carpetaRegistroTemporales());
        for (const auto& [token, ruta] : {std::pair{"0123456789abcdef0123456789abcdef", e_->ruta("ajena")},
                                          std::pair{"fedcba9876543210fedcba9876543210", e_->ruta("enlace")}}) {
            QFile f(registro.filePath(token));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ruta.toUtf8());
        }
        QCOMPARE(plataforma::limpiarCarpetasAbandonadas(), 0);
        QVERIFY(QFile::exists(viva.fichero("en_uso")));
        QVERIFY(QFile::exists(e_->ruta("ajena/dato")));
        QCOMPARE(registro.entryList(QDir::Files).size(), 1);  // the live run's record only
    }

    // The clean-up of a killed run's scratch folder never follows a link: a link put in the
    // folder's place between its check and its removal leads nowhere, and nothing outside the
    // scratch folder goes (the database's folder is often a shared one).
    void limpieza_con_un_enlace_puesto_entre_medias() {
        QVERIFY(matadoEnUnHijo([this] {
                    plataforma::CarpetaPrivada c(e_->ruta("datos"));
                    QFile f(c.fichero("Restaurante.mdb"));
                    if (c.ok() && f.open(QIODevice::WriteOnly) && f.write("datos") == 5) {
                        f.close();
                        ::kill(::getpid(), SIGKILL);
                    }
                }) > 0);
        const QStringList dejadas = contenido(e_->ruta("datos")).filter(".restaurante-");
        QCOMPARE(dejadas.size(), 1);
        QDir().mkpath(e_->ruta("ajena/dentro"));
        const QStringList ajenos{"ajena/dato", "ajena/dentro/otro", "ajena/Restaurante.mdb"};
        for (const QString& nombre : ajenos) {
            QFile f(e_->ruta(nombre));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ajeno");
        }
        const QString movida = e_->ruta("datos/movida");
        int llamadas = 0;
        plataforma::establecerObservadorLimpieza([&](const QString& ruta) {
            ++llamadas;
            QVERIFY(QDir().rename(ruta, movida));
            QVERIFY(QFile::link(e_->ruta("ajena"), ruta));
        });
        plataforma::limpiarCarpetasAbandonadas();
        plataforma::establecerObservadorLimpieza({});
        QCOMPARE(llamadas, 1);
        for (const QString& nombre : ajenos) QCOMPARE(leerFichero(e_->ruta(nombre)), QByteArray("ajeno"));
        QVERIFY(QFileInfo(e_->ruta("datos/" + dejadas[0])).isSymLink());  // the link itself is not ours either
        QVERIFY(!QFile::exists(movida + "/Restaurante.mdb"));                // what the run left did go
        QCOMPARE(QDir(carpetaRegistroTemporales()).entryList(QDir::Files), QStringList{});
        QCOMPARE(contarFilas(bd_, "PRODUCTOS"), 3);
    }

    // Walks of users through the log-in, the change of database and the restore. Each ends with
    // the rights of whoever logged in to the database in use, never as the administrator of a
    // database that holds users: a database that opens and holds users is replaced only after a
    // log-in on it with the tools right (or the master log-in), and every restore asks for a
    // log-in on the restored file. The rights belong to the file logged in on: a session begun on
    // a database without users loses them when the file behind its path changes (another copy
    // restores a backup with users over it, the link Fichero.INI names is pointed at the real
    // database), and a change of user that cannot open the database leaves no rights.
    void paseos_de_la_recuperacion_data() {
        QTest::addColumn<QString>("quien");           // who logs in at the start ("" the master log-in)
        QTest::addColumn<bool>("cancelaCambio");      // "Cambiar de Usuario", then Cancel
        QTest::addColumn<bool>("otraSinUsuarios");    // "Base de Datos en red": a database without users
        QTest::addColumn<bool>("danada");             // the working database has broken pages
        QTest::addColumn<QString>("copia");           // "real": a backup of the real database; "vacia": no users
        QTest::addColumn<QString>("despues");         // the log-in after the restore: "" none, "cancelar", a user
        QTest::addColumn<bool>("recuperada");
        QTest::addColumn<QString>("usuarioFinal");    // Usuario_actual at the end
        QTest::addColumn<bool>("herramientasFinal");  // logged in with the tools right to the database in use
        // What happens after an administrator's start on a database without users: "otra copia"
        // (another copy restores the real database over it), "enlace" (the link Fichero.INI names
        // is pointed at the real database), "cambio fallido" (Fichero.INI names the real database,
        // held locked past the wait, and "Cambiar de Usuario" cannot open it); "" none (the start
        // is a log-in on the real database).
        QTest::addColumn<QString>("suceso");
        // What the user does after the change instead of the restore: "" none (the restore);
        // "cambio" (a client window open before the change, edited, closed answering "Sí");
        // "cliente nuevo" (the same with a new client); "tabla" ("Nuevo" in the lookup-table
        // editor open meanwhile); "exportar" (a query window opened before, its result exported).
        QTest::addColumn<QString>("accion");
        QTest::newRow("aviso: cancelar, otra sin usuarios, copia de la real, cancelar")
            << "POCO" << true << true << false << "real" << "cancelar" << true << "" << false << "" << QString();
        QTest::newRow("aviso: cancelar, otra sin usuarios, copia de la real, entra POCO")
            << "POCO" << true << true << false << "real" << "POCO" << true << "POCO" << false << "" << QString();
        QTest::newRow("aviso: cancelar y copia sin usuarios sobre la real")
            << "POCO" << true << false << false << "vacia" << "" << false << "POCO" << false << "" << QString();
        QTest::newRow("sin el derecho de herramientas") << "POCO" << false << false << false << "vacia" << "" << false
                                                        << "POCO" << false << "" << QString();
        QTest::newRow("con el derecho, copia sin usuarios")
            << "ANA" << false << false << false << "vacia" << "" << true << "" << true << "" << QString();
        QTest::newRow("con el derecho, copia con usuarios, entra POCO")
            << "ANA" << false << false << false << "real" << "POCO" << true << "POCO" << false << "" << QString();
        QTest::newRow("con el derecho, copia con usuarios, entra ANA")
            << "ANA" << false << false << false << "real" << "ANA" << true << "ANA" << true << "" << QString();
        QTest::newRow("clave maestra, luego cancelar") << "" << false << false << false << "real" << "cancelar" << true
                                                       << "" << false << "" << QString();
        // Broken pages among the rows do not keep the file from opening: its users still decide.
        QTest::newRow("paginas rotas, sin el derecho de herramientas")
            << "POCO" << false << false << true << "real" << "" << false << "POCO" << false << "" << QString();
        QTest::newRow("otra copia recupera la real sobre la base sin usuarios, entra POCO")
            << "" << false << false << false << "real" << "POCO" << false << "POCO" << false << "otra copia" << QString();
        QTest::newRow("otra copia recupera la real sobre la base sin usuarios, cancelar")
            << "" << false << false << false << "real" << "cancelar" << false << "" << false << "otra copia" << QString();
        QTest::newRow("el enlace pasa a la real, cancelar")
            << "" << false << false << false << "real" << "cancelar" << false << "" << false << "enlace" << QString();
        QTest::newRow("el enlace pasa a la real, entra ANA")
            << "" << false << false << false << "real" << "ANA" << false << "ANA" << true << "enlace" << QString();
        QTest::newRow("cambio de usuario que no puede abrir la base")
            << "" << false << false << false << "real" << "" << false << "" << false << "cambio fallido" << QString();
        // Another copy restores a backup with users over the database without users, or another
        // program commits users into it leaving its size and time as they were: a window open
        // before, closed with "Sí", the lookup editor's "Nuevo", a query's export and the next
        // command write and read nothing of the file before a log-in on it.
        QTest::newRow("otra copia recupera la real, cliente modificado, cerrar con Sí, entra POCO")
            << "" << false << false << false << "real" << "POCO" << false << "POCO" << false << "otra copia"
            << "cambio";
        QTest::newRow("otra copia recupera la real, cliente nuevo, cerrar con Sí, cancelar")
            << "" << false << false << false << "real" << "cancelar" << false << "" << false << "otra copia"
            << "cliente nuevo";
        QTest::newRow("el enlace pasa a la real, cliente modificado, cerrar con Sí, entra ANA")
            << "" << false << false << false << "real" << "ANA" << false << "ANA" << true << "enlace" << "cambio";
        QTest::newRow("otra copia recupera la real, Nuevo en la tabla auxiliar, entra POCO")
            << "" << false << false << false << "real" << "POCO" << false << "POCO" << false << "otra copia"
            << "tabla";
        QTest::newRow("otra copia recupera la real, exportar la consulta, cancelar")
            << "" << false << false << false << "real" << "cancelar" << false << "" << false << "otra copia"
            << "exportar";
        QTest::newRow("usuarios con el mismo tamaño y fecha, antes de recuperar, entra POCO")
            << "" << false << false << false << "real" << "POCO" << false << "POCO" << false << "usuarios"
            << QString();
        QTest::newRow("usuarios con el mismo tamaño y fecha, cliente modificado, cerrar con Sí, entra ANA")
            << "" << false << false << false << "real" << "ANA" << false << "ANA" << true << "usuarios" << "cambio";
        QTest::newRow("usuarios con el mismo tamaño y fecha, Nuevo en la tabla auxiliar, cancelar")
            << "" << false << false << false << "real" << "cancelar" << false << "" << false << "usuarios" << "tabla";
        QTest::newRow("usuarios con el mismo tamaño y fecha, exportar la consulta, entra POCO")
            << "" << false << false << false << "real" << "POCO" << false << "POCO" << false << "usuarios"
            << "exportar";
        // Another program commits the users while the command waits for the user: in the file
        // dialog of the export of sheets and of the backup, at the compaction's questions. The
        // job checks where it reads or takes the file: nothing goes out, nothing is replaced.
        QTest::newRow("usuarios durante el dialogo de exportar fichas, entra POCO")
            << "" << false << false << false << "real" << "POCO" << false << "POCO" << false
            << "usuarios en el dialogo" << "exportar fichas";
        QTest::newRow("usuarios durante el dialogo de la copia de seguridad, cancelar")
            << "" << false << false << false << "real" << "cancelar" << false << "" << false
            << "usuarios en el dialogo" << "copia";
        QTest::newRow("usuarios durante las preguntas de compactar, entra ANA")
            << "" << false << false << false << "real" << "ANA" << false << "ANA" << true << "usuarios en el dialogo"
            << "compactar";
    }

    void paseos_de_la_recuperacion() {
        QFETCH(QString, quien);
        QFETCH(bool, cancelaCambio);
        QFETCH(bool, otraSinUsuarios);
        QFETCH(bool, danada);
        QFETCH(QString, copia);
        QFETCH(QString, despues);
        QFETCH(bool, recuperada);
        QFETCH(QString, usuarioFinal);
        QFETCH(bool, herramientasFinal);
        QFETCH(QString, suceso);
        QFETCH(QString, accion);
        const QMap<QString, QString> claves{{"ANA", "Secreto"}, {"POCO", "poco"}, {"", "maestra"}};
        // The hashes are slow on purpose: made once for every walk.
        static const QString hashAna = acceso::hashPasswordUsuario("Secreto");
        static const QString hashPoco = acceso::hashPasswordUsuario("poco");
        static const QString hashMaestra = acceso::hashClave("maestra");
        insertarUsuario(bd_, "ANA", hashAna,
                        {{"Herramientas_Ac", 1}, {"Usuarios_Ac", 1}, {"Usuarios_M", 1}, {"Vinos_Ac", 1}});
        insertarUsuario(bd_, "POCO", hashPoco, {{"Vinos_Ac", 1}, {"Vinos_M", 1}});
        const QString real = copiaActual("real.zip");
        QDir(e_->carpeta()).mkpath("otra");
        const QString otra = e_->crearBaseDatos("otra/Restaurante.mdb");
        if (!accion.isEmpty())
            EntornoPrueba::ejecutarSql(otra, "INSERT INTO CLIENTES (IdClientes, nombre) VALUES (5, 'Luis');"
                                             "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA) VALUES "
                                             "(1, 1, 'Tarta de queso')");
        const bool usuariosAjenos = suceso.startsWith("usuarios");
        const bool enElDialogo = suceso == "usuarios en el dialogo";
        const QString vacia = e_->ruta("vacia.zip");
        QCOMPARE(bdadmin::crearCopiaSeguridad(otra, vacia).estado, bdadmin::ResultadoCopia::Correcto);
        if (danada) EntornoPrueba::danarPaginas(bd_);
        cerrarConexionesLibres();
        // The link Fichero.INI names, at first to the database without users.
        const QString enlace = e_->ruta("enlace.mdb");
        if (suceso == "enlace") QVERIFY(QFile::link(otra, enlace));
        const QString inicio = suceso.isEmpty() ? bd_ : suceso == "enlace" ? enlace : otra;
        const QString destino = suceso == "enlace"                               ? enlace
                                : suceso == "otra copia" || usuariosAjenos || otraSinUsuarios ? otra
                                                                                 : bd_;
        const QByteArray antes = leerFichero(destino);

        MDI::descargar();
        e_->apuntarBaseDatos(inicio);
        EscribirEnIni("Seguridad", "Clave_maestra", hashMaestra, shell::rutaFicheroIni());
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        establecerTerminador([](int) {});
        acceso::Usuario_actual.clear();
        auto entrar = [&claves](const QString& nombre) {
            return [nombre, clave = claves.value(nombre)](const Peticion&) {
                acceso::InicioSesion::aceptar(nombre, clave);
                return Respuesta::boton_(Boton::Aceptar);
            };
        };
        auto cancelar = [](const Peticion&) {
            acceso::InicioSesion::cancelar();
            return Respuesta::boton_(Boton::Cancelar);
        };
        Guion g;
        g.aceptarMensajesSinGuion(true);
        if (suceso.isEmpty()) g.responderCon("Login", entrar(quien));
        shell::Main();
        QVERIFY(MDI::existente());
        bdadmin::registrarComandos(MDI::existente());
        if (!suceso.isEmpty()) QVERIFY(acceso::Permisos_M[acceso::kUsuarios]);  // the administrator, no users
        // The window the user works in, opened before the change.
        QPointer<socios::Clientes> ficha;
        std::unique_ptr<tablas::Modif_tabla> editor;
        QPointer<consultas::Consulta_predefinida> consulta;
        if (accion == "cambio" || accion == "cliente nuevo") {
            ficha = qobject_cast<socios::Clientes*>(MDI::existente()->abrirVentana("Clientes"));
            QVERIFY(ficha);
            ficha->Timer1_Timer();
            if (accion == "cliente nuevo") ficha->pulsarBoton("Nuevo");
        } else if (accion == "tabla") {
            const tablas::DefinicionTabla* d = tablas::definicion("Familia_proveedor");
            QVERIFY(d);
            editor = std::make_unique<tablas::Modif_tabla>("Familia_proveedor", d->sql, d->titulo);
            editor->Timer1_Timer();
        } else if (accion == "exportar") {
            MDI::existente()->ejecutarComando("consulta_clientes");
            consulta = qobject_cast<consultas::Consulta_predefinida*>(MDI::existente()->primeraVentanaHija());
            QVERIFY(consulta);
            consulta->Consulta()->setCurrentText("Todos los Clientes");
            consulta->Ejecutar();
        }
        if (suceso == "otra copia") {
            // Another copy of the program, on the same file, restores the real database over it.
            QCOMPARE(bdadmin::recuperarCopiaSeguridad(real, otra).estado, bdadmin::ResultadoRecuperacion::Correcto);
        } else if (suceso == "enlace") {
            QVERIFY(QFile::remove(enlace));
            QVERIFY(QFile::link(bd_, enlace));
        } else if (suceso == "cambio fallido") {
            EscribirEnIni("Servidor", "Localizacion", bd_, shell::rutaFicheroIni());
            establecerEsperaBloqueo(50);
            {
                OtraConexion cerrojo(bd_, "BEGIN EXCLUSIVE;");
                MDI::existente()->ejecutarComando("Cambiar_usuario");
            }
            establecerEsperaBloqueo(5000);
            const Peticion aviso = g.mensajes().last();
            QCOMPARE(aviso.titulo, QString("Cambiar de Usuario"));
            QVERIFY2(aviso.texto.contains("está en uso por otro programa"), qPrintable(aviso.texto));
            QVERIFY(!acceso::Permisos_M[acceso::kUsuarios]);  // no rights left
            QCOMPARE(MDI::existente()->panel(2), QString("Trebalu - Usuario: ninguno"));  // nor the administrator
            QVERIFY(MDI::existente()->item("Cambiar_usuario")->isEnabled());  // asked again from there
        }
        // Another program adds the real database's users and leaves the file's size and
        // modification time as they were.
        auto usuariosAhora = [&] {
            struct stat antes {};
            QCOMPARE(::stat(QFile::encodeName(otra).constData(), &antes), 0);
            EntornoPrueba::ejecutarSql(otra, "ATTACH DATABASE '" + bd_ +
                                                 "' AS r; INSERT INTO USUARIOS SELECT * FROM r.USUARIOS; DETACH DATABASE r;");
            const timespec tiempos[2] = {antes.st_atim, antes.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(otra).constData(), tiempos, 0), 0);
            struct stat despues {};
            QCOMPARE(::stat(QFile::encodeName(otra).constData(), &despues), 0);
            QCOMPARE(despues.st_size, antes.st_size);
            QCOMPARE(despues.st_mtim.tv_sec, antes.st_mtim.tv_sec);
            QCOMPARE(despues.st_mtim.tv_nsec, antes.st_mtim.tv_nsec);
            QCOMPARE(contarFilas(otra, "USUARIOS"), 2);
        };
        if (suceso == "usuarios") usuariosAhora();
        // The window's write or export: refused, said so, and the log-in asked once it is told.
        QByteArray trasSuceso = leerFichero(destino);
        const QString libro = e_->ruta("clientes.xlsx");
        if (enElDialogo) {
            // The users come while the command waits: in its file dialog, at its first question.
            auto llegan = [&] {
                usuariosAhora();
                cerrarConexionesLibres();
                trasSuceso = leerFichero(destino);
            };
            const QString salida = e_->ruta(accion == "copia" ? "salida.zip" : "salida.par");
            if (accion == "exportar fichas") {
                // The exchange file's template, as the build makes it.
                EntornoPrueba::ejecutarSql(e_->crearBaseDatos("Export.dll"), "DELETE FROM FICHASPRODUCCION;");
                g.responderCon("Preguntar_item_check", [](const Peticion&) {
                    Respuesta r;
                    r.valor = QVariantList{0};
                    return r;
                });
                g.responderCon("ubicacion_fichero", [&](const Peticion&) {
                    llegan();
                    return Respuesta::texto_(salida);
                });
            } else if (accion == "copia") {
                g.responderCon("guardar_fichero", [&](const Peticion&) {
                    llegan();
                    return Respuesta::texto_(salida);
                });
            } else {
                g.responderCon("mensaje", [&](const Peticion&) {
                    llegan();
                    return Respuesta::boton_(Boton::Si);
                });
            }
            if (despues == "cancelar") g.responderCon("Login", cancelar);
            else g.responderCon("Login", entrar(despues));
            struct stat antesDeCompactar {};
            QCOMPARE(::stat(QFile::encodeName(destino).constData(), &antesDeCompactar), 0);
            if (accion == "compactar") {
                MDI::existente()->ejecutarComando("compact");
                bdadmin::CompactarBD* w = nullptr;
                for (QWidget* x : QApplication::allWidgets())
                    if (auto* c = qobject_cast<bdadmin::CompactarBD*>(x)) w = c;
                QVERIFY(w);
                w->Command1()->click();
                w->close();
            } else {
                MDI::existente()->ejecutarComando(accion == "copia" ? "hac_seg" : "Exportar_fichas");
            }
            QCoreApplication::processEvents();
            QCOMPARE(g.pendientes(), 0);
            QVERIFY(!g.inesperada());
            for (const Peticion& m : g.mensajes())
                QVERIFY2(!m.texto.contains("con éxito"), qPrintable(m.texto));
            cerrarConexionesLibres();
            QVERIFY(!QFile::exists(salida));
            QCOMPARE(leerFichero(destino), trasSuceso);
            struct stat despuesDeCompactar {};
            QCOMPARE(::stat(QFile::encodeName(destino).constData(), &despuesDeCompactar), 0);
            QCOMPARE(despuesDeCompactar.st_ino, antesDeCompactar.st_ino);  // not replaced
        } else if (!accion.isEmpty()) {
            if (accion == "cambio" || accion == "cliente nuevo") {
                ficha->escribir("nombre", "Luisa");
                g.responder("mensaje", Boton::Si);  // "¿Desea guardar los cambios?"
            } else if (accion == "tabla") {
                g.responderTexto("Preguntar_Texto", "CONSERVAS").responder("mensaje", Boton::Si);
            }
            // No file is asked for by the export.
            if (despues == "cancelar") g.responderCon("Login", cancelar);
            else g.responderCon("Login", entrar(despues));
            if (ficha) ficha->parentWidget()->close();
            else if (editor) editor->boton("Nuevo")->trigger();
            else consulta->boton("Exportar_Xls")->click();
            QCoreApplication::processEvents();
            QCOMPARE(g.pendientes(), 0);
            QVERIFY(!g.inesperada());
            cerrarConexionesLibres();
            QCOMPARE(leerFichero(destino), trasSuceso);
            QVERIFY(!QFile::exists(libro));
        }
        if (cancelaCambio) {
            g.responderCon("Login", cancelar);
            MDI::existente()->ejecutarComando("Cambiar_usuario");
        }
        if (otraSinUsuarios) {
            g.responderTexto("ubicacion_fichero", otra);
            MDI::existente()->ejecutarComando("Toolbar1:BD en Red");
            auto* w = qobject_cast<bdadmin::BD_Red*>(MDI::existente()->primeraVentanaHija());
            QVERIFY(w);
            w->Command1()->click();
            QCOMPARE(shell::Ruta_base_datos, otra);
            MDI::existente()->area()->closeAllSubWindows();
            QCOMPARE(MDI::existente()->ventanasHijas(), 0);
        }
        if (accion.isEmpty()) {
            if (recuperada) g.responderTexto("abrir_fichero", copia == "real" ? real : vacia);
            if (despues == "cancelar") g.responderCon("Login", cancelar);
            else if (!despues.isEmpty()) g.responderCon("Login", entrar(despues));
            MDI::existente()->ejecutarComando(cancelaCambio ? "Toolbar1:Recuperar Zip" : "rec_seg");
        }
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());

        const QList<Peticion> mensajes = g.mensajes();
        cerrarConexionesLibres();
        if (recuperada) {
            QVERIFY(std::any_of(mensajes.cbegin(), mensajes.cend(), [](const Peticion& m) {
                return m.texto.startsWith("Copia de seguridad recuperada con éxito.");
            }));
            QCOMPARE(contarFilas(destino, "USUARIOS"), copia == "real" ? 2 : 0);
        } else if (suceso == "otra copia" || suceso == "enlace" || usuariosAjenos) {
            // The restore is not run: the log-in is asked first, on the file now in use, and the
            // message says what happened to it.
            const QString dicho = usuariosAjenos ? "tiene ahora usuarios dados de alta"
                                                       : "ya no es aquella en la que se inició la sesión";
            QVERIFY(std::any_of(mensajes.cbegin(), mensajes.cend(),
                                [&dicho](const Peticion& m) { return m.texto.contains(dicho); }));
            QVERIFY(!std::any_of(g.pedidas().cbegin(), g.pedidas().cend(),
                                 [](const Peticion& p) { return p.tipo == "abrir_fichero"; }));
            QCOMPARE(contarFilas(destino, "USUARIOS"), 2);
        } else {
            QVERIFY2(mensajes.last().texto.startsWith("Para recuperar una copia de seguridad en lugar de la base de "
                                                      "datos en uso ('" + destino + "'), que tiene usuarios"),
                     qPrintable(mensajes.last().texto));
            QCOMPARE(leerFichero(destino), antes);
            QVERIFY(!std::any_of(g.pedidas().cbegin(), g.pedidas().cend(),
                                 [](const Peticion& p) { return p.tipo == "abrir_fichero"; }));
        }
        QCOMPARE(shell::Ruta_base_datos, destino);
        QCOMPARE(acceso::Usuario_actual, usuarioFinal);
        QCOMPARE(acceso::sesionConHerramientas(destino), herramientasFinal);
        if (contarFilas(destino, "USUARIOS") > 0) {
            // Never the administrator here: the users' rights only as the user logged in has them.
            QVERIFY(acceso::Usuario_actual != "Administrador");
            QCOMPARE(acceso::Permisos_M[acceso::kUsuarios], usuarioFinal == "ANA");
            QCOMPARE(MDI::existente()->item("menu_usuarios")->isEnabled(), usuarioFinal == "ANA");
            // POCO's own right, unless his log-in was cancelled and nothing asked for another.
            QCOMPARE(acceso::Permisos_M[acceso::kVinos], usuarioFinal == "POCO" && !(cancelaCambio && !recuperada));
        } else {
            QVERIFY(acceso::Permisos_M[acceso::kUsuarios]);  // no users: everybody is the administrator
        }
        cerrarConexionesLibres();
    }

    // Another program turns the database without users to WAL mode and, while this copy works on
    // it as the administrator, commits a user into it (the file's header does not move in that
    // mode). Every command of the main window (the users window, the backup, the new database,
    // the exports, the prints, the queries...) and the save of a window opened before ask for the
    // log-in and neither read nor write the file; the file is back in the rollback journal as soon
    // as the other program has let it go.
    void cambio_ajeno_en_modo_wal() {
        abrirProgramaConHerramientas(*e_, bd_);
        programa::registrarComandos(MDI::existente());
        const QStringList comandos = MDI::existente()->comandos();
        QVERIFY(comandos.contains("menu_usuarios") && comandos.contains("hac_seg") && comandos.contains("crear_BD"));
        auto cancelar = [](const Peticion&) {
            acceso::InicioSesion::cancelar();
            return Respuesta::boton_(Boton::Cancelar);
        };
        QStringList sinInicio, sinDiario, leidos;
        for (const QString& orden : comandos + QStringList{"guardar una ficha abierta antes"}) {
            // The administrator's start on the file without users.
            EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS; DELETE FROM CLIENTES;"
                                            "INSERT INTO CLIENTES (IdClientes, nombre) VALUES (5, 'Luis');");
            MDI::existente()->area()->closeAllSubWindows();
            {
                Guion g;
                g.aceptarMensajesSinGuion(true);
                shell::Iniciar_de_nuevo();
            }
            QVERIFY(acceso::Permisos_M[acceso::kUsuarios]);
            QPointer<socios::Clientes> ficha;
            if (!comandos.contains(orden)) {
                ficha = qobject_cast<socios::Clientes*>(MDI::existente()->abrirVentana("Clientes"));
                QVERIFY(ficha);
                ficha->Timer1_Timer();
            }
            const QStringList ficherosAntes = contenido(e_->carpeta()) + contenido(e_->ruta("datos"));
            {
                // The other program holds the file in WAL mode while this copy looks at it, then
                // commits a user and lets the file go.
                OtraConexion otra(bd_, "PRAGMA journal_mode = WAL;");
                QVERIFY(acceso::sesionVigente());
                QCOMPARE(sqlite3_exec(otra.h, "INSERT INTO USUARIOS (NOMBRE) VALUES ('ANA')", nullptr, nullptr, nullptr),
                         SQLITE_OK);
            }
            Guion g;
            g.aceptarMensajesSinGuion(true);
            if (ficha) {
                ficha->escribir("nombre", "Luisa");
                g.responder("mensaje", Boton::Si);  // "¿Desea guardar los cambios?"
            }
            g.responderCon("Login", cancelar);
            if (ficha) ficha->parentWidget()->close();
            else MDI::existente()->ejecutarComando(orden);
            QCoreApplication::processEvents();
            if (g.pendientes() != 0) sinInicio << orden;
            for (const Peticion& p : g.pedidas())
                if (p.tipo != "mensaje" && p.tipo != "Login") leidos << orden + " (" + p.tipo + ")";
            cerrarConexionesLibres();
            QFile f(bd_);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray cabecera = f.read(20);
            if (cabecera.at(18) != 1 || cabecera.at(19) != 1 || QFile::exists(bd_ + "-wal")) sinDiario << orden;
            QCOMPARE(contenido(e_->carpeta()) + contenido(e_->ruta("datos")), ficherosAntes);
            QCOMPARE(leerFilas(bd_, "SELECT nombre FROM CLIENTES"), QList<QVariantList>{{QString("Luis")}});
            MDI::existente()->area()->closeAllSubWindows();
        }
        QVERIFY2(sinInicio.isEmpty(), qPrintable("Sin inicio de sesión: " + sinInicio.join(", ")));
        QVERIFY2(leidos.isEmpty(), qPrintable("Siguen sin inicio de sesión: " + leidos.join(", ")));
        QVERIFY2(sinDiario.isEmpty(), qPrintable("En modo WAL tras: " + sinDiario.join(", ")));
    }

    void archivo_que_no_es_zip() {
        const QString zip = e_->ruta("falso.zip");
        QFile f(zip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no soy un zip");
        f.close();
        const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(zip, bd_);
        QCOMPARE(r.estado, bdadmin::ResultadoRecuperacion::ArchivoNoValido);
    }
};

PRUEBA_MAIN(PruebaCopiaSeguridad)
#include "prueba_copia_seguridad.moc"
