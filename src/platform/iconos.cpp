/*
 * Paints the toolbar and button icons in code, as vectors, so no image resources are loaded. A key
 * is looked up in a table that pairs names with drawing functions, the chosen function is painted
 * at seven pixel sizes, and a faded grey copy of each size is made for the disabled state. The
 * finished QIcon is kept in a cache that lives as long as the process, so a key is painted once.
 * The drawing functions share a small palette and a few helpers for sheets, text lines and badges.
 * Icons are built from QPixmap, so the GUI application object must exist before the first request.
 */
#include "iconos.h"

#include "tipografia.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace plataforma {
namespace {

// Every glyph is drawn on a 20 × 20 grid; the painter scales it to the pixmap's size.
using Dibujo = std::function<void(QPainter&)>;

const QColor kContorno(0x37, 0x41, 0x4f);
const QColor kAzul(0x1e, 0x63, 0xc4);
const QColor kAzulClaro(0xbb, 0xd9, 0xfb);
const QColor kRojo(0xd3, 0x2f, 0x2f);
const QColor kVerde(0x2e, 0x9d, 0x3a);
const QColor kAmbar(0xf2, 0xa5, 0x1a);

// The width is in grid units and grows with the painter's scale: 1.2 is about 1 pixel in a
// 16-pixel icon and 3.8 in a 64-pixel one. Round joins keep sharp corners, such as the arrow tips,
// from growing spikes.
QPen trazo(const QColor& c, qreal ancho = 1.2) {
    QPen p(c, ancho);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// A sheet with its corner folded.
void hoja(QPainter& p, const QRectF& r, const QColor& relleno = Qt::white) {
    const qreal doblez = 4;
    QPainterPath h;
    h.moveTo(r.left(), r.top());
    h.lineTo(r.right() - doblez, r.top());
    h.lineTo(r.right(), r.top() + doblez);
    h.lineTo(r.right(), r.bottom());
    h.lineTo(r.left(), r.bottom());
    h.closeSubpath();
    p.setPen(trazo(kContorno));
    p.setBrush(relleno);
    p.drawPath(h);
    // These two strokes close the fold against the cut corner. For the sheet of nuevo (right edge
    // 14, top 1.5) the cut runs from (10, 1.5) to (14, 5.5) and the strokes meet at (10, 5.5).
    p.drawLine(QPointF(r.right() - doblez, r.top()), QPointF(r.right() - doblez, r.top() + doblez));
    p.drawLine(QPointF(r.right() - doblez, r.top() + doblez), QPointF(r.right(), r.top() + doblez));
}

// Lines are 3 units apart, so four from y = 6 fall at 6, 9, 12 and 15. The pen stays blue
// afterwards, as the helpers here don't restore pen or brush: a caller that goes on drawing must
// set its own.
void renglones(QPainter& p, qreal izquierda, qreal derecha, qreal desde, int cuantos) {
    p.setPen(trazo(kAzul, 1.1));
    for (int i = 0; i < cuantos; ++i) p.drawLine(QPointF(izquierda, desde + i * 3), QPointF(derecha, desde + i * 3));
}

// A disc with a white cross on it: upright ("+") or slanted ("×"); `brazo` is half its span.
void insignia(QPainter& p, QPointF centro, qreal radio, const QColor& borde, const QColor& relleno, qreal brazo,
              qreal grosor, bool aspa) {
    p.setPen(trazo(borde, 1));
    p.setBrush(relleno);
    p.drawEllipse(centro, radio, radio);
    p.setPen(trazo(Qt::white, grosor));
    // Each vector runs from the centre to one arm's end, and drawing from minus to plus gives the
    // whole bar. For the slanted cross `brazo` applies to x and y alike, so the arm is about 1.4
    // times longer: 3.2 reaches 4.5 units from the centre.
    const QPointF a = aspa ? QPointF(brazo, brazo) : QPointF(0, brazo);
    const QPointF b = aspa ? QPointF(brazo, -brazo) : QPointF(brazo, 0);
    p.drawLine(centro - a, centro + a);
    p.drawLine(centro - b, centro + b);
}

void nuevo(QPainter& p) {
    hoja(p, QRectF(3, 1.5, 11, 15));
    renglones(p, 5.5, 11.5, 6, 2);
    // A green "+" badge: a new record.
    insignia(p, QPointF(14, 14), 5, Qt::white, kVerde, 2.7, 2, false);
}

void guardar(QPainter& p) {
    QPainterPath disco;
    disco.moveTo(2, 2);
    disco.lineTo(15.5, 2);
    disco.lineTo(18, 4.5);
    disco.lineTo(18, 18);
    disco.lineTo(2, 18);
    disco.closeSubpath();
    p.setPen(trazo(kContorno));
    p.setBrush(kAzul);
    p.drawPath(disco);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 2, 9, 6));
    p.setBrush(kContorno);
    p.drawRect(QRectF(10.5, 3, 2, 4));
    p.setBrush(QColor(0xe8, 0xee, 0xf5));
    p.drawRect(QRectF(4.5, 11, 11, 7));
}

