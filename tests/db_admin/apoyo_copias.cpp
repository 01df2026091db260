/*
 * Prepares what the backup and restore tests work on and reads back what they leave: zip archives,
 * damaged databases, a second connection to a file, and folders or disks that refuse a write. The
 * fixture gives each test its own environment and database, and takes them down after the main
 * window and the free connections. A test can make a backup with copiaActual and hand its path to
 * recuperarPorOrden, which restores it through the program's command.
 */
#include "apoyo_copias.h"

#include "db_admin/copia_seguridad.h"
#include "platform/progreso.h"
#include "ventanas_programa.h"

#include <QDataStream>
#include <QDir>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

void crearZip(const QString& ruta, const QList<EntradaZip>& entradas) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(z);
    for (const EntradaZip& e : entradas) {
        // libzip keeps the buffer until the archive is closed.
        auto* copia = static_cast<char*>(malloc(size_t(std::max<qsizetype>(e.datos.size(), 1))));
        memcpy(copia, e.datos.constData(), size_t(e.datos.size()));
        // The last argument hands the buffer to libzip, which releases it with free(); hence
        // malloc and not new.
        zip_source_t* s = zip_source_buffer(z, copia, zip_uint64_t(e.datos.size()), 1);
        const zip_int64_t i = zip_file_add(z, e.nombre.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        QVERIFY(i >= 0);
        // Unix mode bits go in the upper 16 bits of the attributes: S_IFLNK | 0777 is 0xA1FF,
        // stored as 0xA1FF0000. The entry's data is then the link's target.
        if (e.enlace)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    QCOMPARE(zip_close(z), 0);
}

// Compresses one MiB of zeros once and writes the result `bloques` times, so 1000 blocks unpack to
// 1000 MiB from a small file. `declarado` goes into the headers as the unpacked size, whatever the
// real one is.
void crearZipDeCeros(const QString& ruta, const QString& nombre, int bloques, quint32 declarado) {
    QByteArray ceros(1 << 20, '\0');
    z_stream z{};
    // Negative window bits give raw deflate with no zlib header, the form a zip entry holds.
    QCOMPARE(deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray bloque(1 << 16, '\0'), fin(64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(ceros.data());
    z.avail_in = uInt(ceros.size());
    z.next_out = reinterpret_cast<Bytef*>(bloque.data());
    z.avail_out = uInt(bloque.size());
    // A full flush ends on a byte boundary and forgets earlier data, so the block can be repeated
    // and each copy still decodes.
    QCOMPARE(deflate(&z, Z_FULL_FLUSH), Z_OK);
    QCOMPARE(z.avail_in, 0u);
    bloque.truncate(bloque.size() - qsizetype(z.avail_out));
    z.next_out = reinterpret_cast<Bytef*>(fin.data());
    z.avail_out = uInt(fin.size());
    // No input is left, so this yields just the stream's closing block, written once after the
    // copies.
    QCOMPARE(deflate(&z, Z_FINISH), Z_STREAM_END);
    fin.truncate(fin.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    // Worked out beforehand because the local header precedes the data; the sum is 32 bits wide
    // and must stay under 4 GiB.
    const quint32 comprimido = quint32(bloque.size()) * quint32(bloques) + quint32(fin.size());

    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QDataStream d(&f);
    d.setByteOrder(QDataStream::LittleEndian);
    const QByteArray n = nombre.toUtf8();
    // The local and the central header share most fields. The last central one, the local header's
    // offset, is 0 because the entry opens the file.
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

// An archive that does not open gives an empty result, the same as one without entries.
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
    // Closes the archive without writing anything back.
    zip_discard(z);
    return r;
}

// "ok" for a sound file, otherwise the first problem the engine reports; empty when the check
// gives no row, as when the file does not open.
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

// `dano` is one of the two named kinds of damage or, failing those, the name of a table whose root
// page is overwritten.
void danarBaseDatos(const QString& ruta, const QString& dano) {
    plataforma::cerrarConexionesLibres();
    if (dano == kCabeceraConMasPaginas) {
        EntornoPrueba::aplicarCambio(ruta, dano);
        return;
    }
    // For kPrincipioBorrado: the first 16 bytes, where SQLite keeps its format mark.
    qint64 desde = 0, largo = 16;
    if (dano != kPrincipioBorrado) {
        qint64 raiz = 0;
        {
            plataforma::ConexionBD bd(ruta, true);
            raiz = bd.valor("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?", {dano}).toLongLong();
        }
        plataforma::cerrarConexionesLibres();
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray cabecera = f.read(18);
        // The page size is big-endian at bytes 16 and 17, with 1 standing for 65536. Bytes 10 00
        // (hex) give 4096, and root page 5 then starts at 4 × 4096 = 16384.
        const qint64 pagina = quint32(quint8(cabecera[16])) << 8 | quint8(cabecera[17]);
        largo = pagina == 1 ? 65536 : pagina;
        desde = (raiz - 1) * largo;
        // Fails for a table that does not exist: its root reads as 0 and the offset turns
        // negative.
        QVERIFY(desde > 0);
    }
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(desde));
    QCOMPARE(f.write(QByteArray(int(largo), '\x55')), largo);
}

// Whatever transaction `sql` opens stays open, with its locks, until the destructor. SQL that
// fails leaves just a warning.
OtraConexion::OtraConexion(const QString& ruta, const char* sql) {
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    char* msg = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &msg) != SQLITE_OK) qWarning() << msg;
    sqlite3_free(msg);
}

OtraConexion::~OtraConexion() {
    // With no transaction open this returns an error, which is ignored.
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

Aviso enCarpetaDeSoloLectura(const QString& carpeta, const QString& raiz, const std::function<Aviso()>& cuerpo) {
    Aviso a;
    const bool cerrada = QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                            QFileDevice::ReadOther | QFileDevice::ExeOther);
    // QVERIFY returns without a value, so it needs a void lambda here; a failure is recorded but
    // the function goes on.
    [&] { QVERIFY(cerrada); }();
    // The ordinary user that `cuerpo` may run as has to be able to pass through `raiz` to reach
    // the folder.
    QFile::setPermissions(raiz, QFile::permissions(raiz) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    comoUsuarioCorriente([&] { a = cuerpo(); });
    // Gives the owner's write right back, without which the folder's entries could not be removed.
    QFile::setPermissions(carpeta, QFile::permissions(carpeta) | QFileDevice::WriteOwner);
    return a;
}

const QList<CasoSinEscritura>& casosSinEscritura() {
    static const QList<CasoSinEscritura> casos{{"carpeta inexistente", "' no existe.", ENOENT},
                                               {"carpeta de solo lectura", "no tiene permiso para escribir", EACCES},
                                               {"disco de solo lectura", "el disco es de solo lectura", EROFS},
                                               {"disco lleno", "el disco está lleno", ENOSPC},
                                               {"disco casi lleno", "el disco está lleno", ENOSPC}};
    return casos;
}

// Runs `cuerpo` in a child that sees a 1 MiB disk of its own mounted on `carpeta`, hiding what the
// folder held. Empty when the child could not be set up, for instance where the system forbids
// user namespaces, or did not end normally.
std::optional<Aviso> enDiscoPropio(const QString& carpeta, qint64 libre, const std::function<Aviso()>& cuerpo,
                                   bool soloLectura) {
    int tubo[2];
    if (::pipe(tubo) != 0) return std::nullopt;
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(tubo[0]);
        ::alarm(60);
        plataforma::establecerMostradorProgreso([](const QString&, const QString&, double) {});
        // Read before unshare: in the new namespace the ids show as the overflow id until they are
        // mapped.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        auto escribir = [](const char* ruta, const QByteArray& texto) {
            QFile f(ruta);
            return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
        };
        // The new user namespace grants the right to mount without being superuser, and the mount
        // namespace keeps the disk out of the parent's sight.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(2);
        // The kernel wants this before an unprivileged process may write gid_map.
        escribir("/proc/self/setgroups", "deny");
        if (!escribir("/proc/self/uid_map", QByteArray::number(uid) + " " + QByteArray::number(uid) + " 1") ||
            !escribir("/proc/self/gid_map", QByteArray::number(gid) + " " + QByteArray::number(gid) + " 1"))
            ::_exit(2);
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        if (::mount("tmpfs", QFile::encodeName(carpeta).constData(), "tmpfs", soloLectura ? MS_RDONLY : 0,
                    "size=1m,mode=0700") != 0)
            ::_exit(2);
        if (!soloLectura) {
            // Filled to the last page, then given back `libre` bytes.
            const QByteArray relleno = QFile::encodeName(carpeta + "/relleno");
            const int fd = ::open(relleno.constData(), O_WRONLY | O_CREAT, 0600);
            const QByteArray bloque(4096, 'x');
            qint64 escrito = 0;
            for (ssize_t n; (n = ::write(fd, bloque.constData(), size_t(bloque.size()))) > 0;) escrito += n;
            // If 1048576 bytes fitted and `libre` is 8192, the filler shrinks to 1040384. A
            // `libre` above what was written empties it.
            if (::ftruncate(fd, std::max<qint64>(0, escrito - libre)) != 0) ::_exit(2);
            ::close(fd);
        }
        const Aviso a = cuerpo();
        QByteArray salida;
        QDataStream d(&salida, QIODevice::WriteOnly);
        // The child's memory is not the parent's, so the notice travels through the pipe, its
        // fields in the order they are read below.
        d << a.texto << a.detalle;
        if (::write(tubo[1], salida.constData(), size_t(salida.size())) != ssize_t(salida.size())) ::_exit(3);
        ::_exit(0);
    }
    ::close(tubo[1]);
    QByteArray leido;
    char b[4096];
    // Read to the end before waiting: a child blocked on a full pipe would never exit.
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

void PruebaCopias::initTestCase() {
    Guion::exigirTextoEnEspanol(true);
    programa::registrarVentanas();
}

// Each test starts with three products, two of them with accented letters.
void PruebaCopias::init() {
    e_ = std::make_unique<EntornoPrueba>();
    QDir(e_->carpeta()).mkpath("datos");
    bd_ = e_->crearBaseDatos("datos/Restaurante.mdb");
    EntornoPrueba::ejecutarSql(bd_, "INSERT INTO PRODUCTOS (IDPRODUCTO, NUMPRODUCTO, PRODUCTO) VALUES "
                                    "(1, 1001, 'Harina'), (2, 1002, 'Ñora'), (3, 1003, 'Azúcar');");
    shell::Ruta_base_datos = bd_;
}

void PruebaCopias::cleanup() {
    shell::MDI::descargar();
    // Before the environment goes, so that no idle connection still holds its database.
    plataforma::cerrarConexionesLibres();
    e_.reset();
}

QString PruebaCopias::copiaActual(const QString& nombre) {
    const QString zip = e_->ruta(nombre);
    const bdadmin::ResultadoCopia r = bdadmin::crearCopiaSeguridad(bd_, zip);
    [&] { QCOMPARE(r.estado, bdadmin::ResultadoCopia::Correcto); }();
    return zip;
}

// `antes` runs with the program open but before the script and the command. Returns the second
// request, the message shown after the file dialog, or an empty one if none came.
plataforma::Peticion PruebaCopias::recuperarPorOrden(const QString& zip, const char* control,
                                                       const std::function<void()>& antes) {
    abrirProgramaConHerramientas(*e_, bd_);
    if (antes) antes();
    Guion g;
    g.responderTexto("abrir_fichero", zip);
    g.responder("mensaje", plataforma::Boton::Aceptar);
    shell::MDI::existente()->ejecutarComando(control);
    [&] {
        // Both answers must have been used: the file and the message's button.
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas()[0].titulo, QString("Recuperar copia de seguridad"));
    }();
    return g.pedidas().value(1);
}

#include "moc_apoyo_copias.cpp"
