/*
 * Tests that drive the menu code against a new database for each test run: menus are saved,
 * copied, deleted and read back, and the lookups, costs, printed height and grids are compared
 * with values worked out by hand. Before each run, init builds the database, loads the fixture
 * sheets, wines and clients and creates the collector that the saves expect; cleanup drops that
 * collector afterwards. The save tests share one example menu and check the stored rows with plain
 * SQL. The grid tests need no database, as they are loaded from literal rows and their cells,
 * ticks and editors are read directly.
 */
#include "entorno.h"
#include "guion.h"
#include "menus/almacen_menu.h"
#include "menus/altura_menu.h"
#include "menus/consultas_menu.h"
#include "menus/coste_menu.h"
#include "menus/rejillas_menu.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "registro/filas_enlazadas.h"
#include "shell/globales.h"

#include <QLineEdit>
#include <QSignalSpy>
#include "shell/rejilla.h"
#include <QSqlQuery>
#include <cstring>
#include <memory>
#include <optional>

using namespace plataforma;
using namespace menus;

namespace {

// Sheets: 10 costs 7,00 for 4 portions, 11 costs 5,00 for 3, 12 has 0 portions, 13 empty portions.
const QString kFichas =
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(1, 'P1', 'kg', 7, 1), (2, 'P2', 'kg', 5, 2);"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, RB) VALUES "
    "(10, 1001, 'Crema de calabaza', 4, 0), (11, 1002, 'Lubina', 3, 0), (12, 1003, 'Sin raciones', 0, 0), "
    "(13, 1004, 'Raciones vacías', NULL, 0), (14, 1005, NULL, 2, 0);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
    "(10, 1, 1, '', 1), (11, 2, 1, '', 1), (12, 1, 1, '', 1), (13, 1, 1, '', 1);"
    "INSERT INTO Vinos (Idvino, nombre, volbotellas, preciocosto) VALUES (5, 'Rioja', '75 cl', 9.8), "
    "(8, 'Albariño', NULL, NULL);"
    "INSERT INTO CLIENTES (IdClientes, nombre, apellido1, apellido2) VALUES "
    "(1, 'María', NULL, 'Pérez'), (2, NULL, 'Ruiz', NULL), (3, 'Ana', 'Gil', ''), (4, 'ana', 'gil', NULL);";

// The leading true marks a heading; the remaining fields keep their defaults, so a heading carries
// no sheet and no factor.
FilaComposicion cabecera(const QString& t) { return {true, t}; }
// The factor is text with a decimal comma, as typed on screen, and quitada marks a dish taken off
// the menu that is still in the list.
FilaComposicion plato(qint64 id, const QString& f = "1", bool quitada = false) {
    return {false, QString(), id, f, quitada};
}

// Sheets 10 and 11 and wine 5 are repeated on purpose, so a save that merged equal dishes or equal
// wines would fail the row counts. The headings mix upper and lower case to show how they are
// stored.
Menu menuEjemplo() {
    Menu m;
    m.cabecera = {"Menú otoño", "07/04/2025", "45,50", "", 0};
    // Four dishes under three headings: a dish belongs to the last heading before it, so the order
    // of this list decides the stored classification.
    m.composicion = {cabecera("Aperitivos"), plato(10),       cabecera("CARNES"), plato(11, "1,5"),
                     plato(10, "2"),         cabecera("QUESOS"), plato(11)};
    m.vinos = {{5, "2"}, {8, "1"}, {5, "3"}};
    return m;
}

}  // namespace

// The menu store, the lookups, the costs, the what-if pair, the printed height and the grids'
// models, without the window.
class PruebaAlmacenMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // What ConexionBD and the stores take to reach the database of the current test; init gives it
    // a new value before each run.
    QString bd_;
    // The stores are called as a save calls them: one collects what they leave out.
    std::optional<registro::FilasSinRegistro> recogida_;

