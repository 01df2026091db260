/*
 * Runs the carta store against a database that init() builds afresh for each test, then reads the
 * tables back to see what was written. Tests put together a CartaEnPantalla from cabecera() and
 * plato() lines, pass it to guardar or guardarComo, and compare rows flattened by filas(). The
 * keys in the expected values follow from the rows inserted in init(), so a change there moves the
 * numbers in the tests. Two tests install triggers that abort a write, to prove that a failed save
 * or price transfer leaves nothing behind.
 */
#include "cartas/almacen_carta.h"
#include "entorno.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "registro/filas_enlazadas.h"

#include <QSqlQuery>
#include <memory>
#include <optional>

using namespace cartas;
using namespace plataforma;

namespace {

// Joins the values of each row with "|", so a whole result compares with one QStringList. A NULL
// comes out as an empty piece, and columnas has to match the number of columns in the SELECT.
QStringList filas(ConexionBD& bd, const QString& sql, int columnas) {
    QStringList r;
    QSqlQuery q = bd.consulta(sql);
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < columnas; ++i) c << q.value(i).toString();
        r << c.join("|");
    }
    return r;
}

LineaCarta cabecera(const QString& t) {
    LineaCarta l;
    l.cabecera = true;
    l.texto = t;
    return l;
}
// Factor and percentage are text with a decimal comma, as on screen. A percentage left null is
// stored as 0.
LineaCarta plato(qint64 id, const QString& factor = "1", const QString& porcentaje = QString()) {
    LineaCarta l;
    l.idFicha = id;
    l.factor = factor;
    l.porcentaje = porcentaje;
    return l;
}

}  // namespace

// The carta's storage: keys, classification places, one transaction per save, save-as, delete
// and price transfer.
class PruebaAlmacenCarta : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;
    // The stores are called as a save calls them: one collects what they leave out.
    std::optional<registro::FilasSinRegistro> recogida_;

