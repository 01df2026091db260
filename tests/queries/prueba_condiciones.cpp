/*
 * Tests the condition queries at two levels: condition lists composed into a statement and run
 * directly on a database, and the windows that build the same lists from scripted answers. Each
 * test starts from a fresh environment and the same small set of sheets, which init() loads, so
 * row counts, ids and costs can be checked exactly. The direct tests go from a condition to a
 * composed list, to a filled result whose rows are compared by id or cell. The window tests queue
 * the answers before the call that asks for them, then check the grid, the recorded questions, the
 * printed rows or the exported workbook.
 */
#include "../partners/apoyo_socios.h"
#include "../shell/apoyo_informes.h"
#include "apoyo_consultas.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/informes/vista_previa.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "prueba_main.h"
#include "queries/condiciones.h"
#include "queries/ventana_condiciones.h"
#include "sheets/lectura_ficha.h"
#include "shell/comandos.h"
#include "shell/globales.h"
#include "shell/mdi.h"

#include <QListWidget>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

using namespace plataforma;
using namespace consultas;

// The condition query windows of production sheets and base recipes: the list and its
// wizard, the composed statement, the result grid and its cost, print and export.
class PruebaCondiciones : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Set anew by init() and shared by all the helpers: each connection a test opens itself and
    // each direct statement go to this same database, which the windows also read.
    QString bd_;

    // Changes the data behind the windows' backs, so a test can alter a sheet or take a table away
    // between two runs.
    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }

    // Windows are opened through their menu control, as a user would, so the registration made in
    // init() has to come first.
    Ventana_condiciones* abrir(const QString& control) { return abrirDelMenu<Ventana_condiciones>(control); }
    Ventana_condiciones* fichas() { return abrir("consulta_fichas_de_produccion"); }
    Ventana_condiciones* recetas() { return abrir("consulta_recetas_base"); }

    // Runs a list on the fixture and gives the ids found, in the statement's order.
    QList<qint64> ids(const ListaCondiciones& l, bool o = false, const QList<bool>& visibles = {}) {
        // Opens its own connection on each call, so rows changed by ejecutar() beforehand are read
        // afresh.
        ConexionBD bd(bd_, true);
        // The flag o joins the conditions with "o" instead of "y". An empty list of visible
        // columns is enough here, as only the row keys are read.
        const ResultadoConsulta r = rellenarFichas(bd, l.variante(), visibles, l.componer(o));
        QList<qint64> x;
        for (int f = 0; f < r.numFilas(); ++f) x << r.clave(f).toLongLong();
        return x;
    }
    static Condicion condicion(const VarianteCondiciones& v, const QString& campo, const QString& comparacion,
                               const QString& valor, qint64 id = 0) {
        // The field is looked up by the caption the user sees, within one variant: "Nombre de la
        // Ficha" belongs to the sheets and "Nombre de la Receta" to the recipes. A wrong caption
        // stops the run at once, because the pointer is dereferenced just below.
        const CampoCondicion* c = v.campo(campo);
        if (!c) qFatal("sin campo %s", qPrintable(campo));
        return nuevaCondicion(*c, comparacion, valor, id);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so a renamed
    // table or changed servings in one test can't reach the next. The environment comes first
    // because its folder takes the report files and the database. The rights and the window
    // registration are in place before the program starts.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        apoyo::copiarInformes(entorno_->carpeta());
        bd_ = entorno_->crearBaseDatos();
        todosLosDerechos();
        registrarVentanasCondiciones();
        QVERIFY(apoyo::arrancarPrograma(*entorno_, bd_));
        // Sheets 10 to 13 are production sheets and 14 is the one base recipe (RB = 1); 13 has a
        // null RB and still counts as a sheet. The rest is chosen for its edges: accented and
        // plain "cocción", a name with % and _ next to one that those wildcards would match,
        // classification 0 beside null, a product without a price and a line without a quantity.
        // Many expected ids and costs below depend on these values.
        ejecutar("INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES (12000, 'Verduras'), (13000, 'Condimentos');"
                 "INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (1000, 'Entrantes');"
                 "INSERT INTO CLASIFICACION_RB (NUMCLASI, CLASIFICACION) VALUES (4000, 'Fondos');"
                 "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
                 "(1, 'Tomate', 'kg', 2.4, 12001), (2, 'Aceite', 'l', 7, 12002), (3, 'Té rojo', 'g', 5, 0),"
                 "(4, 'Sal', 'kg', NULL, 13001);"
                 "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA, NUMRACIONES, idclasi_ficha, RB, TEMPERATURA, "
                 "ESTACION, \"añodiseño\", PRECIOVENTA, MISEPLACE) VALUES "
                 "(10, 'Crema de cocción lenta', 4, 1000, 0, 'Caliente', 'Invierno', 2005, 12.5, 'Picar'),"
                 "(11, 'Sopa coccion rapida', 2, 1000, 0, 'Frío', NULL, 2012, NULL, NULL),"
                 "(12, 'Tarta 50%_d''x especial', 1, 0, 0, NULL, NULL, NULL, NULL, NULL),"
                 "(13, 'Tarta 50 y 1d''x', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
                 "(14, 'Fondo de cocción', 10, 4000, 1, NULL, NULL, 2001, NULL, 'Tostar');"
                 "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
                 "(10, 1, 3, 'Base', 1), (10, 2, 0.5, 'Acabado', 2), (10, 3, 1, 'Base', 1), (10, 1, NULL, 'Base', 1),"
                 "(11, 4, 0.1, NULL, 1), (14, 1, 1, NULL, 1);");
    }
    void cleanup() { terminarPrueba(entorno_); }

    void el_asistente_anade_cancela_y_modifica() {
        Ventana_condiciones* w = fichas();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString(" Consulta de Fichas de Producción"));
        QTableWidget* g = w->Condiciones();
        // Row 0 holds the headings and row 1 the base condition, so the user's conditions start at
        // row 2: grid row n is entry n - 2 of lista().filas(). Column 0 is the tick, 1 the field,
        // 5 the comparison, 6 the value as typed and 7 the SQL text.
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->columnCount(), 8);
        QCOMPARE(g->item(1, 1)->text(), QString("Nombre de la Ficha"));
        QCOMPARE(g->item(1, 7)->text(), QString("NOMBREFICHA <> ''"));
        // Nothing is ticked yet, and removal works on ticked rows.
        QVERIFY(!w->findChild<QToolButton*>("Quitar_condicion")->isEnabled());
        {
            Guion s;
            // The answers are queued in the order the wizard asks: field, comparison, value. They
            // must be in place before Anadir_condicion(), which asks all three inside the call;
            // pendientes() at 0 then shows that each one was used.
            s.responderTexto("Preguntar_ListBox", "Temperatura")
                .responderTexto("Preguntar_ListBox", "Es igual a")
                .responderTexto("Preguntar_ListBox_RS_Libre", "Caliente");
            w->Anadir_condicion();
            QCOMPARE(s.pendientes(), 0);
            const auto& p = s.pedidas();
            QCOMPARE(p[0].titulo, QString("Paso 1/3 - Añadir nueva condición"));
            QCOMPARE(p[0].texto, QString("A continuación, indique el CAMPO a considerar en la condición:"));
            QCOMPARE(p[0].lista.size(), 10);
            QCOMPARE(p[1].titulo, QString("Paso 2/3 - Añadir nueva condición"));
            QCOMPARE(p[1].texto, QString("A continuación, indique el OPERADOR LÓGICO a considerar en la condición:"
                                         "\r\n\r\n[Temperatura ... ]"));
            // The number of comparisons offered belongs to the type of the field chosen in step 1,
            // here a text field.
            QCOMPARE(p[1].lista.size(), 5);
            QCOMPARE(p[2].titulo, QString("Paso 3/3 - Añadir nueva condición"));
            // For this field the values to pick from are read from the sheets themselves, without
            // repeats or empty texts, instead of from a table of their own.
            QCOMPARE(p[2].datos.value("Tabla_RS").toString(),
                     QString("SELECT Distinct TEMPERATURA FROM [FICHASPRODUCCION] WHERE [TEMPERATURA]<>''"));
        }
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(g->item(2, 1)->text(), QString("Temperatura"));
        QCOMPARE(g->item(2, 5)->text(), QString("Es igual a"));
        QCOMPARE(g->item(2, 6)->text(), QString("Caliente"));
        QCOMPARE(g->item(2, 7)->text(), QString("TEMPERATURA = 'Caliente'"));
        QCOMPARE(g->item(2, 0)->text(), QString("0"));
        {
            // A cancel at step 3 adds nothing.
            Guion s;
            s.responderTexto("Preguntar_ListBox", "Temperatura")
                .responderTexto("Preguntar_ListBox", "Es igual a")
                .cancelar("Preguntar_ListBox_RS_Libre");
            w->Anadir_condicion();
            QCOMPARE(s.pendientes(), 0);
        }
        QCOMPARE(g->rowCount(), 3);
        // The window's list is checked as well as the grid, since the two have to stay in step
        // after a cancel.
        QCOMPARE(w->lista().filas().size(), 1);
        {
            // Double click on the base condition does nothing.
            Guion s;
            w->Modificar_condicion(1);
            QCOMPARE(s.pedidas().size(), 0);
        }
        // Selecting a row flips its tick. It is set before the change so that the "1" expected in
        // column 0 further down proves that modifying a condition keeps it.
        w->Seleccionar_Fila(2);
        {
            // Modified to a field of another type: steps 2 and 3 with no default; the tick stays.
            Guion s;
            // The number is typed with a thousands point. The grid keeps it as "2.010" while the
            // SQL text gets 2010, so the shown value and the one compared are held apart.
            s.responderTexto("Preguntar_ListBox", "Año de diseño")
                .responderTexto("Preguntar_ListBox", "Es menor que")
                .responderTexto("Preguntar_Importe", "2.010");
            w->Modificar_condicion(2);
            QCOMPARE(s.pendientes(), 0);
            const auto& p = s.pedidas();
            QCOMPARE(p[0].titulo, QString("Paso 1/3 - Modificar condición"));
            QCOMPARE(p[0].datos.value("Default").toString(), QString("Temperatura"));
            QCOMPARE(p[1].datos.value("Default").toString(), QString());
            QCOMPARE(p[2].datos.value("Default").toString(), QString());
            QCOMPARE(p[2].datos.value("Formato").toString(), QString("#,##"));
        }
        QCOMPARE(g->item(2, 1)->text(), QString("Año de diseño"));
        QCOMPARE(g->item(2, 6)->text(), QString("2.010"));
        QCOMPARE(g->item(2, 7)->text(), QString("AÑODISEÑO < 2010"));
        QCOMPARE(g->item(2, 0)->text(), QString("1"));
        QCOMPARE(w->Num_condiciones_seleccionadas(), 1);
        {
            // The same type again: the row's comparison and value are offered.
            Guion s;
            s.responderTexto("Preguntar_ListBox", "PVP").responderTexto("Preguntar_ListBox", "Es mayor o igual que");
            s.responderTexto("Preguntar_Importe", "12,50");
            w->Modificar_condicion(2);
            // The year and the price are both asked through Preguntar_Importe, yet they count as
            // different types, so the comparison step opens without a default.
            QCOMPARE(s.pedidas()[1].datos.value("Default").toString(), QString());  // NUM → DECIM: another type
        }
        QCOMPARE(g->item(2, 7)->text(), QString("PRECIOVENTA >= 12.5"));
        // The value is kept as a number too: "12,50" with a decimal comma becomes 12.5, and the
        // statement writes it with a point.
        QCOMPARE(w->lista().filas()[0].dato.toDouble(), 12.5);
    }

    void clasificacion_vacia_y_producto_por_familia() {
        Ventana_condiciones* w = fichas();
        {
            Guion s;
            // The empty answer is a real choice, not a cancel: it adds a condition that looks for
            // classification 0.
            s.responderTexto("Preguntar_ListBox", "Clasificación")
                .responderTexto("Preguntar_ListBox", "Es igual a")
                .responderTexto("Preguntar_ListBox", "");
            w->Anadir_condicion();
            // The classifications, every one, after an empty first entry (the list of records asks
            // for it), the list dropped down.
            QCOMPARE(s.pedidas()[2].tipo, QString("Preguntar_ListBox"));
            QVERIFY(s.pedidas()[2].datos.value("Registros").toBool());
            QVERIFY(!s.pedidas()[2].lista.isEmpty() && !s.pedidas()[2].lista.contains(QString()));
            QCOMPARE(s.pedidas()[2].datos.value("Vacio").toInt(), 1);
            QCOMPARE(s.pedidas()[2].datos.value("Desplegado").toInt(), 1);
        }
        QCOMPARE(w->Condiciones()->item(2, 6)->text(), QString());
        QCOMPARE(w->Condiciones()->item(2, 7)->text(), QString("IDCLASI_FICHA = 0"));
        {
            Guion s;
            // A product condition has no comparison step. The second question is the family and
            // the third the product, titled 3/3 a and 3/3 b, and the comparison text is always
            // "Contiene el Producto".
            s.responderTexto("Preguntar_ListBox", "Productos de la Ficha")
                .responderTexto("Preguntar_ListBox", "Verduras")
                .responderTexto("Preguntar_ListBox", "Aceite");
            w->Anadir_condicion();
            QCOMPARE(s.pendientes(), 0);
            const auto& p = s.pedidas();
            QCOMPARE(p[1].titulo, QString("Paso 3/3 a - Añadir nueva condición"));
            QCOMPARE(p[2].titulo, QString("Paso 3/3 b - Añadir nueva condición"));
            QCOMPARE(p[2].texto, QString("A continuación, seleccione el Producto cuyas fichas desea considerar en la "
                                         "condición:\r\n\r\n[Productos de la familia Verduras]"));
            // The picker offers the family's products, numbered 12000 to 12999.
            QCOMPARE(p[2].lista, (QStringList{"Aceite", "Tomate"}));
        }
        QCOMPARE(w->Condiciones()->item(2 + 1, 5)->text(), QString("Contiene el Producto"));
        // The statement goes by the product's id, not its name: Aceite is product 2 in the
        // fixture.
        QCOMPARE(w->Condiciones()->item(2 + 1, 7)->text(),
                 QString("[IDFICHA] IN (SELECT IDFICHA FROM [FICHASPRODUCTO] WHERE [IDPRODUCTO]=2)"));
        // With no family: every product but the teas.
        ConexionBD bd(bd_, true);
        QSqlQuery q = bd.consulta(tablaProductos(0));
        QStringList nombres;
        while (q.next()) nombres << q.value("PRODUCTO").toString();
        QCOMPARE(nombres, (QStringList{"Tomate", "Aceite", "Sal"}));
        // The recipe window speaks of "recetas" and its own classification table.
        Ventana_condiciones* r = recetas();
        Guion s;
        // The cancel falls on the family question, so the recipe grid must keep just its headings
        // and base condition.
        s.responderTexto("Preguntar_ListBox", "Productos de la Receta").cancelar("Preguntar_ListBox");
        r->Anadir_condicion();
        QVERIFY(s.pedidas()[1].texto.contains("cuyas recetas desea"));
        // The recipe variant offers fewer fields than the sheets' ten, so the two field lists have
        // to be checked separately.
        QCOMPARE(s.pedidas()[0].lista.size(), 6);
        QCOMPARE(r->Condiciones()->rowCount(), 2);
    }

    void casos_de_comparacion_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("comparacion");
        QTest::addColumn<QString>("valor");
        // Values for this column are written as 0LL or 4LL because Qt Test checks each value's
        // type against its column, and a plain int would be refused.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QList<qint64>>("esperados");
        using L = QList<qint64>;
        // Case is ignored even for accented letters, so Ó matches ó, but an accent is never
        // dropped: the same name typed without it finds nothing in the next row.
        QTest::newRow("igual, mayúsculas y acento") << "Nombre de la Ficha" << "Es igual a" << "CREMA DE COCCIÓN LENTA" << 0LL << L{10};
        QTest::newRow("igual sin acento") << "Nombre de la Ficha" << "Es igual a" << "crema de coccion lenta" << 0LL << L{};
        // Base recipe 14 is also "distinct" by name, but it stays out because the sheet variant
        // limits every statement to production sheets.
        QTest::newRow("distinto") << "Nombre de la Ficha" << "Es distinto de" << "crema de cocción lenta" << 0LL << L{11, 12, 13};
        QTest::newRow("comienza") << "Nombre de la Ficha" << "Comienza por" << "CREMA" << 0LL << L{10};
        QTest::newRow("termina") << "Nombre de la Ficha" << "Termina por" << "Lenta" << 0LL << L{10};
        // "COCCIÓN" finds only sheet 10 and "coccion" only sheet 11. Recipe 14 also contains the
        // accented word and is left out as a base recipe.
        QTest::newRow("contiene con acento") << "Nombre de la Ficha" << "Contiene" << "COCCIÓN" << 0LL << L{10};
        QTest::newRow("contiene sin acento") << "Nombre de la Ficha" << "Contiene" << "coccion" << 0LL << L{11};
        // The typed % and _ must be taken literally. As wildcards they would also match sheet 13:
        // in "Tarta 50 y 1d'x", % would cover " y " and _ the 1. The apostrophe also has to get
        // through without ending the SQL text.
        QTest::newRow("literal con comodines") << "Nombre de la Ficha" << "Contiene" << "50%_d'x" << 0LL << L{12};
        QTest::newRow("apóstrofo igual") << "Nombre de la Ficha" << "Es igual a" << "tarta 50%_d'x especial" << 0LL << L{12};
        QTest::newRow("temperatura") << "Temperatura" << "Es igual a" << "caliente" << 0LL << L{10};
        // Sheet 10 is from 2005. Recipe 14, from 2001, is kept out by the variant, and sheets with
        // no year match neither this case nor the next.
        QTest::newRow("año menor") << "Año de diseño" << "Es menor que" << "2.010" << 0LL << L{10};
        QTest::newRow("año mayor o igual") << "Año de diseño" << "Es mayor o igual que" << "2.012" << 0LL << L{11};
        QTest::newRow("pvp") << "PVP" << "Es mayor que" << "12,49" << 0LL << L{10};
        // Id 0 matches sheet 12, which stores 0, but not sheet 13, whose classification is null.
        QTest::newRow("clasificación vacía") << "Clasificación" << "Es igual a" << "" << 0LL << L{12};
        // Sheets 10 and 11 have classification 1000 and drop out. Sheet 13 drops out too, because
        // in SQL a null compared with <> isn't true.
        QTest::newRow("clasificación distinta") << "Clasificación" << "Es distinto de" << "Entrantes" << 1000LL << L{12};
        QTest::newRow("productos de la ficha") << "Productos de la Ficha" << "Contiene el Producto" << "Sal" << 4LL << L{11};
        // Sheet 10 does use this tea, but the condition was given id 0. The match goes by id
        // alone, so the name in the value can't find it.
        QTest::newRow("producto sin resolver") << "Productos de la Ficha" << "Contiene el Producto" << "Té rojo" << 0LL << L{};
    }
    void casos_de_comparacion() {
        QFETCH(QString, campo);
        QFETCH(QString, comparacion);
        QFETCH(QString, valor);
        QFETCH(qint64, id);
        QFETCH(QList<qint64>, esperados);
        ListaCondiciones l(varianteFichas());
        l.anadir(condicion(varianteFichas(), campo, comparacion, valor, id));
        QList<qint64> hallados = ids(l);
        // The statement has an order of its own, which isn't by id; the cases check which sheets
        // are found, so the ids are sorted first.
        std::sort(hallados.begin(), hallados.end());
        QCOMPARE(hallados, esperados);
    }

    void filas_quitadas_marcadas_y_union() {
        const VarianteCondiciones& v = varianteFichas();
        ListaCondiciones l(v);
        l.anadir(condicion(v, "Temperatura", "Es igual a", "Caliente"));
        l.anadir(condicion(v, "Nombre de la Ficha", "Contiene", "cocción"));
        l.anadir(condicion(v, "Nombre de la Ficha", "Comienza por", "Sopa"));
        l.anadir(condicion(v, "Año de diseño", "Es menor que", "2.010"));
        // Indexes here count the user's conditions from 0, so 2 is "Comienza por Sopa". It is
        // ticked and then removed to show that its tick no longer counts.
        QVERIFY(l.alternarMarca(2));
        l.quitar(2);
        // A removal leaves the other indexes alone: 3 is still the condition on the year.
        QVERIFY(l.alternarMarca(3));
        QCOMPARE(l.numMarcadas(), 1);
        QVERIFY(!l.alternarMarca(2));  // a removed row stays removed
        const Composicion y = l.componer(false);
        QCOMPARE(y.condiciones, QString("[ Temperatura Es igual a Caliente ] y [ Nombre de la Ficha Contiene cocción ] "
                                        "y [ Año de diseño Es menor que 2.010 ]"));
        // Counts the conditions left in the statement: four were added and one removed.
        QCOMPARE(y.filas, 3);
        QCOMPARE(ids(l), (QList<qint64>{10}));
        const Composicion o = l.componer(true);
        QVERIFY(o.condiciones.contains(" ] o [ "));
        // The removed condition would have brought in sheet 11. Recipe 14 meets two of the
        // remaining ones ("cocción" and a year before 2010) and still stays out, so the limit to
        // sheets must hold outside the group joined by "o".
        QCOMPARE(ids(l, true), (QList<qint64>{10}));
        // No shown condition: " ]"; the recipe list keeps to base recipes.
        ListaCondiciones vacia(v);
        QCOMPARE(vacia.componer(false).condiciones, QString(" ]"));
        // The expected order follows the names. Sheet 13 comes before 12 because in "Tarta 50 y"
        // and "Tarta 50%" the space sorts ahead of the percent sign.
        QCOMPARE(ids(vacia), (QList<qint64>{10, 11, 13, 12}));
        ListaCondiciones rb(varianteRecetas());
        QCOMPARE(ids(rb), (QList<qint64>{14}));
        rb.anadir(condicion(varianteRecetas(), "Nombre de la Receta", "Contiene", "cocción"));
        QCOMPARE(ids(rb), (QList<qint64>{14}));

        // The same through the window: a removal asks first.
        Ventana_condiciones* w = fichas();
        // The four conditions take grid rows 2 to 5, in this order; the row numbers used below
        // rely on it.
        for (const QString& t : QStringList{"Caliente", "Frío", "Templado", "Tibio"}) {
            Guion s;
            s.responderTexto("Preguntar_ListBox", "Temperatura")
                .responderTexto("Preguntar_ListBox", "Es igual a")
                .responderTexto("Preguntar_ListBox_RS_Libre", t);
            w->Anadir_condicion();
        }
        w->Opcion_O()->setChecked(true);
        w->Seleccionar_Fila(4);
        QVERIFY(w->findChild<QToolButton*>("Quitar_condicion")->isEnabled());
        {
            Guion s;
            s.responder("mensaje", Boton::Si);
            w->Quitar_condicion();
            QCOMPARE(s.pedidas()[0].titulo, QString("Quitar condiciones"));
            QCOMPARE(s.pedidas()[0].texto,
                     QString("¿Desea quitar la siguiente condición?:\r\n\r\nTemperatura Es igual a Templado"));
            QCOMPARE(s.pedidas()[0].icono, Icono::Pregunta);
        }
        // The removed row is hidden, not deleted, so "Tibio" keeps row 5 and can still be ticked
        // by that number.
        QVERIFY(w->Condiciones()->isRowHidden(4));
        QVERIFY(!w->findChild<QToolButton*>("Quitar_condicion")->isEnabled());
        // Ticks only mark rows for removal. This leaves "Tibio" as the one ticked row, yet the run
        // below uses all three remaining conditions.
        w->Seleccionar_Fila(5);
        w->Seleccionar_Fila(1);  // the base condition holds no tick
        QCOMPARE(w->Num_condiciones_seleccionadas(), 1);
        w->Ejecutar_consulta();
        QCOMPARE(w->Condiciones_consulta(), QString("[ Temperatura Es igual a Caliente ] o [ Temperatura Es igual a "
                                                    "Frío ] o [ Temperatura Es igual a Tibio ]"));
        // "Caliente" brings sheet 10 and "Frío" sheet 11; no sheet has "Tibio".
        QCOMPARE(w->ejecucion().resultado.numFilas(), 2);
        QCOMPARE(w->Num_registros()->text(), QString("Nº de Resultados: 2"));
        QCOMPARE(w->Informe_consulta(), QString("Consultas_Fichas.rpt"));
        QCOMPARE(w->Titulo_consulta(), QString("FICHAS DE PRODUCCIÓN CON LAS SIGUIENTES CONDICIONES"));
    }

    void anchos_y_campos_visibles() {
        QList<bool> solo(11, false);
        // The flag at position i governs column i + 1, so flags 0 and 10 leave columns 1 and 11
        // showing and the nine between them at width 0.
        solo[0] = solo[10] = true;
        const QList<ColumnaResultado> c = columnasVisibles(varianteFichas(), solo);
        QCOMPARE(c[1].ancho, 13120);
        QCOMPARE(c[11].ancho, 1200);
        for (int i = 2; i <= 10; ++i) QCOMPARE(c[i].ancho, 0);
        int suma = 0;
        for (const ColumnaResultado& x : columnasVisibles(varianteFichas(), QList<bool>(11, true))) suma += x.ancho;
        QCOMPARE(suma, 23700);
        suma = 0;
        for (const ColumnaResultado& x : columnasVisibles(varianteRecetas(), QList<bool>(5, true))) suma += x.ancho;
        QCOMPARE(suma, 15300);

        Ventana_condiciones* w = fichas();
        QCOMPARE(w->Campos()->count(), 11);
        // Unticks the fields at 1 to 9, which gives the same choice as the list "solo" above and
        // so the same width of 13120 for the name.
        for (int i = 1; i < 10; ++i) w->Campos()->item(i)->setCheckState(Qt::Unchecked);
        // The name can't be taken out: its tick comes back by itself, so a result always has its
        // first column.
        w->Campos()->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(w->Campos()->item(0)->checkState(), Qt::Checked);
        w->Ejecutar_consulta();
        const ResultadoConsulta& r = w->ejecucion().resultado;
        QCOMPARE(r.columnas[1].ancho, 13120);
        QCOMPARE(r.columnas[3].ancho, 0);
        // Every cell is filled, shown or not.
        QCOMPARE(r.celda(0, 1), QString("Crema de cocción lenta"));
        QCOMPARE(r.celda(0, 2), QString("Entrantes"));
        QCOMPARE(r.celda(0, 3), QString("Invierno"));
        QCOMPARE(r.celda(0, 8), QString("Picar"));
        QCOMPARE(r.celda(0, 9), QString("12,5"));
        // The year is shown plain in the result, without the thousands point that the wizard's
        // value carries.
        QCOMPARE(r.celda(0, 10), QString("2005"));
        QCOMPARE(r.celda(0, 11), QString("10,700"));
        QVERIFY(w->Tabla()->isColumnHidden(3));
        // The headings row keeps its height through a sort.
        QCOMPARE(w->Tabla()->rowHeight(0), 375 / 15);
        w->Ordenar(false);
        QCOMPARE(w->Tabla()->rowHeight(0), 375 / 15);
        QVERIFY(w->Tabla()->isColumnHidden(3));
    }

    void coste_de_materia_prima_del_modulo_de_coste() {
        ListaCondiciones l(varianteFichas());
        l.anadir(condicion(varianteFichas(), "Nombre de la Ficha", "Comienza por", "crema"));
        // The number of servings changes while the expected cost doesn't: the column shows the
        // cost of the whole sheet, not of one serving.
        for (int raciones : {4, 1, 7}) {
            ejecutar(QString("UPDATE FICHASPRODUCCION SET NUMRACIONES = %1 WHERE IDFICHA = 10").arg(raciones));
            ConexionBD bd(bd_, true);
            const ResultadoConsulta r = rellenarFichas(bd, varianteFichas(), {}, l.componer(false));
            QCOMPARE(r.numFilas(), 1);
            // The sum is 3 × 2,4 + 0,5 × 7 = 10,7. The tea line and the tomato line without a
            // quantity add nothing.
            QCOMPARE(r.celda(0, 11), QString("10,700"));
            const fichas::FichaCosteada f = fichas::costearFichaGuardada(bd, fichas::kFichasProduccion, 10);
            // The grid must agree with the costing of the saved sheet, so both are put in the same
            // format with three decimals.
            QCOMPARE(r.celda(0, 11), Format(f.coste.sumaExacta, "#,##0.000"));
        }
        // A sheet without lines costs 0,000.
        ListaCondiciones t(varianteFichas());
        t.anadir(condicion(varianteFichas(), "Nombre de la Ficha", "Contiene", "50%_d'x"));
        ConexionBD bd(bd_, true);
        QCOMPARE(rellenarFichas(bd, varianteFichas(), {}, t.componer(false)).celda(0, 11), QString("0,000"));
    }

    // The grid reads every sheet's lines at once: each sheet gets the lines and the cost that
    // reading it alone gives, whatever the conditions and the order of the rows.
    void lineas_de_todas_las_fichas_en_una_lectura() {
        // Lines out of order, a sheet's lines apart (another sheet's in between), a gone product.
        ejecutar("INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
                 "(11, 1, 0.3, 'Fondo', 3), (11, 2, 0.125, 'Crema', 2), (13, 2, 2, 'x', 1), "
                 "(11, 1, 1.5, 'FONDO', 1), (11, 999, 2, 'Fondo', 3), (13, 4, NULL, 'x', 1)");
        ListaCondiciones conProducto(varianteFichas());
        conProducto.anadir(condicion(varianteFichas(), "Productos de la Ficha", kContieneProducto, "Aceite", 2));
        ListaCondiciones pvp(varianteFichas());
        pvp.anadir(condicion(varianteFichas(), "PVP", "Es mayor que", "7"));
        const QList<ListaCondiciones> listas{ListaCondiciones(varianteFichas()), conProducto, pvp,
                                             ListaCondiciones(varianteRecetas())};
        // Rows expected for each list in turn: the four sheets; those with Aceite, which are 10
        // and now also 11 and 13; the one priced above 7; and the one base recipe.
        const QList<int> filas{4, 3, 1, 1};
        ConexionBD bd(bd_, true);
        int costeadas = 0;
        for (int k = 0; k < listas.size(); ++k) {
            const ListaCondiciones& l = listas[k];
            const Composicion q = l.componer(false);
            const fichas::JuegoTablasFicha& j = *l.variante().juego;
            QList<qint64> leidas;
            // The composed statement becomes a subquery that gives the ids, so its bound values
            // have to be passed along with it. The callback gets one sheet at a time, with all its
            // lines together even where the table has them apart.
            fichas::LecturaFicha::lineasCoste(
                bd, j, "SELECT IDFICHA FROM (" + q.sql + ")", q.valores,
                [&](qint64 id, const QList<fichas::LineaCoste>& lineas) {
                    leidas << id;
                    const QList<fichas::LineaCoste> sola =
                        fichas::LecturaFicha::lineasCoste(fichas::LecturaFicha::composicion(bd, j, id));
                    // The sizes are compared first: on a mismatch QCOMPARE leaves the lambda, so
                    // the loop never indexes past the shorter list.
                    QCOMPARE(lineas.size(), sola.size());
                    for (int i = 0; i < sola.size(); ++i) {
                        QCOMPARE(lineas[i].cantidad, sola[i].cantidad);
                        QCOMPARE(lineas[i].precio, sola[i].precio);
                        QCOMPARE(lineas[i].quitada, false);
                    }
                });
            // The sheets arrive in order of id, not in the order of the result, so their lines
            // must be matched to the rows by id and not by position.
            QVERIFY(std::is_sorted(leidas.begin(), leidas.end()));
            const ResultadoConsulta r = rellenarFichas(bd, l.variante(), {}, q);
            QCOMPARE(r.numFilas(), filas[k]);
            for (int f = 0; f < r.numFilas(); ++f) {
                const qint64 id = r.clave(f).toLongLong();
                // A sheet without lines, such as 12, is never passed to the callback, though it
                // still has its row in the result.
                QCOMPARE(leidas.contains(id), !fichas::LecturaFicha::composicion(bd, j, id).isEmpty());
                // Base recipes have no cost column, so there is no column 11 to read for them.
                if (!l.variante().conCoste) continue;
                const fichas::FichaCosteada sola = fichas::costearFichaGuardada(bd, j, id);
                QCOMPARE(r.celda(f, 11), Format(sola.coste.sumaExacta, "#,##0.000"));
                ++costeadas;
            }
        }
        // The three sheet lists give 4 + 3 + 1 costed rows. The count makes sure that the cost
        // comparison really ran and wasn't skipped.
        QCOMPARE(costeadas, 8);
        // Sheet 11 by hand: 0,3 × 2,4 + 0,125 × 7 + 1,5 × 2,4, the salt (no price) and the gone product 0.
        const ResultadoConsulta r = rellenarFichas(bd, varianteFichas(), {}, listas[0].componer(false));
        QCOMPARE(r.clave(1), QString("11"));
        QCOMPARE(r.celda(1, 11), QString("5,195"));
    }

    void una_sentencia_rechazada_avisa_y_la_ventana_sigue() {
        Ventana_condiciones* w = fichas();
        // A good run comes first, so there is an earlier result that the failed one could damage.
        w->Ejecutar_consulta();
        QCOMPARE(w->ejecucion().resultado.numFilas(), 4);
        // With the table renamed, the lines that the cost needs can't be read and the run fails.
        ejecutar("ALTER TABLE FICHASPRODUCTO RENAME TO FP_APARTE");
        Guion s;
        s.responder("mensaje", Boton::Aceptar);
        w->Ejecutar_consulta();
        QCOMPARE(s.pedidas().size(), 1);
        QCOMPARE(s.pedidas()[0].icono, Icono::Critico);
        QVERIFY(s.pedidas()[0].detalle.contains("FICHASPRODUCTO", Qt::CaseInsensitive));  // in the details
        // The four rows of the earlier run are still there: a failed run doesn't replace the
        // result with an empty or partial one.
        QCOMPARE(w->ejecucion().resultado.numFilas(), 4);
        QVERIFY(!w->Label_espera()->isVisible());
    }

    // The sheet query's printout sets each heading on its lines by whole words ("CALIFICACIÓN"
    // and "TEMPERATURA" smaller when their column is narrow, never "CALIFICACIÓ" / "N").
    void cabeceras_sin_palabras_partidas() {
        Ventana_condiciones* w = fichas();
        w->Ejecutar_consulta();
        w->Imprimir();
        const informes::VistaPrevia* vista = nullptr;
        // The preview is found by its title among all the widgets of the application, as
        // Imprimir() doesn't return it.
        for (QWidget* x : QApplication::allWidgets())
            if (auto* v = qobject_cast<informes::VistaPrevia*>(x); v && v->windowTitle() == "TODAS LAS FICHAS DE PRODUCCIÓN")
                vista = v;
        QVERIFY(vista);
        const informes::Documento& d = vista->documento();
        QStringList vistas;
        for (int n = 1; n <= 10; ++n) {
            QStringList lineas;
            // A heading may be set on several lines, one element for each. Joined with spaces,
            // "NOMBRE DEL PLATO" reads the same however it wraps between words, while a cut inside
            // a word leaves an extra space and fails the comparison.
            for (const informes::Elemento& e : d.elementosDe(QString("$CABECERA_%1").arg(n))) lineas << e.texto.trimmed();
            if (lineas.isEmpty()) continue;
            vistas << lineas.join(' ');  // a word split shows as two
        }
        // Ten headings for eleven result columns: the cost is left out of the printout.
        QCOMPARE(vistas, (QStringList{"NOMBRE DEL PLATO", "CLASIFICACIÓN", "ESTACIÓN", "TIPO DE PLATO", "CALIFICACIÓN",
                                      "TEMPERATURA", "PARTIDA", "MISSEMPLACE", "PVP", "AÑO DISEÑO"}));
    }

    void impresion_y_exportacion() {
        Ventana_condiciones* r = recetas();
        {
            Guion s;
            // Printing depends on a run having been made; before one, the window only shows this
            // message.
            s.responder("mensaje", Boton::Aceptar);
            r->Imprimir();
            QCOMPARE(s.pedidas()[0].texto, QString("Para poder imprimir primero debe ejecutar la consulta deseada."));
        }
        // Field 2 is result column 3, which is why Columna_3 is the one checked for the dash
        // below.
        r->Campos()->item(2)->setCheckState(Qt::Unchecked);  // Partida
        r->Ejecutar_consulta();
        QCOMPARE(r->Titulo_consulta(), QString("RECETAS BASE CON LAS SIGUIENTES CONDICIONES"));
        r->Imprimir();
        // With just the base condition, printing changes the title to that of the full list; until
        // then the run keeps the general one.
        QCOMPARE(r->Titulo_consulta(), QString("TODAS LAS RECETAS BASE"));
        auto* vista = ultimaVista();
        QVERIFY(vista);
        QCOMPARE(vista->windowTitle(), QString("TODAS LAS RECETAS BASE"));
        {
            ConexionBD bd(bd_, true);
            QSqlQuery q = bd.consulta("SELECT Columna_1, Columna_2, Columna_3, Columna_4, Columna_5, Columna_6 "
                                      "FROM Rdos_consultas ORDER BY rowid");
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QString("Fondo de cocción"));
            QCOMPARE(q.value(1).toString(), QString("Fondos"));
            // A hidden column is printed as a dash instead of its value, and the columns after it
            // keep their places.
            QCOMPARE(q.value(2).toString(), QString("-"));
            QCOMPARE(q.value(3).toString(), QString("Tostar"));
            QCOMPARE(q.value(4).toString(), QString("2001"));
            // The recipes fill five columns, so the sixth stays null.
            QVERIFY(q.value(5).isNull());
            QVERIFY(!q.next());
        }
        // The sheet window never copies the cost column.
        Ventana_condiciones* w = fichas();
        w->Ejecutar_consulta();
        w->Imprimir();
        {
            ConexionBD bd(bd_, true);
            // Four rows and not five: the recipe row from the print before is gone, so each print
            // replaces what the table held.
            QCOMPARE(bd.valor("SELECT COUNT(*) FROM Rdos_consultas").toInt(), 4);
            QCOMPARE(bd.valor("SELECT Columna_10 FROM Rdos_consultas WHERE Columna_1 = 'Crema de cocción lenta'").toString(),
                     QString("2005"));
            QCOMPARE(bd.valor("SELECT COUNT(*) FROM Rdos_consultas WHERE Columna_1 = '10,700' OR Columna_2 = '10,700' "
                              "OR Columna_3 = '10,700' OR Columna_4 = '10,700' OR Columna_5 = '10,700' OR "
                              "Columna_6 = '10,700' OR Columna_7 = '10,700' OR Columna_8 = '10,700' OR "
                              "Columna_9 = '10,700' OR Columna_10 = '10,700'").toInt(), 0);
        }
        // A recipe preview was opened earlier in this test, so the sheets' one is picked by its
        // title and then checked for its contents.
        bool hallada = false;
        for (QWidget* x : QApplication::allWidgets())
            if (auto* v = qobject_cast<informes::VistaPrevia*>(x))
                hallada = hallada || (v->windowTitle() == "TODAS LAS FICHAS DE PRODUCCIÓN" &&
                                      v->documento().contiene("TODAS LAS FICHAS DE PRODUCCIÓN") &&
                                      v->documento().contiene("Crema de cocción lenta"));
        QVERIFY(hallada);

        // Export of a run with only the base condition, before any print of it.
        Ventana_condiciones* x = recetas();
        // Opening the recipe query again from the menu gives back the window that is already open,
        // not a second one.
        QCOMPARE(x, r);
        // The print above changed the title to that of the full list. The new run sets the general
        // title again, which is the one expected in A1.
        w->Ejecutar_consulta();
        const QString ruta = entorno_->ruta("fichas.xlsx");
        Guion s;
        // The export asks twice, first for the file name and then with a message; the check on
        // pendientes() makes sure that both were asked.
        s.responderTexto("guardar_fichero", ruta).responder("mensaje", Boton::No);
        w->Exportar_Xls();
        QCOMPARE(s.pendientes(), 0);
        const auto c = celdasLibro(ruta);
        QCOMPARE(c.value("A1").texto, QString("FICHAS DE PRODUCCIÓN CON LAS SIGUIENTES CONDICIONES:"));
        // The conditions have a row of their own, and without any from the user the base condition
        // is named there. The headings follow in row 3 and the data starts in row 4.
        QCOMPARE(c.value("A2").texto, QString("[ Todas las Fichas de Producción ]"));
        QCOMPARE(c.value("A3").texto, QString("NOMBRE DEL PLATO"));
        // K is the eleventh column: unlike the printout, the workbook does include the cost.
        QCOMPARE(c.value("K3").texto, QString("COSTO MP"));
        QCOMPARE(c.value("A4").texto, QString("Crema de cocción lenta"));
        QCOMPARE(c.value("K4").texto, QString("10,700"));
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a source
// file, so its generated code has to be compiled together with it.
PRUEBA_MAIN(PruebaCondiciones)
#include "prueba_condiciones.moc"
