/*
 * Creates a new database from an existing one, first by calling crearNuevaBaseDatos directly and
 * then through the crear_BD command, whose dialogs are answered by a script (Guion). init() builds
 * a filled database for each test and makes it the program's current one; the new file is written
 * beside it in the same environment. The successful runs compare the new file with its source
 * table by table. The failing ones check that the source keeps its bytes or that the folder gains
 * no file.
 */
#include "apoyo_bd.h"
#include "db_admin/nueva_bd.h"
#include "prueba_main.h"

#include <QDir>
#include <cerrno>
#include <cstring>

using namespace plataforma;
using shell::MDI;

// A new database from the catalogue of the one in use.
class PruebaNuevaBD : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> e_;
    QString bd_;

    // Takes the first value of the result as a number, so it serves for a COUNT as well as for a
    // single id. A null value reads as 0.
    static int filas(const QString& ruta, const QString& sql) {
        ConexionBD bd(ruta, true);
        return bd.valor(sql).toInt();
    }

private slots:
    void init() {
        e_ = std::make_unique<EntornoPrueba>();
        bd_ = e_->crearBaseDatosConDatos();
        shell::Ruta_base_datos = bd_;
    }
    // The order matters: the main window goes first, then the free connections, so that neither
    // still holds the database when the environment that owns it is destroyed.
    void cleanup() {
        MDI::descargar();
        cerrarConexionesLibres();
        e_.reset();
    }

    void nueva_sin_fichas_ni_lo_que_les_pertenece() {
        // The whole file is compared, not its rows, so even a write that left the same data behind
        // would show.
        const QByteArray antes = leerFichero(bd_);
        const QString nueva = e_->ruta("Temporada.mdb");
        QString error;
        QVERIFY2(bdadmin::crearNuevaBaseDatos(bd_, nueva, &error), qPrintable(error));
        QCOMPARE(leerFichero(bd_), antes);  // the working file is untouched

        // Read together, these two checks say which sheet survives: exactly one row is left, and
        // it is the one with IDFICHA -1.
        QCOMPARE(filas(nueva, "SELECT COUNT(*) FROM FICHASPRODUCCION"), 1);
        QCOMPARE(filas(nueva, "SELECT IDFICHA FROM FICHASPRODUCCION"), -1);
        // A client with id 0 is left out of the count, so the new database may keep it.
        QCOMPARE(filas(nueva, "SELECT COUNT(*) FROM CLIENTES WHERE idclientes <> 0"), 0);
        for (const char* t : {"Menus", "menus_fichas", "Carta", "Carta_fichas", "Control_cubiertos", "Control_raciones",
                              "Control_raciones_fichas", "FICHASPRODUCTO", "FICHASPROELABORACIONES", "vino_ficha_SOLV"})
            QVERIFY2(contarFilas(nueva, t) == 0, t);
        // The banquet sheets keep their lines and materials; the others lose theirs.
        QCOMPARE(contarFilas(nueva, "FICHASDEPRODUCCION"), contarFilas(bd_, "FICHASDEPRODUCCION"));
        QCOMPARE(contarFilas(nueva, "RELACIONALFICHASPRODUCTOS"), contarFilas(bd_, "RELACIONALFICHASPRODUCTOS"));
        QCOMPARE(filas(nueva, "SELECT COUNT(*) FROM \"Materiales Restaurante\" WHERE Banquete = 0"), 0);
        QCOMPARE(filas(nueva, "SELECT COUNT(*) FROM \"Materiales Restaurante\" WHERE Banquete = 1"),
                 filas(bd_, "SELECT COUNT(*) FROM \"Materiales Restaurante\" WHERE Banquete = 1"));
        // Without this check the comparison above would also hold with 0 on both sides, and would
        // prove nothing about banquet materials being kept.
        QVERIFY(filas(nueva, "SELECT COUNT(*) FROM \"Materiales Restaurante\"") > 0);
        // The catalogue stays whole.
        for (const char* t : {"PRODUCTOS", "PRODPRO", "PROVEEDORES", "Glosario", "Vinos", "Bodega", "USUARIOS",
                              "FAMILIA", "Material", "Test_rendimiento"})
            QVERIFY2(contarFilas(nueva, t) == contarFilas(bd_, t), t);
        QVERIFY(shell::Formato_BD_correcto(nueva));
        // The pattern is open at both ends and hidden files are listed too, so a working copy or
        // journal named after the new file would appear as a second entry.
        QCOMPARE(QDir(e_->carpeta()).entryList({"*Temporada*"}, QDir::Files | QDir::Hidden), QStringList{"Temporada.mdb"});
    }

    void fallo_no_deja_fichero() {
        // The source is no database: the copy fails and nothing stays.
        const QString falso = e_->ruta("falso.mdb");
        QFile f(falso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file exists and can be read, but 4096 letters 'x' carry no SQLite header, so the
        // failure comes from the content and not from the path.
        f.write(QByteArray(4096, 'x'));
        // Closing writes out what QFile still buffers; the call below must find the complete file
        // on disk.
        f.close();
        const QString nueva = e_->ruta("Nueva.mdb");
        QString error;
        QVERIFY(!bdadmin::crearNuevaBaseDatos(falso, nueva, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QDir(e_->carpeta()).entryList({"*Nueva*"}, QDir::Files | QDir::Hidden), QStringList());

        // A deletion that fails (a table missing from the source) rolls back and removes the copy.
        const QString incompleta = e_->crearBaseDatosSql("incompleta.mdb", "CREATE TABLE FICHASPRODUCCION (IDFICHA INTEGER);");
        // The destination is the same as before. The previous check found it free, so this failure
        // cannot come from a file already there.
        QVERIFY(!bdadmin::crearNuevaBaseDatos(incompleta, nueva, &error));
        QCOMPARE(QDir(e_->carpeta()).entryList({"*Nueva*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // A folder that does not exist: the reason in Spanish, the system's words only as its detail.
    void carpeta_inexistente() {
        QString error;
        QVERIFY(!bdadmin::crearNuevaBaseDatos(bd_, e_->ruta("no/hay/Nueva.mdb"), &error));
        QString principal, detalle;
        separarDetalle(error, &principal, &detalle);
        // Neither 'no' nor 'no/hay' exists; the message names the folder that would hold the file,
        // not the first missing one.
        QCOMPARE(principal, "la carpeta '" + e_->ruta("no/hay") + "' no existe.");
        // The expected text is asked of the system at run time, so the test does not depend on the
        // language in which the system words its errors.
        QCOMPARE(detalle, QString::fromLocal8Bit(std::strerror(ENOENT)));
    }

    // The destination is the source itself, the worst file to overwrite: the call must refuse and
    // leave it byte for byte as it was.
    void nunca_sustituye_un_fichero() {
        const QByteArray antes = leerFichero(bd_);
        QString error;
        QVERIFY(!bdadmin::crearNuevaBaseDatos(bd_, bd_, &error));
        QCOMPARE(leerFichero(bd_), antes);
    }

    void orden_pregunta_y_crea() {
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS;");
        abrirProgramaConHerramientas(*e_, bd_);
        MDI::existente()->ejecutarComando("consulta_productos");  // runs whatever is open
        const QString nueva = e_->ruta("Segunda cocina.mdb");
        // The script follows the order of the dialogs: confirmation (0), a message (1), the path
        // already taken (2), the warning (3), a free path (4) and the final message (5). The
        // indexes into pedidas() below are these positions.
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        g.responderTexto("ubicacion_fichero", bd_);  // the file in use exists: asked again
        g.responder("mensaje", Boton::Aceptar);
        g.responderTexto("ubicacion_fichero", nueva);
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("crear_BD");
        // No answer is left over, so the command asked for everything the script foresaw, the
        // second path included.
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas()[0].titulo, QString("Crear nueva Base de Datos"));
        QVERIFY(g.pedidas()[0].texto.endsWith("¿Está seguro de que desea crear la nueva Base de Datos?"));
        QCOMPARE(g.pedidas()[3].texto, QString("Ya existe un fichero con ese nombre. Por favor, indique otro nombre."));
        QVERIFY(g.pedidas()[5].texto.startsWith("Base de Datos creada con éxito.\n\n"));
        QVERIFY(QFile::exists(nueva));
        // Creating a database does not switch to it: the program goes on working with the one it
        // had.
        QCOMPARE(shell::Ruta_base_datos, bd_);
    }

    void orden_cancelada() {
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS;");
        abrirProgramaConHerramientas(*e_, bd_);
        const QStringList antes = QDir(e_->carpeta()).entryList(QDir::Files);
        {
            // This block ends the first script before the second one starts. Answering No must
            // stop the command at its first question, with no path asked for.
            Guion g;
            g.responder("mensaje", Boton::No);
            MDI::existente()->ejecutarComando("crear_BD");
            QCOMPARE(g.pedidas().size(), 1);
        }
        Guion g;
        // This time the user gets as far as the path and cancels there: three requests, and the
        // folder lists the same files as before.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar).cancelar("ubicacion_fichero");
        MDI::existente()->ejecutarComando("crear_BD");
        QCOMPARE(g.pedidas().size(), 3);
        QCOMPARE(QDir(e_->carpeta()).entryList(QDir::Files), antes);
    }
};

PRUEBA_MAIN(PruebaNuevaBD)
#include "prueba_nueva_bd.moc"