void borrar(QPainter& p) {
    // A red bin.
    p.setPen(trazo(kContorno));
    p.setBrush(kRojo);
    QPainterPath cubo;
    cubo.moveTo(4.5, 6);
    cubo.lineTo(15.5, 6);
    cubo.lineTo(14.5, 18.5);
    cubo.lineTo(5.5, 18.5);
    cubo.closeSubpath();
    p.drawPath(cubo);
    // The lid spans y 3.5 to 6, so it sits exactly on the bin's upper edge, and the handle ends at
    // 3.5 where the lid starts.
    p.drawRoundedRect(QRectF(3, 3.5, 14, 2.5), 1, 1);
    p.drawRect(QRectF(8, 1.5, 4, 2));
    p.setPen(trazo(Qt::white, 1.1));
    for (qreal x : {7.8, 10.0, 12.2}) p.drawLine(QPointF(x, 8.5), QPointF(x, 16.5));
}

void cancelar(QPainter& p) { insignia(p, QPointF(10, 10), 8, QColor(0x9a, 0x1b, 0x1b), kRojo, 3.2, 2.4, true); }

void imprimir(QPainter& p) {
    p.setPen(trazo(kContorno));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 1.5, 10, 6));
    p.setBrush(QColor(0x60, 0x7d, 0x8b));
    // Painting order gives the depth: the body covers the lower edge of the sheet going in, and
    // the sheet coming out is painted over the body.
    p.drawRoundedRect(QRectF(1.5, 7, 17, 7.5), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 12, 10, 6.5));
    renglones(p, 6.8, 13.2, 14.5, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kVerde);
    p.drawEllipse(QPointF(15.5, 9.5), 1, 1);
}

void buscar(QPainter& p) {
    p.setPen(trazo(QColor(0x6d, 0x4c, 0x41), 3));
    // The handle goes first so that the lens hides its inner end: it starts at 12.5, just inside
    // the lens, whose rim crosses the diagonal at about 12.7.
    p.drawLine(QPointF(12.5, 12.5), QPointF(18, 18));
    p.setPen(trazo(kAzul, 2));
    p.setBrush(kAzulClaro);
    p.drawEllipse(QPointF(8.5, 8.5), 6, 6);
}

// The navigation arrows: one or two triangles, with a bar for the first and the last record.
void flechas(QPainter& p, bool haciaAtras, bool doble, bool barra) {
    // The mirroring below changes the painter's transform, so it is saved here and restored at the
    // end.
    p.save();
    if (haciaAtras) {
        // Shapes are laid out pointing right; translating by 20 and flipping maps x to 20 - x,
        // which turns them left within the same grid.
        p.translate(20, 0);
        p.scale(-1, 1);
    }
    p.setPen(trazo(QColor(0x10, 0x3f, 0x80), 1));
    p.setBrush(kAzul);
    const qreal ancho = doble ? 6.5 : 9;
    qreal x = doble ? 3 : 5.5;
    for (int i = 0; i < (doble ? 2 : 1); ++i) {
        QPolygonF t{QPointF(x, 4), QPointF(x + ancho, 10), QPointF(x, 16)};
        p.drawPolygon(t);
        x += ancho;
    }
    // After the loop x is at the tip of the last triangle, so the bar touches it. For a single
    // arrow the triangle spans 5.5 to 14.5 and the bar 14.5 to 16.7, or 3.3 to 5.5 once mirrored.
    if (barra) p.drawRect(QRectF(x, 4, 2.2, 12));
    p.restore();
}

void ayuda(QPainter& p) {
    p.setPen(trazo(QColor(0x10, 0x3f, 0x80)));
    p.setBrush(kAzul);
    p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    QFont letra = fuente("DejaVu Sans", 0);
    letra.setBold(true);
    // The pixel size replaces whatever size the font came with. It counts in grid units because
    // the painter is scaled, so the "?" keeps its proportion to the disc at every icon size.
    letra.setPixelSize(13);
    p.setFont(letra);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0.5, 20, 20), Qt::AlignCenter, "?");
}

