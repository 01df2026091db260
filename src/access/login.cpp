/*
 * Builds the log-in dialog in code and leaves the decision about the user to InicioSesion. Aceptar
 * hands over both texts with a callback that closes the window as accepted; Cancelar, Escape and
 * the close box all end in reject(), which cancels the log-in before closing. The handler
 * registered at the end creates a new dialog for each "Login" request and turns its result into a
 * button answer.
 */
#include "login.h"

#include "shell/campos.h"
#include "shell/inicio_sesion.h"
#include "platform/dialogo.h"
#include "platform/errores.h"
#include "shell/mdi.h"
#include "platform/ventanas.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace acceso {
namespace {

// The two small pictures at the foot of the window: a person and a key.
QPixmap dibujoPersona() {
    QPixmap p(32, 32);
    // A new pixmap holds undefined pixels, so it is cleared before painting.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(40, 70, 130));
    g.drawEllipse(QRectF(10, 3, 12, 12));
    QPainterPath cuerpo;
    cuerpo.moveTo(4, 30);
    // Both control points lie at y 17, so the shoulders peak at (30 + 3*17 + 3*17 + 30) / 8 =
    // 20.25, leaving a gap below the head, which ends at y 15.
    cuerpo.cubicTo(4, 17, 28, 17, 28, 30);
    cuerpo.closeSubpath();
    g.drawPath(cuerpo);
    return p;
}

QPixmap dibujoLlave() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor oro(190, 140, 20);
    // The pen alone draws the key: its 4 pixel width, centred on the outline, makes the ring reach
    // from x 1 to x 17.
    g.setPen(QPen(oro, 4));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRectF(3, 9, 12, 12));
    g.drawLine(QPointF(15, 15), QPointF(29, 15));
    g.drawLine(QPointF(25, 15), QPointF(25, 21));
    g.drawLine(QPointF(29, 15), QPointF(29, 20));
    return p;
}

}  // namespace

// The widgets are children of the dialog and are freed with it. Tab follows their order of
// creation: user name, password, Aceptar, Cancelar.
Login::Login(QWidget* padre) : QDialog(padre) {
    setObjectName("Login");
    setWindowTitle(" Inicio de sesión");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* etiquetaUsuario = new QLabel("&Nombre de usuario:", this);
    etiquetaUsuario->setObjectName("lblLabels(0)");
    usuario_ = new QLineEdit(this);
    usuario_->setObjectName("txtUserName");
    shell::limitarLongitud(usuario_, 50);
    usuario_->setMinimumWidth(190);
    etiquetaUsuario->setBuddy(usuario_);

    auto* etiquetaContrasena = new QLabel("&Contraseña:", this);
    etiquetaContrasena->setObjectName("lblLabels(1)");
    contrasena_ = new QLineEdit(this);
    contrasena_->setObjectName("txtPassword");
    shell::limitarLongitud(contrasena_, 50);
    contrasena_->setEchoMode(QLineEdit::Password);
    contrasena_->setStyleSheet("lineedit-password-character: 42;");  // shown as "*"
    etiquetaContrasena->setBuddy(contrasena_);

    auto* rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(10);
    rejilla->setVerticalSpacing(8);
    rejilla->addWidget(etiquetaUsuario, 0, 0);
    rejilla->addWidget(usuario_, 0, 1);
    rejilla->addWidget(etiquetaContrasena, 1, 0);
    rejilla->addWidget(contrasena_, 1, 1);

    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);

    auto* imagen2 = new QLabel(this);
    imagen2->setObjectName("Picture2");
    imagen2->setPixmap(dibujoPersona());
    auto* imagen1 = new QLabel(this);
    imagen1->setObjectName("Picture1");
    imagen1->setPixmap(dibujoLlave());

    aceptar_ = new QPushButton("Aceptar", this);
    aceptar_->setObjectName("cmdOK");
    aceptar_->setDefault(true);
    aceptar_->setAutoDefault(true);
    cancelar_ = new QPushButton("Cancelar", this);
    cancelar_->setObjectName("cmdCancel");
    // Without auto-default, Enter pressed while Cancelar has the focus still goes to Aceptar.
    cancelar_->setAutoDefault(false);

    auto* pie = new QHBoxLayout;
    pie->addWidget(imagen2);
    pie->addWidget(imagen1);
    pie->addStretch(1);
    pie->addWidget(aceptar_);
    pie->addWidget(cancelar_);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(12, 12, 12, 10);
    todo->setSpacing(10);
    todo->addLayout(rejilla);
    todo->addWidget(linea);
    todo->addLayout(pie);
    // The layout holds the window at its size hint, so the user cannot resize it.
    todo->setSizeConstraint(QLayout::SetFixedSize);

    // The log-in is what a changed session asks for: its own keys are not checked first.
    connect(aceptar_, &QPushButton::clicked, this, [this] { plataforma::ejecutarAvisandoErrores([this] { cmdOK_Click(); }); });
    connect(cancelar_, &QPushButton::clicked, this, [this] { plataforma::ejecutarAvisandoErrores([this] { cmdCancel_Click(); }); });
    usuario_->installEventFilter(this);
    contrasena_->installEventFilter(this);
    usuario_->setFocus();

    // The final size must be known before centring. In a free area of 1920 by 1040 at the origin,
    // a 300 by 160 window goes to (959 - 150, 519 - 80) = (809, 439).
    adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    plataforma::registrarVentana(this);
}

