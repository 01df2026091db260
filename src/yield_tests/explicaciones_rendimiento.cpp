/*
 * Builds the two windows that explain a yield test: one with an introduction and three titled
 * readings, the other with a single text on techniques. Both share a frame whose layout wraps the
 * texts at a fixed width and lets the height follow. Each constructor fills the frame from top to
 * bottom, fixes the size and only then centres the window, because centring uses the final size.
 */
#include "explicaciones_rendimiento.h"

#include "platform/dialogo.h"
#include "platform/programa.h"
#include "shell/mdi.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace rendimiento {

namespace {

using plataforma::px;

// The object name is what texto() searches by later, so it has to be unique within its window. The
// label belongs to `padre`, which deletes it.
QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// A reading's title in bold dark grey over a line.
void titulo(QVBoxLayout* v, QWidget* padre, const QString& nombre, const QString& texto) {
    QLabel* l = etiqueta(padre, nombre, texto);
    l->setStyleSheet("color: rgb(64, 64, 64); font-weight: bold;");
    v->addSpacing(8);
    v->addWidget(l);
    auto* linea = new QFrame(padre);
    linea->setFrameShape(QFrame::HLine);
    linea->setStyleSheet("color: rgb(64, 64, 64);");
    linea->setFixedHeight(2);
    v->addWidget(linea);
}

// The window's frame: the picture on the left, the texts in `v`, the buttons centred below.
QVBoxLayout* marco(QDialog* d, QHBoxLayout*& botones) {
    // Given `d` as parent, this layout becomes the window's own. `botones` is handed back with
    // only its left stretch and outside any layout: the caller adds the buttons, a closing stretch
    // that centres them, and then puts the row into `v` below the texts.
    auto* h = new QHBoxLayout(d);
    h->setContentsMargins(px(240), px(240), px(240), px(200));
    h->setSpacing(px(240));
    auto* icono = new QLabel(d);
    icono->setObjectName("Image1");
    icono->setPixmap(d->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(px(480), px(480)));
    icono->setFixedSize(px(480), px(480));
    h->addWidget(icono, 0, Qt::AlignTop);
    auto* v = new QVBoxLayout;
    v->setSpacing(6);
    h->addLayout(v, 1);
    botones = new QHBoxLayout;
    botones->addStretch(1);
    return v;
}

QPushButton* boton(QDialog* d, QHBoxLayout* botones, const QString& nombre, const QString& texto, int ancho) {
    auto* b = new QPushButton(texto, d);
    b->setObjectName(nombre);
    b->setMinimumSize(px(ancho), px(375));
    botones->addWidget(b);
    return b;
}

}  // namespace

void centrarEnPrincipal(QWidget* w) {
    QWidget* principal = shell::MDI::existente();
    // Without a main window there is nothing to centre on, and the position is left to the system.
    if (!principal) return;
    const QRect r = principal->geometry();
    // Half the difference in size goes on each side: a main window at x 100 and 1000 wide puts a
    // window 600 wide at 100 + 400 / 2 = 300. A wider window gets a negative offset and sticks out
    // evenly.
    w->move(r.x() + (r.width() - w->width()) / 2, r.y() + (r.height() - w->height()) / 2);
}

// The readings are copied into the window, so the copy button does not depend on the caller's
// object staying alive.
Interpretacion_test::Interpretacion_test(const Lecturas& l, QWidget* padre) : QDialog(padre), lecturas_(l) {
    setObjectName("Interpretacion_test");
    setWindowTitle("Interpretación del Test de rendimiento");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QHBoxLayout* botones = nullptr;
    QVBoxLayout* v = marco(this, botones);
    v->addWidget(etiqueta(this, "Texto_introduccion", l.introduccion));
    titulo(v, this, "Titulo_interpretacion_1", kTituloLectura1);
    v->addWidget(etiqueta(this, "Texto_interpretacion_1", l.lectura1));
    titulo(v, this, "Titulo_interpretacion_2", kTituloLectura2);
    v->addWidget(etiqueta(this, "Texto_interpretacion_2", l.lectura2));
    titulo(v, this, "Titulo_interpretacion_3", kTituloLectura3);
    v->addWidget(etiqueta(this, "Texto_interpretacion_3", l.lectura3));
    v->addSpacing(10);
    cerrar_ = boton(this, botones, "Command1", "Cerrar ventana", 1695);
    copiar_ = boton(this, botones, "Command2", "Copiar explicación", 1695);
    botones->addStretch(1);
    v->addLayout(botones);
    connect(cerrar_, &QPushButton::clicked, this, &QDialog::accept);
    connect(copiar_, &QPushButton::clicked, this, &Interpretacion_test::Command2_Click);
    // The window's width is fixed; its height follows the texts, all of them shown.
    setFixedWidth(px(12615));
    // Wrapped labels make the layout's height depend on its width, so it is asked for the height
    // at exactly this width. Qt answers -1 when a layout has no such dependence, and the size hint
    // is used then.
    setFixedHeight(heightForWidth(px(12615)) > 0 ? heightForWidth(px(12615)) : sizeHint().height());
    centrarEnPrincipal(this);
}

// Gives null when no label has that name, so callers must use the names set in the constructor.
QLabel* Interpretacion_test::texto(const QString& nombre) const { return findChild<QLabel*>(nombre); }

void Interpretacion_test::Command2_Click() {
    // The clipboard gets the text built from the stored readings, not from the labels. The message
    // follows the copy, and the window stays open afterwards.
    QApplication::clipboard()->setText(textoCompleto(lecturas_));
    plataforma::MsgBox("Explicación copiada en el portapapeles.", plataforma::Icono::Informacion,
                       plataforma::Botones::Aceptar, "Copiar explicación");
}

Tecnicas::Tecnicas(QWidget* padre) : QDialog(padre) {
    setObjectName("Tecnicas");
    setWindowTitle("Técnicas de test de rendimiento");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QHBoxLayout* botones = nullptr;
    QVBoxLayout* v = marco(this, botones);
    texto_ = etiqueta(this, "Texto_introduccion", textoTecnicas());
    v->addWidget(texto_);
    v->addSpacing(10);
    auto* aceptar = boton(this, botones, "Command1", "Aceptar", 1575);
    botones->addStretch(1);
    v->addLayout(botones);
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    setFixedWidth(px(9450));
    // Measured after the text and the button row are in the layout; anything added later would not
    // be counted in this fixed height.
    setFixedHeight(heightForWidth(px(9450)) > 0 ? heightForWidth(px(9450)) : sizeHint().height());
    centrarEnPrincipal(this);
}

}  // namespace rendimiento

#include "moc_explicaciones_rendimiento.cpp"
