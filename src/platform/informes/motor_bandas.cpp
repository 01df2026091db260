// A band laid out for one record: its texts, lines, boxes, photos and subreports, each item moved
// down by as much as the items above it grew.
#include "motor_interno.h"

#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace informes::interno {

namespace {

constexpr double kPppFotos = 200.0;  // resolution at which photos are kept

QImage cargarFotoMedida(QHash<QString, QImage>& cache, const QString& ruta, QSize max) {
    // The size is part of the key, since the same photo may be wanted at two sizes. A null image
    // is cached as well, so a missing file repeated over many records is tried once.
    const QString clave = ruta + QString("|%1x%2").arg(max.width()).arg(max.height());
    auto it = cache.find(clave);
    if (it != cache.end()) return *it;
    const QImage img = cargarFoto(ruta, max);
    cache.insert(clave, img);
    return img;
}

}  // namespace

const FuenteMedida& Compositor::fuente(const EstiloTexto& e) {
    // Every style attribute that changes the font is in the key; one left out would make two
    // styles share the same font.
    const QString clave = QString("%1|%2|%3%4%5").arg(e.familia).arg(e.puntos).arg(e.negrita).arg(e.cursiva).arg(e.subrayada);
    auto it = fuentes_.find(clave);
    if (it == fuentes_.end()) {
        FuenteMedida fm;
        QStringList familias;
        for (const QString& f : e.familia.split(',', Qt::SkipEmptyParts)) familias << f.trimmed();
        fm.fuente = QFont(familias.value(0));
        fm.fuente.setFamilies(familias);
        // One pixel stands for one twip, 20 to the point, so the metrics come out directly in
        // layout units: 10 points give 200. Qt does not accept a pixel size of zero, hence the
        // minimum of 1.
        fm.fuente.setPixelSize(std::max(1, int(std::lround(e.puntos * 20))));
        fm.fuente.setBold(e.negrita);
        fm.fuente.setItalic(e.cursiva);
        fm.fuente.setUnderline(e.subrayada);
        // Without hinting, glyph widths are not fitted to a pixel grid, so the widths measured
        // here hold at other scales.
        fm.fuente.setHintingPreference(QFont::PreferNoHinting);
        fm.fuente.setKerning(true);
        fm.metricas = QFontMetricsF(fm.fuente);
        it = fuentes_.insert(clave, fm);
    }
    return *it;
}

bool Compositor::bandaVisible(const BandaDef& b, const Ambito& a) const {
    if (b.ocultarSiVacio.isEmpty()) return true;
    // One column with a value is enough to show the band; it is hidden only when all those listed
    // are empty.
    for (const QString& c : b.ocultarSiVacio)
        if (!vacio(a.columna(c))) return true;
    return false;
}

