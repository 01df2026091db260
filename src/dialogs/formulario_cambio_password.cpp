/*
 * Builds two modal windows, one that changes a key and one that picks a printer, and carries their
 * answer in the hidden label Resp. Each constructor lays out its controls in twips and connects
 * the buttons; the caller shows the window and then reads respuesta and aceptada. Resp starts as
 * "|" and takes the answer only when the accept handler's checks pass, just before the window
 * closes; a failed check warns and leaves the window open. Event filters adjust how the input
 * boxes react, and activar sets the first focus.
 */
#include "formulario_cambio_password.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace quorvel {
namespace {

QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QLineEdit* caja(QWidget* padre, const char* nombre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    enmascarar(c, u'*');
    return c;
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
}

QFrame* marco(QWidget* padre) {
    auto* f = new QFrame(padre);
    f->setObjectName("Frame1");
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

}  // namespace

// --- Key change --------------------------------------------------------------------------

Formulario_cambio_password::Formulario_cambio_password(QWidget* padre) : VentanaQuorvel(padre) {
    setObjectName("Formulario_cambio_password");
    Frame1 = marco(this);
    colocar(Frame1, 120, 0, 3975, 1575);

    Texto_clave_actual = etiqueta(Frame1, "Texto_clave_actual", "Introduzca clave actual:");
    colocar(Texto_clave_actual, 240, 240, 1815, 255);
    Txt_Clave_actual = caja(Frame1, "Txt_Clave_actual");
    colocar(Txt_Clave_actual, 2160, 240, 1575, 285);

    // An etched rule between the current key and the new one.
    auto* regla = new QFrame(Frame1);
    regla->setFrameShape(QFrame::HLine);
    regla->setFrameShadow(QFrame::Sunken);
    colocar(regla, 240, 600, 3495, 30);

    Label1 = etiqueta(Frame1, "Label1", "Introduzca nueva clave:");
    colocar(Label1, 240, 720, 1815, 255);
    Txt_Nueva_clave_1 = caja(Frame1, "Txt_Nueva_clave_1");
    colocar(Txt_Nueva_clave_1, 2160, 720, 1575, 285);

    Label2 = etiqueta(Frame1, "Label2", "Reescriba nueva clave:");
    colocar(Label2, 240, 1080, 1695, 255);
    Txt_Nueva_clave_2 = caja(Frame1, "Txt_Nueva_clave_2");
    colocar(Txt_Nueva_clave_2, 2160, 1080, 1575, 285);

    Btn_Aceptar = boton(this, "Btn_Aceptar", "&Aceptar");
    colocar(Btn_Aceptar, 120, 1680, 975, 330);
    Btn_Cancelar = boton(this, "Btn_Cancelar", "&Cancelar");
    colocar(Btn_Cancelar, 1200, 1680, 975, 330);

    clave_de_ahora = etiquetaOculta(this, "clave_de_ahora", QString());
    // "|" stands for no answer, also when the window is closed from its title bar without a
    // button. It has to differ from the empty text, which is a valid new key.
    Resp = etiquetaOculta(this, "Resp", "|");

    // eventFilter casts the object that gets the focus to QLineEdit, so the filter goes on line
    // edits only.
    for (QLineEdit* c : {Txt_Clave_actual, Txt_Nueva_clave_1, Txt_Nueva_clave_2}) c->installEventFilter(this);
    setTabOrder(Txt_Clave_actual, Txt_Nueva_clave_1);
    setTabOrder(Txt_Nueva_clave_1, Txt_Nueva_clave_2);
    setTabOrder(Txt_Nueva_clave_2, Btn_Aceptar);
    setTabOrder(Btn_Aceptar, Btn_Cancelar);

    // A key is changed or removed only by a click on "Aceptar" (or its access key): Enter does
    // nothing here, in a box or on a button, and no button is the default one.
    enterNoHaceNada();
    sinBotonPorDefecto();
    connect(Btn_Aceptar, &QPushButton::clicked, this, &Formulario_cambio_password::aceptar);
    connect(Btn_Cancelar, &QPushButton::clicked, this, &Formulario_cambio_password::cancelar);

    // Comes after all the placing, since it measures the finished labels and shifts what colocar
    // set; it also fixes the window's size.
    ensancharParaEtiquetas(regla);
    situar(0, 0);
}

void Formulario_cambio_password::ensancharParaEtiquetas(QWidget* regla) {
    // The labels keep one line: when the font needs more room than their 1815 twips, the boxes,
    // the frame and the window move and grow by the difference.
    int necesario = 0;
    // The widest text counts, plus 4 pixels of slack. If px(1815) were 121 and the widest text
    // 140, necesario would be 144 and extra 23: the boxes move right by 23, and the rule, the
    // frame and the window grow by as much.
    for (QLabel* l : {Texto_clave_actual, Label1, Label2})
        necesario = std::max(necesario, l->fontMetrics().horizontalAdvance(l->text()) + 4);
    const int extra = std::max(0, necesario - px(1815));
    if (extra > 0) {
        for (QLabel* l : {Texto_clave_actual, Label1, Label2}) l->resize(px(1815) + extra, l->height());
        for (QLineEdit* c : {Txt_Clave_actual, Txt_Nueva_clave_1, Txt_Nueva_clave_2}) c->move(c->x() + extra, c->y());
        regla->resize(regla->width() + extra, regla->height());
        Frame1->resize(Frame1->width() + extra, Frame1->height());
    }
    setFixedSize(px(kAncho) + extra, px(kAlto));
}

// Each coordinate is remembered apart: situar(300, 0) and then situar(0, 500) leave the window at
// 300, 500 twips. The constructor's call with zeros applies kIzquierda and kArriba.
void Formulario_cambio_password::situar(int posX, int posY) {
    if (posX != 0) izq_ = posX;
    if (posY != 0) arr_ = posY;
    move(px(izq_), px(arr_));
}

void Formulario_cambio_password::ponerClaveActual(const QString& clave) { clave_de_ahora->setText(clave); }

void Formulario_cambio_password::activar() { Txt_Clave_actual->setFocus(); }

bool Formulario_cambio_password::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // A box that gets the focus selects its whole text, so the user types over it.
        QPointer<QLineEdit> c(static_cast<QLineEdit*>(o));
        // Queued because a mouse click goes on to place the cursor after the focus arrives, which
        // would undo a selection made at once.
        QTimer::singleShot(0, c, [c] {
            if (c) c->selectAll();
        });
    }
    return VentanaQuorvel::eventFilter(o, e);
}

