// The program's windows as the user sees them: titles exactly as the program writes them, and a
// fixed-size record window that never ends up maximised.
#include "sesion/perfil.h"
#include "entorno.h"
#include "guion.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "platform/ventanas.h"
#include "products/productos.h"
#include "prueba_main.h"
#include "shell/dialogos_lista.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace plataforma;
using shell::MDI;

class PruebaVentanasPrograma : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;

    // The main window on the test data, with the product window open and loaded.
    QMdiSubWindow* abrirProductos() {
        const QString bd = entorno_->crearBaseDatosConDatos();
        EntornoPrueba::ejecutarSql(bd, "DELETE FROM USUARIOS");  // no log-in: the administrator
        entorno_->apuntarBaseDatos(bd);
        Guion g;
        shell::Main();
        MDI* mdi = MDI::existente();
        if (!mdi) return nullptr;
        mdi->show();
        QWidget* w = mdi->abrirVentana("Productos");
        static_cast<productos::Productos*>(w)->Timer1_Timer();
        QCoreApplication::processEvents();
        return qobject_cast<QMdiSubWindow*>(w->parentWidget());
    }

private slots:
    void initTestCase() {
        shell::nombrarAplicacion();
        productos::registrarVentanaProductos();
    }
    void init() {
        MDI::descargar();
        entorno_ = std::make_unique<EntornoPrueba>();
        establecerMedidorPantalla([] { return QSize(1280, 800); });
        for (auto* p : {&acceso::Permisos_A, &acceso::Permisos_M, &acceso::Permisos_B, &acceso::Permisos_I}) p->fill(true);
    }
    void cleanup() { MDI::descargar(); }

    // The toolkit appends the application's display name to every title when one is set
    // ("Productos - 1 / 15 — Trebalu"): the program sets none.
    void ningun_nombre_se_anade_a_los_titulos() {
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        QCOMPARE(QCoreApplication::applicationName(), QString("Restaurante"));
        QCOMPARE(tituloPrograma(), QString("Trebalu"));

        QMdiSubWindow* sub = abrirProductos();
        QVERIFY(sub);
        MDI* mdi = MDI::existente();
        QCOMPARE(mdi->windowTitle(), QString("Trebalu"));
        QCOMPARE(mdi->windowHandle()->title(), QString("Trebalu"));
        QCOMPARE(sub->widget()->windowTitle(), QString("Productos - 1 / 15"));
        QCOMPARE(sub->windowTitle(), QString("Productos - 1 / 15"));

        // A pick list: its caption is its title.
        Peticion lista;
        lista.tipo = "Preguntar_item";
        lista.titulo = "Nombre del Te o Infusión";
        lista.lista = QStringList{"Menta"};
        std::unique_ptr<QDialog> d(shell::crearDialogoLista(lista));
        d->show();
        QCOMPARE(d->windowHandle()->title(), lista.titulo);

        // A message box: its title as given, and the program's title when it has none; wide
        // enough for it even with a one-word text.
        QStringList titulos;
        QList<int> anchos;
        auto leerYCerrar = [&] {
            QTimer::singleShot(0, [&] {
                auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!m) return;
                titulos << m->windowHandle()->title();
                anchos << m->width();
                m->button(QMessageBox::Ok)->click();
            });
        };
        leerYCerrar();
        interlocutorReal()->atender({"mensaje", "Campos obligatorios", "Nombre", Icono::Exclamacion});
        leerYCerrar();
        interlocutorReal()->atender({"mensaje", QString(), "Hecho."});
        QCOMPARE(titulos, (QStringList{"Campos obligatorios", "Trebalu"}));
        QVERIFY(anchos.first() >= anchoParaTitulo("Campos obligatorios") - 6);
    }

    // A printout's preview opens maximised; choosing the product window in "Ventana" then brings
    // it back at its own size, with its title bar, in front.
    void ventana_fija_nunca_maximizada() {
        QMdiSubWindow* sub = abrirProductos();
        QVERIFY(sub);
        MDI* mdi = MDI::existente();
        const QRect propia = sub->geometry();
        QVERIFY(MDI::tamanoFijo(sub));

        auto* vista = mdi->area()->addSubWindow(new QWidget);
        vista->setWindowTitle("Listado de Productos");
        vista->setAttribute(Qt::WA_DeleteOnClose);
        vista->showMaximized();
        mdi->area()->setActiveSubWindow(vista);
        QVERIFY(vista->isMaximized());

        QMenu* ventana = mdi->item("vent")->menu();
        emit ventana->aboutToShow();
        QAction* productos = nullptr;
        for (QAction* a : ventana->actions())
            if (a->text().startsWith("&1 ")) productos = a;
        QVERIFY(productos);
        QCOMPARE(productos->text(), QString("&1 Productos - 1 / 15"));
        productos->trigger();
        QCoreApplication::processEvents();

        QVERIFY(!sub->isMaximized());
        QCOMPARE(sub->geometry(), propia);
        QCOMPARE(mdi->area()->activeSubWindow(), sub);
        QCOMPARE(mdi->area()->subWindowList(QMdiArea::StackingOrder).last(), sub);

        // Maximised by any other way, it comes back as well.
        sub->showMaximized();
        QTRY_VERIFY(!sub->isMaximized());
        QCOMPARE(sub->geometry(), propia);
    }
};

PRUEBA_MAIN(PruebaVentanasPrograma)
#include "prueba_ventanas_programa.moc"