void Compositor::componerTexto(const ElementoDef& e, const Ambito& a, double x, double y, Bloque& salida,
                               double* altoReal) {
    bool todosVacios = false;
    QString texto = resolver(e.texto, a, &todosVacios);
    // A hidden text still reports its design height, so the items below it stay where they were
    // designed.
    if (e.ocultarSiVacio && (todosVacios || texto.trimmed().isEmpty())) {
        *altoReal = e.alto;
        return;
    }
    const FuenteMedida& propia = fuente(e.estilo);
    const double interior = std::max(1.0, e.ancho - 2 * e.relleno);
    const bool figura = esFigura(texto);
    if (figura) texto = figuraQueCabe(propia, texto, interior);
    const FuenteMedida fm = fuenteQueCabe(propia, texto, figura, interior);
    // Lines keep the style's height; a text set smaller stands on the style's baseline.
    const double alturaLinea = std::ceil(propia.metricas.lineSpacing());
    const double alturaPropia = std::ceil(fm.metricas.lineSpacing());
    // Baselines are matched by the difference in ascent: 180 for the style and 150 for the font
    // chosen moves the text down 30.
    const double bajada = propia.metricas.ascent() - fm.metricas.ascent();
    QStringList lineas;
    if (figura) {
        lineas << texto.trimmed();
    } else if (e.unaLinea) {
        QString una = texto;
        una.replace('\n', ' ');
        lineas << fm.metricas.elidedText(una, Qt::ElideRight, interior);
    } else {
        const QStringList parrafos = texto.split('\n');
        for (QString par : parrafos) {
            par.remove('\r');
            if (par.isEmpty()) {
                // An empty paragraph keeps its line, as blank lines inside the text are part of
                // its spacing.
                lineas << QString();
                continue;
            }
            if (fm.metricas.horizontalAdvance(par) <= interior) {
                lineas << par;
                continue;
            }
            QTextLayout tl(par, fm.fuente);
            QTextOption op;
            // Breaks between words where it can, and inside a word only when that word alone is
            // wider than the box.
            op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            tl.setTextOption(op);
            tl.beginLayout();
            while (true) {
                QTextLine l = tl.createLine();
                if (!l.isValid()) break;
                l.setLineWidth(interior);
                // Spaces at the end of a wrapped line are removed, or they would shift centred and
                // right-aligned text.
                QString trozo = par.mid(l.textStart(), l.textLength());
                while (trozo.endsWith(' ')) trozo.chop(1);
                lineas << trozo;
            }
            tl.endLayout();
        }
        while (lineas.size() > 1 && lineas.last().trimmed().isEmpty()) lineas.removeLast();
    }
    // Trailing blank lines are already gone and do not count. Three lines of 240 with a padding of
    // 20 need 760; in a box designed 300 tall, the 460 of growth is what componerBanda passes on
    // to the items below.
    const double contenido = lineas.size() * alturaLinea + 2 * e.relleno;
    const double alto = std::max(e.alto, contenido);
    *altoReal = alto;
    // Added before the lines so that it lies behind them, and as tall as the text really came out.
    if (e.fondo.isValid() || e.borde.isValid()) {
        Elemento r;
        r.tipo = Elemento::Tipo::Rect;
        r.caja = QRectF(x, y, e.ancho, alto);
        r.fondo = e.fondo;
        r.color = e.borde.isValid() ? e.borde : Qt::transparent;
        r.grosor = e.borde.isValid() ? e.grosor : 0;
        r.redondeo = e.redondeo;
        salida.elementos << r;
    }
    double y0 = y + e.relleno;
    if ((e.alineacion & Qt::AlignVCenter) && alto > contenido) y0 += (alto - contenido) / 2;
    if ((e.alineacion & Qt::AlignBottom) && alto > contenido) y0 += alto - contenido;
    int horizontal = e.alineacion & Qt::AlignHorizontal_Mask;
    // Lines are placed one by one as separate items, so justified text is set to the left.
    if (horizontal & Qt::AlignJustify) horizontal = Qt::AlignLeft;
    const QString origen = origenDe(e.texto);
    for (int i = 0; i < lineas.size(); ++i) {
        // A blank line makes no item, but its index still counts in the position of the lines
        // after it.
        if (lineas[i].isEmpty()) continue;
        Elemento el;
        el.tipo = Elemento::Tipo::Texto;
        el.caja = QRectF(x + e.relleno, y0 + i * alturaLinea + bajada, interior, alturaPropia);
        el.texto = lineas[i];
        el.fuente = fm.fuente;
        el.alineacion = horizontal | Qt::AlignTop;
        el.color = e.color;
        el.origen = origen;
        if (el.texto.contains(QChar(1))) salida.tieneMarcas = true;
        salida.elementos << el;
    }
}