// A disc with a white bar across it: "+" with the upright bar too.
void signo(QPainter& p, const QColor& borde, const QColor& relleno, bool mas) {
    p.setPen(trazo(borde, 1));
    p.setBrush(relleno);
    p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    p.setPen(trazo(Qt::white, 2.8));
    p.drawLine(QPointF(5.5, 10), QPointF(14.5, 10));
    if (mas) p.drawLine(QPointF(10, 5.5), QPointF(10, 14.5));
}

void correo(QPainter& p) {
    p.setPen(trazo(kContorno));
    p.setBrush(QColor(0xff, 0xf8, 0xe1));
    p.drawRoundedRect(QRectF(1.5, 4, 17, 12), 1.2, 1.2);
    p.setPen(trazo(kAzul, 1.3));
    p.drawPolyline(QPolygonF{QPointF(2.5, 5.2), QPointF(10, 11), QPointF(17.5, 5.2)});
    p.setPen(trazo(kContorno, 1));
    p.drawLine(QPointF(2.5, 15), QPointF(8, 10));
    p.drawLine(QPointF(17.5, 15), QPointF(12, 10));
}

void web(QPainter& p) {
    p.setPen(trazo(QColor(0x10, 0x3f, 0x80)));
    p.setBrush(kAzulClaro);
    p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(trazo(kAzul, 1.1));
    p.drawEllipse(QPointF(10, 10), 3.8, 8.5);
    p.drawLine(QPointF(10, 1.5), QPointF(10, 18.5));
    p.drawLine(QPointF(1.5, 10), QPointF(18.5, 10));
    // The parallels stop at 3 and 17 to stay inside the disc, whose edge at this height is at
    // about 2.8 and 17.2.
    p.drawLine(QPointF(3, 5.5), QPointF(17, 5.5));
    p.drawLine(QPointF(3, 14.5), QPointF(17, 14.5));
}

// The program: a white chef's hat on a dark red tile.
void programa(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9a, 0x1b, 0x1b));
    p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 4, 4);
    auto circulo = [](QPointF c, qreal r) {
        QPainterPath q;
        q.addEllipse(c, r, r);
        return q;
    };
    // The puffs and the body are merged into one path so that only the outer contour is stroked;
    // drawn separately, their outlines would cross inside the hat.
    QPainterPath copa = circulo(QPointF(6, 8.2), 3.3).united(circulo(QPointF(10, 6.3), 4)).united(
        circulo(QPointF(14, 8.2), 3.3));
    QPainterPath cuerpo;
    cuerpo.addRect(QRectF(5.6, 8.5, 8.8, 4.5));
    p.setPen(trazo(QColor(0x5a, 0x10, 0x10), 0.8));
    p.setBrush(Qt::white);
    p.drawPath(copa.united(cuerpo));
    p.drawRoundedRect(QRectF(5.6, 13, 8.8, 3.8), 0.8, 0.8);
}

void desplegables(QPainter& p) {
    p.setPen(trazo(kContorno));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 4, 17, 5.5));
    p.setBrush(kAzulClaro);
    p.drawRect(QRectF(13, 4, 5.5, 5.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kContorno);
    p.drawPolygon(QPolygonF{QPointF(14.2, 5.8), QPointF(17.3, 5.8), QPointF(15.75, 7.8)});
    p.setPen(trazo(kContorno));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 9.5, 11.5, 8.5));
    renglones(p, 3.5, 11, 12, 3);
}

void rendimiento(QPainter& p) {
    p.setPen(trazo(kContorno));
    p.drawLine(QPointF(2, 18), QPointF(18.5, 18));
    p.drawLine(QPointF(2, 18), QPointF(2, 2));
    p.setBrush(kAmbar);
    // Each bar's top and height add up to 18, the height of the horizontal axis, so a bar changed
    // in one must be changed in the other.
    p.drawRect(QRectF(4.5, 11, 3.5, 7));
    p.setBrush(kVerde);
    p.drawRect(QRectF(9.5, 6, 3.5, 12));
    p.setBrush(kAzul);
    p.drawRect(QRectF(14.5, 3, 3.5, 15));
}

