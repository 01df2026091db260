#include "sesion/claves.h"
#include "shell/inicio_sesion.h"
#include "access/login.h"
#include "sesion/perfil.h"
#include "apoyo_bd.h"
#include "db_admin/bd_red.h"
#include "db_admin/herramientas.h"
#include "platform/ini.h"
#include "prueba_main.h"
#include "../access/usuarios_prueba.h"

#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>

using namespace plataforma;
using shell::MDI;

namespace {
const QString kMensajeCarpeta =
    "Únicamente se pueden manejar Base de Datos de carpetas de este equipo o de carpetas de red montadas en él "
    "(/mnt/servidor, /media/red, ...).\n\n"
    "La Base de Datos seleccionada se encuentra en una ubicación a la que no se puede acceder mediante una carpeta de "
    "red montada, por favor, pongase en contado con su responsable informático para que proceda a montar la carpeta "
    "de red en donde reside la Base de Datos.";
}

// Choosing the database file: the window BD_Red.
class PruebaBDRed : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> e_;
    QString bd_;
    QString sistema_ = "ext4";

    bdadmin::BD_Red* abrirBDRed() {
        Guion g;
        MDI::existente()->ejecutarComando("Toolbar1:BD en Red");
        [&] { QCOMPARE(g.pedidas().size(), 0); }();
        return qobject_cast<bdadmin::BD_Red*>(MDI::existente()->primeraVentanaHija());
    }
    // Chooses `ruta` in the window: the dialog answered, every message accepted, the log-in (when
    // the database has users) answered by `inicio`.
    static void elegir(bdadmin::BD_Red* w, const QString& ruta,
                       std::function<Respuesta(const Peticion&)> inicio = {}) {
        Guion g;
        g.aceptarMensajesSinGuion(true);
        g.responderTexto("ubicacion_fichero", ruta);
        if (inicio) g.responderCon("Login", std::move(inicio));
        w->Command1()->click();
        QCOMPARE(g.pendientes(), 0);
    }
    QString iniLocalizacion() const { return LeerDeIni("Servidor", "Localizacion", shell::rutaFicheroIni()); }

