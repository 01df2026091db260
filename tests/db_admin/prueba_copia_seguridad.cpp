#include "apoyo_bd.h"
#include "db_admin/copia_seguridad.h"
#include "prueba_main.h"

#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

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

QStringList contenido(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                   QDir::Name);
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

    void la_copia_no_sustituye_a_la_base_de_datos() {
        const QByteArray antes = leerFichero(bd_);
        const bdadmin::ResultadoCopia r = bdadmin::crearCopiaSeguridad(bd_, bd_);
        QCOMPARE(r.estado, bdadmin::ResultadoCopia::Fallo);
        QCOMPARE(leerFichero(bd_), antes);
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
        const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(zip, carpeta, bd_);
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
        const Peticion m = recuperarPorOrden(zip, "Toolbar1:Recuperar Zip", [this] {
            EntornoPrueba::ejecutarSql(bd_, "DELETE FROM PRODUCTOS;");
            QCOMPARE(contarFilas(bd_, "PRODUCTOS"), 0);
        });
        QCOMPARE(m.texto, QString("Copia de seguridad recuperada con éxito."));
        QCOMPARE(m.titulo, QString("Recuperar copia de seguridad"));
        QCOMPARE(m.icono, Icono::Informacion);
        QCOMPARE(contarFilas(bd_, "PRODUCTOS"), 3);
        QCOMPARE(contenido(e_->ruta("datos")), QStringList{"Restaurante.mdb"});
    }

    void texto_con_el_nombre_de_la_base_de_datos_rechazado() {
        const QString zip = e_->ruta("texto.zip");
        crearZip(zip, {{"Restaurante.mdb", "Esto no es una base de datos."}});
        const QByteArray antes = leerFichero(bd_);
        const Peticion m = recuperarPorOrden(zip);
        QVERIFY(m.texto.startsWith("La copia de seguridad no se ha podido recuperar: "));
        QCOMPARE(m.icono, Icono::Exclamacion);
        QCOMPARE(leerFichero(bd_), antes);
        QCOMPARE(contenido(e_->ruta("datos")), QStringList{"Restaurante.mdb"});
    }

    void recuperacion_con_otro_nombre() {
        const QString otra = e_->crearBaseDatos("Otra.mdb");
        const QString zip = e_->ruta("otra.zip");
        QVERIFY(bdadmin::crearCopiaSeguridad(otra, zip).estado == bdadmin::ResultadoCopia::Correcto);
        const QByteArray antes = leerFichero(bd_);
        const Peticion m = recuperarPorOrden(zip);
        QVERIFY(m.texto.startsWith("Copia de seguridad recuperada con éxito.\n\n"));
        QVERIFY(m.texto.contains("'Otra.mdb'"));
        QVERIFY(m.texto.contains("no se ha modificado"));
        QVERIFY(QFile::exists(e_->ruta("datos/Otra.mdb")));
        QCOMPARE(leerFichero(bd_), antes);
        QCOMPARE(shell::Ruta_base_datos, bd_);
    }

    void carpetas_del_archivo_se_aplanan() {
        const QString otra = e_->crearBaseDatos("Otra.mdb");
        const QString zip = e_->ruta("carpetas.zip");
        crearZip(zip, {{"copias/", ""}, {"copias/viejas/Otra.mdb", leerFichero(otra)}});
        const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(zip, e_->ruta("datos"), bd_);
        QCOMPARE(r.estado, bdadmin::ResultadoRecuperacion::Correcto);
        QCOMPARE(contenido(e_->ruta("datos")), (QStringList{"Otra.mdb", "Restaurante.mdb"}));
        QCOMPARE(leerFichero(e_->ruta("datos/Otra.mdb")), leerFichero(otra));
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

    void archivo_que_no_es_zip() {
        const QString zip = e_->ruta("falso.zip");
        QFile f(zip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no soy un zip");
        f.close();
        const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(zip, e_->ruta("datos"), bd_);
        QCOMPARE(r.estado, bdadmin::ResultadoRecuperacion::ArchivoNoValido);
    }
};

PRUEBA_MAIN(PruebaCopiaSeguridad)
#include "prueba_copia_seguridad.moc"
