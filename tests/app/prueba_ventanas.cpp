// Every window of the program, at the smallest screen it accepts (1000 pixels wide): each entry
// of the main window's menus opens a real window or does its own command, and no window shows a
// text, a heading or a figure cut, a control clipped or two controls drawn over each other.
//
// RESTAURANTE_CAPTURAS=<folder> also saves a picture of every window, tab and dialog looked at
// (run under a virtual display with QT_QPA_PLATFORM=xcb to see them as on a desktop).
#include "sesion/perfil.h"
#include "shell/sesion_menus.h"
#include "arranque_programa.h"
#include "entorno.h"
#include "revisor.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/formato.h"
#include "platform/iconos.h"
#include "platform/programa.h"
#include "platform/progreso.h"
#include "platform/tipografia.h"
#include "prueba_main.h"
#include "platform/ventanas.h"
#include "queries/formulario_consulta.h"
#include "queries/ventana_condiciones.h"
#include "registro/formulario_registro.h"
#include "registro/lista_registros.h"
#include "shell/comandos.h"
#include "shell/dialogos.h"
#include "shell/preguntar_item.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>
#include <QSet>
#include <QSqlQuery>
#include <atomic>
#include <cctype>
#include <sqlite3.h>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

using namespace plataforma;
using shell::MDI;

namespace {
// The statements that read (SELECT) on every connection opened while the count is on.
std::atomic<int> g_lecturas{0};
int contarLectura(unsigned tipo, void*, void* p, void*) {
    if (tipo != SQLITE_TRACE_STMT) return 0;
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    while (sql && std::isspace(static_cast<unsigned char>(*sql))) ++sql;
    if (sql && sqlite3_strnicmp(sql, "SELECT", 6) == 0) ++g_lecturas;
    return 0;
}
int trazarLecturas(sqlite3* h, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, contarLectura, nullptr);
    return SQLITE_OK;
}
}  // namespace

namespace {

// The day the pictures show in the status bar (a long one: Wednesday, September).
const QDate kDiaCapturas(2025, 9, 24);

// The widest values the fields of the test data accept, stored where every window shows them:
// quantities of seven digits, prices of seven digits and two decimals, counts of their boxes'
// length, names of their full length.
const char* const kDatosAnchos = R"SQL(
UPDATE PRODUCTOS SET preciomediodecompra = 9999999.9999;
UPDATE FICHASPRODUCTO SET CANTIDAD = 9999999;
UPDATE RELACIONALFICHASPRODUCTOS SET cantidad = 9999999;
UPDATE PRODPRO SET costo = 9999999.9999;
UPDATE PROVVINO SET costo = 9999999.9999;
UPDATE Vinos SET preciocosto = 9999999.9999, precioventa = 9999999.99, numbotellas = 9999999999;
UPDATE Almacen_vinos SET Cantidad = 9999999, Precio_costo = 9999999.9999, Precio_venta = 9999999.99;
DELETE FROM Test_rendimiento WHERE Id = 2;
UPDATE Test_rendimiento SET Peso_bruto_cant = 9999999, Peso_perdida_cant = 2999999.7;
UPDATE Test_rendimiento_aplicacion SET Nombre_aplicacion = 'Medallones de solomillo para brocheta a la parrill'
    WHERE Orden = 1;
UPDATE Menus SET coste = 9999999, pax = 999;
UPDATE menus_fichas SET factorescandallo = 9999;
UPDATE vino_ficha_SOLV SET COEFICIENTE = 9999;
UPDATE Control_raciones_fichas SET Raciones_S1 = 9999999, Raciones_S2 = 9999999;
UPDATE Control_raciones SET Num_comensales = 999;
UPDATE Control_cubiertos SET Tipo_1_A = 999999999, Tipo_1_B = 999999999;
UPDATE FICHASPRODUCTO SET Para = 'ELABORACIÓN DE LA GUARNICIÓN DE TEMPORADA DEL DÍA' WHERE Para = 'SALSA';
)SQL";

// A picture's file name: the name with what a file name cannot hold made "_" (accented letters
// and Ñ kept).
QString nombreFichero(QString s) {
    static const QRegularExpression kNoLetras(R"([^\w]+)", QRegularExpression::UseUnicodePropertiesOption);
    s.replace(kNoLetras, "_");
    while (s.endsWith('_')) s.chop(1);
    return s;
}

// The titles of the tabs that hold `w` inside `ventana`, outermost first ("Pescados" for the
// "Generalidades" of the product window's fish tab).
QStringList pestanasQueContienen(const QWidget* w, const QWidget* ventana) {
    QStringList r;
    for (const QWidget* p = w; p && p != ventana; p = p->parentWidget()) {
        const QWidget* pila = p->parentWidget();
        auto* t = qobject_cast<const QTabWidget*>(pila ? pila->parentWidget() : nullptr);
        if (!t) continue;
        const int i = t->indexOf(const_cast<QWidget*>(p));
        if (i < 0) continue;
        QString titulo = t->tabText(i).remove('&');
        // Tabs of one title in one strip (the product window's category pages) by their place.
        for (int j = 0; j < t->count(); ++j)
            if (j != i && t->tabText(j).remove('&') == titulo) {
                titulo += QString(" (pestaña %1)").arg(i + 1);
                break;
            }
        r.prepend(titulo);
    }
    return r;
}

}  // namespace

class PruebaVentanas : public QObject, public Interlocutor {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QStringList defectos_;
    QList<Peticion> pedidas_;
    QString capturas_;
    QHash<QString, int> capturados_;  // pictures taken, by file name
    QTimer vigia_;
    QSet<QWidget*> vistos_;
    QPointer<QWidget> avanceVisto_;  // the progress window of the job running now, once looked at
    int abiertos_ = 0;  // program dialogs shown for real since the last look
    int lanzados_ = 0;  // other programs started (the calculator)
    bool elegirPrimero_ = false;
    QString contexto_;  // the window whose dialog is looked at, when several share its title

    static MDI* mdi() { return MDI::existente(); }
    // The record forms of the window `w` just opened (its own and those inside it), each with
    // its first load done.
    static QList<registro::Formulario_registro*> formulariosCargados(QWidget* w) {
        if (auto* r = qobject_cast<registro::Formulario_registro*>(w); r && r->Timer1()->isActive()) r->Timer1_Timer();
        QCoreApplication::processEvents();
        auto formularios = w->findChildren<registro::Formulario_registro*>();
        if (auto* r = qobject_cast<registro::Formulario_registro*>(w)) formularios.prepend(r);
        return formularios;
    }

