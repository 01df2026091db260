/*
 * Drives the carta window and the portion sheet the way a user would, with dialogs answered from a
 * script, and checks cells, messages and stored rows. init() loads products and sheets; a test
 * that needs cartas inserts kTresCartas before abrir(), because the window reads the database as
 * it opens. Replies are queued on a Guion before the action that asks for them, and what was asked
 * is read back through mensajes() or pedidas(). The windows share globals such as Id_carta_control
 * and Registro_modificado_Cartas, which tests set, check or clear around the calls.
 */
#include "abrir_ventana.h"
#include "sesion/perfil.h"
#include "cartas/cartas.h"
#include "cartas/control_cartas.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/programa.h"
#include "prueba_main.h"
#include "registro/enlace_control_raciones.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <memory>

using namespace plataforma;
using cartas::Cartas;

namespace {

// Products at 6,00, 2,40 and 1,50; sheets: 1 GAZPACHO (cost 6,00), 2 ARROZ (2,40, sells at 8),
// 3 LUBINA (1,50, sells at 7), 6 SIN PRECIO (1,00, no price).
const QString kDatos =
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(1, 'P1', 'kg', 6, 1), (2, 'P2', 'kg', 2.4, 2), (3, 'P3', 'kg', 1.5, 3), (4, 'P4', 'kg', 1, 4);"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, RB) VALUES "
    "(1, 1001, 'GAZPACHO', 1, 5, 0), (2, 1002, 'ARROZ', 1, 8, 0), (3, 1003, 'LUBINA', 1, 7, 0), "
    "(6, 1006, 'SIN PRECIO', 1, NULL, 0);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
    "(1, 1, 1, '', 1), (2, 2, 1, '', 1), (3, 3, 1, '', 1), (6, 4, 1, '', 1);";

const QString kTresCartas =
    "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (1, 'Primavera', '2023-05-05'), (2, 'VERANO 2025', "
    "'2023-11-20'), (3, 'Invierno', '2022-08-12');"
    "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) VALUES "
    "(11, 2, 1, 'SOPAS', 1, 40, 1), (12, 2, 2, 'SOPAS', 1, 0, 1), (13, 2, 1, 'CARNES', 1, 12, 2), "
    "(14, 2, 1, 'CARNES', 1, 18, 2), (15, 2, 6, 'CARNES', 1, 0, 2), (205, 1, 3, 'X', 1, 0, 1), "
    "(30, 3, 2, '', 1, 0, 1);";

QString celda(const QTableWidget* t, int f, int c) { return shell::textoCelda(t, f, c); }

}  // namespace

// The carta window: first load, browsing, the price cells and their edits, the save with its
// checks, the add and replace commands, the transfer, the prints' checks, the portion sheet and
// the portion-control links.
class PruebaCartas : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<Guion> sinPreguntas_;
    QString bd_;

    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }

    std::unique_ptr<Cartas> abrir() {
        return pruebas::abrirPropia<Cartas>();
    }
    // Gives null when the named field is not a QLineEdit, so a wrong name makes the test crash at
    // the first use.
    QLineEdit* linea(Cartas* w, const char* n) { return qobject_cast<QLineEdit*>(w->campo(n)); }

