/*
 * Runs the program's start-up against an environment made anew for each test and checks what the
 * user would meet: the prompts raised, the menu entries left enabled, the main window and the exit
 * code. A typical test prepares a database and Fichero.INI, queues the answers in a Guion, calls
 * shell::Main and then looks at the prompts the Guion recorded. The Guion has to exist before
 * Main, because it answers the prompts that Main raises. The main window, the user, the
 * permissions, the screen meter and the terminator are global state that outlives a test, so init
 * sets them again each time. Tests of the status panels or of the settings also call activar()
 * after Main, before they read them.
 */
#include "sesion/perfil.h"
#include "bloqueo_bd.h"
#include "entorno.h"
#include "guion.h"
#include "platform/ajustes_usuario.h"
#include "platform/errores.h"
#include "platform/ini.h"
#include "platform/progreso.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "prueba_main.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include "platform/bd.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <unistd.h>

using namespace plataforma;
using shell::MDI;

namespace {
// The rows of the start-up menu table.
const QStringList kFilas{"menu_vino_bodegas", "menu_tes_e_infusiones", "Menu_productos_test", "Menu_productos",
                         "menu_proveedores", "menu_restaurante", "menu_usuarios", "Menu_consultas", "bdatos",
                         "compact", "crear_BD", "importar_datos", "hac_seg", "Camb"};
}  // namespace

// Start-up: the three outcomes, the main window's load and activation, the exit question.
class PruebaInicio : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // The code handed to the terminator, or -1 while nobody has asked the program to end; the
    // codes the tests expect are 0, so -1 cannot be mistaken for one.
    int terminado_ = -1;

    // Walks kFilas in its own order, so the lists compared with this result must keep that order
    // too. It goes straight through MDI::existente(), so it can only be called once Main has left
    // a main window.
    QStringList activos() {
        QStringList r;
        for (const QString& c : kFilas)
            if (MDI::existente()->item(c)->isEnabled()) r << c;
        return r;
    }

