/*
 * Drives the client window the way a user would and checks what it shows against what the database
 * holds. A typical slot adds rows by SQL, opens a window of its own with abrir(), writes into
 * fields and presses buttons or menu entries by name. A Guion stands in for the person at the
 * prompts: its answers are queued before the action that raises the question, in the order the
 * questions come, and it records what was asked. Slots delete and renumber shared rows freely, so
 * they rely on init() laying the data out again each time.
 */
#include "apoyo_socios.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "guion.h"
#include "partners/clientes.h"
#include "partners/consultas.h"
#include "partners/enlaces.h"
#include "platform/bd.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "prueba_main.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "shell/preguntar_item.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <memory>

using namespace plataforma;
using socios::Clientes;

namespace {

std::unique_ptr<Clientes> abrir() { return pruebas::abrirPropia<Clientes>(); }

// QTableWidget::item() gives null for a cell that was never filled. Such a cell reads as an empty
// string here, so a missing cell fails a comparison instead of crashing the test.
QString celda(const QTableWidget* t, int f, int c) { return t->item(f, c) ? t->item(f, c)->text() : QString(); }

}  // namespace

// The client window on the shared test data: the card and its rules, the reserved row, the
// panel of tasted menus and wines, the lookups.
class PruebaClientes : public apoyo::PruebaSocios {
    Q_OBJECT

private slots:
    // Qt Test runs init() before each slot, and before each row of a data-driven slot. preparar()
    // has to come first, since the SQL after it needs the database in place.
    void init() {
        preparar();
        // The cities go in out of alphabetical order, so the sorted list checked in
        // la_fila_reservada_nunca_se_ve cannot come from the order of insertion.
        ejecutar("INSERT INTO CIUDADES (CIUDAD) VALUES ('Ávila'), ('Zamora'), ('Almería');"
                 "INSERT INTO PAISES (PAIS) VALUES ('España'), ('Francia');");
    }
    void cleanup() { terminar(); }

    void la_fila_reservada_nunca_se_ve() {
        // The table really holds the row with key 0. The caption's total of 4 therefore shows that
        // the window's query leaves it out, not that the row is missing.
        QCOMPARE(valor("SELECT count(*) FROM CLIENTES WHERE IdClientes = 0").toInt(), 1);
        auto w = abrir();
        QCOMPARE(w->Caption(), QString("Clientes - 1 / 4"));
        QStringList vistos{w->texto("nombre")};
        // Four steps from the first of four records is one more than there are. The last step must
        // stay where it is, which is why the last name is expected twice.
        for (int i = 0; i < 4; ++i) {
            w->pulsarBoton("Posterior");
            vistos << w->texto("nombre");
        }
        // Names sort without regard to case or accents. By character code "anabel" would come
        // after "Saúl", and "Ángela" last of all.
        QCOMPARE(vistos, (QStringList{"anabel", "Ángela", "José", "Saúl", "Saúl"}));
        w->pulsarBoton("Primero");
        QCOMPARE(w->Id_registro().toLongLong() != 0, true);
        // The lists: a blank, then the names in Spanish order.
        auto* ciudad = qobject_cast<QComboBox*>(w->campo("ciudad"));
        QCOMPARE(ciudad->itemText(0), QString(" "));
        QVERIFY(ciudad->findText("Almería") > 0);
        QVERIFY(ciudad->findText("Almería") < ciudad->findText("Ávila"));
        QVERIFY(ciudad->findText("Ávila") < ciudad->findText("Zamora"));
        // The picker leaves it out too.
        Guion g;
        QStringList ofrecidos;
        // The handler keeps the list the picker was given and then cancels. After the cancel the
        // window must still be on its load query, which the last check of the slot confirms.
        g.responderCon("Preguntar_item", [&](const Peticion& p) {
            ofrecidos = p.lista;
            return Respuesta::cancelar();
        });
        w->pulsarMenu("Buscar_nombre");
        QCOMPARE(ofrecidos.size(), 4);
        QCOMPARE(g.pedidas().last().titulo, QString("Buscar por Nombre del Cliente"));
        QCOMPARE(w->SQL_registros(), Clientes::kSqlCarga);
    }