void Formulario_cambio_password::aceptar() {
    const QString actual = Txt_Clave_actual->text();
    // The caller's check, when set, replaces the comparison with clave_de_ahora, which is exact
    // and case-sensitive.
    if (comprobar_ ? !comprobar_(actual) : actual != clave_de_ahora->text()) {
        avisar(this, windowTitle(), "Clave actual incorrecta.");
        Txt_Clave_actual->setFocus();
        return;
    }
    // Two empty boxes match, so an empty new key is accepted; that is how a key is removed.
    if (Txt_Nueva_clave_1->text() != Txt_Nueva_clave_2->text()) {
        avisar(this, windowTitle(),
               "Nueva clave incorrecta. Verifique que la nueva clave introducida es la misma en ambos campos.");
        Txt_Nueva_clave_1->setFocus();
        return;
    }
    // Written before accept, which ends exec and lets the caller read the answer.
    Resp->setText(Txt_Nueva_clave_1->text());
    aceptada_ = true;
    accept();
}

void Formulario_cambio_password::cancelar() {
    Resp->setText("|");
    aceptada_ = false;
    reject();
}

QString Formulario_cambio_password::respuesta() const { return Resp->text(); }

// --- Printer ------------------------------------------------------------------------------

Formulario_impresoras::Formulario_impresoras(QWidget* padre) : VentanaQuorvel(padre) {
    setObjectName("Formulario_impresoras");
    setWindowTitle("Selección de impresora");
    Frame1 = marco(this);
    colocar(Frame1, 120, 0, 3015, 1455);

    Texto_clave_actual =
        etiqueta(Frame1, "Texto_clave_actual", "Seleccione la impresora por la cual desea imprimir:");
    Texto_clave_actual->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    colocar(Texto_clave_actual, 240, 240, 2535, 495);

    // The list lies over the frame's area, not inside it.
    Impresoras = new QComboBox(this);
    Impresoras->setObjectName("Impresoras");
    // These are the window's coordinates: 480 lies 360 twips inside the frame, whose left edge is
    // at 120.
    colocar(Impresoras, 480, 840, 2295, 315);
    Impresoras->installEventFilter(this);

    Btn_Aceptar = boton(this, "Btn_Aceptar", "&Aceptar");
    colocar(Btn_Aceptar, 120, 1560, 1455, 330);
    Btn_Cancelar = boton(this, "Btn_Cancelar", "&Cancelar");
    colocar(Btn_Cancelar, 1680, 1560, 1455, 330);

    Resp = etiquetaOculta(this, "Resp", "|");

    setTabOrder(Impresoras, Btn_Aceptar);
    setTabOrder(Btn_Aceptar, Btn_Cancelar);
    connect(Btn_Aceptar, &QPushButton::clicked, this, &Formulario_impresoras::aceptar);
    connect(Btn_Cancelar, &QPushButton::clicked, this, &Formulario_impresoras::cancelar);

    setFixedSize(px(kAncho), px(kAlto));
    // Filled once, here: injected printer names must be set before the window is built.
    llenar();
}

