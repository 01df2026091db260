#include "progreso.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>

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

// One step of the job running now: the part of the job's bar it fills (from `desde`, `ancho`
// wide), how far it has got (0 to 1), its text, and the point of its own bar that the steps
// nested in it reach when they end (negative: none reserved, they move nothing).
struct Paso {
    AvisoProgreso* aviso;
    QString titulo, texto;
    bool detenible;
    double desde, ancho;
    double valor = 0;
    double anidados = -1;
    bool barraPropia = false;  // with no share of the job's bar, the bar shows its own course
    double enElTrabajo(double f) const { return desde + ancho * std::clamp(f, 0.0, 1.0); }
};

class Retencion;

// The job that holds the program now: its steps, outermost first, how many of them can stop
// cleanly, whether the user asked it to stop, and the hold on the input.
struct Trabajo {
    QList<Paso> pasos;
    int detenibles = 0;
    bool detenido = false;
    QPointer<Retencion> retencion;
};
Trabajo& trabajo() {
    static Trabajo t;
    return t;
}
Paso* pasoDe(const AvisoProgreso* a) {
    for (Paso& p : trabajo().pasos)
        if (p.aviso == a) return &p;
    return nullptr;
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

// Whether `w` is a window a job may open (not a list dropped down, a menu, a tip).
bool esVentana(const QWidget* w) {
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop: return false;
    default: return w->isWindow();
    }
}

// A window of the job has shown (`mostrada`) or gone: the progress window makes room for it, or
// comes back (defined with the window).
void ventanaDelTrabajo(QWidget* w, bool mostrada);

// The hold of a job on the program's input: every window on screen when the job began (the main
// window with its child windows, the window that started the job, any other) takes
// nothing the user does until the job ends; the windows the job opens itself take it as usual.
class Retencion : public QObject {
public:
    Retencion() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) previas_ << w;
    }

    // Whether a window the job opened itself (a question, a file dialog, a window of the dialog
    // library, whoever opens it) is on screen, but `excepto`: while one is, the job waits for
    // it, and its progress window does not show over it.
    bool propiaAbierta(const QWidget* excepto) const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != excepto && w->isVisible() && !previa(w) && esVentana(w)) return true;
        return false;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (esVentana(w) && !previa(w)) ventanaDelTrabajo(w, e->type() == QEvent::Show);
            return false;
        }
        if (!esEntrada(e->type()) || o->isWindowType()) return false;  // a window's: held at its widgets
        QWidget* v = ventanaDe(o);
        if (v ? !previa(v) : e->type() != QEvent::Shortcut) return false;
        e->ignore();  // a close refused
        return true;
    }

private:
    bool previa(const QWidget* v) const {
        return std::any_of(previas_.cbegin(), previas_.cend(), [v](const QPointer<QWidget>& p) { return p == v; });
    }
    QList<QPointer<QWidget>> previas_;
};