private slots:
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
        ejecutar(kDatos);
        prepararSesionPrueba(bd_);
        // This script holds no replies and lives through the whole test. A test that expects
        // dialogs creates its own Guion while this one is still alive.
        sinPreguntas_ = std::make_unique<Guion>();
    }
    void cleanup() {
        sinPreguntas_.reset();
        // The flag is a global and outlives the window. A test that ends with an edited carta
        // would otherwise hand its modified state to the next one.
        cartas::Registro_modificado_Cartas = false;
    }

    void tabla_vacia() {
        Guion g;
        // The message comes up during the first load, so its reply has to be queued before
        // abrir().
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas()[0].titulo, QString("Cartas - No hay registros"));
        QCOMPARE(g.pedidas()[0].texto, QString("No hay ninguna Carta dada de alta; se comenzará a crear una nueva."));
        QCOMPARE(w->Caption(), QString("Cartas - Nueva carta"));
        // With no stored carta the window is already on a new one, so neither another new carta
        // nor a price transfer is on offer.
        QVERIFY(!w->boton("Nuevo")->isEnabled());
        QVERIFY(!w->boton("Transferir_PVP")->isEnabled());
        QCOMPARE(w->Toolbar1()->actions().size(), 22);
    }

    void navegacion_y_celdas() {
        ejecutar(kTresCartas);
        auto w = abrir();
        QCOMPARE(w->Caption(), QString("Cartas - 1 / 3"));
        QCOMPARE(linea(w.get(), "Fecha")->text(), QString("20/11/2023"));
        const cartas::RejillaCarta* f = w->Fichas();
        // Row 0 is the grid's header, then come SOPAS with two lines and CARNES with three: 1 + 3
        // + 4 = 8. The row numbers used in the other tests rest on this layout.
        QCOMPARE(f->rowCount(), 8);
        QCOMPARE(celda(f, 1, 3), QString("SOPAS"));
        // A heading shows the mean percentage of its lines, here (40 + 30) / 2.
        QCOMPARE(celda(f, 1, 8), QString("35,000"));
        QCOMPARE(celda(f, 2, 6), QString("6,00 €"));
        QCOMPARE(celda(f, 2, 8), QString("40,000"));
        // A stored percentage sets the price: 6,00 / 40 × 100 = 15,00.
        QCOMPARE(celda(f, 2, 9), QString("15,00 €"));
        QCOMPARE(celda(f, 3, 8), QString("30,000"));
        QCOMPARE(celda(f, 3, 9), QString("8,00 €"));
        QCOMPARE(celda(f, 4, 3), QString("CARNES"));
        // The mean is (12 + 18) / 2 = 15. The line of SIN PRECIO has no percentage and is left
        // out; counted as zero it would bring the mean down to 10.
        QCOMPARE(celda(f, 4, 8), QString("15,000"));
        QCOMPARE(celda(f, 7, 8), QString());
        QCOMPARE(celda(f, 7, 9), QString("0,00 €"));
        QCOMPARE(w->Clasificaciones()->count(), 2);
        // The portion sheet picks its carta through this global, which follows the carta on
        // screen.
        QCOMPARE(cartas::Id_carta_control, 2);
        QVERIFY(!w->Registro_modificado());
        w->pulsarBoton("Ultimo");
        QCOMPARE(w->Caption(), QString("Cartas - 3 / 3"));
        QCOMPARE(linea(w.get(), "nombre")->text(), QString("Invierno"));
        // A line stored without a classification: a heading without a name, the line keyed "-".
        QCOMPARE(f->rowCount(), 3);
        QVERIFY(f->esCabecera(1));
        QCOMPARE(celda(f, 1, 3), QString());
        QCOMPARE(celda(f, 2, 4), QString("-"));
        QCOMPARE(celda(f, 2, 3), QString("ARROZ"));
    }

    void edicion_y_guardado() {
        ejecutar(kTresCartas);
        auto w = abrir();
        cartas::RejillaCarta* f = w->Fichas();
        // % 30 on the plain cost 6,00 gives 20,00 €; a PVP of 24 gives 25,000.
        QVERIFY(f->abrirEditor(2, cartas::kCPorcentaje));
        QCOMPARE(f->editor()->text(), QString("40,000"));
        f->editor()->setText("30");
        f->confirmarEdicion();
        // The cell keeps the percentage as it was typed, while one worked out from a price is
        // written with three decimals, as in 25,000 below.
        QCOMPARE(celda(f, 2, 8), QString("30"));
        QCOMPARE(celda(f, 2, 9), QString("20,00 €"));
        QVERIFY(w->Registro_modificado());
        QVERIFY(f->abrirEditor(2, cartas::kCPvp));
        // The editor opens on the bare number, without the euro sign of the cell.
        QCOMPARE(f->editor()->text(), QString("20,00"));
        f->editor()->setText("24");
        f->confirmarEdicion();
        QCOMPARE(celda(f, 2, 9), QString("24,00 €"));
        QCOMPARE(celda(f, 2, 8), QString("25,000"));
        QVERIFY(!f->abrirEditor(1, cartas::kCPorcentaje));  // a heading
        // A duplicate name (case and blanks ignored) is refused, nothing written.
        linea(w.get(), "nombre")->setText("primavera ");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Ya existe otra Carta con el mismo Nombre"));
        QCOMPARE(g.mensajes().last().titulo, QString("Guardar datos"));
        linea(w.get(), "nombre")->setText("VERANO 2025");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        ConexionBD bd(bd_);
        // The line without a stored percentage froze the one its sheet's price gave (30).
        QCOMPARE(bd.valor("SELECT group_concat(printf('%g', Porcen), ';') FROM (SELECT Porcen FROM Carta_fichas WHERE IdMenu = 2 "
                          "ORDER BY IdMenuficha)")
                     .toString(),
                 QString("25;30;12;18;0"));
        // A save writes the lines again under new keys, counted from the highest key of the whole
        // table, 205 in carta 1, and not from carta 2's own 15.
        QCOMPARE(bd.valor("SELECT min(IdMenuficha) FROM Carta_fichas WHERE IdMenu = 2").toInt(), 206);
        // The price is not among the columns of Carta_fichas used here; the stored 25 gives it
        // back: 6,00 / 25 × 100 = 24,00.
        QCOMPARE(celda(f, 2, 9), QString("24,00 €"));
        QVERIFY(!w->Registro_modificado());
    }

    void nueva_carta_y_hoja_de_raciones() {
        ejecutar(kTresCartas);
        // Carta 9 exists just in this control, yet it pushes the next key from 4 to 10.
        ejecutar("INSERT INTO Control_raciones (Fecha, Id_Carta) VALUES ('2024-01-01', 9)");
        auto w = abrir();
        Guion g;
        w->pulsarBoton("Nuevo");
        QCOMPARE(w->Caption(), QString("Cartas - Nueva carta"));
        // A new carta has no key of its own to leave out of the search, so the name of carta 2
        // clashes whatever its case.
        linea(w.get(), "nombre")->setText("verano 2025");
        linea(w.get(), "Fecha")->setText("01/07/2025");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Ya existe otra Carta con el mismo Nombre"));
        linea(w.get(), "nombre")->setText("Otoño");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        // Above every portion control's carta, and the portion sheet's carta from now on.
        QCOMPARE(w->Id_registro().toInt(), 10);
        QCOMPARE(cartas::Id_carta_control, 10);
        QCOMPARE(cartas::Id_carta_actual, 10);
    }

    void anadir_y_reemplazar() {
        ejecutar(kTresCartas);
        auto w = abrir();
        cartas::RejillaCarta* f = w->Fichas();
        // A sheet already under another classification.
        w->Clasificaciones()->setCurrentText("postres");
        Guion g;
        // Adding a dish opens two pick lists: the first is answered with an empty text, the second
        // with the name of the sheet.
        g.responderTexto("Preguntar_ListBox", "").responderTexto("Preguntar_ListBox_RS", "GAZPACHO");
        g.responder("mensaje", Boton::Aceptar);
        w->Anadir_fichas_Click();
        // GAZPACHO stands under SOPAS and CARNES, and the message names the first of them. The
        // grid keeps its 8 rows.
        QCOMPARE(g.mensajes().last().texto,
                 QString("La ficha seleccionada (GAZPACHO) ya se encuentra en el Carta dentro de 'SOPAS'."));
        QCOMPARE(f->rowCount(), 8);
        // A new one goes under a new heading at the end.
        g.responderTexto("Preguntar_ListBox", "").responderTexto("Preguntar_ListBox_RS", "LUBINA");
        g.responder("mensaje", Boton::No);
        w->Anadir_fichas_Click();
        QCOMPARE(f->rowCount(), 10);
        QCOMPARE(celda(f, 8, 3), QString("POSTRES"));
        QCOMPARE(celda(f, 9, 3), QString("LUBINA"));
        // 1,50 / 7 × 100 = 21,43, with two decimals on an added line. The replacement further down
        // writes the same figure with three.
        QCOMPARE(celda(f, 9, 8), QString("21,43"));
        QCOMPARE(celda(f, 9, 9), QString("7,00 €"));
        QVERIFY(w->Registro_modificado());
        // Replace: the line of ARROZ takes LUBINA (cost 1,50, price 7).
        f->setCurrentCell(3, 3);
        g.responderTexto("Preguntar_ListBox_RS", "LUBINA");
        w->cambiar_ficha();
        QCOMPARE(celda(f, 3, 3), QString("LUBINA"));
        QCOMPARE(celda(f, 3, 8), QString("21,430"));
        QCOMPARE(celda(f, 3, 9), QString("7,00 €"));
        // Column 1 holds the key of the line, not of the sheet: the line is still 12 although its
        // sheet went from 2 to 3.
        QCOMPARE(celda(f, 3, 1), QString("12"));
        // Replace on a ticked line unticks it and the count follows.
        f->alternar(5);
        QCOMPARE(f->marcadas(), 1);
        f->setCurrentCell(5, 3);
        g.responderTexto("Preguntar_ListBox_RS", "ARROZ");
        w->cambiar_ficha();
        QCOMPARE(f->marcadas(), 0);
        // The remove button follows the count of ticked lines, so a count left too high would keep
        // it enabled with nothing to remove.
        QVERIFY(!w->findChild<QWidget*>("Quitar_fichas")->isEnabled());
    }

    void eliminar_clasificacion_respeta_otras_marcas() {
        ejecutar(kTresCartas);
        auto w = abrir();
        cartas::RejillaCarta* f = w->Fichas();
        f->alternar(2);  // a SOPAS line ticked beforehand
        // The current cell is on the CARNES heading, and that names the classification to delete.
        // The heading and its three lines go, which takes the grid from 8 rows to 4.
        f->setCurrentCell(4, 3);
        Guion g;
        g.responder("mensaje", Boton::Si);
        w->eliminar_clasificacion();
        QCOMPARE(g.mensajes().last().texto, QString("¿Está seguro de que desea eliminar de la carta la Clasificación 'CARNES' ?"));
        QCOMPARE(f->rowCount(), 4);
        // The tick set beforehand on row 2 must neither take that line along with the deletion nor
        // be lost.
        QCOMPARE(f->marcadas(), 1);
        QVERIFY(shell::esMarcada(f, 2, 0));
    }

    void transferencia_de_pvp() {
        ejecutar(kTresCartas);
        auto w = abrir();
        // The update of SIN PRECIO fails, so the transfer fails as a whole: no message may
        // announce success and the four sheets keep their prices.
        ejecutar("CREATE TRIGGER falla BEFORE UPDATE ON FICHASPRODUCCION WHEN NEW.IDFICHA = 6 "
                 "BEGIN SELECT RAISE(ABORT, 'fallo forzado'); END;");
        Guion g;
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Transferir_PVP");
        for (const Peticion& p : g.mensajes())
            QVERIFY(p.texto != "Transferencia de PVP completada con éxito.");
        ConexionBD bd(bd_);
        // group_concat skips NULL values, so the missing price is written as "n"; without it the
        // list would be one item short and still look right.
        QCOMPARE(bd.valor("SELECT group_concat(CASE WHEN PRECIOVENTA IS NULL THEN 'n' ELSE printf('%g', PRECIOVENTA) END, ';') "
                          "FROM (SELECT PRECIOVENTA FROM "
                          "FICHASPRODUCCION WHERE IDFICHA > 0 ORDER BY IDFICHA)")
                     .toString(),
                 QString("5;8;7;n"));
        ejecutar("DROP TRIGGER falla");
        g.responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Transferir_PVP");
        QCOMPARE(g.mensajes().last().texto, QString("Transferencia de PVP completada con éxito."));
        QCOMPARE(bd.valor("SELECT PRECIOVENTA FROM FICHASPRODUCCION WHERE IDFICHA = 2").toDouble(), 8.0);
        // GAZPACHO stands on four lines: the last one shown wins (18 %: 6 / 18 × 100).
        QCOMPARE(bd.valor("SELECT PRECIOVENTA FROM FICHASPRODUCCION WHERE IDFICHA = 1").toDouble(), 33.33);
        // Without the right to modify sheets.
        acceso::Permisos_M[acceso::kFichas] = false;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Transferir_PVP");
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para modificar Fichas de Producción."));
    }

    // A PVP typed with group separators keeps them as such: "1.234,5" is 1.234,50 €, never 1,23,
    // and the transfer writes 1234,5 into the sheet.
    void pvp_con_miles_y_transferencia() {
        ejecutar(kTresCartas);
        auto w = abrir();
        cartas::RejillaCarta* f = w->Fichas();
        QVERIFY(f->abrirEditor(3, cartas::kCPvp));
        // Typing key by key passes through the editor's own handling of dots and commas, which
        // setText would skip. The first key also replaces the price the editor opened with.
        QTest::keyClicks(f->editor(), "1.234,5");
        QCOMPARE(f->editor()->text(), QString("1.234,5"));
        f->confirmarEdicion();
        QCOMPARE(celda(f, 3, 9), QString("1.234,50 €"));
        QCOMPARE(celda(f, 3, 8), QString("0,194"));  // 2,40 / 1.234,50 × 100
        // A pasted text that is no number is refused; the cell keeps its price.
        QVERIFY(f->abrirEditor(3, cartas::kCPvp));
        // setText puts letters into the editor without any key press, so it is the check at
        // confirmation that has to refuse them.
        f->editor()->setText("12abc");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        f->confirmarEdicion();
        QCOMPARE(g.mensajes().last().texto, QString("'12abc' no es un número válido."));
        QCOMPARE(celda(f, 3, 9), QString("1.234,50 €"));
        // The prices on screen, the carta not saved.
        g.responder("mensaje", Boton::No).responder("mensaje", Boton::Si).responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Transferir_PVP");
        QCOMPARE(g.mensajes().last().texto, QString("Transferencia de PVP completada con éxito."));
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT PRECIOVENTA FROM FICHASPRODUCCION WHERE IDFICHA = 2").toDouble(), 1234.5);
    }

    void carta_de_postres_sin_postres() {
        ejecutar(kTresCartas);
        auto w = abrir();
        Guion g;
        // Carta 2 has just SOPAS and CARNES, so the dessert print stops at a single message. The
        // count of one also shows that no print dialog follows.
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Imprimir_carta_postres");
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.mensajes().last().titulo, QString("Menú de la Carta de Solvar - Postres"));
    }

    void hoja_de_raciones() {
        ejecutar(kTresCartas);
        // The global has to be set before Visualizar_composicion_Carta(), which takes the carta to
        // show from it. No carta window is open here to set it.
        cartas::Id_carta_control = 2;
        cartas::Control_cartas c;
        c.Visualizar_composicion_Carta();
        QTableWidget* t = c.Fichas();
        QCOMPARE(t->rowCount(), 8);
        // Before any answer a dish has 0 portions in column 5 and one star in column 6.
        QCOMPARE(celda(t, 2, 5), QString("0"));
        QCOMPARE(celda(t, 2, 6), QString("*"));
        Guion g;
        g.responderTexto("Preguntar_Importe", "25000");
        c.dobleClic(2, 5);
        QCOMPARE(celda(t, 2, 5), QString("25.000"));
        QCOMPARE(g.pedidas().last().texto, QString("A continuación, introduzca el Nº de raciones de 'GAZPACHO':"));
        // Each double click adds a star up to four, and the next one goes back to one.
        for (int i = 0; i < 3; ++i) c.dobleClic(2, 6);
        QCOMPARE(celda(t, 2, 6), QString("****"));
        c.dobleClic(2, 6);
        QCOMPARE(celda(t, 2, 6), QString("*"));
        c.dobleClic(1, 5);  // a classification row: nothing
        // The quick fill stops at a cancel: the rows answered keep their counts.
        g.responderTexto("Preguntar_Importe", "3").cancelar("Preguntar_Importe");
        c.Rellenar_num_raciones_Click();
        QCOMPARE(celda(t, 2, 5), QString("3"));
        QCOMPARE(celda(t, 3, 5), QString("0"));
    }

    void enlaces_con_el_control_de_raciones() {
        ejecutar(kTresCartas);
        // Carta 2 has two controls and carta 3 has none, which gives both outcomes of the view
        // command.
        ejecutar("INSERT INTO Control_raciones (Fecha, Id_Carta) VALUES ('2024-03-03', 2), ('2024-03-01', 2)");
        entorno_->apuntarBaseDatos(bd_);
        establecerMedidorPantalla([] { return QSize(1400, 900); });
        // Any main window left from before is unloaded, so that instancia() starts from the
        // database and screen size set just above.
        shell::MDI::descargar();
        {
            Guion g;
            g.aceptarMensajesSinGuion(true);
            QVERIFY(shell::MDI::instancia());
        }
        shell::MDI::existente()->item("menu_control_cartas")->setEnabled(true);
        // The portion-control window's place, held by a window of its own (that area is not linked here).
        shell::MDI::registrarVentana("Control_raciones", "Control de raciones", [] { return new QWidget; });
        // The callbacks write their names here in the order they are called, so the test can check
        // both which steps run and their sequence.
        QStringList llamadas;
        cartas::EnlaceControlRaciones e;
        e.detenerPrimeraCarga = [&](QWidget*) { llamadas << "detener"; };
        e.cargar_listas = [&](QWidget*) { llamadas << "listas"; };
        e.Localizar_Carta = [&](QWidget*, qint64 id) {
            llamadas << "localizar " + QString::number(id);
            return true;
        };
        e.nuevo_Click = [&](QWidget*) { llamadas << "nuevo"; };
        e.fijarCartaYFecha = [&](QWidget*, qint64 id, const QString& f) {
            llamadas << "carta " + QString::number(id) + " " + f;
        };
        e.desactivarBotones = [&](QWidget*, int h) { llamadas << "botones " + QString::number(h); };
        cartas::registrarEnlaceControlRaciones(e);
        auto w = abrir();
        // Renamed on screen, not saved: the view still browses its own controls.
        const QString nombre = linea(w.get(), "nombre")->text();
        linea(w.get(), "nombre")->setText("Otro nombre");
        Guion g;
        g.responder("mensaje", Boton::No).responder("mensaje", Boton::No);
        w->pulsarMenu("Ver_control_de_raciones");
        // The lists are loaded before the search, and the carta is looked up by its key 2, so the
        // name typed on screen has no effect.
        QCOMPARE(llamadas, QStringList({"detener", "listas", "botones 7", "localizar 2"}));
        llamadas.clear();
        // "No" gave the rename up when that command ended: it is typed again.
        QCOMPARE(linea(w.get(), "nombre")->text(), nombre);
        linea(w.get(), "nombre")->setText("Otro nombre");
        // The third reply closes the warning: a new control is refused while the changes are
        // unsaved, and no callback runs.
        g.responder("mensaje", Boton::No).responder("mensaje", Boton::No).responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Nuevo_control_de_raciones");
        QCOMPARE(g.mensajes().last().texto, QString("La carta se ha visto modificada. Debe guardarla para crear un "
                                                    "nuevo control de raciones de la carta."));
        QVERIFY(llamadas.isEmpty());
        // Clearing the flag makes the carta count as unmodified, so the direct call below goes
        // through without a question.
        cartas::Registro_modificado_Cartas = false;
        w->Nuevo_control_de_raciones();
        // The first two calls are not checked by name; what matters is that the new control is
        // started before the carta and the date are set on it.
        QCOMPARE(llamadas.size(), 4);
        QCOMPARE(llamadas[2], QString("nuevo"));
        // The carta passes by its key.
        QCOMPARE(llamadas[3], "carta " + w->Id_registro().toString() + " " + plataforma::FormatoFecha(QDate::currentDate()));
        // A carta without controls: the warning, the window not opened.
        llamadas.clear();
        w->pulsarBoton("Ultimo");
        g.responder("mensaje", Boton::Aceptar);
        w->Ver_control_de_raciones();
        QCOMPARE(g.mensajes().last().texto, QString("No se ha encontrado ningún Control de raciones para la carta 'INVIERNO'."));
        QVERIFY(llamadas.isEmpty());
        // The callbacks hold references to llamadas, which ends with this test. An empty link
        // replaces them so that a later call cannot reach it.
        cartas::registrarEnlaceControlRaciones({});
        // The carta window goes first, while the main window it was used with still exists.
        w.reset();
        shell::MDI::descargar();
    }

    void captura() {
        // Makes pictures for a person to look at and asserts nothing, so it is skipped unless the
        // variable names a folder.
        const QString carpeta = qEnvironmentVariable("RESTAURANTE_CAPTURAS");
        if (carpeta.isEmpty()) QSKIP("RESTAURANTE_CAPTURAS not set");
        ejecutar(kTresCartas);
        auto w = abrir();
        w->show();
        // The wait runs the event loop, giving the window time to be laid out and painted before
        // it is grabbed.
        QTest::qWait(300);
        w->grab().save(carpeta + "/cartas.png");
        cartas::Id_carta_control = 2;
        cartas::Control_cartas c;
        c.Visualizar_composicion_Carta();
        c.show();
        QTest::qWait(300);
        c.grab().save(carpeta + "/control_cartas.png");
    }
};

PRUEBA_MAIN(PruebaCartas)
#include "prueba_cartas.moc"
