#include "progreso.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace plataforma {

namespace {

MostradorProgreso& mostrador() {
    static MostradorProgreso m;
    return m;
}

constexpr int kEsperaPrograma = 400;
int& espera() {
    static int e = -1;
    return e;
}

// The job that holds the program now: how deep its steps nest, how many of them can stop
// cleanly, whether the user asked it to stop, and the hold on the input.
struct Trabajo {
    int profundidad = 0;
    int detenibles = 0;
    bool detenido = false;
    QPointer<QObject> retencion;
};
Trabajo& trabajo() {
    static Trabajo t;
    return t;
}

// What the user does to a window.
bool esEntrada(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::Close:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The window an object belongs to: that of the first widget up its parents (a shortcut's, an
// action's); null for one outside every widget (an application-wide shortcut).
QWidget* ventanaDe(QObject* o) {
    for (; o; o = o->parent())
        if (o->isWidgetType()) return static_cast<QWidget*>(o)->window();
    return nullptr;
}

// The hold of a job on the program's input: every window on screen when the job began (the main
// window with its child windows, the window that started the job, any other) takes
// nothing the user does until the job ends; the windows the job opens itself take it as usual.
class Retencion : public QObject {
public:
    Retencion() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) previas_ << w;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!esEntrada(e->type()) || o->isWindowType()) return false;  // a window's: held at its widgets
        QWidget* v = ventanaDe(o);
        if (v ? !previa(v) : e->type() != QEvent::Shortcut) return false;
        e->ignore();  // a close refused
        return true;
    }

private:
    bool previa(QWidget* v) const {
        return std::any_of(previas_.cbegin(), previas_.cend(), [v](const QPointer<QWidget>& p) { return p == v; });
    }
    QList<QPointer<QWidget>> previas_;
};

// The real window: one at a time, made when a step starts and deleted when it ends; it shows
// itself only after a moment, so that a quick step shows nothing. A job that can stop gets the
// button "Detener"; Escape and the close button press it. In a job that cannot stop they do
// nothing: the window is never hidden before the job ends.
class VentanaProgreso : public QProgressDialog {
public:
    VentanaProgreso(const QString& titulo, const QString& texto, bool detenible, QWidget* padre)
        : QProgressDialog(texto, detenible ? QStringLiteral("Detener") : QString(), 0, 1000, padre) {
        setObjectName("AvisoProgreso");
        setWindowTitle(titulo);
        if (!detenible) setCancelButton(nullptr);
        // The stop asked, the job ends at its next step: the window stays until it has ended
        // (Qt's own cancel would hide it at once).
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
        connect(this, &QProgressDialog::canceled, this, [] {
            if (trabajo().detenibles > 0) trabajo().detenido = true;
        });
    }

protected:
    // Escape (when Qt's own shortcut for it does not take it first): the button's, or nothing.
    void reject() override {
        if (findChild<QPushButton*>()) emit canceled();
    }
    void closeEvent(QCloseEvent* e) override {
        // The close button of a job that can stop presses "Detener", as Qt's own close does.
        if (findChild<QPushButton*>()) emit canceled();
        e->ignore();
    }
};

QPointer<VentanaProgreso>& ventana() {
    static QPointer<VentanaProgreso> v;
    return v;
}

void mostrar(const QString& titulo, const QString& texto, double fraccion) {
    if (mostrador()) mostrador()(titulo, texto, fraccion);
    else mostrarVentanaProgreso(titulo, texto, fraccion);
}

}  // namespace

void mostrarVentanaProgreso(const QString& titulo, const QString& texto, double fraccion) {
    QPointer<VentanaProgreso>& v = ventana();
    if (fraccion >= 1.0) {
        // The bar full, then the window goes.
        if (v) v->setValue(v->maximum());
        delete v.data();
        return;
    }
    if (!v) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        v = new VentanaProgreso(titulo, texto, trabajo().detenibles > 0, QApplication::activeWindow());
        v->setWindowModality(Qt::ApplicationModal);
        v->setAutoClose(false);
        v->setAutoReset(false);
        v->setMinimumDuration(espera() >= 0 ? espera() : kEsperaPrograma);
        v->setMinimumWidth(420);
    }
    if (v->labelText() != texto) v->setLabelText(texto);
    // A modal progress window handles its own painting when its value changes.
    v->setValue(int(fraccion * 1000));
}

QWidget* ventanaProgreso() { return ventana().data(); }

void establecerEsperaProgreso(int milisegundos) { espera() = milisegundos; }

MostradorProgreso establecerMostradorProgreso(MostradorProgreso m) { return std::exchange(mostrador(), std::move(m)); }

AvisoProgreso::AvisoProgreso(const QString& titulo, const QString& texto, Parada parada)
    : titulo_(titulo), texto_(texto), parada_(parada) {
    Trabajo& t = trabajo();
    if (t.profundidad++ == 0) {
        t.detenido = false;
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            t.retencion = new Retencion;
            QCoreApplication::instance()->installEventFilter(t.retencion);
        }
    }
    if (parada_ == Parada::Limpia) ++t.detenibles;
    mostrar(titulo_, texto_, 0.0);
}

AvisoProgreso::~AvisoProgreso() {
    mostrar(titulo_, texto_, 1.0);
    Trabajo& t = trabajo();
    // What the user gave while the job ran and the program has not read yet is read now, while
    // the hold still refuses it: nothing given during a job is carried out after it.
    if (t.profundidad == 1 && t.retencion) QCoreApplication::processEvents();
    if (parada_ == Parada::Limpia) --t.detenibles;
    if (--t.profundidad == 0) {
        delete t.retencion.data();
        t.detenido = false;
    }
}

void AvisoProgreso::avanzar(double fraccion) {
    // The window keeps below its end until the step ends.
    const int m = std::clamp(int(fraccion * 1000), 0, 999);
    if (m <= milesimas_) return;
    milesimas_ = m;
    mostrar(titulo_, texto_, m / 1000.0);
}

void AvisoProgreso::avanzar(double fraccion, const QString& texto) {
    if (texto != texto_) {
        texto_ = texto;
        milesimas_ = std::max(milesimas_ - 1, -1);  // the new text is shown even at the same value
    }
    avanzar(fraccion);
}

bool AvisoProgreso::detenido() const { return parada_ == Parada::Limpia && trabajo().detenido; }

}  // namespace plataforma
