#pragma once
#include <QFont>
#include <QString>

// The program's type. Windows draw with the families the install script installs (DejaVu), at
// the sizes their twip geometry was made for, whatever the desktop's default font, its hinting
// and the other fonts the machine has: a window measured on one machine looks the same on any.
namespace plataforma {

// The installed family that stands for the family `pedida` a window's design names: the DejaVu
// families as they are; a serif family (Times New Roman, Liberation Serif...) gives DejaVu Serif,
// a fixed-width one (Courier New...) DejaVu Sans Mono, and any other (Comic Sans MS, Arial,
// MS Sans Serif...) DejaVu Sans. Never a family the machine happens to have, nor the script face
// the system would choose for a missing "cursive" one.
QString familiaInstalada(const QString& pedida);

// A font of the family `pedida` (through familiaInstalada) at `puntos` points, hinted as the
// program's type is.
QFont fuente(const QString& pedida, qreal puntos);

// The program's type: DejaVu Sans at 9 points, light (vertical) hinting.
QFont fuentePrograma();
// Makes fuentePrograma() the application's font, for every widget (the windows that name a size
// or a family set theirs over it), and the program's style its style (establecerEstiloPrograma).
// Called once, right after the application object is made.
void establecerFuentePrograma();

}  // namespace plataforma
