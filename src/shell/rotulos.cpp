#include "rotulos.h"

#include <QFrame>
#include <QLabel>

namespace shell {

QLabel* rotulo(QWidget* padre, const QString& texto, const QColor& color, qreal puntos, bool negrita,
               const QString& familia) {
    auto* l = new QLabel(texto, padre);
    QFont f = familia.isEmpty() ? l->font() : QFont(familia);
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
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

}  // namespace shell
