// A record window brings its keyed lists up to date when it comes back to the front, and Qt's
// delivery of that activation is no place to wait or to read events. Every registered window with
// keyed lists, its lists out of date (another program committed), is brought back to the front
// while another program holds the database: by a click on its frame, by Ctrl+Tab from another
// window, and by a box over the main window that closes. Inside each activation (the MDI area's
// signal and the window's own activation event) no wait for the lock begins and no event is read
// (an event posted just before is still waiting when it ends); once the lock goes, every list of
// the window is read again without another gesture.
#include "../common/bloqueo_bd.h"
#include "arranque_programa.h"
#include "caja_modal.h"
#include "guion.h"
#include "platform/bd.h"
#include "prueba_main.h"
#include "registro/lista_registros.h"

#include <QAbstractItemModel>
#include <QTimer>

using namespace plataforma;
using registro::Formulario_registro;
using shell::MDI;

namespace {

enum class Gesto { Clic, CtrlTab, CajaCerrada };

// What ran inside the activations of one window while it watched: the waits for a lock begun and
// the events read there. Before each activation (the window's own event, which it wraps, or the
// gesture that leads to the MDI area's signal) it posts an event to itself; read during the
// activation, the program read events there.
class Vigia : public QObject {
public:
    static constexpr QEvent::Type kSenal = QEvent::Type(QEvent::User + 114);

    Vigia(Formulario_registro* f, QMdiSubWindow* marco) : f_(f) {
        f_->installEventFilter(this);
        // Connected after the window's own: it runs once the window has done its part.
        conexion_ = connect(marco->mdiArea(), &QMdiArea::subWindowActivated, this, [this, marco](QMdiSubWindow* s) {
            if (s == marco) despues("la activación del área");
        });
    }
    ~Vigia() override {
        if (f_) f_->removeEventFilter(this);
        disconnect(conexion_);
    }

    // Marks the moment before a gesture that may activate the window.
    void antes() {
        esperas_ = esperasEmpezadas();
        leidasAntes_ = leidas_;
        QCoreApplication::postEvent(this, new QEvent(kSenal));
    }

    int activaciones = 0;
    QStringList fallos;

protected:
    bool event(QEvent* e) override {
        if (e->type() != kSenal) return QObject::event(e);
        ++leidas_;
        return true;
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != f_ || e->type() != QEvent::WindowActivate || dentro_) return false;
        antes();
        dentro_ = true;
        QCoreApplication::sendEvent(o, e);
        dentro_ = false;
        despues("su activación");
        return true;
    }

private:
    void despues(const QString& donde) {
        ++activaciones;
        if (const int n = esperasEmpezadas() - esperas_; n > 0) fallos << QString("%1: %2 esperas").arg(donde).arg(n);
        if (leidas_ > leidasAntes_) fallos << donde + ": lee eventos";
    }

    QPointer<Formulario_registro> f_;
    QMetaObject::Connection conexion_;
    int esperas_ = 0, leidas_ = 0, leidasAntes_ = 0;
    bool dentro_ = false;
};

}  // namespace

class PruebaActivacionSinEspera : public QObject {
    Q_OBJECT

    EntornoPrueba entorno_;
    Guion guion_;
    MDI* mdi_ = nullptr;

    // The windows opened from the main window's registry and loaded; each registered window with
    // keyed lists, its record window (the first with keyed lists) and its frame.
    struct Ventana {
        QString nombre;
        Formulario_registro* f = nullptr;
        QMdiSubWindow* marco = nullptr;
    };
    static Ventana abrir(const QString& nombre) {
        Ventana v{nombre};
        QWidget* w = abrirVentanaCargada(nombre);
        if (!w) return v;
        auto formularios = w->findChildren<Formulario_registro*>();
        if (auto* r = qobject_cast<Formulario_registro*>(w)) formularios.prepend(r);
        for (Formulario_registro* f : formularios)
            if (!registro::listasConFuente(f).isEmpty()) {
                v.f = f;
                break;
            }
        v.marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        return v;
    }

private slots:
    void initTestCase() {
        guion_.aceptarMensajesSinGuion(true);
        mdi_ = arrancarProgramaConDatos(entorno_, &guion_);
        QVERIFY(mdi_);
        mdi_->show();
        QVERIFY(QTest::qWaitForWindowActive(mdi_));
    }

