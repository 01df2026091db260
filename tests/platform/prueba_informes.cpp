/*
 * Exercises the report engine from a JSON definition to finished pages, on a database filled
 * afresh for each test. init() creates the environment, loads six sheets and writes the base
 * definition. A test then takes a job from trabajo(), sets its selection, order or named values,
 * and passes it to registros() to get the rows or to componer() to get the laid-out document. A
 * test that needs another layout has to write its definition before composing the job that names
 * it. The last tests give the document to the PDF export, the preview window and the page image.
 */
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/informes/motor.h"
#include "platform/informes/seleccion.h"
#include "platform/informes/vista_previa.h"
#include "prueba_main.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

using namespace informes;
using plataforma::Boton;

namespace {

// Sheets of the tests: key, number, name, classification, RB, price, photo.
const char* kDatos = R"SQL(
INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (1000, 'Entrantes'), (2000, 'Postres');
INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB, PRECIOVENTA, NUMRACIONES) VALUES
  (1, 1001, 'Crema de calabaza', 1000, 0, 8.5, 4),
  (2, 1002, 'Ensalada templada', 1000, 0, 11, 2),
  (3, 1003, 'Ca''n Pere', 1000, NULL, 12.25, 1),
  (4, 2001, 'Tarta de queso', 2000, 0, 6, 8),
  (5, 2002, 'Fondo oscuro', 2000, 1, NULL, 10),
  (6, 2003, 'Sorbete', 2000, 0, 4.75, 6);
INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES
  (1, 'Calabaza', 'kg', 1.2, 8001), (2, 'Nata', 'lt.', 3.5, 8002), (3, 'Queso crema', 'kg', 9, 1001);
INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES
  (1, 1, 2, 'CREMA', 1), (1, 2, 0.5, 'CREMA', 1), (4, 3, 1, 'BASE', 1);
)SQL";

// The base report most tests use, with measures in millimetres. Inside a text, {X} is a column,
// {$x} a named value of the job, {@3} its numbered formula and {#x} a value of the report itself
// such as the page number. The part after a bar is the format. Expected sums, counts and positions
// in the tests depend on these bands, so a change here moves them too.
const char* kPrueba = R"JSON({
  "titulo": "Listado de prueba",
  "pagina": {"tamano": "A4", "margenes": 15},
  "estilos": {"t": {"tam": 14, "negrita": true}},
  "datos": {"campos": "FICHASPRODUCCION.*, CLASIFICACION.CLASIFICACION AS CLASIFICACION",
            "desde": "FICHASPRODUCCION LEFT JOIN CLASIFICACION ON CLASIFICACION.NUMCLASI = FICHASPRODUCCION.idclasi_ficha",
            "donde": "FICHASPRODUCCION.IDFICHA <> -1", "orden": "NUMFICHA"},
  "cabecera_informe": {"elementos": [{"texto": "{#titulo}", "estilo": "t", "x": 0, "y": 0, "ancho": 180, "alto": 8},
                                     {"texto": "Centro: {$nombre_centro}", "x": 0, "y": 8, "ancho": 180, "alto": 5, "ocultar_si_vacio": true}]},
  "grupos": [{"campo": "CLASIFICACION",
              "cabecera": {"elementos": [{"texto": "{CLASIFICACION} ({cuenta} fichas)", "negrita": true, "x": 0, "y": 1, "ancho": 180, "alto": 6}]},
              "pie": {"elementos": [{"texto": "Total {CLASIFICACION}: {suma:PRECIOVENTA|moneda}", "x": 0, "y": 0, "ancho": 180, "alto": 6}]}}],
  "detalle": {"elementos": [{"campo": "NUMFICHA", "x": 0, "y": 0, "ancho": 20, "alto": 5},
                            {"campo": "NOMBREFICHA", "x": 20, "y": 0, "ancho": 100, "alto": 5},
                            {"campo": "PRECIOVENTA", "formato": "moneda", "x": 120, "y": 0, "ancho": 40, "alto": 5, "alinear": "derecha"},
                            {"texto": "{@3}", "x": 160, "y": 0, "ancho": 20, "alto": 5, "ocultar_si_vacio": true}]},
  "pie_informe": {"elementos": [{"texto": "{cuenta} fichas, {suma:PRECIOVENTA|#,##0.00}", "x": 0, "y": 2, "ancho": 180, "alto": 6}]},
  "pie_pagina": {"elementos": [{"texto": "Página {#pagina} de {#paginas}", "x": 0, "y": 2, "ancho": 180, "alto": 5, "alinear": "centro"}]}
})JSON";

// A subreport of ingredients linked by the sheet's key, and a photo per sheet.
const char* kConSubinforme = R"JSON({
  "pagina": {"margenes": 10},
  "datos": {"campos": "*", "desde": "FICHASPRODUCCION", "donde": "IDFICHA IN (1, 2, 4)", "orden": "IDFICHA"},
  "detalle": {"elementos": [{"campo": "NOMBREFICHA", "x": 0, "y": 0, "ancho": 150, "alto": 6},
                            {"ruta": "{RUTA}", "x": 150, "y": 0, "ancho": 40, "alto": 30},
                            {"subinforme": "Productos.rpt", "x": 5, "y": 7, "ancho": 140},
                            {"texto": "fin de {NOMBREFICHA}", "x": 0, "y": 8, "ancho": 140, "alto": 5}]},
  "subinformes": {"Productos.rpt": {
      "datos": {"campos": "FICHASPRODUCTO.Cantidad, PRODUCTOS.PRODUCTO, PRODUCTOS.preciomediodecompra, FICHASPRODUCTO.Para",
                "desde": "FICHASPRODUCTO LEFT JOIN PRODUCTOS ON PRODUCTOS.IDPRODUCTO = FICHASPRODUCTO.IDPRODUCTO",
                "orden": "FICHASPRODUCTO.orden, FICHASPRODUCTO.Id_fichasproducto",
                "enlace": {"FICHASPRODUCTO.idficha": "IDFICHA"}},
      "detalle": {"elementos": [{"campo": "PRODUCTO", "x": 0, "y": 0, "ancho": 60, "alto": 5},
                                {"campo": "preciomediodecompra", "formato": "moneda@16", "x": 60, "y": 0, "ancho": 40, "alto": 5}]},
      "sin_datos": {"elementos": [{"texto": "Sin ingredientes", "x": 0, "y": 0, "ancho": 60, "alto": 5}]},
      "pie_informe": {"elementos": [{"texto": "{cuenta} ingredientes", "x": 0, "y": 0, "ancho": 60, "alto": 5}]}}}
})JSON";

}  // namespace