bool Login::eventFilter(QObject* objeto, QEvent* e) {
    // Entering a box selects its whole text, so that a new attempt types over the last one.
    if (e->type() == QEvent::FocusIn) {
        // The selection waits for the event loop because a mouse click gives focus first and then
        // places the cursor, which would clear it. With the box as context, the call is dropped if
        // the box is destroyed meanwhile.
        if (auto* caja = qobject_cast<QLineEdit*>(objeto)) QTimer::singleShot(0, caja, &QLineEdit::selectAll);
    }
    // The event is passed on, so the box still does its own focus handling.
    return QDialog::eventFilter(objeto, e);
}

void Login::keyPressEvent(QKeyEvent* e) {
    // Escape is the cancel button.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // A simulated click takes the same route as the mouse, through cmdCancel_Click to
        // reject().
        cancelar_->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// QDialog's close event calls this virtual method too, which is how the close box gets here. An
// accepted log-in ends through done() and does not pass this way.
void Login::reject() {
    // However the window is left without a log-in, it is a cancel: the reduced menus, no rights.
    InicioSesion::cancelar();
    QDialog::reject();
}

void Login::cmdOK_Click() {
    const auto r = InicioSesion::aceptar(usuario_->text(), contrasena_->text(), [this] { done(QDialog::Accepted); });
    // Only this result is handled here; the window stays open unless the callback has run, and the
    // typed password is kept.
    if (r == InicioSesion::Resultado::Incorrecto) {
        usuario_->setFocus();
        // Needed besides setFocus: if the box already has the focus, as after Enter in it, no
        // FocusIn arrives and the event filter selects nothing.
        usuario_->selectAll();
    }
}

void Login::cmdCancel_Click() { reject(); }

}  // namespace acceso

namespace acceso {

void instalarVentanaLogin() {
    plataforma::registrarManejador("Login", [](const plataforma::Peticion&) {
        // A local dialog per request starts with empty boxes and is gone when the handler returns.
        // With no main window yet, the parent is null and the dialog stands alone.
        Login ventana(shell::MDI::existente());
        const int r = ventana.exec();
        return plataforma::Respuesta::boton_(r == QDialog::Accepted ? plataforma::Boton::Aceptar
                                                                    : plataforma::Boton::Cancelar);
    });
}

}  // namespace acceso

#include "moc_login.cpp"