private slots:
    // The highest line key is 205 and belongs to carta 3, so the next line saved gets 206
    // whichever carta it is for. Sheet 45 has an empty name, which transferencia() depends on.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
        EntornoPrueba::ejecutarSql(
            bd_, "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (3, 'VERANO 2025', '2025-06-01'), (4, 'Otoño', "
                 "'2025-09-01');"
                 "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) "
                 "VALUES (205, 3, 9, 'POSTRES', 1, 0, 1), (204, 4, 8, 'POSTRES', 1, 0, 1);"
                 "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA, PRECIOVENTA) VALUES (31, 'A', 5), (44, 'B', 6), "
                 "(45, '', 1)");
        recogida_.emplace();
    }
    void cleanup() { recogida_.reset(); }

    void guardar_ordenes_y_claves() {
        CartaEnPantalla c;
        c.nombre = "Otoño";
        c.fecha = "20/11/2023";
        // A dish belongs to the last heading above it, and orden is the position of that heading:
        // 31 and 44 get 1, 45 gets 2 and the second 31 gets 3. Sheet 31 stands under two headings
        // and keeps a row for each.
        c.lineas = {cabecera("sopas"), plato(31, "1", "40,000"), plato(44, "1,5"), cabecera("ARROCES"), plato(45),
                    cabecera("CARNES"), plato(31, "2", "12,5")};
        const qint64 id = AlmacenCartas::guardar(bd_, 4, c);
        QCOMPARE(id, 4);
        ConexionBD bd(bd_);
        // The old row 204 is replaced, headings are stored in capitals, and "1,5" and "12,5"
        // become 1.5 and 12.5.
        QCOMPARE(filas(bd, "SELECT IdMenuficha, idficha, clasif, factorescandallo, Porcen, orden FROM Carta_fichas "
                           "WHERE IdMenu = 4 ORDER BY IdMenuficha", 6),
                 QStringList({"206|31|SOPAS|1|40|1", "207|44|SOPAS|1.5|0|1", "208|45|ARROCES|1|0|2",
                              "209|31|CARNES|2|12.5|3"}));
        QCOMPARE(bd.valor("SELECT Fecha FROM Carta WHERE IdMenu = 4").toString(), QString("2023-11-20"));
        // Removed lines are not written; a removed heading still counts.
        LineaCarta quitada = plato(44);
        quitada.quitada = true;
        LineaCarta cabQuitada = cabecera("X");
        cabQuitada.quitada = true;
        // X takes place 1 although it is removed, so Y is stored with orden 2, and dish 44 leaves
        // no row.
        c.lineas = {cabQuitada, quitada, cabecera("Y"), plato(31)};
        AlmacenCartas::guardar(bd_, 4, c);
        // The rewritten line takes a key never given before.
        QCOMPARE(filas(bd, "SELECT IdMenuficha, clasif, orden FROM Carta_fichas WHERE IdMenu = 4", 3),
                 QStringList({"210|Y|2"}));
        QCOMPARE(AlmacenCartas::lineas(bd, 4).size(), 1);
    }

    void clave_nueva_por_encima_de_los_controles() {
        // The control names carta 12, which has no row in Carta. A new key must pass the highest
        // of both tables, max(4, 12) + 1 = 13, or the old control would end up attached to the new
        // carta.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO Control_raciones (Fecha, Id_Carta) VALUES ('2025-01-01', 12)");
        CartaEnPantalla c;
        c.nombre = "Invierno";
        c.fecha = "01/12/2025";
        QCOMPARE(AlmacenCartas::guardar(bd_, 0, c), 13);
        ConexionBD bd(bd_);
        QCOMPARE(AlmacenCartas::nuevaClave(bd), 14);
    }

    void nombres_repetidos() {
        ConexionBD bd(bd_);
        // The last argument is the carta left out of the search, 0 for none. VERANO 2025 is carta
        // 3, so its name is taken for carta 4 but free for carta 3 itself.
        QVERIFY(AlmacenCartas::nombreOcupado(bd, "verano 2025", 0));
        QVERIFY(AlmacenCartas::nombreOcupado(bd, "  Verano 2025 ", 4));
        QVERIFY(!AlmacenCartas::nombreOcupado(bd, "verano 2025", 3));
        CartaEnPantalla c;
        c.fecha = "01/06/2025";
        c.lineas = {cabecera("A"), plato(31)};
        // A result of 0 means the name was taken and no carta was written: the next save still
        // gets key 5.
        QCOMPARE(AlmacenCartas::guardarComo(bd_, "verano 2025", c), 0);
        const qint64 nuevo = AlmacenCartas::guardarComo(bd_, " copia ", c);
        QCOMPARE(nuevo, 5);
        QCOMPARE(bd.valor("SELECT nombre FROM Carta WHERE IdMenu = 5").toString(), QString("COPIA"));
        QCOMPARE(bd.valor("SELECT count(*) FROM Carta_fichas WHERE IdMenu = 5").toInt(), 1);
    }

    void comprobaciones() {
        CartaEnPantalla c;
        // An untouched date mask counts as an empty date. comprobarComo does not ask for the name,
        // because guardarComo receives it as an argument of its own.
        c.fecha = "__/__/____";
        const AlmacenCartas::Aviso a = AlmacenCartas::comprobar(c);
        QCOMPARE(a.titulo, QString("Campos obligatorios"));
        QCOMPARE(a.texto, QString("Los siguientes campos son obligatorios:\n\n   - Nombre de la Carta\n   - Fecha"));
        QCOMPARE(AlmacenCartas::comprobarComo(c).texto, QString("Los siguientes campos deben estar rellenados:\n\n   - Fecha"));
        c.nombre = "x";
        // With both fields filled the check moves on to the date itself, and February has no day
        // 31.
        c.fecha = "31/02/2025";
        QCOMPARE(AlmacenCartas::comprobar(c).texto, QString("Fecha incorrecta"));
    }

    void fallo_a_mitad_del_guardado() {
        // A sheet that exists: a dish of a sheet that does not is left out before its insert.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA, RB) VALUES (666, 'FALLO', 0);"
                                        "CREATE TRIGGER falla BEFORE INSERT ON Carta_fichas WHEN NEW.idficha = 666 "
                                        "BEGIN SELECT RAISE(ABORT, 'fallo forzado'); END;");
        CartaEnPantalla c;
        c.nombre = "Cambiada";
        c.fecha = "01/01/2026";
        c.lineas = {cabecera("A"), plato(31), plato(666)};
        QVERIFY_THROWS_EXCEPTION(ErrorBD, AlmacenCartas::guardar(bd_, 4, c));
        ConexionBD bd(bd_);
        QCOMPARE(filas(bd, "SELECT IdMenuficha, idficha FROM Carta_fichas ORDER BY 1", 2),
                 QStringList({"204|8", "205|9"}));
        QCOMPARE(bd.valor("SELECT nombre FROM Carta WHERE IdMenu = 4").toString(), QString("Otoño"));
    }

    void transferencia() {
        // The result counts the sheets written: 31 and 44. Sheet 45 has no name and keeps its
        // price of 1, and 99 does not exist.
        QCOMPARE(Transferir_PVP(bd_, {{31, 7.5}, {44, 8}, {45, 9}, {99, 1}}), 2);
        ConexionBD bd(bd_);
        QCOMPARE(filas(bd, "SELECT IDFICHA, PRECIOVENTA FROM FICHASPRODUCCION WHERE IDFICHA > 0 ORDER BY 1", 2),
                 QStringList({"31|7.5", "44|8", "45|1"}));
        EntornoPrueba::ejecutarSql(bd_, "CREATE TRIGGER falla BEFORE UPDATE ON FICHASPRODUCCION WHEN NEW.IDFICHA = 44 "
                                        "BEGIN SELECT RAISE(ABORT, 'fallo forzado'); END;");
        // Sheet 31 precedes the failing 44 in the list; its price staying at 7.5 instead of 1
        // shows that the transfer is undone as a whole.
        QVERIFY_THROWS_EXCEPTION(ErrorBD, Transferir_PVP(bd_, {{31, 1}, {44, 2}}));
        QCOMPARE(filas(bd, "SELECT IDFICHA, PRECIOVENTA FROM FICHASPRODUCCION WHERE IDFICHA > 0 ORDER BY 1", 2),
                 QStringList({"31|7.5", "44|8", "45|1"}));
    }

    void borrar() {
        ConexionBD bd(bd_);
        {
            // borrar works on the caller's connection, and here the caller opens and confirms the
            // transaction around it.
            Transaccion t(bd);
            QVERIFY(AlmacenCartas::borrar(bd, 4));
            t.confirmar();
        }
        QCOMPARE(bd.valor("SELECT count(*) FROM Carta_fichas WHERE IdMenu = 4").toInt(), 0);
        // With the carta gone, a second delete reports false instead of throwing.
        QVERIFY(!AlmacenCartas::borrar(bd, 4));
    }
};

PRUEBA_MAIN(PruebaAlmacenCarta)
#include "prueba_almacen_carta.moc"