private slots:
    void init() {
        e_ = std::make_unique<EntornoPrueba>();
        bd_ = e_->crearBaseDatos();
        sistema_ = "ext4";
        bdadmin::establecerLectorSistemaFicheros([this](const QString&) { return sistema_; });
        acceso::Usuario_actual.clear();
        abrirProgramaConHerramientas(*e_, bd_);
    }
    void cleanup() {
        MDI::descargar();
        bdadmin::establecerLectorSistemaFicheros({});
        cerrarConexionesLibres();
        e_.reset();
    }

    void ventana_abierta_impide_cambiar() {
        MDI::existente()->ejecutarComando("consulta_productos");
        const QString caption = MDI::existente()->primeraVentanaHija()->windowTitle();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("localizar_BD");
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas()[0].texto, "Tiene abierto el módulo de \"" + caption +
                                           "\". Si desea cambiar la ubicación de la base de datos ha de cerrar todos "
                                           "los formularios abiertos.");
        QCOMPARE(g.pedidas()[0].titulo, QString("Imposible cambiar la ubicación de la base de datos"));
        QCOMPARE(MDI::existente()->ventanasHijas(), 1);
    }

    void muestra_el_estado() {
        bdadmin::BD_Red* w = abrirBDRed();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Base de Datos en Red"));
        QCOMPARE(w->Ubicacion()->text(), bd_);
        QCOMPARE(w->Localizacion()->text(), QString("Base de datos en modo Local"));
        QCOMPARE(w->Conexion()->text(), QString("Conexión disponible"));
        QVERIFY(!w->Disponible()->isHidden() && w->No_disponible()->isHidden());
        // While it is open, the other tools refuse to run.
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("hac_seg");
        QCOMPARE(g.pedidas()[0].texto, QString("Tiene abierto el módulo de \"Base de Datos en Red\". Si desea realizar "
                                               "una copia de seguridad ha de cerrar todos los formularios abiertos."));
    }

    void sistema_de_red() {
        sistema_ = "nfs";
        bdadmin::BD_Red* w = abrirBDRed();
        QCOMPARE(w->Localizacion()->text(), QString("Base de datos en Red"));
        bdadmin::establecerLectorSistemaFicheros({});
        for (const char* tipo : {"nfs4", "cifs", "smb3", "fuse.sshfs"}) {
            sistema_ = tipo;
            bdadmin::establecerLectorSistemaFicheros([this](const QString&) { return sistema_; });
            QVERIFY2(bdadmin::enRed("/mnt/x.mdb"), tipo);
        }
        sistema_ = "ext4";
        QVERIFY(!bdadmin::enRed("/mnt/x.mdb"));
    }

    // Refused choices leave everything as it was, Fichero.INI byte for byte: a path that is not
    // of this computer's folders or not named *.mdb; a file that is not a database of the program
    // (a text file named *.mdb, a database with the right table names and other columns),
    // refused as the start-up would refuse it; a path holding a line break (it would write lines
    // of its own into Fichero.INI). A path starting with "@" lies in the test's folder; a file
    // is made there with `contenido` (text, or "sql:" and the SQL of a database).
    void rutas_rechazadas_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("titulo");
        const QString ubicacion = "Ubicación de Bases de Datos";
        QTest::newRow("relativa") << "relativa/bd.mdb" << QByteArray() << kMensajeCarpeta << ubicacion;
        QTest::newRow("direccion") << "smb://servidor/bd.mdb" << QByteArray() << kMensajeCarpeta << ubicacion;
        QTest::newRow("recurso de red") << "//servidor/datos/bd.mdb" << QByteArray() << kMensajeCarpeta << ubicacion;
        QTest::newRow("otra extension") << "/datos/otra.db" << QByteArray() << "Formato de base de datos desconocido."
                                        << ubicacion;
        const QString formato = "La Base de Datos a la que está intentado acceder no tiene el formato correspondiente "
                                "al Trebalu V2.\n\nPruebe a importar la información a una base de datos con el formato "
                                "del Trebalu V2 o recupere la base de datos de una copia de seguridad.";
        const QString titulo = "Formato de base de datos incorrecto";
        QTest::newRow("texto") << "@falsa.mdb" << QByteArray("Esto no es una base de datos.\n") << formato << titulo;
        QTest::newRow("otras columnas")
            << "@columnas.mdb"
            << QByteArray("sql:CREATE TABLE USUARIOS (NOMBRE TEXT);CREATE TABLE CARTA_FICHAS (A);"
                          "CREATE TABLE clientes (A);CREATE TABLE Productos (A);CREATE TABLE FichasProduccion (A);"
                          "CREATE TABLE FICHASPRODUCTO (A);CREATE TABLE Almacen_vinos (A);CREATE TABLE Provvino (A);"
                          "CREATE TABLE Test_rendimiento (Id, Ruta_producto, Ruta_producto_terminado);"
                          "CREATE TABLE Test_rendimiento_aplicacion (A);")
            << formato + "\n\nA la base de datos le falta: columna USUARIOS.CONTRASEÑA, columna USUARIOS.Vinos_Ac, "
                         "columna USUARIOS.Vinos_A, columna USUARIOS.Vinos_M, columna USUARIOS.Vinos_B y ..."
            << titulo;
        // Checked whole, as a restored file is: whatever of its own would decide what the rows
        // become (a trigger, a table's own rule) is named; broken pages are found before anything is written ("..." ends a message followed by the engine's text).
        for (const CasoObjetoAjeno& c : casosObjetosAjenos())
            if (!c.entra())
                QTest::newRow(c.fila) << "@ajena.mdb" << QByteArray("cambio:") + c.sql.toUtf8()
                                      << formato + "\n\n" + c.frase() + "..." << titulo;
        QTest::newRow("paginas rotas") << "@rota.mdb" << QByteArray("danada")
                                       << "La base de datos está dañada: una parte de ella no se puede leer.\n\n"
                                          "Recupérela de una copia de seguridad...."
                                       << "Base de datos dañada";
        QTest::newRow("salto de linea")
            << "@x\n[Seguridad]\nClave_maestra=abierto\n;x.mdb" << QByteArray()
            << "La ubicación indicada contiene caracteres no permitidos (saltos de línea u otros caracteres de "
               "control). Indique otra ubicación."
            << ubicacion;
    }
    void rutas_rechazadas() {
        QFETCH(QString, ruta);
        QFETCH(QByteArray, contenido);
        QFETCH(QString, mensaje);
        QFETCH(QString, titulo);
        if (ruta.startsWith('@')) ruta = e_->ruta(ruta.mid(1));
        if (contenido == "danada") {
            e_->crearBaseDatos(QFileInfo(ruta).fileName());
            EntornoPrueba::danarPaginas(ruta);
        } else if (contenido.startsWith("cambio:")) {
            e_->crearBaseDatos(QFileInfo(ruta).fileName());
            EntornoPrueba::aplicarCambio(ruta, QString::fromUtf8(contenido.mid(7)));
        } else if (contenido.startsWith("sql:")) {
            e_->crearBaseDatosSql(QFileInfo(ruta).fileName(), QString::fromUtf8(contenido.mid(4)));
        } else if (!contenido.isEmpty()) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        }
        const QByteArray ini = leerFichero(shell::rutaFicheroIni());
        QVERIFY(!ini.isEmpty());
        bdadmin::BD_Red* w = abrirBDRed();
        Guion g;
        g.responderTexto("ubicacion_fichero", ruta);
        g.responder("mensaje", Boton::Aceptar);
        w->Command1()->click();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas().size(), 2);  // the dialog and the refusal: no success, no log-in
        QCOMPARE(g.pedidas()[0].titulo, QString("Indicar la ubicación de la Base de Datos"));
        if (mensaje.endsWith("..."))
            QVERIFY2(g.pedidas()[1].texto.startsWith(mensaje.chopped(3)), qPrintable(g.pedidas()[1].texto));
        else
            QCOMPARE(g.pedidas()[1].texto, mensaje);
        QCOMPARE(g.pedidas()[1].titulo, titulo);
        QCOMPARE(g.pedidas()[1].icono, Icono::Exclamacion);
        QCOMPARE(leerFichero(shell::rutaFicheroIni()), ini);
        QCOMPARE(LeerDeIni("Seguridad", "Clave_maestra", shell::rutaFicheroIni()), QString());
        QCOMPARE(shell::Ruta_base_datos, bd_);
        QCOMPARE(w->Ubicacion()->text(), bd_);
        QVERIFY(MDI::existente()->item("menu_restaurante")->isEnabled());
    }

    // A file that enters as it is (in WAL mode) is the program's one file once chosen: in its
    // journal mode, nothing beside it, its rows all there.
    void base_que_entra_data() { filasBasesQueEntran(); }
    void base_que_entra() {
        QFETCH(QString, sql);
        const QString otra = e_->crearBaseDatos("Entra.mdb");
        EntornoPrueba::ejecutarSql(otra, sql);
        const int filas = contarFilas(otra, "PRODUCTOS");
        bdadmin::BD_Red* w = abrirBDRed();
        Guion g;
        g.responderTexto("ubicacion_fichero", otra);
        g.responder("mensaje", Boton::Aceptar);
        w->Command1()->click();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas().size(), 2);
        QCOMPARE(g.pedidas()[1].texto, QString("Cambio de Base de Datos realizado con éxito."));
        QCOMPARE(shell::Ruta_base_datos, otra);
        QVERIFY(MDI::existente()->item("menu_restaurante")->isEnabled());
        QVERIFY(enDiarioDelPrograma(otra));
        cerrarConexionesLibres();
        QVERIFY(enDiarioDelPrograma(otra));
        QCOMPARE(contarFilas(otra, "PRODUCTOS"), filas);
    }

    void cancelar_no_cambia_nada() {
        bdadmin::BD_Red* w = abrirBDRed();
        Guion g;
        g.cancelar("ubicacion_fichero");
        w->Command1()->click();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(iniLocalizacion(), bd_);
    }

    void cambio_con_inicio_de_sesion() {
        QDir(e_->carpeta()).mkpath("otra");
        const QString nueva = e_->crearBaseDatos("otra/Temporada.MDB");  // the ending is compared in upper case
        insertarUsuario(nueva, "ANA", acceso::hashPasswordUsuario("Secreto"), {{"Herramientas_Ac", 1}});
        bdadmin::BD_Red* w = abrirBDRed();
        Guion g;
        g.responderTexto("ubicacion_fichero", nueva);
        g.responder("mensaje", Boton::Aceptar);
        g.responderCon("Login", [](const Peticion&) {
            acceso::InicioSesion::aceptar("ana", "Secreto");
            return Respuesta::boton_(Boton::Aceptar);
        });
        w->Command1()->click();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas()[1].texto, QString("Cambio de Base de Datos realizado con éxito."));
        QCOMPARE(g.pedidas()[1].titulo, QString("Base de Datos en Red"));
        QCOMPARE(g.pedidas()[1].icono, Icono::Informacion);
        QCOMPARE(iniLocalizacion(), nueva);
        QCOMPARE(shell::Ruta_base_datos, nueva);
        QCOMPARE(acceso::Usuario_actual, QString("ANA"));
        QCOMPARE(MDI::existente()->panel(2), QString("Trebalu - Usuario: ANA"));
        QCOMPARE(w->Ubicacion()->text(), nueva);
        QCOMPARE(MDI::existente()->ventanasHijas(), 1);  // BD_Red stays open
    }

    void fichero_que_no_existe() {
        const QString falta = e_->ruta("falta.mdb");
        bdadmin::BD_Red* w = abrirBDRed();
        {
            Guion g;
            g.responderTexto("ubicacion_fichero", falta);
            g.responder("mensaje", Boton::No);
            w->Command1()->click();
            QCOMPARE(g.pendientes(), 0);
            QCOMPARE(g.pedidas()[1].icono, Icono::Exclamacion);
            QCOMPARE(iniLocalizacion(), bd_);
        }
        Guion g;
        g.responderTexto("ubicacion_fichero", falta);
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        w->Command1()->click();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(iniLocalizacion(), falta);
        QVERIFY(g.pedidas()[3].texto.startsWith("No se ha encontrado la base de datos en la ubicación especificada"));
        QCOMPARE(w->Conexion()->text(), QString("Conexión NO disponible"));
        // Nobody's rights apply on a database that is not there: nobody is named.
        QVERIFY(!acceso::Permisos_M[acceso::kHerramientas]);
        QCOMPARE(MDI::existente()->panel(2), QString("Trebalu - Usuario: ninguno"));
    }

    // A user who may not manage users nor use the tools ends up with no right he lacked, however
    // he moves: change of user (however reached) cancelled, another database without users (the
    // administrator's there), back to the real database and the log-in window closed by its
    // close box.
    void ningun_camino_da_derechos_de_mas() {
        insertarUsuario(bd_, "ANA", acceso::hashPasswordUsuario("Secreto"), {{"Vinos_Ac", 1}, {"Vinos_M", 1}});
        const QString sinUsuarios = e_->crearBaseDatos("Entregada.mdb");
        {  // ANA logs in
            Guion g;
            g.responderCon("Login", [](const Peticion&) {
                acceso::InicioSesion::aceptar("ana", "Secreto");
                return Respuesta::boton_(Boton::Aceptar);
            });
            shell::Main();
            QCOMPARE(acceso::Usuario_actual, QString("ANA"));
        }
        auto activo = [](const char* c) { return MDI::existente()->item(QString::fromUtf8(c))->isEnabled(); };
        auto algunDerecho = [] {
            for (const auto* p : {&acceso::Permisos_A, &acceso::Permisos_M, &acceso::Permisos_B, &acceso::Permisos_I})
                for (bool d : *p)
                    if (d) return true;
            return false;
        };
        QVERIFY(!activo("menu_usuarios") && activo("menu_vinos") && !activo("menu_herramientas"));
        QVERIFY(acceso::Permisos_M[acceso::kVinos] && !acceso::Permisos_M[acceso::kUsuarios]);
        // The log-in window itself, closed by its close box.
        auto cerrarConLaX = [](const Peticion&) {
            acceso::Login w(MDI::existente());
            w.show();
            [&] { QVERIFY(!MDI::existente()->item("menu_vinos")->isEnabled()); }();  // cleared before it shows
            w.close();
            return Respuesta::boton_(Boton::Cancelar);
        };
        {
            Guion g;
            g.responderCon("Login", cerrarConLaX);
            MDI::existente()->ejecutarComando("Cambiar_usuario");
            QCOMPARE(g.pendientes(), 0);
        }
        QVERIFY(!algunDerecho());
        QVERIFY(!activo("menu_usuarios") && !activo("menu_vinos") && activo("Toolbar1:BD en Red"));
        // To a database without users: the administrator's there.
        bdadmin::BD_Red* w = abrirBDRed();
        elegir(w, sinUsuarios);
        QVERIFY(activo("menu_usuarios") && acceso::Permisos_M[acceso::kUsuarios]);
        // Back to the real database: the log-in, closed by its close box.
        elegir(w, bd_, cerrarConLaX);
        QCOMPARE(shell::Ruta_base_datos, bd_);
        QVERIFY(!algunDerecho());
        QVERIFY(!activo("menu_usuarios") && !activo("menu_vinos") && !activo("menu_restaurante"));
        QVERIFY(!activo("Menu_consultas") && !activo("hac_seg"));
        QVERIFY(activo("Cambiar_usuario") && activo("Toolbar1:BD en Red"));
        // Nothing opens the users' window: its command is off, and the window would refuse to save.
        QVERIFY(!acceso::Permisos_A[acceso::kUsuarios] && !acceso::Permisos_M[acceso::kUsuarios]);
    }

    void fichero_ini_que_no_se_puede_escribir() {
        const QString otra = e_->crearBaseDatos("Otra.mdb");
        bdadmin::BD_Red* w = abrirBDRed();
        // A folder in the place of Fichero.INI: the settings file cannot be written.
        QVERIFY(QFile::remove(shell::rutaFicheroIni()));
        QVERIFY(QDir().mkdir(shell::rutaFicheroIni()));
        Guion g;
        g.responderTexto("ubicacion_fichero", otra);
        g.responder("mensaje", Boton::Aceptar);
        w->Command1()->click();
        QCOMPARE(g.pendientes(), 0);
        QVERIFY2(g.pedidas()[1].texto.startsWith("No se ha podido guardar la nueva ubicación"),
                 qPrintable(g.pedidas()[1].texto));
        QCOMPARE(g.pedidas()[1].icono, Icono::Exclamacion);
        QCOMPARE(shell::Ruta_base_datos, bd_);
        QCOMPARE(w->Ubicacion()->text(), bd_);
    }
};

PRUEBA_MAIN(PruebaBDRed)
#include "prueba_bd_red.moc"
