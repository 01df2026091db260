#include "sesion/perfil.h"
#include "apoyo_copias.h"
#include "db_admin/importar_v1.h"
#include "db_admin/intercambio.h"
#include "escritor_jet.h"
#include "platform/errores.h"
#include "prueba_main.h"
#include "queries/exportacion.h"
#include "shell/preguntar_item.h"

#include <QDir>
#include <QTemporaryDir>
#include <QSqlRecord>
#include <cerrno>
#include <cstring>

using namespace plataforma;
using shell::MDI;

namespace {

// Sheets of the exporting kitchen: two of one name (10, 11), a base recipe (20), a sheet that
// stays home (30). Sheet 10 has an empty text, a 0 and a false, material 1 for preparation and
// for service; banquet materials share its id. Sheet 11 lists one material twice.
const char* kFichasOrigen = R"(
INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (4000, 'POSTRES');
INSERT INTO CLASIFICACION_RB (NUMCLASI, CLASIFICACION) VALUES (7000, 'SALSAS');
INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB, ESTACION, PRECIOVENTA, Zanet, RUTA)
VALUES (10, 4001, 'Tarta de queso', 4000, 0, '', 0, 0, '/fotos/tarta.jpg'),
       (11, 4002, 'Tarta de queso', 4000, 0, 'Invierno', 12.5, 1, NULL),
       (20, 7001, 'Salsa de tomate', 7000, 1, 'Todo el año', NULL, 1, NULL),
       (30, 4003, 'Flan', 4000, 0, NULL, NULL, 1, NULL);
INSERT INTO FICHASPRODUCTO (Id_fichasproducto, idficha, IDPRODUCTO, Cantidad, Para, Observacionesdecompra, orden)
VALUES (100, 10, 5, 0.25, 'Base', '', 1), (101, 10, 6, 0, 'Crema', 'fresco', 2), (102, 20, 7, 1, NULL, NULL, 1),
       (103, 30, 8, 1, 'X', NULL, 1);
INSERT INTO FICHASPROELABORACIONES (IdElaboracion, "Paraelaboración", "Elaboración", idficha, orden)
VALUES (200, 'Base', 'Triturar', 10, 1), (201, 'Crema', 'Montar', 10, 2), (202, NULL, 'Reducir', 20, 1);
INSERT INTO "Materiales Restaurante" (Id, Idficha, Idmaterial, Para, Banquete)
VALUES (300, 10, 1, 'PR', 0), (301, 10, 1, 'PA', NULL), (302, 10, 9, 'PR', 1), (303, 11, 2, 'PA', 0),
       (304, 11, 2, 'PA', 0);
)";


QVariant uno(const QString& ruta, const QString& sql) {
    ConexionBD bd(ruta, true);
    return bd.valor(sql);
}

// Ticks the items of the pick list whose names are given (each name once per occurrence).
plataforma::Respuesta marcarNombres(const Peticion& p, const QStringList& nombres) {
    QVariantList v;
    for (int i = 0; i < p.lista.size(); ++i)
        if (nombres.contains(p.lista[i])) v << i;
    Respuesta r;
    r.valor = v;
    return r;
}

}  // namespace

class PruebaIntercambio : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> e_;
    QString origen_;
    QString destino_;

    // The exchange file of sheets 10, 11 and 20, made through the export command.
    QString exportarTres(const QString& nombre = "fichas.par") {
        const QString par = e_->ruta(nombre);
        Guion g;
        g.responderCon("Preguntar_item_check",
                       [](const Peticion& p) { return marcarNombres(p, {"Tarta de queso", "Salsa de tomate"}); });
        g.responder("mensaje", Boton::Aceptar);
        responderFichero(g, "ubicacion_fichero", par);
        g.responder("mensaje", Boton::Aceptar);
        bdadmin::Exportar_fichas();
        [&] { QVERIFY(!g.inesperada()); }();
        return par;
    }

    // Imports the exchange file `par` into the destination through the import command, the
    // final question answered `ultima`: the messages it showed.
    QList<Peticion> importarPorLaOrden(const QString& par, Boton ultima) {
        shell::Ruta_base_datos = destino_;
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        responderFichero(g, "abrir_fichero", par);
        g.responder("mensaje", ultima);
        bdadmin::Importar_fichas();
        [&] { QVERIFY(!g.inesperada()); }();
        return g.mensajes();
    }

    // The databases every test starts from, made once: the template, the exporting kitchen and
    // an empty database of the schema.
    QTemporaryDir modelos_;

