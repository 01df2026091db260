#include "apoyo_bd.h"
#include "db_admin/compactar.h"
#include "platform/errores.h"
#include "platform/progreso.h"
#include "prueba_main.h"
#include "vfs_fallos.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <sqlite3.h>

using namespace plataforma;
using shell::MDI;

// Compacting the database file and its window.
class PruebaCompactar : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> e_;
    QString bd_;

    // A file with room to spare: many rows written and most deleted.
    void llenarYVaciar() {
        QString sql = "BEGIN;";
        for (int i = 1; i <= 3000; ++i)
            sql += QString("INSERT INTO PRODUCTOS (IDPRODUCTO, NUMPRODUCTO, PRODUCTO, historia) VALUES (%1, %1, "
                           "'Producto %1', '%2');")
                       .arg(100000 + i)
                       .arg(QString(200, QChar('x')));
        sql += "DELETE FROM PRODUCTOS WHERE IDPRODUCTO > 100010; COMMIT;";
        EntornoPrueba::ejecutarSql(bd_, sql);
    }

private slots:
    void init() {
        e_ = std::make_unique<EntornoPrueba>();
        QDir(e_->carpeta()).mkpath("datos");
        bd_ = e_->crearBaseDatosConDatos("datos/Restaurante.mdb");
        EntornoPrueba::ejecutarSql(bd_, "DELETE FROM USUARIOS;");  // the administrator profile, no log-in
        shell::Ruta_base_datos = bd_;
    }
    void cleanup() {
        MDI::descargar();
        cerrarConexionesLibres();
        e_.reset();
    }

    void compactar_conserva_cada_fila() {
        llenarYVaciar();
        QStringList tablas;
        QList<int> antes;
        {
            ConexionBD bd(bd_, true);
            for (const QString& t : bd.tablas()) {
                if (bd.valor("SELECT type FROM sqlite_master WHERE name = ?", {t}).toString() != "table") continue;
                tablas << t;
            }
        }
        for (const QString& t : tablas) antes << contarFilas(bd_, t);
        const qint64 tamano = QFileInfo(bd_).size();
        const bdadmin::ResultadoCompactacion r = bdadmin::compactarBaseDatos(bd_);
        QVERIFY2(r.correcto, qPrintable(r.detalle));
        QCOMPARE(r.tamanoInicial, tamano);
        QVERIFY(r.tamanoFinal < r.tamanoInicial);
        QCOMPARE(QFileInfo(bd_).size(), r.tamanoFinal);
        for (int i = 0; i < tablas.size(); ++i) QCOMPARE(contarFilas(bd_, tablas[i]), antes[i]);
        QVERIFY(shell::Formato_BD_correcto(bd_));
        // No scratch file stays beside the database.
        QCOMPARE(QDir(e_->ruta("datos")).entryList(QDir::Files | QDir::Hidden), QStringList{"Restaurante.mdb"});
    }

    // A database reached through a link (a shared file): the file the link points at is compacted
    // and replaced; the link stays a link.
    void compactar_a_traves_de_un_enlace() {
        llenarYVaciar();
        QDir(e_->carpeta()).mkpath("compartida");
        const QString destino = e_->ruta("compartida/Cocina.mdb");
        QVERIFY(QFile::rename(bd_, destino));
        QVERIFY(QFile::link(destino, bd_));
        const int productos = contarFilas(destino, "PRODUCTOS");
        const qint64 tamano = QFileInfo(destino).size();
        cerrarConexionesLibres();
        const bdadmin::ResultadoCompactacion r = bdadmin::compactarBaseDatos(bd_);
        QVERIFY2(r.correcto, qPrintable(r.detalle));
        QVERIFY(QFileInfo(bd_).isSymLink());
        QCOMPARE(QFileInfo(bd_).symLinkTarget(), destino);
        QVERIFY(QFileInfo(destino).size() < tamano);
        QCOMPARE(QFileInfo(destino).size(), r.tamanoFinal);
        QCOMPARE(contarFilas(destino, "PRODUCTOS"), productos);
        QCOMPARE(QDir(e_->ruta("compartida")).entryList(QDir::Files | QDir::Hidden), QStringList{"Cocina.mdb"});
    }

    // A file that holds something of its own that would decide what the rows become, or lacks
    // something of the schema, makes a compacted copy that is refused, named; the file stays as
    // it was and no scratch file beside it. A file that enters as it is (in WAL mode) comes out
    // in the program's journal mode, one file, every row kept.
    void base_ajena_data() { filasObjetosAjenos(); }
    void base_ajena() {
        QFETCH(QString, sql);
        QFETCH(QString, motivo);
        QFETCH(QString, frase);
        const QString ruta = e_->crearBaseDatos("datos/Ajena.mdb");
        EntornoPrueba::aplicarCambio(ruta, sql);
        const QByteArray antes = leerFichero(ruta);
        const bdadmin::ResultadoCompactacion r = bdadmin::compactarBaseDatos(ruta);
        QVERIFY(!r.correcto);
        // Told by the copy's check, or, when the engine cannot write the copy at all (a collation
        // the program lacks), by the file's.
        QVERIFY2(r.detalle.startsWith("la copia compactada no es válida: " + motivo) ||
                     r.detalle.startsWith("la copia compactada no se ha podido escribir: " + frase.left(1).toLower() +
                                          frase.mid(1)),
                 qPrintable(r.detalle));
        cerrarConexionesLibres();
        QCOMPARE(leerFichero(ruta), antes);
        QCOMPARE(QDir(e_->ruta("datos")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Ajena.mdb", "Restaurante.mdb"}));
    }
    // A file the engine finds damaged as soon as it reads its header or its schema is named as
    // damaged, with the engine's words in the details; the file stays as it was, no scratch file
    // beside it.
    void base_danada_data() { filasBasesDanadas(); }
    void base_danada() {
        QFETCH(QString, cambio);
        QFETCH(QString, detalle);
        const QString ruta = e_->crearBaseDatos("datos/Danada.mdb");
        EntornoPrueba::aplicarCambio(ruta, cambio);
        const QByteArray antes = leerFichero(ruta);
        const bdadmin::ResultadoCompactacion r = bdadmin::compactarBaseDatos(ruta);
        QVERIFY(!r.correcto);
        QString principal, detalles;
        separarDetalle(r.detalle, &principal, &detalles);
        QVERIFY2(principal.startsWith(QString::fromUtf8("la base de datos está dañada")), qPrintable(principal));
        QVERIFY2(detalles.contains(detalle), qPrintable(detalles));
        cerrarConexionesLibres();
        QCOMPARE(leerFichero(ruta), antes);
        QCOMPARE(QDir(e_->ruta("datos")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Danada.mdb", "Restaurante.mdb"}));
    }
    // A damaged page of the working database, wherever the program meets it (a command that reads
    // it, the start-up's check, the compaction), is told by one text under one title, the one a
    // read of a damaged page gives; and its advice works: it names the compaction only where the
    // compaction mends the file.
    void pagina_danada_un_solo_texto_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("dano");  // "paginas rotas", or the change of a file damaged in its header
        for (const char* dano : {"paginas rotas", "cabecera con mas paginas"}) {
            QTest::addRow("lectura de una orden, %s", dano) << "lectura" << dano;
            QTest::addRow("compactar, %s", dano) << "compactar" << dano;
        }
        // The start-up reads the schema only, and "Cambiar de Usuario" the users: they meet a
        // damaged header, never a page of rows.
        QTest::newRow("arranque, cabecera con mas paginas") << "arranque" << "cabecera con mas paginas";
        QTest::newRow("cambiar de usuario, cabecera con mas paginas") << "cambiar de usuario"
                                                                      << "cabecera con mas paginas";
    }
    void pagina_danada_un_solo_texto() {
        QFETCH(QString, entrada);
        QFETCH(QString, dano);
        QString referencia;  // what a read of a damaged page says
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            avisarErrorBD(ErrorBD("database disk image is malformed", QString::number(SQLITE_CORRUPT)));
            referencia = g.mensajes().value(0).texto;
        }
        if (entrada == "compactar" || entrada == "cambiar de usuario") abrirProgramaConHerramientas(*e_, bd_);
        cerrarConexionesLibres();
        if (dano == "paginas rotas") EntornoPrueba::danarPaginas(bd_);
        else EntornoPrueba::aplicarCambio(bd_, kCabeceraConMasPaginas);
        Guion g;
        if (entrada == "lectura") {
            g.responder("mensaje", Boton::Aceptar);
            QVERIFY(!ejecutarAvisandoErrores([this] {
                ConexionBD bd(bd_, true);
                bd.valor("SELECT SUM(length(PRODUCTO)) FROM PRODUCTOS");
            }));
        } else if (entrada == "arranque") {
            g.responder("mensaje", Boton::Aceptar);
            e_->apuntarBaseDatos(bd_);
            shell::Main();
        } else if (entrada == "cambiar de usuario") {
            g.responder("mensaje", Boton::Aceptar);
            MDI::existente()->ejecutarComando("Cambiar_usuario");
        } else {
            g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
            bdadmin::CompactarBD w(bd_);
            w.Command1()->click();
        }
        QCOMPARE(g.pendientes(), 0);
        const Peticion aviso = g.pedidas().last();
        QCOMPARE(aviso.titulo, QString::fromUtf8("Base de datos dañada"));
        QCOMPARE(aviso.texto, referencia);
        QVERIFY2(aviso.texto.contains("copia de seguridad"), qPrintable(aviso.texto));
        if (aviso.texto.contains("Compactar")) {
            const bdadmin::ResultadoCompactacion r = bdadmin::compactarBaseDatos(bd_);
            QVERIFY2(r.correcto, qPrintable("el texto aconseja compactar, y la compactación dice: " + r.detalle));
        }
    }

    void base_que_entra_data() { filasBasesQueEntran(); }
    void base_que_entra() {
        QFETCH(QString, sql);
        const QString ruta = e_->crearBaseDatos("datos/Entra.mdb");
        EntornoPrueba::ejecutarSql(ruta, sql);
        const int productos = contarFilas(ruta, "PRODUCTOS");
        const bdadmin::ResultadoCompactacion r = bdadmin::compactarBaseDatos(ruta);
        QVERIFY2(r.correcto, qPrintable(r.detalle));
        cerrarConexionesLibres();
        QVERIFY(enDiarioDelPrograma(ruta));
        QCOMPARE(contarFilas(ruta, "PRODUCTOS"), productos);
    }

    void carpeta_de_solo_lectura_no_toca_nada() {
        const QByteArray antes = leerFichero(bd_);
        const QString carpeta = e_->ruta("datos");
        // The file itself may be written: only its folder is read-only.
        QFile::setPermissions(bd_, QFile::permissions(bd_) | QFileDevice::WriteOther | QFileDevice::ReadOther);
        QFile::setPermissions(e_->carpeta(), QFile::permissions(e_->carpeta()) | QFileDevice::ExeOther |
                                                 QFileDevice::ReadOther);
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        bdadmin::ResultadoCompactacion r;
        comoUsuarioCorriente([&] { r = bdadmin::compactarBaseDatos(bd_); });
        QFile::setPermissions(carpeta, QFile::permissions(carpeta) | QFileDevice::WriteOwner);
        QVERIFY(!r.correcto);
        QVERIFY2(r.detalle.startsWith("no se puede escribir en la carpeta"), qPrintable(r.detalle));
        QCOMPARE(leerFichero(bd_), antes);
    }

    void formato_de_tamanos() {
        QCOMPARE(bdadmin::formatoTamano(0), QString("0"));
        QCOMPARE(bdadmin::formatoTamano(512), QString("512"));
        QCOMPARE(bdadmin::formatoTamano(1234), QString("1.234"));
        QCOMPARE(bdadmin::formatoTamano(1234567), QString("1.234.567"));
        QCOMPARE(bdadmin::formatoTamano(-4096), QString("-4.096"));
    }

    void ventana_abierta_impide_compactar() {
        abrirProgramaConHerramientas(*e_, bd_);
        MDI::existente()->ejecutarComando("consulta_productos");
        const QString caption = MDI::existente()->primeraVentanaHija()->windowTitle();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("Toolbar1:Compactar BD");
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas()[0].texto, "Esta Utilizando el Formulario " + caption +
                                           ". Si desea compactar y reparar la base de datos ha de cerrar todos los "
                                           "formularios abiertos.");
        QCOMPARE(g.pedidas()[0].titulo, QString("Imposible Compactar / Reparar la base de datos"));
        QVERIFY(!ventanaCompactar());
    }

    void ventana_compacta_y_muestra_tamanos() {
        llenarYVaciar();
        abrirProgramaConHerramientas(*e_, bd_);
        MDI::existente()->ejecutarComando("compact");
        bdadmin::CompactarBD* w = ventanaCompactar();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Reparación y Compactación de la Base de Datos"));
        const qint64 inicial = QFileInfo(bd_).size();
        QCOMPARE(w->Inicial()->text(), bdadmin::formatoTamano(inicial));
        QCOMPARE(w->Final()->text(), QString("-"));
        QCOMPARE(w->Titulo()->text(), QString("Reposo"));
        QVERIFY(w->Command1()->isEnabled() && w->Command2()->isEnabled() && !w->Command3()->isEnabled());

        {  // No at the question: nothing happens.
            Guion g;
            g.responder("mensaje", Boton::No);
            w->Command1()->click();
            QCOMPARE(w->Titulo()->text(), QString("Reposo"));
            QCOMPARE(QFileInfo(bd_).size(), inicial);
        }
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->Command1()->click();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas()[0].texto, QString("¿Está seguro que todos los terminales están fuera del programa?. "));
        QVERIFY(g.pedidas()[1].texto.startsWith("ATENCION: Este proceso puede durar algunos minutos."));
        const qint64 final = QFileInfo(bd_).size();
        QVERIFY(final < inicial);
        QCOMPARE(w->Final()->text(), bdadmin::formatoTamano(final));
        QCOMPARE(w->Ahorro()->text(), bdadmin::formatoTamano(inicial - final));
        QCOMPARE(w->Titulo()->text(), QString("Proceso Terminado - Base de Datos optimizada con éxito"));
        QVERIFY(!w->Command1()->isEnabled() && !w->Command2()->isEnabled() && w->Command3()->isEnabled());
        QCOMPARE(contarFilas(bd_, "PRODUCTOS"), 10 + contarFilas(e_->crearBaseDatosConDatos("ref.mdb"), "PRODUCTOS"));
        QPointer<bdadmin::CompactarBD> vigilada(w);
        w->Command3()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!vigilada);
    }

    void ventana_muestra_el_fallo() {
        abrirProgramaConHerramientas(*e_, bd_);
        MDI::existente()->ejecutarComando("compact");
        bdadmin::CompactarBD* w = ventanaCompactar();
        QVERIFY(w);
        const QByteArray antes = leerFichero(bd_);
        QFile::remove(bd_);  // the file went away meanwhile
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        w->Command1()->click();
        QCOMPARE(g.pendientes(), 0);
        const QString inicio = "No se ha podido compactar la base de datos: ";
        QVERIFY(g.pedidas()[2].texto.startsWith(inicio));
        QVERIFY2(g.pedidas()[2].texto.at(inicio.size()).isLower(), qPrintable(g.pedidas()[2].texto));
        QCOMPARE(g.pedidas()[2].icono, Icono::Exclamacion);
        QVERIFY(w->Titulo()->text() != "Proceso Terminado - Base de Datos optimizada con éxito");
        QVERIFY(w->Command2()->isEnabled());  // the window can be closed
        w->Command2()->click();
        Q_UNUSED(antes);
    }

    // The database and the compacted copy are each checked whole with the progress shown to the
    // end.
    void comprobacion_de_la_copia_hasta_el_final() {
        llenarYVaciar();
        comprobacionHastaElFinal([this] {
            const bdadmin::ResultadoCompactacion r = bdadmin::compactarBaseDatos(bd_);
            QVERIFY2(r.correcto, qPrintable(r.detalle));
        }, 2);
    }

    // The compaction is one job with one window from its start to its end: each long step (the
    // check of the database, its rewrite, the check of the copy) shows its progress from its
    // start to its end, nested in the job, and the window's bar goes from 0 towards its end and
    // never back. The window, of a job that cannot stop, has no minimise or maximise button and
    // no room for the button it has not.
    void progreso_de_cada_paso() {
        llenarYVaciar();
        QStringList pasos;  // each step's title, as it begins and as it ends
        QList<QPointer<QWidget>> ventanas;
        QList<int> valores;
        QString forma;
        establecerEsperaProgreso(0);  // shown at once, its form seen
        establecerMostradorProgreso([&](const QString& titulo, const QString& texto, double f) {
            if (f == 0.0) pasos << "empieza " + titulo;
            if (f == 1.0) pasos << "acaba " + titulo;
            mostrarVentanaProgreso(titulo, texto, f);
            QWidget* v = ventanaProgreso();
            if (!v) return;  // the job has ended
            if (!ventanas.contains(v)) ventanas << v;
            valores << v->findChild<QProgressBar*>()->value();
            if (v->isVisible() && forma.isEmpty()) forma = "vista: " + formaVentanaProgreso(v);
        });
        const bdadmin::ResultadoCompactacion r = bdadmin::compactarBaseDatos(bd_);
        establecerMostradorProgreso({});
        establecerEsperaProgreso(-1);
        QVERIFY2(r.correcto, qPrintable(r.detalle));
        const QString trabajo = "Reparación y Compactación de la Base de Datos";
        const QStringList esperados{"empieza " + trabajo, "empieza Comprobando la base de datos",
                                    "acaba Comprobando la base de datos", "empieza Compactando la base de datos",
                                    "acaba Compactando la base de datos", "empieza Comprobando la base de datos",
                                    "acaba Comprobando la base de datos", "acaba " + trabajo};
        QStringList fallos, marcas;
        for (int i = 1; i < valores.size(); ++i)
            if (valores[i] < valores[i - 1]) marcas << QString("de %1 a %2").arg(valores[i - 1]).arg(valores[i]);
        marcas << QString("al final %1").arg(valores.value(valores.size() - 1));
        if (pasos != esperados) fallos << "pasos: " + pasos.join(", ");
        if (ventanas.size() != 1) fallos << QString("%1 ventanas de avance").arg(ventanas.size());
        if (!std::is_sorted(valores.cbegin(), valores.cend()) || valores.value(0, -1) != 0 || valores.last() < 950)
            fallos << "la barra no va de 0 a su final sin volver atrás: " + marcas.join(", ");
        if (forma != "vista: ") fallos << "ventana " + (forma.isEmpty() ? "nunca vista" : forma);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join("\n")));
    }

    // A compaction killed (SIGKILL, as kill -9) while it writes the compacted copy leaves that
    // copy in its scratch folder beside the database; the next start removes it, and the
    // database is as it was.
    void compactacion_interrumpida_no_deja_copia() {
        llenarYVaciar();
        cerrarConexionesLibres();
        const QByteArray antes = leerFichero(bd_);
        QVERIFY(matadoEnUnHijo([this] {
                    robustez::FallosEscritura::instalar();
                    robustez::FallosEscritura::armar(20, robustez::FallosEscritura::Modo::Matar);
                    bdadmin::compactarBaseDatos(bd_);
                }) > 0);
        // What the killed run left: part of a copy, in a folder of its own beside the database.
        const QStringList dejado = contenido(e_->ruta("datos"));
        QCOMPARE(dejado.size(), 2);
        const QString carpeta = e_->ruta("datos/" + dejado.filter(".restaurante-").value(0));
        QVERIFY2(QFileInfo(carpeta + "/Restaurante.mdb").size() > 0, qPrintable(dejado.join(", ")));
        abrirProgramaConHerramientas(*e_, bd_);
        cerrarConexionesLibres();
        QCOMPARE(contenido(e_->ruta("datos")), QStringList{"Restaurante.mdb"});
        QCOMPARE(registrosDeTemporales(), QStringList{});
        QCOMPARE(leerFichero(bd_), antes);
    }

    // Another program that holds the file open, reading it, keeps the compaction from putting the
    // copy in its place (it would go on on the replaced file): told, the file and its folder as
    // they were, the window ready to try again. Once it has let go, the compaction works.
    void compactacion_con_otro_programa_leyendo() {
        llenarYVaciar();
        abrirProgramaConHerramientas(*e_, bd_);
        MDI::existente()->ejecutarComando("compact");
        bdadmin::CompactarBD* w = ventanaCompactar();
        QVERIFY(w);
        cerrarConexionesLibres();
        const QByteArray antes = leerFichero(bd_);
        sqlite3* otro = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(bd_).constData(), &otro), SQLITE_OK);
        QCOMPARE(sqlite3_exec(otro, "BEGIN; SELECT COUNT(*) FROM PRODUCTOS;", nullptr, nullptr, nullptr), SQLITE_OK);
        {
            Guion g;
            g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
            w->Command1()->click();
            QCOMPARE(g.pendientes(), 0);
            QCOMPARE(g.pedidas().size(), 3);
            QVERIFY2(g.pedidas()[2].texto.startsWith("No se ha podido compactar la base de datos: la base de datos está "
                                                     "abierta en otro programa"),
                     qPrintable(g.pedidas()[2].texto));
            QCOMPARE(g.pedidas()[2].icono, Icono::Exclamacion);
        }
        QCOMPARE(w->Titulo()->text(), QString("Proceso NO terminado - La base de datos no se ha modificado"));
        QVERIFY(w->Command1()->isEnabled() && w->Command2()->isEnabled());
        cerrarConexionesLibres();
        QCOMPARE(leerFichero(bd_), antes);
        QCOMPARE(contenido(e_->ruta("datos")), QStringList{"Restaurante.mdb"});
        sqlite3_exec(otro, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(otro);
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->Command1()->click();
        QCOMPARE(g.pedidas().size(), 2);
        QCOMPARE(w->Titulo()->text(), QString("Proceso Terminado - Base de Datos optimizada con éxito"));
        QVERIFY(QFileInfo(bd_).size() < antes.size());
    }

private:
    static bdadmin::CompactarBD* ventanaCompactar() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<bdadmin::CompactarBD*>(w); c && c->isVisible()) return c;
        return nullptr;
    }
};

PRUEBA_MAIN(PruebaCompactar)
#include "prueba_compactar.moc"
