// Every print the program offers is one job that reads the program's events from its click to its
// last page: every print command each registered window declares (its "Imprimir" entries and
// keys), and the print of each query of the query windows, run on a large kitchen's data (the
// benchmarks' sample), where each phase of a print (its rows read, costed and written, its
// layout, its pages) is long. The work a print does is counted, never timed: the rows the
// engine steps, the statements it runs and the pages laid out or written, between two readings
// of the events (a probe event posted again at each reading); no phase does more than kCota of
// it between two. At every step the print tells, the user clicks and keys the main window's first
// command (a gesture given at once and one left in the queue, as nada_cambia makes them): none is
// carried out, the last step's included. The windows are shared out between the runs of the
// program (PRUEBA_PARTE of PRUEBA_PARTES).
#include "abrir_ventana.h"
#include "gestos_ventana.h"
#include "nada_cambia.h"
#include "platform/bd.h"
#include "platform/ejecutar.h"
#include "platform/informes/motor.h"
#include "platform/progreso.h"
#include "prueba_main.h"
#include "queries/formulario_consulta.h"
#include "queries/ventana_condiciones.h"
#include "shell/comandos.h"
#include "shell/mdi.h"
#include "ventanas_programa.h"
#include "yield_tests/test_rendimiento.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <atomic>
#include <memory>

using namespace plataforma;
using shell::MDI;

namespace {

// The most work a phase may do between two readings of the events: rows stepped, statements run
// and pages made. A print tells a step every few hundred rows and at every page.
constexpr qint64 kCota = 2000;

// The sample's scale: 10 000 products, 1 500 sheets and base recipes, their menus and cartas.
const char* const kEscala = "0.5";

std::atomic<qint64> g_trabajo{0};

// The benchmarks' sample kitchen, made once for the run of the program.
QString muestra() {
    static std::unique_ptr<QTemporaryDir> carpeta;
    static QString ruta;
    if (!ruta.isEmpty()) return ruta;
    carpeta = std::make_unique<QTemporaryDir>();
    const QString r = carpeta->filePath("muestra.mdb");
    QProcess p;
    p.start(QStringLiteral(MAKE_SAMPLE_DB), {r, "--seed", "1", "--escala", kEscala});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    ruta = r;
    return ruta;
}

// Reads how much work was done between two readings of the program's events: a posted event that
// posts itself again each time it is delivered, which happens only when the program reads them.
class Sonda : public QObject {
public:
    static QEvent::Type tipo() {
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    void armar() {
        activa_ = true;
        ultimo_ = g_trabajo;
        maximo = 0;
        lecturas = 0;
        donde.clear();
        QCoreApplication::postEvent(this, new QEvent(tipo()));
    }
    void desarmar() {
        tramo("(tras la última lectura)");
        activa_ = false;
        QCoreApplication::removePostedEvents(this, tipo());
    }
    QString paso;  // the last step the print told
    qint64 maximo = 0, lecturas = 0;
    QString donde;  // the step told when the largest stretch ended

protected:
    bool event(QEvent* e) override {
        if (e->type() != tipo()) return QObject::event(e);
        if (!activa_) return true;
        ++lecturas;
        tramo(paso);
        QCoreApplication::postEvent(this, new QEvent(tipo()));
        return true;
    }

private:
    void tramo(const QString& cuando) {
        const qint64 t = g_trabajo;
        if (t - ultimo_ > maximo) {
            maximo = t - ultimo_;
            donde = cuando.isEmpty() ? QString("(antes del primer paso)") : cuando;
        }
        ultimo_ = t;
    }
    bool activa_ = false;
    qint64 ultimo_ = 0;
};

// A user who goes on to print: UsuarioQueSigue's answers, but a prompt of a list takes its first
// entry and one of a text its default (else "1"), so that a print that asks its family, its
// sheets' kind or its diners reaches its pages.
class UsuarioQueImprime : public UsuarioQueSigue {
public:
    Respuesta atender(const Peticion& p) override {
        static const QStringList kSuyos{"mensaje", "Preguntar_item_check", "Login", "guardar_fichero",
                                        "ubicacion_fichero", "imprimir", "impresora", "abrir_fichero"};
        if (kSuyos.contains(p.tipo)) return UsuarioQueSigue::atender(p);
        for (const QString& entrada : p.lista)
            if (!entrada.trimmed().isEmpty()) return Respuesta::texto_(entrada);
        if (p.lista.isEmpty() && p.tipo.startsWith("Preguntar_")) {
            const QString defecto = p.datos.value("Default").toString();
            return Respuesta::texto_(defecto.trimmed().isEmpty() ? QString("1") : defecto);
        }
        return UsuarioQueSigue::atender(p);
    }
};

// Whether a gesture of a window runs one of its prints.
bool esImpresion(const QString& gesto) { return gesto.contains("imprimir", Qt::CaseInsensitive); }

}  // namespace

class PruebaImpresionEventos : public PruebaTrabajos {
    Q_OBJECT