private slots:
    // The glossary's place, held by a window of its own (that area is not linked here).
    void initTestCase() { MDI::registrarVentana("Glosario", "Glosario", [] { return new QWidget; }); }
    // The old window is unloaded first, while the environment it was opened on still exists, since
    // the assignment to entorno_ destroys the previous one. The terminator is replaced so that a
    // request to end only leaves its code in terminado_ and the test goes on. A width of 1280
    // passes the screen check; the tests about narrow screens put in their own meter afterwards.
    // User and permissions are cleared because a start without users grants permissions that the
    // next test would otherwise inherit.
    void init() {
        MDI::descargar();
        entorno_ = std::make_unique<EntornoPrueba>();
        terminado_ = -1;
        establecerTerminador([this](int c) { terminado_ = c; });
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        acceso::Usuario_actual.clear();
        acceso::Permisos_M.fill(false);
    }
    // Only the window goes here; the environment stays until the next init replaces it.
    void cleanup() { MDI::descargar(); }

    // `ruta` is the path the message has to quote between its apostrophes, empty when there is no
    // setting or the setting is empty. The /tmp row shows that existing is not enough: a folder at
    // that path counts as a database not found.
    void base_no_encontrada_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("sin fichero") << QByteArray() << "";
        QTest::newRow("clave vacia") << QByteArray("[Servidor]\nLocalizacion=\n") << "";
        QTest::newRow("fichero ausente") << QByteArray("[Servidor]\nLocalizacion=/no/hay/bd.mdb\n") << "/no/hay/bd.mdb";
        QTest::newRow("una carpeta") << QByteArray("[Servidor]\nLocalizacion=/tmp\n") << "/tmp";
    }
    void base_no_encontrada() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, ruta);
        // With an empty `ini` the test writes no file at all, which is the "sin fichero" case,
        // different from a file whose key is empty. The QFile is closed by its destructor at the
        // end of this block, so the text is on disk before Main reads it.
        if (!ini.isEmpty()) {
            QFile f(entorno_->ruta("Fichero.INI"));
            f.open(QIODevice::WriteOnly);
            f.write(ini);
        }
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        shell::Main();
        // The count matters as much as the text: a missing database must give this one message and
        // not a second one about format or users.
        QCOMPARE(g.pedidas().size(), 1);
        const Peticion& m = g.pedidas().first();
        QCOMPARE(m.titulo, QString("La Base de Datos no se ha encontrado"));
        QCOMPARE(m.texto, "No se ha encontrado la base de datos en la ubicación especificada ('" + ruta +
                              "') . Por favor, seleccione una nueva ubicación o recupere dicha base de datos de una "
                              "copia de seguridad que tuviese.");
        QCOMPARE(m.icono, Icono::Exclamacion);
        QVERIFY(MDI::existente() && MDI::existente()->isVisible());
        // The last three entries are enabled in themselves, but they hang from "bdatos", which is
        // not; that is why the item's own state is checked apart from its menu's.
        QCOMPARE(activos(), (QStringList{"Menu_productos", "compact", "crear_BD", "importar_datos"}));
        QVERIFY(!MDI::existente()->item("bdatos")->isEnabled());  // so those three are out of reach
        QVERIFY(MDI::existente()->item("localizar_BD")->isEnabled());
        QVERIFY(MDI::existente()->item("rec_seg")->isEnabled());
        QVERIFY(MDI::existente()->item("menu_herramientas")->isEnabled());
        QVERIFY(MDI::existente()->item("copseg")->isEnabled());
        QVERIFY(MDI::existente()->item("menu_glosario")->isEnabled());
        QVERIFY(!MDI::existente()->item("menu_banquetes")->isVisible());
    }

    // With a good schema and an empty USUARIOS there is nobody to log in, so the start goes
    // through without a prompt, as the administrator, with every row of kFilas enabled and the
    // tools permission granted.
    void formato_correcto_sin_usuarios() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        Guion g;
        shell::Main();
        QVERIFY(g.pedidas().isEmpty());
        QCOMPARE(activos(), kFilas);
        QVERIFY(acceso::Permisos_M[acceso::kHerramientas]);
        MDI::existente()->activar();
        QCOMPARE(MDI::existente()->panel(2), QString("Trebalu - Usuario: Administrador"));
        QCOMPARE(MDI::existente()->panel(6), QString("---"));
        QVERIFY(MDI::existente()->panel(7).startsWith("  ") && MDI::existente()->panel(7).endsWith("  "));
    }

    // A file of the wrong format: the message names what it lacks (the first lacks, or one of
    // them: `falta`), also when its users cannot be read at all (no USUARIOS).
    void formato_incorrecto_data() {
        // Most rows take the full schema and append the SQL that spoils one thing, so the message
        // can be tied to that one change. `falta` is text that must appear in the list of what is
        // lacking, and is empty for the files that are accepted.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("correcto");
        QTest::addColumn<QString>("falta");
        const QString esquema = sqlEsquema();
        // The nine tables the format check once looked at, with other columns.
        const QString nueve =
            "CREATE TABLE USUARIOS (NOMBRE TEXT);CREATE TABLE CARTA_FICHAS (A);CREATE TABLE clientes (A);"
            "CREATE TABLE Productos (A);CREATE TABLE FichasProduccion (A);CREATE TABLE FICHASPRODUCTO (A);"
            "CREATE TABLE Almacen_vinos (A);CREATE TABLE Provvino (A);"
            "CREATE TABLE Test_rendimiento (Id, Ruta_producto, RUTA_PRODUCTO_TERMINADO);"
            "CREATE TABLE Test_rendimiento_aplicacion (A);";
        QTest::newRow("esquema del programa") << esquema << true << QString();
        // SQLite compares table names without regard to case, so renaming straight to CARTA_FICHAS
        // would collide with the table itself; the step through cf_x avoids that. The result
        // differs from the schema only in case and must be accepted.
        QTest::newRow("otro uso de mayusculas")
            << esquema + "ALTER TABLE Carta_fichas RENAME TO cf_x; ALTER TABLE cf_x RENAME TO CARTA_FICHAS;" << true
            << QString();
        // The table names alone do not make the format: USUARIOS is there but holds only NOMBRE,
        // so its missing CONTRASEÑA column has to be named.
        QTest::newRow("las nueve tablas con otras columnas") << nueve << false << "columna USUARIOS.CONTRASEÑA";
        QTest::newRow("falta una tabla") << esquema + "DROP TABLE Test_rendimiento_aplicacion;" << false
                                         << "tabla Test_rendimiento_aplicacion";
        // The view is dropped first because SQLite refuses to drop a column that a view still
        // uses.
        QTest::newRow("falta la columna")
            << esquema + "DROP VIEW Test_rendimiento_productos;"
                         "ALTER TABLE Test_rendimiento DROP COLUMN Ruta_producto_terminado;"
            << false << "columna Test_rendimiento.Ruta_producto_terminado";
        // The table is still in the file with its columns, but under a name with the MSys prefix,
        // so the one the program looks for must be reported as lacking.
        QTest::newRow("msys no cuenta")
            << esquema + "ALTER TABLE Test_rendimiento_aplicacion RENAME TO MSysTest_rendimiento_aplicacion;" << false
            << "tabla Test_rendimiento_aplicacion";
        // The view answers to the name Costos and offers columns, so a query on it would work; the
        // check must still ask for a real table.
        QTest::newRow("una vista con el nombre")
            << esquema + "DROP TABLE Costos; CREATE VIEW Costos AS SELECT 1 AS IdFicha, 2 AS Costo;" << false
            << "tabla Costos";
        QTest::newRow("sin USUARIOS") << esquema + "DROP TABLE USUARIOS;" << false << "tabla USUARIOS";
    }
    void formato_incorrecto() {
        QFETCH(QString, sql);
        QFETCH(bool, correcto);
        QFETCH(QString, falta);
        const QString ruta = entorno_->crearBaseDatosSql("x.mdb", sql);
        entorno_->apuntarBaseDatos(ruta);
        Guion g;
        // An answer is queued only when a message is expected; for a good file the script stays
        // empty and pedidas() must be empty as well.
        if (!correcto) g.responder("mensaje", Boton::Aceptar);
        shell::Main();
        QVERIFY(MDI::existente() && MDI::existente()->isVisible());
        if (correcto) {
            QVERIFY(g.pedidas().isEmpty());
            QCOMPARE(activos(), kFilas);
            return;
        }
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas().first().titulo, QString("Formato de base de datos incorrecto"));
        const QString texto = "La Base de Datos a la que está intentado acceder no tiene el formato correspondiente al "
                              "Trebalu V2.\n\nPruebe a importar la información a una base de datos con el formato del "
                              "Trebalu V2 o recupere la base de datos de una copia de seguridad.";
        if (falta.isEmpty()) {
            QCOMPARE(g.pedidas().first().texto, texto);
        } else {
            // The fixed text and the heading of the list must match from the first character,
            // while `falta` may stand anywhere after them, because a file can lack several things
            // and the message may list more than one.
            const QString nombrado = texto + "\n\nA la base de datos le falta: ";
            QVERIFY2(g.pedidas().first().texto.startsWith(nombrado), qPrintable(g.pedidas().first().texto));
            QVERIFY2(g.pedidas().first().texto.mid(nombrado.size()).contains(falta), qPrintable(g.pedidas().first().texto));
        }
        // The reverse of a database not found: here "bdatos" is open, so importing can be reached,
        // while "compact" and "crear_BD" are disabled.
        QCOMPARE(activos(), (QStringList{"Menu_productos", "bdatos", "importar_datos"}));
    }

    // The start-up checks the file's schema: whatever of its own would decide what the rows become
    // (a trigger the program does not have, a table's own rule) is named; the reduced menus
    // follow and nothing of the file or Fichero.INI changes.
    void base_que_no_es_del_programa_data() {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");   // the start of the message
        // The cases come from a list shared with other tests; those that are let in are skipped,
        // since they raise no message. The expected text ends with the case's own phrase and is
        // compared as a beginning, so the message may go on after it.
        for (const CasoObjetoAjeno& c : casosObjetosAjenos())
            if (!c.entra())
                QTest::newRow(c.fila) << c.sql << "Formato de base de datos incorrecto"
                                      << QString::fromUtf8("La Base de Datos a la que está intentado acceder no tiene el "
                                                           "formato correspondiente al Trebalu V2.\n\nPruebe a importar "
                                                           "la información a una base de datos con el formato del "
                                                           "Trebalu V2 o recupere la base de datos de una copia de "
                                                           "seguridad.\n\n") +
                                             c.frase();
    }
    void base_que_no_es_del_programa() {
        QFETCH(QString, cambio);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        const QString ruta = entorno_->crearBaseDatos();
        EntornoPrueba::aplicarCambio(ruta, cambio);
        entorno_->apuntarBaseDatos(ruta);
        // Idle connections are closed before the bytes are read, here and again after Main, so
        // both readings are taken with none of them left on the file. The two QFile objects are
        // closed in between and opened again, which puts them back at the first byte, so each
        // readAll returns the whole file.
        cerrarConexionesLibres();
        QFile bd(ruta), ini(entorno_->ruta("Fichero.INI"));
        QVERIFY(bd.open(QIODevice::ReadOnly) && ini.open(QIODevice::ReadOnly));
        const QByteArray bdAntes = bd.readAll(), iniAntes = ini.readAll();
        bd.close();
        ini.close();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        shell::Main();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas().first().titulo, titulo);
        QVERIFY2(g.pedidas().first().texto.startsWith(texto), qPrintable(g.pedidas().first().texto));
        QCOMPARE(g.pedidas().first().icono, Icono::Exclamacion);
        QVERIFY(MDI::existente() && MDI::existente()->isVisible());
        QCOMPARE(activos(), (QStringList{"Menu_productos", "bdatos", "importar_datos"}));
        cerrarConexionesLibres();
        QVERIFY(bd.open(QIODevice::ReadOnly) && ini.open(QIODevice::ReadOnly));
        QCOMPARE(bd.readAll(), bdAntes);
        QCOMPARE(ini.readAll(), iniAntes);
    }

    // A file the engine finds damaged as soon as it reads its header or its schema is named as
    // damaged, as every way a file comes in names it, with the engine's words in the details; the
    // reduced menus follow and nothing of the file changes.
    void base_danada_data() { filasBasesDanadas(); }
    // `cambio` is the damage done to a good database and `detalle` the engine's words expected for
    // it. Those words are looked for in the message's details and not in its text, which only has
    // to begin by saying that the database is damaged.
    void base_danada() {
        QFETCH(QString, cambio);
        QFETCH(QString, detalle);
        const QString ruta = entorno_->crearBaseDatos();
        EntornoPrueba::aplicarCambio(ruta, cambio);
        entorno_->apuntarBaseDatos(ruta);
        cerrarConexionesLibres();
        QFile bd(ruta);
        QVERIFY(bd.open(QIODevice::ReadOnly));
        const QByteArray antes = bd.readAll();
        bd.close();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        shell::Main();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas().first().titulo, QString::fromUtf8("Base de datos dañada"));
        QVERIFY2(g.pedidas().first().texto.startsWith(QString::fromUtf8("La base de datos está dañada")),
                 qPrintable(g.pedidas().first().texto));
        QVERIFY2(g.pedidas().first().detalle.contains(detalle), qPrintable(g.pedidas().first().detalle));
        QCOMPARE(activos(), (QStringList{"Menu_productos", "bdatos", "importar_datos"}));
        cerrarConexionesLibres();
        QVERIFY(bd.open(QIODevice::ReadOnly));
        QCOMPARE(bd.readAll(), antes);
    }

    // A file that enters as it is (in WAL mode) starts the program with every menu, and is the
    // program's one file from then on: in its journal mode, nothing beside it.
    void base_que_entra_data() { filasBasesQueEntran(); }
    void base_que_entra() {
        QFETCH(QString, sql);
        const QString ruta = entorno_->crearBaseDatos();
        EntornoPrueba::ejecutarSql(ruta, sql);
        entorno_->apuntarBaseDatos(ruta);
        Guion g;
        shell::Main();
        QVERIFY(g.pedidas().isEmpty());
        QCOMPARE(activos(), kFilas);
        // Checked once before the idle connections are closed and once after, so the result cannot
        // be owed to the closing itself, which in SQLite may tidy up what WAL mode leaves beside
        // the file.
        QVERIFY(enDiarioDelPrograma(ruta));
        cerrarConexionesLibres();
        QVERIFY(enDiarioDelPrograma(ruta));
    }

    // The start-up reads the schema, not every page: a file whose rows have broken pages opens
    // at once with its menus and no progress window, and the first step that reads such a page
    // says the database is damaged.
    void paginas_rotas_al_leerlas() {
        const QString ruta = entorno_->crearBaseDatos();
        EntornoPrueba::danarPaginas(ruta);
        entorno_->apuntarBaseDatos(ruta);
        cerrarConexionesLibres();
        int avisos = 0;
        // Counts the calls that would show progress; a start that went through the whole file
        // would be noticed here, even if it ended well.
        establecerMostradorProgreso([&avisos](const QString&, const QString&, double) { ++avisos; });
        Guion g;
        // This answer is queued before Main but is not meant for it: pedidas() must still be empty
        // after the start, and the answer is used by the message that the query below raises.
        g.responder("mensaje", Boton::Aceptar);
        shell::Main();
        QVERIFY(g.pedidas().isEmpty());
        QCOMPARE(activos(), kFilas);
        QCOMPARE(avisos, 0);
        establecerMostradorProgreso({});
        // Adding up the length of every PRODUCTO makes SQLite read the rows themselves, which
        // checking the schema does not do. The call returns false because the error was raised
        // inside it and turned into the message checked next.
        QVERIFY(!plataforma::ejecutarAvisandoErrores([] {
            plataforma::ConexionBD bd(shell::Ruta_base_datos, true);
            bd.valor("SELECT SUM(length(PRODUCTO)) FROM PRODUCTOS");
        }));
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas().first().titulo, QString("Base de datos dañada"));
        QVERIFY2(g.pedidas().first().texto.startsWith("La base de datos está dañada"), qPrintable(g.pedidas().first().texto));
    }

    // A settings file the program cannot read (another user's, readable by that user alone): the
    // start-up names it and why, never as a database not found at an empty path, and waits with the
    // menus of a database not found; the file stays byte for byte.
    void fichero_ini_ilegible() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        const QString ini = entorno_->ruta("Fichero.INI");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray antes = f.readAll();
        f.close();
        // Makes sure the file does hold a location, so that a later complaint can only come from
        // its not being readable and not from an empty setting.
        QVERIFY(antes.contains("Localizacion"));
        // Giving a file to another user needs privileges, so this test has to run as root and
        // stops here otherwise. Root would also pass over the permission bits set below, which is
        // why Main runs inside sinSaltarPermisos.
        QVERIFY(::chown(QFile::encodeName(ini).constData(), 65534, 65534) == 0);
        QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        sinSaltarPermisos([] { shell::Main(); });
        // The owner is put back straight after the start, before any check that could leave the
        // test early and keep a file of another user in its folder.
        QVERIFY(::chown(QFile::encodeName(ini).constData(), ::geteuid(), ::getegid()) == 0);
        QCOMPARE(g.pedidas().size(), 1);
        const Peticion& m = g.pedidas().first();
        QCOMPARE(m.titulo, kTituloFicheroIni);
        QVERIFY2(m.texto.contains("'" + ini + "'") && m.texto.contains("no tiene permiso para leer"), qPrintable(m.texto));
        QCOMPARE(m.icono, Icono::Exclamacion);
        QVERIFY(MDI::existente() && MDI::existente()->isVisible());
        QCOMPARE(activos(), (QStringList{"Menu_productos", "compact", "crear_BD", "importar_datos"}));
        QVERIFY(MDI::existente()->item("localizar_BD")->isEnabled());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }

    // The file has content on purpose: SQLite takes a file of zero bytes for an empty database,
    // while this one has no SQLite header at all. It gets the same title as a wrong schema, and
    // the program stays open, with terminado_ still at -1.
    void fichero_que_no_es_base_de_datos() {
        QFile f(entorno_->ruta("nota.mdb"));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, 'x'));
        f.close();
        entorno_->apuntarBaseDatos(entorno_->ruta("nota.mdb"));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        shell::Main();
        QCOMPARE(g.pedidas().first().titulo, QString("Formato de base de datos incorrecto"));
        QVERIFY(MDI::existente()->isVisible());
        QCOMPARE(terminado_, -1);
    }

    // One row in USUARIOS is enough for the start to ask for the log-in. Cancelling it must leave
    // the tools permission off; init cleared the permissions, so a true value here could only come
    // from this start.
    void con_usuarios_se_pide_el_inicio_de_sesion() {
        const QString ruta = entorno_->crearBaseDatos();
        EntornoPrueba::ejecutarSql(ruta, "INSERT INTO USUARIOS (NOMBRE) VALUES ('ANA')");
        entorno_->apuntarBaseDatos(ruta);
        Guion g;
        g.responder("Login", Boton::Cancelar);
        shell::Main();
        QCOMPARE(g.pedidas().size(), 1);  // no format message, no menus of its own
        QCOMPARE(g.pedidas().first().tipo, QString("Login"));
        QVERIFY(!acceso::Permisos_M[acceso::kHerramientas]);
    }

    // One pixel under the limit. The message speaks of 1024 x 768 but the start accepts a width of
    // 1000, as the next test shows, and the size it quotes is the measured one, 999 x 700.
    void pantalla_estrecha_termina() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        establecerMedidorPantalla([] { return QSize(999, 700); });
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        shell::Main();
        QCOMPARE(terminado_, 0);
        QCOMPARE(g.pedidas().first().titulo, QString("Resolución incorrecta"));
        QCOMPARE(g.pedidas().first().texto,
                 QString("La resolución de la pantalla debe ser 1024 x 768 para poder ejecutar correctamente el "
                         "Trebalu V 2.0, y usted actualmente tiene una inferior (999 x 700).\n\nPor favor, "
                         "modifíquela desde el Panel de Control de Windows y ejecute de nuevo la aplicación."));
        QVERIFY(!MDI::existente());
    }

    // The height here is 600, less than the 700 of the screen refused at 999, so it is the width
    // that decides between the two.
    void pantalla_de_1000_basta() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        establecerMedidorPantalla([] { return QSize(1000, 600); });
        Guion g;
        shell::Main();
        QCOMPARE(terminado_, -1);
        QVERIFY(MDI::existente());
    }

    void clave_de_acceso() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        // The stored key is compared without the blanks around it, but the answer is taken as
        // typed: "COCINA" fails by its case, " cocina" by its leading blank, and only the third
        // answer, "cocina", is accepted. That makes three prompts.
        GuardarAjuste(kAplicacionAjustes, "Contraseñas", "Acceso al Sistema", "  cocina ");
        {
            Guion g;
            g.responderTexto("Preguntar_Password", "COCINA").responderTexto("Preguntar_Password", " cocina")
                .responderTexto("Preguntar_Password", "cocina");
            shell::Main();
            QCOMPARE(g.pedidas().size(), 3);
            QCOMPARE(g.pedidas().first().titulo, QString("Comprobación de claves"));
            QCOMPARE(g.pedidas().first().texto, QString("Introduzca la clave de acceso al programa:"));
            QVERIFY(MDI::existente());
            // Start-up again (another database chosen): no second access prompt.
            shell::Main();
            QCOMPARE(g.pedidas().size(), 3);
        }
        // Once the main window is unloaded the key is asked again, so the exemption seen above
        // does not last for the whole process. Cancelling the prompt ends the program with code 0
        // and no window.
        MDI::descargar();
        Guion g;
        g.cancelar("Preguntar_Password");
        shell::Main();
        QCOMPARE(terminado_, 0);
        QVERIFY(!MDI::existente());
    }

    void parametros_de_configuracion_data() {
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<QString>("margen");
        QTest::addColumn<QString>("simbolo");
        QTest::addColumn<QString>("leido");
        // The currency loses its outer blanks and keeps its first character, so " $US " gives "$";
        // when nothing is left it becomes "€". The margin takes a comma for its point, "1.5" to
        // "1,5", an empty one reads as "0", and "0,00" stays as written.
        QTest::newRow("varios caracteres") << " $US " << "1.5" << "$" << "1,5";
        QTest::newRow("vacia") << "" << "" << "€" << "0";
        QTest::newRow("blancos") << "   " << "0,00" << "€" << "0,00";
        QTest::newRow("uno") << "£" << "2,5" << "£" << "2,5";
    }
    void parametros_de_configuracion() {
        QFETCH(QString, moneda);
        QFETCH(QString, margen);
        QFETCH(QString, simbolo);
        QFETCH(QString, leido);
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        const QString ini = entorno_->ruta("Fichero.INI");
        EscribirEnIni("General", "Moneda", moneda, ini);
        EscribirEnIni("Etiquetas_2x7", "Margen_izq", margen, ini);
        EscribirEnIni("General", "Nombre_Centro", "Escuela de Hostelería", ini);
        Guion g;
        shell::Main();
        MDI::existente()->activar();
        QCOMPARE(shell::Simbolo_moneda, simbolo);
        QCOMPARE(shell::Margen_izq_2x7, leido);
        // Never written to the file by this test, so it shows the value a missing margin gets.
        QCOMPARE(shell::Margen_sup_3x8, QString("0"));
        QCOMPARE(shell::Nombre_del_centro, QString("Escuela de Hostelería"));
        QCOMPARE(shell::Separador_decimal, QString(","));
        QCOMPARE(shell::Separador_miles, QString("."));
    }

    // A UTF-8 file with one Windows-1252 line: both read right, and the file is read once.
    void fichero_ini_mezclado_y_leido_una_vez() {
        QDir(entorno_->carpeta()).mkdir(QString::fromUtf8("café"));
        const QString bd = entorno_->crearBaseDatos(QString::fromUtf8("café/Restaurante.mdb"));
        QFile f(entorno_->ruta("Fichero.INI"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The bytes e2 82 ac are the euro sign in UTF-8, while e9 and ed are é and í in
        // Windows-1252 and not valid UTF-8 where they stand, so the encoding has to be settled
        // line by line. The literal is split after \xed because the "a" that follows is a
        // hexadecimal digit and would be taken into the escape.
        f.write("[Servidor]\r\nLocalizacion=" + bd.toUtf8() + "\r\n[General]\r\nMoneda=\xe2\x82\xac\r\n"
                "Nombre_Centro=Escuela Jos\xe9 Mar\xed" "a\r\nNombre_Rte=Casa\r\n");
        f.close();
        // The counter runs for the whole process, so only the difference counts: Main and
        // activar() together may read the file once.
        const int antes = lecturasDeIni();
        Guion g;
        shell::Main();
        MDI::existente()->activar();
        QVERIFY(g.pedidas().isEmpty());
        QCOMPARE(shell::Ruta_base_datos, bd);
        QVERIFY(MDI::existente()->item("Menu_consultas")->isEnabled());
        QCOMPARE(shell::Simbolo_moneda, QString::fromUtf8("€"));
        QCOMPARE(shell::Nombre_del_centro, QString::fromUtf8("Escuela José María"));
        QCOMPARE(lecturasDeIni() - antes, 1);
    }

    // Another program holds the database locked: the user is told it is in use (no restore
    // advice) and, once it is free, "Reintentar" starts the program with its data.
    void base_bloqueada_por_otro_programa() {
        BloqueoBD bloqueo(entorno_->crearBaseDatos());
        QVERIFY(bloqueo.activo());
        entorno_->apuntarBaseDatos(bloqueo.ruta);
        Guion g;
        // The answers are used in order. The first "Reintentar" meets the lock still held and must
        // bring the same question back; the second lets go of the lock from inside the prompt,
        // before it returns, so the attempt that follows finds the file free.
        g.responder("mensaje", Boton::Reintentar);  // still locked: asked again
        g.responderCon("mensaje", [&](const Peticion&) {
            bloqueo.soltar();
            return Respuesta::boton_(Boton::Reintentar);
        });
        shell::Main();
        QCOMPARE(g.pedidas().size(), 2);
        for (const Peticion& m : g.pedidas()) {
            QCOMPARE(m.titulo, QString("Base de datos en uso"));
            QVERIFY2(m.texto.contains("está en uso por otro programa"), qPrintable(m.texto));
            QVERIFY(!m.texto.contains("copia de seguridad"));
            QVERIFY(!m.texto.contains("formato"));
            QCOMPARE(m.botones, Botones::ReintentarCancelar);
        }
        QVERIFY(MDI::existente() && MDI::existente()->isVisible());
        QCOMPARE(activos(), kFilas);
    }

    // Leaving at the first start ends the program: no main window is left.
    void base_bloqueada_y_salir() {
        // There was no main window before this start, so cancelling has nothing to go back to;
        // "Cancelar" is taken at the first question, without another attempt.
        BloqueoBD bloqueo(entorno_->crearBaseDatos());
        QVERIFY(bloqueo.activo());
        entorno_->apuntarBaseDatos(bloqueo.ruta);
        Guion g;
        g.responder("mensaje", Boton::Cancelar);
        shell::Main();
        QCOMPARE(g.pedidas().size(), 1);
        QVERIFY(!MDI::existente());
    }

    void fondo_ausente_usa_el_del_programa() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        EscribirEnIni("General", "Fondo", "/no/existe.jpg", entorno_->ruta("Fichero.INI"));
        // The size of 40 x 30 is what tells this picture apart in the check below. The picture
        // shown is the program's own, yet Ruta_fondo keeps the configured path, so the user's
        // setting is not lost when its file is missing.
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkRed);
        img.save(entorno_->ruta("fondo.jpg"), "JPG");  // found whatever its case
        Guion g;
        shell::Main();
        QCOMPARE(MDI::existente()->area()->imagen().size(), QSize(40, 30));
        QCOMPARE(shell::Ruta_fondo, QString("/no/existe.jpg"));
    }

    void finalizar() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        Guion g;
        // The first answer goes to "fin" and the second to the toolbar's button: "No" must leave
        // terminado_ at -1, and "Si" must end with 0, so both commands are seen to ask the same
        // question.
        g.responder("mensaje", Boton::No).responder("mensaje", Boton::Si);
        shell::Main();
        MDI::existente()->ejecutarComando("fin");
        QCOMPARE(terminado_, -1);
        QCOMPARE(g.pedidas().first().texto, QString("¿Desea finalizar la sesión con este programa?."));
        QCOMPARE(g.pedidas().first().titulo, QString("Trebalu"));
        QCOMPARE(g.pedidas().first().botones, Botones::SiNo);
        MDI::existente()->ejecutarComando("Toolbar1:End");
        QCOMPARE(terminado_, 0);
    }

    void cerrar_la_ventana_pregunta() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        Guion g;
        shell::Main();
        MDI::existente()->abrirVentana("Glosario");
        QCOMPARE(MDI::existente()->ventanasHijas(), 1);
        // Queued only now, after the start and the opening of the child window, for the question
        // that close() raises. With "No" close() returns false and the main window stays, but the
        // children were closed before the question was asked.
        g.responder("mensaje", Boton::No);
        QVERIFY(!MDI::existente()->close());
        QVERIFY(MDI::existente()->isVisible());
        QCOMPARE(MDI::existente()->ventanasHijas(), 0);  // the children closed stay closed
    }

    void una_ventana_por_nombre() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        Guion g;
        shell::Main();
        // The second name differs only in case, and the same pointer must come back: asking again
        // for an open window returns it and does not make another. Formulario_cargado ignores case
        // too, and counts the main window under "mdi".
        QWidget* a = MDI::existente()->abrirVentana("Glosario");
        QWidget* b = MDI::existente()->abrirVentana("glosario");
        QCOMPARE(a, b);
        QVERIFY(Formulario_cargado("GLOSARIO"));
        QVERIFY(Formulario_cargado("mdi"));
        QVERIFY(!Formulario_cargado("Productos"));
    }

    void limpieza_no_toca_la_carpeta_del_programa() {
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        // Opening for writing creates the empty file, and the unnamed QFile closes it at the end
        // of the statement. These two look like scratch files by name, but lie in the program's
        // folder, where the clean-up must not delete.
        QFile(entorno_->ruta("1234.mdb")).open(QIODevice::WriteOnly);
        QFile(entorno_->ruta("a.tmp")).open(QIODevice::WriteOnly);
        QFile propio(carpetaTemporal() + "/48000.mdb");
        propio.open(QIODevice::WriteOnly);
        propio.close();
        // While this object lives its file counts as in use, so the clean-up must leave it,
        // although it removes 48000.mdb, a file with the same extension that nobody holds.
        FicheroTemporal enUso(".mdb");  // an export still writing its scratch database
        QFile abierto(enUso.ruta());
        QVERIFY(abierto.open(QIODevice::WriteOnly));
        Guion g;
        shell::Main();
        MDI::existente()->activar();
        QVERIFY(QFile::exists(entorno_->ruta("1234.mdb")));
        QVERIFY(QFile::exists(entorno_->ruta("a.tmp")));
        QVERIFY(!QFile::exists(carpetaTemporal() + "/48000.mdb"));
        QVERIFY(QFile::exists(enUso.ruta()));
    }
};

PRUEBA_MAIN(PruebaInicio)
#include "prueba_inicio.moc"
