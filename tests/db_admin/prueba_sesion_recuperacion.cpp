#include "../access/usuarios_prueba.h"
#include "apoyo_copias.h"
#include "db_admin/bd_red.h"
#include "db_admin/comandos_bd.h"
#include "db_admin/compactar.h"
#include "db_admin/copia_seguridad.h"
#include "lookup_tables/modif_tabla.h"
#include "lookup_tables/tablas_auxiliares.h"
#include "partners/clientes.h"
#include "platform/ini.h"
#include "prueba_main.h"
#include "queries/formulario_consulta.h"
#include "sesion/claves.h"
#include "sesion/perfil.h"
#include "shell/inicio_sesion.h"
#include "ventanas_programa.h"

#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace plataforma;
using shell::MDI;

namespace {

// A column of the running test's row.
template <class T>
T columna(const char* nombre) {
    return *static_cast<T*>(QTest::qData(nombre, qMetaTypeId<T>()));
}

// One walk of paseos_de_la_recuperacion, step by step: the row's columns (described with the
// rows), the files it works on, the program's script and the window the user works in.
struct Paseo {
    EntornoPrueba& e;
    const QString bd;
    const QString quien = columna<QString>("quien");
    const bool cancelaCambio = columna<bool>("cancelaCambio");
    const bool otraSinUsuarios = columna<bool>("otraSinUsuarios");
    const bool danada = columna<bool>("danada");
    const QString copia = columna<QString>("copia");
    const QString despues = columna<QString>("despues");
    const bool recuperada = columna<bool>("recuperada");
    const QString usuarioFinal = columna<QString>("usuarioFinal");
    const bool herramientasFinal = columna<bool>("herramientasFinal");
    const QString suceso = columna<QString>("suceso");
    const QString accion = columna<QString>("accion");
    const bool usuariosAjenos = suceso.startsWith("usuarios");
    const bool enElDialogo = suceso == "usuarios en el dialogo";

    QString real, otra, vacia, enlace, inicio, destino;
    QByteArray antes, trasSuceso;
    std::optional<Guion> g;
    QPointer<socios::Clientes> ficha;
    std::unique_ptr<tablas::Modif_tabla> editor;
    QPointer<consultas::Consulta_predefinida> consulta;

    Paseo(EntornoPrueba& entorno, const QString& rutaBD) : e(entorno), bd(rutaBD) {}

    // The log-in answered as `nombre` with his password ("" the master log-in), or cancelled.
    static std::function<Respuesta(const Peticion&)> entrar(const QString& nombre) {
        static const QMap<QString, QString> claves{{"ANA", "Secreto"}, {"POCO", "poco"}, {"", "maestra"}};
        return [nombre, clave = claves.value(nombre)](const Peticion&) {
            acceso::InicioSesion::aceptar(nombre, clave);
            return Respuesta::boton_(Boton::Aceptar);
        };
    }
    static Respuesta cancelar(const Peticion&) {
        acceso::InicioSesion::cancelar();
        return Respuesta::boton_(Boton::Cancelar);
    }
    // The log-in after the change: cancelled, or as the row's user.
    void responderInicioDespues() {
        if (despues == "cancelar") g->responderCon("Login", cancelar);
        else g->responderCon("Login", entrar(despues));
    }

    // The real database with its two users and its backup, the database without users and its
    // backup, the link Fichero.INI names, and which file the walk starts on and ends on.
    void prepararFicheros() {
        // The hashes are slow on purpose: made once for every walk.
        static const QString hashAna = acceso::hashPasswordUsuario("Secreto");
        static const QString hashPoco = acceso::hashPasswordUsuario("poco");
        insertarUsuario(bd, "ANA", hashAna, {{"Herramientas_Ac", 1}, {"Usuarios_Ac", 1}, {"Usuarios_M", 1}, {"Vinos_Ac", 1}});
        insertarUsuario(bd, "POCO", hashPoco, {{"Vinos_Ac", 1}, {"Vinos_M", 1}});
        real = e.ruta("real.zip");
        QCOMPARE(bdadmin::crearCopiaSeguridad(bd, real).estado, bdadmin::ResultadoCopia::Correcto);
        QDir(e.carpeta()).mkpath("otra");
        otra = e.crearBaseDatos("otra/Restaurante.mdb");
        if (!accion.isEmpty())
            EntornoPrueba::ejecutarSql(otra, "INSERT INTO CLIENTES (IdClientes, nombre) VALUES (5, 'Luis');"
                                             "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA) VALUES "
                                             "(1, 1, 'Tarta de queso')");
        vacia = e.ruta("vacia.zip");
        QCOMPARE(bdadmin::crearCopiaSeguridad(otra, vacia).estado, bdadmin::ResultadoCopia::Correcto);
        if (danada) EntornoPrueba::danarPaginas(bd);
        cerrarConexionesLibres();
        // The link Fichero.INI names, at first to the database without users.
        enlace = e.ruta("enlace.mdb");
        if (suceso == "enlace") QVERIFY(QFile::link(otra, enlace));
        inicio = suceso.isEmpty() ? bd : suceso == "enlace" ? enlace : otra;
        destino = suceso == "enlace"                                                  ? enlace
                  : suceso == "otra copia" || usuariosAjenos || otraSinUsuarios ? otra
                                                                                      : bd;
        antes = leerFichero(destino);
    }