    Sonda sonda_;
    QStringList fallos_;
    int impresiones_ = 0, pasadas_ = 0;

    // One print: the gesture `id` made on `w` as the user makes it, its work between two readings
    // of the events counted and the user's gestures given at each of its steps.
    void imprimir(QWidget* w, const QString& nombre, QString id) {
        if (!gestos::elegirSolapa(w, id)) {
            ++pasadas_;
            return;
        }
        int ejecutadas = 0;
        QStringList preguntas;
        QToolButton* orden = nada_cambia::ordenDeLaVentanaPrincipal();
        QMetaObject::Connection c;
        if (orden) c = connect(orden, &QToolButton::clicked, this, [&ejecutadas] { ++ejecutadas; });
        int pasos = 0;
        const MostradorProgreso antes = establecerMostradorProgreso([&](const QString& titulo, const QString& texto, double f) {
            ++pasos;
            sonda_.paso = titulo + ": " + QString(texto).replace('\n', ' ') + QString(" (%1)").arg(f);
            mostrarVentanaProgreso(titulo, texto, f);
            preguntas << nada_cambia::perturbar(nada_cambia::Gesto::Ninguno, nullptr, {});
        });
        gestos::Resultado r;
        {
            UsuarioQueImprime u;
            sonda_.paso.clear();
            sonda_.armar();
            r = gestos::ejecutar(w, id);
            sonda_.desarmar();
        }
        establecerMostradorProgreso(antes);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        disconnect(c);
        if (r.desconocido()) fallos_ << nombre + " " + id + ": la prueba no sabe hacer el gesto";
        if (!r.hecho) {
            ++pasadas_;
            return;
        }
        ++impresiones_;
        const QString cual = nombre + " › " + id;
        qInfo("%s: %d pasos, %lld lecturas de eventos, a lo sumo %lld de trabajo entre dos", qPrintable(cual), pasos,
              sonda_.lecturas, sonda_.maximo);
        if (sonda_.maximo > kCota)
            fallos_ << QString("%1: %2 de trabajo (filas, sentencias, páginas) sin leer los eventos, hasta «%3»")
                           .arg(cual)
                           .arg(sonda_.maximo)
                           .arg(sonda_.donde);
        if (ejecutadas > 0 || !preguntas.isEmpty())
            fallos_ << QString("%1: %2 gestos dados durante la impresión se han hecho (%3)")
                           .arg(cual)
                           .arg(ejecutadas + preguntas.size())
                           .arg(preguntas.join(", "));
    }

