/*
 * Gives the glossary and teas windows their common font, captions and picture. The font and
 * caption functions are thin wrappers that fix the same face and size, so a change of font has to
 * be made in both. The picture is a private widget whose flag, set once at construction, picks one
 * of two vector drawings. It is worked out again from the widget's current size at each paint, so
 * no image has to be loaded or rescaled.
 */
#include "apariencia.h"

#include "shell/rotulos.h"
#include "platform/tipografia.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace glosario {
namespace {

class Dibujo : public QWidget {
public:
    Dibujo(QWidget* padre, bool taza) : QWidget(padre), taza_(taza) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = width(), h = height();
        // The drawing is sized by the shorter side, so it keeps its proportions in a wide or tall
        // widget. At 100 by 60 pixels lado is 48 and the centre is (50, 30).
        const qreal lado = std::min(w, h) * 0.8;
        const QPointF c(w / 2, h / 2);
        p.setPen(QPen(kAzulCampo, 2));
        if (taza_) {
            // A cup on its saucer, with a thread of steam.
            const QRectF cuerpo(c.x() - lado * 0.32, c.y() - lado * 0.1, lado * 0.56, lado * 0.38);
            QPainterPath taza;
            taza.moveTo(cuerpo.topLeft());
            taza.lineTo(cuerpo.topRight());
            taza.cubicTo(cuerpo.right(), cuerpo.bottom(), cuerpo.right() - lado * 0.1, cuerpo.bottom(),
                         cuerpo.center().x(), cuerpo.bottom());
            // Mirrors the curve of the right side and ends where the path began, which closes the
            // outline for the fill.
            taza.cubicTo(cuerpo.left() + lado * 0.1, cuerpo.bottom(), cuerpo.left(), cuerpo.bottom(), cuerpo.left(),
                         cuerpo.top());
            p.setBrush(QColor(0xF3, 0xEE, 0xE2));
            p.drawPath(taza);
            // Without this the saucer, which overlaps the foot of the cup, would be filled over
            // it, and the open steam curves would be filled too.
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock:
            // half a turn from -90 draws the right half, the handle.
            p.drawArc(QRectF(cuerpo.right() - lado * 0.06, cuerpo.top() + lado * 0.05, lado * 0.18, lado * 0.16), -90 * 16,
                      180 * 16);
            p.drawEllipse(QRectF(c.x() - lado * 0.42, cuerpo.bottom() - lado * 0.02, lado * 0.8, lado * 0.08));
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.5));
            for (int i = 0; i < 2; ++i) {
                const qreal x = c.x() - lado * 0.1 + i * lado * 0.14;
                QPainterPath vapor;
                vapor.moveTo(x, cuerpo.top() - lado * 0.04);
                vapor.cubicTo(x - lado * 0.06, cuerpo.top() - lado * 0.14, x + lado * 0.06, cuerpo.top() - lado * 0.2, x,
                              cuerpo.top() - lado * 0.3);
                p.drawPath(vapor);
            }
        } else {
            // An open book.
            const QRectF hoja(c.x() - lado * 0.45, c.y() - lado * 0.3, lado * 0.45, lado * 0.6);
            p.setBrush(QColor(0xF3, 0xEE, 0xE2));
            p.drawRect(hoja);
            // Moved by exactly one page width, so both pages share the edge at the centre as the
            // spine.
            p.drawRect(hoja.translated(lado * 0.45, 0));
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
            for (int i = 1; i <= 5; ++i) {
                // Sevenths of the page with five lines leave the foot blank: a page 70 high has
                // lines at 10 to 50.
                const qreal y = hoja.top() + i * hoja.height() / 7;
                p.drawLine(QPointF(hoja.left() + lado * 0.05, y), QPointF(hoja.right() - lado * 0.05, y));
                p.drawLine(QPointF(hoja.right() + lado * 0.05, y), QPointF(hoja.right() + hoja.width() - lado * 0.05, y));
            }
        }
    }

private:
    bool taza_;
};

}  // namespace

void fuenteVentana(QWidget* w) {
    w->setFont(plataforma::fuente("Comic Sans MS", 8.25));
}

QLabel* etiqueta(QWidget* padre, const QString& texto, const QColor& color, bool negrita) {
    return shell::rotulo(padre, texto, color, 8.25, negrita, "Comic Sans MS");
}

QWidget* dibujo(QWidget* padre, bool taza) { return new Dibujo(padre, taza); }

}  // namespace glosario