    void un_cliente_nuevo_toma_el_mayor_numero_mas_uno() {
        // The menus go first because they refer to clients. Keys 4 and 9 are left, so the next
        // number must be 9 + 1 = 10; counting the rows or filling the first gap would give
        // something else.
        ejecutar("DELETE FROM Menus; DELETE FROM CLIENTES WHERE IdClientes <> 0;"
                 "INSERT INTO CLIENTES (IdClientes, nombre) VALUES (4, 'Luis'), (9, 'Marta');");
        {
            // The block ends the life of this connection before the window is opened on the same
            // database.
            ConexionBD bd(bd_);
            QCOMPARE(socios::Ultimo_Id_Cliente(bd), qint64(9));
        }
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        QCOMPARE(w->Caption(), QString("Clientes - Nuevo cliente"));
        w->escribir("nombre", "Pedro ");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        QCOMPARE(w->Id_registro().toLongLong(), qint64(10));
        // The name typed is stored without the blank after it.
        QCOMPARE(valor("SELECT nombre FROM CLIENTES WHERE IdClientes = 10").toString(), QString("Pedro"));
        // A field left empty is stored as Null, not as an empty string. The duplicate rule in
        // duplicados() depends on the two being treated alike.
        QVERIFY(valor("SELECT apellido1 FROM CLIENTES WHERE IdClientes = 10").isNull());
        // The saved client takes its place in name order: Luis, Marta, Pedro, so third of three.
        QCOMPARE(w->Caption(), QString("Clientes - 3 / 3"));
    }

    void tabla_vacia() {
        // A client table that never gave a key but the reserved 0.
        ejecutar("DELETE FROM Menus; DELETE FROM CLIENTES WHERE IdClientes <> 0;"
                 "DELETE FROM sqlite_sequence WHERE name = 'CLIENTES';");
        // The answer is queued before abrir(), because the notice about the empty table comes up
        // while the window is opening.
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        QCOMPARE(g.mensajes().last().texto, QString("No hay ningún Cliente dado de alta; se comenzará a crear uno nuevo."));
        QCOMPARE(g.mensajes().last().titulo, QString("Clientes - No hay registros"));
        // After the notice the window is already on a new record, so the slot types a name without
        // pressing Nuevo.
        QVERIFY(w->esNuevo());
        w->escribir("nombre", "Ana");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(w->Id_registro().toLongLong(), qint64(1));  // the reserved row counts
        QCOMPARE(w->Caption(), QString("Clientes - 1 / 1"));
    }

