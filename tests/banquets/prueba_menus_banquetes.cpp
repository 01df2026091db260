/*
 * Drives the banquet-menu window the way a user would and checks it against a real database.
 * Before each test a fresh database is filled with sheets, ingredients and wines; most tests then
 * add three menus and open the window on the newest one. Dialog answers are queued in a Guion
 * before the click that raises the dialogs, and afterwards the tests compare the recorded
 * messages, the fields on screen and the stored rows. Modified marks, the print callback and
 * permissions are global state, so the order of set-up and clean-up matters, also where a
 * tasting-menu window is open beside the banquet one.
 */
#include "abrir_ventana.h"
#include "../shell/apoyo_informes.h"
#include "sesion/perfil.h"
#include "banquets/menus_banquetes.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "menus/almacen_menu.h"
#include "menus/coste_menu.h"
#include "menus/menus.h"
#include "menus/servicio_menu.h"
#include "platform/bd.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "shell/globales.h"
#include "shell/informe.h"
#include "shell/preguntar_item.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace plataforma;
using banquetes::Menus_banquetes;

namespace {

// Sheet 20 costs 2,00 a portion (5 portions of 1 × 4,00 and 0,5 × 12,00); 21 costs 2,006 (one
// portion); 22 has 0 portions; 23 to 26 are dishes to add and to fill groups. Classification
// 3000 holds sheets numbered 3001 and 3004. Wine 30: a bottle at 9,50 (its corkage row at 2,00).
const QString kDatos =
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(1, 'TERNERA', 'kg', 4, 1), (2, 'TRUFA', 'kg', 12, 2), (3, 'BECHAMEL', 'kg', 2.006, 3);"
    "INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (1000, 'CARNES'), (3000, 'PESCADOS');"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, RB, idclasi_ficha, PARTIDA) VALUES "
    "(20, 1001, 'Solomillo trufado', 5, 0, 1000, 'Cuarto caliente'),"
    "(21, 3001, 'Croquetas de jamón', 1, 0, 3000, 'Cuarto caliente'),"
    "(22, 3004, 'Sorbete de limón', 0, 0, 3000, 'Postres'),"
    "(23, 1002, 'Lubina a la sal', 2, 0, 1000, 'Cuarto caliente'),"
    "(24, 1003, 'Tarta de queso', 8, 0, 1000, 'Postres'),"
    "(25, 1004, 'Ensalada de bogavante', 4, 0, 1000, 'Cuarto frío'),"
    "(26, 1005, 'Helado de turrón', 10, 0, 1000, 'Postres');"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
    "(20, 1, 1, '', 1), (20, 2, 0.5, '', 2), (21, 3, 1, '', 1), (23, 1, 1, '', 1);"
    "INSERT INTO Vinos (Idvino, nombre, volbotellas, preciocosto, corcho) VALUES "
    "(29, 'Cava brut', '75 cl', 2, 1), (30, 'Cava brut', '75 cl', 9.5, 0);"
    "INSERT INTO CLIENTES (IdClientes, nombre, apellido1, apellido2) VALUES (1, 'Luis', 'García', NULL);";

// Boda García (newest): ENTRANTES 2 dishes, CARNES 1, POSTRES 2, the cava twice: 29,02.
// Comunión: the sirloin four times and the cava twice: 27,00. Bautizo: the 0-portion sorbet.
const QString kMenus =
    "INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax, idclientes) VALUES "
    "(1, 'Boda García', '2024-06-15', 60, 120, 1), (2, 'Comunión Ruiz', '2024-05-01', 60, 40, NULL),"
    "(3, 'Bautizo', '2024-03-10', 30, 20, NULL);"
    "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) VALUES "
    "(1, 1, 21, 'ENTRANTES', 2, 1), (2, 1, 25, 'ENTRANTES', 1, 1), (3, 1, 20, 'CARNES', 3, 2),"
    "(4, 1, 24, 'POSTRES', 1, 3), (5, 1, 26, 'POSTRES', 1, 3), (6, 2, 20, 'CARNES', 4, 1),"
    "(7, 3, 22, 'POSTRES', 1, 1);"
    "INSERT INTO vino_ficha_SOLV (IDVINO, idmenu, COEFICIENTE, ORDEN) VALUES (30, 1, 2, 1), (30, 2, 2, 1);";

// Yields null when the named field is missing or is not a line edit. Callers use the result
// without checking, so a misspelt field name crashes the test instead of failing a comparison;
// texto is the forgiving way to read.
template <class W>
QLineEdit* linea(W* w, const char* campo) {
    return qobject_cast<QLineEdit*>(w->campo(campo));
}
// Reads a line edit or the current entry of a combo box under one name. Anything else, a missing
// field included, gives a fixed text that no expected value equals, so the comparison fails with a
// readable message.
template <class W>
QString texto(W* w, const char* campo) {
    QWidget* c = w->campo(campo);
    if (auto* l = qobject_cast<QLineEdit*>(c)) return l->text();
    if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
    return "(sin campo)";
}

