/*
 * Runs the generator program as a child process and examines the database files it writes, through
 * SQL and through their hashes. One small file is made before the tests with a fixed scale and
 * seed, and most tests only query it; tests of other scales or seeds write files of their own. The
 * shared file must stay unchanged, because the determinism test compares its hash with that of a
 * second run. Rules are written as queries that count offenders, so adding a rule means adding a
 * row whose query gives 0 when the rule holds.
 */
#include "entorno.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "shell/modulos.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

using namespace plataforma;

// The sample-data generator of the benchmarks, run at a twentieth of its size: the file it
// makes is a database of the current format holding the rows asked for, by the rules of
// the program (numbering blocks, reserved rows, 1-4 supplier prices, 8-25 lines a sheet),
// and the same seed makes the same file.
namespace {

// Returns the exit code of the program, or -1 if it did not start, ran longer than two minutes
// (120000 ms) or crashed. The output is filled in only when the process has finished, so after a
// timeout the caller's text is as it was.
int ejecutarGenerador(const QStringList& argumentos, QString* salida = nullptr) {
    QProcess p;
    p.start(QStringLiteral(MAKE_SAMPLE_DB), argumentos);
    if (!p.waitForFinished(120000)) return -1;
    // Standard output comes first and the error output after it, not in the order they were
    // written.
    if (salida) *salida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // The exit code has a meaning only after a normal exit, so a crash is reported as -1 and
    // cannot pass for a code of the program.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Hashes the whole content, so a single differing byte changes the result. A file that cannot be
// opened gives an empty array, and two such files would compare equal; determinista checks the
// exit codes before it compares.
QByteArray huella(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

class PruebaDatosMuestra : public QObject {
    Q_OBJECT
    EntornoPrueba entorno_;
    // The file of scale 0.05 and seed 7, written once by initTestCase. determinista repeats
    // exactly these two values, so a change here must be made there too, and in the counts of
    // cantidades_data.
    QString ruta_;

private slots:
    void initTestCase() {
        ruta_ = entorno_.ruta("muestra.mdb");
        QString salida;
        // If this fails, Qt Test runs none of the other slots, which all count on the file.
        QCOMPARE(ejecutarGenerador({ruta_, "--escala", "0.05", "--seed", "7"}, &salida), 0);
        QVERIFY2(QFile::exists(ruta_), qPrintable(salida));
        // No file with the suffix .nuevo may stay beside the finished database.
        QVERIFY(!QFile::exists(ruta_ + ".nuevo"));
    }

    void formato_correcto() { QVERIFY(shell::Formato_BD_correcto(ruta_)); }

    // Row counts at scale 0.05 (20 000 products → 1 000, ...), with the costing benchmark's
    // sheet and its two base recipes, and the 300-line sheet.
    void cantidades_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("esperado");
        QTest::newRow("productos") << "SELECT COUNT(*) FROM PRODUCTOS WHERE NUMPRODUCTO <> 0" << 1000;
        // Teas carry NUMPRODUCTO 0 and have no place in the numbering, which is why most product
        // queries here leave 0 out.
        QTest::newRow("tés") << "SELECT COUNT(*) FROM PRODUCTOS WHERE NUMPRODUCTO = 0" << 3;
        QTest::newRow("familias") << "SELECT COUNT(*) FROM FAMILIA" << 40;
        QTest::newRow("proveedores") << "SELECT COUNT(*) FROM PROVEEDORES" << 15;
        // At 3000 sheets per unit of scale, 0.05 gives 150, split into 120 dishes and 30 base
        // recipes. The costing sheets add two to each: the 50-line and the 300-line sheet here,
        // and two base recipes in the next case.
        QTest::newRow("fichas") << "SELECT COUNT(*) FROM FICHASPRODUCCION WHERE RB = 0 AND IDFICHA <> -1" << 122;
        QTest::newRow("recetas base") << "SELECT COUNT(*) FROM FICHASPRODUCCION WHERE RB = 1" << 32;
        QTest::newRow("menús") << "SELECT COUNT(*) FROM Menus" << 15;
        QTest::newRow("cartas") << "SELECT COUNT(*) FROM Carta" << 15;
        QTest::newRow("vinos") << "SELECT COUNT(*) FROM Vinos" << 100;
        QTest::newRow("clientes") << "SELECT COUNT(*) FROM CLIENTES WHERE IdClientes <> 0" << 250;
        // COALESCE accepts both NULL and an empty text as "no name" for the reserved sheet.
        QTest::newRow("ficha reservada") << "SELECT COUNT(*) FROM FICHASPRODUCCION WHERE IDFICHA = -1 "
                                            "AND COALESCE(NOMBREFICHA, '') = ''"
                                         << 1;
        QTest::newRow("cliente reservado") << "SELECT COUNT(*) FROM CLIENTES WHERE IdClientes = 0" << 1;
        // 122 dishes, 32 base recipes and the reserved sheet make 155, so the query must give
        // every sheet one row, the reserved one included.
        QTest::newRow("una fila de costo por ficha") << "SELECT COUNT(*) FROM Consulta6" << 155;
    }
    void cantidades() {
        QFETCH(QString, sql);
        QFETCH(int, esperado);
        ConexionBD bd(ruta_, true);
        QCOMPARE(bd.valor(sql).toInt(), esperado);
    }

    // Queries that count the rows breaking a rule of the program: each must find none.
    void reglas_data() {
        QTest::addColumn<QString>("sql");
        // Integer division strips the last three digits: 41667 / 1000 * 1000 is 41000, which must
        // be the number of a family. A product numbered exactly 41000 would take the number of the
        // family itself, so a remainder of 0 is also an offence.
        QTest::newRow("número de producto fuera del bloque de su familia")
            << "SELECT COUNT(*) FROM PRODUCTOS AS p WHERE NUMPRODUCTO <> 0 AND (NUMPRODUCTO % 1000 = 0 OR NOT EXISTS "
               "(SELECT 1 FROM FAMILIA AS f WHERE f.NUMFAMILIA = (p.NUMPRODUCTO / 1000) * 1000))";
        // The difference is the number of surplus rows: the numbers 1001, 1001 and 1002 would give
        // 3 - 2 = 1.
        QTest::newRow("número de producto repetido")
            << "SELECT COUNT(*) - COUNT(DISTINCT NUMPRODUCTO) FROM PRODUCTOS WHERE NUMPRODUCTO <> 0";
        // Suppliers are counted once each, so a supplier repeated for a product does not help to
        // reach the minimum; the repetition itself is caught by a case below. NOT BETWEEN catches
        // 0 as well as 5.
        QTest::newRow("producto sin 1 a 4 precios de proveedores distintos")
            << "SELECT COUNT(*) FROM PRODUCTOS AS p WHERE NUMPRODUCTO <> 0 AND "
               "(SELECT COUNT(DISTINCT IDPROVEEDOR) FROM PRODPRO AS pp WHERE pp.IDPRODUCTO = p.IDPRODUCTO) "
               "NOT BETWEEN 1 AND 4";
        // COLLATE BINARY demands the mark in capitals, whatever the comparison of the column. The
        // length test catches a name made of the mark alone.
        QTest::newRow("té sin la marca TEINF tras su nombre")
            << "SELECT COUNT(*) FROM PRODUCTOS WHERE NUMPRODUCTO = 0 AND (substr(PRODUCTO, -5) <> 'TEINF' COLLATE BINARY "
               "OR length(PRODUCTO) <= 5)";
        QTest::newRow("proveedor repetido en un producto")
            << "SELECT COUNT(*) FROM (SELECT 1 FROM PRODPRO GROUP BY IDPRODUCTO, IDPROVEEDOR HAVING COUNT(*) > 1)";
        QTest::newRow("precio de un proveedor inexistente")
            << "SELECT COUNT(*) FROM PRODPRO WHERE IDPROVEEDOR NOT IN (SELECT IDPROVEEDOR FROM PROVEEDORES)";
        // The two sheets named here have 50 and 300 lines by design and are checked by cases of
        // their own. Base recipes are not exempt.
        QTest::newRow("ficha sin 8 a 25 líneas")
            << "SELECT COUNT(*) FROM FICHASPRODUCCION AS f WHERE IDFICHA <> -1 AND "
               "(SELECT COUNT(*) FROM FICHASPRODUCTO AS l WHERE l.idficha = f.IDFICHA) NOT BETWEEN 8 AND 25 "
               "AND NOMBREFICHA NOT IN ('Carrillera estofada con fondo y salsa de la casa', "
               "'Cocido completo de la casa con sus recetas base')";
        // The subtraction turns "exactly 300" into the 0 that the test expects. Too few lines, too
        // many, or no such sheet at all give another number.
        QTest::newRow("la ficha de 300 líneas no tiene 300")
            << "SELECT 300 - COUNT(*) FROM FICHASPRODUCTO AS l JOIN FICHASPRODUCCION AS f ON f.IDFICHA = l.idficha "
               "WHERE f.NOMBREFICHA = 'Cocido completo de la casa con sus recetas base'";
        // The position of a base recipe is its rank by IDFICHA, and its copied lines in the large
        // sheet carry that rank in orden. For the third recipe, with 12 lines say, the sheet must
        // hold 12 lines with orden 3; 11 would count as an offence. Lines whose Para ends in DEL
        // COCIDO or is ACABADO are left aside, since they are not copies. A recipe with no line at
        // its rank is not counted, because the sheet need not contain them all.
        QTest::newRow("la ficha de 300 líneas no empieza por recetas base enteras")
            << "SELECT COUNT(*) FROM FICHASPRODUCCION AS b WHERE b.RB = 1 AND EXISTS (SELECT 1 FROM FICHASPRODUCTO "
               "AS l JOIN FICHASPRODUCCION AS f ON f.IDFICHA = l.idficha WHERE f.NOMBREFICHA = 'Cocido completo de la "
               "casa con sus recetas base' AND l.Para NOT LIKE '%DEL COCIDO' AND l.Para <> 'ACABADO' AND l.orden = (SELECT COUNT(*) FROM FICHASPRODUCCION AS c WHERE c.RB = 1 "
               "AND c.IDFICHA <= b.IDFICHA)) AND (SELECT COUNT(*) FROM FICHASPRODUCTO AS r WHERE r.idficha = b.IDFICHA) "
               "<> (SELECT COUNT(*) FROM FICHASPRODUCTO AS l JOIN FICHASPRODUCCION AS f ON f.IDFICHA = l.idficha "
               "WHERE f.NOMBREFICHA = 'Cocido completo de la casa con sus recetas base' AND l.Para NOT LIKE '%DEL COCIDO' "
               "AND l.Para <> 'ACABADO' AND l.orden = "
               "(SELECT COUNT(*) FROM FICHASPRODUCCION AS c WHERE c.RB = 1 AND c.IDFICHA <= b.IDFICHA))";
        // Counts the lines of the sheet that have a twin, with the same product, quantity and
        // Para, in a base recipe named "... de la casa". EXISTS counts a line once however many
        // twins it has. One line without a twin gives 50 - 49 = 1.
        QTest::newRow("la ficha de 50 líneas no lleva las de sus dos recetas base")
            << "SELECT 50 - COUNT(*) FROM FICHASPRODUCTO AS l JOIN FICHASPRODUCCION AS f ON f.IDFICHA = l.idficha "
               "WHERE f.NOMBREFICHA = 'Carrillera estofada con fondo y salsa de la casa' AND EXISTS (SELECT 1 FROM "
               "FICHASPRODUCTO AS r JOIN FICHASPRODUCCION AS b ON b.IDFICHA = r.idficha WHERE b.RB = 1 AND "
               "b.NOMBREFICHA LIKE '% de la casa' AND r.IDPRODUCTO = l.IDPRODUCTO AND r.Cantidad = l.Cantidad "
               "AND r.Para = l.Para)";
        // Leaving the teas out of the inner list catches two offences at once: a line pointing at
        // a tea and one pointing at no product.
        QTest::newRow("línea con un té o un producto inexistente")
            << "SELECT COUNT(*) FROM FICHASPRODUCTO WHERE IDPRODUCTO NOT IN "
               "(SELECT IDPRODUCTO FROM PRODUCTOS WHERE NUMPRODUCTO <> 0)";
        QTest::newRow("ficha sin pasos")
            << "SELECT COUNT(*) FROM FICHASPRODUCCION AS f WHERE IDFICHA <> -1 AND NOT EXISTS "
               "(SELECT 1 FROM FICHASPROELABORACIONES AS e WHERE e.idficha = f.IDFICHA)";
        // RB decides which table must hold the classification, so a dish numbered under a base
        // recipe classification is an offender too. For NUMCLASI 25000 the valid numbers run from
        // 25001 to 25999.
        QTest::newRow("ficha fuera del bloque de su clasificación")
            << "SELECT COUNT(*) FROM FICHASPRODUCCION AS f WHERE IDFICHA <> -1 AND NOT EXISTS "
               "(SELECT 1 FROM CLASIFICACION AS c WHERE f.RB = 0 AND c.NUMCLASI = f.idclasi_ficha "
               "AND f.NUMFICHA BETWEEN c.NUMCLASI + 1 AND c.NUMCLASI + 999) AND NOT EXISTS "
               "(SELECT 1 FROM CLASIFICACION_RB AS c WHERE f.RB = 1 AND c.NUMCLASI = f.idclasi_ficha "
               "AND f.NUMFICHA BETWEEN c.NUMCLASI + 1 AND c.NUMCLASI + 999)";
        QTest::newRow("menú sin platos o sin vinos")
            << "SELECT COUNT(*) FROM Menus AS m WHERE NOT EXISTS (SELECT 1 FROM menus_fichas AS d WHERE d.idmenu = "
               "m.IdMenu) OR NOT EXISTS (SELECT 1 FROM vino_ficha_SOLV AS v WHERE v.idmenu = m.IdMenu)";
        // Two counts are added into one number; neither can be negative, so the sum is 0 only if
        // both are. Base recipes and the reserved sheet do not count as dishes.
        QTest::newRow("plato de menú o carta que no es una ficha")
            << "SELECT (SELECT COUNT(*) FROM menus_fichas WHERE idficha NOT IN (SELECT IDFICHA FROM FICHASPRODUCCION "
               "WHERE RB = 0 AND IDFICHA <> -1)) + (SELECT COUNT(*) FROM Carta_fichas WHERE idficha NOT IN "
               "(SELECT IDFICHA FROM FICHASPRODUCCION WHERE RB = 0 AND IDFICHA <> -1))";
        QTest::newRow("carta sin platos")
            << "SELECT COUNT(*) FROM Carta AS c WHERE NOT EXISTS (SELECT 1 FROM Carta_fichas AS d WHERE d.IdMenu = "
               "c.IdMenu)";
        // A menu without a client is allowed, hence the NULL test, but the reserved client 0 may
        // not own one.
        QTest::newRow("menú de un cliente inexistente")
            << "SELECT COUNT(*) FROM Menus WHERE idclientes IS NOT NULL AND idclientes NOT IN "
               "(SELECT IdClientes FROM CLIENTES WHERE IdClientes <> 0)";
        // SUM over no movements is NULL. IS NOT treats NULL as a value, so a wine with bottles but
        // no movements counts as an offender, while <> would give NULL and pass it over.
        QTest::newRow("vino sin movimientos o con existencias que no cuadran")
            << "SELECT COUNT(*) FROM Vinos AS v WHERE numbotellas IS NOT "
               "(SELECT SUM(Cantidad) FROM Almacen_vinos AS a WHERE a.ID_VINO = v.Idvino)";
        QTest::newRow("vino de una bodega inexistente")
            << "SELECT COUNT(*) FROM Vinos WHERE idbodega NOT IN (SELECT IdBodega FROM Bodega)";
        // Teas are included here, so a name may not be shared between a tea and an ordinary
        // product either.
        QTest::newRow("nombre de producto repetido")
            << "SELECT COUNT(*) - COUNT(DISTINCT PRODUCTO) FROM PRODUCTOS";
        QTest::newRow("familia repetida") << "SELECT COUNT(*) - COUNT(DISTINCT FAMILIA) FROM FAMILIA";
        QTest::newRow("nombre vacío") << "SELECT (SELECT COUNT(*) FROM PRODUCTOS WHERE TRIM(PRODUCTO) = '') + "
                                         "(SELECT COUNT(*) FROM CLIENTES WHERE IdClientes <> 0 AND nombre = '')";
    }
    void reglas() {
        QFETCH(QString, sql);
        ConexionBD bd(ruta_, true);
        QCOMPARE(bd.valor(sql).toInt(), 0);
    }

    // Every product lies in the family its name belongs to: a cheese among the cheeses, a ham
    // among the cold meats and nowhere else.
    void familia_de_cada_producto_data() {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<QString>("patron");  // the name of every product of the family, and only theirs
        // GLOB matches with regard to case, and * stands for any run of characters, so the
        // family's products must start with "QUESO " in capitals.
        QTest::newRow("quesos") << "QUESOS" << "QUESO *";
        // This family also holds other cold meats. Only the cheese and rice patterns have to cover
        // their whole family; for the rest the test asks that some product matches and that no
        // match lies elsewhere.
        QTest::newRow("jamones") << "EMBUTIDOS Y CHACINAS" << "JAMÓN *";
        QTest::newRow("arroces") << "ARROCES" << "ARROZ *";
        QTest::newRow("merluzas") << "PESCADOS BLANCOS" << "MERLUZA *";
        QTest::newRow("harinas") << "HARINAS Y LEVADURAS" << "HARINA DE *";
        QTest::newRow("cafés") << "CAFÉS E INFUSIONES" << "CAFÉ *";
    }
    void familia_de_cada_producto() {
        QFETCH(QString, familia);
        QFETCH(QString, patron);
        ConexionBD bd(ruta_, true);
        // Turns the family's name into the number that opens its block. Its placeholder comes
        // before the one of GLOB in each statement, so the values are passed as family first and
        // pattern second.
        const QString enFamilia = "(SELECT NUMFAMILIA FROM FAMILIA WHERE FAMILIA = ?)";
        // Needs no parentheses: / and * are evaluated from left to right, and both before the = or
        // <> that is added after them.
        const QString bloque = "NUMPRODUCTO / 1000 * 1000";
        // The family holds products of that kind ...
        QVERIFY(bd.valor("SELECT COUNT(*) FROM PRODUCTOS WHERE " + bloque + " = " + enFamilia +
                             " AND PRODUCTO GLOB ?", {familia, patron}).toInt() > 0);
        // ... a cheese family holds only cheeses ...
        if (patron == "QUESO *" || patron == "ARROZ *")
            QCOMPARE(bd.valor("SELECT COUNT(*) FROM PRODUCTOS WHERE " + bloque + " = " + enFamilia +
                                  " AND NOT PRODUCTO GLOB ?", {familia, patron}).toInt(), 0);
        // ... and no other family holds one.
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM PRODUCTOS WHERE NUMPRODUCTO <> 0 AND " + bloque + " <> " + enFamilia +
                              " AND PRODUCTO GLOB ?", {familia, patron}).toInt(), 0);
    }

