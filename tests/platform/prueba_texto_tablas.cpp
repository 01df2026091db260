/*
 * Runs SELECT statements against a database filled with sample data and checks how its text
 * columns compare, sort, match patterns, change case and group. The database is created once
 * before the first test, and each test opens its own connection to it. Most results pass through
 * textos, which turns the first column of the rows into a list of strings, so that both the rows
 * found and their order are compared. As the tests only read, they can share the one file.
 */
#include "entorno.h"
#include "platform/bd.h"
#include "prueba_main.h"

using namespace plataforma;

// Text on the real tables compares and sorts without regard to case for every letter
// (Ñ = ñ, Á = á), accents stay significant, and lists come in Spanish order.
namespace {

// The values fill the ? marks of the statement. Only the first column is kept, and numbers become
// text, which is why keys are expected as "8" and not 8. A NULL shows as "<NULL>" so that it
// cannot pass for an empty string.
QStringList textos(ConexionBD& bd, const QString& sql, const QVariantList& valores = {}) {
    QStringList r;
    auto q = bd.consulta(sql, valores);
    while (q.next()) r << (q.value(0).isNull() ? QString("<NULL>") : q.value(0).toString());
    return r;
}

}  // namespace

class PruebaTextoTablas : public QObject {
    Q_OBJECT
    EntornoPrueba entorno_;
    // Empty until initTestCase has run.
    QString ruta_;

private slots:
    // Qt Test calls this once, before the first test. A test that wrote to this database would
    // change what the later ones find.
    void initTestCase() { ruta_ = entorno_.crearBaseDatosConDatos(); }