// The real window: one for the whole job, made when its first step starts and deleted when its
// last ends, the job's title over the text of the step running now and one bar from 0 to the
// whole job, which never goes back. It shows itself only after a moment, so that a quick job
// shows nothing, and never while a window the job opened itself is on screen (its question
// waits for an answer: the progress window, modal, would block it); it shows once that window
// has gone and the job has gone on for that moment again (a job asking one question after
// another shows nothing between them). A job that can stop gets the button "Detener"; Escape
// and the close button press it. In a job that cannot stop they do nothing, and it has no button
// (nor room left for one): the window is never hidden before the job ends. No minimise or
// maximise button. Its size is the same from its first step to its end, whatever each step
// says (its text wraps within a few lines), so that it never moves from where it showed.
class VentanaProgreso : public QDialog {
public:
    VentanaProgreso(const QString& titulo, int espera, QWidget* padre)
        : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                             Qt::MSWindowsFixedSizeDialogHint),
          espera_(espera) {
        setObjectName("AvisoProgreso");
        setWindowTitle(titulo);
        setWindowModality(Qt::ApplicationModal);
        auto* l = new QVBoxLayout(this);
        etiqueta_ = new QLabel(this);
        etiqueta_->setWordWrap(true);
        etiqueta_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        barra_ = new QProgressBar(this);
        barra_->setRange(0, 1000);
        barra_->setValue(0);
        l->addWidget(etiqueta_);
        l->addWidget(barra_);
        // One size for every text: kAncho px wide, room for kLineas lines of text, the bar under
        // them; as high as what it shows, nothing more.
        const int ancho = kAncho - l->contentsMargins().left() - l->contentsMargins().right();
        const QFontMetrics fm(etiqueta_->font());
        etiqueta_->setFixedSize(ancho, fm.lineSpacing() * (kLineas - 1) + fm.height());
        barra_->setFixedWidth(ancho);
        l->setSizeConstraint(QLayout::SetFixedSize);
        inicio_.start();
        // A job waiting in a window of its own runs the program's events: the window shows then
        // if that window has gone.
        temporizador_.setSingleShot(true);
        temporizador_.setTimerType(Qt::PreciseTimer);
        connect(&temporizador_, &QTimer::timeout, this, [this] {
            if (!isVisible() && inicio_.elapsed() < espera_) temporizador_.start(int(espera_ - inicio_.elapsed()));
            else mostrarSiToca();
        });
        temporizador_.start(espera_);
    }

    // A window of the job has shown over it, not as its own (a box of another window, a window
    // that is not modal, which it would block): it goes until that window has gone. One that
    // has gone: it comes back at once if its time has come and no other is on screen.
    void dejarSitio(QWidget* w, bool mostrada) {
        if (w == this) return;
        if (!mostrada) {
            // It shows if the job goes on for its moment after that window: not between two
            // questions asked one after the other.
            if (!isVisible()) {
                inicio_.start();
                temporizador_.start(espera_);
            }
            return;
        }
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p == this) return;  // its own question: above it, and answered first
        if (isVisible()) hide();
    }

    // The step's text, the job's value (0 to 1000: a lower one than shown changes nothing) and
    // whether the job can stop now.
    void poner(const QString& texto, int valor, bool detenible, bool propia = false) {
        if (texto_ != texto) {
            texto_ = texto;
            etiqueta_->setText(cabe(texto));
        }
        ponerBoton(detenible);
        // A step with a bar of its own shows its course (a lock wait within a job); the job's
        // bar comes back when it ends, where it was.
        if (!propia) trabajo_ = std::max(trabajo_, valor);
        const int mostrado = propia ? valor : trabajo_;
        if (mostrado != barra_->value()) barra_->setValue(mostrado);
        // Shown, it paints itself at once and takes "Detener", Escape and its close button at
        // every step after (each step told reads the events: AvisoProgreso::avanzar).
        if (!isVisible() && mostrarSiToca()) leerEventosDelTrabajo();
    }

protected:
    // Escape: the button's, or nothing.
    void reject() override {
        if (boton_) boton_->click();
    }
    void closeEvent(QCloseEvent* e) override {
        // The close button of a job that can stop presses "Detener".
        if (boton_) boton_->click();
        e->ignore();
    }

