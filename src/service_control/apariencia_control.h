#pragma once
#include <QColor>
#include <QString>

// What the covers and portions control windows share: the field colours.
namespace control {
inline const QColor kAzulOscuro{0x00, 0x00, 0x40};
inline const QColor kTextoCampo{0x00, 0x00, 0x80};
}  // namespace control
