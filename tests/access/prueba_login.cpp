/*
 * Tests the log-in from the bare check of a name and password up to the real window on the screen.
 * Usuario_correcto() judges a user, aceptar() turns that into an outcome with its rights, session
 * and main window, and cancelar() reduces the menus; Mostrar_login() and the "Cambiar_usuario"
 * command lead into them. Mostly a Guion answers the windows in place of a user, and has to hold
 * its answers before the call that needs them. The outcome is read from shared state: the globals
 * of acceso, the menu entries, the status bar and the stored settings. The base class supplies the
 * database in bd_.
 */
#include "access/clave_maestra.h"
#include "sesion/claves.h"
#include "shell/inicio_sesion.h"
#include "access/login.h"
#include "sesion/perfil.h"
#include "shell/sesion_menus.h"
#include "entorno.h"
#include "guion.h"
#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/ini.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "prueba_main.h"
#include "shell/campos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "inicio_sesion_prueba.h"
#include "usuarios_prueba.h"
#include "vigia_modal.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace plataforma;
using acceso::InicioSesion;
using Resultado = acceso::InicioSesion::Resultado;
using shell::MDI;

Q_DECLARE_METATYPE(Resultado)

// The log-in: the user check, the outcomes of accepting, cancelling, the change of user and
// the window itself (on a file that is not the program's: prueba_login_bases).
class PruebaLogin : public PruebaInicioSesion {
    Q_OBJECT

    // The main window open as after a run with users (the first log-in already done).
    void abrirVentanaPrincipal() {
        // This Guion covers just the opening and is gone on return, so the test can then make its
        // own.
        Guion g;
        QVERIFY(MDI::instancia());
    }

