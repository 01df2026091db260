// The texts that the libraries give in English, each reached through the path where the user
// meets it: the message says first, in Spanish, what happened, and keeps the library's own text
// below it. And a record window whose load failed closes without asking about changes.
#include "abrir_ventana.h"
#include "db_admin/copia_seguridad.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "partners/proveedores.h"
#include "platform/bd.h"
#include "platform/errores.h"
#include "platform/informes/trabajo.h"
#include "platform/programa.h"
#include "products/productos.h"
#include "prueba_main.h"
#include "queries/exportacion.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "wine_cellar/bodegas.h"

#include "sesion/perfil.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/resource.h>

using namespace plataforma;

namespace {

// The message's main text is the program's Spanish sentence, without any library's English;
// the library's text is kept in the message's details.
void comprobarExplicado(const QString& principal, const QString& detalle, const QString& textoBiblioteca) {
    const QString todo = principal + " | " + detalle;
    QVERIFY2(detalle.contains(textoBiblioteca, Qt::CaseInsensitive), qPrintable(todo));
    QVERIFY2(!principal.contains(textoBiblioteca, Qt::CaseInsensitive), qPrintable(todo));
    QVERIFY2(!contieneTextoBiblioteca(principal), qPrintable(todo));
    QVERIFY2(!principal.contains("Unable to"), qPrintable(todo));
    static const QRegularExpression kEspanol("\\b(no|de|la|el|se|ha)\\b");
    QVERIFY2(kEspanol.match(principal).hasMatch(), qPrintable(todo));
}
void comprobarExplicado(const Peticion& mensaje, const QString& textoBiblioteca) {
    comprobarExplicado(mensaje.texto, mensaje.detalle, textoBiblioteca);
}
// A text made to be shown: its details as the message box would take them.
void comprobarExplicado(const QString& texto, const QString& textoBiblioteca) {
    QString principal, detalle;
    separarDetalle(texto, &principal, &detalle);
    comprobarExplicado(principal, detalle, textoBiblioteca);
}

Peticion ultimoMensaje(const Guion& g) { return g.mensajes().isEmpty() ? Peticion() : g.mensajes().last(); }

}  // namespace

class PruebaTextosBiblioteca : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> e_;
    QString base_;  // the test data, made once
    QString bd_;
    int copia_ = 0;

