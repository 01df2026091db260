#pragma once
#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// The look shared by the glossary and teas windows: captions and fields in Comic Sans MS 8.25,
// section titles in dark red over a double rule, field captions in dark blue.
namespace glosario {

inline const QColor kRojoOscuro(0x40, 0x00, 0x00);
inline const QColor kAzulOscuro(0x00, 0x00, 0x40);
inline const QColor kAzulCampo(0x00, 0x00, 0x80);

// A caption in the windows' font.
QLabel* etiqueta(QWidget* padre, const QString& texto, const QColor& color, bool negrita = true);
// The windows' font.
void fuenteVentana(QWidget* w);
// A decorative picture: a cup (teas) or an open book (glossary), drawn to its size.
QWidget* dibujo(QWidget* padre, bool taza);

}  // namespace glosario