class PruebaInformes : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Database created by init(). trabajo() copies it into every job, and tests that need more
    // rows add them here directly.
    QString bd_;

    // Writes a definition into the reports folder of the environment, replacing one of the same
    // name. Jobs find it by base name whatever the case or extension: "hija.rpt" and plain "Largo"
    // reach Hija.json and Largo.json. A failed QVERIFY marks the running test as failed but
    // returns only from this helper.
    void escribirDefinicion(const QString& nombre, const QByteArray& json) {
        QDir().mkpath(entorno_->ruta("informes"));
        QFile f(entorno_->ruta("informes/" + nombre));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
    }

    // The title given here wins over the one in the definition, so the base report prints
    // "Listado" and not "Listado de prueba". The euro sign is the currency for amounts whose own
    // formula is not set.
    TrabajoImpresion trabajo(const QString& informe = "Prueba.rpt") {
        TrabajoImpresion t(informe, "Listado");
        t.baseDatos = bd_;
        t.moneda = "€";
        return t;
    }

    // Keeps the order of the rows, so comparing with a list of keys checks the sorting as well as
    // the selection.
    static QList<int> claves(const QList<QVariantMap>& filas) {
        QList<int> r;
        for (const auto& f : filas) r << f.value("IDFICHA").toInt();
        return r;
    }