    // WHERE column = ?, on the columns the windows search by name.
    void igualdad_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("esperado");
        const QString producto = "SELECT IDPRODUCTO FROM PRODUCTOS WHERE PRODUCTO = ?";
        // The name is stored as "ÑAME". SQLite's built-in NOCASE folds only the 26 ASCII letters
        // and would not find it.
        QTest::newRow("Ñ minúscula") << producto << "ñame" << QStringList{"8"};
        QTest::newRow("acento minúscula") << producto << "árbol del pan" << QStringList{"6"};
        // An empty list is the right answer: only case is ignored, so A does not match the stored
        // Á.
        QTest::newRow("sin el acento no es el mismo") << producto << "ARBOL DEL PAN" << QStringList{};
        QTest::newRow("N no es Ñ") << producto << "NAME" << QStringList{};
        QTest::newRow("guardado en minúsculas") << producto << "ACEITE DE OLIVA VIRGEN EXTRA" << QStringList{"12"};
        // Teas carry NUMPRODUCTO 0. The equality takes the whole stored name, so its ending has to
        // be given too.
        QTest::newRow("té") << "SELECT IDPRODUCTO FROM PRODUCTOS WHERE PRODUCTO = ? AND NUMPRODUCTO = 0"
                            << "té verde con mentateinf" << QStringList{"13"};
        QTest::newRow("proveedor") << "SELECT IDPROVEEDOR FROM PROVEEDORES WHERE PROVEEDOR = ?"
                                   << "huerta de ávila" << QStringList{"1"};
        QTest::newRow("cliente por apellido") << "SELECT IdClientes FROM CLIENTES WHERE apellido1 = ?"
                                              << "ÑÍGUEZ" << QStringList{"4"};
        QTest::newRow("cliente por nombre") << "SELECT IdClientes FROM CLIENTES WHERE nombre = ?" << "ÁNGELA"
                                            << QStringList{"2"};
        // Clients 1 and 2 have the same city in different case; one search must find both.
        QTest::newRow("ciudad escrita de dos maneras")
            << "SELECT IdClientes FROM CLIENTES WHERE ciudad = ? ORDER BY IdClientes" << "ávila" << QStringList{"1", "2"};
        QTest::newRow("vino") << "SELECT Idvino FROM Vinos WHERE nombre = ?" << "viña ardanza" << QStringList{"1"};
        // The number comes from a REAL column, and 11000.0 turns into the text "11000".
        QTest::newRow("familia") << "SELECT NUMFAMILIA FROM FAMILIA WHERE FAMILIA = ?" << "ñoras y especias"
                                 << QStringList{"11000"};
        QTest::newRow("ficha") << "SELECT IDFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA = ?"
                               << "ÑOQUIS DE CALABAZA CON QUESO" << QStringList{"1"};
        // The result is the name as stored, in capitals, not the text that was searched for.
        QTest::newRow("usuario") << "SELECT NOMBRE FROM USUARIOS WHERE NOMBRE = ?" << "maría" << QStringList{"MARÍA"};
        // Both the bound value and the literal in the list must follow the column's rule: "ñoras"
        // finds product 9 and 'árbol del pan' product 6.
        QTest::newRow("IN") << "SELECT IDPRODUCTO FROM PRODUCTOS WHERE PRODUCTO IN (?, 'árbol del pan') ORDER BY 1"
                            << "ñoras" << QStringList{"6", "9"};
    }
    void igualdad() {
        QFETCH(QString, sql);
        QFETCH(QString, valor);
        QFETCH(QStringList, esperado);
        ConexionBD bd(ruta_, true);
        QCOMPARE(textos(bd, sql, {valor}), esperado);
    }

    // ORDER BY gives Spanish order: árbol < arroz < nata < ñame, case ignored.
    void orden_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("esperado");
        // Plain byte order would give ARROZ BOMBA, Aceite, NATA, ÁRBOL, ÑAME, ÑORAS: capitals come
        // before small letters there, and accented letters after all of ASCII.
        QTest::newRow("productos")
            << "SELECT PRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO IN (5, 6, 7, 8, 9, 12) ORDER BY PRODUCTO"
            << QStringList{"Aceite de oliva virgen extra", "ÁRBOL DEL PAN", "ARROZ BOMBA", "NATA PARA MONTAR", "ÑAME",
                           "ÑORAS"};
        QTest::newRow("productos al revés")
            << "SELECT PRODUCTO FROM PRODUCTOS WHERE IDPRODUCTO IN (5, 6, 7, 8) ORDER BY PRODUCTO DESC"
            << QStringList{"ÑAME", "NATA PARA MONTAR", "ARROZ BOMBA", "ÁRBOL DEL PAN"};
        // Álvarez comes before Arnau because Á sorts as an A and l precedes r. Ñ is a letter of
        // its own after N, so Núñez precedes Ñíguez although í comes before ú.
        QTest::newRow("clientes por apellido")
            << "SELECT apellido1 FROM CLIENTES WHERE IdClientes <> 0 ORDER BY apellido1"
            << QStringList{"Álvarez", "Arnau", "Núñez", "Ñíguez"};
        // Neither the small a nor the accent decides here: "ana" precedes "áng" by its third
        // letter.
        QTest::newRow("clientes por nombre")
            << "SELECT nombre FROM CLIENTES WHERE IdClientes <> 0 ORDER BY nombre"
            << QStringList{"anabel", "Ángela", "José", "Saúl"};
        QTest::newRow("proveedores")
            << "SELECT PROVEEDOR FROM PROVEEDORES ORDER BY PROVEEDOR"
            << QStringList{"ÁLVAREZ E HIJOS", "BODEGAS PEÑA", "HUERTA DE ÁVILA", "LÁCTEOS MUÑOZ",
                           "PESCADOS DEL CANTÁBRICO"};
        QTest::newRow("familias")
            << "SELECT FAMILIA FROM FAMILIA WHERE NUMFAMILIA >= 8000 ORDER BY FAMILIA"
            << QStringList{"ACEITES Y GRASAS", "ARROCES Y CEREALES", "CHOCOLATES Y DULCES", "LÁCTEOS",
                           "ÑORAS Y ESPECIAS", "VERDURAS Y HORTALIZAS"};
        QTest::newRow("ciudades entregadas")
            << "SELECT CIUDAD FROM CIUDADES WHERE CIUDAD IN ('Ávila', 'Almería', 'Alicante', 'Albacete') "
               "ORDER BY CIUDAD"
            << QStringList{"Albacete", "Alicante", "Almería", "Ávila"};
        // MIN and MAX must follow the same order as ORDER BY; by bytes the smallest of these four
        // would be ARROZ BOMBA.
        QTest::newRow("MIN y MAX") << "SELECT MIN(PRODUCTO) || ' / ' || MAX(PRODUCTO) FROM PRODUCTOS "
                                      "WHERE IDPRODUCTO IN (5, 6, 7, 8)"
                                   << QStringList{"ÁRBOL DEL PAN / ÑAME"};
    }
    void orden() {
        QFETCH(QString, sql);
        QFETCH(QStringList, esperado);
        ConexionBD bd(ruta_, true);
        QCOMPARE(textos(bd, sql), esperado);
    }

    // LIKE ignores case for accented letters and Ñ; an escaped % is a plain character.
    void like_data() {
        // With escapar set, patron is plain text to be found anywhere in the name; otherwise it is
        // a complete LIKE pattern with its own wildcards.
        QTest::addColumn<QString>("patron");
        QTest::addColumn<bool>("escapar");
        QTest::addColumn<QStringList>("esperado");
        // NATA PARA MONTAR must stay out: for LIKE too, N and Ñ are different letters.
        QTest::newRow("empieza por ñ") << "ñ%" << false << QStringList{"ÑAME", "ÑORAS"};
        QTest::newRow("contiene árbol") << "%árbol%" << false << QStringList{"ÁRBOL DEL PAN"};
        QTest::newRow("arbol sin acento") << "%arbol%" << false << QStringList{};
        QTest::newRow("té en minúsculas") << "té%" << false << QStringList{"TÉ VERDE CON MENTATEINF"};
        QTest::newRow("guardado en minúsculas") << "ACEITE%" << false << QStringList{"Aceite de oliva virgen extra"};
        // The underscore stands for one character, not one byte: Ñ takes two bytes in UTF-8 and
        // still has to match.
        QTest::newRow("comodín de un carácter") << "_ORAS" << false << QStringList{"ÑORAS"};
        // Only the outer wildcards added by like() work as such, so the name must hold "70%"
        // itself and CHOCOLATE 705 is left out.
        QTest::newRow("% literal") << "70%" << true << QStringList{"CHOCOLATE 70% CACAO"};
        // The contrast to the row above: here the last % matches anything, so 705 is found as
        // well.
        QTest::newRow("% sin escapar") << "%70%" << false << QStringList{"CHOCOLATE 70% CACAO", "CHOCOLATE 705"};
    }
    void like() {
        QFETCH(QString, patron);
        QFETCH(bool, escapar);
        QFETCH(QStringList, esperado);
        ConexionBD bd(ruta_, true);
        // The doubled backslash is C++ spelling; SQL receives a single one as the escape
        // character.
        const QString sql = escapar ? "SELECT PRODUCTO FROM PRODUCTOS WHERE PRODUCTO LIKE ? ESCAPE '\\' ORDER BY PRODUCTO"
                                    : "SELECT PRODUCTO FROM PRODUCTOS WHERE PRODUCTO LIKE ? ORDER BY PRODUCTO";
        // The text is escaped first and wrapped afterwards; the other way round, the outer % signs
        // would lose their meaning too.
        const QString valor = escapar ? '%' + escaparLike(patron) + '%' : patron;
        QCOMPARE(textos(bd, sql, {valor}), esperado);
    }

    // upper() and lower() (the Ucase/Lcase of the windows' criteria) know every letter.
    void mayusculas_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("esperado");
        // SQLite's own upper() changes only ASCII letters and would give "JOSé NúñEZ".
        QTest::newRow("upper de clientes")
            << "SELECT upper(nombre) || ' ' || upper(apellido1) FROM CLIENTES WHERE IdClientes <> 0 ORDER BY IdClientes"
            << QStringList{"JOSÉ NÚÑEZ", "ÁNGELA ÁLVAREZ", "ANABEL ARNAU", "SAÚL ÑÍGUEZ"};
        // The result of a function carries no collation from its column in SQLite, so this = can
        // be an exact comparison: upper() itself has to produce the very same letters.
        QTest::newRow("upper en el criterio")
            << "SELECT IDPRODUCTO FROM PRODUCTOS WHERE upper(PRODUCTO) = 'ACEITE DE OLIVA VIRGEN EXTRA'"
            << QStringList{"12"};
        QTest::newRow("Ucase de la familia")
            << "SELECT NUMFAMILIA FROM FAMILIA WHERE upper(FAMILIA) = upper('lácteos')" << QStringList{"10000"};
        QTest::newRow("lower de una ficha")
            << "SELECT lower(NOMBREFICHA) FROM FICHASPRODUCCION WHERE IDFICHA = 3" << QStringList{"salsa de ñoras"};
        // Client 3 has no second surname. upper() must pass the NULL on instead of making it an
        // empty string; IS NULL then gives 1.
        QTest::newRow("upper de NULL") << "SELECT upper(apellido2) IS NULL FROM CLIENTES WHERE IdClientes = 3"
                                       << QStringList{"1"};
    }
    void mayusculas() {
        QFETCH(QString, sql);
        QFETCH(QStringList, esperado);
        ConexionBD bd(ruta_, true);
        QCOMPARE(textos(bd, sql), esperado);
    }

    // DISTINCT, GROUP BY and joins by name treat 'Ávila' and 'ÁVILA', 'kg' and 'KG' alike.
    void agrupar_y_unir() {
        ConexionBD bd(ruta_, true);
        // Four clients live in three cities; if case counted, the two spellings of Ávila would
        // make it 4.
        QCOMPARE(bd.valor("SELECT COUNT(DISTINCT ciudad) FROM CLIENTES WHERE IdClientes <> 0").toInt(), 3);
        QCOMPARE(textos(bd, "SELECT COUNT(*) FROM CLIENTES WHERE IdClientes <> 0 GROUP BY ciudad ORDER BY ciudad"),
                 (QStringList{"1", "2", "1"}));  // a coruña, Ávila ×2, León
        // Products carry their unit by name: 'KG' still finds the unit 'kg'.
        QCOMPARE(textos(bd, "SELECT u.DESCRIPCION FROM PRODUCTOS AS p JOIN UNIDADES AS u ON u.UNIDAD = p.UNIDADES "
                            "WHERE p.IDPRODUCTO = 9"),
                 QStringList{"Kilogramo"});
        // Suppliers carry their family by name.
        QCOMPARE(bd.valor("SELECT COUNT(*) FROM PROVEEDORES AS v JOIN Familias_proveedores AS f "
                          "ON f.Familia_proveedor = v.TIPODEPRODUCTO WHERE v.IDPROVEEDOR = 2")
                     .toInt(),
                 1);
    }
};

PRUEBA_MAIN(PruebaTextoTablas)
#include "prueba_texto_tablas.moc"