    void duplicados_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("apellido1");
        QTest::addColumn<QString>("apellido2");
        QTest::addColumn<bool>("rechazado");
        // The rows are compared with the two clients that duplicados() inserts. A blank second
        // surname equals a stored Null, outer blanks and case do not count, accented letters
        // included, and one differing surname is enough to let the client in.
        QTest::newRow("sin segundo apellido") << "María" << "López" << "" << true;
        QTest::newRow("mayúsculas y blancos") << " MARÍA " << "lópez " << "" << true;
        QTest::newRow("otro segundo apellido") << "María" << "López" << "Gil" << false;
        QTest::newRow("nombre con apóstrofo") << "D'Artagnan" << "" << "" << true;
    }
    void duplicados() {
        QFETCH(QString, nombre);
        QFETCH(QString, apellido1);
        QFETCH(QString, apellido2);
        QFETCH(bool, rechazado);
        // One client has a Null second surname, the other an empty first surname and a Null
        // second. An empty box on screen has to match both forms.
        ejecutar("INSERT INTO CLIENTES (IdClientes, nombre, apellido1, apellido2) VALUES "
                 "(5, 'María', 'López', NULL), (6, 'D''Artagnan', '', NULL)");
        auto w = abrir();
        w->pulsarBoton("Nuevo");
        w->escribir("nombre", nombre);
        w->escribir("apellido1", apellido1);
        w->escribir("apellido2", apellido2);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        if (rechazado) {
            QCOMPARE(g.mensajes().last().texto, QString("Ya existe otro Cliente con el mismo Nombre y apellidos"));
            QCOMPARE(g.mensajes().last().titulo, QString("Guardar datos"));
            // A refused save leaves the window on the new record, so what was typed can be
            // corrected.
            QVERIFY(w->esNuevo());
        } else {
            QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        }
        // A client is never a duplicate of itself.
        if (!rechazado) {
            g.responder("mensaje", Boton::Aceptar);
            // Nothing was typed since the first save, so the record is marked as modified by hand
            // to make the second save a real one. The client now has a stored row with its own
            // name, which must not count against it.
            w->establecerModificado(true);
            w->pulsarBoton("Guardar");
            QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        }
    }

    // No caption runs into the caption of the next field on its row ("Segundo apellido" beside
    // "Razón comercial").
    void los_rotulos_no_se_montan() {
        auto w = abrir();
        const QList<QLabel*> rotulos = w->findChildren<QLabel*>();
        int vistos = 0;
        for (QLabel* a : rotulos) {
            // A label with a buddy is the caption of a field; labels without one are left out of
            // the comparison.
            if (!a->buddy()) continue;
            ++vistos;
            // The end is measured from the text, not from the label's width, as text can be wider
            // than its box. A caption at x = 10 whose text is 90 pixels wide ends at 100, and the
            // next one on the row must start beyond that.
            const int fin = a->x() + QFontMetrics(a->font()).horizontalAdvance(a->text());
            for (QLabel* b : rotulos)
                if (b != a && b->buddy() && b->y() == a->y() && b->x() > a->x())
                    QVERIFY2(fin < b->x(), qPrintable(a->text() + " / " + b->text()));
        }
        // The count guards the loop itself: without it the slot would pass on a window where no
        // caption has a buddy.
        QCOMPARE(vistos, 16);
    }

    void nombre_obligatorio() {
        auto w = abrir();
        // A name made of blanks counts as missing, the same as an empty one.
        w->escribir("nombre", "  ");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Los siguientes campos son obligatorios:\n\n   - Nombre"));
    }

    void no_se_borra_un_cliente_con_menus() {
        auto w = abrir();
        QVERIFY(w->Localizar_Cliente("José Núñez Ibáñez"));
        Guion g;
        // Two messages come up for the refused delete: the confirmation, answered Sí, and then the
        // reason it cannot be done. The delete that succeeds below needs just the confirmation.
        g.responder("mensaje", Boton::Si);
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.mensajes().last().texto,
                 QString("El cliente no se puede eliminar ya que actualmente hay Menús asociados a éste."));
        QCOMPARE(valor("SELECT count(*) FROM CLIENTES WHERE IdClientes = 1").toInt(), 1);
        // Client 3 has no menu: it goes.
        QVERIFY(w->Localizar_Cliente("anabel Arnau"));
        g.responder("mensaje", Boton::Si);
        w->pulsarBoton("Borrar");
        QCOMPARE(valor("SELECT count(*) FROM CLIENTES WHERE IdClientes = 3").toInt(), 0);
    }

    // ---- The panel -----------------------------------------------------------------------

    void platos_agrupados_por_clasificacion() {
        // The classifications alternate on purpose (ENTRANTES, POSTRES, ENTRANTES), and the fourth
        // row points at a dish that does not exist and has no classification.
        ejecutar("INSERT INTO Menus (IdMenu, nombre, Fecha, idclientes) VALUES (10, 'Menú de prueba', '2025-01-05', 4);"
                 "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, orden) VALUES "
                 "(20, 10, 1, 'ENTRANTES', 1), (21, 10, 4, 'POSTRES', 2), (22, 10, 2, 'ENTRANTES', 3),"
                 "(23, 10, 99, NULL, 4);");
        auto w = abrir();
        QVERIFY(w->Localizar_Cliente("Saúl Ñíguez Esclapez"));
        QTableWidget* t = w->Fichas();
        QCOMPARE(celda(t, 0, 3), QString("Fichas de Producción"));
        QStringList lineas;
        // Row 0 holds the column titles, so reading starts at 1. Bold cells are headings and get a
        // "# " here to tell them from dishes.
        for (int f = 1; f < t->rowCount(); ++f)
            lineas << (t->item(f, 3)->font().bold() ? "# " : "") + celda(t, f, 3);
        // A heading is written each time the classification changes along the menu's order, so
        // ENTRANTES appears twice instead of gathering its two dishes. The missing dish shows as
        // one blank, with no heading above it.
        QCOMPARE(lineas, (QStringList{"# ENTRANTES", "Ñoquis de calabaza con queso", "# POSTRES", "Arroz con leche",
                                      "# ENTRANTES", "MERLUZA EN SALSA VERDE", " "}));
        QCOMPARE(t->item(1, 3)->background().color(), QColor(0xC0, 0xC0, 0xFF));
        QCOMPARE(celda(t, 2, 2), QString("1"));
        QCOMPARE(w->Label_menus()->text(), QString("Menús degustados - 1/1"));
        QCOMPARE(w->Nombre_menu()->text(), QString("MENÚ DE PRUEBA"));
        QCOMPARE(w->Fecha_menu()->text(), QString("05/01/2025"));
    }

    void recorrer_los_menus_del_cliente() {
        // Menus are walked from the newest back: Invierno is 1, Otoño 2, Verano 3 and Primavera 4.
        // They are inserted oldest first, so insertion order would not pass.
        ejecutar("INSERT INTO Menus (IdMenu, nombre, Fecha, idclientes) VALUES "
                 "(11, 'Primavera', '2025-03-01', 4), (12, 'Verano', '2025-06-01', 4),"
                 "(13, 'Otoño', '2025-09-01', 4), (14, 'Invierno', '2025-12-01', 4);");
        auto w = abrir();
        QVERIFY(w->Localizar_Cliente("Saúl Ñíguez Esclapez"));
        QCOMPARE(w->Label_menus()->text(), QString("Menús degustados - 1/4"));
        QCOMPARE(w->Nombre_menu()->text(), QString("INVIERNO"));
        QVERIFY(w->boton_menu("Ver_menu")->isEnabled());
        w->caminarMenus(Clientes::PasoMenu::Siguiente);
        w->caminarMenus(Clientes::PasoMenu::Siguiente);
        QCOMPARE(w->Label_menus()->text(), QString("Menús degustados - 3/4"));
        QCOMPARE(w->Nombre_menu()->text(), QString("VERANO"));
        w->caminarMenus(Clientes::PasoMenu::Ultimo);
        // A step beyond either end stays put: Siguiente on 4/4 remains 4/4, and Anterior on 1/4
        // remains 1/4.
        w->caminarMenus(Clientes::PasoMenu::Siguiente);
        QCOMPARE(w->Label_menus()->text(), QString("Menús degustados - 4/4"));
        w->caminarMenus(Clientes::PasoMenu::Primero);
        w->caminarMenus(Clientes::PasoMenu::Anterior);
        QCOMPARE(w->Label_menus()->text(), QString("Menús degustados - 1/4"));
        // A client without menus: the empty panel.
        QVERIFY(w->Localizar_Cliente("anabel Arnau"));
        QCOMPARE(w->Label_menus()->text(), QString("Menús degustados"));
        QCOMPARE(w->Nombre_menu()->text(), QString("-"));
        QVERIFY(!w->boton_menu("Menu_ini")->isEnabled());
        QCOMPARE(w->Fichas()->rowCount(), 1);
        QCOMPARE(w->Vinos_cliente()->rowCount(), 1);
    }

    void un_vino_de_dos_menus_una_vez() {
        auto w = abrir();
        QVERIFY(w->Localizar_Cliente("José Núñez Ibáñez"));
        QStringList vinos;
        for (int f = 1; f < w->Vinos_cliente()->rowCount(); ++f) vinos << celda(w->Vinos_cliente(), f, 1);
        // Sorted because this slot is about which wines are listed and how often, not about their
        // order.
        vinos.sort();
        QCOMPARE(vinos, (QStringList{"MARTÍN CÓDAX", "PESQUERA CRIANZA", "VIÑA ARDANZA"}));
        QCOMPARE(celda(w->Vinos_cliente(), 0, 1), QString("Nombre del Vino"));
        QCOMPARE(w->Label_menus()->text(), QString("Menús degustados - 1/2"));
        QCOMPARE(w->Nombre_menu()->text(), QString("MENÚ DE BODA NÚÑEZ"));
    }

    // ---- Lookups -------------------------------------------------------------------------

    void localizar_por_nombre_completo() {
        // Clients 5 and 6 both come out as "Ana Gil", once an empty part is skipped and the blank
        // after "Ana " is dropped. Client 7 has no first name and must be found by the surname
        // alone.
        ejecutar("INSERT INTO CLIENTES (IdClientes, nombre, apellido1, apellido2) VALUES "
                 "(5, 'Ana', NULL, 'Gil'), (6, 'Ana ', 'Gil', NULL), (7, NULL, 'Pérez', NULL)");
        auto w = abrir();
        QVERIFY(w->Localizar_Cliente("Ana Gil"));
        QCOMPARE(w->Id_registro().toLongLong(), qint64(5));  // the first in name order
        QCOMPARE(w->SQL_registros(), Clientes::kSqlNombre);
        QVERIFY(!w->Localizar_Cliente("ana gil"));           // letter case counts
        QCOMPARE(w->Id_registro().toLongLong(), qint64(5));   // nothing else shown
        QVERIFY(w->Localizar_Cliente("Pérez"));
        QCOMPARE(w->Id_registro().toLongLong(), qint64(7));
        // The picker's names: the fields as stored, joined by a blank.
        {
            ConexionBD bd(bd_);
            QCOMPARE(socios::nombreSelector("Ana ", "Gil", QString()), QString("Ana  Gil"));
            QCOMPARE(socios::nombreLocalizar("Ana ", "Gil", QString()), QString("Ana Gil"));
        }
        // Locating over unsaved changes asks first; Cancel stays.
        w->escribir("telefono", "600000000");
        Guion g;
        g.responder("mensaje", Boton::Cancelar);
        QVERIFY(!w->Localizar_Cliente("Ana Gil"));
        QCOMPARE(g.mensajes().last().texto, QString("El registro se ha visto modificado.\n\n¿Desea guardar los cambios?"));
        QCOMPARE(w->Id_registro().toLongLong(), qint64(7));
    }

    void buscar_por_nombre_y_por_razon_comercial() {
        ejecutar("INSERT INTO CLIENTES (IdClientes, nombre, razoncomercial) VALUES (5, 'Luis', 'L''Escala 50% S.A.')");
        auto w = abrir();
        Guion g;
        // The picker answers with a full name, and the window has to turn it back into a key. The
        // key is also left in the global Id_elegido.
        g.responderTexto("Preguntar_item", "Ángela Álvarez Peña");
        w->pulsarMenu("Buscar_nombre");
        QCOMPARE(w->Id_registro().toLongLong(), qint64(2));
        QCOMPARE(shell::Id_elegido, 2);
        // The text matches without regard to case and without the final "S.A.". The apostrophe and
        // the percent sign are plain characters here: neither may break the SQL nor act as a
        // wildcard.
        g.responderTexto("Preguntar_ListBox_RS", "l'escala 50%");
        w->pulsarMenu("Buscar_razoncomercial");
        QCOMPARE(w->Id_registro().toLongLong(), qint64(5));
        QCOMPARE(w->SQL_registros(), Clientes::kSqlRazon);
        // A search with no result says so and leaves client 5 on screen.
        g.responderTexto("Preguntar_ListBox_RS", "ninguna");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Buscar_razoncomercial");
        QCOMPARE(g.mensajes().last().titulo, QString("Buscar por Razón comercial del Cliente"));
        QCOMPARE(w->Id_registro().toLongLong(), qint64(5));
    }

    // ---- Opening other windows -----------------------------------------------------------

    void abrir_menu_y_vino_comprueban_el_permiso() {
        shell::MDI* mdi = apoyo::arrancarPrograma(*entorno_, bd_);
        QVERIFY(mdi);
        socios::registrarVentanaClientes();
        // The tasting-menu window's place, held by a window of its own (that area is not linked here).
        shell::MDI::registrarVentana("Menus", "Menús de Degustación", [] { return new QWidget; });
        // Opened by key from outside, the window shows the client for consulting: the state is
        // DetalleConsulta and Guardar is disabled.
        auto* w = qobject_cast<Clientes*>(socios::Localizar_Cliente(1));
        QVERIFY(w);
        QCOMPARE(w->Id_registro().toLongLong(), qint64(1));
        QCOMPARE(w->estado(), registro::Formulario_registro::Estado::DetalleConsulta);
        QVERIFY(!w->boton("Guardar")->isEnabled());
        // The permission to open a module is read from its entry in the main menu, so disabling
        // the entry is how the slot withdraws it.
        mdi->item("menu_menus")->setEnabled(false);
        mdi->item("menu_vinos")->setEnabled(false);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->Ver_menu_Click();
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para acceder al módulo de Menús."));
        QCOMPARE(g.mensajes().last().titulo, QString("Ver detalle"));
        g.responder("mensaje", Boton::Aceptar);
        w->dobleClicVino(1);
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para acceder al módulo de Vinos."));
        QVERIFY(!ventanaCargada("Menus"));
        mdi->item("menu_menus")->setEnabled(true);
        QList<qint64> menus;
        // The locator stands in for the menus area: it notes the key it is asked to show and
        // reports success. Menu 2 is the one the panel shows first for client 1.
        socios::registrarLocalizadorMenu([&](QWidget*, qint64 id) {
            menus << id;
            return true;
        });
        w->Ver_menu_Click();
        QCOMPARE(menus, QList<qint64>{2});
        QVERIFY(ventanaCargada("Menus"));
        // The locator refers to the local list `menus`, so it is removed before that list goes out
        // of scope.
        socios::registrarLocalizadorMenu({});
        establecerMedidorPantalla({});
    }
};

PRUEBA_MAIN(PruebaClientes)
#include "prueba_clientes.moc"
