/*
 * Drives the query windows and their catalogues against a small SQLite database and compares rows,
 * titles, prompts, printed documents and workbooks with fixed expectations. Each test starts from
 * init, which builds the environment, starts the program and writes the sample rows; cleanup takes
 * it down again. A test either runs a catalogue entry directly through correr, or opens a window
 * from the menu and works on it through its own methods. Dialogs are answered by a Guion, which
 * must exist and hold its answers before the call that asks, and which records the requests so
 * that their order and text can be checked. The exact expected lists rest on the sample rows, so
 * changing one of those rows means going through the tests that count or list them.
 */
#include "../partners/apoyo_socios.h"
#include "../shell/apoyo_informes.h"
#include "sesion/perfil.h"
#include "apoyo_consultas.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/informes/motor.h"
#include "platform/informes/vista_previa.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "partners/clientes.h"
#include "products/productos.h"
#include "prueba_main.h"
#include "queries/catalogo.h"
#include "queries/detalle.h"
#include "queries/exportacion.h"
#include "queries/formulario_consulta.h"
#include "queries/impresion_consulta.h"
#include "registro/formulario_registro.h"
#include "shell/comandos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/preguntar_item.h"
#include "sheets/consultas_ficha.h"

#include <QAction>
#include <algorithm>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace plataforma;
using namespace consultas;


// The six catalogue query windows: frame, catalogues, printing, export and detail.
class PruebaConsultas : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // Path of the test's database. The helpers and several tests open it by this path on their
    // own, beside the running program, to change or read data behind an open window.
    QString bd_;
    // Set in init from the started program and not deleted here; the last test uses it to switch
    // off a menu entry.
    shell::MDI* mdi_ = nullptr;

    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        ConexionBD bd(bd_);
        return bd.valor(sql, v);
    }
    // A catalogue query run directly.
    Ejecucion correr(const Catalogo& k, const QString& nombre, MemoriaVentana* m = nullptr) {
        // Used when the caller passes no memory, so that dates typed in one direct run cannot turn
        // up as defaults in the next. A caller that wants to read what a run remembered passes its
        // own.
        MemoriaVentana propia;
        Ejecucion e;
        const EntradaCatalogo* c = k.buscar(nombre);
        if (!c) QTest::qFail(qPrintable("sin consulta " + nombre), __FILE__, __LINE__);
        // A run that returns false is marked in `consulta` and still handed back, so the caller
        // can tell it from a run that found no rows.
        if (!ejecutarConsulta(*c, m ? *m : propia, e, bd_)) e.consulta = "<cancelada>";
        return e;
    }
    // Goes through the menu entry, so a second call for the same control gives the window already
    // open and not a new one; the first test relies on this.
    Consulta_predefinida* abrirConsulta(const QString& control) { return abrirDelMenu<Consulta_predefinida>(control); }
    // Reads one column from top to bottom in the result's current order, so comparing it checks
    // the sorting too. Column 0 holds the row's key and the visible data start at column 1.
    static QStringList columna(const Ejecucion& e, int c) {
        QStringList r;
        for (int f = 0; f < e.resultado.numFilas(); ++f) r << e.resultado.celda(f, c);
        return r;
    }

