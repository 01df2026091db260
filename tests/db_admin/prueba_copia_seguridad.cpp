#include "apoyo_copias.h"
#include "db_admin/copia_seguridad.h"
#include "db_admin/nueva_bd.h"
#include "platform/errores.h"
#include "platform/progreso.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "vfs_fallos.h"

#include <QSqlQuery>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace plataforma;
using shell::MDI;

namespace {

// The engine's quick check of the file at `ruta` (the pages and cells, not whether each index
// holds the rows of its table): its first line.
QString comprobacionRapida(const QString& ruta) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    QString r;
    if (sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(h);
    return r;
}

// Runs `sql` on a raw connection of its own to `ruta`, binding `valores` (texts and whole numbers).
void ejecutarCrudo(const QString& ruta, const char* sql, const QVariantList& valores = {}) {
    sqlite3* h = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const char* resto = sql;
    while (*resto) {
        sqlite3_stmt* s = nullptr;
        QCOMPARE(sqlite3_prepare_v2(h, resto, -1, &s, &resto), SQLITE_OK);
        if (!s) break;
        for (int i = 0; i < sqlite3_bind_parameter_count(s) && i < valores.size(); ++i) {
            if (valores[i].typeId() == QMetaType::QString)
                sqlite3_bind_text(s, i + 1, valores[i].toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(s, i + 1, valores[i].toLongLong());
        }
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        QVERIFY2(rc == SQLITE_DONE || rc == SQLITE_ROW, sqlite3_errmsg(h));
    }
    sqlite3_close(h);
}

// Leaves the index of the products by number behind its table: its entry taken out of the file's
// schema, the products renumbered (the engine, knowing no such index, writes nothing into it), and
// the entry put back as it was. Every page and cell is whole; the index misses the rows it names.
void indiceAtrasado(const QString& ruta) {
    const QString indice = "ix_PRODUCTOS_NUMPRODUCTO";
    qint64 raiz = 0;
    QString sql;
    {
        ConexionBD bd(ruta, true);
        QSqlQuery q = bd.consulta("SELECT rootpage, sql FROM sqlite_master WHERE name = ?", {indice});
        QVERIFY(q.next());
        raiz = q.value(0).toLongLong();
        sql = q.value(1).toString();
    }
    cerrarConexionesLibres();
    ejecutarCrudo(ruta, "PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE name = ?;", {indice});
    ejecutarCrudo(ruta,
                  "UPDATE PRODUCTOS SET NUMPRODUCTO = NUMPRODUCTO + 1000; PRAGMA writable_schema = ON; "
                  "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES ('index', ?, 'PRODUCTOS', ?, ?);",
                  {indice, raiz, sql});
}

}  // namespace

// Backups of the database as a zip archive: what goes into the archive and what a backup that
// cannot be made says.
class PruebaCopiaSeguridad : public PruebaCopias {
    Q_OBJECT

private slots:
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
                return ejecutar();
            });
            if (!r) QSKIP("El sistema no permite montar un disco propio en un proceso hijo.");
            a = *r;
        } else {
            a = ejecutar();
        }
        const QString inicio = orden == "hac_seg" ? "No se ha podido crear la copia de seguridad en '" + destino + "': "
                                                  : QString("No se ha podido crear la nueva Base de Datos: ");
        QVERIFY2(a.texto.startsWith(inicio), qPrintable(a.texto));
        // The cause goes on the sentence, in lower case.
        QVERIFY2(a.texto.at(inicio.size()).isLower(), qPrintable(a.texto));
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

    // A backup of a database with a damaged page that the start-up does not read says so, plainly,
    // and never "con éxito": no backup is made under the chosen name (an earlier sound archive there
    // stays as it was); the damaged file's archive is kept apart, under a name that says what it
    // holds. The working database is not touched.
    void copia_de_base_danada() {
        const QString zip = copiaActual();
        const QByteArray sana = leerFichero(zip);
        EntornoPrueba::danarPaginas(bd_);
        if (QTest::currentTestFailed()) return;
        const QByteArray antes = leerFichero(bd_);
        abrirProgramaConHerramientas(*e_, bd_);
        Guion g;
        g.responderTexto("guardar_fichero", zip);
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("hac_seg");
        QCOMPARE(g.pendientes(), 0);
        const Peticion m = g.pedidas()[1];
        const QString apartada = e_->ruta("copia (base de datos dañada).zip");
        QVERIFY2(!m.texto.contains("con éxito"), qPrintable(m.texto));
        QVERIFY2(m.texto.startsWith("La base de datos está dañada: una parte de ella no se puede leer. No se ha creado "
                                    "la copia de seguridad en '" + zip + "'"),
                 qPrintable(m.texto));
        QVERIFY2(m.texto.contains("El archivo que ya había con ese nombre sigue como estaba."), qPrintable(m.texto));
        QVERIFY2(m.texto.contains("'" + apartada + "'"), qPrintable(m.texto));
        QVERIFY2(m.texto.contains("Recupere la base de datos de una copia de seguridad anterior que esté sana."),
                 qPrintable(m.texto));
        QVERIFY2(!contieneTextoBiblioteca(m.texto), qPrintable(m.texto));
        QVERIFY2(!m.detalle.isEmpty(), "the engine's words in the details");
        QCOMPARE(m.icono, Icono::Exclamacion);
        QCOMPARE(m.titulo, QString("Crear copia de seguridad"));
        QCOMPARE(leerFichero(zip), sana);
        QCOMPARE(leerZip(apartada).nombres, QStringList{"Restaurante.mdb"});
        MDI::descargar();
        cerrarConexionesLibres();
        QCOMPARE(leerFichero(bd_), antes);
        QCOMPARE(contenido(e_->carpeta()).filter(".zip"), (QStringList{"copia (base de datos dañada).zip", "copia.zip"}));
    }

    // A database its restore would refuse is refused by the backup, whatever passes the engine's
    // quicker look: an index that has lost rows of its table, and a working file another program
    // emptied while the program runs. The archive already under the chosen name stays as it was;
    // a damaged database's archive is kept apart (its restore refuses it too), each time under a
    // name of its own, never over an earlier one.
    void copia_juzga_como_la_recuperacion_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("apartada");
        QTest::newRow("indice atrasado") << "indice" << "La base de datos está dañada" << true;
        QTest::newRow("fichero vaciado") << kFicheroVacio << "') no tiene ninguna tabla" << false;
    }
    void copia_juzga_como_la_recuperacion() {
        QFETCH(QString, caso);
        QFETCH(QString, aviso);
        QFETCH(bool, apartada);
        const QString zip = copiaActual();
        const QByteArray sana = leerFichero(zip);
        abrirProgramaConHerramientas(*e_, bd_);
        cerrarConexionesLibres();
        if (caso == "indice") {
            indiceAtrasado(bd_);
            if (QTest::currentTestFailed()) return;
            // What the quick look passes and the whole check refuses.
            QCOMPARE(comprobacionRapida(bd_), QString("ok"));
            QVERIFY2(integridad(bd_).contains("missing from index"), qPrintable(integridad(bd_)));
        } else {
            EntornoPrueba::aplicarCambio(bd_, caso);
        }
        const QByteArray antes = leerFichero(bd_);
        int apartadas = 0;
        QVERIFY(QDir(e_->carpeta()).mkpath("otra") && QDir(e_->carpeta()).mkpath("sana"));
        for (int vez = 1; vez <= 2; ++vez) {
            Guion g;
            g.responderTexto("guardar_fichero", zip);
            g.responder("mensaje", Boton::Aceptar);
            MDI::existente()->ejecutarComando("hac_seg");
            QCOMPARE(g.pendientes(), 0);
            const Peticion m = g.pedidas()[1];
            QVERIFY2(!m.texto.contains("con éxito"), qPrintable(m.texto));
            QVERIFY2(m.texto.contains(aviso), qPrintable(m.texto));
            QVERIFY2(m.texto.contains("No se ha creado la copia de seguridad en '" + zip + "', porque no serviría para "
                                      "recuperarla. El archivo que ya había con ese nombre sigue como estaba."),
                     qPrintable(m.texto));
            QVERIFY2(!contieneTextoBiblioteca(m.texto), qPrintable(m.texto));
            QCOMPARE(m.icono, Icono::Exclamacion);
            QCOMPARE(leerFichero(zip), sana);
            const QString nombre = bdadmin::rutaCopiaDanada(zip, vez);
            QCOMPARE(QFileInfo::exists(nombre), apartada);
            if (!apartada) continue;
            QVERIFY2(m.texto.contains("'" + nombre + "'"), qPrintable(m.texto));
            ++apartadas;
            // Its restore refuses what was kept apart, as the backup did.
            const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(nombre, e_->ruta("otra/Restaurante.mdb"));
            QCOMPARE(r.estado, bdadmin::ResultadoRecuperacion::Danada);
        }
        // The second backup kept its archive beside the first one, not over it.
        if (apartada) QCOMPARE(apartadas, 2);
        MDI::descargar();
        cerrarConexionesLibres();
        QCOMPARE(leerFichero(bd_), antes);
        // The earlier archive still restores.
        QCOMPARE(bdadmin::recuperarCopiaSeguridad(zip, e_->ruta("sana/Restaurante.mdb")).estado,
                 bdadmin::ResultadoRecuperacion::Correcto);
        qInfo("%s: %d archives kept apart", qPrintable(caso), apartadas);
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
};

PRUEBA_MAIN(PruebaCopiaSeguridad)
#include "prueba_copia_seguridad.moc"
