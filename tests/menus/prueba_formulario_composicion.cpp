#include "abrir_ventana.h"
#include "../shell/apoyo_informes.h"
#include "sesion/perfil.h"
#include "banquets/menus_banquetes.h"
#include "bloqueo_bd.h"
#include "cartas/cartas.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "menus/menus.h"
#include "platform/bd.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "partners/clientes.h"
#include "partners/proveedores.h"
#include "partners/tabla_precios.h"
#include "prueba_main.h"
#include "registro/formulario_registro.h"
#include "sheets/fichas_produccion.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/rejilla.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QScopeGuard>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace plataforma;
using menus::Formulario_composicion;

namespace {

// Products at 50,00 and 0,75 a kilo. In sheet classification 1000: the base recipe CREMA (key 5,
// the lower one, 50,00 a portion), the base recipe FONDO OSCURO (6), the production sheets CREMA
// (7, 0,75 a portion, sells at 3) and FLAN (8); TARTA (9) in another. A menu and a carta hold
// FONDO OSCURO (row 2) and FLAN (row 3) under SALSAS, the carta TARTA under POSTRES too.
const QString kDatos =
    "INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO) VALUES "
    "(1, 'NATA', 'kg', 50, 1), (2, 'LECHE', 'kg', 0.75, 2);"
    "INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (1000, 'POSTRES');"
    "INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, RB, idclasi_ficha) VALUES "
    "(5, 1001, 'CREMA', 1, NULL, 1, 1000), (6, 1002, 'FONDO OSCURO', 1, NULL, 1, 1000), "
    "(7, 1003, 'CREMA', 1, 3, 0, 1000), (8, 1004, 'FLAN', 1, 4, 0, 1000), (9, 2001, 'TARTA', 1, 5, 0, 2000);"
    "INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, orden) VALUES "
    "(5, 1, 1, '', 1), (6, 1, 1, '', 1), (7, 2, 1, '', 1), (8, 2, 2, '', 1), (9, 2, 1, '', 1);"
    "INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax) VALUES (1, 'Menú de prueba', '2025-01-10', 95.5, 4), "
    "(2, 'Otro menú', '2024-01-10', 50, 2);"
    "INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) VALUES "
    "(1, 1, 6, 'SALSAS', 1, 1), (2, 1, 8, 'SALSAS', 1, 1);"
    "INSERT INTO Vinos (Idvino, nombre, volbotellas, preciocosto) VALUES (5, 'Rioja', '75 cl', 9.8);"
    "INSERT INTO vino_ficha_SOLV (IDVINO, idmenu, COEFICIENTE, ORDEN) VALUES (5, 1, 1, 1);"
    "INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES (1, 'Carta de prueba', '2025-01-10'), "
    "(2, 'Otra carta', '2024-01-10');"
    "INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) VALUES "
    "(1, 1, 6, 'SALSAS', 1, 0, 1), (2, 1, 8, 'SALSAS', 1, 0, 1), (3, 1, 9, 'POSTRES', 1, 0, 2);"
    "INSERT INTO Control_raciones (Fecha, Id_Carta) VALUES ('2025-02-01', 1);";

enum class Clase { Degustacion, Banquetes, Carta };

std::unique_ptr<Formulario_composicion> crear(Clase c) {
    std::unique_ptr<Formulario_composicion> w;
    if (c == Clase::Degustacion) w = std::make_unique<menus::Menus>();
    else if (c == Clase::Banquetes) w = std::make_unique<banquetes::Menus_banquetes>();
    else w = std::make_unique<cartas::Cartas>();
    return pruebas::abrirPropia(std::move(w));
}

void filasVentanas(bool conCarta = true) {
    QTest::addColumn<Clase>("clase");
    QTest::newRow("menús de degustación") << Clase::Degustacion;
    QTest::newRow("menús de banquetes") << Clase::Banquetes;
    if (conCarta) QTest::newRow("cartas") << Clase::Carta;
}

QString celda(const QTableWidget* t, int f, int c) { return shell::textoCelda(t, f, c); }

// What a window shows: its caption, its named boxes and lists, and every cell of its grids.
QStringList foto(const QWidget* w) {
    QStringList r{w->windowTitle()};
    for (const QLineEdit* l : w->findChildren<QLineEdit*>())
        if (!l->objectName().isEmpty()) r << l->objectName() + "=" + l->text();
    for (const QComboBox* c : w->findChildren<QComboBox*>())
        r << c->objectName() + "=" + c->currentText() + "/" + QString::number(c->count());
    for (const QTableWidget* t : w->findChildren<QTableWidget*>())
        for (int f = 0; f < t->rowCount(); ++f) {
            QStringList fila;
            for (int c = 0; c < t->columnCount(); ++c) fila << celda(t, f, c);
            r << t->objectName() + ":" + fila.join("|") + (t->isRowHidden(f) ? " (oculta)" : "");
        }
    return r;
}

// The names a list prompt offers: its query run on the file, as the dialog library runs it.
QStringList nombresDeLaLista(const QString& bd, const Peticion& p) {
    ConexionBD c(bd, true);
    QSqlQuery q = c.consulta(p.datos.value("Tabla_RS").toString());
    QStringList r;
    while (q.next()) r << q.value(p.datos.value("Campo").toString()).toString();
    return r;
}

// One command of a window as a user reaches it: what it is called, what is done before the window
// is looked at (a classification chosen, a dish row clicked), the prompts answered on the way to
// the database, and the command.
struct Orden {
    QString nombre;
    std::function<void(Formulario_composicion*)> preparar;
    std::function<void(Guion&)> respuestas;
    std::function<void(Formulario_composicion*)> ejecutar;
};

}  // namespace