private slots:
    // Qt Test calls this before every test function and every data row, so a dropped view or a
    // changed supplier in one test does not reach the next. The rights and the window
    // registrations come before the program starts; the centre and restaurant names are set after
    // it, and the printing test looks for the latter on the page.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        apoyo::copiarInformes(entorno_->carpeta());
        bd_ = entorno_->crearBaseDatos();
        todosLosDerechos();
        productos::registrarVentanaProductos();
        socios::registrarVentanaClientes();
        registrarVentanasConsulta();
        mdi_ = apoyo::arrancarPrograma(*entorno_, bd_);
        QVERIFY(mdi_);
        shell::Nombre_del_centro = "Escuela de Cocina";
        shell::Nombre_restaurante = "Restaurante Arbola";
        // The three tables are emptied first so that the expected lists hold just these rows.
        // Several values are edge cases: Lechuga has neither unit nor price, supplier 1 gives it
        // no cost, one sheet line has no product, sheet 3 is marked RB, and L'Horta and Crema
        // d'estiu carry an apostrophe. Product numbers 1001 to 1003 fall under family 1000 and
        // 2001 under 2000, while the tea has number 0.
        ejecutar("DELETE FROM FAMILIA; DELETE FROM CLASIFICACION; DELETE FROM CLIENTES;"
                 "INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES (1000, 'VERDURAS'), (2000, 'Quesos');"
                 "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
                 "(1, 'Tomate', 'kg', 2.5, 1001), (2, 'Lechuga', NULL, NULL, 1002), (3, 'Queso idiazábal', 'kg', 18, 2001),"
                 "(4, 'Té verde', 'g', 1, 0), (5, 'Cebolla', 'kg', 1.2, 1003);"
                 "INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR, Personadecontacto, Telefono, TIPODEPRODUCTO) VALUES "
                 "(1, 'L''Horta', 'Pau', '961000000', 'VERDURAS'), (2, 'Quesería Ana', NULL, NULL, 'Quesos'),"
                 "(3, 'Vinos Sur', 'Rocío', '950', 'Vinos');"
                 "INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo) VALUES (1, 1, 2.1), (2, 1, NULL), (3, 2, 17.25);"
                 "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA, idclasi_ficha, RB) VALUES "
                 "(1, 'TARTA DE QUESO', 1, 0), (2, 'Crema d''estiu', 1, 0), (3, 'Fondo oscuro', 5, 1), (4, 'Gazpacho', 1, 0);"
                 "INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (1, 'Postres');"
                 "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad) VALUES (1, 3, 0.2), (4, 1, 1), (1, NULL, 1);");
    }
    // Runs after a failed test as well, so the next init does not meet the previous environment.
    void cleanup() { terminarPrueba(entorno_); }

    void la_ventana_se_abre_en_su_sitio_y_conserva_lo_elegido() {
        Consulta_predefinida* w = abrirConsulta("consulta_proveedores");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString(" Consulta de Proveedores"));
        auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(marco);
        // 120 twips at 15 twips to the pixel are 8 pixels, the same place that is checked as (8,
        // 8) further down.
        QCOMPARE(marco->pos(), QPoint(twipsAPixeles(120), twipsAPixeles(120)));
        QCOMPARE(w->Num_registros()->text(), QString("Nº de Resultados: 0"));
        QCOMPARE(w->Consulta()->count(), 6);
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            // With no query chosen the run must end at its message: exactly one request is
            // recorded, the count stays at 0 and no SQL is kept.
            w->Ejecutar();
            QCOMPARE(g.pedidas().size(), 1);
            QCOMPARE(g.pedidas()[0].titulo, QString("Consulta de Proveedores"));
            QCOMPARE(g.pedidas()[0].texto, QString("Indique la consulta que desea realizar"));
            QCOMPARE(g.pedidas()[0].icono, Icono::Exclamacion);
        }
        QCOMPARE(w->Num_registros()->text(), QString("Nº de Resultados: 0"));
        QVERIFY(w->SQL_consulta().isEmpty());
        w->Consulta()->setCurrentText("Todos los Proveedores");
        w->Ejecutar();
        QCOMPARE(w->Num_registros()->text(), QString("Nº de Resultados: 3"));
        // The grid: the headings row, then the result's rows as the result holds them.
        const QAbstractItemModel* g = w->Tabla()->model();
        // Three suppliers and the headings row make four, which is why result row f is model row f
        // + 1 below.
        QCOMPARE(g->rowCount(), 4);
        QCOMPARE(g->columnCount(), w->ejecucion().resultado.numColumnas());
        QCOMPARE(g->index(0, 1).data().toString(), w->ejecucion().resultado.columnas[1].cabecera);
        QVERIFY(g->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
        for (int f = 0; f < 3; ++f)
            for (int c = 1; c < g->columnCount(); ++c)
                QCOMPARE(g->index(f + 1, c).data().toString(), w->ejecucion().resultado.celda(f, c));
        QVERIFY(!(g->flags(g->index(1, 1)) & Qt::ItemIsEditable));
        // The frame is moved away so that the second opening has something to undo: the same
        // window must come back to its first place, with its chosen query and its three rows
        // untouched.
        marco->move(300, 200);
        Consulta_predefinida* otra = abrirConsulta("consulta_proveedores");
        QCOMPARE(otra, w);
        QCOMPARE(marco->pos(), QPoint(8, 8));
        QCOMPARE(w->Consulta()->currentText(), QString("Todos los Proveedores"));
        QCOMPARE(w->ejecucion().resultado.numFilas(), 3);
    }

    void anchos_a_la_par_y_lista_de_platos() {
        // An exact half goes to the even number: 50 % of 1001 is 500.5 and gives 500, 50 % of 1003
        // is 501.5 and gives 502. In the same way 4772.5 gives 4772 and 2863.5 gives 2864.
        // Ordinary rounding up would break the first and third checks.
        QCOMPARE(anchoPorcentaje(1001, 50), 500);
        QCOMPARE(anchoPorcentaje(1003, 50), 502);
        QCOMPARE(anchoPorcentaje(9545, 50), 4772);
        QCOMPARE(anchoPorcentaje(9545, 30), 2864);
        const Ejecucion e = correr(catalogoMenus(), "Platos no usados en la elaboración de menús");
        // The visible widths are in the ratio 80 to 20: 5428 is four times 1357. The key column
        // has width 0, which is how a column is hidden.
        QCOMPARE(e.resultado.columnas[1].ancho, 5428);
        QCOMPARE(e.resultado.columnas[2].ancho, 1357);
        QCOMPARE(e.resultado.columnas[0].ancho, 0);
    }

    void mil_quinientos_proveedores() {
        // The recursive query counts from 1 to 1500 and names the suppliers P1 to P1500. The old
        // rows go first so that the total is exactly 1500, enough to show the thousands separator
        // in the count.
        ejecutar("DELETE FROM PROVEEDORES; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                 "INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR) SELECT i, 'P' || i FROM n;");
        Consulta_predefinida* w = abrirConsulta("consulta_proveedores");
        w->Consulta()->setCurrentText("Todos los Proveedores");
        w->Ejecutar();
        QCOMPARE(w->Num_registros()->text(), QString("Nº de Resultados: 1.500"));
        // Numbers sort by value.
        w->Ordenar(true);
        // The names become plain numbers, which the window sees after running again. Sorted by
        // value, rows 8 and 9 (counted from 0) hold 9 and 10; sorted as text, row 8 would hold
        // 1005.
        ejecutar("UPDATE PROVEEDORES SET PROVEEDOR = IDPROVEEDOR");
        w->Ejecutar();
        w->Ordenar(true);
        QCOMPARE(w->ejecucion().resultado.celda(8, 1), QString("9"));
        QCOMPARE(w->ejecucion().resultado.celda(9, 1), QString("10"));
    }

    // Numbers mixed with texts that begin with digits: numbers first by value, then the texts,
    // one order whatever the starting order (every permutation of six cells).
    void orden_de_numeros_y_textos() {
        // A comparison by value between two numbers and by text otherwise would go round in a
        // circle here: 9 < 10 by value, 10 < 1a and 1a < 9 by text. The result would then depend
        // on the starting order. Putting the numbers before the texts avoids it. Note that 099,
        // with its leading zero, is expected among the texts.
        QStringList celdas{"1", "10", "9", "1a", "9b", "099"};
        // std::next_permutation goes on from the current order and stops after the last one, so it
        // must start from the sorted list to visit all 720 orders of the six different cells.
        std::sort(celdas.begin(), celdas.end());
        const QStringList ascendente{"1", "9", "10", "099", "1a", "9b"};
        do {
            ResultadoConsulta r;
            r.disponer({{"Id", 0}, {"Valor", 1000}});
            // The first cell is the row's key, built from the value itself, so a key left behind
            // by the sort shows up at once.
            for (const QString& c : celdas) r.anadirFila({"k" + c, c});
            QStringList leido;
            r.ordenar(true);
            for (int f = 0; f < r.numFilas(); ++f) {
                leido << r.celda(f, 1);
                QCOMPARE(r.clave(f), "k" + r.celda(f, 1));  // the key moves with its row
            }
            QCOMPARE(leido, ascendente);
            // Sorting down must give the exact reverse, texts before numbers: 9b, 1a, 099, 10, 9,
            // 1. It starts from the rows already sorted upwards.
            r.ordenar(false);
            leido.clear();
            for (int f = 0; f < r.numFilas(); ++f) leido << r.celda(f, 1);
            QCOMPARE(leido, QStringList(ascendente.rbegin(), ascendente.rend()));
        } while (std::next_permutation(celdas.begin(), celdas.end()));
    }

    void productos_de_un_proveedor_con_su_precio_y_titulo_impreso() {
        Consulta_predefinida* w = abrirConsulta("consulta_productos");
        w->Consulta()->setCurrentText("Productos que sirve un Proveedor");
        Guion g;
        // Answers the list prompt by its text; the apostrophe has to survive the search, the title
        // and the printing.
        g.responderTexto("Preguntar_ListBox_RS", "L'Horta");
        w->Ejecutar();
        QCOMPARE(g.pedidas()[0].datos.value("Tabla_RS").toString(), QString("SELECT * FROM [Proveedores]"));
        const Ejecucion& e = w->ejecucion();
        QCOMPARE(columna(e, 1), (QStringList{"Lechuga", "Tomate"}));
        // The price is the supplier's own cost, not the product's average: Tomate shows 2,10 from
        // PRODPRO and not 2,50. A null cost is shown as 0,00 and a null unit as a dash.
        QCOMPARE(columna(e, 2), (QStringList{"0,00", "2,10"}));
        QCOMPARE(columna(e, 3), (QStringList{"-", "kg"}));
        QCOMPARE(columna(e, 0), (QStringList{"2", "1"}));
        QCOMPARE(w->Informe_consulta(), QString("Consultas_Productos_3Col.rpt"));
        QCOMPARE(w->Titulo_consulta(), QString("PRODUCTOS QUE SIRVE EL PROVEEDOR 'L'HORTA'"));
        w->Imprimir();
        // Imprimir changes the kept title itself and not just a copy for the report: each
        // apostrophe becomes a double quote, the one inside the name included. Code that reads the
        // title after printing gets this form.
        QCOMPARE(w->Titulo_consulta(), QString("PRODUCTOS QUE SIRVE EL PROVEEDOR \"L\"HORTA\""));
        auto* vista = ultimaVista();
        QVERIFY(vista);
        QCOMPARE(vista->windowTitle(), QString("PRODUCTOS QUE SIRVE EL PROVEEDOR \"L\"HORTA\""));
        QVERIFY(vista->documento().contiene("PRODUCTOS QUE SIRVE EL PROVEEDOR \"L\"HORTA\""));
        QVERIFY(vista->documento().contiene("Lechuga"));
        // A cancelled prompt keeps the last run.
        g.cancelar("Preguntar_ListBox_RS");
        w->Ejecutar();
        // After the cancel the grid is hidden, yet the execution still has its two rows and its
        // report name. Whether the grid is visible therefore says nothing about whether a result
        // is held.
        QVERIFY(!w->Tabla()->isVisible());
        QCOMPARE(w->ejecucion().resultado.numFilas(), 2);
        QCOMPARE(w->Informe_consulta(), QString("Consultas_Productos_3Col.rpt"));
    }

    // Use is decided by the lines of FICHASPRODUCTO: sheet 1 takes product 3 and sheet 4 takes
    // product 1, which leaves Lechuga and Cebolla once the tea is set aside. The line with a null
    // product matters because in SQL a NOT IN over a list that contains a null is never true,
    // which would leave the list empty.
    void catalogo_de_productos() {
        // A line without product does not empty the "not used" list; teas never appear.
        QCOMPARE(columna(correr(catalogoProductos(), "Productos NO usados en el Restaurante"), 1),
                 (QStringList{"Cebolla", "Lechuga"}));
        QCOMPARE(columna(correr(catalogoProductos(), "Productos usados en el Restaurante"), 1),
                 (QStringList{"Queso idiazábal", "Tomate"}));
        // Five products are stored and four are listed; the missing one is the tea.
        QCOMPARE(correr(catalogoProductos(), "Todos los Productos").resultado.numFilas(), 4);
        const Ejecucion fam = correr(catalogoProductos(), "Familias");
        QCOMPARE(columna(fam, 1), (QStringList{"Quesos", "VERDURAS"}));
        // A family has no record window to lead to, and abrirFila returns null for its rows in the
        // last test.
        QVERIFY(!fam.detalleVisible);
        Guion g;
        // Two answers to the same kind of prompt are used up in order, one for each query below.
        // Both are in lower case on purpose: they must still find VERDURAS and Tomate.
        g.responderTexto("Preguntar_ListBox_RS", "verduras").responderTexto("Preguntar_ListBox_RS", "tomate");
        const Ejecucion e6 = correr(catalogoProductos(), "Productos de una Familia");
        // The order follows the product number (1001, 1002, 1003), not the name; by name Cebolla
        // would come first.
        QCOMPARE(columna(e6, 1), (QStringList{"Tomate", "Lechuga", "Cebolla"}));
        QCOMPARE(e6.titulo, QString("PRODUCTOS DE LA FAMILIA 'VERDURAS'"));
        const Ejecucion e7 = correr(catalogoProductos(), "Platos en que aparece un Producto");
        QCOMPARE(columna(e7, 1), (QStringList{"Gazpacho"}));
        QCOMPARE(e7.informe, QString("Consultas_Productos_1Col.rpt"));
    }

    void menus_de_un_plato_periodo_y_vinos_de_un_cliente() {
        // The dates sit on both sides of the period asked for below: 1 and 28 February are its
        // first and last day and belong to it, 31 January and 1 March fall just outside, and one
        // menu has no date. Sheet 99 does not exist, and one class is written with blanks and in
        // lower case.
        ejecutar("INSERT INTO Menus (IdMenu, nombre, Fecha, idclientes) VALUES (1, 'Invierno', '2025-02-01', 7),"
                 "(2, 'Carnaval', '2025-02-28', 7), (3, 'Sin fecha', NULL, 7), (4, 'Marzo', '2025-03-01', 8),"
                 "(5, 'Enero', '2025-01-31', NULL);"
                 "INSERT INTO menus_fichas (idficha, idmenu, clasif) VALUES (1, 1, 'Postre'), (1, 2, ' postre '),"
                 "(2, 4, 'Entrante'), (99, 4, 'Entrante');"
                 "INSERT INTO CLIENTES (IdClientes, nombre, apellido1) VALUES (7, 'Ana', 'Ruiz'), (8, 'Luis', NULL);"
                 "INSERT INTO Vinos (Idvino, nombre, volbotellas, \"añada\", clasificacionvino) VALUES "
                 "(70000, 'Rioja', '0,75 l', 2019, 'Tinto'), (3, 'Cava', '0,75 l', 0, 'Espumoso');"
                 "INSERT INTO vino_ficha_SOLV (IDVINO, idmenu) VALUES (70000, 1), (70000, 2), (3, 2), (3, 4);");
        {
            ConexionBD bd(bd_);
            // The list answers one of its entries; the entry is its sheet's key.
            const auto clave = [&](const QString& entrada) {
                // The match is exact, upper and lower case included: TARTA DE QUESO gives key 1
                // and its lower-case form gives 0, the value that stands for no match.
                return fichas::claveListaFichas(bd, fichas::kFichasProduccion, "NOMBREFICHA<>''", entrada);
            };
            QCOMPARE(clave("TARTA DE QUESO"), qint64(1));
            QCOMPARE(clave("Crema d'estiu"), qint64(2));
            QCOMPARE(clave("tarta de queso"), qint64(0));  // no entry of the list
            QCOMPARE(clave("no existe"), qint64(0));
        }
        Guion g;
        g.responderTexto("Preguntar_ListBox_RS", "TARTA DE QUESO");
        const Ejecucion e4 = correr(catalogoMenus(), "Menús en que aparece un Plato");
        QCOMPARE(columna(e4, 1), (QStringList{"Invierno", "Carnaval"}));
        QCOMPARE(e4.titulo, QString("MENÚS DE DEGUSTACIÓN EN LOS QUE APARECE EL PLATO 'TARTA DE QUESO'"));
        // The first answer is the start of the period and the second its end, in the order the
        // query asks for them.
        g.responderTexto("Preguntar_Fecha", "01/02/2025").responderTexto("Preguntar_Fecha", "28/02/2025");
        MemoriaVentana m;
        const Ejecucion e2 = correr(catalogoMenus(), "Menús de Degustación entre dos fechas", &m);
        QCOMPARE(columna(e2, 1), (QStringList{"Invierno", "Carnaval"}));
        QCOMPARE(columna(e2, 2), (QStringList{"01/02/2025", "28/02/2025"}));
        QCOMPARE(e2.titulo, QString("MENÚS DE DEGUSTACIÓN - PERIODO [01/02/2025] - [28/02/2025]"));
        QCOMPARE(e2.resultado.columnas[1].cabecera,
                 QString("NOMBRE DEL MENÚ - PERIODO [ 01/02/2025 ] - [ 28/02/2025 ]"));
        // Request 0 was the dish, 1 the start date and 2 the end date, so this checks that the end
        // date is offered with the start date just given as its default.
        QCOMPARE(g.pedidas()[2].datos.value("Default").toString(), QString("01/02/2025"));
        // The run writes the end date into the memory passed in, which is why this call hands over
        // `m`.
        QCOMPARE(m.fechaFinal, QString("28/02/2025"));
        const Ejecucion e1 = correr(catalogoMenus(), "Todos los Menús de Degustación");
        QVERIFY(columna(e1, 2).contains("__/__/____"));
        // Composition: classes compared trimmed and upper-cased; a line whose sheet is gone is left out.
        g.responderTexto("Preguntar_ListBox_RS", "").responderTexto("Preguntar_ListBox_RS", "POSTRE");
        // The dish is in menus 1 and 2, once as Postre and once as a padded lower-case postre;
        // both lines match POSTRE and the dish is listed once. The second column shows the dish's
        // own class, Postres from CLASIFICACION, not the one written in the menu line.
        const Ejecucion e3 = correr(catalogoMenus(), "Ver Composición de Menús de Degustación");
        QCOMPARE(columna(e3, 1), (QStringList{"TARTA DE QUESO"}));
        QCOMPARE(columna(e3, 2), (QStringList{"Postres"}));
        QVERIFY(e3.tablaCorta);
        QVERIFY(e3.explicacion.startsWith("Platos de cualquier Menú y que aparecen dentro de los Menús en la "
                                          "clasificación 'POSTRE'"));
        // A wine of two menus of one client once; ids above 16 bits.
        g.responderCon("Preguntar_item", [](const Peticion& p) {
            Respuesta r;
            // The prompt is answered with a position, so the client is looked up in the list
            // offered and the test does not depend on the order of the clients.
            r.valor = p.lista.indexOf("Ana Ruiz");
            return r;
        });
        const Ejecucion v7 = correr(catalogoVinos(), "Vinos que ha tomado un Cliente");
        // Client 7 has menus 1 and 2, which hold wine 70000 twice and wine 3 once; wine 3 is also
        // in menu 4, which belongs to client 8. Cut to 16 bits, 70000 would become 4464. A vintage
        // of 0 is shown as an empty cell.
        QCOMPARE(columna(v7, 0), (QStringList{"3", "70000"}));
        QCOMPARE(columna(v7, 3), (QStringList{"", "2019"}));
        QCOMPARE(v7.titulo, QString("VINOS QUE HA TOMADO EL CLIENTE 'ANA RUIZ'"));
        // No answer is left over, so each scripted prompt was really asked.
        QCOMPARE(g.pendientes(), 0);
    }

    void clientes_y_cartas() {
        ejecutar("INSERT INTO CLIENTES (IdClientes, nombre, apellido1, apellido2, ciudad) VALUES (0, NULL, NULL, NULL, NULL),"
                 "(1, 'Zoe', 'Abad', NULL, 'Vigo'), (2, 'Ana', NULL, 'Sanz', NULL), (3, '', 'Ruiz', NULL, NULL);"
                 "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (1, 'Verano', '2025-06-01'), (2, 'Otoño', NULL);"
                 "INSERT INTO Carta_fichas (IdMenu, idficha, clasif) VALUES (1, 1, 'Postres'), (1, 3, 'Bases');");
        const Ejecucion c = correr(catalogoClientes(), "Todos los Clientes");
        // The reserved row 0 is not listed.
        QCOMPARE(columna(c, 1), (QStringList{"Ana Sanz", "Zoe Abad", " Ruiz"}));
        QCOMPARE(columna(c, 0), (QStringList{"2", "1", "3"}));
        QCOMPARE(columna(correr(catalogoCartas(), "Todas las Cartas"), 2), (QStringList{"__/__/____", "01/06/2025"}));
        const Ejecucion p = correr(catalogoCartas(), "Platos no usados en la elaboración de cartas");
        // The card uses sheets 1 and 3, so 2 and 4 are left.
        QCOMPARE(columna(p, 1), (QStringList{"Crema d'estiu", "Gazpacho"}));
        QCOMPARE(p.informe, QString("Consultas_Cartas_2Col.rpt"));
    }

    // A query window prints and exports with the print right of its area only.
    void imprimir_y_exportar_siguen_el_derecho_de_imprimir_data() {
        // Each row added here runs the test once, with its own init and cleanup. The module
        // travels as an int, a type QFETCH handles without registration.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("modulo");
        QTest::newRow("productos") << "consulta_productos" << int(acceso::kProductos);
        QTest::newRow("proveedores") << "consulta_proveedores" << int(acceso::kProveedores);
        QTest::newRow("clientes") << "consulta_clientes" << int(acceso::kClientes);
        QTest::newRow("vinos") << "consulta_vinos" << int(acceso::kVinos);
        QTest::newRow("menus") << "consulta_menus" << int(acceso::kMenus);
        QTest::newRow("cartas") << "consulta_cartas" << int(acceso::kCartas);
    }
    void imprimir_y_exportar_siguen_el_derecho_de_imprimir() {
        QFETCH(QString, control);
        QFETCH(int, modulo);
        Consulta_predefinida* w = abrirConsulta(control);
        QVERIFY(w);
        // The right is taken away after the window has opened, so the check has to happen when
        // Imprimir and Exportar_Xls are called. The array is shared by the whole program and is
        // set back further down.
        acceso::Permisos_I[size_t(modulo)] = false;
        Guion g;
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        w->Imprimir();
        w->Exportar_Xls();
        QCOMPARE(g.pedidas().size(), 2);  // no file dialog, no "run the query first"
        QCOMPARE(g.pedidas()[0].texto, QString("No tiene permiso para imprimir informes."));
        QCOMPARE(g.pedidas()[0].titulo, QString("Imprimir informes"));
        QCOMPARE(g.pedidas()[1].texto,
                 QString("No tiene permiso para imprimir informes, ni por lo tanto para exportarlos."));
        QCOMPARE(g.pedidas()[1].icono, Icono::Informacion);
        acceso::Permisos_I[size_t(modulo)] = true;
        // The sheet and base recipe windows are not among the data rows; here both names must lead
        // to the same module, and so to one common print right.
        QCOMPARE(consultas::moduloDeConsulta("CS_FICHAS_DE_PRODUCCION"), int(acceso::kFichas));
        QCOMPARE(consultas::moduloDeConsulta("Cs_Recetas_base"), int(acceso::kFichas));
    }

    void imprimir_tras_ordenar_deja_la_tabla_en_el_orden_de_la_rejilla() {
        Consulta_predefinida* w = abrirConsulta("consulta_proveedores");
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            w->Imprimir();
            QCOMPARE(g.pedidas()[0].texto,
                     QString("Para poder imprimir primero debe seleccionar y ejecutar la consulta deseada."));
            QCOMPARE(g.pedidas()[0].titulo, QString("Imprimir resultados de la consulta"));
        }
        // Blanks around the contact show that the copy for the report is trimmed: Pau is expected
        // below without them.
        ejecutar("UPDATE PROVEEDORES SET Personadecontacto = '  Pau  ' WHERE IDPROVEEDOR = 1");
        w->Consulta()->setCurrentText("Todos los Proveedores");
        w->Ejecutar();
        w->Ordenar(false);
        // Model row 0 holds the headings, so row 1 is the first result after sorting downwards.
        QCOMPARE(w->Tabla()->model()->index(1, 1).data().toString(), QString("Vinos Sur"));  // the grid follows
        w->Imprimir();
        ConexionBD bd(bd_);
        // Reading by rowid gives the order in which the rows were written, which must be the
        // grid's and not the one the query first returned. Columna_n holds result column n, the
        // key being left out.
        QSqlQuery q = bd.consulta("SELECT Columna_1, Columna_2, Columna_5, Columna_6 FROM Rdos_consultas ORDER BY rowid");
        QStringList nombres;
        while (q.next()) {
            nombres << q.value(0).toString();
            QVERIFY(q.value(2).isNull());  // the hidden price column
            QVERIFY(q.value(3).isNull());
            if (q.value(0).toString() == "L'Horta") QCOMPARE(q.value(1).toString(), QString("Pau"));
            // A missing contact stays null in the table.
            if (q.value(0).toString() == "Quesería Ana") QVERIFY(q.value(1).isNull());
        }
        QCOMPARE(nombres, (QStringList{"Vinos Sur", "Quesería Ana", "L'Horta"}));
        auto* vista = ultimaVista();
        QVERIFY(vista);
        const informes::Documento& d = vista->documento();
        QVERIFY(d.contiene("PROVEEDOR"));
        QVERIFY(d.contiene("TIPO DE PRODUCTO"));
        QVERIFY(!d.contiene("PVP"));
        QVERIFY(d.contiene("Restaurante Arbola"));
        const QStringList t = d.textos();
        QVERIFY(t.indexOf("Vinos Sur") < t.indexOf("L'Horta"));
        // The headings the job carries: shown columns only.
        TrabajoConsulta tc;
        tc.informe = "x";
        const QList<QVariantList> filas = filasRdos(w->ejecucion().resultado, tc);
        QCOMPARE(filas.size(), 3);
    }

    void un_error_de_la_base_de_datos_se_dice_y_la_ventana_sigue() {
        Consulta_predefinida* w = abrirConsulta("consulta_proveedores");
        w->Consulta()->setCurrentText("Todos los Proveedores");
        w->Ejecutar();
        // The view is dropped after a good run, so the next query fails inside the database while
        // the window still holds a result that could be lost.
        ejecutar("DROP VIEW informe_prodpro");
        w->Consulta()->setCurrentText("Proveedores que sirven un Producto");
        Guion g;
        g.responderTexto("Preguntar_ListBox_RS", "Tomate").responder("mensaje", Boton::Aceptar);
        w->Ejecutar();
        // The first request is the product prompt and the second the error, so the failure comes
        // after the user has answered.
        QCOMPARE(g.pedidas().size(), 2);
        QCOMPARE(g.pedidas()[1].icono, Icono::Critico);
        QCOMPARE(g.pedidas()[1].titulo, QString("Consulta de Proveedores"));
        QVERIFY(g.pedidas()[1].detalle.contains("informe_prodpro"));  // the engine's text: in the details
        // The waiting label and the busy cursor must be undone on the failing path too, or the
        // window would look as if it were still working.
        QVERIFY(!w->Label_espera()->isVisibleTo(w));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        // A failed run replaces nothing: the count and the title still belong to the earlier run.
        QCOMPARE(w->Num_registros()->text(), QString("Nº de Resultados: 3"));
        QCOMPARE(w->Titulo_consulta(), QString("PROVEEDORES"));
    }

    void las_ventanas_de_condiciones_imprimen_sus_columnas_ocultas_con_guion() {
        ResultadoConsulta r;
        // Column 2 is hidden by its width of 0 but gets a value, and column 3 is visible but never
        // written. These two cases are told apart below.
        r.disponer({{"ID", 0}, {"NOMBRE", 3000}, {"CLASIFICACIÓN", 0}, {"PVP", 900}, {"COSTO", 900}});
        const int f = r.anadirFila();
        r.escribir(f, 0, "7");
        r.escribir(f, 1, " Gazpacho ");
        r.escribir(f, 2, "Entrantes");
        r.escribir(f, 4, "1,25");
        TrabajoConsulta fija;
        // The output leaves out the key, so position 0 is NOMBRE. In a fixed query the hidden
        // class and the empty price both become null strings, and the cost in the last column is
        // copied.
        QCOMPARE(filasRdos(r, fija)[0].mid(0, 4),
                 (QVariantList{"Gazpacho", QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QString)),
                               "1,25"}));
        TrabajoConsulta condiciones;
        condiciones.condiciones = true;
        condiciones.ultimaColumna = 3;  // the last column (the cost) is never copied
        const QVariantList v = filasRdos(r, condiciones)[0];
        QCOMPARE(v[0].toString(), QString("Gazpacho"));
        // In a window of conditions the hidden class is printed as a dash, while a visible empty
        // cell stays null. With ultimaColumna at 3, the cost in column 4 is not copied although it
        // has a value.
        QCOMPARE(v[1].toString(), QString("-"));
        QVERIFY(v[2].isNull());  // shown but empty
        QVERIFY(v[3].isNull());
    }

    void las_once_definiciones_se_componen() {
        // One row with all ten columns filled serves every definition, however many columns it
        // prints; the first cell, uno, is expected in each of them.
        ejecutar("INSERT INTO Rdos_consultas (Columna_1, Columna_2, Columna_3, Columna_4, Columna_5, Columna_6, Columna_7,"
                 " Columna_8, Columna_9, Columna_10) VALUES ('uno', 'dos', 'tres', 'cuatro', 'cinco', 'seis', 'siete',"
                 " 'ocho', 'nueve', 'diez')");
        const QStringList informes{"Consultas_Productos_1Col", "Consultas_Productos_3Col", "Consultas_Proveedores_4Col",
                                   "Consultas_Proveedores_5Col", "Consultas_Vinos_4Col", "Consultas_Clientes_2Col",
                                   "Consultas_Clientes_3Col", "Consultas_Cartas_2Col", "Consultas_Menus_2Col",
                                   "Consultas_Fichas", "Consultas_Fichas_RB"};
        for (const QString& n : informes) {
            informes::TrabajoImpresion t(n + ".rpt", "TÍTULO " + n);
            t.baseDatos = bd_;
            // The same values are passed to all the definitions, so one loop can compose them
            // whatever each one prints.
            t.valor("Titulo", "TÍTULO " + n).valor("CABECERA_1", "CAB1").valor("nombre_centro", "Centro");
            t.valor("nombre_rte", "Rte").valor("Condiciones", "[ Todas ]");
            const informes::Documento d = informes::componer(t);
            // The definition's name goes with the failure message, since the loop stops at the
            // first one that fails.
            QVERIFY2(d.contiene("TÍTULO " + n), qPrintable(n));
            QVERIFY2(d.contiene("CAB1") && d.contiene("uno"), qPrintable(n));
            const QString pdf = entorno_->ruta(n + ".pdf");
            QVERIFY(informes::exportarPdf(d, pdf));
            QVERIFY(QFileInfo(pdf).size() > 0);
        }
    }

    void exportar_a_hoja_de_calculo() {
        // A text that looks like a formula: it must reach the workbook as text, with no formula in
        // its cell.
        ejecutar("UPDATE PROVEEDORES SET Personadecontacto = '=1+1' WHERE IDPROVEEDOR = 3");
        Consulta_predefinida* w = abrirConsulta("consulta_proveedores");
        w->Consulta()->setCurrentText("Todos los Proveedores");
        w->Ejecutar();
        w->Ordenar(false);
        const QString ruta = entorno_->ruta("resultados.xlsx");
        QFile existente(entorno_->ruta("ya.xlsx"));
        QVERIFY(existente.open(QIODevice::WriteOnly));
        existente.close();
        Guion g;
        // The answers follow the dialog's path: a name already taken, the notice about it, a new
        // name, and No to opening the file. These are requests 0 to 3 in the checks below.
        g.responderTexto("guardar_fichero", entorno_->ruta("ya.xlsx"))
            .responder("mensaje", Boton::Aceptar)
            .responderTexto("guardar_fichero", entorno_->ruta("resultados"))
            .responder("mensaje", Boton::No);
        QCOMPARE(w->boton("Exportar_Xls")->toolTip(), QString("Exportar resultados a Excel"));
        w->Exportar_Xls();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.pedidas()[1].texto, QString("Ya existe un fichero con ese nombre. Por favor, indique otro nombre."));
        QCOMPARE(g.pedidas()[0].datos.value("filtro").toString(), QString("Fichero de Excel (*.xlsx) | *.xlsx"));
        // The name was answered without an extension and the message shows it with .xlsx, which is
        // also the path read next.
        QCOMPARE(g.pedidas()[3].texto, "Resultados exportados correctamente al fichero '" + ruta +
                                           "'.\r\n\r\n¿Desea visualizar ahora mismo el fichero que se ha generado?");
        // The title is in row 1, the headings in row 3 and the results from row 4 on. The three
        // suppliers therefore take rows 4 to 6, in the downward order set before the export.
        const auto c = celdasLibro(ruta);
        QCOMPARE(c.value("A1").texto, QString("PROVEEDORES"));
        QVERIFY(estiloNegrita(ruta, c.value("A1").estilo));
        QCOMPARE(c.value("A3").texto, QString("PROVEEDOR"));
        QCOMPARE(c.value("D3").texto, QString("TIPO DE PRODUCTO"));
        QVERIFY(estiloNegrita(ruta, c.value("A3").estilo));
        QVERIFY(!c.contains("E3"));  // the hidden price column
        QCOMPARE(c.value("A4").texto, QString("Vinos Sur"));
        QCOMPARE(c.value("B4").texto, QString("=1+1"));
        QVERIFY(!c.value("B4").formula);
        QCOMPARE(c.value("A6").texto, QString("L'Horta"));
        QVERIFY(!estiloNegrita(ruta, c.value("A4").estilo));
        // The sheet is named after the window, never "Sheet1".
        const QString libro = leerZip(ruta, "xl/workbook.xml");
        QVERIFY2(libro.contains("<sheet name=\"Consulta de Proveedores\""), qPrintable(libro));
        const QString estilos = leerZip(ruta, "xl/styles.xml");
        QVERIFY(estilos.contains("FF969696"));
        QVERIFY(estilos.contains("FFC0C0C0"));
        // A cancel leaves no file; a save that fails says so and announces nothing.
        g.cancelar("guardar_fichero");
        w->Exportar_Xls();
        // The folder does not exist, so the save fails after the name has been accepted. The error
        // must be the last request, with no offer to open a file behind it.
        g.responderTexto("guardar_fichero", entorno_->ruta("no/existe/x.xlsx")).responder("mensaje", Boton::Aceptar);
        w->Exportar_Xls();
        QCOMPARE(g.pedidas().last().icono, Icono::Critico);
        QVERIFY(!QFileInfo::exists(entorno_->ruta("no/existe/x.xlsx")));
        QCOMPARE(g.pendientes(), 0);
    }

    // A window's title longer than a sheet name may be is cut after its last whole word.
    void nombre_de_hoja_cortado_en_palabra_data() {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("hoja");
        // A sheet name holds at most 31 characters. Without its leading blank this title has 32,
        // so the last word goes entirely. The next title has exactly 31 and stays whole, and in
        // the third the cut falls on the blank after a complete word, which is kept.
        QTest::newRow("largo") << " Consulta de Menús de Degustación" << "Consulta de Menús de";
        QTest::newRow("cabe justo") << "Consulta de Fichas de Producció" << "Consulta de Fichas de Producció";
        QTest::newRow("palabra entera al borde") << "Consulta de Fichas de Producció n" << "Consulta de Fichas de Producció";
        // With no blank to cut at, the word itself is cut at 31 characters.
        QTest::newRow("una sola palabra") << QString(40, 'x') << QString(31, 'x');
        // The characters a sheet name may not contain are removed and not replaced, so Vinos/Tés
        // closes up to VinosTés.
        QTest::newRow("caracteres no válidos") << "Consulta [de]: Vinos/Tés?" << "Consulta de VinosTés";
    }
    void nombre_de_hoja_cortado_en_palabra() {
        QFETCH(QString, titulo);
        QFETCH(QString, hoja);
        HojaExportacion h;
        h.nombreHoja = titulo;
        QCOMPARE(nombreHoja(h), hoja);
    }

    void un_resultado_se_abre_para_mirar() {
        Consulta_predefinida* w = abrirConsulta("consulta_productos");
        w->Consulta()->setCurrentText("Todos los Productos");
        w->Ejecutar();
        // abrirFila counts rows as the grid does, with the headings at 0, so the last row is
        // numFilas() while the result's own index is one less.
        const int fila = w->ejecucion().resultado.numFilas();  // last row: Tomate
        QCOMPARE(w->ejecucion().resultado.celda(fila - 1, 1), QString("Tomate"));
        auto* p = qobject_cast<registro::Formulario_registro*>(w->abrirFila(fila));
        QVERIFY(p);
        QCOMPARE(p->objectName(), QString("Productos"));
        QCOMPARE(p->Id_registro().toLongLong(), qint64(1));
        QVERIFY(!p->Timer1()->isActive());
        QCOMPARE(p->estado(), registro::Formulario_registro::Estado::DetalleConsulta);
        const QList<QAction*> a = p->Toolbar1()->actions();
        // The record is opened for looking at: its timer is still and its first 16 toolbar actions
        // are disabled. For the client window below, the first 12 are checked.
        for (int i = 0; i < 16; ++i) QVERIFY2(!a[i]->isEnabled(), qPrintable(QString::number(i)));
        // With unsaved changes it asks first; Cancel keeps the record.
        p->establecerModificado(true);
        {
            Guion g;
            g.responder("mensaje", Boton::Cancelar);
            // Row 1 is Cebolla, product 5. Cancelling returns null and leaves product 1 in the
            // window, as the key checked afterwards shows.
            QVERIFY(!w->abrirFila(1));
            QCOMPARE(g.pedidas()[0].texto, registro::kMensajeCambios);
        }
        QCOMPARE(p->Id_registro().toLongLong(), qint64(1));
        // Cleared so that the steps below do not run into the question about unsaved changes.
        p->establecerModificado(false);
        // "Familias" opens nothing; a client opens by its id.
        w->Consulta()->setCurrentText("Familias");
        w->Ejecutar();
        QVERIFY(!w->abrirFila(1));
        // Two clients with the same name can be told apart by their key alone: grid row 2 must
        // open client 6, not the first Ana.
        ejecutar("INSERT INTO CLIENTES (IdClientes, nombre) VALUES (0, NULL), (5, 'Ana'), (6, 'Ana')");
        Consulta_predefinida* c = abrirConsulta("consulta_clientes");
        c->Consulta()->setCurrentText("Todos los Clientes");
        c->Ejecutar();
        QCOMPARE(c->ejecucion().resultado.numFilas(), 2);  // the reserved row 0 is not listed
        QCOMPARE(c->ejecucion().resultado.clave(1), QString("6"));
        auto* cl = qobject_cast<registro::Formulario_registro*>(c->abrirFila(2));
        QVERIFY(cl);
        QCOMPARE(cl->Id_registro().toLongLong(), qint64(6));
        const QList<QAction*> b = cl->Toolbar1()->actions();
        for (int i = 0; i < 12; ++i) QVERIFY(!b[i]->isEnabled());
        // A base recipe leads to its own window.
        QCOMPARE(ventanaDetalle(Destino::Fichas, 3, bd_).ventana, QString("Recetas_Base"));
        // The window depends on the sheet's RB mark, read from the database: sheet 3 has 1 and
        // sheet 1 has 0.
        QCOMPARE(ventanaDetalle(Destino::Fichas, 1, bd_).ventana, QString("Fichas_de_Produccion"));
        QCOMPARE(ventanaDetalle(Destino::Cartas, 1, bd_).botones, 17);
        // Without the right to the window nothing opens.
        mdi_->item("Menu_productos")->setEnabled(false);
        {
            Guion g;
            g.responder("mensaje", Boton::Aceptar);
            // The query window was already open and still runs its query; it is the step to the
            // record that is refused, because the menu entry of its window is disabled.
            w->Consulta()->setCurrentText("Todos los Productos");
            w->Ejecutar();
            QVERIFY(!w->abrirFila(1));
            QCOMPARE(g.pedidas()[0].texto, QString("No tiene permiso para acceder al módulo de Productos."));
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the code moc generates for it is included
// below, after the class. Without that include the program would not link.
PRUEBA_MAIN(PruebaConsultas)
#include "prueba_consultas.moc"