void Compositor::componerElemento(const ElementoDef& def, Ambito& a, double ancho, double x, double y, Bloque& salida,
                                  double* altoReal) {
    ElementoDef e = def;
    // A width of zero or less is measured from the band's right edge: in a band of 10000, x 2000
    // and width -500 give 7500, ending at 9500. A line with a height and no width is left alone,
    // since that is how a vertical rule is written.
    if (e.ancho <= 0 && !(e.tipo == ElementoDef::Tipo::Linea && e.alto > 0)) e.ancho = std::max(1.0, ancho - e.x + e.ancho);
    *altoReal = e.alto;
    // An item hidden by its condition leaves its design height in altoReal, so nothing below it
    // moves.
    if (!e.visibleSi.isEmpty() && !verdadero(a.columna(e.visibleSi))) return;
    if (!e.visibleSiNo.isEmpty() && verdadero(a.columna(e.visibleSiNo))) return;
    switch (e.tipo) {
    case ElementoDef::Tipo::Texto: componerTexto(e, a, x, y, salida, altoReal); break;
    case ElementoDef::Tipo::Linea: {
        Elemento l;
        l.tipo = Elemento::Tipo::Linea;
        l.caja = QRectF(x, y, e.alto > 0 && def.ancho <= 0 ? 0 : e.ancho, e.alto);
        l.color = e.color;
        l.grosor = e.grosor;
        l.partible = l.caja.height() > 0;  // a vertical rule
        salida.elementos << l;
        break;
    }
    case ElementoDef::Tipo::Rect: {
        Elemento r;
        r.tipo = Elemento::Tipo::Rect;
        r.caja = QRectF(x, y, e.ancho, e.alto);
        r.fondo = e.fondo;
        r.color = e.borde.isValid() ? e.borde : Qt::transparent;
        r.grosor = e.borde.isValid() ? e.grosor : 0;
        r.redondeo = e.redondeo;
        salida.elementos << r;
        break;
    }
    case ElementoDef::Tipo::Imagen: {
        const QString ruta = resolver(e.ruta, a).trimmed();
        if (ruta.isEmpty()) return;
        // Twips to pixels through inches: a box 2880 wide is 2 inches, so 400 pixels. At least 1
        // each way, so the size asked for is never empty.
        const QSize max(std::max(1, int(e.ancho / 1440.0 * kPppFotos)), std::max(1, int(e.alto / 1440.0 * kPppFotos)));
        const QImage img = cargarFotoMedida(fotos_, ruta, max);
        if (img.isNull()) return;
        QRectF caja(x, y, e.ancho, e.alto);
        if (e.ajustarImagen) {
            // The picture keeps its proportions and is centred in the box: 400 x 300 in a square
            // of 2880 becomes 2880 x 2160, placed 360 down. The border further on follows the
            // picture, not the box.
            QSizeF s = QSizeF(img.size()).scaled(caja.size(), Qt::KeepAspectRatio);
            caja = QRectF(x + (e.ancho - s.width()) / 2, y + (e.alto - s.height()) / 2, s.width(), s.height());
        }
        Elemento im;
        im.tipo = Elemento::Tipo::Imagen;
        im.caja = caja;
        im.imagen = img;
        im.origen = ruta;
        salida.elementos << im;
        if (e.borde.isValid()) {
            Elemento m;
            m.tipo = Elemento::Tipo::Rect;
            m.caja = caja;
            m.color = e.borde;
            m.grosor = e.grosor;
            salida.elementos << m;
        }
        break;
    }
    case ElementoDef::Tipo::Subinforme: {
        const Definicion* sub = a.def->subinforme(e.subinforme);
        if (!sub)
            throw ErrorInforme(QString("El informe «%1» no tiene el subinforme «%2».").arg(a.def->nombre, e.subinforme));
        // The subreport is laid out whole as one block at the item's width, then moved into place.
        // Its items join the band's own, so a page cut can fall between them.
        Bloque b = componerSubinforme(*sub, e.subinforme, a, e.ancho);
        for (auto el : b.elementos) {
            el.caja.translate(x, y);
            salida.elementos << el;
        }
        salida.tieneMarcas = salida.tieneMarcas || b.tieneMarcas;
        *altoReal = std::max(e.alto, b.alto);
        break;
    }
    }
}