    void activacion_sin_espera_data() {
        QTest::addColumn<int>("gesto");
        QTest::newRow("un clic en su marco") << int(Gesto::Clic);
        QTest::newRow("Ctrl+Tab desde otra ventana") << int(Gesto::CtrlTab);
        QTest::newRow("una caja sobre ella que se cierra") << int(Gesto::CajaCerrada);
    }
    void activacion_sin_espera() {
        QFETCH(int, gesto);
        const QStringList registradas = MDI::ventanasRegistradas();
        QStringList vistas, fallos;
        for (const QString& nombre : registradas) {
            const Ventana v = abrir(nombre);
            if (!v.f) {
                cerrarVentanas(nullptr);
                continue;
            }
            QVERIFY2(v.marco, qPrintable(nombre + " no está en el área de la ventana principal"));
            // Another window to come from: the first other registered one in the area.
            Ventana otra;
            for (const QString& o : registradas)
                if (o != nombre && (otra = abrir(o)).marco) break;
            QVERIFY2(otra.marco, qPrintable(nombre + ": ninguna otra ventana se abre a su lado"));
            // In front before the gesture: the other window, or for the box this one.
            mdi_->area()->setActiveSubWindow(Gesto(gesto) == Gesto::CajaCerrada ? v.marco : otra.marco);
            QCoreApplication::processEvents();
            // Its lists out of date: another program has committed.
            EntornoPrueba::ejecutarSql(shell::Ruta_base_datos,
                                       "INSERT INTO CLIENTES (IdClientes, nombre) VALUES (99999, 'Otra copia');"
                                       "DELETE FROM CLIENTES WHERE IdClientes = 99999");
            const QList<QComboBox*> listas = registro::listasConFuente(v.f);
            QList<int> leidas(listas.size(), 0);
            QList<QMetaObject::Connection> conexiones;
            for (int i = 0; i < listas.size(); ++i)
                conexiones << connect(listas[i]->model(), &QAbstractItemModel::modelReset, this, [&leidas, i] { ++leidas[i]; });
            int activaciones = 0;
            QStringList suyos;
            {
                BloqueoBD bloqueo(shell::Ruta_base_datos);
                QVERIFY(bloqueo.activo());
                // The program's own wait, long enough to show and read events were it to begin.
                establecerEsperaBloqueo(1000);
                Vigia vigia(v.f, v.marco);
                switch (Gesto(gesto)) {
                case Gesto::Clic:
                    vigia.antes();
                    QTest::mouseClick(v.marco, Qt::LeftButton, {}, QPoint(v.marco->width() / 2, 4));
                    break;
                case Gesto::CtrlTab:
                    vigia.antes();
                    QTest::keyPress(otra.marco, Qt::Key_Tab, Qt::ControlModifier);
                    QTest::keyRelease(otra.marco, Qt::Key_Tab, Qt::ControlModifier);
                    QTest::keyRelease(otra.marco, Qt::Key_Control);
                    break;
                case Gesto::CajaCerrada:
                    // The main window takes the activation back, as the window system gives it.
                    pruebas::cajaModal(true);
                    QTRY_VERIFY_WITH_TIMEOUT(vigia.activaciones > 0, 5000);
                    break;
                }
                QCoreApplication::processEvents();
                activaciones = vigia.activaciones;
                suyos = vigia.fallos;
                if (mdi_->area()->activeSubWindow() != v.marco) suyos << "no ha quedado delante";
                for (int i = 0; i < listas.size(); ++i)
                    if (leidas[i] > 0) suyos << "ha leído una lista con la base de datos bloqueada";
            }
            if (activaciones == 0) suyos << "no se ha activado";
            // The lock gone: every list is read again, with no other gesture.
            const auto todas = [&leidas] { return std::all_of(leidas.cbegin(), leidas.cend(), [](int n) { return n > 0; }); };
            if (!QTest::qWaitFor(todas, 10000)) suyos << "sus listas no se ponen al día al quedar libre la base de datos";
            for (const QMetaObject::Connection& c : std::as_const(conexiones)) disconnect(c);
            vistas << QString("%1 (%2 listas, %3 activaciones)").arg(nombre).arg(listas.size()).arg(activaciones);
            for (const QString& s : std::as_const(suyos)) fallos << nombre + ": " + s;
            if (otra.f) otra.f->establecerModificado(false);
            cerrarVentanas(v.f);
        }
        qInfo().noquote() << vistas.size() << "ventanas:" << vistas.join(", ");
        QVERIFY(!vistas.isEmpty());
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join('\n')));
    }
};

PRUEBA_MAIN(PruebaActivacionSinEspera)
#include "prueba_activacion_sin_espera.moc"
