#include "entorno.h"
#include "platform/bd.h"
#include "prueba_main.h"

#include <QFile>
#include <sqlite3.h>

using namespace plataforma;

namespace {
// A write by another program (a raw connection that waits for no lock): true when it went
// through, so nothing of ours held the file.
bool escribeOtroPrograma(const QString& ruta, const char* sql) {
    sqlite3* h = nullptr;
    const bool abierta = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    const bool ok = abierta && sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}
}  // namespace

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

    // Each operation sees the file its path names at that moment, however it came there,
    // and leaves nothing locked behind it.
    void cada_operacion_ve_el_fichero_actual() {
        const QString ruta = entorno_.crearBaseDatosSql("v.mdb", "CREATE TABLE V (N TEXT); INSERT INTO V VALUES ('uno');");
        const QString otro = entorno_.crearBaseDatosSql("otro.mdb", "CREATE TABLE V (N TEXT); INSERT INTO V VALUES ('dos');");
        QCOMPARE(ConexionBD(ruta).valor("SELECT N FROM V").toString(), QString("uno"));
        // Another program writes.
        QVERIFY(escribeOtroPrograma(ruta, "UPDATE V SET N = 'tres'"));
        QCOMPARE(ConexionBD(ruta).valor("SELECT N FROM V").toString(), QString("tres"));
        // The file is replaced by another one (a restored copy).
        QVERIFY(QFile::remove(ruta));
        QVERIFY(QFile::copy(otro, ruta));
        QCOMPARE(ConexionBD(ruta).valor("SELECT N FROM V").toString(), QString("dos"));
        // The file is overwritten in place, keeping its inode.
        QFile origen(entorno_.crearBaseDatosSql("cuatro.mdb", "CREATE TABLE V (N TEXT); INSERT INTO V VALUES ('cuatro');"));
        QVERIFY(origen.open(QIODevice::ReadOnly));
        QFile destino(ruta);
        QVERIFY(destino.open(QIODevice::ReadWrite | QIODevice::Truncate));
        destino.write(origen.readAll());
        destino.close();
        QCOMPARE(ConexionBD(ruta).valor("SELECT N FROM V").toString(), QString("cuatro"));
        // The file is gone.
        QVERIFY(QFile::remove(ruta));
        QVERIFY_THROWS_EXCEPTION(ErrorBD, ConexionBD{ruta});
    }

    void nada_queda_bloqueado_entre_operaciones() {
        const QString ruta = entorno_.crearBaseDatosSql("b.mdb", "CREATE TABLE B (N INTEGER); INSERT INTO B VALUES (1),(2);");
        {
            ConexionBD bd(ruta);
            bd.ejecutar("BEGIN IMMEDIATE");  // never committed
            bd.ejecutar("INSERT INTO B VALUES (3)");
            QVERIFY(!escribeOtroPrograma(ruta, "INSERT INTO B VALUES (9)"));
        }
        QVERIFY(escribeOtroPrograma(ruta, "INSERT INTO B VALUES (4)"));
        {
            QSqlQuery q;
            {
                ConexionBD bd(ruta);
                q = bd.consulta("SELECT N FROM B");
                QVERIFY(q.next());  // a reading left half-way, its query kept beyond the operation
            }
            QVERIFY(escribeOtroPrograma(ruta, "INSERT INTO B VALUES (5)"));
        }
        ConexionBD bd(ruta);
        QCOMPARE(bd.valor("SELECT group_concat(N) FROM B").toString(), QString("1,2,4,5"));
    }

    // A read-only operation never writes, whatever handle serves it; writing works again after.
    void solo_lectura() {
        const QString ruta = entorno_.crearBaseDatosSql("l.mdb", "CREATE TABLE L (N INTEGER);");
        ConexionBD(ruta).ejecutar("INSERT INTO L VALUES (1)");
        {
            ConexionBD bd(ruta, true);
            QCOMPARE(bd.valor("SELECT COUNT(*) FROM L").toInt(), 1);
            QVERIFY_THROWS_EXCEPTION(ErrorBD, bd.ejecutar("INSERT INTO L VALUES (2)"));
        }
        ConexionBD(ruta).ejecutar("INSERT INTO L VALUES (3)");
        QCOMPARE(ConexionBD(ruta, true).valor("SELECT group_concat(N) FROM L").toString(), QString("1,3"));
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
