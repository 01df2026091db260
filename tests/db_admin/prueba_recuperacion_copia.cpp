#include "apoyo_copias.h"
#include "db_admin/copia_seguridad.h"
#include "db_admin/comandos_bd.h"
#include "db_admin/nueva_bd.h"
#include "platform/errores.h"
#include "platform/progreso.h"
#include "prueba_main.h"
#include "sesion/perfil.h"
#include "shell/inicio_sesion.h"

#include <QDir>
#include <sys/stat.h>

using namespace plataforma;
using shell::MDI;

// The restore of a backup: which archives put a database back, and what the refused ones leave.
class PruebaRecuperacionCopia : public PruebaCopias {
    Q_OBJECT

private slots:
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

    // What another database's engine left beside the kept copy's name (the hot journal of a
    // process killed in the middle of a write, the write-ahead log and shared memory of one killed
    // after a commit) goes before the kept copy takes that name: the kept copy opens as the
    // database it replaced, with nothing beside it.
    void copia_conservada_con_restos_data() {
        QTest::addColumn<QString>("resto");
        QTest::newRow("diario") << "diario";
        QTest::newRow("wal") << "wal";
    }
    void copia_conservada_con_restos() {
        QFETCH(QString, resto);
        const QString zip = copiaActual();
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM PRODUCTOS WHERE IDPRODUCTO = 1;");  // the database replaced
        const QString anterior = e_->ruta("datos/Restaurante_anterior.mdb");
        // Another database was kept under that name once; its file went, what its engine left stays.
        e_->crearBaseDatos("datos/Restaurante_anterior.mdb");
        const QByteArray otra = "DELETE FROM PRODUCTOS; INSERT INTO CLIENTES (idclientes, NOMBRE) VALUES (77, 'Otra');";
        if (resto == "diario") escrituraMatada(anterior, otra);
        else confirmadoEnWal(anterior, otra);
        if (QTest::currentTestFailed()) return;
        QVERIFY(QFile::remove(anterior));
        cerrarConexionesLibres();
        const QByteArray reemplazada = leerFichero(bd_);
        const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(zip, bd_);
        QCOMPARE(r.estado, bdadmin::ResultadoRecuperacion::Correcto);
        QCOMPARE(r.anterior, anterior);
        QCOMPARE(contenido(e_->ruta("datos")), (QStringList{"Restaurante.mdb", "Restaurante_anterior.mdb"}));
        // Opened as the engine opens it, the kept copy is the database replaced.
        QCOMPARE(integridad(anterior), QString("ok"));
        QCOMPARE(leerFilas(anterior, "SELECT IDPRODUCTO FROM PRODUCTOS ORDER BY 1"), (QList<QVariantList>{{2}, {3}}));
        QCOMPARE(leerFilas(anterior, "SELECT count(*) FROM CLIENTES WHERE idclientes = 77"), QList<QVariantList>{{0}});
        cerrarConexionesLibres();
        QCOMPARE(leerFichero(anterior), reemplazada);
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

    // A database the program cannot open is what the restore is for, whether its damage is met at
    // the start or during a session: its header (more pages than the file has, or the engine's mark
    // at its start overwritten) or its users table damaged. The restore puts the backup back, keeps
    // the damaged file beside it, and the program opens the restored file (a log-in on its users).
    void recuperar_sobre_base_danada_data() {
        QTest::addColumn<QString>("dano");
        QTest::addColumn<bool>("enSesion");   // damaged while a user works, not before the start
        QTest::addColumn<QString>("titulo");  // of the start-up's message
        const QString formato = "Formato de base de datos incorrecto";
        QTest::newRow("cabecera con mas paginas, al arrancar") << kCabeceraConMasPaginas << false << kTituloBaseDanada;
        QTest::newRow("principio borrado, al arrancar") << kPrincipioBorrado << false << formato;
        QTest::newRow("usuarios danados, al arrancar") << "USUARIOS" << false << kTituloBaseDanada;
        QTest::newRow("cabecera con mas paginas, en la sesion") << kCabeceraConMasPaginas << true << QString();
        QTest::newRow("principio borrado, en la sesion") << kPrincipioBorrado << true << QString();
    }
    void recuperar_sobre_base_danada() {
        QFETCH(QString, dano);
        QFETCH(bool, enSesion);
        QFETCH(QString, titulo);
        // One user, with the tools right and no password, in the database and in its backup.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO USUARIOS (NOMBRE, Herramientas_Ac) VALUES ('ANA', 1);");
        const QString zip = copiaActual();
        auto entrar = [](const Peticion&) {
            acceso::InicioSesion::aceptar("ANA", "");
            return Respuesta::boton_(Boton::Aceptar);
        };
        if (!enSesion) danarBaseDatos(bd_, dano);
        MDI::descargar();
        e_->apuntarBaseDatos(bd_);
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        establecerTerminador([](int) {});
        Guion g;
        if (enSesion) g.responderCon("Login", entrar);
        else g.responder("mensaje", Boton::Aceptar);
        shell::Main();
        QVERIFY(MDI::existente());
        bdadmin::registrarComandos(MDI::existente());
        QCOMPARE(g.pendientes(), 0);
        if (enSesion) {
            QCOMPARE(acceso::Usuario_actual, QString("ANA"));
            danarBaseDatos(bd_, dano);
        } else {
            QCOMPARE(g.mensajes().value(0).titulo, titulo);
        }
        const QByteArray danada = leerFichero(bd_);
        const int antes = int(g.mensajes().size());
        g.responderTexto("abrir_fichero", zip);
        g.responder("mensaje", Boton::Aceptar);
        g.responderCon("Login", entrar);
        MDI::existente()->ejecutarComando("rec_seg");
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
        QCOMPARE(g.mensajes().size(), antes + 1);
        const Peticion m = g.mensajes().last();
        QVERIFY2(m.texto.startsWith("Copia de seguridad recuperada con éxito."), qPrintable(m.texto));
        cerrarConexionesLibres();
        QCOMPARE(contenido(e_->ruta("datos")), (QStringList{"Restaurante.mdb", "Restaurante_anterior.mdb"}));
        QCOMPARE(leerFichero(e_->ruta("datos/Restaurante_anterior.mdb")), danada);
        QCOMPARE(integridad(bd_), QString("ok"));
        QCOMPARE(contarFilas(bd_, "PRODUCTOS"), 3);
        // The program opened it: a log-in on its users, whose rights ANA has there.
        QCOMPARE(shell::Ruta_base_datos, bd_);
        QCOMPARE(acceso::Usuario_actual, QString("ANA"));
        QVERIFY(acceso::sesionConHerramientas(bd_));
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
        QCOMPARE(registrosDeTemporales(), QStringList{});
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
        QCOMPARE(registrosDeTemporales(), QStringList{});
    }

    // The restored database is checked whole with its progress shown to the end.
    void comprobacion_de_la_copia_hasta_el_final() {
        const QString zip = copiaActual();
        comprobacionHastaElFinal([&] {
            QCOMPARE(bdadmin::recuperarCopiaSeguridad(zip, bd_).estado, bdadmin::ResultadoRecuperacion::Correcto);
        });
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

PRUEBA_MAIN(PruebaRecuperacionCopia)
#include "prueba_recuperacion_copia.moc"