private:
    static constexpr int kAncho = 460;
    static constexpr int kLineas = 3;

    // `texto` as it fits in the window's lines: a long word (a file's path) may break after a
    // folder's separator, and a text that needs more lines than the window has loses the middle
    // of its longest line (a path's folders) until it fits.
    QString cabe(const QString& texto) const {
        const QFontMetrics fm(etiqueta_->font());
        const QRect caja(0, 0, etiqueta_->width(), 1 << 20);
        auto alto = [&](const QString& t) { return fm.boundingRect(caja, Qt::TextWordWrap, t).height(); };
        auto partible = [](QString t) {
            t.replace('/', QStringLiteral("/\u200B"));
            t.replace('\\', QStringLiteral("\\\u200B"));
            return t;
        };
        const QStringList lineas = texto.split('\n');
        QList<qsizetype> quitados(lineas.size(), 0);
        QString r = partible(texto);
        while (alto(r) > etiqueta_->height()) {
            qsizetype i = 0;
            for (qsizetype k = 1; k < lineas.size(); ++k)
                if (lineas[k].size() - quitados[k] > lineas[i].size() - quitados[i]) i = k;
            const qsizetype queda = lineas[i].size() - quitados[i];
            if (queda <= 2) break;
            quitados[i] += std::max<qsizetype>(1, queda / 8);
            QStringList cortas;
            for (qsizetype k = 0; k < lineas.size(); ++k) {
                const qsizetype q = lineas[k].size() - quitados[k];
                cortas << (quitados[k] == 0 ? lineas[k] : lineas[k].left((q + 1) / 2) + QStringLiteral("…") + lineas[k].right(q / 2));
            }
            r = partible(cortas.join('\n'));
        }
        return r;
    }

    // "Detener" under the bar while the job can stop; else no button, and no room for one.
    void ponerBoton(bool detenible) {
        if (detenible == !boton_.isNull()) return;
        if (!detenible) {
            delete boton_.data();
            return;
        }
        boton_ = new QPushButton(QStringLiteral("Detener"), this);
        boton_->setAutoDefault(false);  // Enter stops nothing
        static_cast<QBoxLayout*>(layout())->addWidget(boton_, 0, Qt::AlignRight);
        // The job stops at its next step: the window stays until it has ended.
        connect(boton_, &QPushButton::clicked, this, [] {
            if (trabajo().detenibles > 0) trabajo().detenido = true;
        });
    }

    bool mostrarSiToca() {
        if (isVisible()) return true;
        if (inicio_.elapsed() < espera_) return false;
        const Retencion* r = trabajo().retencion.data();
        if (r && r->propiaAbierta(this)) return false;  // it shows once the job's window has gone
        show();
        return true;
    }

    QLabel* etiqueta_;
    QString texto_;    // the step's text as told
    int trabajo_ = 0;  // how far the job has got (0 to 1000)
    QProgressBar* barra_;
    QPointer<QPushButton> boton_;
    QElapsedTimer inicio_;
    QTimer temporizador_;
    int espera_;
};

QPointer<VentanaProgreso>& ventana() {
    static QPointer<VentanaProgreso> v;
    return v;
}

void ventanaDelTrabajo(QWidget* w, bool mostrada) {
    if (VentanaProgreso* v = ventana()) v->dejarSitio(w, mostrada);
}

void mostrar(const QString& titulo, const QString& texto, double fraccion) {
    if (mostrador()) mostrador()(titulo, texto, fraccion);
    else mostrarVentanaProgreso(titulo, texto, fraccion);
}

// The process the program started as (read when the library is loaded).
const pid_t kProcesoDelPrograma = getpid();

}  // namespace

void leerEventosDelTrabajo() {
    if (getpid() != kProcesoDelPrograma) return;
    QCoreApplication::processEvents();
}

