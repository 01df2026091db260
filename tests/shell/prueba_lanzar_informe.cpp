/*
 * Drives the report launcher end to end with Qt Test: start the program, print, then inspect the
 * window and the document it shows. Lanzar_informe opens a new preview window per print, while
 * Lanzar_DSR keeps filling one reusable viewer, and both go through the same failure messages.
 * Before each test, init rebuilds the environment, the database and the main window, since the
 * program keeps these in globals that outlive a test. Dialogs are answered by a Guion, which must
 * exist and hold its answers before the print that raises them.
 */
#include "apoyo_informes.h"
#include "entorno.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/informes/vista_previa.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "prueba_main.h"
#include "shell/globales.h"
#include "sheets/impresion_fichas.h"
#include "yield_tests/impresion_rendimiento.h"
#include "shell/informe.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "shell/mostrar_dsr.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>

using namespace plataforma;
using informes::TrabajoImpresion;
using informes::VistaPrevia;
using shell::MDI;

namespace {

// A report file of the kind the printing windows name: sheets with an optional title value.
const char* kListado = R"J({
  "titulo": "Listado de fichas",
  "datos": {"campos": "IDFICHA, NUMFICHA, NOMBREFICHA", "desde": "FICHASPRODUCCION", "donde": "IDFICHA <> -1",
            "orden": "NOMBREFICHA"},
  "cabecera_informe": {"elementos": [{"texto": "{$nombre_centro}", "x": 0, "y": 0, "ancho": 150, "alto": 6, "ocultar_si_vacio": true}]},
  "detalle": {"elementos": [{"campo": "NOMBREFICHA", "x": 0, "y": 0, "ancho": 150, "alto": 5}]}
})J";

// Keeps the document's own order, so comparing the result with a list checks the selection, the
// row count and the sorting in one go.
QStringList nombres(const informes::Documento& d) {
    QStringList r;
    for (const auto& e : d.elementosDe("NOMBREFICHA")) r << e.texto;
    return r;
}

}  // namespace

// The two print sequences and the viewer window.
class PruebaLanzarInforme : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;

    // A print returns either a bare preview or the viewer form that wraps one, depending on the
    // launcher used. Both are reduced to the preview here so the tests can read the document the
    // same way. A null or unrelated widget gives nullptr, and most callers dereference the result
    // directly.
    VistaPrevia* vista(QWidget* w) {
        if (auto* v = qobject_cast<VistaPrevia*>(w)) return v;
        if (auto* m = qobject_cast<shell::Mostrar_DSR*>(w)) return m->CRViewer1();
        return nullptr;
    }