private slots:
    void initTestCase() {
        EntornoPrueba e;
        // The template as the build makes it: the four sheet tables, empty.
        EntornoPrueba::ejecutarSql(e.crearBaseDatos("Export.dll"),
                                   "DELETE FROM FICHASPRODUCCION; DELETE FROM FICHASPRODUCTO; "
                                   "DELETE FROM FICHASPROELABORACIONES; DELETE FROM \"Materiales Restaurante\";");
        EntornoPrueba::ejecutarSql(e.crearBaseDatos("Origen.mdb"), kFichasOrigen);
        e.crearBaseDatos("Destino.mdb");
        cerrarConexionesLibres();
        for (const char* f : {"Export.dll", "Origen.mdb", "Destino.mdb"})
            QVERIFY(QFile::copy(e.ruta(f), modelos_.filePath(f)));
    }
    void init() {
        e_ = std::make_unique<EntornoPrueba>();
        for (const char* f : {"Export.dll", "Origen.mdb", "Destino.mdb"})
            QVERIFY(QFile::copy(modelos_.filePath(f), e_->ruta(f)));
        origen_ = e_->ruta("Origen.mdb");
        destino_ = e_->ruta("Destino.mdb");
        shell::Ruta_base_datos = origen_;
    }
    void cleanup() {
        cerrarConexionesLibres();
        e_.reset();
    }

    void exportacion_dos_fichas_de_un_nombre_y_una_receta_base() {
        // An existing file of the chosen name: the warning, the dialog again, the file untouched.
        const QString ocupado = e_->ruta("ocupado.par");
        {
            QFile f(ocupado);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no tocar");
        }
        const QString par = e_->ruta("fichas.par");
        Guion g;
        g.responderCon("Preguntar_item_check",
                       [](const Peticion& p) { return marcarNombres(p, {"Tarta de queso", "Salsa de tomate"}); });
        g.responder("mensaje", Boton::Aceptar);
        responderFichero(g, "ubicacion_fichero", ocupado);
        g.responder("mensaje", Boton::Aceptar);
        responderFichero(g, "ubicacion_fichero", par);
        g.responder("mensaje", Boton::Aceptar);
        bdadmin::Exportar_fichas();
        QVERIFY(!g.inesperada());
        const auto m = g.mensajes();
        QCOMPARE(m.size(), 3);
        QCOMPARE(m[1].titulo, QString("Archivo existente"));
        QCOMPARE(m[1].texto, "El archivo '" + ocupado + "' ya existe; indique otro nombre.");
        QCOMPARE(m[2].texto, QString("Exportación concluida con éxito."));
        QCOMPARE(m[2].titulo, QString("Exportar Fichas de Producción"));
        QCOMPARE(leerFichero(ocupado), QByteArray("no tocar"));
        QCOMPARE(g.pedidas()[0].titulo, QString("Exportar Fichas de Producción"));
        QCOMPARE(g.pedidas()[0].lista, (QStringList{"Flan", "Salsa de tomate", "Tarta de queso", "Tarta de queso"}));

        // Exactly the rows of the three sheets; "" as Null, 0 and false kept.
        QCOMPARE(leerFilas(par, "SELECT IDFICHA, NUMFICHA, RB FROM FICHASPRODUCCION ORDER BY IDFICHA"),
                 (QList<QVariantList>{{10, 4001, 0}, {11, 4002, 0}, {20, 7001, 1}}));
        QCOMPARE(leerFilas(par, "SELECT ESTACION IS NULL, PRECIOVENTA, Zanet, RUTA FROM FICHASPRODUCCION WHERE IDFICHA = 10"),
                 (QList<QVariantList>{{1, 0.0, 0, "/fotos/tarta.jpg"}}));
        QCOMPARE(leerFilas(par, "SELECT Id_fichasproducto, idficha, Cantidad, Observacionesdecompra IS NULL FROM FICHASPRODUCTO "
                            "ORDER BY 1"),
                 (QList<QVariantList>{{100, 10, 0.25, 1}, {101, 10, 0.0, 0}, {102, 20, 1.0, 1}}));
        QCOMPARE(leerFilas(par, "SELECT IdElaboracion FROM FICHASPROELABORACIONES ORDER BY 1"),
                 (QList<QVariantList>{{200}, {201}, {202}}));
        QCOMPARE(leerFilas(par, "SELECT Id, Idficha, COALESCE(Banquete, 'Nulo') FROM \"Materiales Restaurante\" ORDER BY 1"),
                 (QList<QVariantList>{{300, 10, 0}, {301, 10, "Nulo"}, {303, 11, 0}, {304, 11, 0}}));
        // The working copy is gone.
        QVERIFY(QDir(carpetaTemporal()).entryList({"*.Mdb"}, QDir::Files).isEmpty());
    }

    // An exchange file or a query's workbook that cannot be written (into a folder that does not
    // exist, one the user may not write in, onto a read-only or a full disk): the message names the
    // cause in Spanish, the system's own words only in its details; no file is made and nothing is
    // left behind.
    void exportacion_que_no_se_puede_escribir_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("causa");
        QTest::addColumn<int>("error");  // the system's error, whose words go to the details
        for (const char* trabajo : {"fichas", "consulta"})
            for (const CasoSinEscritura& f : casosSinEscritura()) {
                // The exchange file's rows keep the names they had.
                const QString fila = QString(trabajo) == "fichas" ? QString(f.caso) : QString("consulta, ") + f.caso;
                QTest::newRow(qPrintable(fila)) << QString(trabajo) << QString(f.caso) << QString(f.causa) << f.error;
            }
    }
    void exportacion_que_no_se_puede_escribir() {
        QFETCH(QString, trabajo);
        QFETCH(QString, caso);
        QFETCH(QString, causa);
        QFETCH(int, error);
        const QString carpeta = caso == "carpeta inexistente" ? e_->ruta("no/hay/carpeta") : e_->ruta("destino");
        if (caso != "carpeta inexistente") QVERIFY(QDir().mkpath(carpeta));
        if (caso == "carpeta inexistente") causa.prepend("la carpeta '" + carpeta);
        const QString par = carpeta + (trabajo == "fichas" ? "/fichas.par" : "/resultados.xlsx");
        // The command, answered; its last message.
        auto exportar = [&] {
            Guion g;
            if (trabajo == "fichas") {
                g.responderCon("Preguntar_item_check",
                               [](const Peticion& p) { return marcarNombres(p, {"Tarta de queso"}); });
                g.responder("mensaje", Boton::Aceptar);
                responderFichero(g, "ubicacion_fichero", par);
                g.responder("mensaje", Boton::Aceptar);
                bdadmin::Exportar_fichas();
            } else {
                // A query's result as its window shows it, exported through the window's button.
                consultas::ResultadoConsulta r;
                r.disponer({{"", 0}, {"Nombre", 1500}});
                r.anadirFila({"1", "Arroz"});
                responderFichero(g, "guardar_fichero", par);
                g.responder("mensaje", Boton::Aceptar);
                consultas::exportarResultado(nullptr, r, {"Título", "", false});
            }
            [&] { QVERIFY(!g.inesperada()); }();
            const Peticion m = g.pedidas().last();
            return Aviso{m.texto, m.detalle};
        };
        Aviso a;
        if (caso == "carpeta de solo lectura") {
            a = enCarpetaDeSoloLectura(carpeta, e_->carpeta(), exportar);
        } else if (caso.startsWith("disco")) {
            const std::optional<Aviso> r = enDiscoPropio(
                carpeta, caso == "disco casi lleno" ? 8192 : 0,
                [&] {
                    Guion::exigirTextoEnEspanol(false);  // told by the parent
                    return exportar();
                },
                caso == "disco de solo lectura");
            if (!r) QSKIP("El sistema no permite montar un disco propio en un proceso hijo.");
            a = *r;
        } else {
            a = exportar();
        }
        const QString sistema = QString::fromLocal8Bit(std::strerror(error));
        QVERIFY2(a.texto.startsWith(trabajo == "fichas" ? "No se han podido exportar las Fichas de Producción: "
                                                         : "No se han podido exportar los resultados al fichero '" +
                                                               par + "': "),
                 qPrintable(a.texto));
        QVERIFY2(a.texto.contains(causa), qPrintable(a.texto));
        // The exchange file the user named is named again: nothing was written under it.
        QVERIFY2(a.texto.endsWith(trabajo == "fichas" ? "\n\nNo se ha creado el fichero '" + par + "'."
                                                      : QString("\n\nNo se ha creado ningún fichero.")),
                 qPrintable(a.texto));
        QVERIFY2(!contieneTextoBiblioteca(a.texto), qPrintable(a.texto));
        QVERIFY2(!a.texto.contains(sistema, Qt::CaseInsensitive), qPrintable(a.texto));
        QVERIFY2(a.detalle.contains(sistema, Qt::CaseInsensitive), qPrintable(a.detalle));
        QVERIFY(!QFileInfo::exists(par));
        if (!caso.startsWith("disco")) QCOMPARE(contenido(carpeta), QStringList());
        QVERIFY(QDir(carpetaTemporal()).entryList({"*.Mdb"}, QDir::Files).isEmpty());
    }

    void nada_marcado_no_escribe_nada() {
        Guion g;
        g.cancelar("Preguntar_item_check");
        bdadmin::Exportar_fichas();
        QVERIFY(!g.inesperada());
        QCOMPARE(g.mensajes().size(), 0);
        QVERIFY(QDir(e_->carpeta()).entryList({"*.par"}).isEmpty());
    }

    void hueco_llena_el_primer_numero_libre_data() {
        QTest::addColumn<QList<int>>("numeros");
        QTest::addColumn<int>("esperado");
        QTest::newRow("hueco") << QList<int>{4001, 4002, 4004} << 4003;
        QTest::newRow("seguidos") << QList<int>{4001, 4002, 4003, 4004, 4005} << 4006;
        QTest::newRow("vacia") << QList<int>{} << 4001;
    }
    void hueco_llena_el_primer_numero_libre() {
        QFETCH(QList<int>, numeros);
        QFETCH(int, esperado);
        ConexionBD bd(destino_);
        int id = 500;
        for (int n : numeros)
            bd.ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha) VALUES (?, ?, 4000)", {id++, n});
        QCOMPARE(bdadmin::Hueco(bd, 4000), qint64(esperado));
    }

    void importacion_con_log() {
        const QString par = exportarTres();
        EntornoPrueba::ejecutarSql(destino_,
                                   "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha) VALUES "
                                   "(1, 4001, 'Natillas', 4000), (2, 4003, 'Arroz con leche', 4000);");
        const auto m = importarPorLaOrden(par, Boton::No);
        QCOMPARE(m.size(), 2);
        const QString log = e_->ruta("fichas.Log");
        QCOMPARE(m[1].titulo, QString("Importar Fichas de Producción"));
        QCOMPARE(m[1].texto, "Importación de Fichas de Producción efectuada con éxito.\n\nSe ha generado el fichero '" + log +
                                 "' con información referente a la importación, ¿desea verlo en este momento?");
        QCOMPARE(m[1].botones, Botones::SiNo);
        QCOMPARE(m[1].defecto, Boton::No);

        // Sheet 10 fills the gap 4002, sheet 11 the next number; the base recipe its own block.
        QCOMPARE(leerFilas(destino_, "SELECT IDFICHA, NUMFICHA FROM FICHASPRODUCCION WHERE IDFICHA >= 10 ORDER BY IDFICHA"),
                 (QList<QVariantList>{{10, 4002}, {11, 4004}, {20, 7001}}));
        // Child rows get new keys; the file's identities decide what is already there.
        QCOMPARE(leerFilas(destino_, "SELECT idficha, IDPRODUCTO, COALESCE(Para, 'Nulo') FROM FICHASPRODUCTO ORDER BY Id_fichasproducto"),
                 (QList<QVariantList>{{10, 5, "Base"}, {10, 6, "Crema"}, {20, 7, "Nulo"}}));
        QCOMPARE(leerFilas(destino_, "SELECT IdElaboracion FROM FICHASPROELABORACIONES ORDER BY IdElaboracion"),
                 (QList<QVariantList>{{1}, {2}, {3}}));
        QCOMPARE(leerFilas(destino_, "SELECT Idficha, Idmaterial, Para FROM \"Materiales Restaurante\" ORDER BY Id"),
                 (QList<QVariantList>{{10, 1, "PR"}, {10, 1, "PA"}, {11, 2, "PA"}}));

        const QByteArray b = leerFichero(log);
        QVERIFY(!b.contains("\n\n"));  // every line ends in CR LF
        const QStringList lineas = QString::fromUtf8(b).split("\r\n");
        const QStringList esperado{
            "Importando Fichas de Producción ...",
            QString(71, '-'),
            "",
            "Fichero a importar: " + par,
            "",
            "Ubicación BD de destino: " + destino_,
            "",
            "+ Importando Ficha de Producción 'Tarta de queso'.",
            "",
            "  - Información básica de la Ficha de Producción importada con éxito.",
            "",
            "    · Producto con Id '5' asociado a la Ficha en el Para 'Base' importado con éxito.",
            "    · Producto con Id '6' asociado a la Ficha en el Para 'Crema' importado con éxito.",
            "",
            "    · Elaboración asociada a la Ficha en el Para 'Base' importada con éxito.",
            "    · Elaboración asociada a la Ficha en el Para 'Crema' importada con éxito.",
            "",
            "    · Material asociado a la Ficha de Producción con Id '1' importado con éxito.",
            "    · Material asociado a la Ficha de Producción con Id '1' importado con éxito.",
            "",
            "",
            "+ Importando Ficha de Producción 'Tarta de queso'.",
            "",
            "  - Información básica de la Ficha de Producción importada con éxito.",
            "",
            "    · La Ficha de Producción no tiene productos asociados.",
            "",
            "    · La Ficha de Producción no tiene elaboraciones.",
            "",
            "    · Material asociado a la Ficha de Producción con Id '2' importado con éxito.",
            "    · El Material con Id '2' ya se encuentra asociado a la Ficha de Producción => Información del material no "
            "importada.",
            "",
            "",
            "+ Importando Ficha de Producción 'Salsa de tomate'.",
            "",
            "  - Información básica de la Ficha de Producción importada con éxito.",
            "",
            "    · Producto con Id '7' asociado a la Ficha en el Para '' importado con éxito.",
            "",
            "    · Elaboración asociada a la Ficha en el Para '' importada con éxito.",
            "",
            "    · La Ficha de Producción no tiene materiales asociados.",
            "",
            ""};
        QCOMPARE(lineas, esperado);
        QVERIFY(QDir(carpetaTemporal()).entryList({"*.Mdb"}, QDir::Files).isEmpty());
    }

    void si_deja_exactamente_las_filas_del_fichero_y_no_dos_veces_no_anade_nada() {
        const QString par = exportarTres();
        // The database holds sheet 10 under another name, with lines, steps and materials of its own.
        EntornoPrueba::ejecutarSql(destino_, R"(
            INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha) VALUES (10, 4001, 'Natillas', 4000);
            INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Para) VALUES (10, 5, 'Base'), (10, 99, 'Otra');
            INSERT INTO FICHASPROELABORACIONES (IdElaboracion, "Paraelaboración", idficha) VALUES (50, 'Vieja', 10);
            INSERT INTO "Materiales Restaurante" (Idficha, Idmaterial, Para, Banquete) VALUES (10, 77, 'PA', 0), (10, 78, 'PA', 1);
        )");
        QStringList preguntas;
        auto r = bdadmin::importarFichas(par, destino_, [&](const QString& actual, const QString& fichero) {
            preguntas << bdadmin::textoPreguntaReemplazo(actual, fichero);
            return true;
        });
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(preguntas.size(), 1);
        QVERIFY(preguntas[0].startsWith("Ya existe la Ficha de Producción ó Receta Base 'NATILLAS'."));
        QVERIFY(preguntas[0].contains("'TARTA DE QUESO'"));
        QCOMPARE(leerFilas(destino_, "SELECT IDPRODUCTO, Para FROM FICHASPRODUCTO WHERE idficha = 10 ORDER BY Id_fichasproducto"),
                 (QList<QVariantList>{{5, "Base"}, {6, "Crema"}}));
        QCOMPARE(leerFilas(destino_, "SELECT \"Paraelaboración\" FROM FICHASPROELABORACIONES WHERE idficha = 10 ORDER BY 1"),
                 (QList<QVariantList>{{"Base"}, {"Crema"}}));
        // The banquet sheet's material of the same id stays; material 1 as preparation and as service.
        QCOMPARE(leerFilas(destino_, "SELECT Idmaterial, Banquete, Para FROM \"Materiales Restaurante\" WHERE Idficha = 10 "
                                     "ORDER BY Id"),
                 (QList<QVariantList>{{78, 1, "PA"}, {1, 0, "PR"}, {1, 0, "PA"}}));
        QCOMPARE(uno(destino_, "SELECT NOMBREFICHA FROM FICHASPRODUCCION WHERE IDFICHA = 10").toString(),
                 QString("Tarta de queso"));

        // Declining, twice: nothing is added, T6 once per sheet each time.
        const QByteArray antes = leerFichero(destino_);
        for (int vez = 0; vez < 2; ++vez) {
            int preguntadas = 0;
            r = bdadmin::importarFichas(par, destino_, [&](const QString&, const QString&) {
                ++preguntadas;
                return false;
            });
            QVERIFY(r.ok);
            QCOMPARE(preguntadas, 3);
            QCOMPARE(r.importadas, 0);
            const QString log = QString::fromUtf8(leerFichero(r.rutaLog));
            QCOMPARE(log.count("Se ha decidido NO machacar la información => Ficha de Producción no importada"), 3);
            QVERIFY(log.contains("  - Ya existe una Ficha de Producción con el Id 20 en la Base de Datos => Se ha decidido "
                                 "NO machacar la información => Ficha de Producción no importada\r\n"));
            QCOMPARE(leerFichero(destino_), antes);
        }
    }

    // A sheet of the file with a value its column cannot take (a key or a number that is text,
    // a number below zero, a text longer than its column) is skipped whole, named in the log and
    // in the final message; the others are imported.
    void ficha_con_un_valor_malo_no_se_importa_data() {
        QTest::addColumn<QString>("estropear");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("nombre");
        const QString tarta = "Tarta de queso";
        QTest::newRow("clasificación") << "UPDATE FICHASPRODUCCION SET idclasi_ficha = 'x' WHERE IDFICHA = 11"
                                       << "el valor 'x' de la columna IDCLASI_FICHA no es un número entero" << QString();
        QTest::newRow("precio") << "UPDATE FICHASPRODUCCION SET PRECIOVENTA = 'doce' WHERE IDFICHA = 11"
                                << "el valor 'doce' de la columna PRECIOVENTA no es un número" << QString();
        QTest::newRow("clave de la ficha") << "UPDATE FICHASPRODUCCION SET IDFICHA = -11 WHERE IDFICHA = 11"
                                           << "su Id ('-11') no es un número entero mayor que 0" << QString();
        QTest::newRow("producto de una línea") << "UPDATE \"Materiales Restaurante\" SET Idmaterial = 'dos' WHERE Idficha = 11"
                                               << "el valor 'dos' de la columna IDMATERIAL no es un número entero" << QString();
        QTest::newRow("raciones negativas") << "UPDATE FICHASPRODUCCION SET NUMRACIONES = -5 WHERE IDFICHA = 11"
                                            << "el valor '-5' de la columna NUMRACIONES es menor que 0" << QString();
        QTest::newRow("precio negativo") << "UPDATE FICHASPRODUCCION SET PRECIOVENTA = -0.5 WHERE IDFICHA = 11"
                                         << "el valor '-0.5' de la columna PRECIOVENTA es menor que 0" << QString();
        // 419 characters where the column holds 150.
        const QString largo = tarta + QString(405, u'x');
        QTest::newRow("nombre largo")
            << "UPDATE FICHASPRODUCCION SET NOMBREFICHA = '" + largo + "' WHERE IDFICHA = 11"
            << "el texto de la columna NOMBREFICHA tiene 419 caracteres y la columna admite 150" << largo;
        QTest::newRow("para largo de un material")
            << "UPDATE \"Materiales Restaurante\" SET Para = 'PAS' WHERE Idficha = 11"
            << "el texto de la columna PARA tiene 3 caracteres y la columna admite 2" << QString();
    }
    void ficha_con_un_valor_malo_no_se_importa() {
        QFETCH(QString, estropear);
        QFETCH(QString, motivo);
        QFETCH(QString, nombre);
        if (nombre.isEmpty()) nombre = "Tarta de queso";
        const QString par = exportarTres();
        EntornoPrueba::ejecutarSql(par, estropear);
        const auto m = importarPorLaOrden(par, Boton::No);
        QCOMPARE(m.size(), 2);
        QVERIFY2(m[1].texto.startsWith("Importación de Fichas de Producción efectuada.\n\nNo se han importado, por tener "
                                      "datos no válidos, las Fichas de Producción '" + nombre + "'"),
                 qPrintable(m[1].texto));
        QCOMPARE(m[1].icono, Icono::Exclamacion);
        // The two good sheets, with their rows; nothing at all of the bad one.
        QCOMPARE(leerFilas(destino_, "SELECT IDFICHA FROM FICHASPRODUCCION WHERE IDFICHA > 0 ORDER BY IDFICHA"),
                 (QList<QVariantList>{{10}, {20}}));
        QCOMPARE(uno(destino_, "SELECT count(*) FROM \"Materiales Restaurante\" WHERE Idficha = 11").toInt(), 0);
        QCOMPARE(uno(destino_, "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha IN (10, 20)").toInt(), 3);
        const QString log = QString::fromUtf8(leerFichero(e_->ruta("fichas.Log")));
        QVERIFY2(log.contains("+ Importando Ficha de Producción '" + nombre + "'.\r\n\r\n  - Ficha de Producción no "
                              "importada: " + motivo + ".\r\n"),
                 qPrintable(log));
        QVERIFY(log.contains("Fichas de Producción no importadas por tener datos no válidos: 1."));
    }

    // A sheet the database refuses (a rule of the database) is rolled back alone, to its
    // savepoint: none of its rows stay, the sheets before and after it are imported.
    void ficha_rechazada_por_la_base_se_deshace_sola() {
        const QString par = exportarTres();
        EntornoPrueba::ejecutarSql(destino_, "CREATE TRIGGER sin_pasos_de_11 BEFORE INSERT ON FICHASPROELABORACIONES "
                                             "WHEN NEW.idficha = 20 BEGIN SELECT RAISE(ABORT, 'pasos no admitidos'); END;");
        const auto r = bdadmin::importarFichas(par, destino_, [](const QString&, const QString&) { return true; });
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.importadas, 2);
        QCOMPARE(r.noValidas, QStringList{"Salsa de tomate"});
        QCOMPARE(leerFilas(destino_, "SELECT IDFICHA FROM FICHASPRODUCCION WHERE IDFICHA > 0 ORDER BY IDFICHA"),
                 (QList<QVariantList>{{10}, {11}}));
        QCOMPARE(uno(destino_, "SELECT count(*) FROM FICHASPRODUCTO WHERE idficha = 20").toInt(), 0);
        const QString log = QString::fromUtf8(leerFichero(r.rutaLog));
        QVERIFY2(log.contains("  - Ficha de Producción no importada: la base de datos ha rechazado el cambio"), qPrintable(log));
        QVERIFY(log.contains("pasos no admitidos"));
    }

    // Stopped from the progress once two sheets are written: nothing is imported, the database
    // is left byte for byte.
    void importacion_detenida_no_deja_nada() {
        const QString par = exportarTres();
        const QByteArray antes = leerFichero(destino_);
        QList<qint64> avances;
        const auto r = bdadmin::importarFichas(
            par, destino_, [](const QString&, const QString&) { return true; },
            [&](qint64 hechas, qint64) {
                avances << hechas;
                return avances.size() < 5;  // 3 sheets checked, 2 written
            });
        QVERIFY(!r.ok);
        QVERIFY(r.detenida);
        QCOMPARE(avances.size(), 5);
        QVERIFY(std::is_sorted(avances.begin(), avances.end()));
        QCOMPARE(r.importadas, 0);
        QCOMPARE(leerFichero(destino_), antes);
        QVERIFY(QString::fromUtf8(leerFichero(r.rutaLog)).contains("Importación detenida por el usuario"));
    }

    void fichero_sin_pasos_no_dice_exito_y_no_toca_la_base() {
        const QString par = exportarTres();
        EntornoPrueba::ejecutarSql(par, "DROP TABLE FICHASPROELABORACIONES;");
        const QByteArray antes = leerFichero(destino_);
        const auto m = importarPorLaOrden(par, Boton::Aceptar);
        QCOMPARE(m.size(), 2);
        QVERIFY2(m[1].texto.contains("le falta la tabla FICHASPROELABORACIONES"), qPrintable(m[1].texto));
        QVERIFY(!m[1].texto.contains("con éxito"));
        QCOMPARE(m[1].icono, Icono::Exclamacion);
        QCOMPARE(leerFichero(destino_), antes);
        QVERIFY(QDir(carpetaTemporal()).entryList({"*.Mdb"}, QDir::Files).isEmpty());
    }

    // Every file the program reads as a database is read as the engine reads it, with what
    // another program left beside it: a hot journal (a process of the engine killed in the middle
    // of a write) or a write-ahead log (a process that committed in WAL mode and was killed before
    // letting the file go). The exchange file given to the import, and the templates of the export
    // (Export.dll) and of the edition-1 import (Template.dll): what is taken is the file's
    // committed state, and nothing is left beside the file.
    void intercambio_con_diario_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<QString>("resto");  // "diario" or "wal"
        for (const char* resto : {"diario", "wal"}) {
            QTest::addRow("importar fichas, %s", resto) << "importar fichas" << resto;
            QTest::addRow("exportar fichas, %s", resto) << "exportar fichas" << resto;
        }
        // (A template's hot journal was undone before the edition-1 import took it already.)
        QTest::newRow("importar datos, wal") << "importar datos" << "wal";
    }
    void intercambio_con_diario() {
        QFETCH(QString, trabajo);
        QFETCH(QString, resto);
        const bool diario = resto == "diario";
        // The sheets of the file that one of them gives: 40 written and never committed, 41
        // committed in the log alone.
        const QByteArray hoja = diario ? "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA) VALUES "
                                         "(40, 4005, 'A medias')"
                                       : "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA) VALUES "
                                         "(41, 4006, 'Confirmada');";
        const QString plantilla = e_->ruta(trabajo == "importar datos" ? "Template.dll" : "Export.dll");
        QString fichero;  // the file read as a database
        if (trabajo == "importar fichas") {
            fichero = exportarTres();
            if (diario) escrituraMatada(fichero, hoja);
            else confirmadoEnWal(fichero, hoja);
            if (QTest::currentTestFailed()) return;
            const auto m = importarPorLaOrden(fichero, Boton::No);
            QVERIFY2(m.value(1).texto.startsWith("Importación de Fichas de Producción efectuada con éxito."),
                     qPrintable(m.value(1).texto));
            QCOMPARE(leerFilas(destino_, "SELECT IDFICHA FROM FICHASPRODUCCION WHERE IDFICHA > 0 ORDER BY 1"),
                     diario ? (QList<QVariantList>{{10}, {11}, {20}}) : (QList<QVariantList>{{10}, {11}, {20}, {41}}));
        } else if (trabajo == "exportar fichas") {
            // A sheet of the template's that the committed state does not hold: never committed,
            // or deleted by the commit in the log.
            fichero = plantilla;
            if (diario) {
                escrituraMatada(fichero, "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA) VALUES (99, 'Sobrante')");
            } else {
                EntornoPrueba::ejecutarSql(fichero, "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA) VALUES (99, "
                                                    "'Sobrante');");
                confirmadoEnWal(fichero, "DELETE FROM FICHASPRODUCCION;");
            }
            if (QTest::currentTestFailed()) return;
            const QString par = exportarTres();
            QVERIFY(QFileInfo::exists(par));
            QCOMPARE(leerFilas(par, "SELECT IDFICHA FROM FICHASPRODUCCION ORDER BY 1"),
                     (QList<QVariantList>{{10}, {11}, {20}}));
        } else {
            // A trigger of another program's in the template, dropped by the commit in the log.
            fichero = e_->crearBaseDatos("Template.dll");
            EntornoPrueba::ejecutarSql(fichero, "CREATE TRIGGER ajeno AFTER INSERT ON PRODUCTOS BEGIN DELETE FROM "
                                                "CLIENTES; END;");
            confirmadoEnWal(fichero, "DROP TRIGGER ajeno;");
            if (QTest::currentTestFailed()) return;
            QList<jet::Tabla> tablas;
            for (const QString& t : bdadmin::pasosCopia(bdadmin::PresenciaV1{}))
                if (!t.isEmpty()) tablas << jet::Tabla{t, {{"Nada", jet::Tipo::Largo}}, {}};
            const QString v1 = e_->ruta("Trebalu.mdb");
            QString error;
            QVERIFY2(jet::escribir(v1, tablas, &error), qPrintable(error));
            const QString nueva = e_->ruta("Nueva.mdb");
            QVERIFY2(bdadmin::importarV1(v1, nueva, fichero, nullptr, &error), qPrintable(error));
            QCOMPARE(leerFilas(nueva, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'ajeno'"),
                     (QList<QVariantList>{{0}}));
        }
        cerrarConexionesLibres();
        for (const char* s : {"-journal", "-wal", "-shm"})
            QVERIFY2(!QFileInfo::exists(fichero + s), qPrintable(fichero + s));
    }

    // An exchange file with a damaged page is refused before anything is taken from it, named as
    // the file the user chose (never as the database in use, nor with the advice of compacting
    // it); the database stays as it was.
    void fichero_danado_se_nombra() {
        const QString par = exportarTres();
        // The steps of a sheet over many pages, the last ones written over in their middle.
        EntornoPrueba::ejecutarSql(par, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                        "INSERT INTO FICHASPROELABORACIONES (IdElaboracion, \"Paraelaboración\", "
                                        "\"Elaboración\", idficha, orden) SELECT 1000 + i, 'Paso ' || i, 'Un paso con "
                                        "un texto largo para llenar páginas', 10, i FROM n;");
        cerrarConexionesLibres();
        EntornoPrueba::danarPaginasFinales(par);
        if (QTest::currentTestFailed()) return;
        const QByteArray antes = leerFichero(destino_);
        const auto m = importarPorLaOrden(par, Boton::Aceptar);
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[1].icono, Icono::Exclamacion);
        QVERIFY2(m[1].texto.contains("El fichero de intercambio '" + par + "' está dañado"), qPrintable(m[1].texto));
        QVERIFY2(!m[1].texto.contains("La base de datos está dañada") && !m[1].texto.contains("Compactar"),
                 qPrintable(m[1].texto));
        cerrarConexionesLibres();
        QCOMPARE(leerFichero(destino_), antes);
    }

    // A damaged template, one with a trigger of another program's, and an exchange file whose
    // schema is damaged are each named as that file, never as the database in use (whose advice,
    // a restore, would replace a sound file and mend nothing); no exchange file is made and the
    // database in use stays byte for byte as it was.
    void plantilla_danada_se_nombra_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("plantilla con una pagina sobrescrita") << "pagina";
        QTest::newRow("plantilla de las cuatro tablas con una pagina sobrescrita") << "pagina, cuatro tablas";
        QTest::newRow("plantilla con un disparador ajeno") << "disparador";
        QTest::newRow("plantilla de las cuatro tablas con un disparador ajeno") << "disparador, cuatro tablas";
        QTest::newRow("fichero de intercambio con el esquema danado") << "esquema";
    }
    void plantilla_danada_se_nombra() {
        QFETCH(QString, caso);
        const QString plantilla = e_->ruta("Export.dll");
        if (caso.endsWith("cuatro tablas")) {
            // As the build delivers it: the four tables of the exchange file alone.
            QString sql;
            for (const QVariantList& o : leerFilas(plantilla, "SELECT type, name FROM sqlite_master WHERE type IN "
                                                             "('view', 'trigger', 'table') AND name NOT LIKE 'sqlite%'"))
                if (!bdadmin::tablasIntercambio().contains(o[1].toString(), Qt::CaseInsensitive))
                    sql += "DROP " + o[0].toString().toUpper() + " IF EXISTS \"" + o[1].toString() + "\";";
            cerrarConexionesLibres();
            EntornoPrueba::ejecutarSql(plantilla, sql);
            QCOMPARE(leerFilas(plantilla, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                          "'sqlite%'"),
                     (QList<QVariantList>{{4}}));
        }
        if (caso.startsWith("pagina")) {
            // The root page of the sheets' table written over whole.
            const qint64 raiz = uno(plantilla, "SELECT rootpage FROM sqlite_master WHERE name = 'FICHASPRODUCCION'").toLongLong();
            const qint64 tamano = uno(plantilla, "PRAGMA page_size").toLongLong();
            cerrarConexionesLibres();
            QVERIFY(raiz > 1 && tamano > 0);
            QFile f(plantilla);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray basura(tamano, Qt::Uninitialized);
            for (qint64 i = 0; i < tamano; ++i) basura[i] = char((i * 7 + 3) & 0xFF);
            QVERIFY(f.seek((raiz - 1) * tamano));
            QCOMPARE(f.write(basura), tamano);
        } else if (caso.startsWith("disparador")) {
            // Each ingredient line written into the file is taken out again.
            EntornoPrueba::ejecutarSql(plantilla, "CREATE TRIGGER ajeno AFTER INSERT ON FICHASPRODUCTO BEGIN DELETE FROM "
                                                  "FICHASPRODUCTO WHERE rowid = NEW.rowid; END;");
        }
        QString fichero = plantilla;
        QString trabajo = origen_;  // the database in use
        QList<Peticion> m;
        if (caso == "esquema") {
            fichero = exportarTres();
            EntornoPrueba::ejecutarSql(fichero, "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE "
                                                "TABLE FICHASPRODUCTO (' WHERE name = 'FICHASPRODUCTO'; PRAGMA "
                                                "writable_schema = OFF;");
            cerrarConexionesLibres();
            if (QTest::currentTestFailed()) return;
            trabajo = destino_;
            const QByteArray antes = leerFichero(trabajo);
            m = importarPorLaOrden(fichero, Boton::Aceptar);
            QCOMPARE(m.size(), 2);
            QVERIFY2(m[1].texto.startsWith("No se ha podido completar la importación de Fichas de Producción.\n\nEl "
                                           "fichero de intercambio '" + fichero + "' está dañado"),
                     qPrintable(m[1].texto));
            cerrarConexionesLibres();
            QCOMPARE(leerFichero(trabajo), antes);
        } else {
            cerrarConexionesLibres();
            if (QTest::currentTestFailed()) return;
            const QByteArray antes = leerFichero(trabajo);
            const QString par = e_->ruta("fichas.par");
            Guion g;
            g.responderCon("Preguntar_item_check",
                           [](const Peticion& p) { return marcarNombres(p, {"Tarta de queso", "Salsa de tomate"}); });
            g.responder("mensaje", Boton::Aceptar);
            responderFichero(g, "ubicacion_fichero", par);
            g.responder("mensaje", Boton::Aceptar);
            bdadmin::Exportar_fichas();
            QVERIFY(!g.inesperada());
            m = g.mensajes();
            QCOMPARE(m.size(), 2);
            QVERIFY2(m[1].texto.startsWith("No se han podido exportar las Fichas de Producción: la plantilla del fichero "
                                           "de intercambio '" + plantilla + "' " +
                                           (caso.startsWith("pagina") ? "está dañada" : "no es válida: contiene el disparador "
                                                                               "«ajeno» de la tabla FICHASPRODUCTO")),
                     qPrintable(m[1].texto));
            QVERIFY2(m[1].texto.endsWith("\n\nNo se ha creado el fichero '" + par + "'."), qPrintable(m[1].texto));
            QVERIFY(!QFileInfo::exists(par));
            cerrarConexionesLibres();
            QCOMPARE(leerFichero(trabajo), antes);
        }
        QCOMPARE(m[1].icono, Icono::Exclamacion);
        QVERIFY2(!m[1].texto.contains("base de datos está dañada", Qt::CaseInsensitive) &&
                     !m[1].texto.contains("copia de seguridad") && !m[1].texto.contains("con éxito"),
                 qPrintable(m[1].texto));
        QVERIFY2(!contieneTextoBiblioteca(m[1].texto), qPrintable(m[1].texto));
    }

    // The import's log follows the rule of every file the program writes under a name: never the
    // database in use (a log's name that is a link to it is refused, named, and nothing is
    // imported), and what another program's engine left beside its name goes first.
    void log_por_la_regla_de_los_destinos_data() {
        QTest::addColumn<bool>("enlace");
        QTest::newRow("enlace a la base de datos en uso") << true;
        QTest::newRow("diario junto a su nombre") << false;
    }
    void log_por_la_regla_de_los_destinos() {
        QFETCH(bool, enlace);
        const QString par = exportarTres();
        const QString log = e_->ruta("fichas.Log");
        if (enlace) {
            QVERIFY(QFile::link(destino_, log));
        } else {
            QFile f(log + "-journal");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'j'));
        }
        cerrarConexionesLibres();
        const QByteArray antes = leerFichero(destino_);
        const auto m = importarPorLaOrden(par, enlace ? Boton::Aceptar : Boton::No);
        QCOMPARE(m.size(), 2);
        cerrarConexionesLibres();
        if (enlace) {
            QVERIFY2(m[1].texto.contains("No se ha podido crear el fichero de información de la importación '" + log +
                                         "': el fichero elegido es la propia base de datos en uso"),
                     qPrintable(m[1].texto));
            QCOMPARE(leerFichero(destino_), antes);
            QVERIFY(QFileInfo(log).isSymLink());
        } else {
            QVERIFY2(m[1].texto.startsWith("Importación de Fichas de Producción efectuada con éxito."),
                     qPrintable(m[1].texto));
            QVERIFY(leerFichero(log).startsWith("Importando Fichas de Producción ..."));
            QVERIFY(!QFileInfo::exists(log + "-journal"));
        }
        QCOMPARE(contenido(e_->carpeta()).filter(".restaurante-"), QStringList());
    }

    // The commands follow the sheets' rights: exporting their print right, importing their add
    // right. Refused, they ask nothing else.
    void ordenes_con_los_derechos_de_las_fichas() {
        abrirProgramaConHerramientas(*e_, origen_);
        struct Caso {
            const char* orden;
            bool* derecho;
            QString texto;
        };
        const QList<Caso> casos{
            {"Exportar_fichas", &acceso::Permisos_I[acceso::kFichas],
             "No tiene permiso para imprimir informes de Fichas de Producción, ni por lo tanto para exportarlas."},
            {"Importar_fichas", &acceso::Permisos_A[acceso::kFichas],
             "No tiene permiso para añadir nuevos registros de Fichas de Producción, ni por lo tanto para "
             "importarlas."}};
        for (const Caso& c : casos) {
            *c.derecho = false;
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            shell::MDI::existente()->ejecutarComando(c.orden);
            *c.derecho = true;
            QCOMPARE(g.pedidas().size(), 1);
            QCOMPARE(g.pedidas()[0].texto, c.texto);
            QCOMPARE(g.pedidas()[0].icono, Icono::Informacion);
        }
        shell::MDI::descargar();
    }
};

PRUEBA_MAIN(PruebaIntercambio)
#include "prueba_intercambio.moc"