void mostrarVentanaProgreso(const QString& titulo, const QString& texto, double fraccion) {
    QPointer<VentanaProgreso>& v = ventana();
    const Trabajo& t = trabajo();
    // The step told of is the innermost running (none: the whole job is this one step).
    const Paso* paso = t.pasos.isEmpty() ? nullptr : &t.pasos.last();
    if (fraccion >= 1.0 && t.pasos.size() <= 1) {
        delete v.data();  // the job has ended: the window goes
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (!v) v = new VentanaProgreso(paso ? t.pasos.first().titulo : titulo, espera() >= 0 ? espera() : kEsperaPrograma,
                                    QApplication::activeWindow());
    const double valor = paso ? paso->enElTrabajo(fraccion) : std::clamp(fraccion, 0.0, 1.0);
    if (fraccion >= 1.0) {
        // A nested step has ended: the window goes back to the text of the step around it.
        const Paso& fuera = t.pasos[t.pasos.size() - 2];
        v->poner(fuera.texto, int(valor * 1000), t.detenibles - int(paso->detenible) > 0);
        return;
    }
    if (paso && paso->barraPropia && paso->ancho <= 0) {
        v->poner(texto, std::min(int(std::clamp(fraccion, 0.0, 1.0) * 1000), 999), t.detenibles > 0, true);
        return;
    }
    v->poner(texto, std::min(int(valor * 1000), 999), t.detenibles > 0);
}

QWidget* ventanaProgreso() { return ventana().data(); }

void establecerEsperaProgreso(int milisegundos) { espera() = milisegundos; }

MostradorProgreso establecerMostradorProgreso(MostradorProgreso m) { return std::exchange(mostrador(), std::move(m)); }

AvisoProgreso::AvisoProgreso(const QString& titulo, const QString& texto, Parada parada)
    : titulo_(titulo), texto_(texto), parada_(parada) {
    Trabajo& t = trabajo();
    if (t.pasos.isEmpty()) {
        t.detenido = false;
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            t.retencion = new Retencion;
            QCoreApplication::instance()->installEventFilter(t.retencion);
        }
        t.pasos.append({this, titulo, texto, parada == Parada::Limpia, 0.0, 1.0});
    } else {
        // Nested: it fills the part of the step around it that step reserved for it, from where
        // that step has got to (none reserved: it moves nothing, its text is shown).
        const Paso& fuera = t.pasos.last();
        const double desde = fuera.enElTrabajo(fuera.valor);
        const double hasta = fuera.anidados > fuera.valor ? fuera.enElTrabajo(fuera.anidados) : desde;
        t.pasos.append({this, titulo, texto, parada == Parada::Limpia, desde, hasta - desde});
    }
    if (parada_ == Parada::Limpia) ++t.detenibles;
    mostrar(titulo_, texto_, 0.0);
}

AvisoProgreso::~AvisoProgreso() {
    mostrar(titulo_, texto_, 1.0);
    Trabajo& t = trabajo();
    // What the user gave while the job ran and the program has not read yet is read now, while
    // the hold still refuses it: nothing given during a job is carried out after it (a nested
    // step's end is a step of the job around it, read as every step is).
    if (t.retencion) leerEventosDelTrabajo();
    if (parada_ == Parada::Limpia) --t.detenibles;
    t.pasos.removeIf([this](const Paso& p) { return p.aviso == this; });
    if (t.pasos.isEmpty()) {
        delete t.retencion.data();
        t.detenido = false;
    } else if (t.pasos.last().anidados > t.pasos.last().valor) {
        // The step around it has got as far as it reserved for its nested steps.
        Paso& fuera = t.pasos.last();
        fuera.valor = fuera.anidados;
        fuera.aviso->milesimas_ = std::max(fuera.aviso->milesimas_, int(fuera.anidados * 1000));
    }
}

void AvisoProgreso::avanzar(double fraccion) {
    // The window keeps below its end until the step ends.
    const int m = std::clamp(int(fraccion * 1000), 0, 999);
    if (m > milesimas_) {
        milesimas_ = m;
        if (Paso* p = pasoDe(this)) p->valor = m / 1000.0;
        mostrar(titulo_, texto_, m / 1000.0);
    }
    // Every step told reads the events, whether its share of the bar grew or not (a nested step
    // given none, a phase whose end is not known): its caller tells it often enough.
    leerEventosDelTrabajo();
}

void AvisoProgreso::avanzar(double fraccion, const QString& texto) {
    if (texto != texto_) {
        texto_ = texto;
        if (Paso* p = pasoDe(this)) p->texto = texto;
        milesimas_ = std::max(milesimas_ - 1, -1);  // the new text is shown even at the same value
    }
    avanzar(fraccion);
}

void AvisoProgreso::anidarHasta(double hasta) {
    if (Paso* p = pasoDe(this)) p->anidados = std::clamp(hasta, 0.0, 1.0);
}

void AvisoProgreso::barraPropia() {
    if (Paso* p = pasoDe(this)) p->barraPropia = true;
}

bool AvisoProgreso::detenido() const { return parada_ == Parada::Limpia && trabajo().detenido; }

}  // namespace plataforma