    // The program started on `inicio`: a log-in as the row's user, or the administrator's start
    // on a database without users.
    void arrancar() {
        static const QString hashMaestra = acceso::hashClave("maestra");
        MDI::descargar();
        e.apuntarBaseDatos(inicio);
        EscribirEnIni("Seguridad", "Clave_maestra", hashMaestra, shell::rutaFicheroIni());
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        establecerTerminador([](int) {});
        acceso::Usuario_actual.clear();
        g.emplace();
        g->aceptarMensajesSinGuion(true);
        if (suceso.isEmpty()) g->responderCon("Login", entrar(quien));
        shell::Main();
        QVERIFY(MDI::existente());
        bdadmin::registrarComandos(MDI::existente());
        if (!suceso.isEmpty()) QVERIFY(acceso::Permisos_M[acceso::kUsuarios]);  // the administrator, no users
    }

    // The window the user works in, opened before the change.
    void abrirVentana() {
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
    }

    // What happens to the file behind the session: another copy restores the real database over
    // it, the link is pointed at the real database, or a change of user cannot open the database.
    void cambiarElFichero() {
        if (suceso == "otra copia") {
            // Another copy of the program, on the same file, restores the real database over it.
            QCOMPARE(bdadmin::recuperarCopiaSeguridad(real, otra).estado, bdadmin::ResultadoRecuperacion::Correcto);
        } else if (suceso == "enlace") {
            QVERIFY(QFile::remove(enlace));
            QVERIFY(QFile::link(bd, enlace));
        } else if (suceso == "cambio fallido") {
            EscribirEnIni("Servidor", "Localizacion", bd, shell::rutaFicheroIni());
            establecerEsperaBloqueo(50);
            {
                OtraConexion cerrojo(bd, "BEGIN EXCLUSIVE;");
                MDI::existente()->ejecutarComando("Cambiar_usuario");
            }
            establecerEsperaBloqueo(5000);
            const Peticion aviso = g->mensajes().last();
            QCOMPARE(aviso.titulo, kTituloBaseEnUso);  // titled by the kind of problem, as wherever it is told
            QVERIFY2(aviso.texto.contains("está en uso por otro programa"), qPrintable(aviso.texto));
            QVERIFY(!acceso::Permisos_M[acceso::kUsuarios]);  // no rights left
            QCOMPARE(MDI::existente()->panel(2), QString("Trebalu - Usuario: ninguno"));  // nor the administrator
            QVERIFY(MDI::existente()->item("Cambiar_usuario")->isEnabled());  // asked again from there
        }
    }

    // Another program adds the real database's users and leaves the file's size and
    // modification time as they were.
    void usuariosAhora() {
        struct stat previo {};
        QCOMPARE(::stat(QFile::encodeName(otra).constData(), &previo), 0);
        EntornoPrueba::ejecutarSql(otra, "ATTACH DATABASE '" + bd +
                                             "' AS r; INSERT INTO USUARIOS SELECT * FROM r.USUARIOS; DETACH DATABASE r;");
        const timespec tiempos[2] = {previo.st_atim, previo.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(otra).constData(), tiempos, 0), 0);
        struct stat posterior {};
        QCOMPARE(::stat(QFile::encodeName(otra).constData(), &posterior), 0);
        QCOMPARE(posterior.st_size, previo.st_size);
        QCOMPARE(posterior.st_mtim.tv_sec, previo.st_mtim.tv_sec);
        QCOMPARE(posterior.st_mtim.tv_nsec, previo.st_mtim.tv_nsec);
        QCOMPARE(contarFilas(otra, "USUARIOS"), 2);
    }