    // The next log-in window is the real one, answered as a user at the screen would: the name
    // and the password typed and a click on "Aceptar", or a click on "Cancelar" (`cancelar`).
    static void responderEnPantalla(Guion& g, const QString& nombre, const QString& contrasena, bool cancelar = false) {
        // Everything is captured by value because the click happens later, from the timer, when
        // the arguments of this function may no longer exist.
        g.responderCon("Login", [=](const Peticion& p) {
            // Has to be queued before the window opens: atender() below does not return until the
            // window is closed, and the timer fires inside the window's own event loop.
            QTimer::singleShot(0, [=] {
                acceso::Login* w = nullptr;
                // Looks for the log-in window that is on the screen; a hidden one left from before
                // must not receive the typing.
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (auto* l = qobject_cast<acceso::Login*>(t); l && l->isVisible()) w = l;
                // With no window to answer, nothing is typed or clicked here.
                if (!w) return;
                if (cancelar) {
                    QTest::mouseClick(w->cmdCancel(), Qt::LeftButton);
                    return;
                }
                QTest::keyClicks(w->txtUserName(), nombre);
                QTest::keyClicks(w->txtPassword(), contrasena);
                QTest::mouseClick(w->cmdOK(), Qt::LeftButton);
            });
            // Hands the request on to the real window, so the answer is whatever the typing and
            // the click produce.
            return interlocutorReal()->atender(p);
        });
    }
    // Another window of the program takes the focus and goes; the main window takes it back.
    static bool otraVentanaYVuelta() {
        {
            // The inner block destroys this window before the main one is activated. The wait is
            // needed because the window system grants the focus later; if it does not arrive in
            // time the result is false.
            QWidget otra;
            otra.show();
            otra.activateWindow();
            if (!QTest::qWaitForWindowActive(&otra)) return false;
        }
        MDI::existente()->activateWindow();
        return QTest::qWaitForWindowActive(MDI::existente());
    }

private slots:
    // The status bar names the user whose rights apply: after a change of user, after a
    // cancelled log-in (nobody's), after start-up run again on the database chosen ("Base de
    // Datos en red"), and again at every later activation of the main window, also once the
    // log-in window is gone.
    void barra_muestra_el_usuario_data() {
        // The four rows cross the two ways of reaching the log-in again with a good log-in and a
        // cancelled one.
        QTest::addColumn<QString>("camino");  // "cambio" (Herramientas › Cambiar de Usuario) or "red"
        QTest::addColumn<QString>("nombre");  // typed in the log-in window; "-" cancels it
        QTest::addColumn<QString>("barra");   // the user the bar then names
        QTest::newRow("cambio de usuario") << "cambio" << "bea" << "BEA";
        QTest::newRow("cambio cancelado") << "cambio" << "-" << "ninguno";
        QTest::newRow("base de datos en red") << "red" << "bea" << "BEA";
        QTest::newRow("base de datos en red, cancelado") << "red" << "-" << "ninguno";
    }
    void barra_muestra_el_usuario() {
        QFETCH(QString, camino);
        QFETCH(QString, nombre);
        QFETCH(QString, barra);
        // BEA has a Null password, so the empty text typed later lets her in. Her right to the
        // bodegas, which ANA lacks, is what tells the two apart in the menu.
        insertarUsuario(bd_, "BEA", QVariant(), {{"Bodegas_Ac", 1}, {"Herramientas_Ac", 1}});
        acceso::instalarVentanaLogin();
        // Whatever waits on a window nobody answers is closed, and the test fails.
        pruebas::VigiaModal guardia(10000);
        {
            // ANA logs in first, so that the second log-in has a name and rights to replace. The
            // block ends this Guion before the next one is made.
            Guion g;
            responderEnPantalla(g, "ana", "Secreto");
            shell::Main();
            QCOMPARE(g.pendientes(), 0);
        }
        QVERIFY(MDI::existente() && MDI::existente()->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(MDI::existente()));
        QCOMPARE(MDI::existente()->panel(2), QString("Trebalu - Usuario: ANA"));
        {
            Guion g;
            // For "-" the last argument is true: the window is cancelled and the name is not
            // typed.
            responderEnPantalla(g, nombre, "", nombre == "-");
            if (camino == "cambio") MDI::existente()->item("Cambiar_usuario")->trigger();
            else shell::Iniciar_de_nuevo();
            QCOMPARE(g.pendientes(), 0);
        }
        QVERIFY2(guardia.cerradas().isEmpty(), qPrintable(guardia.cerradas().join(", ")));
        // After a cancel the global is empty, although the bar reads "ninguno".
        QCOMPARE(acceso::Usuario_actual, barra == "ninguno" ? QString() : barra);
        QCOMPARE(activo("menu_bodega"), barra == "BEA");
        // ANA held this right, BEA does not and a cancel leaves none, so false is expected in all
        // four rows.
        QCOMPARE(acceso::Permisos_M[acceso::kVinos], false);
        const QString esperado = "Trebalu - Usuario: " + barra;
        QCOMPARE(MDI::existente()->panel(2), esperado);
        // Each activation of the main window writes it again.
        MDI::existente()->escribirPanel(2, QString());
        QVERIFY(otraVentanaYVuelta());
        QCOMPARE(MDI::existente()->panel(2), esperado);
    }