private slots:
    void init() {
        // The main window is reached through static functions and would otherwise carry its child
        // windows over into the next test.
        MDI::descargar();
        entorno_ = std::make_unique<EntornoPrueba>();
        // A fixed screen size keeps the window measurements independent of the machine that runs
        // the tests.
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        apoyo::copiarInformes(entorno_->carpeta());
        // Saved as Listado.json, yet the tests ask for "Listado.rpt" and even "listado.RPT": the
        // launcher has to map the old extension to the JSON file and ignore case.
        QFile f(entorno_->ruta("informes/Listado.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kListado);
        f.close();
        const QString bd = entorno_->crearBaseDatosConDatos();
        apoyo::cargarDatosDisenos(bd, apoyo::crearFoto(entorno_->ruta("foto.png"), Qt::darkYellow));
        EntornoPrueba::ejecutarSql(bd, "DELETE FROM USUARIOS;");  // no log-in at start-up
        // Must come before shell::Main, which takes its database path from this setting; the
        // comparison of Ruta_base_datos below confirms it did.
        entorno_->apuntarBaseDatos(bd);
        Guion g;
        shell::Main();
        QVERIFY(MDI::existente());
        QCOMPARE(shell::Ruta_base_datos, bd);
        shell::Informe_en_ventana_principal = true;
    }
    // Qt Test runs this after a failed test as well, so a flag left false by sin_ventana_principal
    // does not reach the next one.
    void cleanup() {
        MDI::descargar();
        shell::Informe_en_ventana_principal = true;
    }

    void informe_en_una_ventana_hija_maximizada() {
        TrabajoImpresion t("listado.RPT", "LISTADO DE FICHAS");
        t.valor("nombre_centro", "Escuela de Cocina");
        QWidget* w = shell::Lanzar_informe(t);
        QVERIFY(w);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), MDI::existente()->area());
        QVERIFY(sub->isMaximized());
        QCOMPARE(sub->windowTitle(), QString("LISTADO DE FICHAS"));
        // The expected order follows Spanish collation without regard to case: Á sorts as A, so
        // ÁRBOL comes before Arroz, and Ñoquis falls between MERLUZA and SALSA. A comparison by
        // character code would push Á and Ñ to the end.
        QCOMPARE(nombres(vista(w)->documento()),
                 (QStringList{"ÁRBOL DE CHOCOLATE", "Arroz con leche", "MERLUZA EN SALSA VERDE", "Ñoquis de calabaza con queso",
                              "SALSA DE ÑORAS"}));
        QVERIFY(vista(w)->documento().contiene("Escuela de Cocina"));
        // Each print opens its own preview.
        QWidget* otra = shell::Lanzar_informe(t);
        QVERIFY(otra != w);
        QCOMPARE(MDI::existente()->ventanasHijas(), 2);
    }

    void nada_pasa_de_una_impresion_a_la_siguiente() {
        TrabajoImpresion primera("Listado.rpt", "PRIMERA");
        // Selection, formula and order are all set on the first job and absent from the second. If
        // any of them lingered, the second list would be short, ordered differently or headed by
        // the wrong name.
        primera.seleccion = "{FICHASPRODUCCION.IDFICHA}=2";
        // The value itself holds an apostrophe: only the outer quotes delimit it, and L'Escola
        // must come through whole.
        primera.formulaNombrada("nombre_centro='L'Escola'");
        primera.orden = "-{FICHASPRODUCCION.NUMFICHA}";
        QWidget* a = shell::Lanzar_informe(primera);
        QCOMPARE(nombres(vista(a)->documento()), QStringList{"MERLUZA EN SALSA VERDE"});
        QVERIFY(vista(a)->documento().contiene("L'Escola"));

        QWidget* b = shell::Lanzar_informe(TrabajoImpresion("Listado.rpt", "SEGUNDA"));
        const auto& d = vista(b)->documento();
        QCOMPARE(nombres(d), (QStringList{"ÁRBOL DE CHOCOLATE", "Arroz con leche", "MERLUZA EN SALSA VERDE", "Ñoquis de calabaza con queso",
                              "SALSA DE ÑORAS"}));
        QVERIFY(!d.contiene("L'Escola"));
        QCOMPARE(d.titulo, QString("SEGUNDA"));

        // The same holds for the designer prints.
        TrabajoImpresion x("Dsr_Ficha_produccion_Fotos", "Fotos");
        x.seleccion = "{FICHASPRODUCCION.IDFICHA}=1";
        x.formula(21, "Arbola").formula(22, "Escuela");
        shell::Lanzar_DSR(x);
        // The viewer is shared between these two prints, so leftovers are likelier here. Without
        // the selection all five sheets must return, and formula 21 must leave no element behind.
        QWidget* v = shell::Lanzar_DSR(TrabajoImpresion("Dsr_Ficha_produccion_Fotos", "Fotos"));
        const auto& dv = vista(v)->documento();
        QCOMPARE(dv.elementosDe("NOMBREFICHA").size(), 5);
        QVERIFY(dv.elementosDe("@21").isEmpty());
    }

    void sin_ventana_principal() {
        TrabajoImpresion t("Listado.rpt", "MENÚS");
        // The option on the call wins over the global flag, which init left true. The second print
        // below passes no option and so follows the flag, now false.
        QWidget* w = shell::Lanzar_informe(t, {.enVentanaPrincipal = false});
        QVERIFY(w);
        QVERIFY(!w->parentWidget());
        QVERIFY(w->isWindow() && w->isMaximized());
        QCOMPARE(w->windowTitle(), QString("MENÚS"));
        QCOMPARE(MDI::existente()->ventanasHijas(), 0);
        w->close();
        shell::Informe_en_ventana_principal = false;
        QWidget* w2 = shell::Lanzar_informe(t);
        QVERIFY(!w2->parentWidget());
        w2->close();
    }

    // Each text is the start of the expected message. The cases fail at different stages: finding
    // the report file, parsing the selection, and matching its fields against the report.
    void fallos_con_mensaje_data() {
        QTest::addColumn<QString>("informe");
        QTest::addColumn<QString>("seleccion");
        QTest::addColumn<QString>("texto");
        QTest::newRow("informe ausente") << "Informe_inexistente.rpt" << ""
                                         << "No se encuentra el informe «Informe_inexistente.rpt» en la carpeta de informes del programa.";
        QTest::newRow("seleccion mal escrita") << "Listado.rpt" << "{FICHASPRODUCCION.IDFICHA}="
                                               << "La fórmula de selección no es válida: la fórmula termina antes de tiempo";
        QTest::newRow("campo que no existe") << "Listado.rpt" << "{Glosario.Id}= 3"
                                             << "La fórmula de selección nombra el campo {Glosario.Id} que el informe "
                                                "«Listado.rpt» no tiene.";
    }
    void fallos_con_mensaje() {
        QFETCH(QString, informe);
        QFETCH(QString, seleccion);
        QFETCH(QString, texto);
        Guion g;
        // One answer for each of the two launches below, which must fail with the same message.
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        TrabajoImpresion t(informe, "X");
        t.seleccion = seleccion;
        QVERIFY(!shell::Lanzar_informe(t));
        QVERIFY(!shell::Lanzar_DSR(t));
        QCOMPARE(g.pedidas().size(), 2);
        for (const auto& p : g.pedidas()) {
            QVERIFY2(p.texto.startsWith(texto), qPrintable(p.texto));
            QCOMPARE(p.titulo, plataforma::kTituloInformes);
            QCOMPARE(p.icono, Icono::Exclamacion);
        }
        // A failed print must not leave an empty child window, nor take the main window down with
        // it.
        QCOMPARE(MDI::existente()->ventanasHijas(), 0);
        QVERIFY(MDI::existente()->isVisible());
    }

    // A print that the session refuses (its file changed since the log-in) is told as every
    // refused session is: the session's own message, titled as the log-in, not as a report that
    // could not be prepared.
    void sesion_rechazada() {
        const QString rechazo = "La base de datos en uso ya no es aquella en la que se inició la sesión. Inicie "
                                "sesión de nuevo.";
        // A guard that returns text refuses the session, and that text must reach the user
        // unchanged.
        establecerGuardaBD([&rechazo](const QString&, sqlite3*) { return rechazo; });
        Guion g;
        g.responder("mensaje", Boton::Aceptar).responder("mensaje", Boton::Aceptar);
        QVERIFY(!shell::Lanzar_informe(TrabajoImpresion("Listado.rpt", "X")));
        QVERIFY(!shell::Lanzar_DSR(TrabajoImpresion("Listado.rpt", "X")));
        establecerGuardaBD({});
        QCOMPARE(g.pedidas().size(), 2);
        for (const auto& p : g.pedidas()) {
            QCOMPARE(p.texto, rechazo);
            QCOMPARE(p.titulo, QString("Inicio de sesión"));
        }
        QCOMPARE(MDI::existente()->ventanasHijas(), 0);
    }

    void base_de_datos_ilegible() {
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        // Removed only after init has started the program on it, so the failure arises in the
        // print and not at start-up.
        QFile(shell::Ruta_base_datos).remove();
        QVERIFY(!shell::Lanzar_informe(TrabajoImpresion("Listado.rpt", "X")));
        QVERIFY(g.pedidas().first().texto.startsWith("No se puede leer la base de datos del informe «Listado.rpt»"));
    }

    void visor_creado_una_vez_y_reutilizado() {
        // Starting the program does not create the viewer; the first print does.
        QVERIFY(!Formulario_cargado("Mostrar_DSR"));
        TrabajoImpresion t = rendimiento::trabajoTest(1);
        t.formula(1, "Arbola").formula(2, "Escuela");
        QWidget* w = shell::Lanzar_DSR(t, {.maximizar = true, .alFrente = true});
        QVERIFY(w);
        // Form names are looked up without regard to case, hence the different spelling here.
        QVERIFY(Formulario_cargado("mostrar_dsr"));
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(sub && sub->isMaximized());
        QCOMPARE(w->windowTitle(), QString("Test de Rendimiento"));
        QCOMPARE(MDI::existente()->area()->activeSubWindow(), sub);
        QVERIFY(vista(w)->documento().contiene("COCOCHAS"));

        // A second layout replaces the report and the caption in the same window.
        TrabajoImpresion m("Dsr_Menu", "Menú de Degustación");
        m.seleccion = "{Menus.Idmenu}=1";
        m.formula(16, "ESP");
        m.subinforme("Vinos");
        QWidget* w2 = shell::Lanzar_DSR(m);
        QCOMPARE(w2, w);
        QCOMPARE(MDI::existente()->ventanasHijas(), 1);
        QCOMPARE(w->windowTitle(), QString("Menú de Degustación"));
        QVERIFY(vista(w)->documento().contiene("MENÚ DEGUSTACIÓN OTOÑO"));
        QVERIFY(!vista(w)->documento().contiene("Cocochas"));
        // Pages count from zero: a new report starts again at its first page.
        QCOMPARE(vista(w)->paginaActual(), 0);

        // A print that does not maximise keeps the state the user left.
        sub->showNormal();
        shell::Lanzar_DSR(m);
        QVERIFY(!sub->isMaximized());
        shell::Lanzar_DSR(m, {.maximizar = true});
        QVERIFY(sub->isMaximized());

        // Closed, the next print opens it anew, maximised.
        sub->close();
        // Closing only queues the deletion, so it is delivered here at once; otherwise the viewer
        // would still count as loaded. From this point w and sub must not be used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formulario_cargado("Mostrar_DSR"));
        QWidget* w3 = shell::Lanzar_DSR(m);
        QVERIFY(w3);
        QVERIFY(qobject_cast<QMdiSubWindow*>(w3->parentWidget())->isMaximized());
        QCOMPARE(w3->windowTitle(), QString("Menú de Degustación"));
    }

    void un_fallo_deja_el_visor_como_estaba() {
        TrabajoImpresion m("Dsr_Menu", "Menú de Degustación");
        m.seleccion = "{Menus.Idmenu}=1";
        QWidget* w = shell::Lanzar_DSR(m);
        Guion g;
        g.responder("mensaje", Boton::Aceptar);
        TrabajoImpresion mal("Dsr_Menu", "Otro");
        // The unclosed parenthesis makes the selection invalid. The viewer already shows a good
        // menu, and neither its caption nor its document may change, so the job has to be prepared
        // before the window is touched.
        mal.seleccion = "{Menus.Idmenu}=(1";
        QVERIFY(!shell::Lanzar_DSR(mal));
        QCOMPARE(w->windowTitle(), QString("Menú de Degustación"));
        QVERIFY(vista(w)->documento().contiene("MENÚ DEGUSTACIÓN OTOÑO"));
    }

    void el_visor_llena_la_ventana() {
        QWidget* w = shell::Lanzar_DSR(TrabajoImpresion("Dsr_Ficha_produccion_Etiquetas_2x7", "Etiquetas"));
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        // A maximised child takes its size from the area, so it is restored before being resized.
        sub->showNormal();
        for (const QSize s : {QSize(400, 300), QSize(900, 650), QSize(333, 777)}) {
            sub->resize(s);
            // Lets pending layout events run before the geometry is compared.
            QCoreApplication::processEvents();
            // The preview's geometry is relative to the form, so equality with the form's rect
            // means it starts at 0,0 and covers it entirely.
            QCOMPARE(vista(w)->geometry(), w->rect());
        }
        QCOMPARE(vista(w)->objectName(), QString("CRViewer1"));
    }

    void valores_por_defecto_del_programa() {
        shell::Simbolo_moneda = "$";
        TrabajoImpresion t("Dsr_Ficha_produccion_clasif_Vertical", "Fichas");
        t.seleccion = "{FICHASPRODUCCION.IDFICHA}=1";
        // Only the job is passed, never a currency, so the symbol in the printed cost can come
        // only from the global set above.
        fichas::ponerCostes(t);
        QWidget* w = shell::Lanzar_DSR(t);
        QVERIFY(vista(w)->documento().contiene("1,37 $"));  // the cost per portion, in the program's currency
        shell::Simbolo_moneda = "€";
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
PRUEBA_MAIN(PruebaLanzarInforme)
#include "prueba_lanzar_informe.moc"