    // The users come while the command waits for the user: in the file dialog of the export of
    // sheets and of the backup, at the compaction's first question. The job checks where it
    // reads or takes the file: nothing goes out, nothing is replaced.
    void ordenConUsuariosEnElDialogo() {
        auto llegan = [&] {
            usuariosAhora();
            cerrarConexionesLibres();
            trasSuceso = leerFichero(destino);
        };
        const QString salida = e.ruta(accion == "copia" ? "salida.zip" : "salida.par");
        if (accion == "exportar fichas") {
            // The exchange file's template, as the build makes it.
            EntornoPrueba::ejecutarSql(e.crearBaseDatos("Export.dll"), "DELETE FROM FICHASPRODUCCION;");
            g->responderCon("Preguntar_item_check", [](const Peticion&) {
                Respuesta r;
                r.valor = QVariantList{0};
                return r;
            });
            g->responderCon("ubicacion_fichero", [&](const Peticion&) {
                llegan();
                return Respuesta::texto_(salida);
            });
        } else if (accion == "copia") {
            g->responderCon("guardar_fichero", [&](const Peticion&) {
                llegan();
                return Respuesta::texto_(salida);
            });
        } else {
            g->responderCon("mensaje", [&](const Peticion&) {
                llegan();
                return Respuesta::boton_(Boton::Si);
            });
        }
        responderInicioDespues();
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
        QCOMPARE(g->pendientes(), 0);
        QVERIFY(!g->inesperada());
        for (const Peticion& m : g->mensajes()) QVERIFY2(!m.texto.contains("con éxito"), qPrintable(m.texto));
        cerrarConexionesLibres();
        QVERIFY(!QFile::exists(salida));
        QCOMPARE(leerFichero(destino), trasSuceso);
        struct stat despuesDeCompactar {};
        QCOMPARE(::stat(QFile::encodeName(destino).constData(), &despuesDeCompactar), 0);
        QCOMPARE(despuesDeCompactar.st_ino, antesDeCompactar.st_ino);  // not replaced
    }

    // After the change (and the users another program adds, for those rows): the command run
    // while the users come, or the window's write or export.
    void usarLaVentana() {
        if (suceso == "usuarios") usuariosAhora();
        if (QTest::currentTestFailed()) return;
        trasSuceso = leerFichero(destino);
        if (enElDialogo) ordenConUsuariosEnElDialogo();
        else if (!accion.isEmpty()) escribirDesdeLaVentana();
    }

    // The window's write or export after the change: refused, said so, and the log-in asked once
    // it is told.
    void escribirDesdeLaVentana() {
        if (accion == "cambio" || accion == "cliente nuevo") {
            ficha->escribir("nombre", "Luisa");
            g->responder("mensaje", Boton::Si);  // "¿Desea guardar los cambios?"
        }
        // The lookup editor's "Nuevo" asks for the log-in before its first question, as every
        // button of a record or query window does; no file is asked for by the export.
        responderInicioDespues();
        if (ficha) ficha->parentWidget()->close();
        // The lookup-table editor runs inside the command that opened it (a window's
        // "Desplegables" entry), which checked the session when it began.
        else if (editor) plataforma::ejecutarAvisandoErrores([&] { editor->boton("Nuevo")->trigger(); });
        else consulta->boton("Exportar_Xls")->click();
        QCoreApplication::processEvents();
        QCOMPARE(g->pendientes(), 0);
        QVERIFY(!g->inesperada());
        cerrarConexionesLibres();
        QCOMPARE(leerFichero(destino), trasSuceso);
        QVERIFY(!QFile::exists(e.ruta("clientes.xlsx")));
    }

    // "Cambiar de Usuario" cancelled, "Base de Datos en red" on the database without users, then
    // the restore (when the walk has no window of its own).
    void cambiarUsuarioBaseYRecuperar() {
        if (cancelaCambio) {
            g->responderCon("Login", cancelar);
            MDI::existente()->ejecutarComando("Cambiar_usuario");
        }
        if (otraSinUsuarios) {
            g->responderTexto("ubicacion_fichero", otra);
            MDI::existente()->ejecutarComando("Toolbar1:BD en Red");
            auto* w = qobject_cast<bdadmin::BD_Red*>(MDI::existente()->primeraVentanaHija());
            QVERIFY(w);
            w->Command1()->click();
            QCOMPARE(shell::Ruta_base_datos, otra);
            MDI::existente()->area()->closeAllSubWindows();
            QCOMPARE(MDI::existente()->ventanasHijas(), 0);
        }
        if (accion.isEmpty()) {
            if (recuperada) g->responderTexto("abrir_fichero", copia == "real" ? real : vacia);
            if (despues == "cancelar") g->responderCon("Login", cancelar);
            else if (!despues.isEmpty()) g->responderCon("Login", entrar(despues));
            MDI::existente()->ejecutarComando(cancelaCambio ? "Toolbar1:Recuperar Zip" : "rec_seg");
        }
        QCOMPARE(g->pendientes(), 0);
        QVERIFY(!g->inesperada());
    }

