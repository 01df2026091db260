/*
 * Builds a small fixed-size dialog with a drawn emblem, the program's name, version and word size,
 * and a button that launches a system-information tool. Callers go through mostrar, which reuses a
 * box already open or constructs one over the main window, places it and brings it to the front.
 * Closing the box destroys it, so the next call starts from a new one.
 */
#include "acerca_de.h"

#include "comandos.h"
#include "globales.h"
#include "mdi.h"
#include "platform/dialogo.h"
#include "platform/programa.h"
#include "platform/tipografia.h"
#include "platform/ventanas.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#ifndef VERSION_MAYOR
// Used only when the build gives no VERSION_MAYOR; that one name decides for all three, so a build
// that sets it must set the other two as well.
#define VERSION_MAYOR 2
#define VERSION_MENOR 0
#define VERSION_REVISION 0
#endif

namespace shell {
namespace {

// The program's emblem: a chef's hat on a plate.
QPixmap emblema() {
    QPixmap p(64, 64);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(90, 90, 90), 2));
    g.setBrush(QColor(230, 230, 235));
    g.drawEllipse(QRectF(4, 40, 56, 18));
    g.setBrush(Qt::white);
    g.drawEllipse(QRectF(14, 10, 16, 18));
    g.drawEllipse(QRectF(34, 10, 16, 18));
    g.drawEllipse(QRectF(22, 4, 20, 20));
    // Drawn last so that the band covers the lower edges of the three puffs and overlaps the
    // plate's rim.
    g.drawRect(QRectF(18, 22, 28, 20));
    return p;
}

}  // namespace

AcercaDe::AcercaDe(QWidget* padre) : QDialog(padre) {
    setObjectName("AcercaDe");
    setWindowTitle("Acerca de ...");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A pointer obtained from mostrar is good only until the box closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* imagen = new QLabel(this);
    imagen->setPixmap(emblema());
    imagen->setAlignment(Qt::AlignCenter);

    auto* nombre = new QLabel(Titulo_aplicacion, this);
    QFont grande = nombre->font();
    grande.setPointSizeF(grande.pointSizeF() * 2);
    grande.setBold(true);
    nombre->setFont(grande);
    nombre->setAlignment(Qt::AlignCenter);

    auto* descripcion = new QLabel("Gestión de cocina y restauración", this);
    descripcion->setAlignment(Qt::AlignCenter);

    titulo_ = new QLabel(this);
    titulo_->setObjectName("Titulo");
    QFont negrita = plataforma::fuente("Arial", 8.25);
    negrita.setBold(true);
    titulo_->setFont(negrita);
    titulo_->setAlignment(Qt::AlignCenter);
    titulo_->clear();
    titulo_->setText(textoVersion());

    // WordSize is that of the program as built, not of the machine: a 32-bit build says 32 on a
    // 64-bit system.
    auto* bits = new QLabel(QString("Versión %1 bits").arg(QSysInfo::WordSize), this);
    bits->setObjectName("Label7");
    bits->setAlignment(Qt::AlignCenter);

    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);

    sysInfo_ = new QPushButton("Info. del &sistema...", this);
    sysInfo_->setObjectName("cmdSysInfo");
    // Buttons in a QDialog are auto-default, so Enter would otherwise launch the tool.
    sysInfo_->setAutoDefault(false);
    connect(sysInfo_, &QPushButton::clicked, this, &AcercaDe::StartSysInfo);

    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(sysInfo_);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(16, 16, 16, 14);
    capa->setSpacing(8);
    capa->addWidget(imagen);
    capa->addWidget(nombre);
    capa->addWidget(descripcion);
    capa->addSpacing(10);
    capa->addWidget(titulo_);
    capa->addWidget(bits);
    capa->addStretch(1);
    capa->addWidget(linea);
    capa->addLayout(pie);

    // Set before colocar runs, which reads width() and height() while the box is still hidden.
    setFixedSize(plataforma::twipsAPixeles(4425), plataforma::twipsAPixeles(4860));
    plataforma::registrarVentana(this);
}

QString AcercaDe::textoVersion() {
    return QString("Versión Actual: %1.%2.%3").arg(VERSION_MAYOR).arg(VERSION_MENOR).arg(VERSION_REVISION);
}

void AcercaDe::colocar() {
    QWidget* mdi = parentWidget();
    if (!mdi) return;
    // Centred across the main window, 1000 twips higher than centred.
    const QRect marco = mdi->geometry();
    const int x = (marco.width() - width()) / 2;
    // With a main window 800 pixels high, a box of 324 and a lift of 67, y is 238 - 67 = 171; at
    // 400 high it would be 38 - 67, so 0 keeps the box from starting above the window's top.
    const int y = std::max(0, (marco.height() - height()) / 2 - plataforma::twipsAPixeles(1000));
    move(marco.topLeft() + QPoint(x, y));
}

AcercaDe* AcercaDe::mostrar() {
    auto* caja = qobject_cast<AcercaDe*>(plataforma::ventanaCargada("AcercaDe"));
    if (!caja) {
        caja = new AcercaDe(MDI::existente());
        // Only a new box is placed; one already open stays where the user moved it.
        caja->colocar();
    }
    caja->show();
    caja->raise();
    caja->activateWindow();
    return caja;
}

void AcercaDe::StartSysInfo() {
    // An empty result means nothing was launched, and only then does the message appear.
    if (!lanzarPrograma(herramientasInformacionSistema()).isEmpty()) return;
    plataforma::MsgBox("La información del sistema no está disponible en este momento", plataforma::Icono::Ninguno,
                       plataforma::Botones::Aceptar);
}

}  // namespace shell

#include "moc_acerca_de.cpp"