    // The window of menu entry `control`, opened (or brought back) and loaded: its frame in the
    // main window's area; null when no window of that name opened.
    QMdiSubWindow* abrirEntrada(const QString& control, const QString& ventana) {
        mdi()->item(control)->trigger();
        QWidget* w = ventanaCargada(ventana);
        if (!w || w->objectName() != ventana) return nullptr;
        if (auto* r = qobject_cast<registro::Formulario_registro*>(w); r && r->Timer1()->isActive()) r->Timer1_Timer();
        return qobject_cast<QMdiSubWindow*>(w->parentWidget());
    }
    static void columnasEntrada() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("titulo");
    }

    // The first load of `w` and of the windows it holds (each window's "Timer1", 200 ms after it
    // opens), waited for however long a busy machine makes it: what is looked at and pictured
    // never depends on whether it had run. False when it never ran.
    static bool esperarPrimeraCarga(QWidget* w) {
        const auto pendiente = [w] {
            for (QTimer* t : w->findChildren<QTimer*>("Timer1"))
                if (t->isActive()) return true;
            return false;
        };
        QElapsedTimer reloj;
        reloj.start();
        while (pendiente() && reloj.elapsed() < 60000) QTest::qWait(10);
        return !pendiente();
    }

    // Closes every child window, unsaved changes dropped.
    void cerrarVentanas() {
        for (QMdiSubWindow* s : mdi()->area()->subWindowList()) s->close();
        QCoreApplication::processEvents();
        QCOMPARE(mdi()->ventanasHijas(), 0);
    }

    // A picture of `w` named after `nombre`; a second picture of the same name (tabs of one
    // title in two places) is numbered rather than written over the first.
    void capturar(QWidget* w, const QString& nombre) {
        if (capturas_.isEmpty()) return;
        // Each window in the picture as its first load leaves it, however long the machine takes.
        if (!esperarPrimeraCarga(w)) {
            defectos_ << nombre + ": la primera carga no llega a hacerse; no se guarda su imagen";
            return;
        }
        QString fichero = nombreFichero(nombre);
        if (const int n = ++capturados_[fichero]; n > 1) fichero += QString("_%1").arg(n);
        // The test's own folder, named anew on each run, is pictured under one name, and the
        // status bar's clock and date at one time and day, so that the pictures of two runs are
        // alike, on any day and in any time zone. The clock is held meanwhile: its one-second
        // timer would write the real time back while the window waits to become active, however
        // long that takes.
        QTimer* reloj = mdi() ? mdi()->findChild<QTimer*>("StatusBar1:reloj") : nullptr;
        const bool andaba = reloj && reloj->isActive();
        if (andaba) reloj->stop();
        QList<std::pair<QLabel*, QString>> rutas;
        for (QLabel* l : w->findChildren<QLabel*>()) {
            QString igual = QString(l->text()).replace(entorno_->carpeta(), "/tmp/Restaurante-prueba");
            if (l->objectName() == "StatusBar1:8") igual = "12:00";
            if (l->objectName() == "StatusBar1:7") igual = "  " + FechaLarga(kDiaCapturas) + "  ";
            if (igual == l->text()) continue;
            rutas.append({l, l->text()});
            l->setText(igual);
        }
        if (activarComoAsentada(w->window(), nombre))
            w->grab().save(QDir(capturas_).filePath(fichero + ".png"));
        for (const auto& [l, texto] : rutas) l->setText(texto);
        if (andaba) reloj->start();
    }

    // Under a display server a window becomes active when the server says so, and only an active
    // window draws its focus frame, its text cursor and its selection in their own colours. So
    // that two runs picture the same state however busy the machine, `ventana` is brought to the
    // state it has when the server activates it once it has settled: the wait takes as long as
    // the server does (a window that never becomes active is a fault, and false), and what the
    // window did meanwhile (filled a list, dropped one down, placed its focus) never shows.
    bool activarComoAsentada(QWidget* ventana, const QString& nombre) {
        QWindow* sistema = ventana->windowHandle();
        if (!ventana->isActiveWindow() && !(sistema && sistema->isActive())) {
            ventana->activateWindow();
            if (!QTest::qWaitForWindowActive(ventana, 30000)) {
                defectos_ << nombre + ": la ventana no llega a activarse; no se guarda su imagen";
                return false;
            }
        }
        asentar();
        // A list dropped down before the server's word came keeps the program from taking the
        // window as active (it ignores activations while the list is open): taken as the server
        // says, as when its word comes first.
        if (!ventana->isActiveWindow() && sistema && sistema->isActive()) {
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QApplication::setActiveWindow(ventana);
            QT_WARNING_POP
        }
        // The focus where activating the settled window puts it: its own focus child, or else the
        // first control the Tab key reaches (a list shown only once filled has none before).
        if (QWidget* foco = QApplication::focusWidget(); !foco || (foco != ventana && !ventana->isAncestorOf(foco))) {
            QWidget* destino = ventana->focusWidget();
            for (QWidget* p = ventana->nextInFocusChain(); !destino && p && p != ventana; p = p->nextInFocusChain())
                if ((p->focusPolicy() & Qt::TabFocus) && p->isVisibleTo(ventana) && p->isEnabled() &&
                    ventana->isAncestorOf(p) && !p->focusProxy())
                    destino = p;
            if (destino) destino->setFocus(Qt::ActiveWindowFocusReason);
        }
        asentar();
        return ventana->isActiveWindow();
    }

    // Every event already due handled: the posted ones (a deferred first focus), then what they
    // set off (a box that selects its text on taking the focus).
    static void asentar() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The program's own icons: in an area window's title bar, and on every help button (never a
    // "?" written as text, nor a theme's icon).
    void iconos(QWidget* ventana, const QString& nombre, QWidget* marco) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(marco);
            sub && sub->windowIcon().pixmap(16).toImage() != icono("Programa").pixmap(16).toImage())
            defectos_ << nombre + ": la barra de título no muestra el icono del programa";
        const qint64 ayuda = icono("Ayuda").cacheKey();
        for (QAbstractButton* b : ventana->findChildren<QAbstractButton*>()) {
            if (b->text().trimmed() == "?") defectos_ << nombre + " › " + b->objectName() + ": un «?» escrito";
            const bool deAyuda = b->objectName().startsWith("Ayuda") || b->toolTip().contains("ayuda", Qt::CaseInsensitive);
            if (deAyuda && b->icon().cacheKey() != ayuda)
                defectos_ << nombre + " › " + b->objectName() + ": el botón de ayuda no lleva el icono de ayuda";
        }
        for (QAction* a : ventana->findChildren<QAction*>())
            if ((a->objectName() == "Ayuda" || a->objectName().endsWith(":Ayuda")) && a->icon().cacheKey() != ayuda)
                defectos_ << nombre + " › " + a->objectName() + ": el botón de ayuda no lleva el icono de ayuda";
    }

    // A query window: each of its questions answered (those that ask for something more are
    // cancelled at the question), and the answer looked at.
    void ejecutarConsultas(QWidget* w, QWidget* marco) {
        auto* f = qobject_cast<consultas::Formulario_consulta*>(w);
        if (!f) return;
        if (f->Timer1()->isActive()) f->Timer1_Timer();
        if (auto* c = qobject_cast<consultas::Ventana_condiciones*>(w)) {
            c->Ejecutar_consulta();
            revisar(w, w->windowTitle().trimmed() + " - todas", marco);
        }
        if (auto* c = qobject_cast<consultas::Consulta_predefinida*>(w)) {
            for (int i = 0; i < c->Consulta()->count(); ++i) {
                if (c->Consulta()->itemText(i).trimmed().isEmpty()) continue;
                c->Consulta()->setCurrentIndex(i);
                c->Ejecutar();
                revisar(w, w->windowTitle().trimmed() + " - " + c->Consulta()->itemText(i), marco);
            }
        }
    }

    // Looks at a window and each page of its tabs.
    void revisar(QWidget* ventana, const QString& nombre, QWidget* marco = nullptr) {
        // Looked at as its first load leaves it (a query window shows its count then).
        if (!esperarPrimeraCarga(ventana)) defectos_ << nombre + ": la primera carga no llega a hacerse";
        QCoreApplication::processEvents();
        // A list or grid lays out its items on a timer of its own: laid out now, so that what is
        // looked at and pictured never depends on whether that timer has run yet.
        for (QAbstractItemView* v : ventana->findChildren<QAbstractItemView*>()) v->doItemsLayout();
        defectos_ += revisor::defectos(marco ? marco : ventana, nombre);
        iconos(ventana, nombre, marco);
        capturar(marco ? marco : ventana, nombre);
        recorrerPestanas(ventana, [&](QTabWidget* t, int i) {
            const QString pagina = nombre + " - " + t->tabText(i).remove('&');
            defectos_ += revisor::defectos(t->widget(i), pagina);
            // The picture is named by the tabs that hold this one too.
            capturar(marco ? marco : ventana,
                     (QStringList{nombre} + pestanasQueContienen(t->widget(i), ventana)).join(" - "));
        });
    }

    // Shows in turn every tab of `ventana` but the one each tab widget shows, calling `mirar` on
    // each; a tab the record on screen does not show (the packing data of a sheet that is not
    // vacuum-packed) is shown too, as another record would show it. Each tab widget ends as it was.
    static void recorrerPestanas(QWidget* ventana, const std::function<void(QTabWidget*, int)>& mirar) {
        for (QTabWidget* t : ventana->findChildren<QTabWidget*>()) {
            if (!t->isVisibleTo(ventana)) continue;
            const int antes = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                if (i == antes) continue;
                const bool oculta = !t->isTabVisible(i);
                t->setTabVisible(i, true);
                t->setCurrentIndex(i);
                QCoreApplication::processEvents();
                mirar(t, i);
                if (oculta) t->setTabVisible(i, false);
            }
            t->setCurrentIndex(antes);
        }
    }

    // A modal window of the program shown during a command: looked at, then closed (cancelled).
    // A job's progress window is not: it is looked at as it first shows (pasoDeTrabajo).
    void vigilar() {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || vistos_.contains(m) || m == ventanaProgreso()) return;
        // A dialog that fills itself from a timer is looked at once it is filled.
        for (QTimer* t : m->findChildren<QTimer*>())
            if (t->objectName() == "Timer1" && t->isActive()) return;
        vistos_.insert(m);
        ++abiertos_;
        revisar(m, "Diálogo " + m->windowTitle().trimmed() + (contexto_.isEmpty() ? QString() : " (" + contexto_ + ")"));
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        else m->close();
    }

    // Each step of a job, passed on to its real window, which shows at the job's first step (the
    // program's delay set to nothing): the window is looked at and pictured once, as it first shows,
    // with that step's text and bar. What it shows never depends on when a look-out happened to
    // see it on a busy machine, nor whether the job lasted past the delay.
    void pasoDeTrabajo(const QString& titulo, const QString& texto, double fraccion) {
        mostrarVentanaProgreso(titulo, texto, fraccion);
        QWidget* v = ventanaProgreso();
        if (fraccion >= 1 || !v || !v->isVisible() || v == avanceVisto_) return;
        avanceVisto_ = v;
        revisar(v, "Diálogo " + v->windowTitle().trimmed() + (contexto_.isEmpty() ? QString() : " (" + contexto_ + ")"));
    }

    // The first query window of the menus, run on its first query, and printed: its frame and
    // that of the print preview (null when it does not open). The report definitions lie beside
    // the program while the query prints.
    QMdiSubWindow* imprimirPrimeraConsulta(QMdiSubWindow** marcoConsulta) {
        const shell::VentanaDelMenu* consulta = nullptr;
        for (const shell::VentanaDelMenu& v : shell::ventanasDelMenu())
            if (v.consulta && !consulta) consulta = &v;
        [&] { QVERIFY(consulta); }();
        if (!consulta) return nullptr;
        *marcoConsulta = abrirEntrada(consulta->control, consulta->ventana);
        auto* c = *marcoConsulta ? qobject_cast<consultas::Consulta_predefinida*>((*marcoConsulta)->widget()) : nullptr;
        [&] { QVERIFY(c); }();
        if (!c) return nullptr;
        if (c->Timer1()->isActive()) c->Timer1_Timer();
        for (int i = 0; i < c->Consulta()->count(); ++i)
            if (!c->Consulta()->itemText(i).trimmed().isEmpty()) {
                c->Consulta()->setCurrentIndex(i);
                break;
            }
        c->Ejecutar();
        QDir informes(entorno_->ruta("informes"));
        [&] { QVERIFY(informes.mkpath(".")); }();
        for (const QString& f : QDir(QStringLiteral(RUTA_INFORMES)).entryList({"*.json"}, QDir::Files))
            [&] { QVERIFY(QFile::copy(QDir(QStringLiteral(RUTA_INFORMES)).filePath(f), informes.filePath(f))); }();
        c->Imprimir();
        QCoreApplication::processEvents();
        [&] { QVERIFY(informes.removeRecursively()); }();
        QMdiSubWindow* vistaPrevia = nullptr;
        for (QMdiSubWindow* s : mdi()->area()->subWindowList())
            if (s != *marcoConsulta && s->widget()->objectName() == "Informe") vistaPrevia = s;
        return vistaPrevia;
    }