Bloque Compositor::componerBanda(const BandaDef& b, Ambito& a, double ancho) {
    Bloque bloque;
    double desplazamiento = 0;
    if (!b.nombre.isEmpty() && g_.alFormatear) {
        ContextoFormato ctx;
        ctx.banda = b.nombre;
        // These functions refer to the caller's scope and are valid only during the hook call. The
        // shift and the currency are taken over after the hook returns, so one that throws changes
        // neither.
        ctx.campo = [&a](const QString& c) { return a.columna(c); };
        ctx.formula = [&a](int n) { return a.formula(n); };
        ctx.moneda = *a.moneda;
        try {
            g_.alFormatear(ctx);
            desplazamiento = std::max(0.0, ctx.desplazamientoY);
            *a.moneda = ctx.moneda;
        } catch (...) {
            // A hook never stops a print.
        }
    }
    // The band keeps its height, with any shift from the hook, but draws nothing, not even its
    // background.
    if (!b.enBlancoSiVacio.isEmpty() && vacio(a.columna(b.enBlancoSiVacio))) {
        bloque.alto = b.alto + desplazamiento;
        return bloque;
    }
    // Flow: an item moves down by as much as the items above it (that share some of its width)
    // grew, keeping its distance to them. Items that start at the same height form a row and
    // move together.
    struct Colocado {
        double x0, x1, y0, y1;  // design
        double nuevoFondo;      // bottom as laid out
    };
    QVector<int> orden(b.elementos.size());
    for (int i = 0; i < orden.size(); ++i) orden[i] = i;
    // Stable, so items at the same height keep the definition's order, which is also the order
    // they are added in.
    std::stable_sort(orden.begin(), orden.end(), [&](int i, int j) { return b.elementos[i].y < b.elementos[j].y; });
    QVector<Colocado> colocados;
    colocados.reserve(orden.size());
    double fondo = b.alto;
    constexpr double kTolerancia = 1.0;
    QVector<int> diferidos;  // rects and lines that reach the bottom of the band
    // The same right edge that componerElemento gives a width of zero or less, needed here before
    // the item is laid out.
    auto finX = [&](const ElementoDef& e) { return e.ancho > 0 ? e.x + e.ancho : ancho + e.ancho; };
    for (int k = 0; k < orden.size();) {
        // Heights are compared with the first item of the row: with items at 100, 101 and 102, the
        // third starts a row of its own.
        int finFila = k + 1;
        while (finFila < orden.size() && b.elementos[orden[finFila]].y - b.elementos[orden[k]].y <= kTolerancia) ++finFila;
        const double yFila = b.elementos[orden[k]].y;
        double nuevaY = yFila;
        // The whole row is measured before any of it is placed, as the item pushed furthest sets
        // the height for all. If an item designed from 0 to 300 came out 500 tall, a row at 350
        // moves to 500 + 50 = 550. Starting from yFila, a row never moves up.
        for (int m = k; m < finFila; ++m) {
            const ElementoDef& e = b.elementos[orden[m]];
            const double ex1 = finX(e);
            for (const auto& c : colocados) {
                const bool encima = c.y1 <= e.y + kTolerancia;
                const bool comparten = c.x0 < ex1 - kTolerancia && e.x < c.x1 - kTolerancia;
                if (encima && comparten) nuevaY = std::max(nuevaY, c.nuevoFondo + (yFila - c.y1));
            }
        }
        for (int m = k; m < finFila; ++m) {
            const ElementoDef& e = b.elementos[orden[m]];
            const double ex1 = finX(e);
            if (e.hastaAbajo) {
                // Its height depends on the band's final height, so it waits until the rest is
                // placed. It is still noted with its design height, so that items below it keep
                // their distance.
                diferidos << orden[m];
                colocados.append({e.x, ex1, e.y, e.y + e.alto, nuevaY + e.alto});
                continue;
            }
            double altoReal = e.alto;
            componerElemento(e, a, ancho, e.x, nuevaY + desplazamiento, bloque, &altoReal);
            colocados.append({e.x, ex1, e.y, e.y + e.alto, nuevaY + altoReal});
            // The blank space designed below the item is kept: in a band of 500, an item meant to
            // end at 400 that now ends at 700 makes the band 800.
            fondo = std::max(fondo, nuevaY + altoReal + (b.alto - std::min(b.alto, e.y + e.alto)));
        }
        k = finFila;
    }
    fondo = std::max(fondo, b.alto);
    for (int i : diferidos) {
        ElementoDef e = b.elementos[i];
        double nuevaY = e.y;
        // Stretched from its design position to the final bottom: at y 100 in a band grown to 800
        // it becomes 700 tall.
        e.alto = std::max(e.alto, fondo - e.y);
        double altoReal = 0;
        Bloque aparte;
        componerElemento(e, a, ancho, e.x, nuevaY + desplazamiento, aparte, &altoReal);
        // Rules and frames may be split between pages, so they do not hold back the cut in
        // colocarBloque; texts and pictures stay whole.
        for (auto& el : aparte.elementos) el.partible = el.tipo != Elemento::Tipo::Texto && el.tipo != Elemento::Tipo::Imagen;
        bloque.elementos = aparte.elementos + bloque.elementos;  // behind the rest
    }
    bloque.alto = fondo + desplazamiento;
    if (b.fondo.isValid() || b.borde.isValid()) {
        Elemento r;
        r.tipo = Elemento::Tipo::Rect;
        r.caja = QRectF(0, desplazamiento, ancho, fondo);
        r.fondo = b.fondo;
        r.color = b.borde.isValid() ? b.borde : Qt::transparent;
        r.grosor = b.borde.isValid() ? 0.3 * kTwipsPorMm : 0;
        // The background covers the whole band, so unless it could be split no cut would be
        // possible inside it.
        r.partible = true;
        bloque.elementos.prepend(r);
    }
    return bloque;
}

}  // namespace informes::interno
