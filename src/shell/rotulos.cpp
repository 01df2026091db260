/*
 * Builds captions, titled frames, rules and buttons as plain Qt widgets whose font and colour are
 * already set. A widget made with `padre` belongs to it; the others start without a parent and
 * belong to whatever they are later placed in. No state is kept between calls.
 */
#include "rotulos.h"

#include "platform/programa.h"
#include "platform/tipografia.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

using plataforma::px;

// The size is set after the family is chosen, so `puntos` also applies to the font inherited from
// `padre`; it must be above 0.
QLabel* rotulo(QWidget* padre, const QString& texto, const QColor& color, qreal puntos, bool negrita,
               const QString& familia) {
    auto* l = new QLabel(texto, padre);
    QFont f = familia.isEmpty() ? l->font() : plataforma::fuente(familia, puntos);
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

QLabel* etiquetaCampo(const QString& texto) {
    auto* l = new QLabel(texto);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kTextoEtiquetaCampo);
    l->setPalette(p);
    return l;
}

// The selector limits the style to group boxes, nested ones included; kTituloMarco goes in as
// "#400000".
QGroupBox* marcoTitulado(const QString& titulo) {
    auto* g = new QGroupBox(titulo);
    g->setStyleSheet(QString("QGroupBox { font-weight: bold; color: %1; }").arg(kTituloMarco.name()));
    return g;
}

// The layout makes `campo` a child of the returned widget, which then deletes it; stretch 1 gives
// it the spare height.
QWidget* conEtiqueta(const QString& texto, QWidget* campo) {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    QLabel* l = etiquetaCampo(texto);
    l->setBuddy(campo);
    v->addWidget(l);
    v->addWidget(campo, 1);
    return w;
}

QFrame* regla(QWidget* padre, const QColor& color, int grosor) {
    auto* f = new QFrame(padre);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Plain);
    f->setLineWidth(grosor);
    QPalette p = f->palette();
    p.setColor(QPalette::WindowText, color);
    f->setPalette(p);
    return f;
}

void seccion(QWidget* padre, const QString& texto, int x, int y, int ancho, const QString& color, double puntos) {
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setBold(true);
    if (puntos > 0) f.setPointSizeF(puntos);
    l->setFont(f);
    l->setStyleSheet("color: " + color + ";");
    l->setGeometry(px(x), px(y), px(ancho), px(240));
    // The 3 is in pixels, added after the conversion: for y = 480 the rules lie at px(720) and
    // px(720) + 3.
    for (int i = 0; i < 2; ++i) {
        auto* linea = new QFrame(padre);
        linea->setFrameShape(QFrame::HLine);
        linea->setStyleSheet("color: " + color + ";");
        linea->setGeometry(px(x), px(y + 240) + i * 3, px(ancho), 1);
    }
}

// `padre` supplies the style here, so it cannot be null.
QToolButton* botonImagen(QWidget* padre, const QString& nombre, const QString& ayuda, QStyle::StandardPixmap icono,
                         int x, int y) {
    return botonImagen(padre, nombre, ayuda, padre->style()->standardIcon(icono), x, y);
}

QToolButton* botonImagen(QWidget* padre, const QString& nombre, const QString& ayuda, const QIcon& icono, int x,
                         int y) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    b->setIcon(icono);
    b->setIconSize(QSize(22, 22));
    b->setGeometry(px(x), px(y), px(450), px(450));
    return b;
}

}  // namespace shell