public:
    // The walk's answers: every message box No (Aceptar when it has only that button; Cancelar
    // when it offers neither), the program's own prompts
    // shown for real (and closed by the look-out), file and printer dialogs cancelled.
    Respuesta atender(const Peticion& p) override {
        pedidas_ << p;
        static const QStringList kAjenos{"mensaje",         "abrir_fichero", "guardar_fichero", "impresora",
                                         "imprimir",        "ubicacion_fichero", "InputBox"};
        if (!kAjenos.contains(p.tipo) && hayManejador(p.tipo)) {
            vistos_.clear();
            const Respuesta r = interlocutorReal()->atender(p);
            // A pick list looked at, then its first item chosen: the window it leads to opens.
            if (elegirPrimero_ && p.tipo == "Preguntar_item" && !p.lista.isEmpty()) return Respuesta::texto_(p.lista.first());
            return r;
        }
        if (p.tipo == "mensaje")
            return Respuesta::boton_(p.botones == Botones::Aceptar                                        ? Boton::Aceptar
                                     : p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar ? Boton::No
                                                                                                         : Boton::Cancelar);
        return Respuesta::cancelar();
    }

private slots:
    void initTestCase() {
        capturas_ = qEnvironmentVariable("RESTAURANTE_CAPTURAS");
        if (!capturas_.isEmpty()) QDir().mkpath(capturas_);
        shell::nombrarAplicacion();
        entorno_ = std::make_unique<EntornoPrueba>();
        // The dialog library lies beside the program.
        QVERIFY(QFile::copy(QStringLiteral(RUTA_QUORVEL), entorno_->ruta("libQuorvel.so")));
        establecerCarpetaPrograma(entorno_->carpeta());
        const QString bd = entorno_->crearBaseDatosConDatos();
        EntornoPrueba::ejecutarSql(bd, "DELETE FROM USUARIOS");  // the administrator: every right
        EntornoPrueba::ejecutarSql(bd, kDatosAnchos);
        entorno_->apuntarBaseDatos(bd);
        establecerMedidorPantalla([] { return QSize(1000, 768); });
        establecerTerminador([](int) {});
        establecerAbridor([this](const QUrl&) {
            ++lanzados_;
            return true;
        });
        shell::establecerLanzador([this](const QStringList& p) {
            ++lanzados_;
            return p.value(0);
        });
        QVERIFY(arrancarPrograma(this));
        establecerEsperaProgreso(0);
        establecerMostradorProgreso(
            [this](const QString& titulo, const QString& texto, double fraccion) { pasoDeTrabajo(titulo, texto, fraccion); });
        mdi()->setWindowState(Qt::WindowNoState);
        mdi()->setGeometry(0, 0, 1000, 768);
        QCoreApplication::processEvents();
        connect(&vigia_, &QTimer::timeout, this, &PruebaVentanas::vigilar);
        vigia_.start(5);
    }
    void init() { defectos_.clear(); }
    void cleanupTestCase() {
        vigia_.stop();
        establecerMostradorProgreso({});
        establecerEsperaProgreso(-1);
        instalarInterlocutor(interlocutorReal());
        MDI::descargar();
    }

    // The main window at 1000 and 1366 pixels: menus, toolbar and status bar whole.
    void ventana_principal_data() {
        QTest::addColumn<int>("ancho");
        QTest::newRow("1000") << 1000;
        QTest::newRow("1366") << 1366;
    }
    void ventana_principal() {
        QFETCH(int, ancho);
        mdi()->setGeometry(0, 0, ancho, 768);
        QCoreApplication::processEvents();
        QStringList d = revisor::defectos(mdi(), QString("Principal %1").arg(ancho));
        if (mdi()->item("Toolbar1:Ayuda")->icon().cacheKey() != icono("Ayuda").cacheKey())
            d << "Principal: el botón de ayuda no lleva el icono de ayuda";
        capturar(mdi(), QString("Principal %1").arg(ancho));
        mdi()->setGeometry(0, 0, 1000, 768);
        QVERIFY2(d.isEmpty(), qPrintable(d.join('\n')));
    }

    // Each area window of the menus, the real one: the second choice of its entry brings the same
    // window back, normal and in front.
    void ventanas_de_area_data() {
        columnasEntrada();
        QTest::newRow("vinos") << "menu_vinos" << "vinos" << "Vinos";
        QTest::newRow("bodegas") << "menu_bodega" << "Bodega" << "Bodegas";
        QTest::newRow("tes") << "menu_tes_e_infusiones" << "Tes_e_infusiones" << "Tes e Infusiones";
        QTest::newRow("productos") << "Menu_productos" << "Productos" << "Productos";
        QTest::newRow("test") << "Menu_test_rendimiento" << "Test_rendimiento" << "Test de rendimiento";
        QTest::newRow("proveedores") << "menu_proveedores" << "Proveedores" << "Proveedores";
        QTest::newRow("recetas") << "menu_recetas_base" << "Recetas_Base" << "Recetas Base";
        QTest::newRow("fichas") << "menu_fichas_de_produccion" << "Fichas_de_Produccion" << "Fichas de Producción";
        QTest::newRow("menus") << "menu_menus" << "Menus" << "Menús";
        QTest::newRow("cartas") << "menu_cartas" << "Cartas" << "Cartas";
        QTest::newRow("clientes") << "menu_clientes" << "Clientes" << "Clientes";
        QTest::newRow("cubiertos") << "menu_cubiertos" << "Control_cubiertos" << "Control de Cubiertos";
        QTest::newRow("raciones") << "menu_control_cartas" << "Control_raciones" << "Control de raciones de la Carta";
        QTest::newRow("fichas banquetes") << "menu_fichas_produccion_banquetes" << "Fichas_de_Produccion_banquetes"
                                          << "Fichas de Producción de banquetes";
        QTest::newRow("menus banquetes") << "menu_menus_banquetes" << "Menus_banquetes" << "Menús de banquetes";
        QTest::newRow("glosario") << "menu_glosario" << "Glosario" << "Glosario";
        QTest::newRow("usuarios") << "menu_usuarios" << "Usuarios" << "Usuarios";
        QTest::newRow("configuracion") << "Menu_configuracion" << "Configuracion" << "Configuración";
    }
    void ventanas_de_area() {
        QFETCH(QString, control);
        QFETCH(QString, ventana);
        QFETCH(QString, titulo);
        QMdiSubWindow* marco = abrirEntrada(control, ventana);
        QVERIFY(marco);
        QVERIFY2(marco->widget()->windowTitle().trimmed().startsWith(titulo), qPrintable(marco->windowTitle()));
        QCOMPARE(mdi()->ventanasHijas(), 1);
        // Another window in front, this one minimised: the second choice brings back the same one.
        mdi()->item("consulta_productos")->trigger();
        marco->showMinimized();
        QCOMPARE(abrirEntrada(control, ventana), marco);
        QCOMPARE(mdi()->ventanasHijas(), 2);
        QVERIFY(!marco->isMinimized());
        QCOMPARE(mdi()->area()->activeSubWindow(), marco);
        cerrarVentanas();
    }

    // The keyed lists of every registered window keep up through one mechanism: each window
    // opened, brought back to the front with the file unchanged, refills none; once another
    // copy committed to the file, bringing it back to the front (the MDI area's activation)
    // refills each of its lists, which still shows the entry it showed, by its key.
    void listas_al_dia_en_cada_ventana() {
        int ventanas = 0, listas = 0;
        QStringList vistas, fallos;
        for (const QString& nombre : MDI::ventanasRegistradas()) {
            QWidget* w = mdi()->abrirVentana(nombre);
            QVERIFY2(w, qPrintable(nombre));
            const QList<registro::Formulario_registro*> formularios = formulariosCargados(w);
            for (registro::Formulario_registro* f : formularios) {
                const QList<QComboBox*> suyas = registro::listasConFuente(f);
                if (suyas.isEmpty()) continue;
                ++ventanas;
                listas += int(suyas.size());
                vistas << QString("%1 (%2)").arg(nombre).arg(suyas.size());
                if (const int n = f->ponerListasAlDia(); n != 0)
                    fallos << QString("%1: %2 listas leídas de nuevo sin cambios").arg(nombre).arg(n);
                QVariantList claves;
                for (QComboBox* c : suyas) claves << registro::claveEnLista(c);
                EntornoPrueba::ejecutarSql(shell::Ruta_base_datos,
                                           "INSERT INTO CLIENTES (IdClientes, nombre) VALUES (99999, 'Otra copia');"
                                           "DELETE FROM CLIENTES WHERE IdClientes = 99999");
                auto* marco = qobject_cast<QMdiSubWindow*>(f->window() == mdi() ? w->parentWidget() : nullptr);
                QVERIFY2(marco, qPrintable(nombre));
                mdi()->area()->setActiveSubWindow(nullptr);
                mdi()->area()->setActiveSubWindow(marco);
                QCoreApplication::processEvents();
                if (const int n = f->ponerListasAlDia(); n != 0)
                    fallos << QString("%1: %2 listas no leídas de nuevo al volver").arg(nombre).arg(n);
                for (int i = 0; i < suyas.size(); ++i)
                    if (registro::claveEnLista(suyas[i]) != claves[i])
                        fallos << QString("%1: la lista %2 no muestra la misma entrada").arg(nombre, suyas[i]->objectName());
            }
            cerrarVentanas();
        }
        qInfo().noquote() << listas << "listas con clave en" << ventanas << "ventanas:" << vistas.join(", ");
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join('\n')));
        // The yield test's product, the menus' clients (both windows), the portion control's
        // carta, the winery, the product's unit and family, the supplier's family, the sheets'
        // classifications.
        QVERIFY2(listas >= 10, qPrintable(vistas.join(", ")));
    }

    // Every keyed list of every registered window drops down under its box with a scroll bar
    // once it holds more entries than it shows (a list of the sample's thousands of products
    // must be scrollable with the mouse, not only with the keys).
    void lista_larga_con_barra() {
        int comprobadas = 0, cortas = 0;
        QStringList sinBarra;
        for (const QString& nombre : MDI::ventanasRegistradas()) {
            QWidget* w = mdi()->abrirVentana(nombre);
            QVERIFY2(w, qPrintable(nombre));
            const QList<registro::Formulario_registro*> formularios = formulariosCargados(w);
            for (registro::Formulario_registro* f : formularios)
                for (QComboBox* c : registro::listasConFuente(f)) {
                    if (c->count() < 2) {
                        ++cortas;  // nothing to scroll to in the test's file
                        continue;
                    }
                    // Fewer entries shown than the list holds, whatever the test's file holds.
                    const int muestra = c->maxVisibleItems();
                    c->setMaxVisibleItems(1);
                    c->showPopup();
                    QCoreApplication::processEvents();
                    if (!c->view()->verticalScrollBar()->isVisible()) sinBarra << nombre + " " + c->objectName();
                    c->hidePopup();
                    c->setMaxVisibleItems(muestra);
                    ++comprobadas;
                }
        }
        qInfo("%d listas con origen comprobadas, %d pasadas por alto (una entrada o ninguna)", comprobadas, cortas);
        QVERIFY(comprobadas > 0);
        QVERIFY2(sinBarra.isEmpty(), qPrintable(sinBarra.join(", ")));
    }

    // A keyed list is read again only when its own tables may have changed: every registered
    // window with keyed lists is open; a save in the wine window (its table read by no such
    // list) reads no list of any window on the return to it (the engine's trace counts no
    // SELECT); a save in the product window reads the lists that offer the products, once each,
    // and no other; another program's commit, which may have changed any table, reads them all,
    // a list that several windows show once for all of them; so does another program's rename
    // of a product followed by a commit of the program that changed nothing in the file (a
    // delete of no row), and every list of the products then shows the new name.
    void lista_solo_si_cambia_su_tabla() {
        struct Vista {
            QString nombre;
            registro::Formulario_registro* f;
            QList<QComboBox*> listas;
        };
        QList<Vista> vistas;
        registro::Formulario_registro* vinos = nullptr;
        registro::Formulario_registro* productos = nullptr;
        for (const QString& nombre : MDI::ventanasRegistradas()) {
            QWidget* w = mdi()->abrirVentana(nombre);
            QVERIFY2(w, qPrintable(nombre));
            const QList<registro::Formulario_registro*> formularios = formulariosCargados(w);
            for (registro::Formulario_registro* f : formularios) {
                const QString tabla = f->descripcion().tabla.toUpper();
                if (tabla == "VINOS" && !vinos) vinos = f;
                if (tabla == "PRODUCTOS" && !productos) productos = f;
                if (const QList<QComboBox*> suyas = registro::listasConFuente(f); !suyas.isEmpty())
                    vistas.append({nombre, f, suyas});
            }
        }
        QVERIFY(vinos && productos);
        QVERIFY(!vistas.isEmpty());
        // The lists that offer the products: every named product, and nothing else.
        QSet<QString> nombresProductos;
        {
            ConexionBD bd(shell::Ruta_base_datos, true);
            QSqlQuery q = bd.consulta("SELECT PRODUCTO FROM PRODUCTOS WHERE PRODUCTO <> ''");
            while (q.next()) nombresProductos << q.value(0).toString();
        }
        const auto deProductos = [&](QComboBox* c) {
            if (c->count() - 1 != nombresProductos.size()) return false;
            for (int i = 1; i < c->count(); ++i)
                if (!nombresProductos.contains(c->itemText(i))) return false;
            return true;
        };
        int listasProductos = 0, listas = 0;
        QList<QComboBox*> conProductos;
        for (const Vista& v : std::as_const(vistas)) {
            listas += int(v.listas.size());
            for (QComboBox* c : v.listas)
                if (deProductos(c)) conProductos << c;
            QCOMPARE(v.f->ponerListasAlDia(), 0);
        }
        listasProductos = int(conProductos.size());
        QVERIFY(listasProductos >= 1);

        cerrarConexionesLibres();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(trazarLecturas));
        struct Caso {
            const char* que;
            std::function<void()> hacer;
            bool todas;  // every list read again; otherwise only the product lists
            bool productos;
            QString nombreNuevo = {};  // a product's new name, which every product list then shows
        };
        qint64 idRenombrado = 0;
        QString renombrado;
        {
            ConexionBD bd(shell::Ruta_base_datos, true);
            QSqlQuery q = bd.consulta("SELECT IDPRODUCTO, PRODUCTO FROM PRODUCTOS WHERE PRODUCTO <> '' "
                                      "ORDER BY IDPRODUCTO LIMIT 1");
            QVERIFY(q.next());
            idRenombrado = q.value(0).toLongLong();
            renombrado = q.value(1).toString() + " RENOMBRADO";
        }
        const QList<Caso> casos{
            {"un vino guardado en su ventana", [&] {
                 vinos->establecerModificado(true);
                 QVERIFY(vinos->Guardar_registro(true));
             }, false, false},
            {"un producto guardado en su ventana", [&] {
                 productos->establecerModificado(true);
                 QVERIFY(productos->Guardar_registro(true));
             }, false, true},
            {"un vino añadido y borrado por otro programa", [] {
                 EntornoPrueba::ejecutarSql(shell::Ruta_base_datos,
                                            "INSERT INTO Vinos (Idvino, nombre) VALUES (99999, 'Otro programa');"
                                            "DELETE FROM Vinos WHERE Idvino = 99999");
             }, true, false},
            {"un producto renombrado por otro programa y un borrado de nada del programa", [&] {
                 EntornoPrueba::ejecutarSql(shell::Ruta_base_datos,
                                            QString("UPDATE Productos SET Producto = Producto || ' RENOMBRADO' "
                                                    "WHERE IdProducto = %1")
                                                .arg(idRenombrado));
                 ConexionBD bd(shell::Ruta_base_datos);
                 QCOMPARE(bd.ejecutar("DELETE FROM Vinos WHERE Idvino = ?", {-1}), 0);
             }, true, false, renombrado},
        };
        QStringList fallos;
        // The file's change counter (its header's), moved by every commit.
        const auto contador = [] {
            QFile f(shell::Ruta_base_datos);
            return f.open(QIODevice::ReadOnly) && f.seek(24) ? f.read(4) : QByteArray();
        };
        int compartidas = 0;
        for (const Caso& caso : casos) {
            const QByteArray antes = contador();
            caso.hacer();
            QVERIFY2(contador() != antes, caso.que);
            int leidasProductos = 0;
            // One list shown by several windows of one table (the clients of "Menús" and "Menús
            // de banquetes"), each window showing only it: read once for all of them.
            QHash<QString, int> lecturasCompartida, ventanasCompartida;
            for (const Vista& v : std::as_const(vistas)) {
                int esperadas = 0;
                for (QComboBox* c : v.listas) esperadas += caso.todas || (caso.productos && deProductos(c)) ? 1 : 0;
                g_lecturas = 0;
                const int n = v.f->ponerListasAlDia();
                const int lecturas = g_lecturas;
                if (caso.productos) leidasProductos += lecturas;
                if (v.listas.size() == 1) {
                    // The same list: the same table, the same field, the same entries and keys.
                    QString clave = v.f->descripcion().tabla.toUpper() + "/" + v.listas[0]->objectName();
                    for (int i = 0; i < v.listas[0]->count(); ++i)
                        clave += "|" + v.listas[0]->itemText(i) + "=" + v.listas[0]->itemData(i, Qt::UserRole).toString();
                    lecturasCompartida[clave] += lecturas;
                    ++ventanasCompartida[clave];
                }
                if (n != esperadas || (esperadas == 0 && lecturas != 0))
                    fallos << QString("%1, %2: %3 listas leídas de nuevo (%4 lecturas), %5 esperadas")
                                  .arg(caso.que, v.nombre)
                                  .arg(n)
                                  .arg(lecturas)
                                  .arg(esperadas);
            }
            for (auto it = ventanasCompartida.cbegin(); it != ventanasCompartida.cend(); ++it)
                if (it.value() > 1 && caso.todas) {
                    ++compartidas;
                    if (lecturasCompartida.value(it.key()) != 1)
                        fallos << QString("%1: la lista %2 de %3 ventanas leída %4 veces")
                                      .arg(caso.que, it.key().section('|', 0, 0))
                                      .arg(it.value())
                                      .arg(lecturasCompartida.value(it.key()));
                }
            if (!caso.nombreNuevo.isEmpty())
                for (QComboBox* c : std::as_const(conProductos))
                    if (c->findText(caso.nombreNuevo) < 0)
                        fallos << QString("%1: la lista %2 no muestra «%3»").arg(caso.que, c->objectName(), caso.nombreNuevo);
            if (caso.productos && leidasProductos != listasProductos)
                fallos << QString("%1: %2 lecturas para %3 listas de productos")
                              .arg(caso.que)
                              .arg(leidasProductos)
                              .arg(listasProductos);
        }
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(trazarLecturas));
        cerrarConexionesLibres();
        cerrarVentanas();
        qInfo().noquote() << casos.size() << "casos," << vistas.size() << "ventanas," << listas << "listas con clave,"
                          << listasProductos << "de productos," << compartidas << "compartidas," << fallos.size()
                          << "fallos";
        for (const QString& f : std::as_const(fallos)) qInfo().noquote() << f;
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join('\n')));
        QVERIFY(compartidas >= 1);
    }

    // Every window of the menus (the banquet windows included) opens inside the work area of a
    // maximised main window on a 1366 × 768 screen: its frame no larger than the area and placed
    // inside it, so that its totals and buttons are in view.
    void cabe_en_pantalla_pequena() {
        mdi()->setGeometry(0, 0, 1366, 768);
        QCoreApplication::processEvents();
        const QRect area(QPoint(0, 0), mdi()->area()->viewport()->size());
        QStringList fuera;
        for (const shell::VentanaDelMenu& v : shell::ventanasDelMenu()) {
            QMdiSubWindow* marco = abrirEntrada(v.control, v.ventana);
            if (!marco) {
                fuera << v.control + ": no se abre";
                continue;
            }
            QCoreApplication::processEvents();
            const QRect r = marco->geometry();
            if (!area.contains(r))
                fuera << QString("%1: %2 × %3 en (%4, %5); el área de trabajo mide %6 × %7")
                             .arg(v.ventana)
                             .arg(r.width())
                             .arg(r.height())
                             .arg(r.x())
                             .arg(r.y())
                             .arg(area.width())
                             .arg(area.height());
            cerrarVentanas();
        }
        mdi()->setGeometry(0, 0, 1000, 768);
        QCoreApplication::processEvents();
        QVERIFY2(fuera.isEmpty(), qPrintable(fuera.join('\n')));
    }

    // Every window the main window can open, on a 1366 × 768 screen whose desktop keeps a 40 px
    // panel (a maximised main window of 1366 × 698 under its title bar): each control it shows, on
    // each of its tabs, lies whole inside the part of the work area that is in view, and so does
    // its frame with its borders (a window clipped by the area, or a row pushed out of its frame,
    // would hide controls; a frame past the area's edge hides a border behind a scroll bar).
    void cabe_en_escritorio_con_panel() {
        mdi()->setGeometry(0, 0, 1366, 698);
        QCoreApplication::processEvents();
        QWidget* vista = mdi()->area()->viewport();
        const QStringList ventanas = MDI::ventanasRegistradas();
        QVERIFY(ventanas.size() > 20);
        QStringList fuera;
        // The leaves `raiz` shows that are not whole in view: each one's rectangle must lie inside
        // every widget that holds it, up to the work area's viewport. A list or grid counts as one
        // control (what it holds scrolls).
        const auto mirar = [&](QWidget* raiz, const QString& nombre) {
            QStringList cortados;
            for (QWidget* c : raiz->findChildren<QWidget*>()) {
                if (!c->isVisible() || c->isWindow()) continue;
                bool dentroDeLista = false, hoja = true;
                for (QWidget* p = c->parentWidget(); p && p != vista; p = p->parentWidget())
                    if (qobject_cast<QAbstractScrollArea*>(p)) dentroDeLista = true;
                if (dentroDeLista) continue;
                if (!qobject_cast<QAbstractScrollArea*>(c))
                    for (QWidget* h : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                        if (h->isVisible() && !h->isWindow()) hoja = false;
                if (!hoja) continue;
                const QRect r(c->mapTo(vista, QPoint(0, 0)), c->size());
                bool visible = vista->rect().contains(r);
                for (QWidget* p = c->parentWidget(); visible && p && p != vista; p = p->parentWidget())
                    visible = QRect(p->mapTo(vista, QPoint(0, 0)), p->size()).contains(r);
                if (!visible)
                    cortados << QString("%1 › %2 (%3) en (%4, %5) %6 × %7")
                                    .arg(nombre, c->objectName(), QString::fromLatin1(c->metaObject()->className()))
                                    .arg(r.x())
                                    .arg(r.y())
                                    .arg(r.width())
                                    .arg(r.height());
            }
            return cortados;
        };
        for (const QString& nombre : ventanas) {
            QWidget* w = mdi()->abrirVentana(nombre);
            if (!w) {
                fuera << nombre + ": no se abre";
                continue;
            }
            if (auto* r = qobject_cast<registro::Formulario_registro*>(w); r && r->Timer1()->isActive()) r->Timer1_Timer();
            if (auto* c = qobject_cast<consultas::Formulario_consulta*>(w); c && c->Timer1()->isActive()) c->Timer1_Timer();
            // Any other window's first load (the carta's portion control fills its grid from
            // its own timer) has run before the window is looked at and pictured.
            if (!esperarPrimeraCarga(w)) fuera << nombre + ": la primera carga no llega a hacerse";
            QCoreApplication::processEvents();
            QWidget* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
            const QString titulo = w->objectName();
            // The frame itself, its borders included, inside the work area: a frame past the
            // area's edge hides that border and makes the area grow a scroll bar.
            if (marco != w) {
                const QRect r(marco->mapTo(vista, QPoint(0, 0)), marco->size());
                if (!vista->rect().contains(r))
                    fuera << QString("%1: el marco de %2 × %3 en (%4, %5) sale del área de trabajo de %6 × %7")
                                 .arg(titulo)
                                 .arg(r.width())
                                 .arg(r.height())
                                 .arg(r.x())
                                 .arg(r.y())
                                 .arg(vista->width())
                                 .arg(vista->height());
            }
            fuera << mirar(marco, titulo);
            capturar(mdi(), "Escritorio con panel - " + titulo);
            recorrerPestanas(w, [&](QTabWidget* t, int i) {
                fuera << mirar(t->widget(i), titulo + " - " + t->tabText(i).remove('&'));
            });
            cerrarVentanas();
        }
        fuera += defectos_;  // a window pictured that never became active
        const QSize area = vista->size();
        mdi()->setGeometry(0, 0, 1000, 768);
        QCoreApplication::processEvents();
        for (const QString& f : fuera) qWarning().noquote() << f;
        QVERIFY2(fuera.isEmpty(), qPrintable(QString("%1 controles o marcos fuera de un área de trabajo de %2 × %3 (arriba)")
                                                 .arg(fuera.size())
                                                 .arg(area.width())
                                                 .arg(area.height())));
    }

    // Every registered window, opened while a query window and the print preview of its result
    // are open in a maximised main window of 1366 × 698 (the area places a new window beside
    // those, lower and to the right), lies whole inside the work area in view: its frame with its
    // borders, also after its first load.
    void ventana_entera_junto_a_otras() {
        mdi()->setGeometry(0, 0, 1366, 698);
        QCoreApplication::processEvents();
        QWidget* vista = mdi()->area()->viewport();
        // The first query window of the menus, run on its first query, and its print preview.
        QMdiSubWindow* marcoConsulta = nullptr;
        QMdiSubWindow* vistaPrevia = imprimirPrimeraConsulta(&marcoConsulta);
        if (QTest::currentTestFailed()) return;
        const QString consulta = marcoConsulta->widget()->objectName();
        QVERIFY2(vistaPrevia, "la consulta no abre su vista previa");
        const QList<QMdiSubWindow*> abiertas = mdi()->area()->subWindowList();
        QStringList fuera;
        int vistas = 0;
        for (const QString& nombre : MDI::ventanasRegistradas()) {
            if (ventanaCargada(nombre)) continue;  // the query window itself
            // The preview in front, maximised, as the print leaves it.
            mdi()->area()->setActiveSubWindow(vistaPrevia);
            vistaPrevia->showMaximized();
            QCoreApplication::processEvents();
            QWidget* w = mdi()->abrirVentana(nombre);
            if (!w) {
                fuera << nombre + ": no se abre";
                continue;
            }
            ++vistas;
            auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            QCoreApplication::processEvents();
            if (!esperarPrimeraCarga(w)) fuera << nombre + ": la primera carga no llega a hacerse";
            QCoreApplication::processEvents();
            if (!marco) {
                fuera << nombre + ": no es una ventana del área de trabajo";
            } else if (const QRect dentro(w->mapTo(marco, QPoint(0, 0)), w->size()); !marco->contentsRect().contains(dentro)) {
                // A frame of fixed size made while the area showed it maximised, without its title
                // bar and borders, would cut the window's bottom rows off.
                fuera << QString("%1: la ventana de %2 × %3 no cabe en su marco de %4 × %5")
                             .arg(nombre)
                             .arg(w->width())
                             .arg(w->height())
                             .arg(marco->width())
                             .arg(marco->height());
            } else if (const QRect r(marco->mapTo(vista, QPoint(0, 0)), marco->size()); !vista->rect().contains(r)) {
                fuera << QString("%1: el marco de %2 × %3 en (%4, %5) sale del área de trabajo de %6 × %7")
                             .arg(nombre)
                             .arg(r.width())
                             .arg(r.height())
                             .arg(r.x())
                             .arg(r.y())
                             .arg(vista->width())
                             .arg(vista->height());
            }
            capturar(mdi(), "Junto a otras - " + nombre);
            // Every window it opened goes; the query window and the preview stay.
            for (QMdiSubWindow* s : mdi()->area()->subWindowList())
                if (!abiertas.contains(s)) s->close();
            QCoreApplication::processEvents();
        }
        cerrarVentanas();
        mdi()->setGeometry(0, 0, 1000, 768);
        QCoreApplication::processEvents();
        qInfo().noquote() << vistas << "ventanas abiertas junto a" << consulta << "y su vista previa,"
                          << fuera.size() << "fuera del área";
        QVERIFY(vistas > 20);
        QVERIFY2(fuera.isEmpty(), qPrintable(fuera.join('\n')));
    }

    // The progress window of a job is pictured as the job's first step shows it, whatever the
    // machine's load: the query print's, printed twice, each time into a folder of its own, gives
    // the same files, one at least.
    void ventana_de_avance_retratada() {
        const QString antes = capturas_;
        const QHash<QString, int> capturados = capturados_;
        QList<QDir> carpetas;
        QTemporaryDir raiz;
        QVERIFY(raiz.isValid());
        for (int i = 0; i < 2; ++i) {
            capturas_ = raiz.filePath(QString::number(i));
            QVERIFY(QDir().mkpath(capturas_));
            carpetas << QDir(capturas_);
            capturados_.clear();
            QMdiSubWindow* marco = nullptr;
            QMdiSubWindow* vistaPrevia = imprimirPrimeraConsulta(&marco);
            capturas_ = antes;
            capturados_ = capturados;
            if (QTest::currentTestFailed()) return;
            QVERIFY2(vistaPrevia, "la consulta no abre su vista previa");
            cerrarVentanas();
        }
        const QStringList imagenes = carpetas[0].entryList({"*.png"}, QDir::Files, QDir::Name);
        QVERIFY2(!imagenes.isEmpty(), "la ventana de avance de la impresión no se ha retratado");
        QCOMPARE(carpetas[1].entryList({"*.png"}, QDir::Files, QDir::Name), imagenes);
        for (const QString& f : imagenes) {
            QFile a(carpetas[0].filePath(f)), b(carpetas[1].filePath(f));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(f + " cambia de una impresión a otra"));
        }
        qInfo().noquote() << "Imágenes de la impresión:" << imagenes.join(", ");
        for (const QString& d : defectos_) qWarning().noquote() << d;
        QVERIFY2(defectos_.isEmpty(), qPrintable(QString("%1 defectos (arriba)").arg(defectos_.size())));
    }

    // The query windows open 120 twips from the top left corner, and come back there.
    void ventanas_de_consulta_data() {
        columnasEntrada();
        QTest::newRow("productos") << "consulta_productos" << "Cs_Productos" << " Consulta de Productos";
        QTest::newRow("proveedores") << "consulta_proveedores" << "Cs_Proveedores" << " Consulta de Proveedores";
        QTest::newRow("recetas") << "consulta_recetas_base" << "Cs_Recetas_base" << " Consulta de Recetas base";
        QTest::newRow("fichas") << "consulta_fichas_de_produccion" << "Cs_Fichas_de_produccion"
                                << " Consulta de Fichas de Producción";
        QTest::newRow("menus") << "consulta_menus" << "Cs_Menus" << " Consulta de Menús de Degustación";
        QTest::newRow("cartas") << "consulta_cartas" << "Cs_Cartas" << " Consulta de Cartas";
        QTest::newRow("clientes") << "consulta_clientes" << "Cs_Clientes" << " Consulta de Clientes";
        QTest::newRow("vinos") << "consulta_vinos" << "Cs_Vinos" << " Consulta de Vinos";
    }
    void ventanas_de_consulta() {
        QFETCH(QString, control);
        QFETCH(QString, ventana);
        QFETCH(QString, titulo);
        QMdiSubWindow* marco = abrirEntrada(control, ventana);
        QVERIFY(marco);
        QCOMPARE(marco->widget()->windowTitle(), titulo);
        QCOMPARE(marco->pos(), QPoint(8, 8));  // 120, 120 twips
        marco->move(200, 150);
        QCOMPARE(abrirEntrada(control, ventana), marco);
        QCOMPARE(marco->pos(), QPoint(8, 8));
        cerrarVentanas();
    }

    // The prompts of the dialog library, the pick lists and the log-in, each with the longest
    // texts the program gives it.
    void dialogos() {
        abiertos_ = 0;
        shell::Preguntar_Texto("Paso 2/4 - Crear nuevo Producto", "A continuación, introduzca el Nombre del Producto:", 40);
        shell::Preguntar_Texto("Guardar Receta base como ...",
                               "Mediante esta opción, se generará una copia exacta de la Receta Base que se está "
                               "visualizando en pantalla.\n\nIntroduzca el nombre de la Receta Base que se va a generar:",
                               150);
        shell::Preguntar_Fecha("Búsqueda por Fecha del Menú de Degustación",
                               "Introduzca la fecha del Menú de Degustación a localizar:");
        shell::Preguntar_Password("Comprobación de claves", "Introduzca la clave para poder modificar datos:");
        shell::Preguntar_Importe("Imprimir Menú con costes", "Introduzca el precio de venta del Menú de banquete:",
                                 plataforma::TipoValor::PrecioVenta);
        shell::Modificar_password("Cambio de la Clave de Acceso al programa", shell::PosX_dialogos, 0, QString());
        shell::Mostrar_Impresoras();
        shell::Preguntar_ListBox("Imprimir Ficha en blanco", "Seleccione el tipo de formato a emplear:", QString(),
                                 shell::PosX_dialogos, 0, 0, 0, {"Corto", "Largo"});
        shell::Preguntar_ListBox_RS("Búsqueda por Nombre de la Ficha de Producción",
                                    "Introduzca el nombre de la Ficha de Producción a localizar (basta con introducir "
                                    "las primeras letras):",
                                    QString(), "SELECT * FROM [FICHASPRODUCCION] WHERE RB = 0", "NOMBREFICHA",
                                    shell::PosX_dialogos, 0, 0, 7500);
        shell::Preguntar_item(shell::kModoRecetaBase, "A continuación, seleccione la Receta Base que desea añadir:",
                              shell::aElementos({"SALSA DE ÑORAS", "Medallones de solomillo para brocheta a la parrill"}));
        shell::Preguntar_item_check("Paso 1/3 - Imprimir Fichas de Producción",
                                    "A continuación, seleccione las Fichas de Producción que desea imprimir:",
                                    {"Ñoquis de calabaza con queso", "MERLUZA EN SALSA VERDE"});
        acceso::Mostrar_login();
        acceso::Perfil_administrador();  // the log-in cancelled cleared the profile
        QCOMPARE(abiertos_, 12);
        for (const QString& d : defectos_) qWarning().noquote() << d;
        QVERIFY2(defectos_.isEmpty(), qPrintable(QString("%1 defectos (arriba)").arg(defectos_.size())));
    }

    // The dialogs and windows that other windows open: the lookup-table editor of each table,
    // the para ordering, the yield test's explanations, the carta's control sheet.
    void dialogos_de_las_ventanas() {
        abiertos_ = 0;
        for (const char* clave : {"Desplegable_variedades_de_uva", "Desplegable_tipo_movimientos_vinos",
                                  "Desplegable_unidades_productos", "Desplegable_familias_productos",
                                  "Desplegable_familias_proveedores", "Desplegable_clasificacion_recetas_base",
                                  "Desplegable_clasificacion_fichas"})
            mdi()->item(QString("Toolbar1:") + clave)->trigger();
        QCOMPARE(abiertos_, 7);

        for (const char* control : {"menu_fichas_de_produccion", "menu_recetas_base", "menu_fichas_produccion_banquetes"}) {
            abiertos_ = 0;
            mdi()->item(control)->trigger();
            auto* w = qobject_cast<registro::Formulario_registro*>(mdi()->area()->subWindowList().value(0)->widget());
            QVERIFY(w);
            w->Timer1_Timer();
            auto* ordenar = w->findChild<QAbstractButton*>("Ordenar_paras");
            QVERIFY2(ordenar, control);
            contexto_ = w->descripcion().titulo;
            ordenar->click();
            contexto_.clear();
            QVERIFY2(abiertos_ >= 1, control);
            cerrarVentanas();
        }

        mdi()->item("Menu_test_rendimiento")->trigger();
        auto* test = mdi()->area()->subWindowList().value(0)->widget();
        if (auto* r = qobject_cast<registro::Formulario_registro*>(test)) r->Timer1_Timer();
        abiertos_ = 0;
        elegirPrimero_ = true;
        for (const char* boton : {"Interpretacion", "Interpretar"}) test->findChild<QAbstractButton*>(boton)->click();
        elegirPrimero_ = false;
        QCOMPARE(abiertos_, 3);  // the application's pick list, its explanation, the techniques
        cerrarVentanas();

        mdi()->item("menu_cartas")->trigger();
        auto* cartas = qobject_cast<registro::Formulario_registro*>(mdi()->area()->subWindowList().value(0)->widget());
        cartas->Timer1_Timer();
        cartas->pulsarMenu("Imprimir_control");
        QCoreApplication::processEvents();
        QWidget* controles = ventanaCargada("Control_cartas");
        QVERIFY(controles);
        revisar(controles, controles->windowTitle().trimmed(), controles->parentWidget());
        cerrarVentanas();

        for (const QString& d : defectos_) qWarning().noquote() << d;
        QVERIFY2(defectos_.isEmpty(), qPrintable(QString("%1 defectos (arriba)").arg(defectos_.size())));
    }

    // Every entry of the menus: an area or query window opens (a window of the area, not a
    // stand-in), or its command runs (a prompt, a dialog, a help page or another program).
    void cada_entrada_de_menu() {
        QList<QAction*> entradas;
        std::function<void(const QList<QAction*>&)> recoger = [&](const QList<QAction*>& l) {
            for (QAction* a : l) {
                if (a->isSeparator()) continue;
                if (a->menu()) {
                    recoger(a->menu()->actions());
                    continue;
                }
                entradas << a;
            }
        };
        recoger(mdi()->menuBar()->actions());
        QVERIFY2(entradas.size() > 40, qPrintable(QString::number(entradas.size())));
        QStringList mudas;
        for (QAction* a : entradas) {
            const QString control = a->objectName();
            if (control == "vent" || control == "fin") continue;  // the window list; the end
            const int peticiones = int(pedidas_.size());
            abiertos_ = 0;
            const int hijas = mdi()->ventanasHijas();
            const int lanzados = lanzados_;
            QSet<QWidget*> antes;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible()) antes.insert(t);
            a->trigger();
            QCoreApplication::processEvents();
            const shell::VentanaDelMenu* deVentana = nullptr;
            for (const auto& v : shell::ventanasDelMenu())
                if (v.control == control) deVentana = &v;
            if (deVentana) {
                QWidget* w = ventanaCargada(deVentana->ventana);
                QVERIFY2(w, qPrintable(control));
                QVERIFY2(w->metaObject() != &QWidget::staticMetaObject, qPrintable(control + ": ventana provisional"));
                auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
                QVERIFY2(sub, qPrintable(control));
                if (auto* r = qobject_cast<registro::Formulario_registro*>(w); r && r->Timer1()->isActive())
                    r->Timer1_Timer();
                revisar(w, w->windowTitle().trimmed(), sub);
                ejecutarConsultas(w, sub);
                sub->close();
                QCoreApplication::processEvents();
                QCOMPARE(mdi()->ventanasHijas(), 0);
                continue;
            }
            bool algo = pedidas_.size() > peticiones || abiertos_ > 0 || mdi()->ventanasHijas() > hijas ||
                        lanzados_ > lanzados;
            // A window of its own beside the main window (the about box, the compacting window).
            for (QWidget* t : QApplication::topLevelWidgets()) {
                if (!t->isVisible() || antes.contains(t) || qobject_cast<QMenu*>(t)) continue;
                algo = true;
                revisar(t, t->windowTitle().trimmed());
                t->close();
            }
            if (!algo) mudas << control;
            for (QMdiSubWindow* s : mdi()->area()->subWindowList()) {
                if (auto* r = qobject_cast<registro::Formulario_registro*>(s->widget()); r && r->Timer1()->isActive())
                    r->Timer1_Timer();
                revisar(s->widget(), s->widget()->windowTitle().trimmed(), s);
                s->close();
            }
            QCoreApplication::processEvents();
        }
        QVERIFY2(mudas.isEmpty(), qPrintable("Entradas que no hacen nada: " + mudas.join(", ")));
        for (const QString& d : defectos_) qWarning().noquote() << d;
        QVERIFY2(defectos_.isEmpty(), qPrintable(QString("%1 defectos (arriba)").arg(defectos_.size())));
    }

    // The pictures do not change with the day: the picture steps that show the status bar (the
    // main window, and every registered window in it) run by this program on two different days
    // give the same files. The two runs are two copies of the program in two time zones 26 hours
    // apart (UTC+14 and UTC−12), whose dates always differ.
    void capturas_iguales_otro_dia() {
        const QDateTime ahora = QDateTime::currentDateTimeUtc();
        QVERIFY(ahora.addSecs(14 * 3600).date() != ahora.addSecs(-12 * 3600).date());
        QList<QDir> carpetas;
        for (const char* zona : {"UTC-14", "UTC+12"}) {
            const QString carpeta = entorno_->ruta(QString("capturas_%1").arg(carpetas.size()));
            QVERIFY(QDir().mkpath(carpeta));
            carpetas << QDir(carpeta);
            QProcess p;
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert("TZ", QString::fromLatin1(zona));
            e.insert("RESTAURANTE_CAPTURAS", carpeta);
            p.setProcessEnvironment(e);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QCoreApplication::applicationFilePath(), {"ventana_principal", "cabe_en_escritorio_con_panel"});
            QVERIFY2(p.waitForFinished(240000), zona);
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     qPrintable(QString::fromLatin1(zona) + ": " + QString::fromUtf8(p.readAll().right(2000))));
        }
        const QStringList imagenes = carpetas[0].entryList({"*.png"}, QDir::Files, QDir::Name);
        QVERIFY2(imagenes.size() > 20, qPrintable(imagenes.join(", ")));
        QCOMPARE(carpetas[1].entryList({"*.png"}, QDir::Files, QDir::Name), imagenes);
        QStringList distintas;
        for (const QString& f : imagenes) {
            QFile a(carpetas[0].filePath(f)), b(carpetas[1].filePath(f));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            if (a.readAll() != b.readAll()) distintas << f;
        }
        QVERIFY2(distintas.isEmpty(), qPrintable(QString("%1 de %2 imágenes cambian con el día: %3")
                                                     .arg(distintas.size())
                                                     .arg(imagenes.size())
                                                     .arg(distintas.join(", "))));
    }
};

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plataforma::establecerFuentePrograma();
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QApplication::setQuitOnLastWindowClosed(false);
    // The text cursor does not blink: a picture never depends on the moment it was taken.
    QApplication::setCursorFlashTime(0);
    vigilarReglasDelPrograma();
    PruebaVentanas prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "prueba_ventanas.moc"