    // What the database in use holds at the end and what the restore said.
    void comprobarElFichero() {
        const QList<Peticion> mensajes = g->mensajes();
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
            QVERIFY(!std::any_of(g->pedidas().cbegin(), g->pedidas().cend(),
                                 [](const Peticion& p) { return p.tipo == "abrir_fichero"; }));
            QCOMPARE(contarFilas(destino, "USUARIOS"), 2);
        } else {
            QVERIFY2(mensajes.last().texto.startsWith("Para recuperar una copia de seguridad en lugar de la base de "
                                                      "datos en uso ('" + destino + "'), que tiene usuarios"),
                     qPrintable(mensajes.last().texto));
            QCOMPARE(leerFichero(destino), antes);
            QVERIFY(!std::any_of(g->pedidas().cbegin(), g->pedidas().cend(),
                                 [](const Peticion& p) { return p.tipo == "abrir_fichero"; }));
        }
    }

    // Whose rights the program has at the end: never the administrator of a database with users.
    void comprobarLosDerechos() {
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
};

}  // namespace

// The rights the program works with around a restore: whose log-in they come from, and when
// another program changes the file behind the session.
class PruebaSesionRecuperacion : public PruebaCopias {
    Q_OBJECT

private slots:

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
        // The cancelled change of user left nobody's rights: nobody is named.
        QTest::newRow("aviso: cancelar y copia sin usuarios sobre la real")
            << "POCO" << true << false << false << "vacia" << "" << false << "" << false << "" << QString();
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
        Paseo p(*e_, bd_);
        using Paso = void (Paseo::*)();
        for (Paso paso : {&Paseo::prepararFicheros, &Paseo::arrancar, &Paseo::abrirVentana, &Paseo::cambiarElFichero,
                          &Paseo::usarLaVentana, &Paseo::cambiarUsuarioBaseYRecuperar, &Paseo::comprobarElFichero,
                          &Paseo::comprobarLosDerechos}) {
            (p.*paso)();
            if (QTest::currentTestFailed()) return;
        }
    }

    // One user, and the root page of USUARIOS overwritten: the start-up, the log-in of a user and
    // the master log-in (the page damaged while the log-in window is shown) and "Cambiar de
    // Usuario" all tell it with the one text of a damaged database. The restore is reachable from
    // there and hands over no right: the log-in is asked on the restored file's own users, and
    // cancelled leaves none.
    void usuarios_danados_un_solo_texto_data() {
        QTest::addColumn<QString>("entrada");
        for (const char* entrada : {"arranque", "inicio de sesion", "clave maestra", "cambiar de usuario"})
            QTest::newRow(entrada) << QString(entrada);
    }
    void usuarios_danados_un_solo_texto() {
        QFETCH(QString, entrada);
        static const QString hashMaestra = acceso::hashClave("maestra");
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO USUARIOS (NOMBRE, Herramientas_Ac, Usuarios_Ac, Usuarios_M) "
                                        "VALUES ('ANA', 1, 1, 1);");
        const QString zip = copiaActual();
        MDI::descargar();
        e_->apuntarBaseDatos(bd_);
        EscribirEnIni("Seguridad", "Clave_maestra", hashMaestra, shell::rutaFicheroIni());
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        establecerTerminador([](int) {});
        acceso::Usuario_actual.clear();
        auto danar = [this] { danarBaseDatos(bd_, "USUARIOS"); };
        // The log-in as ANA (no password) or with the master key, the page damaged first when asked.
        auto entrar = [&danar](bool maestra, bool danando) {
            return [=](const Peticion&) {
                if (danando) danar();
                acceso::InicioSesion::aceptar(maestra ? "" : "ANA", maestra ? "maestra" : "");
                return Respuesta::boton_(Boton::Aceptar);
            };
        };
        Guion g;
        if (entrada == "arranque") danar();
        else g.responderCon("Login", entrar(entrada == "clave maestra", entrada != "cambiar de usuario"));
        if (entrada != "cambiar de usuario") g.responder("mensaje", Boton::Aceptar);
        shell::Main();
        QVERIFY(MDI::existente());
        bdadmin::registrarComandos(MDI::existente());
        if (entrada == "cambiar de usuario") {
            QCOMPARE(acceso::Usuario_actual, QString("ANA"));
            danar();
            g.responder("mensaje", Boton::Aceptar);
            MDI::existente()->ejecutarComando("Cambiar_usuario");
        }
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
        QCOMPARE(g.mensajes().size(), 1);
        const Peticion aviso = g.mensajes().first();
        QCOMPARE(aviso.titulo, kTituloBaseDanada);
        QCOMPARE(aviso.texto, textoBaseDanada());
        QVERIFY2(aviso.detalle.contains("malformed"), qPrintable(aviso.detalle));

        QAction* recuperar = MDI::existente()->item("Toolbar1:Recuperar Zip");
        QVERIFY(recuperar && recuperar->isEnabled());
        const int pedidas = int(g.pedidas().size());
        g.responderTexto("abrir_fichero", zip);
        g.responder("mensaje", Boton::Aceptar);
        g.responderCon("Login", &Paseo::cancelar);
        recuperar->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
        QStringList tipos;
        for (const Peticion& p : g.pedidas().mid(pedidas)) tipos << p.tipo;
        QCOMPARE(tipos, (QStringList{"abrir_fichero", "mensaje", "Login"}));
        QVERIFY2(g.mensajes().last().texto.startsWith("Copia de seguridad recuperada con éxito."),
                 qPrintable(g.mensajes().last().texto));
        cerrarConexionesLibres();
        QCOMPARE(integridad(bd_), QString("ok"));
        QCOMPARE(leerFilas(bd_, "SELECT NOMBRE FROM USUARIOS"), QList<QVariantList>{{QString("ANA")}});
        // No right came with it: the log-in on the restored users was cancelled.
        QCOMPARE(acceso::Usuario_actual, QString());
        QVERIFY(!acceso::sesionConHerramientas(bd_));
        QVERIFY(!acceso::Permisos_M[acceso::kUsuarios]);
        QVERIFY(!MDI::existente()->item("menu_usuarios")->isEnabled());
    }

    // Another program turns the database without users to WAL mode and, while this copy works on
    // it as the administrator, commits a user into it (the file's header does not move in that
    // mode). Every command of the main window (the users window, the backup, the new database,
    // the exports, the prints, the queries...), the save of a window opened before and every button
    // of the lookup-table editor opened before (those that refuse before they reach the file
    // included) ask for the log-in and neither read nor write the file; the file is back in the
    // rollback journal as soon as the other program has let it go.
    void cambio_ajeno_en_modo_wal() {
        abrirProgramaConHerramientas(*e_, bd_);
        programa::registrarComandos(MDI::existente());
        const QStringList comandos = MDI::existente()->comandos();
        QVERIFY(comandos.contains("menu_usuarios") && comandos.contains("hac_seg") && comandos.contains("crear_BD"));
        auto cancelar = [](const Peticion&) {
            acceso::InicioSesion::cancelar();
            return Respuesta::boton_(Boton::Cancelar);
        };
        const tablas::DefinicionTabla* tabla = tablas::definicion("Familia_proveedor");
        QVERIFY(tabla);
        auto abrirEditor = [tabla] {
            auto e = std::make_unique<tablas::Modif_tabla>("Familia_proveedor", tabla->sql, tabla->titulo);
            e->Timer1_Timer();
            return e;
        };
        QStringList casos = comandos;
        {
            const std::unique_ptr<tablas::Modif_tabla> editor = abrirEditor();
            for (QAction* a : editor->findChild<QToolBar*>("Toolbar1")->actions())
                if (!a->isSeparator() && !a->objectName().isEmpty()) casos << "tabla: " + a->objectName();
        }
        // Last: the client window keeps the changes whose save was refused.
        casos << "guardar una ficha abierta antes";
        QVERIFY(casos.contains("tabla: Nuevo") && casos.contains("tabla: OrdenarAsc"));
        QStringList sinInicio, sinDiario, leidos;
        for (const QString& orden : casos) {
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
            std::unique_ptr<tablas::Modif_tabla> editor;
            if (orden.startsWith("tabla: ")) {
                editor = abrirEditor();
            } else if (!comandos.contains(orden)) {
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
            else if (editor) editor->boton(orden.mid(7))->trigger();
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
};

PRUEBA_MAIN(PruebaSesionRecuperacion)
#include "prueba_sesion_recuperacion.moc"
