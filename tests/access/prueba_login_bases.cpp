// The log-in on a file that is not the program's own: one of another format, one with a trigger,
// an index, a constraint or a collation the program does not have, or one in another journal
// mode; as a user and as the master log-in.
#include "sesion/claves.h"
#include "sesion/perfil.h"
#include "shell/inicio_sesion.h"
#include "entorno.h"
#include "guion.h"
#include "inicio_sesion_prueba.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "usuarios_prueba.h"

#include <QFile>

using namespace plataforma;
using acceso::InicioSesion;
using Resultado = acceso::InicioSesion::Resultado;
using shell::MDI;

Q_DECLARE_METATYPE(Resultado)

class PruebaLoginBases : public PruebaInicioSesion {
    Q_OBJECT

private slots:
    void aceptar_formato_incorrecto() {
        const QString otra = entorno_->crearBaseDatosSql(
            "vieja.mdb", QString::fromUtf8("CREATE TABLE USUARIOS (NOMBRE TEXT, \"CONTRASEÑA\" TEXT, Vinos_Ac);"
                                           "INSERT INTO USUARIOS VALUES ('ANA', NULL, 1);"));
        shell::Ruta_base_datos = otra;
        acceso::Usuario_actual = "";
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QCOMPARE(InicioSesion::aceptar("ana", ""), Resultado::FormatoIncorrecto);
        QCOMPARE(g.pedidas().first().titulo, QString("Formato de base de datos incorrecto"));
        QCOMPARE(g.pedidas().first().icono, Icono::Exclamacion);
        QVERIFY(MDI::existente()->isVisible());
        QVERIFY(!activo("compact") && !activo("menu_restaurante") && activo("importar_datos"));
        QCOMPARE(acceso::Usuario_actual, QString());
        QVERIFY(!acceso::Permisos_M[acceso::kVinos]);
    }

