/*
 * Builds the two explanation windows of a yield test, the readings of an application and the
 * techniques, by placing each control at fixed coordinates. No layout is involved, so positions
 * and sizes do not react to the length of the texts. Helpers create the labels, titles and picture
 * as children of the window, which owns them. Each constructor sets the window size first and
 * centres the window at the end.
 */
#include "explicaciones_test.h"

#include "platform/dialogo.h"
#include "platform/programa.h"
#include "shell/mdi.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace rendimiento {

namespace {

// Coordinates here are in twips, 1440 to the inch, so 240 twips are 16 pixels at 96 dots per inch.
int px(int twips) { return plataforma::twipsAPixeles(twips); }

QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto, int x, int y, int ancho, int alto) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Text wraps inside this box but does not enlarge it. A longer text needs a taller box here
    // and everything under it moved down.
    l->setGeometry(px(x), px(y), px(ancho), px(alto));
    return l;
}

QLabel* titulo(QWidget* padre, const QString& nombre, const QString& texto, int y, int ancho) {
    QLabel* l = etiqueta(padre, nombre, texto, 960, y, ancho, 255);
    l->setStyleSheet("color: rgb(64, 64, 64); font-weight: bold;");
    auto* linea = new QFrame(padre);
    linea->setFrameShape(QFrame::HLine);
    linea->setStyleSheet("color: rgb(64, 64, 64);");
    linea->setLineWidth(2);
    // The line sits 240 twips below the title's top: a title at 1320 has its line at 1560, and its
    // reading starts at 1800.
    linea->setGeometry(px(960), px(y + 240), px(10800), 3);
    return l;
}

QLabel* icono(QWidget* padre, QStyle::StandardPixmap cual) {
    auto* l = new QLabel(padre);
    l->setObjectName("Image1");
    l->setPixmap(padre->style()->standardIcon(cual).pixmap(px(480), px(480)));
    // The picture ends at 720, which leaves a gap of 240 before the text column at 960.
    l->setGeometry(px(240), px(240), px(480), px(480));
    return l;
}

}  // namespace

void centrarEnPrincipal(QWidget* w) {
    QWidget* principal = shell::MDI::existente();
    if (!principal) return;
    const QRect r = principal->geometry();
    // Uses the current size of `w`, so the window must have its fixed size before this runs.
    w->move(r.x() + (r.width() - w->width()) / 2, r.y() + (r.height() - w->height()) / 2);
}

Interpretacion_test::Interpretacion_test(const Lecturas& l, QWidget* padre) : QDialog(padre), lecturas_(l) {
    setObjectName("Interpretacion_test");
    setWindowTitle("Interpretación del Test de rendimiento");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The height is 8135 twips. The buttons end at 7660 + 375 = 8035, so moving them down means
    // raising this too.
    setFixedSize(px(12615), px(8535) - px(400));
    icono(this, QStyle::SP_MessageBoxInformation);
    etiqueta(this, "Texto_introduccion", l.introduccion, 960, 240, 10695, 1000);
    titulo(this, "Titulo_interpretacion_1", kTituloLectura1, 1320, 10815);
    etiqueta(this, "Texto_interpretacion_1", l.lectura1, 960, 1800, 10695, 1800);
    titulo(this, "Titulo_interpretacion_2", kTituloLectura2, 3720, 10815);
    etiqueta(this, "Texto_interpretacion_2", l.lectura2, 960, 4200, 10695, 1200);
    titulo(this, "Titulo_interpretacion_3", kTituloLectura3, 5520, 10695);
    etiqueta(this, "Texto_interpretacion_3", l.lectura3, 960, 6000, 10695, 1815);
    cerrar_ = new QPushButton("Cerrar ventana", this);
    cerrar_->setObjectName("Command1");
    // The two buttons are centred as a pair: they span 4560 to 8055, whose middle, 6307,5, is half
    // the window's 12615. Changing one width or caption size shifts that balance.
    cerrar_->setGeometry(px(4560), px(7660), px(1695), px(375));
    copiar_ = new QPushButton("Copiar explicación", this);
    copiar_->setObjectName("Command2");
    copiar_->setGeometry(px(6360), px(7660), px(1695), px(375));
    connect(cerrar_, &QPushButton::clicked, this, &QDialog::accept);
    connect(copiar_, &QPushButton::clicked, this, &Interpretacion_test::Command2_Click);
    centrarEnPrincipal(this);
}

// Finds a label by the object name given in the constructor, and gives null for an unknown name.
QLabel* Interpretacion_test::texto(const QString& nombre) const { return findChild<QLabel*>(nombre); }

void Interpretacion_test::Command2_Click() {
    // Uses the readings kept by the window, so it works however long after construction the button
    // is pressed.
    QApplication::clipboard()->setText(textoCompleto(lecturas_));
    plataforma::MsgBox("Explicación copiada en el portapapeles.", plataforma::Icono::Informacion,
                       plataforma::Botones::Aceptar, "Copiar explicación");
}

Tecnicas::Tecnicas(QWidget* padre) : QDialog(padre) {
    setObjectName("Tecnicas");
    setWindowTitle("Técnicas de test de rendimiento");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // 4755 twips in all: the text box ends at 4035 and the button runs from 4260 to 4635.
    setFixedSize(px(9450), px(3855) + px(900));
    icono(this, QStyle::SP_MessageBoxInformation);
    texto_ = etiqueta(this, "Texto_introduccion", textoTecnicas(), 960, 240, 8055, 3795);
    auto* aceptar = new QPushButton("Aceptar", this);
    aceptar->setObjectName("Command1");
    aceptar->setGeometry(px(4200), px(4260), px(1575), px(375));
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    centrarEnPrincipal(this);
}

}  // namespace rendimiento
