#pragma once
#include <QColor>
#include <QString>

// What the covers and portions control windows share: the empty date mask and the field colours.
namespace control {
inline const QString kMascaraVacia = "__/__/____";
inline const QColor kAzulOscuro{0x00, 0x00, 0x40};
inline const QColor kTextoCampo{0x00, 0x00, 0x80};
}  // namespace control