void Formulario_impresoras::llenar() {
    const QStringList nombres = nombresImpresoras();
    const QString actual = impresoraPredeterminada();
    int elegida = -1;
    for (const QString& n : nombres) {
        Impresoras->addItem(n);
        // A default that is empty or not in the list keeps -1, and the first printer is then
        // selected; among equal names the last one wins. An empty list selects nothing, which
        // aceptar catches.
        if (!actual.isEmpty() && n == actual) elegida = Impresoras->count() - 1;
    }
    if (Impresoras->count() > 0) Impresoras->setCurrentIndex(elegida >= 0 ? elegida : 0);
    // Long printer names show whole in the open list.
    Impresoras->view()->setMinimumWidth(Impresoras->view()->sizeHintForColumn(0) + 8);
}

void Formulario_impresoras::centrar(const QSize& pantalla) {
    // move places the outer corner, so the frame is added to the client size. At 15 twips a pixel,
    // 3225 + 90 makes 221 pixels, and on a screen 1920 wide x is (1920 - 221) / 2 = 849. On a
    // small screen the result is held at 0, so the title bar stays in reach.
    const int anchoExterior = px(kAncho + kMarcoAnchoTwips);
    const int altoExterior = px(kAlto + kMarcoAltoTwips);
    const int x = (pantalla.width() - anchoExterior) / 2;
    const int y = (pantalla.height() - altoExterior) / 2 - px(1000);
    move(std::max(0, x), std::max(0, y));
}

void Formulario_impresoras::activar() { Impresoras->setFocus(); }

bool Formulario_impresoras::eventFilter(QObject* o, QEvent* e) {
    if (o == Impresoras && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        // Enter on the list only moves the focus to the button; a second Enter presses it through
        // VentanaQuorvel::keyPressEvent. Returning true keeps the combo box from handling the key.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Btn_Aceptar->setFocus();
            return true;
        }
    }
    return VentanaQuorvel::eventFilter(o, e);
}

void Formulario_impresoras::aceptar() {
    if (Impresoras->currentText().isEmpty()) {
        avisar(this, "Impresoras", "Seleccione una impresora.");
        return;
    }
    // The answer is a position counted from 0 in the order of nombresImpresoras, not a name: the
    // second printer gives "1". Sorting or skipping names in llenar would break that match.
    Resp->setText(QString::number(Impresoras->currentIndex()));
    aceptada_ = true;
    accept();
}

void Formulario_impresoras::cancelar() {
    Resp->setText("|");
    aceptada_ = false;
    reject();
}

QString Formulario_impresoras::respuesta() const { return Resp->text(); }

}  // namespace quorvel

#include "moc_formulario_cambio_password.cpp"