private slots:
    // Qt Test calls this before each test function and again before each row of a data-driven one,
    // so no test sees rows another has saved. That is why the first menu can be expected to get
    // key 1.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
        EntornoPrueba::ejecutarSql(bd_, kFichas);
        // The grids put this symbol after their cost cells, and the expected texts such as "1,75
        // €" depend on it.
        shell::Simbolo_moneda = "€";
        recogida_.emplace();
    }
    // Runs after a failed test too, since a failed QCOMPARE merely returns from the test function,
    // so the collector never outlives its test.
    void cleanup() { recogida_.reset(); }

    // The row planted with key 118 belongs to another menu. The new dishes must then start at 119,
    // which shows that dish keys run on from the whole table and not from the menu being saved.
    void guardar_composicion_y_vinos() {
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha) VALUES (118, 99, 10)");
        const qint64 id = AlmacenMenus::guardar(bd_, 0, menuEjemplo());
        QCOMPARE(id, 1);  // the first menu: key 1
        ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta("SELECT idmenuficha, idficha, clasif, factorescandallo, orden FROM menus_fichas "
                                  "WHERE idmenu = 1 ORDER BY idmenuficha");
        QStringList filas;
        while (q.next())
            filas << QString("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                   q.value(3).toString(), q.value(4).toString());
        // The last number is the place of the heading, not of the dish: both CARNES dishes have 2
        // and the QUESOS one 3. Headings are stored in capitals, and the typed factor "1,5"
        // becomes the number 1.5.
        QCOMPARE(filas, QStringList({"119 10 APERITIVOS 1 1", "120 11 CARNES 1.5 2", "121 10 CARNES 2 2",
                                     "122 11 QUESOS 1 3"}));
        QSqlQuery v = bd.consulta("SELECT IDVINO, COEFICIENTE, ORDEN FROM vino_ficha_SOLV WHERE idmenu = 1 ORDER BY ORDEN");
        QStringList vinos;
        while (v.next()) vinos << v.value(0).toString() + " " + v.value(1).toString() + " " + v.value(2).toString();
        // Wines, unlike dishes, are numbered one by one: the second entry of wine 5 keeps its own
        // row, with coefficient 3 and place 3.
        QCOMPARE(vinos, QStringList({"5 2 1", "8 1 2", "5 3 3"}));
        QSqlQuery c = bd.consulta("SELECT nombre, Fecha, coste, pax, idclientes FROM Menus WHERE IdMenu = 1");
        QVERIFY(c.next());
        QCOMPARE(c.value(0).toString(), QString("Menú otoño"));
        // The date typed as day/month/year is stored as year-month-day, and the price "45,50" as
        // the number 45.5.
        QCOMPARE(c.value(1).toString(), QString("2025-04-07"));
        QCOMPARE(c.value(2).toDouble(), 45.5);
        // The empty text and the 0 that close the example's header are stored as NULL, not as an
        // empty text or a zero.
        QVERIFY(c.value(3).isNull());
        QVERIFY(c.value(4).isNull());
        // Read back in order.
        const QList<PlatoGuardado> p = AlmacenMenus::platos(bd, 1);
        QCOMPARE(p.size(), 4);
        // Index 1 is the second dish, the one with factor "1,5"; headings are not entries of their
        // own here, as the size of 4 shows.
        QCOMPARE(p[1].clasif, QString("CARNES"));
        QCOMPARE(p[1].factor, 1.5);
    }

    void quitadas_y_cabeceras_ocultas() {
        Menu m = menuEjemplo();
        // A removed dish is not written; a hidden heading still counts for the places.
        m.composicion = {cabecera("A"), plato(10, "1", true), {true, "B", 0, {}, true}, plato(11)};
        // A removed wine takes no place, so wine 8 is stored with ORDEN 1. Its coefficient "2,4"
        // is stored as the whole number 2.
        m.vinos = {{5, "2", true}, {8, "2,4"}};
        AlmacenMenus::guardar(bd_, 0, m);
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT count(*) FROM menus_fichas WHERE idmenu = 1").toInt(), 1);
        // Sheet 11 stands under B, the second heading. Neither the loss of A's only dish nor B
        // being hidden changes that count, so its place is 2.
        QCOMPARE(bd.valor("SELECT orden FROM menus_fichas WHERE idmenu = 1").toInt(), 2);
        QCOMPARE(bd.valor("SELECT clasif FROM menus_fichas WHERE idmenu = 1").toString(), QString("B"));
        QCOMPARE(bd.valor("SELECT COEFICIENTE || '/' || ORDEN FROM vino_ficha_SOLV WHERE idmenu = 1").toString(),
                 QString("2/1"));
    }

    // The first save must come before the trigger is created, or it would fail as well and leave
    // nothing to compare with.
    void fallo_deja_lo_anterior() {
        const qint64 id = AlmacenMenus::guardar(bd_, 0, menuEjemplo());
        // A failure after the old dishes were deleted: everything rolls back.
        EntornoPrueba::ejecutarSql(bd_, "CREATE TRIGGER falla BEFORE INSERT ON vino_ficha_SOLV "
                                        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
        // The second version differs in name and dishes, so any part of it that survived the
        // failure would show: it has one dish where the stored menu has four.
        Menu m = menuEjemplo();
        m.cabecera.nombre = "Otro nombre";
        m.composicion = {cabecera("NADA"), plato(11)};
        bool fallo = false;
        try {
            AlmacenMenus::guardar(bd_, id, m);
        } catch (const ErrorBD&) {
            fallo = true;
        }
        QVERIFY(fallo);
        ConexionBD bd(bd_);
        // The three tables are checked apart because the save writes to each of them; a rollback
        // that missed one would leave the menu half old and half new.
        QCOMPARE(bd.valor("SELECT count(*) FROM menus_fichas WHERE idmenu = ?", {id}).toInt(), 4);
        QCOMPARE(bd.valor("SELECT count(*) FROM vino_ficha_SOLV WHERE idmenu = ?", {id}).toInt(), 3);
        QCOMPARE(bd.valor("SELECT nombre FROM Menus WHERE IdMenu = ?", {id}).toString(), QString("Menú otoño"));
    }

    void borrar_y_guardar_como() {
        // Turns a database error into a test failure that shows the error's own text.
        try {
        const qint64 id = AlmacenMenus::guardar(bd_, 0, menuEjemplo());
        // The name for the copy loses its outer blanks and is put in capitals, accents included.
        // The copy takes the next key and leaves the first menu in place.
        const qint64 copia = AlmacenMenus::guardarComo(bd_, "  menú copia ", menuEjemplo());
        QCOMPARE(copia, id + 1);
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT nombre FROM Menus WHERE IdMenu = ?", {copia}).toString(), QString("MENÚ COPIA"));
        // Names are compared without regard to case, also for Ú and Ñ. The last argument is the
        // key of a menu to leave out, so a menu does not clash with its own name; 0 leaves out
        // none.
        QVERIFY(AlmacenMenus::nombreOcupado(bd, "MENÚ OTOÑO", 0));
        QVERIFY(!AlmacenMenus::nombreOcupado(bd, "menú otoño", id));
        {
            // borrar works on the caller's connection and the caller confirms the transaction. The
            // inner block ends that transaction before the counts below are read.
            Transaccion t(bd);
            QVERIFY(AlmacenMenus::borrar(bd, id));
            t.confirmar();
        }
        // Each text holds a table and its key column, so that adding " = ?" completes the
        // condition; the header, the dishes and the wines must all be gone.
        for (const char* tabla : {"Menus WHERE IdMenu", "menus_fichas WHERE idmenu", "vino_ficha_SOLV WHERE idmenu"})
            QCOMPARE(bd.valor(QString("SELECT count(*) FROM %1 = ?").arg(tabla), {id}).toInt(), 0);
        // The copy owns its dish rows, so deleting the menu it came from leaves its four in place.
        QCOMPARE(bd.valor("SELECT count(*) FROM menus_fichas WHERE idmenu = ?", {copia}).toInt(), 4);
        } catch (const ErrorBD& e) {
            QFAIL(qPrintable(e.texto()));
        }
    }

    // The last column is the title of the expected message; an empty one means the header is
    // accepted.
    void comprobaciones_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("sin precio") << "Menú" << "07/04/2025" << "" << "Campos obligatorios";
        // A date box with nothing but its mask, "__/__/____" or "//", counts as empty and so as a
        // missing field. One begun and left unfinished, such as "12//", counts as a wrong date.
        QTest::newRow("sin fecha") << "Menú" << "__/__/____" << "10" << "Campos obligatorios";
        QTest::newRow("caja de fecha vacía") << "Menú" << "//" << "10" << "Campos obligatorios";
        QTest::newRow("fecha a medias") << "Menú" << "12//" << "10" << "Error";
        QTest::newRow("sin nombre") << "  " << "07/04/2025" << "10" << "Campos obligatorios";
        QTest::newRow("mes 13") << "Menú" << "10/13/2005" << "10" << "Error";
        // 2024 is a leap year, so 29 February passes, while month 13 in the row above does not.
        QTest::newRow("bien") << "Menú" << "29/02/2024" << "10" << "";
    }
    void comprobaciones() {
        QFETCH(QString, nombre);
        QFETCH(QString, fecha);
        QFETCH(QString, precio);
        QFETCH(QString, titulo);
        const auto a = AlmacenMenus::comprobarCabecera({nombre, fecha, precio, "", 0});
        QCOMPARE(a.titulo, titulo);
        // "Guardar como" tells an empty date from a wrong one the same way.
        const auto como = AlmacenMenus::comprobarCabeceraComo({nombre, fecha, precio, "", 0});
        // The trimmed comparison leaves out the row whose name is two blanks: nothing is asserted
        // about how the "Guardar como" check answers it. The accepted row has no assertion on that
        // check either.
        if (titulo == "Campos obligatorios" && nombre.trimmed() == nombre)
            QCOMPARE(como.titulo, kTituloGuardarComo);
        else if (titulo == "Error")
            QCOMPARE(como.texto, QString("Fecha incorrecta"));
        // The text names the three required fields whichever one is missing, so it is the same for
        // each row of this kind.
        if (titulo == "Campos obligatorios")
            QCOMPARE(a.texto, QString("Los siguientes campos son obligatorios:\n\n   - Nombre del Menú\n   - Fecha\n"
                                      "   - Precio de Venta (PVP)"));
    }

    // Gathers name, result and expected value for each lookup and compares them at the end. A
    // missing sheet, wine or client gives a single blank, not an empty text, and the callers'
    // expected values rely on that difference.
    void consultas() {
        struct Caso {
            QString nombre, obtenido, esperado;
        };
        QList<Caso> casos;
        auto caso = [&](const QString& n, const QString& obtenido, const QString& esperado) {
            casos.append({n, obtenido, esperado});
        };
        ConexionBD bd(bd_);
        // Shared by the wine cases on purpose: wine 8 is read after wine 5, so "-" and 0 prove
        // that the call overwrites the volume and price left from before.
        DatosVino d;
        caso("ficha", Nombre_Ficha(bd, 10), "Crema de calabaza");
        caso("ficha que falta", Nombre_Ficha(bd, 99), " ");
        auto vino = [&](qint64 id) {
            // The call stands in its own statement because it fills d. Inside the expression
            // below, d could be read before the call had run.
            const QString n = Nombre_Vino(bd, id, &d);
            return n + "|" + d.volumen + "|" + QString::number(d.precio);
        };
        caso("vino", vino(5), "Rioja|75 cl|9.8");
        caso("vino sin volumen", vino(8), "Albariño|-|0");
        caso("vino que falta", vino(99), " |-|0");
        // The missing first surname leaves no double blank: the parts that exist are joined by
        // one.
        caso("cliente", Nombre_Cliente(bd, 1), "María Pérez");
        caso("solo apellido", Nombre_Cliente(bd, 2), "Ruiz");
        caso("cliente 0", Nombre_Cliente(bd, 0), " ");
        caso("cliente que falta", Nombre_Cliente(bd, 77), " ");
        // "N" looks the key up as a number and "T" as text. The text search ignores case and outer
        // blanks, so "  RIOJA " finds wine 5.
        caso("Valor_tabla N", Valor_tabla(bd, "Vinos", "Idvino", "N", "5", "volbotellas"), "75 cl");
        caso("Valor_tabla T", Valor_tabla(bd, "vinos", "nombre", "T", "  RIOJA ", "Idvino"), "5");
        // A null value, an empty key, and a table or column name that is not accepted give the
        // same empty text, so the caller cannot tell them apart by the result.
        caso("Valor_tabla nulo", Valor_tabla(bd, "Vinos", "Idvino", "N", "8", "preciocosto"), "");
        caso("Valor_tabla vacío", Valor_tabla(bd, "Vinos", "Idvino", "N", "", "nombre"), "");
        caso("Valor_tabla tabla ajena", Valor_tabla(bd, "sqlite_master", "name", "T", "Menus", "sql"), "");
        caso("Valor_tabla columna ajena", Valor_tabla(bd, "Vinos", "nombre) OR (1", "T", "x", "nombre"), "");
        caso("Ultimo_Id vacío", QString::number(Ultimo_Id(bd)), "0");
        caso("Ultimo_Id_Menu vacío", QString::number(Ultimo_Id_Menu(bd)), "0");
        // Stops at the first mismatch, and the message names the case with what was obtained and
        // expected.
        for (const Caso& c : casos) QVERIFY2(c.obtenido == c.esperado, qPrintable(QString("%1: «%2» en vez de «%3»").arg(c.nombre, c.obtenido, c.esperado)));
    }

    void clientes_en_orden() {
        ConexionBD bd(bd_);
        // Pairs of key and name, ordered by the name shown and not by key: 3, 4, 1, 2. Clients 3
        // and 4 read alike because an empty second surname and a null one both drop out.
        const auto c = clientesMenu(bd);
        QStringList nombres;
        for (const auto& x : c) nombres << x.second + "=" + QString::number(x.first);
        // Two clients of one name (case aside) say their keys.
        QCOMPARE(nombres, QStringList({"Ana Gil (nº 3)=3", "ana gil (nº 4)=4", "María Pérez=1", "Ruiz=2"}));
    }

    void nombres_de_la_lista_como_los_del_cliente() {
        // Blanks of every kind around the parts (a paste leaves tabs, no-break spaces, ideographic
        // spaces), parts empty, blank or missing: the list names each client as its name reads
        // everywhere else (nombreMostradoCliente).
        EntornoPrueba::ejecutarSql(
            bd_, QString::fromUtf8(
                     "INSERT INTO CLIENTES (IdClientes, nombre, apellido1, apellido2) VALUES "
                     "(20, char(9) || 'Luis' || char(160), char(12288) || 'Mora  ', ' '), "
                     "(21, '   ', char(8232) || 'Sanz', char(10) || 'Ortega' || char(13)), "
                     "(22, 'Eva' || char(9) || 'María', NULL, char(8239)), (23, NULL, char(12288) || 'Sol', NULL), "
                     "(24, 'Íñigo ', '', 'de la  Fuente' || char(133));"));
        ConexionBD bd(bd_);
        QHash<qint64, QString> esperados;
        // Key 0 stands for no client, as in the Nombre_Cliente cases, so it is kept out of the
        // expected names.
        QSqlQuery q = bd.consulta("SELECT IDCLIENTES, nombre, apellido1, apellido2 FROM CLIENTES WHERE IDCLIENTES <> 0");
        while (q.next())
            esperados.insert(q.value(0).toLongLong(),
                             nombreMostradoCliente(q.value(1).toString(), q.value(2).toString(), q.value(3).toString()));
        const auto lista = clientesMenu(bd);
        QCOMPARE(lista.size(), esperados.size());
        int comparados = 0;
        for (const auto& [id, nombre] : lista) {
            // Namesakes carry their key after the name (clientes_en_orden).
            const QString sinClave = nombre.endsWith(QString(" (nº %1)").arg(id)) ? nombre.chopped(QString(" (nº %1)").arg(id).size()) : nombre;
            QCOMPARE(sinClave, esperados.value(id));
            ++comparados;
        }
        // The fixture's four clients plus the five added here; the count proves that the loop did
        // compare names and was not run over an empty list.
        QCOMPARE(comparados, 9);
    }

    // The cost of a portion is the sum of quantity × average purchase price over the sheet's
    // lines, divided by its portions: 1 × 7 / 4 = 1,75. The casts match the declared column types,
    // which QFETCH requires.
    void costo_ficha_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<double>("coste");
        QTest::addColumn<int>("motivo");
        QTest::newRow("7,00 / 4") << qint64(10) << 1.75 << int(MotivoCosto::Ninguno);
        // The quotient is kept whole, not rounded to cents; rounding belongs to the grid.
        QTest::newRow("5,00 / 3") << qint64(11) << 5.0 / 3 << int(MotivoCosto::Ninguno);
        QTest::newRow("0 raciones") << qint64(12) << 0.0 << int(MotivoCosto::RacionesCero);
        QTest::newRow("raciones vacías") << qint64(13) << 0.0 << int(MotivoCosto::RacionesVacias);
        // A sheet without lines costs 0 with no reason given, unlike one whose portions are 0 or
        // empty, where the reason explains the 0.
        QTest::newRow("sin líneas") << qint64(14) << 0.0 << int(MotivoCosto::Ninguno);
        QTest::newRow("no existe") << qint64(99) << 0.0 << int(MotivoCosto::NoExiste);
    }
    void costo_ficha() {
        QFETCH(qint64, id);
        QFETCH(double, coste);
        QFETCH(int, motivo);
        ConexionBD bd(bd_);
        const CostoFicha c = Costo_ficha(bd, id);
        QCOMPARE(c.coste, coste);
        QCOMPARE(int(c.motivo), motivo);
        QCOMPARE(mensajeRacionesVacias("X"),
                 QString("La Ficha 'X' no se tendrá en cuenta en el Coste Total del menú ya que el Nº de raciones es 0"));
    }

    void costes_en_una_lectura() {
        // The batch costing of many dishes gives, bit for bit, what costing each alone gives:
        // sheets without lines, lines of a removed or gone product, shared sheets, sale prices
        // stored as number, text or null, unreadable portions, and more sheets than one reading holds.
        EntornoPrueba::ejecutarSql(
            bd_,
            "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
            "(3, 'Quitado', 'kg', 9, 0), (4, 'P4', 'kg', 0.2, 4), (5, 'P5', 'l', 0.3, 5), (6, 'Sin precio', 'u', NULL, 6);"
            "UPDATE FICHASPRODUCCION SET PRECIOVENTA = 12.5 WHERE IDFICHA = 10;"
            "UPDATE FICHASPRODUCCION SET PRECIOVENTA = '9,90' WHERE IDFICHA = 11;"
            "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, RB) VALUES "
            "(15, 1006, 'Con producto quitado', 2, 0, 0), (16, 1007, 'Decimales', 3, 7.25, 0), "
            "(17, 1008, 'Raciones texto', 'dos', NULL, 0), (18, 1009, 'Raciones 2,6', 2.6, NULL, 0), "
            "(19, 1010, 'Receta base', 1, NULL, 1);"
            "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
            "(16, 5, 0.7, 'B', 2), (15, 3, 2, '', 1), (16, 4, 0.1, 'A', 1), (15, 77, 1, '', 1), (16, 5, NULL, 'A', 1), "
            "(15, 1, 0.5, '', 2), (16, 6, 3, 'B', 2), (16, 4, 0.3, 'A', 1), (17, 1, 1, '', 1), (18, 2, 1.3, '', 1), "
            "(19, 1, 1, '', 1);");
        // Repeated keys, missing ones (99, -1 and the 600 from 200 to 799) and an order that is
        // not ascending, so the result cannot depend on how the list is split or sorted.
        QList<qint64> ids = {16, 10, 11, 10, 12, 13, 14, 15, 99, 17, 18, 19, 11};
        for (qint64 id = 200; id < 800; ++id) ids << id;
        ids << 16 << 10 << -1;
        ConexionBD bd(bd_);
        const QHash<qint64, CostoFicha> lote = Costos_fichas(bd, ids);
        // Thirteen keys less the repeated 10 and 11, plus the 600, plus -1: 612 entries. The final
        // 16 and 10 add none, and keys without a sheet do get an entry.
        QCOMPARE(lote.size(), 13 - 2 + 600 + 1);
        for (qint64 id : ids) {
            // Checked first because reading a missing key from a constant QHash gives a default
            // value, which could pass for a real cost of 0.
            QVERIFY2(lote.contains(id), qPrintable(QString::number(id)));
            const CostoFicha uno = Costo_ficha(bd, id);
            const CostoFicha& c = lote[id];
            const QString donde = "ficha " + QString::number(id);
            // Compares the bytes, since QCOMPARE lets doubles differ slightly. Floating-point sums
            // depend on the order of their terms, so the batch must add a sheet's lines in the
            // same order as the single costing.
            QVERIFY2(std::memcmp(&c.coste, &uno.coste, sizeof(double)) == 0,
                     qPrintable(donde + QString(": %1 en vez de %2").arg(c.coste, 0, 'g', 17).arg(uno.coste, 0, 'g', 17)));
            QVERIFY2(c.motivo == uno.motivo, qPrintable(donde));
            QVERIFY2(c.nombre == uno.nombre && c.nombreFicha == uno.nombreFicha, qPrintable(donde));
            // Type, nullness and value are compared apart because two QVariants of different
            // numeric types can be equal, and a price stored as text must stay text.
            QVERIFY2(c.precioVenta.typeId() == uno.precioVenta.typeId() &&
                         c.precioVenta.isNull() == uno.precioVenta.isNull() && c.precioVenta == uno.precioVenta,
                     qPrintable(donde));
        }
        // By hand: 7 × 0,5 (the removed and the gone product count 0) ÷ 2; in orden, then key
        // order, 0,1 × 0,2 + 0 × 0,3 + 0,3 × 0,2 + 0,7 × 0,3 + 3 × 0 over 3 portions; 1,3 × 5 over
        // CLng(2,6) = 3 portions.
        QCOMPARE(lote[15].coste, 1.75);
        QCOMPARE(lote[16].coste, (0.1 * 0.2 + 0.0 * 0.3 + 0.3 * 0.2 + 0.7 * 0.3 + 3 * 0.0) / 3);
        QCOMPARE(lote[18].coste, 1.3 * 5 / 3);
        // Portions that cannot be read as a number, here 'dos', count as 0 and not as empty.
        QCOMPARE(int(lote[17].motivo), int(MotivoCosto::RacionesCero));
        QCOMPARE(lote[10].precioVenta.toDouble(), 12.5);
        QCOMPARE(lote[11].precioVenta.toString(), QString("9,90"));
        QCOMPARE(int(lote[500].motivo), int(MotivoCosto::NoExiste));
        QVERIFY(Costos_fichas(bd, {}).isEmpty());
    }

    // "pvp" rows give a sale price and expect the percentage, cost ÷ price × 100: 36 ÷ 120 gives
    // 30,00. "pct" rows give a percentage and expect the price: 36 ÷ 40 × 100 gives 90,00.
    void jugar_data() {
        QTest::addColumn<QString>("coste");
        QTest::addColumn<QString>("pvp");
        QTest::addColumn<QString>("porcentaje");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("PVP 120") << "36,00" << "120" << "" << "pvp" << "30,00";
        QTest::newRow("40 %") << "36,00" << "120" << "40" << "pct" << "90,00";
        QTest::newRow("45 / 90") << "45,00" << "90" << "" << "pvp" << "50,00";
        QTest::newRow("25 %") << "45,00" << "90" << "25" << "pct" << "180,00";
        // A price of 0 empties the percentage, whereas an empty price leaves the former 50,00
        // standing.
        QTest::newRow("PVP 0 vacía") << "45,00" << "0" << "50,00" << "pvp" << "";
        QTest::newRow("PVP vacío") << "45,00" << "" << "50,00" << "pvp" << "50,00";
        // With a percentage of 0 or empty, or a cost of 0, the price comes back just as it was
        // typed, "90" and not "90,00".
        QTest::newRow("0 % nada") << "45,00" << "90" << "0" << "pct" << "90";
        QTest::newRow("% vacío nada") << "45,00" << "90" << "" << "pct" << "90";
        QTest::newRow("coste 0 nada") << "0,00" << "90" << "25" << "pct" << "90";
        // A lone separator is read as a price of 1, so 45 ÷ 1 × 100 gives 4.500,00.
        QTest::newRow("separador es 1") << "45,00" << "," << "" << "pvp" << "4.500,00";
    }
    void jugar() {
        QFETCH(QString, coste);
        QFETCH(QString, pvp);
        QFETCH(QString, porcentaje);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        if (campo == "pvp") {
            QString reescrito;
            QString pct = JugarMenu::desdePvp(coste, pvp, porcentaje, &reescrito);
            // A text in reescrito replaces what the price box held, so the percentage is asked for
            // again with it, as the new content of the box.
            if (!reescrito.isEmpty()) {
                QCOMPARE(reescrito, QString("1"));
                pct = JugarMenu::desdePvp(coste, reescrito, porcentaje);
            }
            QCOMPARE(pct, esperado);
        } else {
            QCOMPARE(JugarMenu::desdePorcentaje(coste, porcentaje, pvp), esperado);
        }
    }

    void altura() {
        // 4 dishes in 2 classifications, wines 5, 8, 5; a measure of h = 200 per line of 20
        // characters.
        const int h = 200;
        // Rounds up to whole lines of 20 characters: 17 characters give (17 + 19) / 20 = 1 line,
        // 32 give 2. The assertion, active in debug builds, checks the width the height code
        // passes.
        MedidaTexto medir = [](const QString& t, int ancho) {
            Q_ASSERT(ancho == 5280);
            return int(200 * ((t.size() + 19) / 20));
        };
        Menu m = menuEjemplo();
        m.composicion = {cabecera("A"), plato(10), plato(11), cabecera("B"), plato(12), plato(10)};
        m.vinos = {{5, "1"}, {8, "1"}, {5, "1"}};
        const qint64 id = AlmacenMenus::guardar(bd_, 0, m);
        ConexionBD bd(bd_);
        // 500 + 700 + 1820 + 4 × 380 = 4540. The 500 is what remains for a menu without rows, as
        // the call with key 777 shows.
        QCOMPARE(Mirar_Altura(bd, id, medir), 500L + 700 + 1820 + 4 * (h + 180));
        // The height is also left in this global, besides being returned.
        QCOMPARE(shell::Altura_menu, 500L + 700 + 1820 + 4 * (h + 180));
        // A two-line name adds h; a nameless sheet is measured as "-".
        EntornoPrueba::ejecutarSql(bd_, "UPDATE FICHASPRODUCCION SET NOMBREFICHA = 'Crema de calabaza asada al horno' "
                                        "WHERE IDFICHA = 11");
        // The new name of sheet 11 has 32 characters, so its one dish grows from 200 to 400 and
        // the total to 4740.
        QCOMPARE(Mirar_Altura(bd, id, medir), 500L + 700 + 1820 + 4 * (h + 180) + h);
        QStringList medidos;
        // Stands in for the measure to record which texts are asked for; the 0 it returns makes
        // the heights of these calls meaningless.
        MedidaTexto anotar = [&](const QString& t, int) { medidos << t; return 0; };
        // (A save leaves out a dish whose sheet is gone: sheet 99's row is one a file already holds.)
        m.composicion = {cabecera("A"), plato(14)};
        const qint64 otro = AlmacenMenus::guardar(bd_, 0, m);
        EntornoPrueba::ejecutarSql(bd_, QString("INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, "
                                                "factorescandallo, orden) VALUES (900, %1, 99, 'A', 1, 1)")
                                            .arg(otro));
        Mirar_Altura(bd, otro, anotar);
        // One "-" is for sheet 14, whose name is null, and the other for sheet 99, which has no
        // record.
        QCOMPARE(medidos, QStringList({"-", "-"}));
        QCOMPARE(Mirar_Altura(bd, 777, anotar), 500L);
        // The real measure: a long name takes more lines than a short one.
        const MedidaTexto real = medidaMenuImpreso();
        const int una = real("Crema", 5280);
        QVERIFY(una > 100 && una < 400);
        // 192 characters against 5. The real measure is checked by ranges and proportion, not by
        // exact heights.
        const int larga = real(QString("Crema de calabaza asada ").repeated(8), 5280);
        QVERIFY2(larga > 2 * una, qPrintable(QString("%1 / %2").arg(larga).arg(una)));
    }

    // A confirmed number loses its trailing decimal zeros, and an empty text or a lone separator
    // becomes "0".
    void texto_confirmado_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("2,50") << "2,50" << "2,5";
        QTest::newRow("vacío") << "" << "0";
        QTest::newRow("coma sola") << "," << "0";
        QTest::newRow("punto solo") << "." << "0";
        QTest::newRow("entero") << "3" << "3";
    }
    void texto_confirmado() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(textoConfirmado(texto), esperado);
    }

    // Rows after loading: 0 titles, 1 APERITIVOS, 2 Crema, 3 CARNES, 4 Lubina, 5 Crema, 6 QUESOS,
    // 7 Lubina. The row numbers below follow from this and shift with each move or removal.
    void rejilla_platos() {
        RejillaPlatos r;
        r.cargar({{1, 10, "Crema", "APERITIVOS", "2", 1.75}, {2, 11, "Lubina", "CARNES", "3", 5.0 / 3},
                  {3, 10, "Crema", "CARNES", "1", 1.75}, {4, 11, "Lubina", "QUESOS", "1", 5.0 / 3}});
        QCOMPARE(r.rowCount(), 8);  // heading + 3 classification rows + 4 dishes
        QCOMPARE(r.item(1, kPNombre)->text(), QString("APERITIVOS"));
        // Just after loading, this cell shows the cost of one portion; calcularCoste then rewrites
        // it as factor × cost, here 3,50 €. This check must therefore come first.
        QCOMPARE(r.item(2, kPCoste)->text(), QString("1,75 €"));
        QCOMPARE(r.item(2, kPCosteRacion)->text(), QString("1,75"));
        // The portion cost is rounded to cents before multiplying: Lubina's 5 / 3 counts as 1,67,
        // so three make 5,01 and not 5,00. The total is 11,93.
        QCOMPARE(r.calcularCoste(), 2 * 1.75 + 3 * 1.67 + 1.75 + 1.67);
        QCOMPARE(r.item(2, kPCoste)->text(), QString("3,50 €"));
        QCOMPARE(r.item(4, kPCoste)->text(), QString("5,01 €"));
        // Moves stay within a classification.
        QVERIFY(r.alternar(4));  // Lubina, first of CARNES
        // Row 3, just above, is the CARNES heading, which a dish may not cross.
        QVERIFY(!r.subir());
        QVERIFY(r.bajar());
        QCOMPARE(r.item(5, kPNombre)->text(), QString("Lubina"));
        // The tick travels with the dish from row 4 to row 5, so the next move acts on the same
        // dish.
        QVERIFY(shell::esMarcada(&r, 5, 0) || r.item(5, 0)->text() == "1");
        QVERIFY(!r.bajar());  // last of CARNES
        QVERIFY(!r.alternar(1));  // a heading holds no tick
        // Removing APERITIVOS' only dish takes its heading along.
        r.alternar(5);
        r.alternar(2);
        // Lubina was unticked and Crema ticked just before, so the removal takes one dish, and
        // with its heading two rows: 8 becomes 6.
        QCOMPARE(r.marcadas(), 1);
        r.quitarMarcadas();
        QCOMPARE(r.rowCount(), 6);
        QCOMPARE(r.clasificaciones(), QStringList({"CARNES", "QUESOS"}));
        const auto c = r.composicion();
        // Two headings and three dishes; the title row is not part of the composition. Crema comes
        // before Lubina, as the move down left them.
        QCOMPARE(c.size(), 5);
        QVERIFY(c[0].cabecera);
        QCOMPARE(c[1].idFicha, 10);
        QCOMPARE(c[2].factor, QString("3"));
        // A dish added on screen joins its classification's block.
        const int f = r.anadirPlato({0, 12, "Queso", "carnes", "1", 0});
        // CARNES fills rows 1 to 3, so the new dish goes to row 4, before QUESOS. The
        // classification is matched without regard to case and written as the grid already has it.
        QCOMPARE(f, 4);
        QCOMPARE(r.item(f, kPClasif)->text(), QString("CARNES"));
        // Key 0 marks a dish with no stored row yet, and its cell stays empty.
        QCOMPARE(r.item(f, kPIdMenuFicha)->text(), QString());
    }

    void rejilla_vinos_y_editor() {
        RejillaVinos r;
        r.cargar({{5, "Rioja", "75 cl", "2", 9.8}, {8, "Albariño", "-", "1", 0}});
        // 2 × 9,8 + 1 × 0; a wine without a price adds nothing.
        QCOMPARE(r.calcularCoste(), 19.6);
        QCOMPARE(r.item(1, kVCoste)->text(), QString("19,60 €"));
        // The coefficient takes whole numbers only: "3,5" keeps its comma (never 35) and is
        // refused with a message; the cell keeps 2 and nothing is committed.
        QVERIFY(r.abrirEditor(1));
        QSignalSpy confirmado(&r, &RejillaMenu::confirmado);
        r.editor()->setText("");
        // Key presses go through the editor's own handling of typed characters, which setText
        // would bypass.
        QTest::keyClicks(r.editor(), "3,5");
        QCOMPARE(r.editor()->text(), QString("3,5"));
        {
            // The script answers the message box in place of a user and records its text; its
            // block limits it to this one confirmation.
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            r.confirmarEdicion();
            QCOMPARE(g.mensajes().size(), 1);
            QCOMPARE(g.mensajes().first().texto, QString("'3,5' no es un número entero. Este campo sólo admite números enteros."));
            QCOMPARE(g.mensajes().first().titulo, QString("Verificación"));
        }
        QCOMPARE(confirmado.count(), 0);
        QCOMPARE(r.item(1, kVCoef)->text(), QString("2"));
        // A refused value closes the editor too, so it has to be opened again for the next
        // attempt.
        QVERIFY(!r.editando());
        QVERIFY(r.abrirEditor(1));
        r.editor()->setText("");
        QTest::keyClicks(r.editor(), "35");
        r.confirmarEdicion();
        QCOMPARE(confirmado.count(), 1);
        QCOMPARE(r.item(1, kVCoef)->text(), QString("35"));
        QVERIFY(!r.editando());
        r.confirmarEdicion();  // nothing open: nothing happens
        QCOMPARE(confirmado.count(), 1);
        // The factor editor: "." types ",", one separator only.
        RejillaPlatos p;
        p.cargar({{1, 10, "Crema", "A", "2", 1.75}});
        QVERIFY(!p.abrirEditor(1));  // the heading
        QVERIFY(p.abrirEditor(2));
        p.editor()->setText("");
        // The point becomes a comma, the second separator and the letter are dropped, and "2,50"
        // is left; confirming it stores "2,5".
        QTest::keyClicks(p.editor(), "2.5,0a");
        QCOMPARE(p.editor()->text(), QString("2,50"));
        p.confirmarEdicion();
        QCOMPARE(p.item(2, kPFactor)->text(), QString("2,5"));
        r.alternar(1);
        r.alternar(2);
        r.quitarMarcadas();
        // With both wines ticked and removed, just the title row is left, and it does not count as
        // a wine.
        QCOMPARE(r.rowCount(), 1);
        QVERIFY(r.vinos().isEmpty());
    }
};

// The test class is defined in this .cpp with Q_OBJECT, so the code moc generates for it has to be
// included after the class.
PRUEBA_MAIN(PruebaAlmacenMenu)
#include "prueba_almacen_menu.moc"