    // Case does not count in the name or the password, also for "ñoño" and "PIÑA", but blanks do:
    // "ana " is not ANA. A Null or empty stored password admits the empty text, and a Null one
    // refuses "x". The apostrophe in "o'hara" has to end in a plain refusal, not in a broken
    // query.
    void usuario_correcto_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("contrasena");
        QTest::addColumn<bool>("correcto");
        QTest::newRow("minusculas encuentran mayusculas") << "ana" << "Secreto" << true;
        QTest::newRow("contrasena sin distinguir mayusculas") << "Ana" << "SECRETO" << true;
        QTest::newRow("contrasena equivocada") << "ANA" << "secretos" << false;
        QTest::newRow("blanco detras del nombre") << "ana " << "Secreto" << false;
        QTest::newRow("blanco delante del nombre") << " ana" << "Secreto" << false;
        QTest::newRow("blanco detras de la contrasena") << "ana" << "Secreto " << false;
        QTest::newRow("nula admite vacia") << "luis" << "" << true;
        QTest::newRow("nula no admite otra") << "luis" << "x" << false;
        QTest::newRow("vacia guardada admite vacia") << "eva" << "" << true;
        QTest::newRow("en claro sin mayusculas") << "pepe" << "CLAVE" << true;
        QTest::newRow("eñes y acentos") << "ñoño" << "PIÑA" << true;
        QTest::newRow("desconocido") << "nadie" << "" << false;
        QTest::newRow("con apostrofo") << "o'hara" << "x" << false;
        QTest::newRow("nombre vacio") << "" << "" << false;
    }
    void usuario_correcto() {
        QFETCH(QString, nombre);
        QFETCH(QString, contrasena);
        QFETCH(bool, correcto);
        QCOMPARE(InicioSesion::Usuario_correcto(nombre, contrasena), correcto);
    }

    void sin_tabla_ni_fichero_nadie_entra() {
        // Usuario_correcto() takes the database from this global, so changing the path is enough.
        // Neither a database without the users' table nor a missing file may let anyone in; both
        // give false.
        shell::Ruta_base_datos = entorno_->crearBaseDatosSql("otra.mdb", "CREATE TABLE X (A);");
        QVERIFY(!InicioSesion::Usuario_correcto("ana", "Secreto"));
        shell::Ruta_base_datos = entorno_->ruta("no_existe.mdb");
        QVERIFY(!InicioSesion::Usuario_correcto("ana", "Secreto"));
    }

    void contrasena_en_claro_se_guarda_como_hash() {
        // The first good log-in replaces the clear "Clave" with its hash. The later "CLAVE" has to
        // pass too, so ignoring case must survive the conversion.
        QVERIFY(InicioSesion::Usuario_correcto("pepe", "clave"));
        const QString guardada = leerContrasena(bd_, "PEPE").toString();
        QVERIFY(acceso::esHash(guardada));
        QVERIFY(InicioSesion::Usuario_correcto("PEPE", "CLAVE"));
        QVERIFY(!InicioSesion::Usuario_correcto("PEPE", "otra"));
        // A Null password stays Null.
        QVERIFY(InicioSesion::Usuario_correcto("luis", ""));
        QVERIFY(leerContrasena(bd_, "LUIS").isNull());
    }

    void aceptar_incorrecto() {
        // A mark to show that a refused log-in leaves the current user alone. The blank after
        // "ana" is what makes it fail.
        acceso::Usuario_actual = "ANTES";
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QCOMPARE(InicioSesion::aceptar("ana ", "Secreto"), Resultado::Incorrecto);
        QCOMPARE(g.pedidas().size(), 1);
        const Peticion& m = g.pedidas().first();
        QCOMPARE(m.texto, QString("Nombre de usuario o contraseña incorrecto. Vuelva a intentarlo"));
        QCOMPARE(m.titulo, QString("Inicio de sesión"));
        QCOMPARE(m.icono, Icono::Exclamacion);
        QCOMPARE(m.botones, Botones::Aceptar);
        QCOMPARE(acceso::Usuario_actual, QString("ANTES"));
        QVERIFY(!MDI::existente());
    }

    void aceptar_usuario() {
        Guion g;
        bool cerrada = false;
        // The third argument is what closes the log-in window. It runs inside aceptar(), after the
        // main window exists, and `cerrada` proves that it ran at all: a QVERIFY in a callback
        // that was not called would pass unnoticed.
        QCOMPARE(InicioSesion::aceptar("ana", "secreto", [&] {
                     cerrada = true;
                     QVERIFY(MDI::existente());  // the main window is loaded before the log-in closes
                 }),
                 Resultado::Usuario);
        QVERIFY(g.pedidas().isEmpty());
        QVERIFY(cerrada);
        QCOMPARE(acceso::Usuario_actual, QString("ANA"));
        QVERIFY(MDI::existente()->isVisible());
        // ANA may modify wines but not add them, so the right pair of values shows that her own
        // rights were loaded, not a full or an empty set.
        QVERIFY(acceso::Permisos_M[acceso::kVinos]);
        QVERIFY(!acceso::Permisos_A[acceso::kVinos]);
        QVERIFY(activo("menu_vinos") && !activo("menu_bodega") && !activo("Menu_productos"));
        MDI::existente()->activar();
        QCOMPARE(MDI::existente()->panel(2), QString("Trebalu - Usuario: ANA"));
    }

    void aceptar_con_clave_de_acceso_cancelada_termina() {
        // The name and password are good, but the program's access key is asked for as well.
        // Cancelling that prompt ends the program with code 0: the log-in window is still closed
        // and no main window is created.
        GuardarAjuste(kAplicacionAjustes, "Contraseñas", "Acceso al Sistema", acceso::hashClave("cocina"));
        Guion g;
        g.cancelar("Preguntar_Password");
        bool cerrada = false;
        QCOMPARE(InicioSesion::aceptar("ana", "Secreto", [&] { cerrada = true; }), Resultado::Terminado);
        QCOMPARE(terminado_, 0);
        QVERIFY(cerrada);
        QVERIFY(!MDI::existente());
    }

    // A log-in that succeeds opens a session on that database, with the tools right as the user
    // holds it; the master log-in has it; showing the log-in again ends it.
    void sesion_del_inicio() {
        Guion g;
        QCOMPARE(InicioSesion::aceptar("ana", "Secreto"), Resultado::Usuario);
        QVERIFY(acceso::sesionConHerramientas(bd_));
        // The session belongs to one database file: another path gets no tools right from it,
        // although ANA is logged in.
        QVERIFY(!acceso::sesionConHerramientas(entorno_->crearBaseDatos("Otra.mdb")));
        // LUIS lacks the tools right, so his log-in has to replace the session of ANA and not add
        // to it.
        QCOMPARE(InicioSesion::aceptar("luis", ""), Resultado::Usuario);
        QVERIFY(!acceso::sesionConHerramientas(bd_));
        ponerClaveMaestra("tresmelund");
        QCOMPARE(InicioSesion::aceptar("", "tresmelund"), Resultado::Maestro);
        QVERIFY(acceso::sesionConHerramientas(bd_));
        // The log-in is cancelled this time, so the session must end because the window was asked
        // for, not because another one took its place.
        g.responder("Login", Boton::Cancelar);
        acceso::Mostrar_login();
        QVERIFY(!acceso::sesionConHerramientas(bd_));
    }

    // The administrator of a database without users saves its first user: the next command
    // says what happened (the database has users now), not that it was replaced, and asks for
    // the log-in.
    void el_primer_usuario_pide_iniciar_sesion() {
        // Puts the users aside and empties the table, so start-up finds no users and gives the
        // administrator's rights. They are copied back below, as if the first had just been saved.
        EntornoPrueba::ejecutarSql(bd_, "CREATE TABLE aparte AS SELECT * FROM USUARIOS; DELETE FROM USUARIOS;");
        Guion g;
        g.aceptarMensajesSinGuion(true);
        shell::Main();
        QVERIFY(MDI::existente());
        QVERIFY(acceso::Permisos_M[acceso::kUsuarios]);
        {
            // The block ends the connection before the command runs and looks at the database.
            ConexionBD bd(bd_);
            bd.ejecutar("INSERT INTO USUARIOS SELECT * FROM aparte");
        }
        // Answers the log-in that the command has to ask for; no pending answers afterwards proves
        // that it did.
        g.responder("Login", Boton::Cancelar);
        MDI::existente()->ejecutarComando("Cambiar_usuario");
        QCOMPARE(g.pendientes(), 0);
        const QList<Peticion> m = g.mensajes();
        QVERIFY(!m.isEmpty());
        // The last message is the one that counts, since start-up may have shown others, accepted
        // without being in the script.
        QCOMPARE(m.last().titulo, QString("Inicio de sesión"));
        QVERIFY2(m.last().texto.contains("tiene ahora usuarios dados de alta"), qPrintable(m.last().texto));
        QVERIFY2(!m.last().texto.contains("sustituido"), qPrintable(m.last().texto));
    }

    // The master log-in needs a name that is truly empty, as a single blank already spoils it, and
    // the password exactly as set. Unlike a user's password, it does not admit another case.
    void acceso_maestro_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("contrasena");
        QTest::addColumn<bool>("entra");
        QTest::newRow("correcto") << "" << "tresmelund" << true;
        QTest::newRow("mayusculas") << "" << "TRESMELUND" << false;
        QTest::newRow("blanco de nombre") << " " << "tresmelund" << false;
        QTest::newRow("con nombre") << "admin" << "tresmelund" << false;
        QTest::newRow("blanco detras") << "" << "tresmelund " << false;
    }
    void acceso_maestro() {
        QFETCH(QString, nombre);
        QFETCH(QString, contrasena);
        QFETCH(bool, entra);
        ponerClaveMaestra("tresmelund");
        Guion g;
        // A message is expected just for the refused rows; the accepted one has to go through with
        // no request at all, as checked below.
        if (!entra) g.responder("mensaje", Boton::Aceptar);
        const Resultado r = InicioSesion::aceptar(nombre, contrasena);
        QCOMPARE(r, entra ? Resultado::Maestro : Resultado::Incorrecto);
        if (!entra) return;
        QVERIFY(g.pedidas().isEmpty());
        QCOMPARE(acceso::Usuario_actual, QString("Administrador"));
        QVERIFY(acceso::Permisos_B[acceso::kHerramientas]);
        QVERIFY(MDI::existente()->isVisible());
    }

    // Without the setting the master log-in is off, whatever is typed.
    void sin_clave_maestra_no_hay_acceso_maestro() {
        QCOMPARE(LeerDeIni("Seguridad", "Clave_maestra", entorno_->ruta("Fichero.INI")), QString(""));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QCOMPARE(InicioSesion::aceptar("", "tresmelund"), Resultado::Incorrecto);
        QCOMPARE(g.mensajes().first().texto, acceso::kMensajeAccesoIncorrecto);
        // With nothing set, an empty password must not count as equal to the empty setting.
        QVERIFY(!InicioSesion::esAccesoMaestro("", ""));
    }

    // The installer's option: the password typed twice, stored as its hash.
    void opcion_clave_maestra() {
        const QString ini = entorno_->ruta("Fichero.INI");
        struct Caso {
            QString primera, segunda, mensaje;
        };
        const QList<Caso> fallidos{{"", "", "La clave maestra no puede estar vacía. No se ha cambiado."},
                                   {"una", "otra", "Las dos claves no coinciden. No se ha cambiado la clave maestra."}};
        for (const Caso& c : fallidos) {
            Guion g;
            g.responderTexto("Preguntar_Password", c.primera);
            // An empty first password is refused at once, so the second prompt does not come and
            // gets no answer. With "una" it does come, and "otra" causes the mismatch message.
            if (!c.primera.isEmpty()) g.responderTexto("Preguntar_Password", c.segunda);
            g.responder("mensaje", Boton::Aceptar);
            QVERIFY(!acceso::Establecer_clave_maestra());
            QCOMPARE(g.mensajes().first().texto, c.mensaje);
            // A failed attempt must leave the setting as it was, here empty.
            QCOMPARE(LeerDeIni("Seguridad", "Clave_maestra", ini), QString(""));
        }
        {
            Guion g;
            g.cancelar("Preguntar_Password");
            QVERIFY(!acceso::Establecer_clave_maestra());
            // One request in all: a cancel ends the option with neither a second prompt nor a
            // message.
            QCOMPARE(g.pedidas().size(), 1);
        }
        ponerClaveMaestra("Llave del chef");
        const QString guardada = LeerDeIni("Seguridad", "Clave_maestra", ini);
        QVERIFY(acceso::esHash(guardada));
        QVERIFY(!guardada.contains("Llave"));
        Guion g;
        // The stored hash has to open with the same text that was typed in the installer's option,
        // capital and blanks included.
        QCOMPARE(InicioSesion::aceptar("", "Llave del chef"), Resultado::Maestro);
        QVERIFY(g.pedidas().isEmpty());
    }

    void clave_maestra_es_un_ajuste() {
        const QString ini = entorno_->ruta("Fichero.INI");
        // The hash is written straight to the file, so what is accepted depends on the setting:
        // "tresmelund", used by other tests, is refused here.
        EscribirEnIni("Seguridad", "Clave_maestra", acceso::hashClave("otra maestra"), ini);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!InicioSesion::esAccesoMaestro("", "tresmelund"));
        QVERIFY(InicioSesion::esAccesoMaestro("", "otra maestra"));
        // A value written in clear is taken once and kept from then on as its hash.
        EscribirEnIni("Seguridad", "Clave_maestra", "en claro", ini);
        // This check has a side effect: on a match it rewrites the clear value as its hash. The
        // next call therefore compares with the hash, and "EN CLARO" shows that case still counts.
        QVERIFY(InicioSesion::esAccesoMaestro("", "en claro"));
        QVERIFY(acceso::esHash(LeerDeIni("Seguridad", "Clave_maestra", ini)));
        QVERIFY(InicioSesion::esAccesoMaestro("", "en claro"));
        QVERIFY(!InicioSesion::esAccesoMaestro("", "EN CLARO"));
    }

    void maestro_tras_un_usuario_deja_el_permiso_12() {
        ponerClaveMaestra("tresmelund");
        Guion g;
        QCOMPARE(InicioSesion::aceptar("", "tresmelund"), Resultado::Maestro);
        QCOMPARE(InicioSesion::aceptar("ana", "Secreto"), Resultado::Usuario);
        QVERIFY(acceso::Permisos_I[acceso::kUsuarios]);
        QVERIFY(!acceso::Permisos_I[acceso::kVinos]);
    }

    void arranque_con_usuarios() {
        Guion g;
        // The handler does the work of the window: it calls aceptar() as the button would and then
        // reports the window as accepted.
        g.responderCon("Login", [](const Peticion&) {
            InicioSesion::aceptar("ana", "Secreto");
            return Respuesta::boton_(Boton::Aceptar);
        });
        shell::Main();
        QCOMPARE(g.pedidas().size(), 1);  // the log-in only: no format message
        QVERIFY(MDI::existente() && MDI::existente()->isVisible());
        QCOMPARE(acceso::Usuario_actual, QString("ANA"));
        QCOMPARE(MDI::existente()->panel(2), QString("Trebalu - Usuario: ANA"));
        QVERIFY(activo("menu_vino_bodegas") && !activo("Menu_consultas"));
    }

    void cancelar_durante_la_ejecucion() {
        abrirVentanaPrincipal();
        // Set by hand to show that cancelar() acts on the menus and leaves the user and the rights
        // alone. Clearing those belongs to the steps before the log-in window is shown.
        acceso::Usuario_actual = "ANA";
        acceso::Permisos_M[acceso::kVinos] = true;
        InicioSesion::cancelar();
        QVERIFY(activo("Camb") && activo("Cambiar_usuario"));
        // The names hold accents, hence fromUtf8(). The name is also the failure message, to tell
        // which entry was still active.
        for (const char* c : {"cambimp", "Exportar_fichas", "Importar_fichas", "opcion_actualizar_precios",
                              "Menu_configuracion", "calculadora", "Toolbar1:Compactar BD", "Toolbar1:Crear Zip",
                              "Toolbar1:Cambiar impresora", "Toolbar1:Modificar menús", "Toolbar1:Calculadora",
                              "menu_restaurante", "compact", "hac_seg"})
            QVERIFY2(!activo(QString::fromUtf8(c)), c);
        // The entries that lead to another database or bring data back stay active, so the program
        // can still be pointed at a usable file.
        QVERIFY(activo("Toolbar1:Recuperar Zip") && activo("Toolbar1:BD en Red") && activo("bdatos") &&
                activo("importar_datos"));
        QCOMPARE(acceso::Usuario_actual, QString("ANA"));
        QVERIFY(acceso::Permisos_M[acceso::kVinos]);
    }

    void cancelar_al_arrancar_no_crea_la_ventana() {
        // No main window is open at this point, and cancelling must not bring one into being just
        // to reduce its menus.
        InicioSesion::cancelar();
        QVERIFY(!MDI::existente());
    }

    void cambiar_de_usuario_sin_usuarios() {
        // With no users there is nobody to change to: the command gives a message in place of the
        // log-in, and the bar names the administrator while Usuario_actual keeps its value.
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS");
        abrirVentanaPrincipal();
        acceso::Usuario_actual = "ANA";
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->item("Cambiar_usuario")->trigger();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas().first().texto,
                 QString("No hay ningún usuario dado de alta. Se está utilizando la aplicación con el perfil de "
                         "Administrador."));
        QCOMPARE(g.pedidas().first().titulo, QString("Cambiar de Usuario"));
        QCOMPARE(g.pedidas().first().icono, Icono::Informacion);
        QCOMPARE(MDI::existente()->panel(2), QString("Trebalu - Usuario: Administrador"));
        QCOMPARE(acceso::Usuario_actual, QString("ANA"));
    }

    void cambiar_de_usuario() {
        abrirVentanaPrincipal();
        // Starts with full rights, so the entries and rights missing at the end show that ANA's
        // profile replaced the earlier one.
        acceso::Perfil_administrador();
        shell::Ruta_base_datos.clear();  // read again from Fichero.INI
        Guion g;
        g.responderCon("Login", [](const Peticion& p) {
            // QCOMPARE leaves the function with a plain "return;" when it fails, which a lambda
            // that returns a Respuesta cannot hold; the inner lambda returning nothing gives it a
            // place.
            [&] { QCOMPARE(p.titulo, QString(" Inicio de sesión")); }();
            InicioSesion::aceptar("Ana", "SECRETO");
            return Respuesta::boton_(Boton::Aceptar);
        });
        MDI::existente()->ejecutarComando("Cambiar_usuario");
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(acceso::Usuario_actual, QString("ANA"));
        QVERIFY(!activo("menu_bodega"));
        QVERIFY(!acceso::Permisos_M[acceso::kProductos]);
    }

    void ventana_de_inicio_de_sesion() {
        abrirVentanaPrincipal();
        acceso::Perfil_administrador();
        // The window is built directly and shown without blocking, so the test can type and click
        // step by step with no timer.
        acceso::Login w(MDI::existente());
        QCOMPARE(w.windowTitle(), QString(" Inicio de sesión"));
        // Fifty characters each, the boxes' own length (a longer paste is refused, never cut).
        QCOMPARE(shell::longitudLimitada(w.txtUserName()), 50);
        QCOMPARE(shell::longitudLimitada(w.txtPassword()), 50);
        QCOMPARE(w.txtPassword()->echoMode(), QLineEdit::Password);
        QVERIFY(w.txtUserName()->text().isEmpty() && w.txtPassword()->text().isEmpty());
        QVERIFY(w.cmdOK()->isDefault());
        QVERIFY(Formulario_cargado("login"));
        w.show();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QTest::keyClicks(w.txtUserName(), "ana");
        QTest::keyClicks(w.txtPassword(), "mal");
        QTest::mouseClick(w.cmdOK(), Qt::LeftButton);
        QCOMPARE(g.mensajes().size(), 1);
        QVERIFY(w.isVisible());  // stays open with the texts as typed
        QCOMPARE(w.txtUserName()->text(), QString("ana"));
        // Replaces whatever the failed attempt left in the box, so the password is "secreto" and
        // nothing more.
        w.txtPassword()->setText("secreto");
        QTest::mouseClick(w.cmdOK(), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(acceso::Usuario_actual, QString("ANA"));
    }

    // Escape and the close box are a cancel, as the button is: the reduced menus, no rights.
    void escape_y_la_x_cancelan() {
        abrirVentanaPrincipal();
        for (const bool cruz : {true, false}) {
            // Renewed on each turn: the cancel of the first one has already reduced the menus, and
            // without this the second would pass even if Escape did nothing.
            acceso::Perfil_administrador();
            acceso::Login w(MDI::existente());
            w.show();
            if (cruz) w.close();
            else QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QVERIFY(!activo("compact") && !activo("calculadora") && activo("Cambiar_usuario"));
        }
    }

    // The log-in window never shows over the rights of the last user.
    void el_perfil_se_limpia_antes_del_inicio_de_sesion() {
        abrirVentanaPrincipal();
        acceso::Perfil_administrador();
        Guion g;
        // Runs at the moment the log-in is asked for, before any answer, so it sees the rights and
        // menus that would lie behind the window.
        g.responderCon("Login", [](const Peticion&) {
            // The checks sit in a lambda that returns nothing, because a failing QVERIFY returns
            // no value.
            [] {
                QVERIFY(!acceso::Permisos_M[acceso::kUsuarios] && !acceso::Permisos_I[acceso::kVinos]);
                QVERIFY(!MDI::existente()->item("menu_usuarios")->isEnabled());
                QVERIFY(!MDI::existente()->item("menu_vinos")->isEnabled());
                QVERIFY(!MDI::existente()->item("consulta_productos")->isEnabled());
            }();
            return Respuesta::boton_(Boton::Cancelar);
        });
        MDI::existente()->ejecutarComando("Cambiar_usuario");
        QCOMPARE(g.pendientes(), 0);
        // Goes through the four rights arrays by address, without copying them; after the cancel
        // not one right may be left in any.
        for (const auto* p : {&acceso::Permisos_A, &acceso::Permisos_M, &acceso::Permisos_B, &acceso::Permisos_I})
            for (bool d : *p) QVERIFY(!d);
    }
};

PRUEBA_MAIN(PruebaLogin)
#include "prueba_login.moc"
