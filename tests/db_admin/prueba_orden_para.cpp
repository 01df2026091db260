/*
 * Checks how ingredient lines are numbered by their para: the ordinal starts again in each sheet
 * and rises when the para differs from the one before, ignoring case and outer blanks, while a
 * null para stays with the one before. The rule is tried first on lists in memory, built by
 * lineas() and read back by ordenes(). The import step and the adaptar_fichas command are then run
 * on a real database, whose stored ordinals ordenesBD() reads.
 */
#include "apoyo_bd.h"
#include "db_admin/orden_para.h"
#include "prueba_main.h"

using namespace plataforma;
using bdadmin::LineaPara;
using shell::MDI;

// The para ordinal of the ingredient lines.
class PruebaOrdenPara : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> e_;
    QString bd_;

    // The lines keep the order of `paras`, on which the numbering depends. They start at -1, a
    // value that no expected list contains, so a line left without a number makes the comparison
    // fail.
    static QList<LineaPara> lineas(qint64 ficha, const QVariantList& paras) {
        QList<LineaPara> r;
        for (const QVariant& p : paras) r << LineaPara{ficha, p, -1};
        return r;
    }
    static QList<qint64> ordenes(const QList<LineaPara>& l) {
        QList<qint64> r;
        for (const LineaPara& x : l) r << x.orden;
        return r;
    }
    // The query's own ORDER BY decides the order of the result. A null orden would read as 0.
    QList<qint64> ordenesBD(const QString& sql) {
        QList<qint64> r;
        ConexionBD bd(bd_, true);
        QSqlQuery q = bd.consulta(sql);
        while (q.next()) r << q.value(0).toLongLong();
        return r;
    }

private slots:
    void init() {
        e_ = std::make_unique<EntornoPrueba>();
        bd_ = e_->crearBaseDatos();
        shell::Ruta_base_datos = bd_;
    }
    void cleanup() {
        MDI::descargar();
        cerrarConexionesLibres();
        e_.reset();
    }

    void regla_data() {
        QTest::addColumn<QVariantList>("paras");
        QTest::addColumn<QList<qint64>>("esperado");
        const QVariant nulo;
        // Traced: 'Salsa' opens 1 and ' salsa' is the same para; 'Guarnición' opens 2 and the null
        // stays in it; the last 'Salsa' opens 3, since a para that comes back does not recover its
        // old number.
        QTest::newRow("blancos y mayusculas") << QVariantList{"Salsa", " salsa", "Guarnición", nulo, "Salsa"}
                                              << QList<qint64>{1, 1, 2, 2, 3};
        QTest::newRow("vuelve") << QVariantList{"A", "A", "B", "A"} << QList<qint64>{1, 1, 2, 3};
        // A null with no para before it gets 0; the one after 'Masa' takes its 1.
        QTest::newRow("nulo al principio") << QVariantList{nulo, "Masa", nulo} << QList<qint64>{0, 1, 1};
        // An empty text is not a null: it opens a para of its own, so the first line gets 1
        // instead of 0, and the last one opens 3 after 'Masa'.
        QTest::newRow("vacio es un para") << QVariantList{"", "", "Masa", ""} << QList<qint64>{1, 1, 2, 3};
        QTest::newRow("mayusculas con blanco") << QVariantList{"Salsa", "SALSA "} << QList<qint64>{1, 1};
    }
    void regla() {
        QFETCH(QVariantList, paras);
        QFETCH(QList<qint64>, esperado);
        QList<LineaPara> l = lineas(7, paras);
        // The result is the number of sheets numbered, and all these lines belong to sheet 7.
        QCOMPARE(bdadmin::numerarParas(l), 1);
        QCOMPARE(ordenes(l), esperado);
    }

    void cada_ficha_empieza_de_nuevo() {
        // Sheet 1 ends with 'B' and sheet 2 begins with 'B'. The equal text must not join them:
        // the first line of sheet 2 gets 1, not 2.
        QList<LineaPara> l = lineas(1, {"A", "B"}) + lineas(2, {"B", "B", "C"});
        QCOMPARE(bdadmin::numerarParas(l), 2);
        QCOMPARE(ordenes(l), (QList<qint64>{1, 2, 1, 1, 2}));
    }

    void importacion_numera_lineas_y_pasos() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCTO (Id_fichasproducto, idficha, Para) VALUES "
                                        "(1, 1, 'Salsa'), (2, 1, ' salsa'), (3, 1, 'Guarnición'), (4, 1, NULL), "
                                        "(5, 1, 'Salsa'), (6, 2, 'Masa');"
                                        "INSERT INTO FICHASPROELABORACIONES (IdElaboracion, idficha) VALUES "
                                        "(10, 1), (11, 1), (12, 1), (20, 2), (21, 2);");
        bdadmin::Mirar_orden_fichas_produccion(bd_);
        QCOMPARE(ordenesBD("SELECT orden FROM FICHASPRODUCTO ORDER BY Id_fichasproducto"),
                 (QList<qint64>{1, 1, 2, 2, 3, 1}));
        // Unlike the lines, the steps do not start again with each sheet: 10, 11 and 12 get 1 to
        // 3, and 20, the first of sheet 2, gets 4.
        QCOMPARE(ordenesBD("SELECT orden FROM FICHASPROELABORACIONES ORDER BY IdElaboracion"),
                 (QList<qint64>{1, 2, 3, 4, 5}));
    }

    void adaptar_fichas_sin_orden() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCTO (Id_fichasproducto, idficha, Para, orden) VALUES "
                                        "(1, 1, 'Salsa', NULL), (2, 1, 'Base', NULL), (3, 1, 'salsa', NULL), "
                                        "(4, 2, 'Masa', NULL), (5, 3, 'Relleno', 4);");
        abrirProgramaConHerramientas(*e_, bd_);
        QVERIFY(MDI::existente()->item("adaptar_fichas"));
        // The menu entry exists but is hidden; the command is therefore run by its name.
        QVERIFY(!MDI::existente()->item("adaptar_fichas")->isVisible());
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("adaptar_fichas");
        QCOMPARE(g.pendientes(), 0);
        // Sheets 1 and 2 had lines without orden; sheet 3, whose only line already had 4, is not
        // counted.
        QCOMPARE(g.pedidas()[0].texto, QString("Se han adaptado 2 Fichas de Producción o Recetas Base"));
        QCOMPARE(g.pedidas()[0].titulo, shell::Titulo_aplicacion);
        QCOMPARE(g.pedidas()[0].botones, Botones::Aceptar);
        // Alphabetical within the sheet: Base 1, Salsa 2; the line already ordered is left alone.
        QCOMPARE(ordenesBD("SELECT orden FROM FICHASPRODUCTO ORDER BY Id_fichasproducto"),
                 (QList<qint64>{2, 1, 2, 1, 4}));
        // A second run finds no line without orden and so adapts 0 sheets. The first script is
        // still alive, but the request reaches the newer one.
        Guion g2;
        g2.responder("mensaje", Boton::Aceptar);
        MDI::existente()->ejecutarComando("adaptar_fichas");
        QCOMPARE(g2.pedidas()[0].texto, QString("Se han adaptado 0 Fichas de Producción o Recetas Base"));
    }
};

PRUEBA_MAIN(PruebaOrdenPara)
#include "prueba_orden_para.moc"
