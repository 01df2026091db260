#include "rotulos.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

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

QGroupBox* marcoTitulado(const QString& titulo) {
    auto* g = new QGroupBox(titulo);
    g->setStyleSheet(QString("QGroupBox { font-weight: bold; color: %1; }").arg(kTituloMarco.name()));
    return g;
}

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

}  // namespace shell
