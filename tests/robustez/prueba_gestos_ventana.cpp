// The walk over a window's gestures (tests/common/gestos_ventana.h), which the tests that run
// every command of every window share, on a small window whose commands lie in menus of each
// kind: every entry the user can reach is found and run, and every one out of reach is counted
// with its reason; none is left out without a word.
#include "gestos_ventana.h"
#include "platform/ordenes.h"
#include "prueba_main.h"

#include <QComboBox>
#include <QAbstractItemView>
#include <QMenu>
#include <QTest>
#include <memory>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

// The commands run, by name.
QStringList hechas;

// A window with commands in a tool button's own menu and in a toolbar key's drop-down, each with
// a sub-menu; in the menu of a tool button that is disabled; and in the pop-up menu a button opens,
// with a sub-menu. Every entry is a declared command but the pop-up's: the program's pop-up menus
// belong to the main window, whose commands are declared there.
class VentanaMenus : public QWidget {
public:
    VentanaMenus() {
        auto* barra = new QToolBar(this);
        barra->setObjectName("Barra");
        QAction* imprimir = barra->addAction("Imprimir");
        imprimir->setObjectName("Imprimir");
        auto* desplegable = new QMenu(this);
        orden(desplegable, "Listado");
        orden(desplegable->addMenu("Varios"), "Detalle");
        imprimir->setMenu(desplegable);

        auto* opciones = boton("Opciones", 30);
        orden(opciones->menu(), "Una");
        orden(opciones->menu()->addMenu("Mas"), "Otra");
        auto* apagado = boton("Apagado", 60);
        orden(apagado->menu(), "Nada");
        apagado->setEnabled(false);

        auto* abre = new QPushButton("Menú", this);
        abre->setObjectName("Menu");
        abre->move(0, 90);
        emergente_ = new QMenu;
        entrada(emergente_, "Copiar");
        entrada(emergente_->addMenu("Pegar"), "Especial");
        connect(abre, &QPushButton::clicked, this, [this] { emergente_->popup(mapToGlobal(QPoint(10, 10))); });
        resize(300, 200);
    }
    ~VentanaMenus() override { delete emergente_; }

private:
    QMenu* emergente_;

    QToolButton* boton(const char* nombre, int y) {
        auto* b = new QToolButton(this);
        b->setObjectName(nombre);
        b->setText(nombre);
        b->setMenu(new QMenu(b));
        b->setPopupMode(QToolButton::InstantPopup);
        b->move(0, y);
        return b;
    }
    // An entry that runs a command of its own name, declared or not.
    static QAction* entrada(QMenu* m, const QString& nombre) {
        QAction* a = m->addAction(nombre);
        QObject::connect(a, &QAction::triggered, m, [nombre] { hechas << nombre; });
        return a;
    }
    void orden(QMenu* m, const QString& nombre) {
        QAction* a = m->addAction(nombre);
        plataforma::conectarOrden(a, &QAction::triggered, this, [nombre] { hechas << nombre; }, nombre);
    }
};

}  // namespace

class PruebaGestosVentana : public QObject {
    Q_OBJECT

private slots:
    void entradas_de_menus_data() {
        QTest::addColumn<QString>("gesto");
        QTest::addColumn<QString>("orden");   // the command it runs; empty: passed over
        QTest::addColumn<QString>("motivo");  // why it is passed over
        QTest::newRow("menú de un botón") << "entrada:Opciones|Una" << "Una" << "";
        QTest::newRow("submenú del menú de un botón") << "entrada:Opciones|Mas|Otra" << "Otra" << "";
        QTest::newRow("desplegable de una tecla") << "entrada:Barra|Imprimir|Listado" << "Listado" << "";
        QTest::newRow("submenú del desplegable de una tecla") << "entrada:Barra|Imprimir|Varios|Detalle" << "Detalle" << "";
        QTest::newRow("menú emergente") << "emergente:boton:Menu|Copiar" << "Copiar" << "";
        QTest::newRow("submenú de un menú emergente") << "emergente:boton:Menu|Pegar › Especial" << "Especial" << "";
        QTest::newRow("menú de un botón desactivado") << "entrada:Apagado|Nada" << "" << "desplegable desactivado";
        QTest::newRow("gesto que la prueba no sabe hacer") << "pellizco:Menu" << "" << "gesto desconocido";
    }

