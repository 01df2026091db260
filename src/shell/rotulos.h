#pragma once
#include <QColor>
#include <QIcon>
#include <QString>
#include <QStyle>

class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;
class QWidget;

// The captions and rules that windows lay out by hand.
namespace shell {

// A caption in `color`, of `puntos` points, bold or not, in the family `familia` (as
// plataforma::familiaInstalada gives it; the parent's font when empty).
QLabel* rotulo(QWidget* padre, const QString& texto, const QColor& color, qreal puntos = 8.25, bool negrita = true,
               const QString& familia = QString());
// The captions and frames of the record cards laid out with Qt's layouts: a field's caption in
// bold dark blue, a frame titled in bold dark red (its fields keep their own font and colours),
// and a caption above its field.
inline const QColor kTextoEtiquetaCampo(0x00, 0x00, 0x40);
inline const QColor kTituloMarco(0x40, 0x00, 0x00);
QLabel* etiquetaCampo(const QString& texto);
QGroupBox* marcoTitulado(const QString& titulo);
QWidget* conEtiqueta(const QString& texto, QWidget* campo);

// The captions and buttons of the cards laid out by hand, in twips from the parent's top left:
// a bold section title over a double rule in `color`, and a square button (450 twips) showing a
// standard icon.
void seccion(QWidget* padre, const QString& texto, int x, int y, int ancho, const QString& color = "rgb(0, 0, 64)",
             double puntos = 0);
QToolButton* botonImagen(QWidget* padre, const QString& nombre, const QString& ayuda, QStyle::StandardPixmap icono,
                         int x, int y);
// The same button showing one of the program's own icons (platform/iconos.h).
QToolButton* botonImagen(QWidget* padre, const QString& nombre, const QString& ayuda, const QIcon& icono, int x,
                         int y);

// A horizontal rule `grosor` pixels thick in `color`.
QFrame* regla(QWidget* padre, const QColor& color, int grosor = 1);

}  // namespace shell
