#include "abrir_ventana.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "menus/consultas_menu.h"
#include "menus/coste_menu.h"
#include "menus/menus.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "registro/refresco_dependientes.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/preguntar_item.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <cstring>
#include <memory>
#include <sqlite3.h>

using namespace plataforma;
using menus::Menus;

namespace {

// Sheets 10 (7,00 for 4 portions) and 11 (5,00 for 3), 12 with 0 portions; wine 5 at 9,80;
// clients María Pérez and two Ana Gil.
const QString kDatos =
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(1, 'P1', 'kg', 7, 1), (2, 'P2', 'kg', 5, 2);"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, RB) VALUES "
    "(10, 1001, 'Crema de calabaza', 4, 0), (11, 1002, 'Lubina', 3, 0), (12, 1003, 'Sin raciones', 0, 0);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
    "(10, 1, 1, '', 1), (11, 2, 1, '', 1), (12, 1, 1, '', 1);"
    "INSERT INTO Vinos (Idvino, nombre, volbotellas, preciocosto) VALUES (5, 'Rioja', '75 cl', 9.8);"
    "INSERT INTO CLIENTES (IdClientes, nombre, apellido1, apellido2) VALUES "
    "(1, 'María', NULL, 'Pérez'), (2, 'Ana', 'Gil', NULL), (3, 'Ana', 'Gil', NULL);";

const QString kTresMenus =
    "INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax, idclientes) VALUES "
    "(1, 'Menú otoño', '2024-09-30', 60, 10, NULL), (2, 'Menú invierno', '2025-01-19', 70, NULL, 1), "
    "(3, 'Menú primavera', '2025-04-07', 120, 4, NULL);"
    "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) VALUES "
    "(1, 3, 10, 'ENTRANTES', 2, 1);"
    "INSERT INTO vino_ficha_SOLV (IDVINO, idmenu, COEFICIENTE, ORDEN) VALUES (5, 3, 2, 1);";

QString texto(Menus* w, const char* campo) {
    QWidget* c = w->campo(campo);
    if (auto* l = qobject_cast<QLineEdit*>(c)) return l->text();
    if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
    return "(sin campo)";
}

QLineEdit* linea(Menus* w, const char* campo) { return qobject_cast<QLineEdit*>(w->campo(campo)); }

// The statements that read the clients (the list's source), counted on every connection opened
// while the count is on.
std::atomic<int> g_lecturasClientes{0};
int contarLectura(unsigned tipo, void*, void* p, void*) {
    if (tipo != SQLITE_TRACE_STMT) return 0;
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    if (sql && std::strstr(sql, "FROM CLIENTES")) ++g_lecturasClientes;
    return 0;
}
int trazarConexion(sqlite3* h, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, contarLectura, nullptr);
    return SQLITE_OK;
}

}  // namespace

// The tasting-menu window: its first load, browsing and searches, the save's checks, the costs
// shown, the what-if pair, the client list and the unsaved state.
class PruebaMenus : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<Guion> sinPreguntas_;
    QString bd_;

    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }

    std::unique_ptr<Menus> abrir() {
        return pruebas::abrirPropia<Menus>();
    }

