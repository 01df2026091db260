#pragma once
#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// The captions and rules that windows lay out by hand.
namespace shell {

// A caption in `color`, of `puntos` points, bold or not, in the font `familia` (the parent's
// font when empty).
QLabel* rotulo(QWidget* padre, const QString& texto, const QColor& color, qreal puntos = 8.25, bool negrita = true,
               const QString& familia = QString());
// A horizontal rule `grosor` pixels thick in `color`.
QFrame* regla(QWidget* padre, const QColor& color, int grosor = 1);

}  // namespace shell