    // A larger kitchen: at scale 4 the generator adds families (900 products at most in each)
    // and still names every product once.
    void escala_cuatro() {
        const QString grande = entorno_.ruta("grande.mdb");
        QString salida;
        QCOMPARE(ejecutarGenerador({grande, "--escala", "4", "--seed", "3"}, &salida), 0);
        ConexionBD bd(grande, true);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM PRODUCTOS WHERE NUMPRODUCTO <> 0").toInt(), 80000);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM FICHASPRODUCCION WHERE IDFICHA <> -1").toInt(), 12000 + 4);  // and the costing sheets: 50 lines with its two base recipes, 300 lines
        // 80000 products at 900 a family need at least 89 families. They come in whole rounds of
        // the 40 that the small file has, so three rounds make 120.
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM FAMILIA").toInt(), 120);
        QCOMPARE(bd.valor("SELECT COUNT(DISTINCT FAMILIA) FROM FAMILIA").toInt(), 120);
        // Forty blocks of a thousand come before 41000, as many as one round has families. The
        // second round reuses the names with a 2 added, which keeps them distinct.
        QCOMPARE(bd.valor("SELECT FAMILIA FROM FAMILIA WHERE NUMFAMILIA = 41000").toString(), QString("QUESOS 2"));
        QCOMPARE(bd.valor("SELECT COUNT(*) - COUNT(DISTINCT PRODUCTO) FROM PRODUCTOS").toInt(), 0);
        // Spread evenly, 80000 products over 120 families are 666.67 each, so the fullest family
        // ends at 667. A larger remainder would mean an uneven spread or a gap in the numbering.
        QCOMPARE(bd.valor("SELECT MAX(NUMPRODUCTO % 1000) FROM PRODUCTOS").toInt(), 667);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM PRODUCTOS AS p WHERE NUMPRODUCTO <> 0 AND NOT EXISTS "
                          "(SELECT 1 FROM FAMILIA AS f WHERE f.NUMFAMILIA = (p.NUMPRODUCTO / 1000) * 1000)")
                     .toInt(),
                 0);
    }

    // A kitchen of 100 000 products: its sheets get classifications enough (a second round of
    // the dishes' twelve from 19000 on, "CARNES 2"), 900 sheets at most in each, every sheet
    // numbered inside its classification's block, once; banquet sheets likewise.
    void escala_cinco() {
        const QString grande = entorno_.ruta("cien_mil.mdb");
        QString salida;
        QCOMPARE(ejecutarGenerador({grande, "--escala", "5", "--seed", "3"}, &salida), 0);
        ConexionBD bd(grande, true);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM PRODUCTOS WHERE NUMPRODUCTO <> 0").toInt(), 100000);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM FICHASPRODUCCION WHERE IDFICHA <> -1").toInt(), 15000 + 4);
        // Two rounds of twelve. With the 6 classifications of base recipes they make 30, and 15000
        // sheets over 30 are 500 in each.
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM CLASIFICACION").toInt(), 24);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM CLASIFICACION_RB").toInt(), 6);
        // The second round starts at 19000, which makes 25000 its seventh classification.
        QCOMPARE(bd.valor("SELECT CLASIFICACION FROM CLASIFICACION WHERE NUMCLASI = 25000").toString(),
                 QString("CARNES 2"));
        // Groups by the classification number alone, so a number used for both dishes and base
        // recipes would show up here as a group of about double size. The maximum of 502 allows
        // two of the four costing sheets in the same classification.
        QCOMPARE(bd.valor("SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM FICHASPRODUCCION WHERE IDFICHA <> -1 "
                          "GROUP BY idclasi_ficha)")
                     .toInt(),
                 502);  // 500 a classification, and the costing sheets
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM FICHASPRODUCCION WHERE IDFICHA <> -1 AND "
                          "(NUMFICHA / 1000) * 1000 <> idclasi_ficha")
                     .toInt(),
                 0);
        QCOMPARE(bd.valor("SELECT COUNT(*) - COUNT(DISTINCT NUMFICHA) FROM FICHASPRODUCCION WHERE IDFICHA <> -1").toInt(),
                 0);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM FICHASPRODUCCION AS f WHERE IDFICHA <> -1 AND NOT EXISTS "
                          "(SELECT 1 FROM CLASIFICACION AS c WHERE c.NUMCLASI = f.idclasi_ficha) AND NOT EXISTS "
                          "(SELECT 1 FROM CLASIFICACION_RB AS r WHERE r.NUMCLASI = f.idclasi_ficha)")
                     .toInt(),
                 0);
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM FICHASDEPRODUCCION").toInt(), 1500);
        QCOMPARE(bd.valor("SELECT COUNT(*) - COUNT(DISTINCT NUMFICHA) FROM FICHASDEPRODUCCION").toInt(), 0);
        // Banquet sheets are numbered in blocks of a hundred, not a thousand: the last two digits
        // are dropped and the rest must be the classification's number, which must also exist.
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM FICHASDEPRODUCCION WHERE (NUMFICHA / 100) * 100 <> idclasi_ficha "
                          "OR idclasi_ficha NOT IN (SELECT NUMCLASI FROM clasifichasdeproduccion)")
                     .toInt(),
                 0);
        QVERIFY(shell::Formato_BD_correcto(grande));
    }

    // Spanish names, accents and Ñ included, written as UTF-8 text.
    void nombres_espanoles() {
        ConexionBD bd(ruta_, true);
        QVERIFY(bd.valor("SELECT COUNT(*) FROM CLIENTES WHERE nombre LIKE '%á%' OR nombre LIKE '%é%' "
                         "OR nombre LIKE '%í%' OR nombre LIKE '%ó%' OR apellido1 LIKE '%ñ%'")
                    .toInt() > 0);
        QVERIFY(bd.hayFilas("SELECT * FROM Vinos WHERE nombre LIKE 'VIÑA %'"));
        // The exact comparison is what finds lowercase letters. Under one that ignores case, a
        // name would equal its capitals however it was written and the count would be 0 without
        // proving anything.
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM PRODUCTOS WHERE PRODUCTO <> upper(PRODUCTO) COLLATE BINARY").toInt(), 0);
    }

    // The same seed gives the same file; another seed another one.
    void determinista() {
        const QString otra = entorno_.ruta("otra.mdb");
        const QString distinta = entorno_.ruta("distinta.mdb");
        // The options are given in the opposite order to initTestCase, so this also shows that
        // their order has no effect on the file.
        QCOMPARE(ejecutarGenerador({otra, "--seed", "7", "--escala", "0.05"}), 0);
        QCOMPARE(ejecutarGenerador({distinta, "--seed", "8", "--escala", "0.05"}), 0);
        // The files must agree byte for byte, not only row by row. Anything that varies between
        // runs, such as the current time or the output path, would break this if it were stored.
        QCOMPARE(huella(otra), huella(ruta_));
        QVERIFY(huella(distinta) != huella(ruta_));
        QVERIFY(shell::Formato_BD_correcto(distinta));
        // An existing file is replaced.
        QCOMPARE(ejecutarGenerador({distinta, "--seed", "7", "--escala", "0.05"}), 0);
        // The file held the data of seed 8 until this run. Its hash equals that of the shared file
        // only if nothing of the old content remains.
        QCOMPARE(huella(distinta), huella(ruta_));
    }

    void argumentos_erroneos_data() {
        QTest::addColumn<QStringList>("argumentos");
        QTest::newRow("sin salida") << QStringList{};
        QTest::newRow("escala no numérica") << QStringList{entorno_.ruta("x.mdb"), "--escala", "mucha"};
        QTest::newRow("escala cero") << QStringList{entorno_.ruta("x.mdb"), "--escala", "0"};
        QTest::newRow("semilla sin valor") << QStringList{entorno_.ruta("x.mdb"), "--seed"};
        QTest::newRow("opción desconocida") << QStringList{entorno_.ruta("x.mdb"), "--rapido"};
        // The limit lies somewhere from 5, which escala_cinco uses with success, up to below 10.5.
        QTest::newRow("escala mayor que la máxima") << QStringList{entorno_.ruta("x.mdb"), "--escala", "10.5"};
    }
    void argumentos_erroneos() {
        QFETCH(QStringList, argumentos);
        // Code 2 is the answer to wrong arguments; it differs from success (0) and from the -1 of
        // a run that failed to finish.
        QCOMPARE(ejecutarGenerador(argumentos), 2);
        // The arguments must be rejected before any output is made. All the cases that name a file
        // use this one, so a file left by one case would also fail those after it.
        QVERIFY(!QFile::exists(entorno_.ruta("x.mdb")));
    }
};

PRUEBA_MAIN(PruebaDatosMuestra)
#include "prueba_datos_muestra.moc"
