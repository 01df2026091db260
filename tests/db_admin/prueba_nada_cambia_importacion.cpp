// The import of an edition-1 database is a job like any other: it shows its progress and holds
// the program from its first step to its end, reading the program's events all along. The job of
// the table (trabajos()) is run as the user runs it on an old database of many products, then
// again with each gesture of the user made in the middle of the copy of the products
// (nada_cambia.h): its messages and the new database are those of the undisturbed run, no window
// opens or closes, and nothing given during it is carried out after it, the import window's own
// buttons pressed meanwhile included. While it copies, no more than a bounded number of
// statements runs between two readings of the events (the work is counted, not the time).
#include "nada_cambia.h"
#include "db_admin/bd_importar.h"
#include "platform/bd.h"
#include "platform/ejecutar.h"
#include "platform/progreso.h"
#include "prueba_main.h"
#include "shell/comandos.h"
#include "shell/mdi.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <atomic>

using namespace plataforma;
using shell::MDI;

namespace {

// Products enough for their copy to take many steps.
constexpr int kProductos = 6000;
// The most statements the import may run between two readings of the events.
constexpr int kSentenciasPorLectura = 128;

// What a probe saw: the program's readings of its events, and the most statements run between
// two of them.
struct Lecturas {
    int lecturas = 0;
    int mayorTramo = 0;
};

// Counts the program's readings of its events while it lives: each one delivers the event the
// probe posted, and the probe posts the next. At each it notes the statements run since the one
// before.
class Sonda : public QObject {
public:
    Sonda(const std::atomic<int>& sentencias, Lecturas& visto) : sentencias_(sentencias), visto_(visto) {
        QCoreApplication::postEvent(this, new QEvent(kTipo));
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != kTipo) return QObject::event(e);
        ++visto_.lecturas;
        const int ahora = sentencias_.load();
        visto_.mayorTramo = std::max(visto_.mayorTramo, ahora - anterior_);
        anterior_ = ahora;
        QCoreApplication::postEvent(this, new QEvent(kTipo));
        return true;
    }

private:
    static constexpr QEvent::Type kTipo = QEvent::Type(QEvent::User + 108);
    const std::atomic<int>& sentencias_;
    Lecturas& visto_;
    int anterior_ = sentencias_.load();
};

// A click on `b` left in the program's queue, as the window system leaves what the user gives
// while the program is busy.
void clicEnLaCola(QWidget* b) {
    const QPointF c = QRectF(b->rect()).center();
    const QPointF g = b->mapToGlobal(c);
    QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonPress, c, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonRelease, c, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

}  // namespace

class PruebaNadaCambiaImportacion : public PruebaNadaCambia {
    Q_OBJECT

private slots:
    void nada_cambia_mientras_dura_un_trabajo_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::newRow("importar datos de la edición 1") << "importar datos";
    }
    void nada_cambia_mientras_dura_un_trabajo() {
        QFETCH(QString, trabajo);
        const Trabajo* t = ::trabajo(trabajo);
        QVERIFY(t);
        preparar(*t);
        if (QTest::currentTestFailed()) return;
        v1_ = crearV1(e_->ruta("Trebalu_grande.mdb"), kProductos);
        if (QTest::currentTestFailed()) return;
        MDI::existente()->show();  // as the user sees it: the mouse reaches its toolbar
        establecerAbridor([](const QUrl&) { return true; });
        shell::establecerLanzador([](const QStringList& p) { return p.value(0); });
        const QString destino = destinoDe(*t);

        std::atomic<int> sentencias{0};
        establecerObservadorSentencias([&sentencias](const QString&) { ++sentencias; });
        struct Quitar {
            ~Quitar() { establecerObservadorSentencias({}); }
        } quitar;
        QStringList lentas;  // the runs that read their events too seldom while copying
        int corridas = 0;
        const QString productos = "Migrando tabla 'Productos'";

        nada_cambia::Corrida c;
        c.ejecutar = [&] {
            QFile::remove(destino);
            ++corridas;
            // The test's shower hears the job from the second step of the products' copy on, so
            // that its gestures are made in the middle of the copy; there the import window's own
            // buttons are pressed too. The readings of the events are counted while the tables
            // are copied (from the first copy's first step to the first step of another text).
            std::unique_ptr<Sonda> sonda;
            Lecturas visto;
            bool copiado = false;
            int pasosProductos = 0;
            bool oido = false;
            MostradorProgreso deLaPrueba;
            deLaPrueba = establecerMostradorProgreso([&](const QString& titulo, const QString& texto, double f) {
                const bool copiando = texto.startsWith("Migrando tabla") && f < 1;
                if (!sonda && copiando && !copiado) sonda = std::make_unique<Sonda>(sentencias, visto);
                if (sonda && !copiando) {
                    sonda.reset();
                    copiado = true;
                }
                if (texto == productos) ++pasosProductos;
                if (!oido && pasosProductos >= 2) {
                    oido = true;
                    if (auto* w = MDI::existente()->findChild<bdadmin::BD_Importar*>("BD_Importar"))
                        for (QPushButton* b : {w->Importar_informacion(), w->Cambiar_ubicacion_BD()}) {
                            QTest::keyClick(b, Qt::Key_Space);
                            clicEnLaCola(b);
                        }
                }
                if (oido) deLaPrueba(titulo, texto, f);
                else mostrarVentanaProgreso(titulo, texto, f);
            });
            const QList<Peticion> m = ejecutar(*t, destino);
            establecerMostradorProgreso(deLaPrueba);
            sonda.reset();
            qInfo("corrida %d: %d lecturas de los eventos mientras copia, hasta %d sentencias entre dos", corridas,
                  visto.lecturas, visto.mayorTramo);
            if (!copiado || visto.lecturas < kProductos / kSentenciasPorLectura || visto.mayorTramo > kSentenciasPorLectura)
                lentas << QString("corrida %1: %2 lecturas de los eventos mientras copia, hasta %3 sentencias entre dos")
                              .arg(corridas)
                              .arg(visto.lecturas)
                              .arg(visto.mayorTramo);
            return m;
        };
        c.resultado = [destino] { return nada_cambia::resultadoDe(destino); };
        comprobarNadaCambia(trabajo, c, true);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(corridas > 1, qPrintable(QString::number(corridas)));
        QVERIFY2(lentas.isEmpty(), qPrintable(lentas.join("\n")));
    }
};

PRUEBA_MAIN(PruebaNadaCambiaImportacion)
#include "prueba_nada_cambia_importacion.moc"