    // A right user on a file with a trigger the program does not have (one that would empty
    // CLIENTES when a password is stored again): the message names it, nothing is written into the
    // file (the password kept in clear stays so), and nobody is logged in.
    void aceptar_con_disparador_ajeno() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO CLIENTES (idclientes, NOMBRE) VALUES (77, 'Cliente');"
                                        "CREATE TRIGGER vaciar_clientes AFTER UPDATE ON USUARIOS BEGIN DELETE FROM "
                                        "CLIENTES; END;");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QCOMPARE(InicioSesion::aceptar("pepe", "clave"), Resultado::FormatoIncorrecto);
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas().first().titulo, QString("Formato de base de datos incorrecto"));
        QVERIFY2(g.pedidas().first().texto.endsWith(QString::fromUtf8(
                     "La base de datos contiene el disparador «vaciar_clientes» de la tabla USUARIOS, que el programa "
                     "no tiene.")),
                 qPrintable(g.pedidas().first().texto));
        QCOMPARE(leerContrasena(bd_, "PEPE").toString(), QString("Clave"));
        {
            ConexionBD bd(bd_, true);
            QVERIFY(bd.hayFilas("SELECT 1 FROM CLIENTES WHERE idclientes = 77"));
        }
        QCOMPARE(acceso::Usuario_actual, QString());
        QVERIFY(!acceso::sesionConHerramientas(bd_));
        QVERIFY(!acceso::Permisos_M[acceso::kVinos]);
        QVERIFY(!activo("menu_restaurante"));
    }

    // Whatever of its own would decide what the rows become is named at the log-in, as a user and
    // as the master log-in; nothing is written into the file and no user is logged in.
    void aceptar_con_objeto_ajeno_data() { filasObjetosAjenos(); }
    void aceptar_con_objeto_ajeno() {
        QFETCH(QString, sql);
        QFETCH(QString, frase);
        EntornoPrueba::aplicarCambio(bd_, sql);
        cerrarConexionesLibres();
        auto leer = [this] {
            QFile f(bd_);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray antes = leer();
        const QString& nombrado = frase;
        Guion g;
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        QCOMPARE(InicioSesion::aceptar("pepe", "clave"), Resultado::FormatoIncorrecto);
        ponerClaveMaestra("tresmelund");
        QCOMPARE(InicioSesion::aceptar("", "tresmelund"), Resultado::Maestro);
        QCOMPARE(g.pedidas().size(), 2);
        for (const Peticion& p : g.pedidas()) {
            QCOMPARE(p.titulo, QString("Formato de base de datos incorrecto"));
            QVERIFY2(p.texto.contains(nombrado), qPrintable(p.texto));
        }
        cerrarConexionesLibres();
        QCOMPARE(leer(), antes);
        QVERIFY(!activo("menu_restaurante"));
        QVERIFY(!acceso::Permisos_M[acceso::kVinos] || acceso::Usuario_actual == "Administrador");
    }

    // A file the engine finds damaged as soon as it reads its header or its schema is named as
    // damaged at the log-in, as a user and as the master log-in, and by "Cambiar de Usuario";
    // nothing is written into the file.
    void aceptar_base_danada_data() { filasBasesDanadas(); }
    void aceptar_base_danada() {
        QFETCH(QString, cambio);
        QFETCH(QString, detalle);
        EntornoPrueba::aplicarCambio(bd_, cambio);
        cerrarConexionesLibres();
        auto leer = [this] {
            QFile f(bd_);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray antes = leer();
        Guion g;
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        QCOMPARE(InicioSesion::aceptar("pepe", "clave"), Resultado::FormatoIncorrecto);
        // The master password's hash, made once (a hash takes a good part of a second by design).
        static const QString kMaestra = acceso::hashClave("tresmelund");
        QVERIFY(shell::EscribirEnIni("Seguridad", "Clave_maestra", kMaestra));
        QCOMPARE(InicioSesion::aceptar("", "tresmelund"), Resultado::Maestro);
        QCOMPARE(g.pedidas().size(), 2);
        for (const Peticion& p : g.pedidas()) {
            QCOMPARE(p.titulo, QString::fromUtf8("Base de datos dañada"));
            QVERIFY2(p.texto.startsWith(QString::fromUtf8("La base de datos está dañada")),
                     qPrintable(p.texto));
            QVERIFY2(p.detalle.contains(detalle), qPrintable(p.detalle));
        }
        Guion usuario;
        usuario.responder("mensaje", Boton::Aceptar);
        acceso::Cambiar_usuario();
        QCOMPARE(usuario.pedidas().size(), 1);
        // The one text of a damaged database, under its title, as the log-in tells it.
        QCOMPARE(usuario.pedidas().first().titulo, QString::fromUtf8("Base de datos dañada"));
        QCOMPARE(usuario.pedidas().first().texto, g.pedidas().first().texto);
        QVERIFY2(usuario.pedidas().first().detalle.contains(detalle), qPrintable(usuario.pedidas().first().detalle));
        cerrarConexionesLibres();
        QCOMPARE(leer(), antes);
        QVERIFY(!activo("menu_restaurante"));
    }

    // A file that enters as it is (in WAL mode) is the program's one file after the log-in: in
    // its journal mode, nothing beside it; as a user and as the master log-in.
    void aceptar_base_que_entra_data() { filasBasesQueEntran(); }
    void aceptar_base_que_entra() {
        QFETCH(QString, sql);
        EntornoPrueba::ejecutarSql(bd_, sql);
        Guion g;
        QCOMPARE(InicioSesion::aceptar("ana", "Secreto"), Resultado::Usuario);
        cerrarConexionesLibres();
        QVERIFY(enDiarioDelPrograma(bd_));
        EntornoPrueba::ejecutarSql(bd_, "PRAGMA journal_mode = WAL;");
        ponerClaveMaestra("tresmelund");
        QCOMPARE(InicioSesion::aceptar("", "tresmelund"), Resultado::Maestro);
        cerrarConexionesLibres();
        QVERIFY(enDiarioDelPrograma(bd_));
        QVERIFY(g.pedidas().isEmpty());
    }

    // A log-in refused (a wrong password), or on a file the check refuses (as a user and as the
    // master log-in), on a file another program turned to WAL mode: the file is left in the
    // program's journal mode, one file with nothing beside it, as every other step leaves it.
    void aceptar_fallido_en_wal_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("contrasena");
        QTest::addColumn<Resultado>("resultado");
        const QString ajeno = "CREATE TRIGGER vaciar_clientes AFTER UPDATE ON USUARIOS BEGIN DELETE FROM CLIENTES; END;";
        QTest::newRow("contrasena incorrecta") << QString() << "ana" << "Otra" << Resultado::Incorrecto;
        QTest::newRow("disparador ajeno") << ajeno << "ana" << "Secreto" << Resultado::FormatoIncorrecto;
        QTest::newRow("clave maestra, disparador ajeno") << ajeno << "" << "tresmelund" << Resultado::Maestro;
    }
    void aceptar_fallido_en_wal() {
        QFETCH(QString, sql);
        QFETCH(QString, nombre);
        QFETCH(QString, contrasena);
        QFETCH(Resultado, resultado);
        EntornoPrueba::ejecutarSql(bd_, sql + "PRAGMA journal_mode = WAL; INSERT INTO CLIENTES (idclientes, NOMBRE) "
                                              "VALUES (77, 'Cliente');");
        if (nombre.isEmpty()) ponerClaveMaestra(contrasena);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QCOMPARE(InicioSesion::aceptar(nombre, contrasena), resultado);
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas().first().titulo, QString(resultado == Resultado::Incorrecto ? "Inicio de sesión"
                                                                                         : "Formato de base de datos incorrecto"));
        QVERIFY(enDiarioDelPrograma(bd_));
        cerrarConexionesLibres();
        QVERIFY(enDiarioDelPrograma(bd_));
        ConexionBD bd(bd_, true);
        QVERIFY(bd.hayFilas("SELECT 1 FROM CLIENTES WHERE idclientes = 77"));
    }
};

PRUEBA_MAIN(PruebaLoginBases)
#include "prueba_login_bases.moc"