    // The print gestures of the window `w`, each made on the window as the one before left it
    // (opened anew by `abrir` once one closed it); `antes` readies the window before each (a
    // query run).
    void imprimirTodo(QPointer<QWidget>& w, const QString& nombre, const std::function<QWidget*()>& abrir,
                      const std::function<void(QWidget*)>& antes = {}) {
        QStringList sinGesto, ids;
        gestos::Pasadas pasadas;
        {
            UsuarioQueSigue u;
            ids = gestos::deLaVentana(w, sinGesto, pasadas);
        }
        for (const QString& o : sinGesto) fallos_ << nombre + ": la orden declarada «" + o + "» no tiene gesto";
        for (const QString& id : std::as_const(ids)) {
            if (!esImpresion(id)) continue;
            if (!w) w = abrir();
            if (!w) {
                fallos_ << nombre + ": la ventana no se abre de nuevo";
                return;
            }
            if (antes) antes(w);
            imprimir(w, nombre, id);
            cerrarVentanas(w);
        }
    }

private slots:
    void toda_impresion_lee_sus_eventos_data() {
        QTest::addColumn<QString>("ventana");
        programa::registrarVentanas();
        filasDeEstaParte(MDI::ventanasRegistradas());
    }
    void toda_impresion_lee_sus_eventos() {
        QFETCH(QString, ventana);
        fallos_.clear();
        impresiones_ = pasadas_ = 0;
        const QString origen = muestra();
        QVERIFY2(!origen.isEmpty(), "no se ha podido hacer la muestra");
        QVERIFY(QFile::remove(bd_));
        QVERIFY(QFile::copy(origen, bd_));
        QFile::setPermissions(bd_, QFile::ReadOwner | QFile::WriteOwner);
        QDir(e_->carpeta()).mkpath("salida");
        ponerInformes();
        abrirProgramaConHerramientas(*e_, bd_);
        programa::registrarComandos(MDI::existente());
        programa::registrarVentanas();  // the query windows themselves, not the tools' stand-in
        rendimiento::Test_rendimiento::mostrarModal() = [](QWidget*) {};
        establecerAbridor([](const QUrl&) { return true; });
        shell::establecerLanzador([](const QStringList& p) { return p.value(0); });
        MDI::existente()->show();  // as the user sees it: the mouse reaches its toolbar

        // The work: every row a statement gives, every statement run, every page made.
        establecerObservadorFilas([] { ++g_trabajo; });
        establecerObservadorSentencias([](const QString&) { ++g_trabajo; });
        informes::establecerObservadorPaginas([] { ++g_trabajo; });
        const auto quitar = qScopeGuard([] {
            establecerObservadorFilas({});
            establecerObservadorSentencias({});
            informes::establecerObservadorPaginas({});
        });

        const auto abrir = [ventana] { return abrirVentana(ventana); };
        QPointer<QWidget> w = abrir();
        QVERIFY2(w, qPrintable(ventana + " no se abre"));
        auto consultaDe = [](QWidget* x) -> consultas::Formulario_consulta* {
            if (auto* c = qobject_cast<consultas::Formulario_consulta*>(x)) return c;
            return x ? x->findChild<consultas::Formulario_consulta*>() : nullptr;
        };
        if (auto* predefinida = qobject_cast<consultas::Consulta_predefinida*>(consultaDe(w))) {
            // Each query of the window, run, then printed.
            const int n = predefinida->Consulta()->count();
            for (int i = 0; i < n; ++i) {
                imprimirTodo(w, ventana + " «" + predefinida->Consulta()->itemText(i) + "»", abrir, [&](QWidget* x) {
                    auto* q = qobject_cast<consultas::Consulta_predefinida*>(consultaDe(x));
                    if (!q) return;
                    UsuarioQueImprime u;
                    q->Consulta()->setCurrentIndex(i);
                    q->Ejecutar();
                });
                if (!w || !consultaDe(w)) w = abrir();
                predefinida = qobject_cast<consultas::Consulta_predefinida*>(consultaDe(w));
                if (!predefinida) break;
            }
        } else if (qobject_cast<consultas::Ventana_condiciones*>(consultaDe(w))) {
            // The query of the base condition, run, then printed.
            imprimirTodo(w, ventana, abrir, [&](QWidget* x) {
                if (auto* q = qobject_cast<consultas::Ventana_condiciones*>(consultaDe(x))) {
                    UsuarioQueSigue u;
                    q->Ejecutar_consulta();
                }
            });
        } else {
            imprimirTodo(w, ventana, abrir);
        }
        cerrarVentanas();
        qInfo("%s: %d impresiones hechas, %d gestos de impresión pasados por alto", qPrintable(ventana), impresiones_,
              pasadas_);
        QVERIFY2(fallos_.isEmpty(), qPrintable(fallos_.join("\n")));
    }
};

PRUEBA_MAIN(PruebaImpresionEventos)
#include "prueba_impresion_eventos.moc"