private slots:
    // Qt Test calls this before every test and before every row of a data table, so rows added or
    // changed by one case are not seen by the next.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
        EntornoPrueba::ejecutarSql(bd_, kDatos);
        escribirDefinicion("Prueba.json", kPrueba);
    }

    // --- selection formulas

    void seleccion_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QList<int>>("esperadas");
        QTest::newRow("ninguna") << "" << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("blancos") << "   " << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("rango")
            << "{FICHASPRODUCCION.NUMFICHA}>=1002 And {FICHASPRODUCCION.NUMFICHA}<=1003" << QList<int>{2, 3};
        QTest::newRow("una ficha") << "{FICHASPRODUCCION.NUMFICHA}>=1001 And {FICHASPRODUCCION.NUMFICHA}<=1001"
                                   << QList<int>{1};
        QTest::newRow("cadena de Or") << "{FICHASPRODUCCION.IDFICHA}=1 Or {FICHASPRODUCCION.IDFICHA}=4"
                                      << QList<int>{1, 4};
        // Table and column names match in any case, and so do the operators.
        QTest::newRow("minusculas y OR") << "{fichasproduccion.idficha}=2 OR {fichasproduccion.idficha}=5"
                                         << QList<int>{2, 5};
        QTest::newRow("con blancos") << "{FICHASPRODUCCION.IDCLASI_FICHA} = 2000 OR {FICHASPRODUCCION.IDCLASI_FICHA} = 1000"
                                     << QList<int>{1, 2, 3, 4, 5, 6};
        // Sheet 5 is the only one with RB set, so it is the only one left out.
        QTest::newRow("parentesis, distinto y falso")
            << "({FICHASPRODUCCION.NUMFICHA}>=0 And {FICHASPRODUCCION.NUMFICHA}<=10000000) And "
               "{FICHASPRODUCCION.IDFICHA}<>-1 And {FICHASPRODUCCION.RB} = False"
            << QList<int>{1, 2, 3, 4, 6};  // RB Null counts as False
        QTest::newRow("verdadero") << "{FICHASPRODUCCION.RB} = True" << QList<int>{5};
        QTest::newRow("campo solo") << "{FICHASPRODUCCION.RB}" << QList<int>{5};
        // In plain SQL a Null compared with <> is neither true nor false, and sheet 3, whose RB is
        // Null, would drop out. It has to stay, in line with the row for = False.
        QTest::newRow("distinto de verdadero") << "{FICHASPRODUCCION.RB} <> True" << QList<int>{1, 2, 3, 4, 6};
        // The apostrophe in Ca'n is not doubled, yet it must not end the text, because more of the
        // name follows it. In the next row the quote before And does end it.
        QTest::newRow("apostrofo dentro") << "{FICHASPRODUCCION.NOMBREFICHA}='Ca'n Pere'" << QList<int>{3};
        QTest::newRow("apostrofo y And") << "{FICHASPRODUCCION.NOMBREFICHA}='Ca'n Pere' And {FICHASPRODUCCION.IDFICHA}=3"
                                         << QList<int>{3};
        QTest::newRow("comillas dobles") << "{FICHASPRODUCCION.NOMBREFICHA}=\"Sorbete\"" << QList<int>{6};
        QTest::newRow("sin mayusculas") << "{FICHASPRODUCCION.NOMBREFICHA}='TARTA DE QUESO'" << QList<int>{4};
        // The doubled quote stands for one apostrophe, so everything up to the last quote is a
        // single name, and no sheet bears it. Were the Or read as a condition, all six would come
        // back.
        QTest::newRow("inyeccion es texto") << "{FICHASPRODUCCION.NOMBREFICHA}='x'' OR 1=1 --'" << QList<int>{};
        // Not covers only its parenthesis. If it covered the whole formula, sheets 4, 5 and 6
        // would be selected as well.
        QTest::newRow("Not") << "Not ({FICHASPRODUCCION.IDFICHA} = 1) And {FICHASPRODUCCION.IDFICHA} < 4"
                             << QList<int>{2, 3};
        // The value may stand on the left, and the comparison keeps its direction: 2 >= IDFICHA
        // gives sheets 1 and 2.
        QTest::newRow("valor a la izquierda") << "2 >= {FICHASPRODUCCION.IDFICHA}" << QList<int>{1, 2};
        QTest::newRow("negativo") << "{FICHASPRODUCCION.IDFICHA} > -1 And {FICHASPRODUCCION.IDFICHA} < 2"
                                  << QList<int>{1};
        QTest::newRow("decimal") << "{FICHASPRODUCCION.PRECIOVENTA} > 10.5" << QList<int>{2, 3};
        QTest::newRow("True") << "True" << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("False") << "False" << QList<int>{};
        // Sheet 4 meets the Or but belongs to classification 2000, so the And outside the
        // parentheses removes it.
        QTest::newRow("Or dentro de And")
            << "({FICHASPRODUCCION.IDFICHA}=1 Or {FICHASPRODUCCION.IDFICHA}=2 or {FICHASPRODUCCION.IDFICHA}=4) AND "
               "{FICHASPRODUCCION.idclasi_ficha}=1000"
            << QList<int>{1, 2};
        QTest::newRow("columna sin tabla") << "{NUMFICHA} = 2003" << QList<int>{6};
        QTest::newRow("columna de la otra tabla") << "{CLASIFICACION.CLASIFICACION} = 'Postres'" << QList<int>{4, 5, 6};
    }
    void seleccion() {
        QFETCH(QString, formula);
        QFETCH(QList<int>, esperadas);
        TrabajoImpresion t = trabajo();
        t.seleccion = formula;
        QCOMPARE(claves(registros(t)), esperadas);
    }

    void seleccion_incorrecta_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin valor") << "{FICHASPRODUCCION.IDFICHA}=" << "la fórmula termina antes de tiempo";
        QTest::newRow("llave abierta") << "{FICHASPRODUCCION.IDFICHA=3" << "falta la llave de cierre";
        QTest::newRow("parentesis abierto") << "({FICHASPRODUCCION.IDFICHA}=1" << "falta el paréntesis de cierre";
        QTest::newRow("comilla abierta") << "{FICHASPRODUCCION.NOMBREFICHA}='Tarta" << "falta la comilla de cierre";
        QTest::newRow("palabra desconocida") << "{FICHASPRODUCCION.IDFICHA}=1 Xor {FICHASPRODUCCION.IDFICHA}=2"
                                             << "no se reconoce «Xor»";
        QTest::newRow("punto y coma") << "{FICHASPRODUCCION.IDFICHA}=1; DROP TABLE FICHASPRODUCCION" << "carácter inesperado «;»";
        QTest::newRow("sobra") << "{FICHASPRODUCCION.IDFICHA}=1 2" << "sobra texto al final";
        QTest::newRow("verdadero con menor") << "{FICHASPRODUCCION.RB} < True" << "True y False solo se comparan con = o <>";
        // The formula is well formed here; it fails because the report has no such column. The
        // message names both the field and the report, so the user can tell which one to correct.
        QTest::newRow("campo desconocido") << "{FICHASPRODUCCION.NOEXISTE}=1"
                                           << "La fórmula de selección nombra el campo {FICHASPRODUCCION.NOEXISTE} que el "
                                              "informe «Prueba.rpt» no tiene.";
        QTest::newRow("tabla desconocida") << "{Otra.IDFICHA}=1"
                                           << "nombra el campo {Otra.IDFICHA}";
        QTest::newRow("formula de informe") << "{@nombre}=1" << "no es un campo de tabla";
        // Nesting this deep has to end in the ordinary error message and not exhaust the stack.
        // profundidad_permitida() tests the other side of the limit.
        const QString anidada = QString(10000, '(') + "{FICHASPRODUCCION.IDFICHA}=1" + QString(10000, ')');
        QTest::newRow("10 000 parentesis") << anidada << "anida más de 32 paréntesis o «Not» seguidos";
        QTest::newRow("15 000 Not") << QString("Not ").repeated(15000) + "{FICHASPRODUCCION.IDFICHA}=1"
                                    << "anida más de 32 paréntesis o «Not» seguidos";
    }

    // A text written through textoFormula() selects exactly the rows holding that text.
    void texto_escapado_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QList<int>>("esperadas");
        // Put between quotes without escaping, this name would read as a condition that is true
        // for every sheet. Escaped, it finds only sheet 7, whose name is exactly this text.
        QTest::newRow("inyeccion") << "X' Or 'a'='a" << QList<int>{7};
        QTest::newRow("comillas dentro") << "Queso 'curado'" << QList<int>{8};
        QTest::newRow("apostrofo") << "Ca'n Pere" << QList<int>{3};
        QTest::newRow("solo comilla") << "'" << QList<int>{9};
        QTest::newRow("vacio") << "" << QList<int>{};
        // The braces and the And are part of the name too. No sheet is called that, so nothing is
        // selected, not even sheet 1.
        QTest::newRow("And dentro") << "a' And {FICHASPRODUCCION.IDFICHA}=1 And 'b" << QList<int>{};
    }
    void texto_escapado() {
        QFETCH(QString, nombre);
        QFETCH(QList<int>, esperadas);
        // These three sheets carry the awkward names themselves, so the test shows that escaped
        // texts find their row and not merely that they do no harm.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA) VALUES "
                                        "(7, 2004, 'X'' Or ''a''=''a'), (8, 2005, 'Queso ''curado'''), (9, 2006, '''');");
        QCOMPARE(textoFormula("Queso 'curado'"), QString("'Queso ''curado'''"));
        TrabajoImpresion t = trabajo();
        t.seleccion = "{FICHASPRODUCCION.NOMBREFICHA}=" + textoFormula(nombre);
        QCOMPARE(claves(registros(t)), esperadas);
        // Now the closing quote is followed by a parenthesis instead of the end of the formula,
        // and the reader has to recognise the end of the text there as well.
        t.seleccion = "(" + t.seleccion + ") And {FICHASPRODUCCION.IDFICHA}<>-1";
        QCOMPARE(claves(registros(t)), esperadas);
    }

    void profundidad_permitida() {
        // The deepest formula allowed still reads and runs: Not upon Not, and parentheses that
        // alternate And and Or.
        TrabajoImpresion t = trabajo();
        // The result is sheet 1 only with an odd number of Nots, since one Not turns <>1 into =1
        // and each further pair cancels out. This holds as long as kProfundidadMaxima is even.
        t.seleccion = QString("Not ").repeated(kProfundidadMaxima - 1) + "{FICHASPRODUCCION.IDFICHA}<>1";
        QCOMPARE(claves(registros(t)), QList<int>{1});
        QString f = "{FICHASPRODUCCION.IDFICHA}=1";
        // Each turn adds one level without changing the result: "Or IDFICHA<2" can only add sheet
        // 1 again, and "And IDFICHA<10" keeps it. Any other result means that a level was read
        // wrongly.
        for (int i = 0; i < kProfundidadMaxima; ++i)
            f = "(" + f + (i % 2 ? " And " : " Or ") + "{FICHASPRODUCCION.IDFICHA}<" + QString::number(i % 2 ? 10 : 2) + ")";
        t.seleccion = f;
        QCOMPARE(claves(registros(t)), QList<int>{1});
    }
    void seleccion_incorrecta() {
        QFETCH(QString, formula);
        QFETCH(QString, mensaje);
        TrabajoImpresion t = trabajo();
        t.seleccion = formula;
        try {
            componer(t);
            QFAIL("se esperaba un error");
        } catch (const ErrorInforme& e) {
            // Some expected messages are only a fragment of the full text, so the check looks for
            // them inside it.
            QVERIFY2(e.texto().contains(mensaje), qPrintable(e.texto()));
        }
        // The table is untouched.
        t.seleccion.clear();
        QCOMPARE(registros(t).size(), 6);
    }

    void seleccion_sql_con_valores() {
        const Seleccion s = Seleccion::analizar("{T.A} = 'x' And ({T.B} = 1 Or {T.B} = 2 Or {T.C} >= 3)");
        QVariantList valores;
        // The callback turns table and column into the SQL name. Literals do not enter the SQL:
        // they are appended to valores in the order of their question marks, here x, 1, 2, 3. The
        // two equalities on T.B merge into one IN, while the >= on T.C stays a term of its own.
        const QString sql = s.sql([](const QString& t, const QString& c) { return t + "." + c; }, valores);
        QVERIFY(!sql.contains("'x'"));
        QVERIFY(sql.contains("T.B IN (?,?)"));
        QCOMPARE(valores, (QVariantList{QString("x"), qint64(1), qint64(2), qint64(3)}));
        QCOMPARE(s.tablas(), QStringList{"T"});
    }

    void seleccion_de_cientos_de_terminos() {
        // 300 sheets chosen one by one, as the multi-sheet prints write it.
        QStringList partes;
        QStringList valores;
        for (int i = 1; i <= 300; ++i) {
            // Keys begin at 101 and numbers at 3001, clear of the six sheets loaded by init(), so
            // a count of 300 comes from these rows alone.
            partes << QString("{FICHASPRODUCCION.IDFICHA}=%1").arg(i + 100);
            valores << QString("(%1, %2, 'Ficha %1', 1000, 0)").arg(i + 100).arg(3000 + i);
        }
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB) VALUES " +
                                            valores.join(",") + ";");
        TrabajoImpresion t = trabajo();
        t.seleccion = partes.join(" Or ");
        QCOMPARE(registros(t).size(), 300);
        // Mixed terms are joined in a balanced way, however many there are.
        QStringList mezcla;
        // Each term is a range over a single number. There are 600 terms, but sheets exist only
        // for 3001 to 3300, so the second half matches nothing and the count is again 300.
        for (int i = 1; i <= 600; ++i) mezcla << QString("{FICHASPRODUCCION.NUMFICHA}>=%1 And {FICHASPRODUCCION.NUMFICHA}<=%1").arg(3000 + i);
        t.seleccion = "(" + mezcla.join(") Or (") + ")";
        QCOMPARE(registros(t).size(), 300);
        const Documento d = componer(t);
        QVERIFY(d.contiene("Ficha 300"));
    }

    void orden_del_trabajo() {
        TrabajoImpresion t = trabajo();
        // The sign gives the direction, minus for descending and plus for ascending. Within
        // Entrantes the numbers run 1003, 1002, 1001, which are sheets 3, 2, 1.
        t.orden = "-{FICHASPRODUCCION.NUMFICHA}";
        // The group comes first, then the job's sort field.
        QCOMPARE(claves(registros(t)), (QList<int>{3, 2, 1, 6, 5, 4}));
        t.orden = "+{Fichasproduccion.PRECIOVENTA}";
        // Sheet 5 has no price, and a Null sorts before any number, so it opens its group ahead of
        // 4,75 and 6.
        QCOMPARE(claves(registros(t)), (QList<int>{1, 2, 3, 5, 6, 4}));
        // A bare column name without sign and braces is not accepted as a sort field; it raises an
        // error instead of being ignored.
        t.orden = "NUMFICHA";
        QVERIFY_THROWS_EXCEPTION(ErrorInforme, registros(t));
    }

    // --- named values and formula fields

    void formulas_nombradas_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("numero");
        QTest::newRow("texto") << "nombre_centro='Escuela'" << "nombre_centro" << "Escuela" << false;
        // The text runs to the last quote, so the apostrophe in L'Escala belongs to the value and
        // needs no doubling.
        QTest::newRow("apostrofo") << "nombre_rte='L'Escala'" << "nombre_rte" << "L'Escala" << false;
        QTest::newRow("vacio") << "moneda=''" << "moneda" << "" << false;
        // The quotes decide the kind: without them the value counts as a number, although it is
        // still kept as text.
        QTest::newRow("numero") << "Cod_menu=15" << "Cod_menu" << "15" << true;
        QTest::newRow("blancos") << " Seleccion_Ini = 1001 " << "Seleccion_Ini" << "1001" << true;
        // Only the first equals sign separates name and value; the ones after it belong to the
        // value.
        QTest::newRow("igual dentro") << "menu='a=b'" << "menu" << "a=b" << false;
    }
    void formulas_nombradas() {
        QFETCH(QString, formula);
        QFETCH(QString, nombre);
        QFETCH(QString, valor);
        QFETCH(bool, numero);
        const ValorNombrado v = leerFormulaNombrada(formula);
        QCOMPARE(v.nombre, nombre);
        QCOMPARE(v.valor, valor);
        QCOMPARE(v.numero, numero);
    }

    void valores_en_el_informe() {
        TrabajoImpresion t = trabajo();
        t.formulaNombrada("nombre_centro='L'Escola d'Hoteleria'");
        t.formula(3, "ES'");
        const Documento d = componer(t);
        QVERIFY(d.contiene("Centro: L'Escola d'Hoteleria"));
        // elementosDe() finds printed elements by their source, here formula 3. The detail band
        // prints it once per sheet, hence six.
        QCOMPARE(d.elementosDe("@3").size(), 6);
        QCOMPARE(d.elementosDe("@3").first().texto, QString("ES'"));
        // Left out, the value and its line are not shown.
        const Documento sin = componer(trabajo());
        QVERIFY(!sin.contiene("Centro:"));
        QVERIFY(sin.elementosDe("@3").isEmpty());
    }

    void valores_en_el_sql() {
        // In the SQL parts :name is replaced by the job's value of that name, also in the field
        // list. Inside quotes ':no' is ordinary text and must be left alone, or the query would
        // ask for a value that nobody gives.
        escribirDefinicion("Parametros.json", R"J({
          "datos": {"campos": "NOMBREFICHA, :titulo AS T", "desde": "FICHASPRODUCCION",
                    "donde": "NUMFICHA BETWEEN :Seleccion_Ini AND :Seleccion_Fin AND NOMBREFICHA <> ':no'", "orden": "NUMFICHA"},
          "detalle": {"elementos": [{"texto": "{NOMBREFICHA} / {T} / {@1}", "x": 0, "y": 0, "ancho": 150, "alto": 5}]}})J");
        TrabajoImpresion t = trabajo("parametros.RPT");
        // One limit is given as a number and the other as quoted text, and both have to work in
        // BETWEEN. The apostrophe in a'b has to come through the SQL unchanged.
        t.formulaNombrada("Seleccion_Ini=1002").formulaNombrada("Seleccion_Fin='2001'").valor("titulo", "a'b");
        t.formula(1, "x");
        const Documento d = componer(t);
        QCOMPARE(d.textos(), (QStringList{"Ensalada templada / a'b / x", "Ca'n Pere / a'b / x", "Tarta de queso / a'b / x"}));
    }

    // --- layout

    void grupos_sumas_y_paginas() {
        TrabajoImpresion t = trabajo();
        const Documento d = componer(t);
        QCOMPARE(d.numPaginas(), 1);
        const QStringList x = d.textos();
        QCOMPARE(x.first(), QString("Listado"));
        // The header is printed before its sheets and yet shows their count, so {cuenta} covers
        // the whole group and not the rows printed so far.
        QVERIFY(x.contains("Entrantes (3 fichas)"));
        QVERIFY(x.contains("Postres (3 fichas)"));
        // The prices 8.5 + 11 + 12.25 make 31.75. In the other group the missing price of sheet 5
        // adds nothing, leaving 6 + 4.75 = 10.75, and the report total is 42.50. Each sum starts
        // again with its group.
        QVERIFY(x.contains("Total Entrantes: 31,75 €"));
        QVERIFY(x.contains("Total Postres: 10,75 €"));
        QVERIFY(x.contains("6 fichas, 42,50"));
        QVERIFY(x.contains("Página 1 de 1"));
        QVERIFY(x.contains("12,25 €"));
        QVERIFY(x.indexOf("Crema de calabaza") < x.indexOf("Tarta de queso"));
        // Everything stays inside the margins.
        for (const auto& e : d.paginas.first().elementos) {
            // Boxes are in twips and the margins in the definition are 15 mm, so they are
            // converted first. One twip is allowed for rounding.
            QVERIFY(e.caja.left() >= 15 * kTwipsPorMm - 1);
            QVERIFY(e.caja.right() <= d.papel.width() - 15 * kTwipsPorMm + 1);
        }
    }

    void varias_paginas() {
        QStringList valores;
        for (int i = 0; i < 150; ++i) valores << QString("(%1, %2, 'Plato %1', 1000, 0, 1)").arg(i + 100).arg(1100 + i);
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB, PRECIOVENTA) VALUES " +
                                            valores.join(",") + ";");
        const Documento d = componer(trabajo());
        QVERIFY(d.numPaginas() >= 3);
        const int n = d.numPaginas();
        for (int i = 0; i < n; ++i) {
            // Every page shows the total, which is known only once the last page has been laid
            // out.
            QVERIFY(d.paginas[i].textos().contains(QString("Página %1 de %2").arg(i + 1).arg(n)));
            // Nothing runs into the page footer.
            double fondo = 0;
            for (const auto& e : d.paginas[i].elementos)
                if (!e.texto.startsWith("Página")) fondo = std::max(fondo, e.caja.bottom());
            // The lowest point allowed is the paper height less the 15 mm margin and the 7 mm
            // footer band, whose text starts at 2 mm and is 5 mm high. The footer's own text is
            // left out of the measure above.
            QVERIFY(fondo <= d.papel.height() - 15 * kTwipsPorMm - 7 * kTwipsPorMm + 1);
        }
        // An exact count shows that no sheet is lost or printed twice where a page ends.
        QCOMPARE(d.textos().filter(QRegularExpression("^Plato ")).size(), 150);
    }

    void texto_largo_se_parte_entre_paginas() {
        QString largo;
        for (int i = 1; i <= 200; ++i) largo += QString("Paso %1: remover a fuego lento.\n").arg(i);
        EntornoPrueba::ejecutarSql(bd_, "UPDATE FICHASPRODUCCION SET MISEPLACE = '" + largo + "' WHERE IDFICHA = 1;");
        // The long field is declared only 5 mm high and the line under it starts at 14 mm, so the
        // field has to grow with its text and move what lies below.
        escribirDefinicion("Largo.json", R"J({
          "datos": {"campos": "*", "desde": "FICHASPRODUCCION", "donde": "IDFICHA = 1"},
          "detalle": {"elementos": [{"campo": "NOMBREFICHA", "x": 0, "y": 0, "ancho": 150, "alto": 6},
                                    {"campo": "MISEPLACE", "x": 0, "y": 8, "ancho": 150, "alto": 5},
                                    {"texto": "Firmado", "x": 0, "y": 14, "ancho": 150, "alto": 5}]}})J");
        const Documento d = componer(trabajo("Largo"));
        QVERIFY(d.numPaginas() >= 3);
        const QStringList x = d.textos();
        // Each of the 200 steps is a line of its own and comes out as one text. The exact count
        // shows that no line is dropped or repeated where the text passes to the next page.
        QCOMPARE(x.filter(QRegularExpression("^Paso \\d+:")).size(), 200);
        QCOMPARE(x.last(), QString("Firmado"));  // pushed below the long text
        QVERIFY(d.paginas.last().textos().contains("Firmado"));
    }

    void subinforme_enlazado() {
        escribirDefinicion("ConSub.json", kConSubinforme);
        TrabajoImpresion t = trabajo("ConSub");
        // The subreport is found in any case. Its formula 16 feeds the format moneda@16 of the
        // price column, so the dollar sign applies only there.
        t.subinforme("PRODUCTOS.RPT").formula(16, "$");
        const Documento d = componer(t);
        const QStringList x = d.textos();
        // The link gives each sheet its own ingredients. Sheet 2 has none: it prints the band for
        // no data and still its footer with a count of 0. The closing line of each sheet comes
        // after the whole subreport, although the definition places it only 1 mm below its start.
        QCOMPARE(x, (QStringList{"Crema de calabaza", "Calabaza", "1,20 $", "Nata", "3,50 $", "2 ingredientes",
                                 "fin de Crema de calabaza", "Ensalada templada", "Sin ingredientes", "0 ingredientes",
                                 "fin de Ensalada templada", "Tarta de queso", "Queso crema", "9,00 $",
                                 "1 ingredientes", "fin de Tarta de queso"}));
        // Without the subreport's formula the job's currency symbol is used.
        QVERIFY(componer(trabajo("ConSub")).contiene("1,20 €"));
    }

    void fotos_desde_una_ruta() {
        escribirDefinicion("ConSub.json", kConSubinforme);
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString buena = entorno_->ruta("plato.png");
        QVERIFY(img.save(buena));
        const QString danada = entorno_->ruta("danada.jpg");
        QFile f(danada);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("esto no es una imagen");
        f.close();
        struct Caso {
            QString ruta;
            bool imagen;
        };
        // Apart from the last one, each of these paths has to count as no picture: empty, missing,
        // not an image, a folder, and a name with a zero character inside. That one needs its
        // length given, or the text would end at the zero.
        const QList<Caso> casos{{"", false}, {entorno_->ruta("no_existe.png"), false}, {danada, false},
                                {entorno_->carpeta(), false}, {QString::fromLatin1("bad\0name", 8), false}, {buena, true}};
        for (const Caso& c : casos) {
            // Clears the paths of the previous case. Sheet 1 then gets the path under test and
            // sheet 2 always the good one, so there are two pictures if the case is readable and
            // one if not.
            EntornoPrueba::ejecutarSql(bd_, "UPDATE FICHASPRODUCCION SET RUTA = NULL;");
            plataforma::ConexionBD bd(bd_);
            bd.ejecutar("UPDATE FICHASPRODUCCION SET RUTA = ? WHERE IDFICHA = 1", {c.ruta});
            bd.ejecutar("UPDATE FICHASPRODUCCION SET RUTA = ? WHERE IDFICHA = 2", {buena});
            const Documento d = componer(trabajo("ConSub"));
            const auto fotos = d.elementosDe(buena);
            QCOMPARE(d.imagenes(), c.imagen ? 2 : 1);
            QCOMPARE(fotos.size(), c.imagen ? 2 : 1);
            // The next record prints its own picture.
            QVERIFY(d.contiene("Ensalada templada"));
            // The last picture is that of sheet 2, so its colour shows that a bad path on the
            // sheet before does not disturb it.
            QCOMPARE(fotos.last().imagen.pixelColor(5, 5), QColor(Qt::darkGreen));
        }
        QVERIFY(cargarFoto(danada).isNull());
        // The size is a frame to fit into, not to fill: 60 x 40 keeps its proportions and becomes
        // 30 x 20.
        QCOMPARE(cargarFoto(buena, QSize(30, 30)).size(), QSize(30, 20));
    }

    void ganchos() {
        escribirDefinicion("Gancho.json", R"J({
          "datos": {"campos": "*", "desde": "FICHASPRODUCCION", "donde": "IDFICHA IN (1, 2)", "orden": "IDFICHA"},
          "cabecera_informe": {"nombre": "Section1", "elementos": [{"texto": "Arriba", "x": 0, "y": 0, "ancho": 50, "alto": 5}]},
          "detalle": {"nombre": "Section2", "elementos": [{"campo": "PRECIOVENTA", "formato": "moneda", "x": 0, "y": 0, "ancho": 50, "alto": 5}]}})J");
        Ganchos g;
        // Runs once before the layout and replaces the page margins, in twips. The later position
        // of "Arriba" comes from here: left 850, and top 1000 plus the 500 its band adds.
        g.alIniciar = [](ConfiguracionPagina& p) { p.margenSup = 1000; p.margenIzq = 850; };
        g.alFormatear = [](ContextoFormato& c) {
            if (c.banda == "Section1") c.desplazamientoY = 500;
            if (c.banda == "Section2") {
                c.moneda = c.campo("IDFICHA").toInt() == 1 ? "£" : "¥";
                // Thrown after the currency was already set to the yen sign. The engine has to
                // discard that change and carry on printing; the pound sign set for the first
                // record stays in force, not the euro sign of the job.
                if (c.campo("IDFICHA").toInt() == 2) throw std::runtime_error("ignorado");
            }
        };
        // Hooks are registered by report name, in any case and apart from the job, so they would
        // outlast this test. The empty set at the end takes them away again.
        registrarGanchos("gancho.rpt", g);
        const Documento d = componer(trabajo("Gancho"));
        QCOMPARE(d.elementosDe("NOMBREFICHA").size(), 0);
        const auto arriba = d.paginas.first().elementos.first();
        QCOMPARE(arriba.texto, QString("Arriba"));
        QCOMPARE(arriba.caja.top(), 1500.0);
        QCOMPARE(arriba.caja.left(), 850.0);
        QCOMPARE(d.elementosDe("PRECIOVENTA").at(0).texto, QString("8,50 £"));
        QCOMPARE(d.elementosDe("PRECIOVENTA").at(1).texto, QString("11,00 £"));  // the failing hook changed nothing
        registrarGanchos("Gancho", {});
    }

    void etiquetas_en_columnas() {
        // Five labels for sheets of 2 x 2 places. The third has no product: it prints nothing but
        // keeps its place, so D stays fourth and E goes to a second page.
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO ETIQUETAS (Producto, Ficha_Produccion) VALUES ('A','x'),('B','x'),('','x'),('D','x'),('E','x');");
        escribirDefinicion("Etiq.json", R"J({
          "pagina": {"margenes": 10},
          "datos": {"campos": "*", "desde": "ETIQUETAS", "orden": "Id"},
          "detalle": {"columnas": 2, "filas": 2, "en_blanco_si_vacio": "Producto",
                      "elementos": [{"campo": "Producto", "x": 2, "y": 2, "ancho": 40, "alto": 6}]}})J");
        const Documento d = componer(trabajo("Etiq"));
        QCOMPARE(d.numPaginas(), 2);
        const auto p1 = d.paginas[0].elementos;
        QCOMPARE(d.paginas[0].textos(), (QStringList{"A", "B", "D"}));  // the third place stays blank
        QCOMPARE(d.paginas[1].textos(), QStringList{"E"});
        // A cell is the paper without its margins divided by two each way. The list p1 holds
        // printed texts and not places, so index 2 is D, and it lies one cell height below A.
        const double m = 10 * kTwipsPorMm, celdaAncho = (d.papel.width() - 2 * m) / 2, celdaAlto = (d.papel.height() - 2 * m) / 2;
        QCOMPARE(qRound(p1[1].caja.left() - p1[0].caja.left()), qRound(celdaAncho));
        QCOMPARE(qRound(p1[2].caja.top() - p1[0].caja.top()), qRound(celdaAlto));
        QCOMPARE(qRound(p1[2].caja.left()), qRound(p1[1].caja.left()));  // "D" in the second column
    }

    void definicion_ausente_o_danada() {
        try {
            componer(trabajo("NoHay.rpt"));
            QFAIL("se esperaba un error");
        } catch (const ErrorInforme& e) {
            QCOMPARE(e.texto(), QString("No se encuentra el informe «NoHay.rpt» en la carpeta de informes del programa."));
        }
        // The JSON is cut short on purpose. The error must name the report as the job asked for
        // it, with its extension, and not the file on disk.
        escribirDefinicion("Rota.json", "{ \"datos\": ");
        try {
            componer(trabajo("Rota.rpt"));
            QFAIL("se esperaba un error");
        } catch (const ErrorInforme& e) {
            QVERIFY2(e.texto().startsWith("La definición del informe «Rota.rpt» está dañada"), qPrintable(e.texto()));
        }
        TrabajoImpresion t = trabajo();
        t.baseDatos = entorno_->ruta("no_hay.mdb");
        QVERIFY_THROWS_EXCEPTION(ErrorInforme, componer(t));
    }

    void herencia_y_variantes() {
        // Hija takes from Prueba everything it does not state itself. Its variant replaces the
        // filter only when the selection formula names the table CLASIFICACION; without a
        // selection the six sheets and their total stay.
        escribirDefinicion("Hija.json", R"J({"hereda": "Prueba", "titulo": "Hija",
            "variantes": {"CLASIFICACION": {"datos": {"donde": "FICHASPRODUCCION.IDFICHA > 3"}}}})J");
        TrabajoImpresion t = trabajo("hija.rpt");
        // Without a title in the job the document takes the one of the definition, which here is
        // the child's and not that of the report it inherits from.
        t.titulo.clear();
        const Documento d = componer(t);
        QCOMPARE(d.titulo, QString("Hija"));
        QVERIFY(d.contiene("6 fichas, 42,50"));
        t.seleccion = "{CLASIFICACION.NUMCLASI} = 2000";
        QCOMPARE(claves(registros(t)), (QList<int>{4, 5, 6}));
        // All six sheets meet this formula, so getting only 4, 5 and 6 proves that the variant's
        // own filter is in force. The selection before it would give the same sheets without the
        // variant.
        t.seleccion = "{CLASIFICACION.NUMCLASI} >= 1000";
        QCOMPARE(claves(registros(t)), (QList<int>{4, 5, 6}));
    }

    // --- output

    // A figure too wide for its field is set smaller, never below 6 points (120 twips); one that
    // does not fit even then is rounded to the decimals that fit, never fewer than three.
    void cifra_nunca_por_debajo_de_seis_puntos_data() {
        QTest::addColumn<QString>("cifra");
        QTest::addColumn<double>("ancho");  // mm
        QTest::addColumn<QString>("impresa");
        QTest::newRow("cabe") << "9.999.999,99 €" << 60.0 << "9.999.999,99 €";
        QTest::newRow("más pequeña") << "9.999.999,99 €" << 18.0 << "9.999.999,99 €";
        // An empty third column means that the text is not fixed beforehand, because the number of
        // decimals that fit depends on the font. Those rows are checked by measuring.
        QTest::newRow("cociente largo") << "0,333333333333333" << 18.0 << "";
        QTest::newRow("con su unidad") << "1.234,5678901234567 kg" << 22.0 << "";
        QTest::newRow("tres decimales como mínimo") << "0,333333333333333" << 4.0 << "0,333";
    }
    void cifra_nunca_por_debajo_de_seis_puntos() {
        QFETCH(QString, cifra);
        QFETCH(double, ancho);
        QFETCH(QString, impresa);
        escribirDefinicion("Cifra.json", QString(R"J({
          "datos": {"campos": "IDFICHA", "desde": "FICHASPRODUCCION", "donde": "IDFICHA = 1"},
          "detalle": {"elementos": [{"texto": "{$cifra}", "x": 0, "y": 0, "ancho": %1, "alto": 5, "alinear": "derecha"}]}})J")
                                             .arg(ancho)
                                             .toUtf8());
        TrabajoImpresion t = trabajo("Cifra.rpt");
        t.valor("cifra", cifra);
        const QList<Elemento> impresos = componer(t).elementosDe("$cifra");
        QCOMPARE(impresos.size(), 1);
        const Elemento& e = impresos.first();
        QVERIFY2(e.fuente.pixelSize() >= 120, qPrintable(QString::number(e.fuente.pixelSize())));
        // Rows with a fixed text end here. The one of 4 mm must not reach the width check, since
        // it keeps its three decimals even if they do not fit.
        if (!impresa.isEmpty()) {
            QCOMPARE(e.texto, impresa);
            return;
        }
        // Rounded to the most decimals that fit, at least three: one more would not fit at 6 points.
        QVERIFY2(QFontMetricsF(e.fuente).horizontalAdvance(e.texto) <= e.caja.width() + 1, qPrintable(e.texto));
        // Only the number before the first space is shortened; a unit such as kg is printed whole.
        const QString numero = e.texto.section(' ', 0, 0);
        // In 0,3333 the size is 6 and the comma is at 1, so 6 - 1 - 1 = 4 decimals.
        const qsizetype decimales = numero.size() - numero.lastIndexOf(',') - 1;
        QVERIFY2(decimales >= 3, qPrintable(e.texto));
        // The last digit may have been rounded up, as when 1.234,5678 becomes 1.234,568, so it is
        // left out of the comparison with the original.
        QVERIFY2(cifra.startsWith(numero.chopped(1)), qPrintable(e.texto));
        QVERIFY(e.texto.size() < cifra.size());
        QFont seis = e.fuente;
        seis.setPixelSize(120);
        // Builds the text with one more decimal from the original figure and puts the unit back:
        // 1.234,568 kg would become 1.234,5678 kg. If that fitted at 6 points, a digit would have
        // been given up without need.
        const QString unaMas = cifra.left(numero.size() + 1) + e.texto.mid(numero.size());
        QVERIFY2(QFontMetricsF(seis).horizontalAdvance(unaMas) > e.caja.width(), qPrintable(unaMas));
    }

    void pdf_con_texto() {
        // Reading the file with an outside program shows that the PDF holds real text that can be
        // searched, and not a picture of the page. Where the program is not installed the test is
        // skipped, not failed.
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty()) QSKIP("pdftotext no está instalado");
        TrabajoImpresion t = trabajo();
        t.valor("nombre_centro", "Escuela de Hostelería");
        const Documento d = componer(t);
        const QString ruta = entorno_->ruta("listado.pdf");
        QVERIFY(exportarPdf(d, ruta));
        QProcess p;
        p.start(pdftotext, {"-layout", ruta, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(texto.contains("Centro: Escuela de Hostelería"), qPrintable(texto));
        QVERIFY(texto.contains("Crema de calabaza"));
        QVERIFY(texto.contains("12,25 €"));
        QVERIFY(texto.contains("Página 1 de 1"));
    }

    void vista_previa() {
        VistaPrevia v;
        v.resize(900, 700);
        QStringList valores;
        // Enough sheets for three pages or more, which the steps through the pages below rely on.
        for (int i = 0; i < 150; ++i) valores << QString("(%1, %2, 'Plato %1', 1000, 0)").arg(i + 100).arg(1100 + i);
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, RB) VALUES " +
                                            valores.join(",") + ";");
        v.mostrar(componer(trabajo()));
        const int n = v.documento().numPaginas();
        QVERIFY(n >= 3);
        QCOMPARE(v.textoPagina(), QString("Página 1 de %1").arg(n));
        // Going back from the first page does nothing, and neither does going forward from the
        // last. paginaActual() counts from 0 while the text shown counts from 1.
        v.anterior();
        QCOMPARE(v.paginaActual(), 0);
        v.siguiente();
        v.siguiente();
        QCOMPARE(v.paginaActual(), 2);
        v.ultima();
        v.siguiente();
        QCOMPARE(v.paginaActual(), n - 1);
        QCOMPARE(v.textoPagina(), QString("Página %1 de %1").arg(n));
        v.fijarZoom(2.0);
        QCOMPARE(v.zoom(), 2.0);
        // A zoom beyond the limit is cut to 8 and not refused.
        v.fijarZoom(100);
        QCOMPARE(v.zoom(), 8.0);
        v.paginaCompleta();
        QVERIFY(v.zoom() < 1.0);

        // Export: the file name is asked through the prompt seam.
        Guion g;
        const QString ruta = entorno_->ruta("vista.pdf");
        // Answers are queued before the command that asks for them. The path is given without
        // .pdf, and the file is then looked for with it.
        g.responderTexto("guardar_fichero", ruta.chopped(4));  // the extension is added
        QVERIFY(v.exportarPdf());
        QCOMPARE(g.pedidas().first().titulo, QString("Exportar a PDF"));
        QCOMPARE(g.pedidas().first().datos.value("fichero").toString(), QString("Listado.pdf"));
        QVERIFY(QFileInfo(ruta).size() > 1000);
        g.cancelar("guardar_fichero");
        QVERIFY(!v.exportarPdf());

        // Print: the printer is chosen through the seam; here it prints to a PDF file.
        const QString impreso = entorno_->ruta("impreso.pdf");
        // The request carries the address of the QPrinter as a number. The answer redirects that
        // same object to a PDF file before accepting, so the print runs in full without a real
        // printer.
        g.responderCon("imprimir", [&](const plataforma::Peticion& p) {
            auto* impresora = reinterpret_cast<QPrinter*>(p.datos.value("impresora").value<quintptr>());
            impresora->setOutputFormat(QPrinter::PdfFormat);
            impresora->setOutputFileName(impreso);
            return plataforma::Respuesta::boton_(Boton::Aceptar);
        });
        QVERIFY(v.imprimir());
        QVERIFY(QFileInfo(impreso).size() > 1000);
        g.cancelar("imprimir");
        QVERIFY(!v.imprimir());
        // No answer is left over, so every question expected so far was really asked.
        QCOMPARE(g.pendientes(), 0);

        // Ctrl+P is the key of the print command: it asks for the printer.
        v.show();
        v.activateWindow();
        // Keyboard shortcuts act only in the active window, so the key must not be sent before the
        // window has become active.
        QVERIFY(QTest::qWaitForWindowActive(&v));
        // Taken before the key press, so that the check below shows exactly one more question and
        // not one left from the printing above.
        const int pedidas = int(g.pedidas().size());
        g.cancelar("imprimir");
        QTest::keyClick(&v, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas().size(), pedidas + 1);
        QCOMPARE(g.pedidas().last().tipo, QString("imprimir"));
    }

    void imagen_de_pagina() {
        const Documento d = componer(trabajo());
        const QImage img = imagenPagina(d, 0, 72);
        // Paper is measured in twips, 20 to a point, and at 72 dots per inch a point is one pixel.
        // A part of a pixel at the edge is rounded up.
        QCOMPARE(img.width(), int(std::ceil(d.papel.width() / 20.0)));
        // Something dark was drawn (the texts).
        bool oscuro = false;
        // Looks at every second pixel each way and stops at the first dark one, which is enough to
        // tell a drawn page from a blank one.
        for (int y = 0; y < img.height() && !oscuro; y += 2)
            for (int x = 0; x < img.width() && !oscuro; x += 2) oscuro = qGray(img.pixel(x, y)) < 100;
        QVERIFY(oscuro);
    }
};

PRUEBA_MAIN(PruebaInformes)
#include "prueba_informes.moc"
