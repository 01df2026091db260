// Every window of the program, at the smallest screen it accepts (1000 pixels wide): each entry
// of the main window's menus opens a real window or does its own command, and no window shows a
// text, a heading or a figure cut, a control clipped or two controls drawn over each other.
//
// RESTAURANTE_CAPTURAS=<folder> also saves a picture of every window, tab and dialog looked at
// (run under a virtual display with QT_QPA_PLATFORM=xcb to see them as on a desktop).
#include "access/perfil.h"
#include "entorno.h"
#include "inspector.h"
#include "platform/dialogo.h"
#include "platform/ejecutar.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "registro/formulario_registro.h"
#include "shell/comandos.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"
#include "ventanas_programa.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace plataforma;
using shell::MDI;

namespace {

// The widest values the fields of the test data accept, stored where every window shows them:
// quantities of seven digits, prices of seven digits and two decimals, counts of their boxes'
// length, names of their full length.
const char* const kDatosAnchos = R"SQL(
UPDATE PRODUCTOS SET preciomediodecompra = 9999999.99;
UPDATE FICHASPRODUCTO SET CANTIDAD = 9999999;
UPDATE RELACIONALFICHASPRODUCTOS SET cantidad = 9999999;
UPDATE PRODPRO SET costo = 9999999.99;
UPDATE PROVVINO SET costo = 9999999.99;
UPDATE Vinos SET preciocosto = 9999999.99, precioventa = 9999999.99, numbotellas = 9999999999;
UPDATE Almacen_vinos SET Cantidad = 9999999, Precio_costo = 9999999.99, Precio_venta = 9999999.99;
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

QString nombreFichero(QString s) {
    s.replace(QRegularExpression(R"([^\w]+)"), "_");
    return s;
}

}  // namespace

class PruebaVentanas : public QObject, public Interlocutor {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QStringList defectos_;
    QList<Peticion> pedidas_;
    QString capturas_;
    QTimer vigia_;
    QSet<QWidget*> vistos_;
    int abiertos_ = 0;  // program dialogs shown for real since the last look
    int lanzados_ = 0;  // other programs started (the calculator)

    static MDI* mdi() { return MDI::existente(); }

    void capturar(QWidget* w, const QString& nombre) {
        if (capturas_.isEmpty()) return;
        w->grab().save(QDir(capturas_).filePath(nombreFichero(nombre) + ".png"));
    }

    // Looks at a window and each page of its tabs.
    void revisar(QWidget* ventana, const QString& nombre, QWidget* marco = nullptr) {
        QCoreApplication::processEvents();
        defectos_ += inspector::defectos(marco ? marco : ventana, nombre);
        capturar(marco ? marco : ventana, nombre);
        for (QTabWidget* t : ventana->findChildren<QTabWidget*>()) {
            if (!t->isVisibleTo(ventana)) continue;
            const int antes = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                if (i == antes) continue;
                // A tab the record on screen does not show (the packing data of a sheet that
                // is not vacuum-packed) is shown for the look, as another record would show it.
                const bool oculta = !t->isTabVisible(i);
                t->setTabVisible(i, true);
                t->setCurrentIndex(i);
                QCoreApplication::processEvents();
                const QString pagina = nombre + " - " + t->tabText(i).remove('&');
                defectos_ += inspector::defectos(t->widget(i), pagina);
                capturar(marco ? marco : ventana, pagina);
                if (oculta) t->setTabVisible(i, false);
            }
            t->setCurrentIndex(antes);
        }
    }

    // A modal window of the program shown during a command: looked at, then closed (cancelled).
    void vigilar() {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || vistos_.contains(m)) return;
        vistos_.insert(m);
        ++abiertos_;
        revisar(m, "Diálogo " + m->windowTitle().trimmed());
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        else m->close();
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
            return interlocutorReal()->atender(p);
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
        programa::registrarVentanas();
        instalarInterlocutor(this);
        shell::Main();
        QVERIFY(mdi());
        programa::registrarComandos(mdi());
        mdi()->setWindowState(Qt::WindowNoState);
        mdi()->setGeometry(0, 0, 1000, 768);
        QCoreApplication::processEvents();
        connect(&vigia_, &QTimer::timeout, this, &PruebaVentanas::vigilar);
        vigia_.start(5);
    }
    void cleanupTestCase() {
        vigia_.stop();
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
        const QStringList d = inspector::defectos(mdi(), QString("Principal %1").arg(ancho));
        capturar(mdi(), QString("Principal %1").arg(ancho));
        mdi()->setGeometry(0, 0, 1000, 768);
        QVERIFY2(d.isEmpty(), qPrintable(d.join('\n')));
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
};

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QApplication::setQuitOnLastWindowClosed(false);
    PruebaVentanas prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "prueba_ventanas.moc"
