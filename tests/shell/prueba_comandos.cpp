/*
 * Triggers the main window's menu and toolbar entries by their key and checks what comes out: a
 * dialog request, an opened URL, a program launch or a child window. Before each test, init
 * prepares a new environment and database, replaces the URL opener and the program launcher with
 * lambdas that record into the members below, and loads the window through shell::Main. A Guion
 * supplies the answers to dialogs and keeps the requests made, so a test queues its answers before
 * it triggers the action that asks. cleanup unloads the window and drops the hooks, so nothing
 * carries over to the next test.
 */
#include "sesion/perfil.h"
#include "entorno.h"
#include "guion.h"
#include "platform/ejecutar.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "prueba_main.h"
#include "shell/acerca_de.h"
#include "shell/comandos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

using namespace plataforma;
using shell::MDI;

// The main window's own commands: area and query windows, help, calculator, printer, lookup
// tables, mail link, about box and window list.
class PruebaComandos : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    // URLs handed to the fake opener, in the order they were asked for; nothing is opened on the
    // desktop.
    QList<QUrl> abiertas_;
    // One entry per launch attempt, holding the whole list of candidate programs, so the size
    // counts attempts, failed ones included.
    QList<QStringList> lanzados_;
    // The one program the fake launcher treats as installed. While it is empty, the launcher
    // returns an empty string whatever the list holds.
    QString instalado_;

    // Looked up on every call instead of being stored, because init and cleanup unload the window
    // and a kept pointer would dangle.
    static MDI* mdi() { return MDI::existente(); }

