#pragma once
#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// The look shared by the supplier and client cards: captions, section titles and ruled lines.
namespace socios {

inline const QColor kTextoEtiqueta(0x00, 0x00, 0x40);  // field captions
inline const QColor kTextoSeccion(0x40, 0x00, 0x00);   // section titles

// A bold caption of that colour.
QLabel* etiqueta(QWidget* padre, const QString& texto, const QColor& color = kTextoEtiqueta);
// A sunken ruled line.
QFrame* linea(QWidget* padre, bool vertical);

}  // namespace socios
