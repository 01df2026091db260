/*
 * Checks a writer of Jet 4 database files against the libmdb-based reader, using files made or
 * kept on disk. The first test writes three tables with jet::escribir, opens the result with
 * LectorMdb and compares names, types and values. The second corrupts one byte pair in a freshly
 * written file and expects leer to throw ErrorBD, while the third runs the reader over stored
 * damaged files. In each of them ok() is checked before tables are read, since a failed open is
 * reported through error() and a bad table through an exception.
 */
#include "apoyo_bd.h"
#include "db_admin/lector_mdb.h"
#include "escritor_jet.h"
#include "prueba_main.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

using bdadmin::TipoColumnaMdb;
using jet::Tipo;

// The test writer of Jet 4 files, read back through libmdb: names, types and values.
class PruebaEscritorJet : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> e_;

private slots:
    // Each test gets its own environment, so the two tests that both write v1.mdb do not share
    // state through e_.
    void init() { e_ = std::make_unique<EntornoPrueba>(); }
    void cleanup() { e_.reset(); }

    void cada_tabla_se_lee_con_libmdb() {
        // 39 characters repeated 20 times give 780, beyond the 255 a Jet Text column can hold, so
        // the value needs a real Memo.
        const QString memo = QString("Mezclar la nata con el azúcar y batir. ").repeated(20);
        jet::Tabla a{"Fichasproduccion",
                     {{"IDFICHA", Tipo::Largo},
                      {"NOMBREFICHA", Tipo::Texto, 150},
                      {"Zanet", Tipo::Booleano},
                      {"Cocinado", Tipo::Booleano},
                      {"Coste", Tipo::Simple},
                      {"Precio", Tipo::Doble},
                      {"Importe", Tipo::Moneda},
                      {"Raciones", Tipo::Entero},
                      {"Nivel", Tipo::Byte},
                      {"Fecha", Tipo::Fecha},
                      {"PARAELABORACIÓN", Tipo::Texto},
                      {"Explicacion", Tipo::Memo}},
                     {{1, "Caña de lomo ñora", true, false, 12.5, 3.25, 7.5, 4, 2, QDate(2003, 5, 17), "Añadir", memo},
                      {2, QVariant(), QVariant(), true, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                       QDateTime(QDate(1999, 12, 31), QTime(13, 45, 10)), "", QVariant()}}};
        jet::Tabla b{"Clientes", {{"IDCLIENTES", Tipo::Largo}, {"NOMBRE", Tipo::Texto}}, {}};
        // The names alone add up to 7090 characters, more than one 4096-byte page, so the rows
        // cannot all sit on a single data page. The id equals the row index.
        for (int i = 0; i < 400; ++i) b.filas << QVariantList{i, QString("Cliente número %1").arg(i)};
        jet::Tabla s{"MSysACEs", {{"ObjectId", Tipo::Largo}}, {{7}}, true};
        const QString ruta = e_->ruta("v1.mdb");
        QString error;
        QVERIFY2(jet::escribir(ruta, {a, b, s}, &error), qPrintable(error));

        bdadmin::LectorMdb l(ruta);
        QVERIFY2(l.ok(), qPrintable(l.error()));
        QCOMPARE(l.tablas(), (QStringList{"Fichasproduccion", "Clientes", "MSysACEs"}));

        // The table is asked for in another case than it was written; the result must carry the
        // stored spelling.
        const bdadmin::TablaMdb ta = l.leer("FICHASPRODUCCION");
        QCOMPARE(ta.nombre, QString("Fichasproduccion"));
        QCOMPARE(ta.columnas, (QStringList{"IDFICHA", "NOMBREFICHA", "Zanet", "Cocinado", "Coste", "Precio", "Importe",
                                           "Raciones", "Nivel", "Fecha", "PARAELABORACIÓN", "Explicacion"}));
        // The reader folds the written types into fewer: Largo, Entero and Byte become Entero;
        // Simple, Doble and Moneda become Real; Memo becomes Texto.
        QCOMPARE(ta.tipos, (QList<TipoColumnaMdb>{TipoColumnaMdb::Entero, TipoColumnaMdb::Texto, TipoColumnaMdb::Booleano,
                                                  TipoColumnaMdb::Booleano, TipoColumnaMdb::Real, TipoColumnaMdb::Real,
                                                  TipoColumnaMdb::Real, TipoColumnaMdb::Entero, TipoColumnaMdb::Entero,
                                                  TipoColumnaMdb::Fecha, TipoColumnaMdb::Texto, TipoColumnaMdb::Texto}));
        QCOMPARE(ta.filas.size(), 2);
        const QVariantList f1 = ta.filas[0];
        QCOMPARE(f1[0].toLongLong(), 1);
        QCOMPARE(f1[1].toString(), QString("Caña de lomo ñora"));
        QCOMPARE(f1[2].toLongLong(), 1);
        QCOMPARE(f1[3].toLongLong(), 0);
        QCOMPARE(f1[4].toDouble(), 12.5);
        QCOMPARE(f1[5].toDouble(), 3.25);
        QCOMPARE(f1[6].toDouble(), 7.5);
        QCOMPARE(f1[7].toLongLong(), 4);
        QCOMPARE(f1[8].toLongLong(), 2);
        // A date with no time part reads as the date alone; the second row's, with a time, reads
        // with both.
        QCOMPARE(f1[9].toString(), QString("2003-05-17"));
        QCOMPARE(f1[10].toString(), QString("Añadir"));
        QCOMPARE(f1[11].toString(), memo);
        const QVariantList f2 = ta.filas[1];
        // Column 10 was written as an empty string, not a null, and still reads back as null.
        for (int i : {1, 4, 5, 6, 7, 8, 10, 11}) QVERIFY2(f2[i].isNull(), qPrintable(QString::number(i)));
        QCOMPARE(f2[2].toLongLong(), 0);  // a Null boolean reads as false
        QCOMPARE(f2[3].toLongLong(), 1);
        QCOMPARE(f2[9].toString(), QString("1999-12-31 13:45:10"));

        const bdadmin::TablaMdb tb = l.leer("clientes");
        QCOMPARE(tb.filas.size(), 400);
        // Finding the last name at index 399 shows that rows keep their written order across
        // pages.
        QCOMPARE(tb.filas[399][1].toString(), QString("Cliente número 399"));
        QCOMPARE(l.leer("MSysACEs").filas.size(), 1);
    }

    // A damaged table definition claiming tens of thousands of columns is refused with a
    // message (it used to take gigabytes of memory and end the program).
    void una_definicion_danada_se_rechaza_con_mensaje() {
        const int posicion = 45;  // the column count
        // Stored low byte first, the pair reads as 0x7d7e, that is 32126 columns, where the table
        // has two.
        const QByteArray bytes("\x7e\x7d", 2);
        jet::Tabla a{"CLASIFICACION", {{"NUMCLASI", Tipo::Largo}, {"CLASIFICACION", Tipo::Texto}}, {{4000, "POSTRES"}}};
        const QString ruta = e_->ruta("v1.mdb");
        QString error;
        QVERIFY2(jet::escribir(ruta, {a}, &error), qPrintable(error));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray datos = f.readAll();
        // The table's definition page: the first after the catalogue's (page 2).
        int danadas = 0;
        // Starting at offset 12288 spares the catalogue's own definition, without which the table
        // could not be found. The replacement has the same length as what it covers, so later
        // pages do not shift.
        for (qsizetype p = 3 * 4096; p + 4096 <= datos.size(); p += 4096) {
            if (datos[p] != 0x02 || datos[p + 1] != 0x01) continue;
            datos.replace(p + posicion, bytes.size(), bytes);
            ++danadas;
        }
        // If the writer's layout changed, the loop might damage nothing or several pages; this
        // stops the test from going on with the wrong file.
        QCOMPARE(danadas, 1);
        // readAll left the position at the end, so without the seek the damaged copy would be
        // appended after the intact one.
        f.seek(0);
        f.write(datos);
        f.close();

        bdadmin::LectorMdb l(ruta);
        // Opening must still succeed: the damage lies in the table's own page and is only met when
        // leer reaches it.
        QVERIFY2(l.ok(), qPrintable(l.error()));
        try {
            l.leer("CLASIFICACION");
            QFAIL("la tabla dañada se ha leído");
        } catch (const plataforma::ErrorBD& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString("La tabla 'CLASIFICACION' de la Base de Datos a importar está dañada."));
        }
    }

    // The damaged files the fuzzer found (fuzz/corpus/jet/fallo_*: a missing page-usage map
    // ended the program inside libmdb, ...) open with a message or read table by table, each
    // table read or refused with a message.
    void los_ficheros_danados_del_fuzzer_no_tumban_el_programa() {
        const QFileInfoList ficheros = QDir(RESTAURANTE_CORPUS_JET).entryInfoList({"fallo_*"}, QDir::Files);
        // A missing folder yields an empty list, and the loop would then pass without checking a
        // file.
        QVERIFY(ficheros.size() >= 2);
        for (const QFileInfo& fi : ficheros) {
            bdadmin::LectorMdb l(fi.absoluteFilePath());
            if (!l.ok()) {
                QVERIFY2(!l.error().isEmpty(), qPrintable(fi.fileName()));
                continue;
            }
            for (const QString& t : l.tablas()) {
                try {
                    // The rows are discarded: returning normally is enough, and an exception of
                    // another type would escape and fail the test.
                    l.leer(t);
                } catch (const plataforma::ErrorBD& e) {
                    QVERIFY2(QString::fromUtf8(e.what()).contains(t), qPrintable(fi.fileName()));
                }
            }
        }
    }
};

PRUEBA_MAIN(PruebaEscritorJet)
#include "prueba_escritor_jet.moc"