private slots:
    // The old window is unloaded first, before the environment it was loaded on is replaced. The
    // hooks go in before shell::Main, so start-up already runs with them.
    void init() {
        MDI::descargar();
        entorno_ = std::make_unique<EntornoPrueba>();
        entorno_->apuntarBaseDatos(entorno_->crearBaseDatos());
        // A fixed size, so the result does not depend on the display of the machine running the
        // tests.
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        // A request to end the program must not take the test process down with it.
        establecerTerminador([](int) {});
        abiertas_.clear();
        lanzados_.clear();
        instalado_.clear();
        establecerAbridor([this](const QUrl& u) {
            abiertas_ << u;
            return true;
        });
        // Gives back the program's name when the candidate list contains it. An empty string means
        // that none of them could be started.
        shell::establecerLanzador([this](const QStringList& programas) {
            lanzados_ << programas;
            return programas.contains(instalado_) ? instalado_ : QString();
        });
        // No answers are queued for start-up. This Guion ends with init, so a test that expects
        // dialogs declares its own.
        Guion g;
        shell::Main();
        // The tests use mdi() without checking it. A failure here makes Qt Test skip the test
        // function instead of running it on a null pointer.
        QVERIFY(mdi());
    }
    void cleanup() {
        // The about box, if a test left one loaded, is deleted separately and before the main
        // window.
        if (auto* caja = ventanaCargada("AcercaDe")) delete caja;
        MDI::descargar();
        // The lambdas capture this, so they are replaced by empty functions rather than left
        // installed after the test.
        establecerAbridor({});
        shell::establecerLanzador({});
    }

    // The window keeps the title its maker gave it: neither the registered "X" nor the "Cartas"
    // passed with the menu entry replaces " Propia".
    void ventana_de_un_area_ya_construida() {
        MDI::registrarVentana("Cartas_prueba", "X", [] {
            auto* w = new QLabel("propia");
            w->setWindowTitle(" Propia");
            return w;
        });
        shell::abrirVentanaDelMenu({"x", "Cartas_prueba", "Cartas", false});
        QCOMPARE(ventanaCargada("Cartas_prueba")->windowTitle(), QString(" Propia"));
    }

    // A name nobody registered, or whose maker gives no window, opens nothing.
    void ventana_sin_registrar_no_abre_nada() {
        MDI::registrarVentana("Sin_ventana_prueba", "Sin ventana", [] { return nullptr; });
        for (const QString& nombre : {QString("No_registrada_prueba"), QString("Sin_ventana_prueba")}) {
            QCOMPARE(mdi()->abrirVentana(nombre), nullptr);
            QCOMPARE(shell::abrirVentanaDelMenu({"x", nombre, "Consulta", true}), nullptr);
            // Counted as well as looked up by name, so an empty frame left in the MDI area would
            // also be noticed.
            QCOMPARE(mdi()->ventanasHijas(), 0);
            QVERIFY(!ventanaCargada(nombre));
        }
    }

    // The refusal names the area that owns the table, not just the table: two keys belong to Vinos
    // and two to Productos. Texts are compared whole, accents included, so a change of wording in
    // the shell has to be repeated here.
    void tablas_auxiliares_rechazadas_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("uvas") << "Desplegable_variedades_de_uva"
                              << "No tiene permiso para modificar Vinos y por lo tanto no puede crear, modificar o "
                                 "eliminar las Variedades de uvas.";
        QTest::newRow("movimientos") << "Desplegable_tipo_movimientos_vinos"
                                     << "No tiene permiso para modificar Vinos y por lo tanto no puede crear, "
                                        "modificar o eliminar los Tipos de movimientos del almacén.";
        QTest::newRow("unidades") << "Desplegable_unidades_productos"
                                  << "No tiene permiso para modificar Productos y por lo tanto no puede crear, "
                                     "modificar o eliminar las Unidades de medida de productos.";
        QTest::newRow("familias") << "Desplegable_familias_productos"
                                  << "No tiene permiso para modificar Productos y por lo tanto no puede crear, "
                                     "modificar o eliminar las Familias de productos.";
        QTest::newRow("familias proveedores")
            << "Desplegable_familias_proveedores"
            << "No tiene permiso para modificar Proveedores y por lo tanto no puede crear, modificar o eliminar las "
               "Familias de proveedores.";
        QTest::newRow("recetas") << "Desplegable_clasificacion_recetas_base"
                                 << "No tiene permiso para modificar Recetas Base y por lo tanto no puede crear, "
                                    "modificar o eliminar las Clasificaciones de Recetas Base.";
        QTest::newRow("fichas") << "Desplegable_clasificacion_fichas"
                                << "No tiene permiso para modificar Fichas de Producción y por lo tanto no puede "
                                   "crear, modificar o eliminar las Clasificaciones de Fichas de Producción.";
    }
    void tablas_auxiliares_rechazadas() {
        QFETCH(QString, clave);
        QFETCH(QString, mensaje);
        // Permisos_M is shared global state. Filling it here makes the row independent of what
        // start-up or an earlier row left in it.
        acceso::Permisos_M.fill(false);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        mdi()->item("Toolbar1:" + clave)->trigger();
        // One request in total means the refusal was not followed by the table dialog. QCOMPARE
        // returns on failure, so first() below is not reached with an empty list.
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas().first().texto, mensaje);
        QCOMPARE(g.pedidas().first().titulo, QString("Menús desplegables"));
        QCOMPARE(g.pedidas().first().icono, Icono::Informacion);
        QCOMPARE(g.pedidas().first().botones, Botones::Aceptar);
    }

    // The area column is the index into Permisos_M that has to grant the command: 0 for the two
    // wine tables, 2 for the two product ones, 5 for supplier families and 6 for both
    // classifications.
    void tablas_auxiliares_permitidas_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("uvas") << "Desplegable_variedades_de_uva" << 0 << "variedaduva" << "Variedades de Uva";
        QTest::newRow("movimientos") << "Desplegable_tipo_movimientos_vinos" << 0 << "Tipos_Movimientos"
                                     << "Tipos de movimientos del Almacén";
        QTest::newRow("unidades") << "Desplegable_unidades_productos" << 2 << "Unidades" << "Unidades";
        QTest::newRow("familias") << "Desplegable_familias_productos" << 2 << "Familia" << "Familias";
        QTest::newRow("familias proveedores") << "Desplegable_familias_proveedores" << 5 << "Familia_proveedor"
                                              << "Familias de Proveedores";
        QTest::newRow("recetas") << "Desplegable_clasificacion_recetas_base" << 6 << "Clasificaciones_RB"
                                 << "Clasificaciones de Recetas base";
        QTest::newRow("fichas") << "Desplegable_clasificacion_fichas" << 6 << "Clasificaciones"
                                << "Clasificaciones de Fichas de Producción";
    }
    void tablas_auxiliares_permitidas() {
        QFETCH(QString, clave);
        QFETCH(int, area);
        QFETCH(QString, tabla);
        QFETCH(QString, titulo);
        // Only the right of its own area counts.
        acceso::Permisos_M.fill(false);
        // For "unidades", only Permisos_M[2] is true. If the command looked at another index it
        // would be refused, and the request would be a message instead of the dialog.
        acceso::Permisos_M[area] = true;
        Guion g;
        g.responder("Modif_tabla", Boton::Aceptar);
        mdi()->item("Toolbar1:" + clave)->trigger();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas().first().titulo, titulo);
        QCOMPARE(g.pedidas().first().datos.value("Tabla_a_modificar").toString(), tabla);
        // Only the presence of a query is checked; its text can change without touching this test.
        QVERIFY(!g.pedidas().first().datos.value("SQL_tabla_a_modificar").toString().isEmpty());
    }

    // Triggering these two entries has to ask nothing. No answer is queued, and the list of
    // requests must stay empty.
    void caras_de_los_desplegables_no_hacen_nada() {
        Guion g;
        mdi()->item("Toolbar1:Modificar menús")->trigger();
        mdi()->item("Toolbar1:Contraseñas")->trigger();
        QVERIFY(g.pedidas().isEmpty());
    }

    // The first two rows reach the same page by different ways, the menu entry and the toolbar
    // button.
    void paginas_de_ayuda_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("pagina");
        QTest::newRow("contenidos") << "cont" << "Ayuda/index.htm";
        QTest::newRow("boton") << "Toolbar1:Ayuda" << "Ayuda/index.htm";
        QTest::newRow("fichas") << "crear_ficha_producción" << "Ayuda/pasos/fichas_produccion/index.htm";
        QTest::newRow("menus") << "crear_menu" << "Ayuda/pasos/menus/index.htm";
        QTest::newRow("cartas") << "crear_carta" << "Ayuda/pasos/cartas/index.htm";
    }
    void paginas_de_ayuda() {
        QFETCH(QString, control);
        QFETCH(QString, pagina);
        const QString ruta = entorno_->ruta(pagina);
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement. The folder has to be made first, because open does not create it.
        // Without the page the command would show a message, as pagina_de_ayuda_ausente checks.
        QFile(ruta).open(QIODevice::WriteOnly);
        Guion g;
        mdi()->item(control)->trigger();
        QCOMPARE(abiertas_, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath())});
    }

    // The help folder exists but holds no index.htm, so it is the missing page itself that brings
    // up the message, and the opener must not be called.
    void pagina_de_ayuda_ausente() {
        QDir().mkpath(entorno_->ruta("Ayuda"));
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        mdi()->item("cont")->trigger();
        QVERIFY(abiertas_.isEmpty());
        QCOMPARE(g.pedidas().first().texto, QString("No se encuentra el fichero"));
    }

    void calculadora() {
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        mdi()->item("calculadora")->trigger();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas().first().texto,
                 QString("No se ha encontrado ninguna calculadora instalada en este equipo."));
        QCOMPARE(g.pedidas().first().titulo, QString("Calculadora"));
        // Second round, with a program available. The name has to be in shell::calculadoras(), or
        // the launcher would not return it. The message count stays at 1 from the first round,
        // while lanzados_ reaches 2 because the failed attempt was recorded too.
        instalado_ = "galculator";
        mdi()->item("Toolbar1:Calculadora")->trigger();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(lanzados_.size(), 2);
        QCOMPARE(lanzados_.last(), shell::calculadoras());
    }

    void impresora() {
        Guion g;
        // One cancellation for each of the two triggers: the menu entry and the toolbar button
        // both have to ask for the printer dialog.
        g.cancelar("impresora").cancelar("impresora");
        mdi()->item("cambimp")->trigger();
        mdi()->item("Toolbar1:Cambiar impresora")->trigger();
        QCOMPARE(g.pedidas().size(), 2);
        QCOMPARE(g.pedidas().first().titulo, QString("Cambio de Impresora"));
        QCOMPARE(g.pedidas().first().datos.value("Flags").toInt(), 8);
    }

    void enlace_de_correo() {
        auto* correo = mdi()->findChild<QLabel*>("StatusBar1:9");
        auto* fecha = mdi()->findChild<QLabel*>("StatusBar1:7");
        QVERIFY(correo && fecha);
        QCOMPARE(correo->text(), shell::kCorreoContacto);
        QCOMPARE(correo->toolTip(), shell::kCorreoContacto);
        // The neighbouring panel is tried first, while abiertas_ is still empty, to show that the
        // link belongs to the mail panel and not to the whole status bar.
        QTest::mouseDClick(fecha, Qt::LeftButton);
        QVERIFY(abiertas_.isEmpty());
        QTest::mouseDClick(correo, Qt::LeftButton);
        QCOMPARE(abiertas_, QList<QUrl>{QUrl("mailto:" + shell::kCorreoContacto)});
        // No mail program answers: nothing is reported.
        Guion g;
        establecerAbridor([](const QUrl&) { return false; });
        QTest::mouseDClick(correo, Qt::LeftButton);
        QVERIFY(g.pedidas().isEmpty());
        // Puts back an opener that records, as init does.
        establecerAbridor([this](const QUrl& u) {
            abiertas_.append(u);
            return true;
        });
    }

    void acerca_de() {
        Guion g;
        mdi()->item("acerca")->trigger();
        auto* caja = qobject_cast<shell::AcercaDe*>(ventanaCargada("AcercaDe"));
        QVERIFY(caja && caja->isVisible());
        QCOMPARE(caja->windowTitle(), QString("Acerca de ..."));
        QCOMPARE(caja->titulo()->text(), QString("Versión Actual: 2.0.0"));
        // Not being modal lets the command be triggered again below while the box is still open.
        QVERIFY(!caja->isModal());
        mdi()->item("Toolbar1:Acerca de")->trigger();  // the same box again
        QCOMPARE(ventanaCargada("AcercaDe"), caja);
        g.responder("mensaje", Boton::Aceptar);
        caja->cmdSysInfo()->click();
        QCOMPARE(g.pedidas().size(), 1);
        QCOMPARE(g.pedidas().first().texto, QString("La información del sistema no está disponible en este momento"));
        QCOMPARE(g.pedidas().first().botones, Botones::Aceptar);
        QVERIFY(caja->isVisible());
        // With a program the launcher can return, the second click adds no message, so the count
        // stays at 1.
        instalado_ = "hardinfo";
        caja->cmdSysInfo()->click();
        QCOMPARE(g.pedidas().size(), 1);
    }

    void lista_de_ventanas() {
        // Two windows of their areas (the areas are not linked here): their titles are listed.
        for (const auto& [nombre, titulo] : {std::pair<QString, QString>{"vinos", " Vinos"}, {"Glosario", " Glosario de términos"}})
            MDI::registrarVentana(nombre, titulo.trimmed(), [nombre = nombre, titulo = titulo] {
                auto* w = new QWidget;
                w->setObjectName(nombre);
                w->setWindowTitle(titulo);
                return w;
            });
        // The opening order gives the numbers expected below: vinos becomes 1 and Glosario 2.
        mdi()->item("menu_vinos")->trigger();
        mdi()->item("menu_glosario")->trigger();
        auto* menu = mdi()->findChild<QMenu*>("vent");
        QVERIFY(menu);
        // Emitting the signal by hand runs what is connected to it without popping the menu up, so
        // the entries can be read straight away.
        emit menu->aboutToShow();
        QStringList textos;
        for (QAction* a : menu->actions()) textos << a->text();
        // The leading blank of the window title does not add a second space: " Vinos" in first
        // place gives "&1 Vinos".
        QVERIFY(textos.contains("&1 Vinos"));
        QVERIFY(textos.contains("&2 Glosario de términos"));
        for (QAction* a : menu->actions())
            if (a->text() == "&1 Vinos") a->trigger();
        // Glosario was opened last, so choosing the first entry has to bring vinos back to the
        // front.
        QCOMPARE(mdi()->area()->activeSubWindow()->widget()->objectName(), QString("vinos"));
    }

    void menus_emergentes_ocultos() {
        const QStringList menus{"opciones_fichas_paras",           "opciones_rb_paras",
                                "opciones_fichas_banquetes_paras", "opciones_menus_clasificaciones",
                                "opciones_cartas_clasificaciones", "opciones_recetas",
                                "opciones_fichas",                 "opciones_vinos",
                                "opciones_fichas_banquetes",       "opciones_menus",
                                "opciones_cartas"};
        for (const QString& m : menus) {
            QMenu* menu = mdi()->menuEmergente(m);
            // The null check comes first so that actions() is not called on a missing menu, and
            // the name is printed because the line alone would not tell which round failed.
            QVERIFY2(menu && menu->actions().size() == 2, qPrintable(m));
            QVERIFY(!menu->isVisible());
        }
        QCOMPARE(mdi()->item("ver_detalle_vino")->text(), QString("Ver detalle del Vino"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
PRUEBA_MAIN(PruebaComandos)
#include "prueba_comandos.moc"
