/*
 * Builds the bold captions and sunken lines of the cards as children of `padre`, which owns them;
 * weight and colour are set on each label's own font and palette.
 */
#include "apariencia.h"

#include <QFrame>
#include <QLabel>

namespace socios {

QLabel* etiqueta(QWidget* padre, const QString& texto, const QColor& color) {
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

QFrame* linea(QWidget* padre, bool vertical) {
    auto* l = new QFrame(padre);
    l->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

}  // namespace socios
