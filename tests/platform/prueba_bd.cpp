#include "entorno.h"
#include "platform/bd.h"
#include "prueba_main.h"

using namespace plataforma;

// The database layer: Unicode-aware text rules on every connection, bound values, keys and
// transactions.
class PruebaBd : public QObject {
    Q_OBJECT
    EntornoPrueba entorno_;
    QString ruta_;

private slots:
    void initTestCase() {
        ruta_ = entorno_.crearBaseDatosSql(
            "t.mdb",
            "CREATE TABLE T (ID INTEGER PRIMARY KEY, NOMBRE TEXT COLLATE NOCASE);"
            "INSERT INTO T VALUES (1,'ñame'),(2,'Árbol'),(3,'arroz'),(4,'NATA'),(5,'Ñandú'),(6,'50% azúcar'),"
            "(7,'50 azucar'),(8,'o''brien');");
    }

    void texto_sin_mayusculas() {
        ConexionBD bd(ruta_);
        QCOMPARE(bd.valor("SELECT ID FROM T WHERE NOMBRE = ?", {"ÑAME"}).toInt(), 1);
        QCOMPARE(bd.valor("SELECT ID FROM T WHERE NOMBRE = ?", {"árbol"}).toInt(), 2);
        QVERIFY(!bd.hayFilas("SELECT ID FROM T WHERE NOMBRE = ?", {"arbol"}));  // accents count
        QCOMPARE(bd.valor("SELECT upper(NOMBRE) FROM T WHERE ID = 5").toString(), QString("ÑANDÚ"));
        QCOMPARE(bd.valor("SELECT lower(NOMBRE) FROM T WHERE ID = 2").toString(), QString("árbol"));
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM T WHERE NOMBRE LIKE ?", {"ñ%"}).toInt(), 2);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM T WHERE NOMBRE LIKE ?", {"%ANDÚ"}).toInt(), 1);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM T WHERE NOMBRE LIKE ? ESCAPE '\\'", {escaparLike("50%") + "%"}).toInt(), 1);
        QCOMPARE(bd.valor("SELECT ID FROM T WHERE NOMBRE = ?", {"O'BRIEN"}).toInt(), 8);
    }

    void orden_espanol() {
        ConexionBD bd(ruta_);
        QStringList nombres;
        auto q = bd.consulta("SELECT NOMBRE FROM T WHERE ID <= 5 ORDER BY NOMBRE");
        while (q.next()) nombres << q.value(0).toString();
        QCOMPARE(nombres, (QStringList{"Árbol", "arroz", "NATA", "ñame", "Ñandú"}));
    }

    void claves_y_transacciones() {
        const QString ruta = entorno_.crearBaseDatosSql("k.mdb", "CREATE TABLE F (IDFICHA INTEGER PRIMARY KEY, N TEXT);");
        ConexionBD bd(ruta);
        QCOMPARE(bd.siguienteId("F", "IDFICHA"), qint64(1));
        bd.ejecutar("INSERT INTO F VALUES (-1, '')");
        QCOMPARE(bd.siguienteId("F", "IDFICHA"), qint64(1));  // never 0 beside the reserved row
        bd.ejecutar("INSERT INTO F VALUES (7, 'x')");
        QCOMPARE(bd.siguienteId("F", "IDFICHA"), qint64(8));
        {
            Transaccion t(bd);
            bd.ejecutar("INSERT INTO F VALUES (?, ?)", {8, "y"});
            QVERIFY_THROWS_EXCEPTION(ErrorBD, bd.ejecutar("INSERT INTO F VALUES (?, ?)", {8, "z"}));
        }  // not confirmed: rolled back
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM F").toInt(), 2);
        {
            Transaccion t(bd);
            bd.ejecutar("INSERT INTO F VALUES (?, ?)", {8, "y"});
            t.confirmar();
        }
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM F").toInt(), 3);
    }

    void fichero_ausente_o_ajeno() {
        QVERIFY_THROWS_EXCEPTION(ErrorBD, ConexionBD(entorno_.ruta("no-existe.mdb")));
        QVERIFY(!QFile::exists(entorno_.ruta("no-existe.mdb")));  // never created by opening
        QFile f(entorno_.ruta("texto.mdb"));
        f.open(QIODevice::WriteOnly);
        f.write("esto no es una base de datos, es una nota de cocina cualquiera.............");
        f.close();
        bool fallo = false;
        try {
            ConexionBD bd(entorno_.ruta("texto.mdb"));
            bd.tablas();
        } catch (const ErrorBD&) {
            fallo = true;
        }
        QVERIFY(fallo);
    }
};

PRUEBA_MAIN(PruebaBd)
#include "prueba_bd.moc"