// A pocket calculator: its body, the display with a figure, and three rows of keys.
void calculadora(QPainter& p) {
    p.setPen(trazo(kContorno));
    p.setBrush(QColor(0x5b, 0x67, 0x78));
    p.drawRoundedRect(QRectF(3.5, 1.5, 13, 17), 1.6, 1.6);
    p.setBrush(kAzulClaro);
    p.drawRect(QRectF(5.5, 3.5, 9, 3.5));
    p.setPen(trazo(kContorno, 1));
    p.drawLine(QPointF(10.5, 5.25), QPointF(13.2, 5.25));
    p.setPen(Qt::NoPen);
    for (int fila = 0; fila < 3; ++fila)
        for (int col = 0; col < 3; ++col) {
            // Only the bottom right key is amber.
            p.setBrush(fila == 2 && col == 2 ? kAmbar : QColor(Qt::white));
            p.drawRect(QRectF(5.5 + col * 3.2, 8.6 + fila * 3.1, 2.4, 2.2));
        }
}

void lista(QPainter& p) {
    hoja(p, QRectF(3.5, 1.5, 13, 17));
    renglones(p, 6, 14, 6, 4);
}

// Keys are matched exactly, case and spelling included. A new icon needs its row here: a name
// without one gets the list drawing from icono. The table is built on first use.
const QHash<QString, Dibujo>& dibujos() {
    static const QHash<QString, Dibujo> d{
        {"Nuevo", nuevo},
        {"Guardar", guardar},
        {"Borrar", borrar},
        {"Cancelar", cancelar},
        {"Imprimir", imprimir},
        {"Buscar", buscar},
        {"Primero", [](QPainter& p) { flechas(p, true, false, true); }},
        {"Anterior", [](QPainter& p) { flechas(p, true, true, false); }},
        {"Posterior", [](QPainter& p) { flechas(p, false, true, false); }},
        {"Ultimo", [](QPainter& p) { flechas(p, false, false, true); }},
        {"Ayuda", ayuda},
        {"Desplegables", desplegables},
        {"Test_rendimiento", rendimiento},
        {"Calculadora", calculadora},
        {"Anadir", [](QPainter& p) { signo(p, QColor(0x1b, 0x6b, 0x25), kVerde, true); }},
        {"Quitar", [](QPainter& p) { signo(p, QColor(0x9a, 0x1b, 0x1b), kRojo, false); }},
        {"Correo", correo},
        {"Web", web},
        {"Programa", programa},
    };
    return d;
}

QImage pintar(const Dibujo& dibujo, int lado) {
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted on it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The divisor is a floating-point number on purpose: whole-number division would give 0 for a
    // 16-pixel icon instead of 0.8.
    p.scale(lado / 20.0, lado / 20.0);
    dibujo(p);
    return img;
}

// The disabled look: grey, light and faded.
QImage apagada(const QImage& color) {
    // The plain ARGB format keeps colour independent of alpha, so both can be rewritten freely
    // below; in the premultiplied one no channel may exceed its alpha.
    QImage gris = color.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < gris.height(); ++y) {
        auto* fila = reinterpret_cast<QRgb*>(gris.scanLine(y));
        for (int x = 0; x < gris.width(); ++x) {
            const QRgb c = fila[x];
            const int a = qAlpha(c);
            // Fully transparent pixels stay as they are.
            if (a == 0) continue;
            const int v = qGray(c);  // to grey, then lightened towards white
            // Greys are squeezed into 150 (black) to 240 (white), and the alpha drops to 45 per
            // cent. An opaque kRojo has grey 103, which gives 150 + 36 = 186 with alpha 114.
            const int claro = 150 + v * 90 / 255;
            fila[x] = qRgba(claro, claro, claro, a * 45 / 100);
        }
    }
    return gris;
}

}  // namespace

QIcon icono(const QString& clave) {
    static QHash<QString, QIcon> hechos;
    // Unknown names all become the null key, so they share one cache entry instead of adding one
    // each, and the lookup below falls back to `lista` for it.
    const QString k = dibujos().contains(clave) ? clave : QString();
    if (const auto it = hechos.constFind(k); it != hechos.constEnd()) return *it;
    const Dibujo dibujo = dibujos().value(k, lista);
    QIcon icono;
    // Each size is painted from the vectors rather than resized from another, which keeps the
    // edges sharp.
    for (int lado : {16, 20, 24, 32, 40, 48, 64}) {
        const QImage color = pintar(dibujo, lado);
        icono.addPixmap(QPixmap::fromImage(color), QIcon::Normal);
        icono.addPixmap(QPixmap::fromImage(color), QIcon::Active);
        // Supplying this pixmap keeps Qt from deriving its own disabled look from the normal one.
        icono.addPixmap(QPixmap::fromImage(apagada(color)), QIcon::Disabled);
    }
    hechos.insert(k, icono);
    return icono;
}

}  // namespace plataforma