Q_DECLARE_METATYPE(Clase)

// What the tasting-menu, banquet-menu and carta windows share, one table of cases run on each:
// a sheet chosen by name is the sheet listed, never a base recipe of the same name; a sheet list
// never offers a base recipe; "Ver detalle" on a base-recipe line says so and opens nothing; a new
// menu shows no figures of the one before; and, with the file locked by another program, every
// command says so in Spanish and leaves the window as it was.
class PruebaFormularioComposicion : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<Guion> sinPreguntas_;
    QString bd_;

    // The main window, for the pop-up commands and the windows opened from these.
    shell::MDI* abrirMdi() {
        entorno_->apuntarBaseDatos(bd_);
        establecerMedidorPantalla([] { return QSize(1400, 900); });
        shell::MDI::descargar();
        Guion g;
        g.aceptarMensajesSinGuion(true);
        shell::MDI* mdi = shell::MDI::instancia();
        for (const QString& item : mdi->controles())
            if (QAction* a = mdi->item(item)) a->setEnabled(true);
        return mdi;
    }

private slots:
    void initTestCase() {
        fichas::registrarVentanaFichas();
        cartas::registrarVentanaCartas();
        socios::registrarVentanaClientes();
    }

    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
        EntornoPrueba::ejecutarSql(bd_, kDatos);
        prepararSesionPrueba(bd_);
        sinPreguntas_ = std::make_unique<Guion>();
    }

    void cleanup() {
        sinPreguntas_.reset();
        shell::MDI::descargar();
        menus::Registro_modificado_Menus = false;
        banquetes::Registro_modificado_Menus = false;
        cartas::Registro_modificado_Cartas = false;
    }

    // A sheet picked by name from either list of the dish wizard is the listed production sheet
    // (key 7, 0,75), never the base recipe CREMA of the lower key; neither list offers a base recipe.
    void anadir_por_nombre_da_la_ficha_listada_data() {
        QTest::addColumn<Clase>("clase");
        QTest::addColumn<QString>("clasificacion");
        QTest::addColumn<QStringList>("lista");
        for (const auto& [nombre, clase] : {std::pair{"menús de degustación", Clase::Degustacion},
                                            std::pair{"menús de banquetes", Clase::Banquetes},
                                            std::pair{"cartas", Clase::Carta}}) {
            QTest::newRow(qPrintable(QString(nombre) + ", todas las clasificaciones"))
                << clase << QString() << QStringList{"CREMA", "FLAN", "TARTA"};
            QTest::newRow(qPrintable(QString(nombre) + ", una clasificación"))
                << clase << QString("POSTRES") << QStringList{"CREMA", "FLAN"};
        }
    }
    void anadir_por_nombre_da_la_ficha_listada() {
        QFETCH(Clase, clase);
        QFETCH(QString, clasificacion);
        QFETCH(QStringList, lista);
        auto w = crear(clase);
        menus::RejillaPlatos* f = w->Fichas();
        w->Clasificaciones()->setCurrentText("Dulces");
        QStringList ofrecidas;
        Guion g;
        g.responderTexto("Preguntar_ListBox", clasificacion);
        g.responderCon("Preguntar_ListBox_RS", [&](const Peticion& p) {
            ofrecidas = nombresDeLaLista(bd_, p);
            return Respuesta::texto_("CREMA");
        });
        g.responder("mensaje", Boton::No);  // another one?
        const int filas = f->rowCount();
        w->Anadir_fichas_Click();
        QCOMPARE(g.pendientes(), 0);
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(ofrecidas, lista);
        // A new classification: its heading and the dish at the end of the grid.
        QCOMPARE(f->rowCount(), filas + 2);
        const int fila = f->rowCount() - 1;
        QCOMPARE(celda(f, fila, menus::kPNombre), QString("CREMA"));
        QCOMPARE(celda(f, fila, menus::kPIdFicha), QString("7"));
        QCOMPARE(celda(f, fila, menus::kPCosteRacion), QString("0,75"));
        QVERIFY(w->Registro_modificado());
    }

    // The replace command lists base recipes too. A name two sheets share is listed once for each,
    // with its number: the item chosen gives that sheet, and the grid names it as stored. A text
    // that is no item (typed another way) gives the production sheet of that name.
    void cambiar_por_nombre_da_la_ficha_data() { filasVentanas(); }
    void cambiar_por_nombre_da_la_ficha() {
        QFETCH(Clase, clase);
        auto w = crear(clase);
        menus::RejillaPlatos* f = w->Fichas();
        const struct {
            QString respuesta, clave, coste;
        } casos[] = {{"crema", "7", "0,75"}, {"CREMA (nº 1001)", "5", "50,00"}, {"CREMA (nº 1003)", "7", "0,75"}};
        for (const auto& c : casos) {
            f->setCurrentCell(3, menus::kPNombre);
            QStringList ofrecidas;
            Guion g;
            g.responderCon("Preguntar_ListBox_RS", [&](const Peticion& p) {
                ofrecidas = nombresDeLaLista(bd_, p);
                return Respuesta::texto_(c.respuesta);
            });
            w->cambiar_ficha();
            QCOMPARE(ofrecidas, QStringList({"CREMA (nº 1001)", "CREMA (nº 1003)", "FLAN", "FONDO OSCURO", "TARTA"}));
            QCOMPARE(celda(f, 3, menus::kPIdFicha), c.clave);
            QCOMPARE(celda(f, 3, menus::kPNombre), QString("CREMA"));
            QCOMPARE(celda(f, 3, menus::kPCosteRacion), c.coste);
        }
    }

    // "Ver detalle" on a base-recipe line: the message, and no sheet window; on a sheet line the
    // sheet window opens (what the first half would miss).
    void ver_detalle_de_receta_base_data() { filasVentanas(); }
    void ver_detalle_de_receta_base() {
        QFETCH(Clase, clase);
        abrirMdi();
        auto w = crear(clase);
        menus::RejillaPlatos* f = w->Fichas();
        QCOMPARE(celda(f, 2, menus::kPNombre), QString("FONDO OSCURO"));
        f->setCurrentCell(2, menus::kPNombre);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        w->ver_detalle_ficha();
        QCOMPARE(g.mensajes().size(), 1);
        QCOMPARE(g.mensajes()[0].texto,
                 QString("La Ficha seleccionada es una Receta Base: consúltela en el módulo de Recetas Base."));
        QCOMPARE(g.mensajes()[0].titulo, QString("Ver detalle de la Ficha"));
        QVERIFY(!Formulario_cargado("Fichas_de_Produccion"));
        f->setCurrentCell(3, menus::kPNombre);
        g.aceptarMensajesSinGuion(true);
        w->ver_detalle_ficha();
        QVERIFY(Formulario_cargado("Fichas_de_Produccion"));
        if (QWidget* s = ventanaCargada("Fichas_de_Produccion")) delete s;
    }

    // "Nuevo" after a menu: no cost and no what-if figures of the menu before.
    void nuevo_sin_cifras_del_anterior_data() { filasVentanas(false); }
    void nuevo_sin_cifras_del_anterior() {
        QFETCH(Clase, clase);
        auto w = crear(clase);
        auto texto = [&w](const char* n) { return qobject_cast<QLineEdit*>(w->campo(n))->text(); };
        QCOMPARE(texto("PVP_jugar"), QString("95,50"));
        QVERIFY(!texto("Porcentaje_jugar").isEmpty());
        QVERIFY(!texto("Costo_menu").isEmpty());
        w->pulsarBoton("Nuevo");
        QVERIFY(w->esNuevo());
        for (const char* n : {"Costo_menu", "PVP_jugar", "Porcentaje_jugar", "precioventa", "nombre"})
            QVERIFY2(texto(n).isEmpty(), n);
    }

    // Two wines of one name and bottle volume, of two vintages (the wine window allows it): the
    // bottle step of "Añadir Vino" tells them apart by their vintages, and the one picked is
    // added by its key, at its own price, beside the other vintage already there (a menu, a
    // banquet menu, a supplier's wines).
    void vinos_del_mismo_nombre_data() {
        QTest::addColumn<QString>("destino");
        QTest::addColumn<int>("anada");
        for (const char* d : {"menús de degustación", "menús de banquetes", "proveedores"})
            for (const int a : {2016, 2019}) QTest::newRow(qPrintable(QString("%1, %2").arg(d).arg(a))) << QString(d) << a;
    }
    void vinos_del_mismo_nombre() {
        QFETCH(QString, destino);
        QFETCH(int, anada);
        const qint64 id = anada == 2016 ? 40 : 41, otro = anada == 2016 ? 41 : 40;
        const QString precio = anada == 2016 ? "20,00" : "25,00";
        EntornoPrueba::ejecutarSql(
            bd_, QString("INSERT INTO Vinos (Idvino, nombre, \"añada\", volbotellas, preciocosto, corcho) VALUES "
                         "(40, 'VIÑA ARDANZA', 2016, '0,75 l', 20, 0), (41, 'VIÑA ARDANZA', 2019, '0,75 l', 25, 0);"
                         "INSERT INTO vino_ficha_SOLV (IDVINO, idmenu, COEFICIENTE, ORDEN) VALUES (%1, 1, 1, 2);"
                         "INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR) VALUES (7, 'DISTRIBUCIONES DEL VINO');"
                         "INSERT INTO PROVVINO (IDPROVEEDOR, IDVINO, costo) VALUES (7, %1, 18);")
                     .arg(otro));
        QStringList ofrecidas;
        Guion g;
        g.responderTexto("Preguntar_ListBox_RS", "VIÑA ARDANZA");
        g.responderCon("Preguntar_ListBox", [&](const Peticion& p) {
            ofrecidas = p.lista;
            for (const QString& i : p.lista)
                if (i.contains(QString::number(anada))) return Respuesta::texto_(i);
            return Respuesta::texto_("?");
        });
        QString anadido, precioAnadido;
        int filas = 0;
        if (destino == "proveedores") {
            g.responderCon("Preguntar_Importe",
                           [](const Peticion& p) { return Respuesta::texto_(p.datos.value("Default").toString()); });
            auto w = pruebas::abrirPropia<socios::Proveedores>();
            QVERIFY(w->Localizar_Proveedor_Id(7));
            w->Anadir_vino_Click();
            filas = w->Tabla_vinos()->filasDatos();
            for (const socios::FilaPrecio& f : w->Tabla_vinos()->filas())
                if (f.id == id) {
                    anadido = QString::number(f.id);
                    precioAnadido = f.precio;
                }
        } else {
            auto w = crear(destino == "menús de banquetes" ? Clase::Banquetes : Clase::Degustacion);
            auto* m = qobject_cast<menus::Menus*>(w.get());
            QVERIFY(m->Localizar_Menu_Id(1));
            m->Anadir_vino_Click();
            const menus::RejillaVinos* b = m->Bodega();
            filas = b->rowCount() - 1;
            anadido = celda(b, b->rowCount() - 1, menus::kVIdVino);
            precioAnadido = celda(b, b->rowCount() - 1, menus::kVPrecio);
        }
        QCOMPARE(ofrecidas, (QStringList{"0,75 l (2016)", "0,75 l (2019)"}));
        QCOMPARE(g.mensajes().size(), 0);  // not refused as already there
        QCOMPARE(anadido, QString::number(id));
        QCOMPARE(precioAnadido, precio);
        QCOMPARE(filas, destino == "proveedores" ? 2 : 3);
        QCOMPARE(g.pendientes(), 0);
        QVERIFY(!g.inesperada());
    }

    // Two clients of one name: the menu's client list tells them apart by their keys, and "Ver
    // datos del Cliente" opens the client the menu holds, by its key.
    void cliente_del_mismo_nombre_data() { filasVentanas(false); }
    void cliente_del_mismo_nombre() {
        QFETCH(Clase, clase);
        EntornoPrueba::ejecutarSql(bd_, "INSERT INTO CLIENTES (IdClientes, nombre, apellido1, apellido2) VALUES "
                                        "(1, 'Ana', 'Gil', NULL), (2, 'Ana', 'Gil', NULL), (3, 'Luis', 'Gil', NULL);"
                                        "UPDATE Menus SET idclientes = 2 WHERE IdMenu = 1");
        shell::MDI* mdi = abrirMdi();
        auto w = crear(clase);
        auto* m = qobject_cast<menus::Menus*>(w.get());
        QVERIFY(m->Localizar_Menu_Id(1));
        m->Command1_Click();
        auto* c = qobject_cast<registro::Formulario_registro*>(mdi->abrirVentana("Clientes"));
        QVERIFY(c);
        QCOMPARE(c->Id_registro().toLongLong(), qint64(2));
        auto* lista = qobject_cast<QComboBox*>(m->campo("Cliente"));
        QStringList ofrecidos;
        for (int i = 0; i < lista->count(); ++i) ofrecidos << lista->itemText(i);
        QCOMPARE(ofrecidos, (QStringList{" ", "Ana Gil (nº 1)", "Ana Gil (nº 2)", "Luis Gil"}));
        QCOMPARE(lista->currentText(), QString("Ana Gil (nº 2)"));
    }

    // Diners ("Pax") that the save refuses (1,5 typed): every order print of the window (its print
    // entries that print an order) says why with the save's message and prints nothing, whether the
    // unsaved-changes question is answered "Sí" (the save refuses) or "No" (the box is read as the
    // save reads it); never an order for 1,5 diners.
    void pax_rechazado_no_pide_data() {
        QTest::addColumn<Clase>("clase");
        QTest::addColumn<bool>("guardar");
        for (const auto& [nombre, clase] : {std::pair{"menús de degustación", Clase::Degustacion},
                                            std::pair{"menús de banquetes", Clase::Banquetes}})
            for (const bool guardar : {false, true})
                QTest::newRow(qPrintable(QString(nombre) + (guardar ? ", guardando" : ", sin guardar")))
                    << clase << guardar;
    }
    void pax_rechazado_no_pide() {
        QFETCH(Clase, clase);
        QFETCH(bool, guardar);
        auto w = crear(clase);
        QList<informes::TrabajoImpresion> trabajos;
        menus::Menus::impresora() = [&trabajos](const informes::TrabajoImpresion& t, bool) { trabajos << t; };
        const auto restaurar = qScopeGuard([] { menus::Menus::impresora() = nullptr; });
        QStringList pedidos;
        for (const registro::BotonBarra& b : w->descripcion().botones)
            for (const registro::EntradaMenu& e : b.entradas)
                if (e.texto.contains("Pedido")) pedidos << e.clave;
        QVERIFY(!pedidos.isEmpty());
        const std::optional<QString> motivo = numeroNoValido("1,5", true);
        QVERIFY(motivo);
        QStringList mal;
        for (const QString& clave : pedidos) {
            auto* pax = qobject_cast<QLineEdit*>(w->campo("pax"));
            QVERIFY(pax);
            pax->clear();
            QTest::keyClicks(pax, "1,5");
            QCOMPARE(pax->text(), QString("1,5"));
            Guion g;
            g.responder("mensaje", guardar ? Boton::Si : Boton::No);
            g.aceptarMensajesSinGuion(true);
            trabajos.clear();
            w->pulsarMenu(clave);
            QStringList dichos;
            for (const Peticion& m : g.mensajes()) dichos << m.texto;
            if (!dichos.contains(*motivo) || !trabajos.isEmpty())
                mal << QString("%1: %2 informe(s); dice: %3").arg(clave).arg(trabajos.size()).arg(dichos.join(" / "));
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }

    // The file held by another program: every command that reads or writes it says so in Spanish,
    // through the usual message, and the window shows what it showed before.
    void cada_orden_con_la_base_bloqueada_data() { filasVentanas(); }
    void cada_orden_con_la_base_bloqueada() {
        QFETCH(Clase, clase);
        apoyo::copiarInformes(entorno_->carpeta());
        establecerCarpetaPrograma(entorno_->carpeta());
        shell::MDI* mdi = abrirMdi();
        auto w = crear(clase);
        const bool carta = clase == Clase::Carta;
        const bool banquetes = clase == Clase::Banquetes;

        auto boton = [](const QString& k) { return [k](Formulario_composicion* v) { v->pulsarBoton(k); }; };
        auto entrada = [](const QString& k) { return [k](Formulario_composicion* v) { v->pulsarMenu(k); }; };
        auto clic = [](const QString& n) {
            return [n](Formulario_composicion* v) { v->findChild<QToolButton*>(n)->click(); };
        };
        auto emergente = [mdi](const QString& c) { return [mdi, c](Formulario_composicion*) { mdi->item(c)->trigger(); }; };
        auto enFila = [](int fila) {
            return [fila](Formulario_composicion* v) { v->Fichas()->setCurrentCell(fila, menus::kPNombre); };
        };
        auto texto = [](QString t) { return [t](Guion& g) { g.responderTexto("Preguntar_Texto", t); }; };
        auto idioma = [](Guion& g) {
            g.responderTexto("Preguntar_ListBox", "Español").responderTexto("Preguntar_Texto", "a").responderTexto(
                "Preguntar_Texto", "b");
        };
        auto importe = [](Guion& g) { g.responderTexto("Preguntar_Importe", "2"); };
        auto nada = [](Guion&) {};
        auto nadaAntes = [](Formulario_composicion*) {};
        const QString pre = carta ? "Carta" : "menu";

        QList<Orden> ordenes{
            {"Primero", nadaAntes, nada, boton("Primero")},
            {"Anterior", nadaAntes, nada, boton("Anterior")},
            {"Posterior", nadaAntes, nada, boton("Posterior")},
            {"Ultimo", nadaAntes, nada, boton("Ultimo")},
            {"Borrar", nadaAntes, nada, boton("Borrar")},
            // The lists of the database (names, dishes, wines) are not shown while another program
            // holds it: the message says why, and nothing is asked.
            {"Buscar por nombre", nadaAntes, nada, entrada("Buscar_" + pre + "_nombre")},
            {"Buscar por fecha",
             nadaAntes,
             [](Guion& g) { g.responderTexto("Preguntar_Fecha", "10/01/2025"); },
             entrada("Buscar_" + pre + "_fecha")},
            {"Guardar como", nadaAntes, texto("Copia"), boton("Guardar_como")},
            {"Añadir ficha",
             [](Formulario_composicion* v) { v->Clasificaciones()->setCurrentText("POSTRES"); },
             nada,
             clic(carta ? "Añadir_fichas_C" : banquetes ? "Añadir_fichas_B" : "Añadir_fichas_M")},
            {"Ver detalle de la ficha", enFila(3), nada,
             emergente(carta ? "ver_detalle_ficha_carta" : "ver_detalle_ficha")},
            {"Cambiar ficha", enFila(3), nada, emergente(carta ? "cambiar_ficha_carta" : "cambiar_ficha")},
        };
        if (carta) {
            ordenes << Orden{"Transferir PVP", nadaAntes, [](Guion& g) { g.responder("mensaje", Boton::Si); },
                             boton("Transferir_PVP")}
                    << Orden{"Ver control de raciones", nadaAntes, nada, entrada("Ver_control_de_raciones")}
                    << Orden{"Imprimir_Carta", nadaAntes, idioma, entrada("Imprimir_Carta")}
                    << Orden{"Imprimir_carta_postres", nadaAntes,
                             [](Guion& g) {
                                 g.responderTexto("Preguntar_Importe", "10")
                                     .responderTexto("Preguntar_Texto", "a")
                                     .responderTexto("Preguntar_Texto", "b");
                             },
                             entrada("Imprimir_carta_postres")}
                    << Orden{"Imprimir_pedido", nadaAntes, importe, entrada("Imprimir_pedido")}
                    << Orden{"Pedido_carta_agrupado_proveedor", nadaAntes, importe,
                             entrada("Pedido_carta_agrupado_proveedor")};
            for (const char* k : {"Imprimir_carta_con_costos_mp", "Imprimir_clasificacion_costos",
                                  "Imprimir_fichas_carta", "Imprimir_missemplace_carta_partida",
                                  "Imprimir_missemplace_carta_clasificacion", "Imprimir_informe_cocina",
                                  "Imprimir_informe_sala", "Imprimir_control"})
                ordenes << Orden{k, nadaAntes, nada, entrada(k)};
        } else {
            ordenes << Orden{"Añadir vino", nadaAntes, nada, clic("Añadir_vino")}
                    << Orden{"Cambiar vino",
                             [](Formulario_composicion* v) {
                                 static_cast<menus::Menus*>(v)->Bodega()->setCurrentCell(1, menus::kVNombre);
                             },
                             nada, emergente("cambiar_vino")}
                    << Orden{"Imprimir_menu", nadaAntes,
                             [](Guion& g) { g.responderTexto("Preguntar_ListBox", "Español"); }, entrada("Imprimir_menu")}
                    << Orden{"Imprimir_menu_carta", nadaAntes, idioma, entrada("Imprimir_menu_carta")}
                    << Orden{"Imprimir_comanda_menu", nadaAntes,
                             [](Guion& g) {
                                 g.responderTexto("Preguntar_Texto", "Luis")
                                     .responderTexto("Preguntar_Texto", "3")
                                     .responderTexto("Preguntar_Texto", "2")
                                     .responderTexto("Preguntar_Fecha", "10/01/2025");
                             },
                             entrada("Imprimir_comanda_menu")}
                    << Orden{"Imprimir_menu_con_costos", nadaAntes,
                             banquetes ? std::function<void(Guion&)>([](Guion& g) {
                                 g.responderTexto("Preguntar_Importe", "95")
                                     .responderTexto("Preguntar_Texto", "a")
                                     .responderTexto("Preguntar_Texto", "b");
                             })
                                       : std::function<void(Guion&)>(nada),
                             entrada("Imprimir_menu_con_costos")};
            QStringList claves{"Imprimir_varios_menus", "Imprimir_fichas_menu", "Imprimir_fichas_menu_sin_costo",
                               "Imprimir_missemplace_segun_partida", "Imprimir_missemplace_segun_clasificacion",
                               "Pedido_menu_segun_producto", "Pedido_menu_total", "Pedido_menu_con_proveedor"};
            if (!banquetes) claves << "Pedido_menu_agrupado_proveedor";
            for (const QString& k : claves) ordenes << Orden{k, nadaAntes, nada, entrada(k)};
        }
        // Last, a change typed and then saved: the change stays on screen.
        ordenes << Orden{"Guardar",
                         [](Formulario_composicion* v) { qobject_cast<QLineEdit*>(v->campo("nombre"))->setText("Nuevo nombre"); },
                         nada, boton("Guardar")};

        BloqueoBD bloqueo(bd_);
        QVERIFY(bloqueo.activo());
        for (const Orden& o : ordenes) {
            o.preparar(w.get());
            const QStringList antes = foto(w.get());
            Guion g;
            g.aceptarMensajesSinGuion(true);
            o.respuestas(g);
            o.ejecutar(w.get());
            QVERIFY2(!g.inesperada() && g.pendientes() == 0, qPrintable(o.nombre));
            // The window's own message, or the report engine's for a print it reads.
            bool dicho = false;
            for (const Peticion& m : g.mensajes())
                dicho = dicho || m.texto.startsWith("La base de datos está en uso por otro programa") ||
                        m.texto.startsWith("No se han podido leer los datos del informe");
            QVERIFY2(dicho, qPrintable(o.nombre + ": " + (g.mensajes().isEmpty() ? QString("sin mensaje")
                                                                                 : g.mensajes().last().texto)));
            QVERIFY2(foto(w.get()) == antes, qPrintable(o.nombre));
        }
    }
};

PRUEBA_MAIN(PruebaFormularioComposicion)
#include "prueba_formulario_composicion.moc"