private slots:
    void initTestCase() {
        Guion::exigirTextoEnEspanol(true);
        e_ = std::make_unique<EntornoPrueba>();
        base_ = e_->crearBaseDatosConDatos("base.mdb");
    }
    void cleanupTestCase() { e_.reset(); }
    void init() {
        bd_ = e_->ruta(QString("Restaurante%1.mdb").arg(++copia_));
        QVERIFY(QFile::copy(base_, bd_));
        shell::Ruta_base_datos = bd_;
        todosLosDerechos();
    }
    void cleanup() {
        establecerMedidorEspacio({});
        cerrarConexionesLibres();
    }

    // "Unable to fetch row", titled "Error Nº 1811": a rule of the database (a trigger) refuses a save.
    void regla_de_la_base_al_guardar() {
        EntornoPrueba::ejecutarSql(bd_, "CREATE TRIGGER no_cambiar BEFORE UPDATE ON Bodega BEGIN "
                                        "SELECT RAISE(ABORT, 'bodega protegida'); END;");
        auto w = pruebas::abrirPropia<vinoteca::Bodegas>();
        w->campo("telefono")->setText("941000000");
        Guion g;
        g.aceptarMensajesSinGuion(true);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes()[0].titulo, QString("Error Nº 1811"));
        comprobarExplicado(ultimoMensaje(g), "Unable to fetch row");
        QVERIFY(ultimoMensaje(g).texto.startsWith("La base de datos ha rechazado el cambio"));
        QCOMPARE(w->campo("telefono")->text(), QString("941000000"));
        QVERIFY(w->Registro_modificado());
    }

    // "file is not a database Unable to execute statement": the database in use is a text file.
    void no_es_una_base_de_datos() {
        QFile f(bd_);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
        f.close();
        cerrarConexionesLibres();
        Guion g;
        g.aceptarMensajesSinGuion(true);
        auto w = pruebas::abrirPropia<vinoteca::Bodegas>();
        QVERIFY(!g.mensajes().isEmpty());
        comprobarExplicado(g.mensajes()[0], "file is not a database");
        QVERIFY(g.mensajes()[0].texto.startsWith("El fichero no es una base de datos del programa"));
        // Closing the window whose load failed asks nothing.
        const int antes = int(g.pedidas().size());
        QVERIFY(w->close());
        QCOMPARE(int(g.pedidas().size()), antes);
    }

    // "no such column: IDPRODUCTO Unable to execute statement": a database of another form.
    void falta_una_columna() {
        EntornoPrueba::ejecutarSql(bd_, "ALTER TABLE PRODUCTOS RENAME COLUMN IDPRODUCTO TO IDPRODUCTO_VIEJO;");
        Guion g;
        g.aceptarMensajesSinGuion(true);
        auto w = pruebas::abrirPropia<productos::Productos>();
        QVERIFY(!g.mensajes().isEmpty());
        comprobarExplicado(g.mensajes().last(), "no such column: IDPRODUCTO");
        QVERIFY(g.mensajes().last().texto.startsWith("La base de datos no tiene la forma que espera el programa"));
    }

    // A load that fails after the card was half filled (the supplier's price list cannot be
    // read): closing asks nothing about changes.
    void carga_fallida_no_pregunta_al_cerrar() {
        EntornoPrueba::ejecutarSql(bd_, "DROP VIEW informe_prodpro;");
        Guion g;
        g.aceptarMensajesSinGuion(true);
        auto w = pruebas::abrirPropia<socios::Proveedores>();
        QVERIFY(!g.mensajes().isEmpty());
        QVERIFY(!w->Registro_modificado());
        const int antes = int(g.pedidas().size());
        QVERIFY(w->close());
        QCOMPARE(int(g.pedidas().size()), antes);
        for (const Peticion& p : g.pedidas()) QVERIFY(!p.texto.contains("¿Desea guardar los cambios?"));
    }

    // "Not a zip archive": a text file chosen as the backup to restore.
    void copia_que_no_es_zip() {
        const QString zip = e_->ruta("texto.zip");
        QFile f(zip);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Esto no es una copia de seguridad.");
        f.close();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        bdadmin::Unzip(zip);
        comprobarExplicado(ultimoMensaje(g), "Not a zip archive");
        QVERIFY(ultimoMensaje(g).texto.contains("no es un archivo ZIP"));
    }

    // "Zlib error: data error": a backup whose compressed data is damaged.
    void copia_danada() {
        const QString zip = e_->ruta(QString("copia%1.zip").arg(copia_));
        QCOMPARE(bdadmin::crearCopiaSeguridad(bd_, zip).estado, bdadmin::ResultadoCopia::Correcto);
        QFile f(zip);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray b = f.readAll();
        // The compressed data starts after the 30-byte local header and the entry's name.
        const int inicio = 30 + int(QFileInfo(bd_).fileName().toUtf8().size());
        for (int i = inicio; i < inicio + 64 && i < b.size(); ++i) b[i] = char(0xFF);
        f.seek(0);
        f.write(b);
        f.close();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        bdadmin::Unzip(zip);
        comprobarExplicado(ultimoMensaje(g), "Zlib error");
        QVERIFY(ultimoMensaje(g).texto.contains("dañado o incompleto"));
    }

    // "Unknown error": the restore's write fails without a reason, on a disk
    // that filled up while it wrote (the file-size limit of the process makes the write fail; the
    // disk has room when the restore starts and none when the write fails).
    void recuperacion_en_disco_lleno() {
        const QString zip = e_->ruta(QString("copia%1.zip").arg(copia_));
        QCOMPARE(bdadmin::crearCopiaSeguridad(bd_, zip).estado, bdadmin::ResultadoCopia::Correcto);
        QFile original(bd_);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray contenido = original.readAll();
        original.close();
        // The disk has room when the restore starts, none once it has written.
        auto medidas = std::make_shared<int>(0);
        establecerMedidorEspacio([medidas](const QString&) { return ++*medidas == 1 ? qint64(1) << 40 : qint64(4096); });
        rlimit antes{};
        getrlimit(RLIMIT_FSIZE, &antes);
        const auto senal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = antes;
        limite.rlim_cur = 16 * 1024;
        setrlimit(RLIMIT_FSIZE, &limite);
        const bdadmin::ResultadoRecuperacion r = bdadmin::recuperarCopiaSeguridad(zip, bd_);
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, senal);
        QCOMPARE(r.estado, bdadmin::ResultadoRecuperacion::Fallo);
        QVERIFY2(r.detalle.startsWith("el disco está lleno"), qPrintable(r.detalle));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), contenido);
        // The words the system gave, whatever they were, stay below.
        QString principal, detalle;
        separarDetalle(r.detalle, &principal, &detalle);
        QVERIFY(!detalle.isEmpty());
        separarDetalle(explicarError("Unknown error", e_->carpeta()), &principal, &detalle);
        QCOMPARE(principal,
                 QString("El disco está lleno: no se ha podido escribir el fichero. Libere espacio y vuelva a intentarlo."));
    }

    // "Error creating output xlsx file. Usually a permissions error.": a workbook written into a
    // folder that does not exist. (The export names such a folder before the workbook is written:
    // its message is checked with the export's other causes, in tests/db_admin/prueba_intercambio.)
    void libro_en_carpeta_inexistente() {
        consultas::ResultadoConsulta r;
        r.disponer({{"", 0}, {"Nombre", 1500}});
        r.anadirFila({"1", "Arroz"});
        QString error;
        QVERIFY(!consultas::escribirLibro(e_->ruta("no/hay/carpeta/libro.xlsx"), r, {"Título", "", false}, &error));
        comprobarExplicado(error, "Error creating output xlsx file. Usually a permissions error.");
        // Through the export, the folder is named.
        Guion g;
        g.responderTexto("guardar_fichero", e_->ruta("no/hay/carpeta/libro.xlsx"));
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(consultas::exportarResultado(nullptr, r, {"Título", "", false}).isEmpty());
        QVERIFY(ultimoMensaje(g).texto.startsWith("No se han podido exportar los resultados al fichero"));
        QVERIFY2(ultimoMensaje(g).texto.contains("la carpeta '" + e_->ruta("no/hay/carpeta") + "' no existe."),
                 qPrintable(ultimoMensaje(g).texto));
    }

    // "Zip generic error ZIP_ERRNO while creating the xlsx file.": the workbook's disk is full.
    void libro_en_disco_lleno() {
        consultas::ResultadoConsulta r;
        r.disponer({{"", 0}, {"Nombre", 1500}});
        r.anadirFila({"1", "Arroz"});
        establecerMedidorEspacio([](const QString&) { return qint64(0); });
        QString error;
        QVERIFY(!consultas::escribirLibro("/dev/full", r, {"Título", "", false}, &error));
        comprobarExplicado(error, "Zip generic error ZIP_ERRNO");
        QVERIFY2(error.startsWith("El disco está lleno"), qPrintable(error));
    }

    // The report-definition parser's details: a damaged definition.
    void definicion_de_informe_danada() {
        QDir().mkpath(e_->ruta("informes"));
        QFile f(e_->ruta("informes/Roto.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{ \"titulo\": \"Roto\", \"bandas\": [ ");
        f.close();
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!shell::Lanzar_informe(informes::TrabajoImpresion("Roto.rpt", "Roto")));
        const Peticion m = ultimoMensaje(g);
        QVERIFY2(m.texto.startsWith("La definición del informe «Roto.rpt» está dañada"), qPrintable(m.texto));
        QVERIFY2(m.detalle.contains("(posición "), qPrintable(m.detalle));
        QVERIFY(!m.texto.contains("posición"));
    }

    // Every library text above, through the one place that explains them.
    void cada_texto_tiene_su_frase_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("frase");
        QTest::newRow("fila") << "Unable to fetch row" << "La base de datos ha dado un error";
        QTest::newRow("zip") << "Not a zip archive" << "El fichero no es un archivo ZIP";
        QTest::newRow("zlib") << "Zlib error: data error" << "El archivo ZIP está dañado";
        QTest::newRow("zip errno") << "Zip generic error ZIP_ERRNO while creating the xlsx file." << "No se ha podido escribir el fichero";
        QTest::newRow("desconocido") << "Unknown error" << "No se ha podido escribir el fichero";
        QTest::newRow("xlsx") << "Error creating output xlsx file. Usually a permissions error." << "No se ha podido crear el fichero";
        QTest::newRow("no es base") << "file is not a database Unable to execute statement" << "El fichero no es una base de datos";
        QTest::newRow("columna") << "no such column: IDPRODUCTO Unable to execute statement" << "La base de datos no tiene la forma";
        QTest::newRow("bloqueada") << "database is locked Unable to fetch row" << "La base de datos está en uso";
        QTest::newRow("sin espacio") << "Write error: No space left on device" << "El disco está lleno";
        QTest::newRow("carpeta") << "Is a directory" << "Hay una carpeta con ese nombre";
    }
    void cada_texto_tiene_su_frase() {
        QFETCH(QString, texto);
        QFETCH(QString, frase);
        establecerMedidorEspacio([](const QString&) { return qint64(1) << 40; });
        QString principal, detalle;
        separarDetalle(explicarError(texto, e_->carpeta()), &principal, &detalle);
        QVERIFY2(principal.startsWith(frase), qPrintable(principal));
        QCOMPARE(detalle, texto);  // the library's text goes to the message box's details
        // The program's own Spanish messages stay as they are.
        QCOMPARE(explicarError("No se encuentra el informe «X»."), QString("No se encuentra el informe «X»."));
    }

    // A failed system call is told by its error number, whatever language the C library speaks:
    // the cause in Spanish, the system's own words only as the detail.
    void cada_error_del_sistema_tiene_su_frase_data() {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("frase");
        QTest::newRow("sin espacio") << int(ENOSPC) << "El disco está lleno";
        QTest::newRow("cuota") << int(EDQUOT) << "El disco está lleno";
        QTest::newRow("no existe") << int(ENOENT) << "No se encuentra el fichero o la carpeta";
        QTest::newRow("sin permiso") << int(EACCES) << "No tiene permiso";
        QTest::newRow("solo lectura") << int(EROFS) << "No tiene permiso";
        QTest::newRow("disco") << int(EIO) << "El disco ha dado un error";
        QTest::newRow("una carpeta") << int(EISDIR) << "Hay una carpeta con ese nombre";
        QTest::newRow("otro") << int(EBUSY) << "El sistema no ha permitido leer o escribir el fichero";
    }
    void cada_error_del_sistema_tiene_su_frase() {
        QFETCH(int, codigo);
        QFETCH(QString, frase);
        establecerMedidorEspacio([](const QString&) { return qint64(1) << 40; });
        QString principal, detalle;
        separarDetalle(explicarErrorSistema(codigo, e_->carpeta()), &principal, &detalle);
        QVERIFY2(principal.startsWith(frase), qPrintable(principal));
        QCOMPARE(detalle, QString::fromLocal8Bit(std::strerror(codigo)));
        QVERIFY(!principal.contains(detalle));
        // An error of a disk with no room left is a full disk, whatever its number.
        establecerMedidorEspacio([](const QString&) { return qint64(0); });
        separarDetalle(explicarErrorSistema(EFBIG, e_->carpeta()), &principal, &detalle);
        QVERIFY2(principal.startsWith("El disco está lleno"), qPrintable(principal));
        establecerMedidorEspacio({});
    }
};

PRUEBA_MAIN(PruebaTextosBiblioteca)
#include "prueba_textos_biblioteca.moc"