// Turns a query into one string per row with the columns joined by "|", so a whole result can be
// compared in one step. NULL becomes an empty string: a menu with 88 persons and no client reads
// "88||2024-02-29". No rows give an empty list.
QStringList filas(const QString& bd, const QString& sql) {
    ConexionBD c(bd);
    QStringList r;
    QSqlQuery q = c.consulta(sql);
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i) v << q.value(i).toString();
        r << v.join("|");
    }
    return r;
}

}  // namespace

// The banquet-menu window: the tasting-menu window's classes built from the banquet description.
class PruebaMenusBanquetes : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // In place from the end of init until cleanup, so a test that opens its window before making
    // its own Guion already has one while the window loads.
    std::unique_ptr<Guion> sinPreguntas_;
    // Names the current test's database; the windows, ejecutar and filas all work on this one,
    // which is what lets a test change rows behind an open window.
    QString bd_;

    // Accepts several statements in one string separated by semicolons, as the data constants
    // above are written.
    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }

    // Opens the banquet window unless another class is named; abrir<menus::Menus>() gives the
    // tasting window on the same data. The caller owns the window, so it is destroyed when the
    // test function returns, before cleanup clears the globals.
    template <class W = Menus_banquetes>
    std::unique_ptr<W> abrir() {
        return pruebas::abrirPropia<W>();
    }