private slots:
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
        ejecutar(kDatos);
        prepararSesionPrueba(bd_);
        sinPreguntas_ = std::make_unique<Guion>();
    }
    void cleanup() {
        sinPreguntas_.reset();
        menus::Registro_modificado_Menus = false;
    }

    void tabla_vacia() {
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        auto w = abrir();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas()[0].titulo, QString("Menús - No hay registros"));
        QCOMPARE(g.pedidas()[0].texto, QString("No hay ningún Menú dado de alta; se comenzará a crear uno nuevo."));
        QCOMPARE(w->Caption(), QString("Menús - Nuevo menú"));
        linea(w.get(), "nombre")->setText("Menú de prueba");
        linea(w.get(), "Fecha")->setText("07/04/2025");
        linea(w.get(), "precioventa")->setText("45");
        // A stored key would be asked; a new menu asks none.
        acceso::Clave_modificar = "no se pregunta";
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.pedidas().size(), 2);
        QCOMPARE(g.pedidas()[1].texto, QString("Información guardada correctamente."));
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT IdMenu FROM Menus").toInt(), 1);
        QCOMPARE(w->Caption(), QString("Menús - 1 / 1"));
        QCOMPARE(menus::Id_menu_actual, 1);
    }

    void navegacion_y_busquedas() {
        ejecutar(kTresMenus);
        auto w = abrir();
        QCOMPARE(w->Caption(), QString("Menús - 1 / 3"));
        QCOMPARE(texto(w.get(), "Fecha"), QString("07/04/2025"));
        QCOMPARE(texto(w.get(), "precioventa"), QString("120,00"));
        w->pulsarBoton("Anterior");
        QCOMPARE(w->Caption(), QString("Menús - 1 / 3"));
        w->pulsarBoton("Ultimo");
        QCOMPARE(w->Caption(), QString("Menús - 3 / 3"));
        QCOMPARE(texto(w.get(), "Fecha"), QString("30/09/2024"));
        QCOMPARE(texto(w.get(), "pax"), QString("10"));
        Guion g;
        g.responderTexto("Preguntar_Fecha", "19/01/2025");
        w->pulsarMenu("Buscar_menu_fecha");
        QCOMPARE(texto(w.get(), "nombre"), QString("Menú invierno"));
        QCOMPARE(texto(w.get(), "Cliente"), QString("María Pérez"));
        QCOMPARE(w->Caption(), QString("Menús - 2 / 3"));
        // By name: a literal prefix, bound.
        g.responderTexto("Preguntar_ListBox_RS", "menú p");
        w->pulsarMenu("Buscar_menu_nombre");
        QCOMPARE(texto(w.get(), "nombre"), QString("Menú primavera"));
        QCOMPARE(w->SQL_registros(), Menus::kSqlNombre);
        g.responderTexto("Preguntar_ListBox_RS", "%");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Buscar_menu_nombre");
        QCOMPARE(g.mensajes().last().texto, QString("No se ha encontrado ningún registro coincidente."));
        QCOMPARE(texto(w.get(), "nombre"), QString("Menú primavera"));
        // Another window asks for a menu by key.
        QVERIFY(w->Localizar_Menu_Id(1));
        QCOMPARE(texto(w.get(), "nombre"), QString("Menú otoño"));
        QVERIFY(!w->Localizar_Menu_Id(99));
        QCOMPARE(texto(w.get(), "nombre"), QString("Menú otoño"));
    }

    void comprobaciones_al_guardar() {
        ejecutar(kTresMenus);
        ejecutar("UPDATE Menus SET nombre = 'MENÚ OTOÑO' WHERE IdMenu = 1");
        auto w = abrir();  // Menú primavera
        Guion g;
        linea(w.get(), "precioventa")->setText("");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().titulo, QString("Campos obligatorios"));
        QCOMPARE(g.mensajes().last().texto, QString("Los siguientes campos son obligatorios:\n\n   - Nombre del Menú\n"
                                                    "   - Fecha\n   - Precio de Venta (PVP)"));
        QVERIFY(w->Fallo_al_guardar());
        linea(w.get(), "precioventa")->setText("99");
        linea(w.get(), "nombre")->setText("menú otoño");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Ya existe otro Menú con el mismo Nombre"));
        QCOMPARE(g.mensajes().last().titulo, QString("Guardar datos"));
        linea(w.get(), "nombre")->setText("Menú primavera");
        linea(w.get(), "Fecha")->setText("31/02/2025");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Fecha incorrecta"));
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT coste FROM Menus WHERE IdMenu = 3").toDouble(), 120.0);
        QVERIFY(w->Registro_modificado());
    }

    // A name is compared and stored without blanks around it: a stored "Menú invierno " stands in
    // the way of "MENÚ INVIERNO", and " Menú de verano  " is saved as "Menú de verano".
    void nombre_sin_blancos_alrededor() {
        ejecutar(kTresMenus);
        ejecutar("UPDATE Menus SET nombre = 'Menú invierno ' WHERE IdMenu = 2");
        auto w = abrir();  // Menú primavera
        Guion g;
        linea(w.get(), "nombre")->setText("MENÚ INVIERNO");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        QCOMPARE(g.mensajes().last().texto, QString("Ya existe otro Menú con el mismo Nombre"));
        linea(w.get(), "nombre")->setText(" Menú de verano  ");
        g.aceptarMensajesSinGuion(true);
        w->pulsarBoton("Guardar");
        QVERIFY(!w->Fallo_al_guardar());
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT nombre FROM Menus WHERE IdMenu = 3").toString(), QString("Menú de verano"));
    }

    void costes_mostrados() {
        ejecutar(kTresMenus);
        ejecutar("INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) VALUES "
                 "(2, 2, 11, 'CARNES', 3, 1), (3, 2, 12, 'CARNES', 1, 1)");
        auto w = abrir();
        menus::RejillaPlatos* f = w->Fichas();
        QCOMPARE(f->item(1, menus::kPNombre)->text(), QString("ENTRANTES"));
        QCOMPARE(f->item(2, menus::kPCosteRacion)->text(), QString("1,75"));
        QCOMPARE(f->item(2, menus::kPCoste)->text(), QString("3,50 €"));
        QCOMPARE(w->Bodega()->item(1, menus::kVCoste)->text(), QString("19,60 €"));
        QCOMPARE(texto(w.get(), "Costo_menu"), QString("23,10"));
        QCOMPARE(texto(w.get(), "Porcentaje_jugar"), QString("19,25"));
        // The 0-portion sheet is named once, after the dishes are listed.
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Posterior");
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes()[0].titulo, QString("Coste del Menú"));
        QCOMPARE(g.mensajes()[0].texto,
                 QString("Las siguientes Fichas no se tendrá en cuenta en el Coste Total del menú ya que el Nº de "
                         "raciones de éstas es 0:\n\n* SIN RACIONES"));
        QCOMPARE(f->item(2, menus::kPCoste)->text(), QString("5,01 €"));
        QCOMPARE(texto(w.get(), "Costo_menu"), QString("5,01"));
        // A factor edit: "2,50" commits as "2,5" and the cost follows.
        QVERIFY(f->abrirEditor(2));
        QVERIFY(w->Registro_modificado());
        f->editor()->setText("2,50");
        f->confirmarEdicion();
        QCOMPARE(f->item(2, menus::kPFactor)->text(), QString("2,5"));
        QCOMPARE(texto(w.get(), "Costo_menu"), QString("4,18"));
        // Saving writes it back; the grid shows the stored rows again.
        g.responder("mensaje", Boton::Aceptar);  // "Información guardada correctamente."
        g.responder("mensaje", Boton::Aceptar);  // the 0-portion sheet again, as the grid reloads
        w->pulsarBoton("Guardar");
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT factorescandallo FROM menus_fichas WHERE idmenu = 2 AND idficha = 11").toDouble(), 2.5);
        QVERIFY(!w->Registro_modificado());
    }

    // A wine's purchase price keeps its sub-cent digits in the menu too: 2 bottles at 12,3456
    // cost 24,69 €, as the wine's own prints cost them (never 2 × 12,35).
    void vino_a_su_precio_de_compra() {
        ejecutar(kTresMenus);
        ejecutar("UPDATE Vinos SET preciocosto = 12.3456 WHERE Idvino = 5");
        auto w = abrir();
        QCOMPARE(w->Bodega()->item(1, menus::kVCoste)->text(), QString("24,69 €"));
        {
            ConexionBD bd(bd_);
            const menus::MenuCosteado m = menus::costearMenu(bd, 3);
            QCOMPARE(m.vinos.size(), 1);
            QCOMPARE(m.vinos[0].precio, QString("12,3456"));
            QCOMPARE(m.vinos[0].coste, QString("24,69 €"));
        }
    }

    // The wine coefficient takes whole numbers: "2,5" keeps its comma (never 25) and the commit
    // refuses it with a message; the coefficient and the menu cost stay as they were.
    void coeficiente_con_decimales_rechazado() {
        ejecutar(kTresMenus);
        auto w = abrir();
        menus::RejillaVinos* b = w->Bodega();
        QCOMPARE(texto(w.get(), "Costo_menu"), QString("23,10"));
        QVERIFY(b->abrirEditor(1));
        QCOMPARE(b->editor()->selectedText(), QString("2"));
        QTest::keyClicks(b->editor(), "2,5");
        QCOMPARE(b->editor()->text(), QString("2,5"));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        b->confirmarEdicion();
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes().first().texto,
                 QString("'2,5' no es un número entero. Este campo sólo admite números enteros."));
        QCOMPARE(g.mensajes().first().icono, Icono::Exclamacion);
        QCOMPARE(b->item(1, menus::kVCoef)->text(), QString("2"));
        QCOMPARE(b->item(1, menus::kVCoste)->text(), QString("19,60 €"));
        QCOMPARE(texto(w.get(), "Costo_menu"), QString("23,10"));
        // A whole coefficient is taken.
        QVERIFY(b->abrirEditor(1));
        QTest::keyClicks(b->editor(), "3");
        b->confirmarEdicion();
        QCOMPARE(b->item(1, menus::kVCoef)->text(), QString("3"));
        QCOMPARE(texto(w.get(), "Costo_menu"), QString("32,90"));
    }

    void jugar_y_modificado() {
        ejecutar(kTresMenus);
        auto w = abrir();  // cost 23,10, PVP 120
        QVERIFY(!w->Registro_modificado());
        QLineEdit* pvp = linea(w.get(), "PVP_jugar");
        QLineEdit* pct = linea(w.get(), "Porcentaje_jugar");
        QCOMPARE(pvp->text(), QString("120,00"));
        QFocusEvent entra(QEvent::FocusIn);
        QCoreApplication::sendEvent(pvp, &entra);
        pvp->setText("231");
        QCOMPARE(pct->text(), QString("10,00"));
        QCoreApplication::sendEvent(pct, &entra);
        pct->setText("50");
        QCOMPARE(pvp->text(), QString("46,20"));
        QVERIFY(!w->Registro_modificado());
        // Only the PVP field marks the menu; it drives the what-if PVP.
        linea(w.get(), "precioventa")->setText("46,2");
        QVERIFY(w->Registro_modificado());
        QCOMPARE(pvp->text(), QString("46,2"));
        QCOMPARE(pct->text(), QString("50,00"));
        // A lone separator typed as the PVP becomes 1.
        linea(w.get(), "precioventa")->setText(",");
        QCOMPARE(texto(w.get(), "precioventa"), QString("1"));
        QCOMPARE(pct->text(), QString("2.310,00"));
    }

    void navegar_con_guardado_fallido() {
        ejecutar(kTresMenus);
        auto w = abrir();
        linea(w.get(), "precioventa")->setText("");
        QVERIFY(w->Registro_modificado());
        Guion g;
        g.responder("mensaje", Boton::Si);       // save the changes?
        g.responder("mensaje", Boton::Aceptar);  // "Campos obligatorios"
        w->pulsarBoton("Posterior");
        QCOMPARE(g.mensajes().last().titulo, QString("Campos obligatorios"));
        QCOMPARE(w->Caption(), QString("Menús - 1 / 3"));
        QVERIFY(w->Registro_modificado());  // the failed save keeps the changes and the flag
        QVERIFY(menus::Registro_modificado_Menus);
    }

    void quitar_fichas_y_guardar_como() {
        ejecutar(kTresMenus);
        // A name the save-as prompt takes (it takes no accented vowel) that another menu holds.
        ejecutar("UPDATE Menus SET nombre = 'Menu otoño' WHERE IdMenu = 1");
        auto w = abrir();
        menus::RejillaPlatos* f = w->Fichas();
        QVERIFY(f->alternar(2));
        QVERIFY(w->campo("Quitar_fichas")->isEnabled());
        QVERIFY(w->campo("Subir_ficha")->isEnabled());
        Guion g;
        g.responder("mensaje", Boton::Si);
        w->Quitar_fichas_Click();
        QCOMPARE(g.mensajes().last().titulo, QString("Quitar Fichas del Menú"));
        QCOMPARE(g.mensajes().last().texto, QString("¿Está seguro de que desea quitar del Menú las Fichas "
                                                    "seleccionadas?\n\n[Los cambios no se harán efectivos hasta que "
                                                    "no guarde el Menú]"));
        QCOMPARE(f->rowCount(), 1);
        QCOMPARE(texto(w.get(), "Costo_menu"), QString("19,60"));
        QVERIFY(!w->campo("Quitar_fichas")->isEnabled());
        // Save-as after No: the copy takes the screen as it stands; a taken name is asked again.
        g.responder("mensaje", Boton::No);
        g.responderTexto("Preguntar_Texto", "menu otoño");
        g.responder("mensaje", Boton::Aceptar);
        g.responderTexto("Preguntar_Texto", "Copia de primavera");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar_como");
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.mensajes()[2].texto, QString("Ya existe otro Menú con el mismo Nombre"));
        QCOMPARE(g.mensajes()[2].titulo, QString("Guardar Menú como ..."));
        QCOMPARE(g.mensajes().last().texto, QString("Información guardada correctamente."));
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT IdMenu FROM Menus WHERE nombre = 'COPIA DE PRIMAVERA'").toInt(), 4);
        QCOMPARE(bd.valor("SELECT count(*) FROM menus_fichas WHERE idmenu = 4").toInt(), 0);
        QCOMPARE(bd.valor("SELECT count(*) FROM vino_ficha_SOLV WHERE idmenu = 4").toInt(), 1);
        QCOMPARE(bd.valor("SELECT count(*) FROM menus_fichas WHERE idmenu = 3").toInt(), 1);  // as stored
        QCOMPARE(texto(w.get(), "nombre"), QString("COPIA DE PRIMAVERA"));
        QCOMPARE(menus::Id_menu_actual, 4);
        QVERIFY(!w->Registro_modificado());
    }

    void clientes() {
        ejecutar(kTresMenus);
        ejecutar("UPDATE CLIENTES SET nombre = 'Reservado' WHERE IdClientes = 0");
        auto w = abrir();
        auto* c = qobject_cast<QComboBox*>(w->campo("Cliente"));
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        QCOMPARE(items, QStringList({" ", "Ana Gil (nº 2)", "Ana Gil (nº 3)", "María Pérez"}));
        // Of two same-named clients, the chosen one's key is stored.
        c->setCurrentIndex(2);
        const qint64 elegido = c->currentData().toLongLong();
        QVERIFY(w->Registro_modificado());
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT idclientes FROM Menus WHERE IdMenu = 3").toLongLong(), elegido);
        QCOMPARE(w->Id_cliente_menu(), elegido);
        // Switching windows keeps the client and the unsaved state, so closing asks.
        c->setCurrentIndex(3);
        QVERIFY(w->Registro_modificado());
        w->ponerListasAlDia();
        QCOMPARE(c->currentText(), QString("María Pérez"));
        QVERIFY(w->Registro_modificado());
        g.responder("mensaje", Boton::Cancelar);
        QVERIFY(!w->close());
        QCOMPARE(g.mensajes().last().texto, QString("El registro se ha visto modificado.\n\n¿Desea guardar los cambios?"));
    }

    // A menu whose client another copy of the program added after the list was read shows that
    // client (Nombre_Cliente finds it), and a save keeps it; a client that is gone shows " ".
    // Coming back to the window with the file unchanged reads no client; a client added by
    // another copy meanwhile is read once, at the next activation, and offered.
    void volver_sin_cambios_no_lee() {
        ejecutar(kTresMenus);
        cerrarConexionesLibres();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(trazarConexion));
        auto w = abrir();
        auto* c = qobject_cast<QComboBox*>(w->campo("Cliente"));
        QCOMPARE(c->count(), 4);
        const auto activar = [&w](int veces) {
            for (int i = 0; i < veces; ++i) {
                QEvent e(QEvent::WindowActivate);
                QApplication::sendEvent(w.get(), &e);
            }
        };
        g_lecturasClientes = 0;
        activar(3);
        const int sinCambios = g_lecturasClientes;
        ejecutar("INSERT INTO CLIENTES (IdClientes, nombre, apellido1, apellido2) VALUES (9, 'Luis', 'Sanz', NULL)");
        g_lecturasClientes = 0;
        activar(2);
        const int trasCambio = g_lecturasClientes;
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(trazarConexion));
        cerrarConexionesLibres();
        QCOMPARE(sinCambios, 0);
        QCOMPARE(trasCambio, 1);
        QVERIFY(c->findText("Luis Sanz") > 0);
        QVERIFY(!w->Registro_modificado());
    }

    void cliente_anadido_en_otra_parte() {
        ejecutar(kTresMenus);
        auto w = abrir();
        auto* c = qobject_cast<QComboBox*>(w->campo("Cliente"));
        QCOMPARE(c->count(), 4);
        ejecutar("INSERT INTO CLIENTES (IdClientes, nombre, apellido1, apellido2) VALUES (9, 'Luis', 'Sanz', NULL);"
                 "UPDATE Menus SET idclientes = 9 WHERE IdMenu = 1;"
                 "UPDATE Menus SET idclientes = 77 WHERE IdMenu = 2");
        w->pulsarBoton("Ultimo");  // Menú otoño
        QCOMPARE(texto(w.get(), "nombre"), QString("Menú otoño"));
        QCOMPARE(texto(w.get(), "Cliente"), QString("Luis Sanz"));
        QCOMPARE(c->currentData().toLongLong(), qint64(9));
        QVERIFY(!w->Registro_modificado());
        linea(w.get(), "pax")->setText("12");
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Guardar");
        ConexionBD bd(bd_);
        QCOMPARE(bd.valor("SELECT idclientes FROM Menus WHERE IdMenu = 1").toLongLong(), qint64(9));
        w->pulsarBoton("Anterior");  // Menú invierno, its client gone
        QCOMPARE(texto(w.get(), "nombre"), QString("Menú invierno"));
        QCOMPARE(texto(w.get(), "Cliente"), QString(" "));
    }

    void borrar_y_ganchos() {
        ejecutar(kTresMenus);
        auto w = abrir();
        // The sheet window's detail save reaches this window through the registry.
        QCOMPARE(productos::nombreDependiente(productos::Dependiente::Menus), QString("Menus"));
        Guion g;
        g.responder("mensaje", Boton::Si);
        w->pulsarBoton("Borrar");
        ConexionBD bd(bd_);
        for (const char* t : {"Menus WHERE IdMenu", "menus_fichas WHERE idmenu", "vino_ficha_SOLV WHERE idmenu"})
            QCOMPARE(bd.valor(QString("SELECT count(*) FROM %1 = 3").arg(t)).toInt(), 0);
        QCOMPARE(w->Caption(), QString("Menús - 1 / 2"));
        // A menu deleted elsewhere is reported, and nothing else is deleted.
        ejecutar("DELETE FROM Menus WHERE IdMenu = 2");
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarBoton("Borrar");
        QCOMPARE(g.mensajes().last().texto, QString("El registro ya no se encuentra en la base de datos."));
        QCOMPARE(bd.valor("SELECT count(*) FROM Menus").toInt(), 1);
    }

    void imprimir_derechos() {
        ejecutar(kTresMenus);
        auto w = abrir();
        acceso::Permisos_I[acceso::kFichas] = false;
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Imprimir_fichas_menu");
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para imprimir informes de Fichas de Producción."));
        acceso::Permisos_I[acceso::kMenus] = false;
        g.responder("mensaje", Boton::Aceptar);
        w->pulsarMenu("Imprimir_menu");
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para imprimir informes."));
        // The unsaved-changes question comes first; Cancel prints nothing.
        linea(w.get(), "pax")->setText("12");
        g.responder("mensaje", Boton::Cancelar);
        w->pulsarMenu("Imprimir_menu");
        QCOMPARE(g.mensajes().last().texto, QString("El registro se ha visto modificado.\n\n¿Desea guardar los cambios?"));
        QCOMPARE(g.pendientes(), 0);
    }

    void imprimir_pedido_sin_comensales_y_cancelar() {
        ejecutar(kTresMenus);
        auto w = abrir();
        QCOMPARE(texto(w.get(), "nombre"), QString("Menú primavera"));
        linea(w.get(), "pax")->setText("  ");
        Guion g;
        g.responder("mensaje", Boton::No);       // print without saving
        g.responder("mensaje", Boton::Aceptar);  // no diners
        w->pulsarMenu("Pedido_menu_agrupado_proveedor");
        QCOMPARE(g.mensajes().last().texto, QString("Debe indicar el número de comensales del menú."));
        QCOMPARE(g.mensajes().last().titulo, QString("Imprimir pedido del menú agrupado por proveedor"));
        // The kitchen order: an empty table number ends it. ("No" gave the typed work up at the
        // end of the command before: it is typed again.)
        linea(w.get(), "pax")->setText("  ");
        g.responder("mensaje", Boton::No);
        g.responderTexto("Preguntar_Texto", "Luis");
        g.responderTexto("Preguntar_Texto", "");
        w->pulsarMenu("Imprimir_comanda_menu");
        QCOMPARE(g.pedidas().last().titulo, QString("Paso 2/4 - Comanda del Menú de Degustación"));
        // The language question cancelled: nothing else is asked.
        linea(w.get(), "pax")->setText("  ");
        g.responder("mensaje", Boton::No);
        g.cancelar("Preguntar_ListBox");
        w->pulsarMenu("Imprimir_menu");
        QCOMPARE(g.pedidas().last().titulo, QString("Paso 1/3 - Imprimir Menú de Degustación"));
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
    }

    void anadir_fichas_y_vinos() {
        ejecutar(kTresMenus);
        ejecutar("INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (1000, 'ENTRANTES');"
                 "INSERT INTO Vinos (Idvino, nombre, volbotellas, preciocosto) VALUES (6, 'Rioja', '150 cl', 19)");
        auto w = abrir();
        QCOMPARE(texto(w.get(), "nombre"), QString("Menú primavera"));
        auto* clas = qobject_cast<QComboBox*>(w->campo("Clasificaciones"));
        QVERIFY(clas);
        Guion g;
        // The same sheet under the same classification (case and blanks aside): refused.
        clas->setCurrentText(" entrantes ");
        g.responderTexto("Preguntar_ListBox", "");
        g.responderTexto("Preguntar_ListBox_RS", "Crema de calabaza");
        g.responder("mensaje", Boton::Aceptar);
        w->Anadir_fichas_Click();
        QCOMPARE(g.mensajes().last().texto,
                 QString("La ficha seleccionada (CREMA DE CALABAZA) ya se encuentra en el Menú dentro de 'ENTRANTES'."));
        // A new classification opens a group at the bottom; a new bare sheet without the right: refused.
        clas->setCurrentText("Postres");
        g.responderTexto("Preguntar_ListBox", "");
        g.responderTexto("Preguntar_ListBox_RS", "Lubina");
        g.responder("mensaje", Boton::No);
        w->Anadir_fichas_Click();
        const int ultima = w->Fichas()->rowCount() - 1;
        QCOMPARE(w->Fichas()->item(ultima, menus::kPNombre)->text(), QString("Lubina"));
        QCOMPARE(w->Fichas()->item(ultima - 1, menus::kPNombre)->text(), QString("POSTRES"));
        QVERIFY(menus::Registro_modificado_Menus);
        acceso::Permisos_A[acceso::kFichas] = false;
        g.responderTexto("Preguntar_ListBox", "");
        g.responderTexto("Preguntar_ListBox_RS", "");
        g.responder("mensaje", Boton::Aceptar);
        w->Anadir_fichas_Click();
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para crear nuevas fichas de producción."));
        // With the right: a name in use is asked again, then a bare sheet is written and placed.
        acceso::Permisos_A[acceso::kFichas] = true;
        g.responderTexto("Preguntar_ListBox", "");
        g.responderTexto("Preguntar_ListBox_RS", "");
        g.responderTexto("Preguntar_ListBox", "ENTRANTES");
        g.responderTexto("Preguntar_Texto", " lubina ");
        g.responder("mensaje", Boton::Aceptar);
        g.responderTexto("Preguntar_Texto", "Tarta fina");
        g.responder("mensaje", Boton::Aceptar);  // the new sheet has no portions
        g.responder("mensaje", Boton::No);
        w->Anadir_fichas_Click();
        QVERIFY(!g.inesperada());
        {
            ConexionBD bd(bd_);
            QCOMPARE(bd.valor("SELECT NUMFICHA FROM FICHASPRODUCCION WHERE NOMBREFICHA = 'Tarta fina'").toInt(), 1004);
        }
        QCOMPARE(w->Fichas()->item(w->Fichas()->rowCount() - 1, menus::kPNombre)->text(), QString("Tarta fina"));

        // Wines: the same wine and volume refused, another volume accepted.
        g.responderTexto("Preguntar_ListBox_RS", "Rioja");
        g.responderTexto("Preguntar_ListBox", "75 cl");
        g.responder("mensaje", Boton::Aceptar);
        w->Anadir_vino_Click();
        QCOMPARE(g.mensajes().last().texto, QString("El vino seleccionado (RIOJA [75 cl] ) ya se encuentra en el Menú."));
        g.responderTexto("Preguntar_ListBox_RS", "Rioja");
        g.responderTexto("Preguntar_ListBox", "150 cl");
        const int vinos = w->Bodega()->rowCount();
        w->Anadir_vino_Click();
        QCOMPARE(w->Bodega()->rowCount(), vinos + 1);
        // Two wines of one name: the one of the volume chosen, by its key and at its price.
        QCOMPARE(w->Bodega()->item(vinos, menus::kVIdVino)->text(), QString("6"));
        QCOMPARE(w->Bodega()->item(vinos, menus::kVPrecio)->text(), QString("19,00"));
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
    }

    void comandos_emergentes() {
        ejecutar(kTresMenus);
        ejecutar("INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, RB) VALUES "
                 "(13, 1005, 'Flan', 2, 0), (14, 1006, 'Fondo oscuro', 1, 1);"
                 "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
                 "(13, 2, 1, '', 1), (14, 1, 1, '', 1);"
                 "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) VALUES "
                 "(2, 3, 11, 'ENTRANTES', 1, 2), (3, 3, 13, 'POSTRES', 3, 3);"
                 "INSERT INTO Vinos (Idvino, nombre, volbotellas, preciocosto) VALUES "
                 "(6, 'Rioja', '150 cl', 19), (7, 'Albariño', '75 cl', 12);"
                 "INSERT INTO vino_ficha_SOLV (IDVINO, idmenu, COEFICIENTE, ORDEN) VALUES (7, 3, 3, 2);");
        auto w = abrir();
        menus::RejillaPlatos* f = w->Fichas();
        auto celda = [f](int fila, int col) { return f->item(fila, col)->text(); };
        // Rows: 1 ENTRANTES, 2 Crema de calabaza, 3 Lubina, 4 POSTRES, 5 Flan.
        QCOMPARE(f->rowCount(), 6);
        QCOMPARE(celda(5, menus::kPNombre), QString("Flan"));
        Guion g;

        // Replacing a dish: another dish of the same classification is refused; its own sheet is
        // accepted with factor 1; a sheet that stands only under another classification is accepted.
        f->setCurrentCell(2, menus::kPNombre);
        g.responderTexto("Preguntar_ListBox_RS", "lubina");
        g.responder("mensaje", Boton::Aceptar);
        w->cambiar_ficha();
        QCOMPARE(g.mensajes().last().texto,
                 QString("La ficha seleccionada (LUBINA) ya se encuentra en el Menú dentro de 'ENTRANTES'."));
        QCOMPARE(g.pedidas().first().titulo, QString("Modificar Ficha de Producción"));
        QCOMPARE(celda(2, menus::kPFactor), QString("2"));
        QVERIFY(!menus::Registro_modificado_Menus);
        g.responderTexto("Preguntar_ListBox_RS", "Crema de calabaza");
        w->cambiar_ficha();
        QCOMPARE(celda(2, menus::kPFactor), QString("1"));
        QVERIFY(menus::Registro_modificado_Menus);
        f->setCurrentCell(5, menus::kPNombre);
        g.responderTexto("Preguntar_ListBox_RS", "Lubina");
        w->cambiar_ficha();
        QCOMPARE(celda(5, menus::kPIdMenuFicha), QString("3"));
        QCOMPARE(celda(5, menus::kPIdFicha), QString("11"));
        QCOMPARE(celda(5, menus::kPNombre), QString("Lubina"));
        QCOMPARE(celda(5, menus::kPClasif), QString("POSTRES"));
        QCOMPARE(celda(5, menus::kPFactor), QString("1"));
        QCOMPARE(celda(5, menus::kPCosteRacion), QString("1,67"));
        // The dish lines as shown (1,75 + 1,67 + 1,67) and the wine lines 9,80 × 2 + 12 × 3.
        QCOMPARE(texto(w.get(), "Costo_menu"), QString("60,69"));
        // Base recipes are offered; "Ver detalle" on one says so and opens nothing.
        f->setCurrentCell(3, menus::kPNombre);
        g.responderTexto("Preguntar_ListBox_RS", "Fondo oscuro");
        w->cambiar_ficha();
        QCOMPARE(celda(3, menus::kPIdFicha), QString("14"));
        g.responder("mensaje", Boton::Aceptar);
        w->ver_detalle_ficha();
        QCOMPARE(g.mensajes().last().texto,
                 QString("La Ficha seleccionada es una Receta Base: consúltela en el módulo de Recetas Base."));
        QCOMPARE(f->currentColumn(), int(menus::kPIdFicha));
        // A new sheet needs the right to create sheets.
        acceso::Permisos_A[acceso::kFichas] = false;
        f->setCurrentCell(3, menus::kPNombre);
        g.responderTexto("Preguntar_ListBox_RS", "");
        g.responder("mensaje", Boton::Aceptar);
        w->cambiar_ficha();
        QCOMPARE(g.mensajes().last().texto, QString("No tiene permiso para crear nuevas fichas de producción."));
        acceso::Permisos_A[acceso::kFichas] = true;
        // With it: the three-step titles, a bare sheet written and placed with cost 0 (filed under
        // a stored classification).
        ejecutar("INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (1000, 'ENTRANTES')");
        g.responderTexto("Preguntar_ListBox_RS", "");
        g.responderTexto("Preguntar_ListBox", "ENTRANTES");
        g.responderTexto("Preguntar_Texto", "Sopa fría");
        g.responder("mensaje", Boton::Aceptar);  // the new sheet has no portions
        const int antes = g.pedidas().size();
        w->cambiar_ficha();
        QCOMPARE(g.pedidas().at(antes + 1).titulo, QString("Paso 1/3 - Crear nueva Ficha"));
        QCOMPARE(g.pedidas().at(antes + 2).titulo, QString("Paso 2/3 - Crear nueva Ficha"));
        QCOMPARE(celda(3, menus::kPNombre), QString("Sopa fría"));
        QCOMPARE(celda(3, menus::kPIdMenuFicha), QString("2"));
        QCOMPARE(celda(3, menus::kPCosteRacion), QString("0,00"));

        // Renaming a classification: another's name in other case is refused and asked again.
        f->setCurrentCell(4, menus::kPNombre);
        g.responderTexto("Preguntar_Texto", " entrantes ");
        g.responder("mensaje", Boton::Aceptar);
        g.responderTexto("Preguntar_Texto", "Dulces");
        menus::Registro_modificado_Menus = false;
        w->modificar_nombre_clasificacion();
        QCOMPARE(g.mensajes().last().texto, QString("Ya existe esa misma 'Clasificación' en el Menú."));
        QCOMPARE(g.pedidas().last().titulo, QString("Modificar la Clasificación"));
        QCOMPARE(celda(4, menus::kPNombre), QString("DULCES"));
        QCOMPARE(celda(5, menus::kPClasif), QString("DULCES"));
        QVERIFY(menus::Registro_modificado_Menus);
        // Not on a heading's name cell: nothing.
        f->setCurrentCell(5, menus::kPNombre);
        w->modificar_nombre_clasificacion();

        // Removing a classification asks first; Yes removes it and only its dishes.
        QVERIFY(f->alternar(2));
        f->setCurrentCell(4, menus::kPNombre);
        g.responder("mensaje", Boton::No);
        w->eliminar_clasificacion();
        QCOMPARE(g.mensajes().last().texto, QString("¿Está seguro de que desea eliminar del menú la Clasificación 'DULCES' ?"));
        QCOMPARE(f->rowCount(), 6);
        g.responder("mensaje", Boton::Si);
        w->eliminar_clasificacion();
        QCOMPARE(f->rowCount(), 4);
        QCOMPARE(celda(2, menus::kPNombre), QString("Crema de calabaza"));
        QCOMPARE(f->marcadas(), 1);
        QVERIFY(!f->clasificaciones().contains("DULCES"));

        // Replacing a wine: a name in another row is refused whatever the volume; the same wine in
        // another volume is accepted with coefficient 1.
        menus::RejillaVinos* b = w->Bodega();
        QCOMPARE(b->item(1, menus::kVNombre)->text(), QString("Rioja"));
        b->setCurrentCell(1, menus::kVNombre);
        g.responderTexto("Preguntar_ListBox_RS", "ALBARIÑO");
        g.responderTexto("Preguntar_ListBox", "75 cl");
        g.responder("mensaje", Boton::Aceptar);
        w->cambiar_vino();
        QCOMPARE(g.mensajes().last().texto, QString("El vino seleccionado (ALBARIÑO) ya se encuentra en el Menú."));
        QCOMPARE(g.pedidas().last().titulo, QString("Añadir Vino al Menú"));
        g.responderTexto("Preguntar_ListBox_RS", "Rioja");
        g.responderTexto("Preguntar_ListBox", "150 cl");
        w->cambiar_vino();
        QCOMPARE(b->item(1, menus::kVIdVino)->text(), QString("6"));
        QCOMPARE(b->item(1, menus::kVVolumen)->text(), QString("150 cl"));
        QCOMPARE(b->item(1, menus::kVCoef)->text(), QString("1"));
        QCOMPARE(b->item(1, menus::kVPrecio)->text(), QString("19,00"));
        // "Ver detalle del Vino" hands the wine's key to the wine cellar.
        qint64 visto = 0;
        menus::registrarVerVino([&visto](qint64 id) { visto = id; });
        w->ver_detalle_vino();
        QCOMPARE(visto, qint64(6));
        QCOMPARE(b->currentColumn(), int(menus::kVIdVino));
        menus::registrarVerVino({});
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
    }

    void imprimir_varios_menus_cancelado() {
        ejecutar(kTresMenus);
        auto w = abrir();
        Guion g;
        g.responder("Preguntar_item_check", Boton::Cancelar);
        w->Imprimir_varios_menus();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas().first().titulo, QString("Paso 1/1 - Imprimir Menús de Degustación"));
        QCOMPARE(g.pedidas().first().texto,
                 QString("Seleccione los menús a imprimir:\r\n\r\n[Nota: Únicamente podrá seleccionar como máximo 4 "
                         "menús]"));
        QCOMPARE(g.pedidas().first().lista, (QStringList{"Menú invierno", "Menú otoño", "Menú primavera"}));
        QCOMPARE(shell::Num_menus_elegidos, 0);
        QVERIFY(!g.inesperada());
    }

    // Two menus of one name: the list tells them apart by their numbers, and the one ticked is
    // printed by its key.
    void imprimir_varios_menus_del_mismo_nombre() {
        ejecutar(kTresMenus);
        ejecutar("INSERT INTO Menus (IdMenu, nombre, Fecha, coste) VALUES (4, 'Menú otoño', '2024-10-14', 50)");
        auto w = abrir();
        QList<informes::TrabajoImpresion> trabajos;
        Menus::impresora() = [&](const informes::TrabajoImpresion& t, bool) { trabajos << t; };
        Guion g;
        g.responderCon("Preguntar_item_check", [](const Peticion&) {
            Respuesta r;
            r.valor = QVariantList{QString("Menú otoño (nº 4)"), QString("Menú invierno")};
            return r;
        });
        w->Imprimir_varios_menus();
        Menus::impresora() = {};
        QCOMPARE(g.pedidas().first().lista,
                 (QStringList{"Menú invierno", "Menú otoño (nº 1)", "Menú otoño (nº 4)", "Menú primavera"}));
        QCOMPARE(trabajos.size(), 1);
        QStringList claves;
        for (const auto& s : trabajos[0].subinformes) claves << s.valores.value(0).valor;
        QCOMPARE(claves, (QStringList{"2", "4", "", ""}));  // in list order
        QVERIFY(!g.inesperada());
    }

    void solo_consulta() {
        ejecutar(kTresMenus);
        auto w = std::make_unique<Menus>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->cargar_listas();
        QVERIFY(w->abrirDetalle(3, false, Menus::kSqlNombre));
        QVERIFY(linea(w.get(), "nombre")->isReadOnly());
        QVERIFY(!w->Fichas()->isEnabled());
        QVERIFY(!w->Fichas()->abrirEditor(2) || !w->Fichas()->isEnabled());
        QCOMPARE(qobject_cast<QListWidget*>(w->campo("Columnas_visibles"))->count(), 3);
    }
};

PRUEBA_MAIN(PruebaMenus)
#include "prueba_menus.moc"