    // The gestures of the window: each declared command ends as a gesture, as one passed over by
    // reason or as a failure (a command without a gesture), none dropped; the gesture of an entry
    // within reach is found (the pop-up's once the button that opens it ran) and runs its command
    // alone; one out of reach is not among them and, made by its name, runs nothing and says why.
    void entradas_de_menus() {
        QFETCH(QString, gesto);
        QFETCH(QString, orden);
        QFETCH(QString, motivo);
        VentanaMenus w;
        w.show();
        QStringList sinGesto;
        gestos::Pasadas pasadas;
        int declarados = 0;
        QStringList ids = gestos::deLaVentana(&w, sinGesto, pasadas, &declarados);
        QVERIFY2(sinGesto.isEmpty(), qPrintable(sinGesto.join(", ")));
        const int pasadasDeclaradas = pasadas.value("entrada de un desplegable desactivado");
        QCOMPARE(declarados + pasadasDeclaradas, int(plataforma::ordenesDeclaradas(&w).size()));
        QCOMPARE(pasadasDeclaradas, 1);
        QCOMPARE(pasadas.value("control hallado desactivado"), 1);
        hechas.clear();
        QVERIFY(gestos::ejecutar(&w, "boton:Menu").hecho);
        gestos::anadirEmergentes(ids, "boton:Menu");
        gestos::cerrarMenus();
        QVERIFY(hechas.isEmpty());

        QCOMPARE(ids.contains(gesto), !orden.isEmpty());
        const gestos::Resultado r = gestos::ejecutar(&w, gesto);
        gestos::cerrarMenus();
        QCOMPARE(r.hecho, !orden.isEmpty());
        QCOMPARE(r.motivo, motivo);
        QCOMPARE(r.desconocido(), motivo == "gesto desconocido");
        QCOMPARE(hechas, orden.isEmpty() ? QStringList() : QStringList{orden});
    }

    // The one walk: every gesture of the window made once, in turn, the pop-up's entries added
    // when the button that opens them runs and made too; a gesture whose tab or window is gone is
    // counted by reason; the window closed by a gesture is opened anew for the next one.
    void recorrido_entero() {
        auto w = std::make_unique<VentanaMenus>();
        w->show();
        QStringList sinGesto;
        gestos::Pasadas pasadas;
        const QStringList ids = gestos::deLaVentana(w.get(), sinGesto, pasadas);
        QVERIFY(sinGesto.isEmpty());
        int aperturas = 0;
        gestos::Recorrido r(ids, w.get(), [&]() -> QWidget* {
            ++aperturas;
            w = std::make_unique<VentanaMenus>();
            w->show();
            return w.get();
        });
        r.solo.clear();
        hechas.clear();
        QStringList vistos, antes;
        while (r.quedan()) {
            QVERIFY(r.siguiente([&](QWidget* v, const QString& id) {
                QCOMPARE(v, w.get());
                antes << id;
            }));
            vistos << r.gesto();
            // A gesture that closes the window: the next one runs on the window opened anew.
            if (r.gesto() == "entrada:Opciones|Una") w.reset();
        }
        QVERIFY(!r.siguiente());
        QCOMPARE(vistos, r.gestos());
        QCOMPARE(r.hechos() + [&] {
            int n = 0;
            for (const int v : r.noHechos()) n += v;
            return n;
        }(), int(r.gestos().size()));
        // Every entry within reach ran, the pop-up's (added as the walk met its button) included.
        for (const char* orden : {"Una", "Otra", "Listado", "Detalle", "Copiar", "Especial"})
            QVERIFY2(hechas.contains(orden), orden);
        QVERIFY(r.gestos().size() > ids.size());
        QCOMPARE(aperturas, 1);
        // The caller's step ran before every gesture whose window and tab were there.
        QCOMPARE(int(antes.size()), int(r.gestos().size()) - r.noHechos().value("su solapa no está") -
                                        r.noHechos().value("su ventana ya no está"));
    }

    // A click of the mouse on an entry of a list's open list chooses it as the user's click does:
    // the entry, then the list's activation, once; an entry past the list is not there.
    void eleccion_con_el_raton() {
        QWidget w;
        auto* l = new QComboBox(&w);
        l->setObjectName("Lista");
        l->addItems({"uno", "dos", "tres"});
        QList<int> activadas;
        QObject::connect(l, &QComboBox::activated, &w, [&](int i) { activadas << i; });
        w.resize(200, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const gestos::Resultado r = gestos::ejecutar(&w, "elegir:Lista:2");
        QVERIFY2(r.hecho, qPrintable(r.motivo));
        QCOMPARE(l->currentIndex(), 2);
        QCOMPARE(activadas, QList<int>{2});
        QVERIFY(!l->view()->isVisible());
        QCOMPARE(gestos::ejecutar(&w, "elegir:Lista:3").motivo, QString("no está"));
        // Gestures found meanwhile join the walk once.
        gestos::Recorrido paso({"elegir:Lista:0"}, &w);
        QCOMPARE(paso.anadir({"elegir:Lista:0", "elegir:Lista:1", "elegir:Lista:1"}), 1);
        QCOMPARE(paso.gestos(), (QStringList{"elegir:Lista:0", "elegir:Lista:1"}));
    }
};

PRUEBA_MAIN(PruebaGestosVentana)
#include "prueba_gestos_ventana.moc"