private slots:
    // Qt Test runs this before each test function and each data row. The data goes in before the
    // session is prepared on the database. The menus are left out on purpose: the empty-table test
    // needs none, and the others add kMenus themselves before opening a window.
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
        ejecutar(kDatos);
        prepararSesionPrueba(bd_);
        sinPreguntas_ = std::make_unique<Guion>();
    }
    // Runs after a failed test too, so one failure does not leak into the next test. The print
    // callback set by the printing tests captures a local list by reference and would dangle if it
    // stayed. Each window class has its own modified mark, so both are lowered.
    void cleanup() {
        sinPreguntas_.reset();
        menus::Menus::impresora() = {};
        menus::Registro_modificado_Menus = false;
        banquetes::Registro_modificado_Menus = false;
    }

    void tabla_vacia_y_descripcion() {
        Guion g;
        // Queued before the window is opened, because the notice about the empty table comes up
        // while it opens.
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas()[0].titulo, QString("Menús de banquetes - No hay registros"));
        QCOMPARE(g.pedidas()[0].texto, QString("No hay ningún Menú dado de alta; se comenzará a crear uno nuevo."));
        QCOMPARE(w->Caption(), QString("Menús de banquetes - Nuevo menú de banquetes"));
        QCOMPARE(w->descripcion().ayuda, QString("Ayuda/menus_banquetes/index.htm"));
        QCOMPARE(w->descripcion().modulo, acceso::kMenus);
        QVERIFY(w->campo("Añadir_fichas_B"));
        // Twelve print entries: the tasting window's thirteen but the supplier-grouped order.
        QStringList entradas;
        for (QAction* a : w->boton("Imprimir")->menu()->actions())
            if (!a->isSeparator()) entradas << a->text();
        QCOMPARE(entradas.size(), 12);
        QVERIFY(!w->entradaMenu("Pedido_menu_agrupado_proveedor"));
        menus::Menus degustacion;
        QVERIFY(degustacion.entradaMenu("Pedido_menu_agrupado_proveedor"));
        // A first save of a new menu.
        linea(w.get(), "nombre")->setText("Boda Pérez");
        // A leap day shows that the typed day/month/year is understood as a real date and stored
        // as 2024-02-29.
        linea(w.get(), "Fecha")->setText("29/02/2024");
        linea(w.get(), "precioventa")->setText("80");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(w->Caption(), QString("Menús de banquetes - 1 / 1"));
        // The table was empty, so the first menu saved gets number 1, and the window's
        // current-menu global follows it.
        QCOMPARE(banquetes::Id_menu_actual, 1);
        QCOMPARE(filas(bd_, "SELECT Fecha FROM Menus"), QStringList{"2024-02-29"});
    }

    void costes_y_jugar() {
        ejecutar(kMenus);
        // Sheet 28 uses 1000 kg at 4,00 for 40000 portions: 4000 / 40000 = 0,10. The portion count
        // is above 32767, so a cost routine that narrowed it to 16 bits would give another figure.
        ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, RB) VALUES "
                 "(28, 1006, 'Caldo', 40000, 0); INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, "
                 "orden) VALUES (28, 1, 1000, '', 1)");
        {
            ConexionBD bd(bd_);
            // Ingredients 1 × 4 + 0,5 × 12 = 10, divided by 5 portions, gives 2.
            QCOMPARE(menus::Costo_ficha(bd, 20).coste, 2.0);
            // Portions are whole numbers of any size.
            QCOMPARE(menus::Costo_ficha(bd, 28).coste, 0.1);
        }
        auto w = abrir();  // Boda García
        menus::RejillaPlatos* f = w->Fichas();
        // 1 ENTRANTES, 2 croquetas, 3 ensalada, 4 CARNES, 5 solomillo, 6 POSTRES, 7 tarta, 8 helado.
        QCOMPARE(f->item(5, menus::kPNombre)->text(), QString("Solomillo trufado"));
        // The dish's factor of 3 times the portion cost of 2,00.
        QCOMPARE(f->item(5, menus::kPCoste)->text(), QString("6,00 €"));
        QCOMPARE(f->item(2, menus::kPCosteRacion)->text(), QString("2,01"));
        // The portion cost is rounded before it is multiplied: 2,006 becomes 2,01, and 2 × 2,01 =
        // 4,02. Multiplying first would give 4,012, shown as 4,01.
        QCOMPARE(f->item(2, menus::kPCoste)->text(), QString("4,02 €"));
        // Two bottles at 9,50. Wine 29 has the same name at 2,00, so a lookup by name instead of
        // by number could show 4,00 here.
        QCOMPARE(w->Bodega()->item(1, menus::kVCoste)->text(), QString("19,00 €"));
        // 4,02 for the croquettes, 6,00 for the sirloin and 19,00 for the wine. The salad, the
        // cake and the ice cream have no ingredients and add nothing.
        QCOMPARE(texto(w.get(), "Costo_menu"), QString("29,02"));
        // No pop-up on a classification heading here.
        QVERIFY(!w->descripcionMenus().emergenteClasificaciones);
        // The 0-portion sheet is named after the dishes are listed.
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        // Menus run from newest to oldest, so the last one is Bautizo, whose only dish has 0
        // portions. The notice names that sheet in capitals.
        w->pulsarBoton("Ultimo");
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes()[0].titulo, QString("Coste del Menú"));
        QCOMPARE(g.mensajes()[0].texto,
                 QString("Las siguientes Fichas no se tendrá en cuenta en el Coste Total del menú ya que el Nº de "
                         "raciones de éstas es 0:\n\n* SORBETE DE LIMÓN"));
        // The what-if pair: cost 27,00 and PVP 60 give 45,00; 18 % gives 150,00.
        w->pulsarBoton("Anterior");
        QCOMPARE(texto(w.get(), "nombre"), QString("Comunión Ruiz"));
        // Computed from the lines, 4 × 2,00 + 2 × 9,50, and not read from the coste column: that
        // column holds 60, the selling price, which is what PVP_jugar starts from.
        QCOMPARE(texto(w.get(), "Costo_menu"), QString("27,00"));
        QLineEdit* pvp = linea(w.get(), "PVP_jugar");
        QLineEdit* pct = linea(w.get(), "Porcentaje_jugar");
        QCOMPARE(pvp->text(), QString("60,00"));
        // Cost as a percentage of the price: 27 / 60 = 45 %. Typing a percentage works the other
        // way round: 27 / 0,18 = 150.
        QCOMPARE(pct->text(), QString("45,00"));
        // The focus event is delivered by hand, before the text changes, so the test does not
        // depend on the desktop giving the box real focus.
        QFocusEvent entra(QEvent::FocusIn);
        QCoreApplication::sendEvent(pct, &entra);
        pct->setText("18");
        QCOMPARE(pvp->text(), QString("150,00"));
        // The what-if boxes are for trying figures out; changing them must not mark the menu as
        // modified, or leaving it would ask to save.
        QVERIFY(!w->Registro_modificado());
        // A price that is only a separator is no price: nothing derived, and the save refuses it.
        linea(w.get(), "precioventa")->setText(",");
        QCOMPARE(texto(w.get(), "precioventa"), QString(","));
        // The selling price is carried over to the what-if price as typed, but the percentage
        // keeps its earlier 18 because there is no number to divide by.
        QCOMPARE(pvp->text(), QString(","));
        QCOMPARE(pct->text(), QString("18"));
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().titulo, QString("Campos obligatorios"));
        // The refused save must leave the stored price alone.
        QCOMPARE(filas(bd_, "SELECT coste FROM Menus WHERE IdMenu = 2"), QStringList{"60"});
    }

    void anadir_fichas() {
        ejecutar(kMenus);
        auto w = abrir();  // Boda García
        auto* clas = qobject_cast<QComboBox*>(w->campo("Clasificaciones"));
        menus::RejillaPlatos* f = w->Fichas();
        Guion g;
        // "carnes" while CARNES exists: the dish ends that group; the same sheet again is refused.
        clas->setCurrentText("carnes");
        // The answers cover two rounds inside a single click. Each round asks two lists, and the
        // second one picks the dish. Answering yes to "add another" starts the second round, where
        // the repeated dish is refused and the click ends.
        g.responderTexto("Preguntar_ListBox", "");
        g.responderTexto("Preguntar_ListBox_RS", "Lubina a la sal");
        g.responder("mensaje", Boton::Si);
        g.responderTexto("Preguntar_ListBox", "");
        g.responderTexto("Preguntar_ListBox_RS", "Lubina a la sal");
        g.responder("mensaje", Boton::Aceptar);
        w->Anadir_fichas_Click();
        QCOMPARE(g.pendientes(), 0);
        const auto m = g.mensajes();
        // Messages are kept in the order they came up: first the question that closes round one,
        // quoting the classification as typed, then the refusal of round two, quoting the group as
        // it is stored.
        QCOMPARE(m[0].texto, QString("¿Desea añadir otra ficha de producción al Menú de Banquetes dentro de la "
                                     "clasificación 'carnes'?"));
        QCOMPARE(m[0].titulo, QString("Añadir ficha de producción al Menú de Banquetes"));
        QCOMPARE(m[1].texto,
                 QString("La ficha seleccionada (LUBINA A LA SAL) ya se encuentra en el Menú dentro de 'CARNES'."));
        // The CARNES heading is row 4 and the sirloin row 5, so the new dish takes row 6 and
        // pushes the POSTRES heading from 6 to 7. It takes the existing group's spelling, not the
        // typed "carnes".
        QCOMPARE(f->item(6, menus::kPNombre)->text(), QString("Lubina a la sal"));
        QCOMPARE(f->item(6, menus::kPClasif)->text(), QString("CARNES"));
        QCOMPARE(f->item(7, menus::kPNombre)->text(), QString("POSTRES"));
        // The sea bass costs 1 × 4,00 over 2 portions, 2,00, on top of the earlier 29,02.
        QCOMPARE(texto(w.get(), "Costo_menu"), QString("31,02"));
        // The two window classes keep separate modified marks; an edit in the banquet window must
        // not make the tasting window believe it has changes.
        QVERIFY(banquetes::Registro_modificado_Menus);
        QVERIFY(!menus::Registro_modificado_Menus);
        // A bare sheet needs the right to add sheets.
        acceso::Permisos_A[acceso::kFichas] = false;
        g.responderTexto("Preguntar_ListBox", "");
        // Leaving the dish list empty is how the user asks for a new sheet, which is where the
        // permission is checked.
        g.responderTexto("Preguntar_ListBox_RS", "");
        g.responder("mensaje", Boton::Aceptar);
        w->Anadir_fichas_Click();
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para crear nuevas fichas de producción."));
        // With it: next number of its classification's block, Zanet, no price.
        acceso::Permisos_A[acceso::kFichas] = true;
        // After the two empty lists come the classification and the name of the new sheet. The
        // last answer, No, declines another round; without it the click would go on asking.
        g.responderTexto("Preguntar_ListBox", "");
        g.responderTexto("Preguntar_ListBox_RS", "");
        g.responderTexto("Preguntar_ListBox", "PESCADOS");
        g.responderTexto("Preguntar_Texto", "Merluza en salsa verde");
        g.responder("mensaje", Boton::Aceptar);  // the new sheet has no portions
        g.responder("mensaje", Boton::No);
        w->Anadir_fichas_Click();
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
        // The identifier follows the highest one, 26. The sheet number follows the highest in the
        // PESCADOS block, 3004, so the gap at 3002 and 3003 is not filled.
        QCOMPARE(filas(bd_, "SELECT IDFICHA, NUMFICHA, idclasi_ficha, Zanet, PRECIOVENTA FROM FICHASPRODUCCION "
                            "WHERE NOMBREFICHA = 'Merluza en salsa verde'"),
                 QStringList{"27|3005|3000|1|0"});
        // The classification box still says "carnes", so the dish joins the end of that group,
        // after the sea bass in row 6, even though its own classification is PESCADOS.
        QCOMPARE(f->item(7, menus::kPNombre)->text(), QString("Merluza en salsa verde"));
    }

    void guardar_copiar_y_fallo() {
        ejecutar(kMenus);
        auto w = abrir();  // Boda García
        Guion g;
        linea(w.get(), "pax")->setText("150");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        const QStringList platos = filas(bd_, "SELECT idmenuficha, idficha, clasif, orden FROM menus_fichas WHERE "
                                              "idmenu = 1 ORDER BY idmenuficha");
        QCOMPARE(platos.size(), 5);
        // Saving rewrites the dish rows. The test does not fix the first identifier, only that the
        // five run on from it without gaps in screen order, because identifier order is what keeps
        // dishes in place within a group.
        const qint64 primera = platos[0].section('|', 0, 0).toLongLong();
        QStringList esperadas;
        // The last figure is the group's position, shared by the dishes under one heading:
        // ENTRANTES 1, CARNES 2, POSTRES 3.
        const char* dish[] = {"21|ENTRANTES|1", "25|ENTRANTES|1", "20|CARNES|2", "24|POSTRES|3", "26|POSTRES|3"};
        for (int i = 0; i < 5; ++i) esperadas << QString::number(primera + i) + "|" + dish[i];
        QCOMPARE(platos, esperadas);
        // The copy: the name upper-cased, the same dishes and wines.
        g.responderTexto("Preguntar_Texto", "cena de empresa");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar_como");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(texto(w.get(), "nombre"), QString("CENA DE EMPRESA"));
        const QString copia = filas(bd_, "SELECT IdMenu FROM Menus WHERE nombre = 'CENA DE EMPRESA'").value(0);
        QCOMPARE(copia, QString("4"));
        // Compared without idmenuficha, since the copied rows have identifiers of their own;
        // sorting by it still checks that the dishes keep their order.
        QCOMPARE(filas(bd_, "SELECT idficha, clasif, factorescandallo, orden FROM menus_fichas WHERE idmenu = 4 "
                            "ORDER BY idmenuficha"),
                 filas(bd_, "SELECT idficha, clasif, factorescandallo, orden FROM menus_fichas WHERE idmenu = 1 "
                            "ORDER BY idmenuficha"));
        QCOMPARE(filas(bd_, "SELECT IDVINO, COEFICIENTE FROM vino_ficha_SOLV WHERE idmenu = 4"), QStringList{"30|2"});
        // After the copy the window stands on the new menu, so the edit and the failed save below
        // act on menu 4 and not on the original.
        QCOMPARE(banquetes::Id_menu_actual, 4);
        // A failure in the child rewrite leaves the file as it was and says so.
        const QStringList antes = filas(bd_, "SELECT * FROM menus_fichas ORDER BY idmenuficha");
        // The trigger rejects the wine insert, so the save breaks partway. Menu 4 has one wine
        // row, which guarantees that the trigger fires.
        ejecutar("CREATE TRIGGER falla BEFORE INSERT ON vino_ficha_SOLV BEGIN SELECT RAISE(ABORT, 'forzado'); END");
        linea(w.get(), "pax")->setText("200");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QVERIFY(g.mensajes().last().titulo.startsWith("Error"));
        QVERIFY(w->Fallo_al_guardar());
        // The header, the dishes and the wine must all read as before the attempt: the save is all
        // or nothing. The screen keeps the typed 200 and stays marked as modified, so the user can
        // try again without typing it anew.
        QCOMPARE(filas(bd_, "SELECT pax FROM Menus WHERE IdMenu = 4"), QStringList{"150"});
        QCOMPARE(filas(bd_, "SELECT * FROM menus_fichas ORDER BY idmenuficha"), antes);
        QCOMPARE(filas(bd_, "SELECT count(*) FROM vino_ficha_SOLV WHERE idmenu = 4"), QStringList{"1"});
        QCOMPARE(texto(w.get(), "pax"), QString("200"));
        QVERIFY(w->Registro_modificado());
        QVERIFY(!g.inesperada());
    }

    // An empty date box is no wrong date: after "Nuevo" it can be left empty, and saving with the
    // date cleared lists the required fields.
    void fecha_vacia_no_es_incorrecta() {
        ejecutar(kMenus);
        auto b = abrir();  // Boda García
        Guion g;
        b->pulsarBoton("Nuevo");
        QLineEdit* fecha = linea(b.get(), "Fecha");
        QCOMPARE(fecha->text(), QString("//"));  // how the masked box reads when empty
        QVERIFY(b->Fecha_LostFocus());
        QVERIFY(g.mensajes().isEmpty());
        // Lowers the modified mark before leaving the unfinished new menu, since no answer is
        // queued here for a question about saving it.
        b->establecerModificado(false);
        b->pulsarBoton("Primero");
        QCOMPARE(texto(b.get(), "Fecha"), QString("15/06/2024"));
        fecha->clear();
        // True means the date is accepted as it stands. Leaving the box empty is allowed; only the
        // save insists on a date.
        QVERIFY(b->Fecha_LostFocus());
        QVERIFY(g.mensajes().isEmpty());
        g.responder("mensaje", Boton::Aceptar);
        b->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().titulo, QString("Campos obligatorios"));
        QCOMPARE(filas(bd_, "SELECT Fecha FROM Menus WHERE IdMenu = 1"), QStringList{"2024-06-15"});
        // Still three menus: the new one that was abandoned earlier was not stored.
        QCOMPARE(filas(bd_, "SELECT count(*) FROM Menus"), QStringList{"3"});
        QVERIFY(!g.inesperada());
    }

    void fecha_y_dos_ventanas() {
        ejecutar(kMenus);
        auto b = abrir();  // Boda García
        Guion g;
        // 2023 is not a leap year, so the day does not exist. The same day in 2024 is accepted
        // further down.
        linea(b.get(), "Fecha")->setText("29/02/2023");
        g.responder("mensaje", Boton::Aceptar);
        QVERIFY(!b->Fecha_LostFocus());
        QCOMPARE(g.mensajes().last().texto, QString("Fecha incorrecta"));
        QCOMPARE(g.mensajes().last().titulo, QString("Error"));
        linea(b.get(), "Fecha")->setText("29/02/2024");
        QVERIFY(b->Fecha_LostFocus());
        QCOMPARE(texto(b.get(), "Fecha"), QString("29/02/2024"));
        // The blank client chosen stays chosen when the window comes back to the front.
        auto* cliente = qobject_cast<QComboBox*>(b->campo("Cliente"));
        // Entry 0 is the blank client, shown as a single space. Refreshing the lists must not
        // bring back the stored client 1; the later save writes NULL, seen as the empty middle
        // column.
        cliente->setCurrentIndex(0);
        b->ponerListasAlDia();
        QCOMPARE(cliente->currentText(), QString(" "));
        QVERIFY(b->Registro_modificado());

        // Both menu windows open: each keeps its own changes, prompt and current menu.
        auto t = abrir<menus::Menus>();
        QCOMPARE(texto(t.get(), "nombre"), QString("Boda García"));
        linea(t.get(), "pax")->setText("77");
        QVERIFY(menus::Registro_modificado_Menus);
        linea(b.get(), "pax")->setText("88");
        g.responder("mensaje", Boton::Aceptar);
        b->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        // Saving in one window lowers its own mark only; the tasting window keeps its typed 77 and
        // its pending changes.
        QVERIFY(!b->Registro_modificado());
        QVERIFY(t->Registro_modificado());
        QCOMPARE(texto(t.get(), "pax"), QString("77"));
        QCOMPARE(filas(bd_, "SELECT pax, idclientes, Fecha FROM Menus WHERE IdMenu = 1"),
                 QStringList{"88||2024-02-29"});
        b->pulsarBoton("Primero");  // Boda García, now dated in February, is no longer the newest
        // Saved with 29 February, the menu now comes after those of 1 May and 10 March, so the
        // first position belongs to menu 2. The tasting window's current menu stays at 1.
        QCOMPARE(banquetes::Id_menu_actual, 2);
        QCOMPARE(menus::Id_menu_actual, 1);
        g.responder("mensaje", Boton::Cancelar);
        // Cancel in the save question keeps the window open, so close() reports false.
        QVERIFY(!t->close());
        QCOMPARE(g.mensajes().last().texto, QString("El registro se ha visto modificado.\n\n¿Desea guardar los cambios?"));
        QCOMPARE(g.mensajes().last().titulo, QString("Menús - 1 / 3"));
        QVERIFY(!g.inesperada());
    }

    // The tasting-menu and the banquet-menu windows on one menu, each with its own unsaved
    // changes: the later save finds the menu saved by the other since it was shown and asks;
    // "reload" shows the other's saved menu, dishes included, and nothing saved is lost.
    // A sheet deleted (with the menus' rows that name it) while a menu showing it is open, in
    // the tasting and in the banquet window: the menu's save, told to overwrite the change, does
    // not write the deleted sheet's dish back, and names it; the grid shows what was stored.
    void ficha_borrada_no_vuelve_al_guardar_data() {
        // One column and two named rows: the test below runs once for each window class, each time
        // on a fresh database.
        QTest::addColumn<bool>("banquete");
        QTest::newRow("menú degustación") << false;
        QTest::newRow("menú de banquete") << true;
    }
    void ficha_borrada_no_vuelve_al_guardar() {
        QFETCH(bool, banquete);
        ejecutar(kMenus);
        // Held through the tasting window's class, from which the banquet window derives, so the
        // same steps serve both.
        std::unique_ptr<menus::Menus> w;
        if (banquete) w = abrir();
        else w = abrir<menus::Menus>();
        QCOMPARE(w->Id_registro().toLongLong(), qint64(1));  // Boda García, with the lobster salad
        // The sheet is deleted directly in the database, its dependent rows first, so the open
        // window still shows the dish and knows nothing of the change.
        ejecutar("DELETE FROM FICHASPRODUCTO WHERE idficha = 25; DELETE FROM menus_fichas WHERE idficha = 25;"
                 "DELETE FROM FICHASPRODUCCION WHERE IDFICHA = 25;");
        linea(w.get(), "pax")->setText("99");
        Guion g;
        // Three dialogs in order: yes to overwriting the menu changed outside, accept for the list
        // of dishes that could not be stored, and accept for the saved notice.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.mensajes()[0].texto, registro::kCambiadoFuera);
        QCOMPARE(g.mensajes()[1].texto, menus::AlmacenMenus::mensajeSinRegistro({"   - Ficha: Ensalada de bogavante"}));
        QCOMPARE(g.mensajes()[1].titulo, QString("Guardar datos"));
        QCOMPARE(g.mensajes()[2].texto, QString("Información guardada correctamente."));
        QCOMPARE(filas(bd_, "SELECT count(*) FROM menus_fichas WHERE idmenu = 1 AND idficha = 25"), QStringList{"0"});
        // Five dishes less the deleted one: the remaining four are written back.
        QCOMPARE(filas(bd_, "SELECT count(*) FROM menus_fichas WHERE idmenu = 1"), QStringList{"4"});
        QCOMPARE(filas(bd_, "SELECT pax FROM Menus WHERE IdMenu = 1"), QStringList{"99"});
        // Headings are rows of the composition too, so they are passed over before the sheet
        // number is looked at.
        for (const menus::FilaComposicion& f : w->Fichas()->composicion())
            QVERIFY2(f.cabecera || f.idFicha != 25, "el plato de la ficha borrada sigue en la rejilla");
        QVERIFY(!w->Registro_modificado());
        QVERIFY(!g.inesperada());
    }

    void un_menu_en_dos_ventanas() {
        ejecutar(kMenus);
        auto t = abrir<menus::Menus>();  // Boda García
        auto b = abrir();                // Boda García
        QCOMPARE(t->Id_registro().toLongLong(), qint64(1));
        QCOMPARE(b->Id_registro().toLongLong(), qint64(1));
        Guion g;
        // The tasting window takes the first dish off and saves.
        QVERIFY(t->Fichas()->alternar(2));  // the first dish, under its heading
        // Yes confirms taking the dish off; accept closes the notice of the save that follows.
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        t->Quitar_fichas_Click();
        t->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        // Row identifiers are used for sorting but left out of the columns, because a later save
        // may renumber the rows without changing the dishes.
        const QString sqlPlatos = "SELECT idficha, clasif, factorescandallo FROM menus_fichas WHERE idmenu = 1 "
                                  "ORDER BY orden, idmenuficha";
        const QStringList platos = filas(bd_, sqlPlatos);
        QCOMPARE(platos.size(), 4);
        // The banquet window still shows five dishes; it changes the persons and saves.
        auto platosEnPantalla = [](menus::Menus* w) {
            int n = 0;
            for (const menus::FilaComposicion& f : w->Fichas()->composicion()) n += !f.cabecera && !f.quitada;
            return n;
        };
        QCOMPARE(platosEnPantalla(b.get()), 5);
        linea(b.get(), "pax")->setText("99");
        // No means reload. The typed 99 is dropped, the stored 120 and the four dishes are shown,
        // and the save counts as failed because nothing was written.
        g.responder("mensaje", Boton::No);
        b->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, registro::kCambiadoFuera);
        QCOMPARE(g.mensajes().last().botones, Botones::SiNoCancelar);
        QVERIFY(b->Fallo_al_guardar());
        QCOMPARE(platosEnPantalla(b.get()), 4);
        QCOMPARE(texto(b.get(), "pax"), QString("120"));
        QVERIFY(!b->Registro_modificado());
        QCOMPARE(filas(bd_, sqlPlatos), platos);
        QCOMPARE(filas(bd_, "SELECT pax FROM Menus WHERE IdMenu = 1"), QStringList{"120"});
        // On the menu as stored, the banquet window's change is saved without a question.
        linea(b.get(), "pax")->setText("99");
        // Just the saved notice is queued: after the reload the window is level with the database,
        // so the conflict question must not come up again.
        g.responder("mensaje", Boton::Aceptar);
        b->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(filas(bd_, "SELECT pax FROM Menus WHERE IdMenu = 1"), QStringList{"99"});
        QCOMPARE(filas(bd_, sqlPlatos), platos);
        // Now the tasting window is the one behind: Cancel keeps its screen and writes nothing.
        linea(t.get(), "pax")->setText("10");
        // The banquet window's save left the tasting window behind in its turn. Cancel neither
        // saves nor reloads, so the typed 10 and the modified mark remain.
        g.responder("mensaje", Boton::Cancelar);
        t->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, registro::kCambiadoFuera);
        QCOMPARE(texto(t.get(), "pax"), QString("10"));
        QVERIFY(t->Registro_modificado());
        QCOMPARE(filas(bd_, "SELECT pax FROM Menus WHERE IdMenu = 1"), QStringList{"99"});
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
    }

    void impresiones() {
        ejecutar(kMenus);
        // The report designs are copied into the test's own folder, and that folder is made the
        // program folder, before the designs are registered.
        apoyo::copiarInformes(entorno_->carpeta());
        establecerCarpetaPrograma(entorno_->carpeta());
        shell::registrarDisenos();
        QList<informes::TrabajoImpresion> trabajos;
        // Replaces the printer with a collector. Jobs are appended in click order, and the numeric
        // indexes used further down rely on that order.
        menus::Menus::impresora() = [&](const informes::TrabajoImpresion& t, bool) { trabajos << t; };
        auto w = abrir();  // Boda García
        acceso::Permisos_I[acceso::kFichas] = false;  // the menus' print right is enough
        Guion g;
        g.responderTexto("Preguntar_Importe", "95");
        // The names with an apostrophe check that a quote gets through to the report whole; they
        // are compared in the job's formulas and in the subreport's values below.
        g.responderTexto("Preguntar_Texto", "Ana O'Neill");
        g.responderTexto("Preguntar_Texto", "Sabores");
        w->pulsarMenu("Imprimir_menu_con_costos");
        g.responderTexto("Preguntar_ListBox", "Español");
        g.responderTexto("Preguntar_Texto", "Ana O'Neill");
        g.responderTexto("Preguntar_Texto", "De la huerta");
        w->pulsarMenu("Imprimir_menu");
        g.responderCon("Preguntar_item_check", [](const Peticion&) {
            Respuesta r;
            r.valor = QVariantList{QString("Boda García"), QString("Bautizo")};
            return r;
        });
        w->pulsarMenu("Imprimir_varios_menus");
        // Copied at once, because later prints add requests and last() would then give another
        // one.
        const Peticion varios = g.pedidas().last();
        g.responderTexto("Preguntar_ListBox", "Inglés");
        g.responderTexto("Preguntar_Texto", "Banquetes");
        g.responderTexto("Preguntar_Texto", "2024");
        w->pulsarMenu("Imprimir_menu_carta");
        w->pulsarMenu("Imprimir_fichas_menu");
        w->pulsarMenu("Imprimir_fichas_menu_sin_costo");
        g.responderTexto("Preguntar_Texto", "D'Artagnan");
        g.responderTexto("Preguntar_Texto", "7");
        g.responderTexto("Preguntar_Texto", "4");
        g.responderTexto("Preguntar_Fecha", "14/02/2024");
        w->pulsarMenu("Imprimir_comanda_menu");
        w->pulsarMenu("Imprimir_missemplace_segun_partida");
        w->pulsarMenu("Imprimir_missemplace_segun_clasificacion");
        w->pulsarMenu("Pedido_menu_segun_producto");
        w->pulsarMenu("Pedido_menu_total");
        w->pulsarMenu("Pedido_menu_con_proveedor");
        w->pulsarMenu("Pedido_menu_agrupado_proveedor");  // not an entry of this window
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
        QCOMPARE(g.mensajes().size(), 0);
        QCOMPARE(trabajos.size(), 12);

        QCOMPARE(varios.titulo, QString("Paso 1/1 - Imprimir Menús de banquetes de Degustación"));
        QCOMPARE(varios.texto, QString("Seleccione los Menús de banquetes a imprimir:\r\n\r\n[Nota: Únicamente podrá "
                                       "seleccionar como máximo 4 Menús de banquetes]"));
        QCOMPARE(apoyo::valorNombrado(trabajos[0], "PVP"), QString("95,00"));
        QCOMPARE(trabajos[1].formulas.value(15), QString("Chef de Cocina: Ana O'Neill"));
        // Job 6 is the order slip, the seventh print clicked. Its subreport receives the date
        // spelled out with its weekday, not the typed 14/02/2024.
        const informes::TrabajoSubinforme* sub = trabajos[6].buscarSubinforme("Sub_Comanda.rpt");
        QVERIFY(sub);
        QStringList valores;
        for (const auto& v : sub->valores) valores << v.nombre + "=" + v.valor;
        QVERIFY(valores.contains("fecha=Miércoles, 14 de febrero de 2024"));
        QVERIFY(valores.contains("nombre_comensal=D'Artagnan"));
        // Costos holds nothing after a sheet or mise-en-place print.
        QCOMPARE(filas(bd_, "SELECT count(*) FROM Costos"), QStringList{"0"});

        // One name per collected job, in the same order as the clicks above; a print added or
        // moved there must be added or moved here too.
        const QStringList pdfs{"costos", "menu", "varios", "carta", "fichas", "fichas_sin_costo",
                               "comanda", "partida", "clasificacion", "producto", "total", "proveedor"};
        for (int i = 0; i < trabajos.size(); ++i) {
            const informes::Documento d =
                apoyo::componerPdf(trabajos[i], bd_, entorno_->carpeta() + "/" + pdfs[i] + ".pdf");
            // The prints differ in what they show: dishes, ingredients or the menu's name, some in
            // capitals. Finding one of these texts is enough to tell that the document was filled
            // with data.
            QVERIFY2(d.contiene("Solomillo trufado") || d.contiene("SOLOMILLO TRUFADO") || d.contiene("TERNERA") ||
                         d.contiene("Boda García") || d.contiene("BODA GARCÍA"),
                     qPrintable(pdfs[i]));
        }

        // Without the menus' print right: the purchase orders refuse too.
        acceso::Permisos_I[acceso::kMenus] = false;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Pedido_menu_total");
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para imprimir informes."));
        QCOMPARE(g.mensajes().last().titulo, QString("Imprimir informes"));
        // Still twelve: the refused order never reached the print callback.
        QCOMPARE(trabajos.size(), 12);
    }

    // A banquet of 0 guests is ordered for 1, as its heading says, and the window says so before
    // each order is printed.
    void pedido_de_cero_comensales() {
        ejecutar(kMenus);
        ejecutar("UPDATE Menus SET pax = 0 WHERE IdMenu = 1");
        QList<informes::TrabajoImpresion> trabajos;
        // The jobs are only counted here and not laid out, so this test does not set up the report
        // designs.
        menus::Menus::impresora() = [&](const informes::TrabajoImpresion& t, bool) { trabajos << t; };
        auto w = abrir();  // Boda García
        QCOMPARE(texto(w.get(), "pax"), QString("0"));
        Guion g;
        for (const char* pedido : {"Pedido_menu_segun_producto", "Pedido_menu_total", "Pedido_menu_con_proveedor"}) {
            g.responder("mensaje", Boton::Aceptar);
            w->pulsarMenu(pedido);
        }
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.mensajes().size(), 3);
        // One notice per order, not one for the whole window, and the count of jobs shows that
        // accepting it lets the order go ahead.
        for (const Peticion& m : g.mensajes()) QCOMPARE(m.texto, menus::kPedidoParaUno);
        QCOMPARE(trabajos.size(), 3);
    }

    // The window on a menu, as drawn (RESTAURANTE_CAPTURA names a PNG file to keep it).
    void captura() {
        ejecutar(kMenus);
        auto w = abrir();
        w->show();
        // Grabbing waits until the window is really on screen; the visibility checks below also
        // need it shown.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QPixmap p = w->grab();
        QVERIFY(!p.isNull());
        QVERIFY(w->Fichas()->isVisible() && w->Bodega()->isVisible() && w->campo("Costo_menu")->isVisible());
        const QString ruta = qEnvironmentVariable("RESTAURANTE_CAPTURA");
        // Without the variable the picture is only checked for having content and no file is
        // written.
        if (!ruta.isEmpty()) QVERIFY(p.save(ruta));
    }
};

// The class with Q_OBJECT lives in this source file and not in a header, so its generated moc code
// has to be included after the class.
PRUEBA_MAIN(PruebaMenusBanquetes)
#include "prueba_menus_banquetes.moc"
