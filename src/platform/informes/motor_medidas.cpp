// How large a text is printed: a figure set smaller until it fits its field (and rounded when
// even the smallest size is too wide), a word never split.
#include "motor_interno.h"

#include "platform/formato.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace informes::interno {

bool esFigura(const QString& texto) {
    static const QRegularExpression kFigura(
        QStringLiteral(R"(^[-+\x{2212}]?\(?\d[\d.,]*\)?(\s?[^\s\d]{1,4})?(\s?/\s?[^\s\d]{1,6})?$)"));
    const QString t = texto.trimmed();
    return !t.isEmpty() && !t.contains('\n') && kFigura.match(t).hasMatch();
}

namespace {

// The smallest size a figure is set at: 6 points (a point is 20 twips).
constexpr int kMinimoFigura = 6 * 20;

// The font `fm` at `pixeles` twips.
FuenteMedida deTamano(const FuenteMedida& fm, int pixeles) {
    FuenteMedida r = fm;
    r.fuente.setPixelSize(std::max(1, pixeles));
    r.metricas = QFontMetricsF(r.fuente);
    return r;
}

// The smallest font a figure in style `fm` may take: 6 points, or the style's own size when
// that is smaller.
FuenteMedida minimaFigura(const FuenteMedida& fm) {
    return fm.fuente.pixelSize() <= kMinimoFigura ? fm : deTamano(fm, kMinimoFigura);
}

}  // namespace

// The font a text is printed in, in a field `ancho` twips wide. A figure (esFigura) is never
// broken: it stays on one line, set smaller until it fits, never below 6 points (figuraQueCabe
// rounds the one that does not fit even then). A word is never split: a text whose widest word
// does not fit is set smaller until it does (down to half its size; a word wider even then keeps
// the style's size and is broken where it must be).
FuenteMedida fuenteQueCabe(const FuenteMedida& fm, const QString& texto, bool figura, double ancho) {
    QString ancha;  // the widest line (figure) or word (text)
    double medida = 0;
    if (figura) {
        ancha = texto.trimmed();
        medida = fm.metricas.horizontalAdvance(ancha);
    } else {
        static const QRegularExpression kBlancos(QStringLiteral("\\s+"));
        for (const QString& palabra : texto.split(kBlancos, Qt::SkipEmptyParts)) {
            const double m = fm.metricas.horizontalAdvance(palabra);
            if (m > medida) {
                medida = m;
                ancha = palabra;
            }
        }
    }
    if (medida <= ancho) return fm;
    const int propio = fm.fuente.pixelSize();
    const int suelo = figura ? std::min(propio, kMinimoFigura) : int(std::floor(propio * 0.5));
    for (double factor = 0.97; factor > 0; factor -= 0.03) {
        const int pixeles = int(std::floor(propio * factor));
        if (pixeles < suelo) break;
        FuenteMedida r = deTamano(fm, pixeles);
        if (r.metricas.horizontalAdvance(ancha) <= ancho) return r;
    }
    return figura ? deTamano(fm, suelo) : fm;
}

// A figure as it is printed in a field `ancho` twips wide: as given when it fits at the smallest
// size a figure takes; else, when it has more than three decimals, rounded to the most decimals
// (at least three) that fit there ("0,333333333333333" in a narrow column prints "0,33333333").
QString figuraQueCabe(const FuenteMedida& fm, const QString& texto, double ancho) {
    const FuenteMedida minima = minimaFigura(fm);
    const QString t = texto.trimmed();
    if (minima.metricas.horizontalAdvance(t) <= ancho) return texto;
    static const QRegularExpression kPartes(QStringLiteral("^([-+\\x{2212}]?)(\\d[\\d.,]*)(.*)$"));
    const QRegularExpressionMatch m = kPartes.match(t);
    if (!m.hasMatch()) return texto;
    const QString numero = m.captured(2);
    const QChar coma = plataforma::separadorDecimal();
    const qsizetype posicion = numero.lastIndexOf(coma);
    if (posicion < 0) return texto;
    const qsizetype decimales = numero.size() - posicion - 1;
    if (decimales <= 3) return texto;
    bool ok = false;
    const double valor = plataforma::LeerNumero(numero, &ok);
    if (!ok) return texto;
    const QString entera = numero.contains(plataforma::separadorMiles()) ? QStringLiteral("#,##0.") : QStringLiteral("0.");
    QString r;
    for (qsizetype d = decimales - 1; d >= 3; --d) {
        r = m.captured(1) + plataforma::Format(valor, entera + QString(d, '0')) + m.captured(3);
        if (minima.metricas.horizontalAdvance(r) <= ancho) break;
    }
    return r;
}

}  // namespace informes::interno
