#include "motor.h"

#include "platform/bd.h"
#include "platform/formato.h"
#include "platform/orden_textos.h"
#include "platform/programa.h"
#include "seleccion.h"

#include <QDate>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QImageReader>
#include <QRegularExpression>
#include <QMutex>
#include <optional>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace informes {
namespace {

const QString kMarcaPagina = QStringLiteral("\x01P\x01");
const QString kMarcaPaginas = QStringLiteral("\x01N\x01");
constexpr double kPppFotos = 200.0;  // resolution at which photos are kept

// The report's data could not be read: said so, then why (in use, damaged, ...) and the
// engine's own text.
ErrorInforme errorDeDatos(const QString& informe, const plataforma::ErrorBD& e,
                          const char* frase = "No se han podido leer los datos del informe «%1».") {
    return ErrorInforme(QString::fromUtf8(frase).arg(informe) + "\n\n" + plataforma::explicarErrorBD(e));
}

QHash<QString, Ganchos>& registroGanchos() {
    static QHash<QString, Ganchos> r;
    return r;
}

QString claveInforme(const QString& informe) {
    QString n = informe.trimmed();
    n.replace('\\', '/');
    n = n.mid(n.lastIndexOf('/') + 1);
    if (n.endsWith(".rpt", Qt::CaseInsensitive) || n.endsWith(".json", Qt::CaseInsensitive)) n = n.left(n.lastIndexOf('.'));
    return n.toLower();
}

// ---------------------------------------------------------------------------------------
// Query results kept in memory.

struct Filas {
    QStringList columnas;
    QHash<QString, int> indice;  // lower-case name → column
    QVector<QVector<QVariant>> filas;
    mutable QHash<int, QVector<double>> acumulados;  // column → prefix sums
    mutable QHash<int, QVector<int>> noNulos;

    int columna(const QString& nombre) const { return indice.value(nombre.toLower(), -1); }
    QVariant valor(int fila, const QString& nombre) const {
        const int c = columna(nombre);
        if (c < 0 || fila < 0 || fila >= filas.size()) return {};
        return filas[fila][c];
    }
    double suma(int col, int ini, int fin) const {
        auto it = acumulados.find(col);
        if (it == acumulados.end()) {
            QVector<double> a(filas.size() + 1, 0.0);
            for (int i = 0; i < filas.size(); ++i) a[i + 1] = a[i] + filas[i][col].toDouble();
            it = acumulados.insert(col, a);
        }
        return (*it)[fin] - (*it)[ini];
    }
    int cuenta(int col, int ini, int fin) const {
        if (col < 0) return fin - ini;
        auto it = noNulos.find(col);
        if (it == noNulos.end()) {
            QVector<int> a(filas.size() + 1, 0);
            for (int i = 0; i < filas.size(); ++i) a[i + 1] = a[i] + (filas[i][col].isNull() ? 0 : 1);
            it = noNulos.insert(col, a);
        }
        return (*it)[fin] - (*it)[ini];
    }
};

bool vacio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

bool verdadero(const QVariant& v) {
    if (v.isNull()) return false;
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return v.toDouble() != 0.0;
    default: break;
    }
    const QString s = v.toString().trimmed().toLower();
    if (s.isEmpty() || s == "0" || s == "no" || s == "n" || s == "false" || s == "falso") return false;
    return true;
}

// ---------------------------------------------------------------------------------------
// SQL of a report's data.

// Replaces `:nombre` (a named value) and `:@n` (a formula field) by `?`, outside quotes.
QString sustituirParametros(const QString& sql, const std::function<QVariant(const QString&)>& valorDe,
                            QVariantList& valores) {
    QString r;
    r.reserve(sql.size());
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"' || c == '[') {
            const QChar fin = c == '[' ? QChar(']') : c;
            int j = i + 1;
            while (j < sql.size() && sql[j] != fin) ++j;
            r += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == ':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == '_' || sql[i + 1] == '@')) {
            int j = i + 1;
            if (sql[j] == '@') ++j;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == '_')) ++j;
            valores.append(valorDe(sql.mid(i + 1, j - i - 1)));
            r += '?';
            i = j - 1;
            continue;
        }
        r += c;
    }
    return r;
}

// ---------------------------------------------------------------------------------------
// The values a band sees.

struct Ambito {
    const Definicion* def = nullptr;
    const TrabajoImpresion* trabajo = nullptr;
    const TrabajoSubinforme* sub = nullptr;  // values of a subreport (null: the main report)
    const Filas* filas = nullptr;
    int fila = -1;
    int ini = 0, fin = 0;  // range of the totals
    QString* moneda = nullptr;

    QVariant columna(const QString& n) const { return filas ? filas->valor(fila, n) : QVariant(); }
    QString formula(int n) const {
        const QMap<int, QString>& f = sub ? sub->formulas : trabajo->formulas;
        return f.value(n);
    }
    QVariant valorNombrado(const QString& n) const {
        const ValorNombrado* v = nullptr;
        if (sub)
            for (const auto& x : sub->valores)
                if (x.nombre.compare(n, Qt::CaseInsensitive) == 0) v = &x;
        if (!v) v = trabajo->buscarValor(n);
        if (!v) return {};
        if (v->numero) {
            bool ok = false;
            const qint64 e = v->valor.toLongLong(&ok);
            if (ok) return e;
            const double d = v->valor.toDouble(&ok);
            if (ok) return d;
        }
        return v->valor;
    }
    QVariant parametro(const QString& n) const {
        if (n.startsWith('@')) {
            const QString f = formula(n.mid(1).toInt());
            return f;
        }
        return valorNombrado(n);
    }
};

// The scope of a whole report's records: its totals over all of them, its fields from the first.
void sobreTodas(Ambito& a, const Filas& filas) {
    const int n = int(filas.filas.size());
    a.filas = &filas;
    a.ini = 0;
    a.fin = n;
    a.fila = n > 0 ? 0 : -1;
}

QString numeroSimple(double d) {
    if (std::isfinite(d) && std::fabs(d) < 1e15 && d == std::floor(d)) return QString::number(qint64(d));
    QString s = QString::number(d, 'g', 12);
    s.replace('.', plataforma::separadorDecimal());
    return s;
}

bool comoNumero(const QVariant& v, double* d) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: *d = v.toDouble(); return true;
    case QMetaType::Bool: *d = v.toBool() ? 1 : 0; return true;
    default: break;
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return false;
    bool ok = false;
    *d = s.toDouble(&ok);
    if (!ok) *d = plataforma::LeerNumero(s, &ok);
    return ok;
}

QString formatear(const QVariant& v, const QString& formato, const Ambito& a) {
    if (v.isNull()) return {};
    const QString f = formato.trimmed();
    double d = 0;
    if (f.isEmpty()) {
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: return numeroSimple(v.toDouble());
        case QMetaType::Bool: return v.toBool() ? "Sí" : "No";
        default: return v.toString();
        }
    }
    const QString fl = f.toLower();
    // "moneda": an amount in cents; "precio": a price per unit with its sub-cent digits.
    if (fl.startsWith("moneda") || fl.startsWith("precio")) {
        if (!comoNumero(v, &d)) return v.toString();
        QString simbolo = a.moneda ? *a.moneda : QString();
        if (fl.mid(6).startsWith('@')) {
            for (const QString& n : fl.mid(7).split(',', Qt::SkipEmptyParts)) {
                const QString s = a.formula(n.toInt());
                if (!s.isEmpty()) {
                    simbolo = s;
                    break;
                }
            }
        }
        return (fl.startsWith("precio") ? plataforma::FormatoPrecioUnitario(d, simbolo)
                                        : plataforma::FormatoMoneda(d, simbolo))
            .trimmed();
    }
    if (fl == "fecha") {
        const QDate fecha = plataforma::FechaDesdeBD(v);
        return fecha.isValid() ? plataforma::FormatoFecha(fecha) : v.toString();
    }
    if (fl == "sino") {
        const QString s = v.toString().trimmed().toLower();
        if (s == "si" || s == "sí" || s == "s") return "Sí";
        if (s == "no" || s == "n") return "No";
        if (comoNumero(v, &d)) return d != 0 ? "Sí" : "No";
        return v.toString();
    }
    if (fl == "mayusculas") return v.toString().toUpper();
    if (fl == "minusculas") return v.toString().toLower();
    if (f.contains('#') || f.contains('0')) {
        if (!comoNumero(v, &d)) return v.toString();
        return plataforma::Format(d, f);
    }
    return v.toString();
}

QString origenDe(const Plantilla& p) {
    for (const auto& pz : p) {
        switch (pz.tipo) {
        case PiezaTexto::Tipo::Columna: return pz.texto;
        case PiezaTexto::Tipo::Formula: return "@" + QString::number(pz.formulas.value(0));
        case PiezaTexto::Tipo::Valor: return "$" + pz.texto;
        case PiezaTexto::Tipo::Especial: return "#" + pz.texto;
        case PiezaTexto::Tipo::Suma: return "suma:" + pz.texto;
        case PiezaTexto::Tipo::Cuenta: return "cuenta";
        default: break;
        }
    }
    return {};
}

// The text of a template; `todosVacios` tells whether every value in it was empty.
QString resolver(const Plantilla& p, const Ambito& a, bool* todosVacios = nullptr) {
    QString r;
    bool hayValores = false, algunValor = false;
    for (const auto& pz : p) {
        QString t;
        switch (pz.tipo) {
        case PiezaTexto::Tipo::Literal: r += pz.texto; continue;
        case PiezaTexto::Tipo::Columna: t = formatear(a.columna(pz.texto), pz.formato, a); break;
        case PiezaTexto::Tipo::Formula:
            for (int n : pz.formulas) {
                const QString v = a.formula(n);
                if (!v.isEmpty()) {
                    t = pz.formato.isEmpty() ? v : formatear(v, pz.formato, a);
                    break;
                }
            }
            break;
        case PiezaTexto::Tipo::Valor: t = formatear(a.valorNombrado(pz.texto), pz.formato, a); break;
        case PiezaTexto::Tipo::Especial:
            if (pz.texto == "pagina")
                t = kMarcaPagina;
            else if (pz.texto == "paginas")
                t = kMarcaPaginas;
            else if (pz.texto == "fecha")
                t = plataforma::FormatoFecha(QDate::currentDate());
            else if (pz.texto == "titulo")
                t = a.trabajo->titulo;
            else if (pz.texto == "moneda")
                t = a.moneda ? *a.moneda : QString();
            break;
        case PiezaTexto::Tipo::Suma: {
            const int c = a.filas ? a.filas->columna(pz.texto) : -1;
            const double s = c >= 0 ? a.filas->suma(c, a.ini, a.fin) : 0.0;
            t = formatear(s, pz.formato, a);
            break;
        }
        case PiezaTexto::Tipo::Cuenta: {
            const int c = (a.filas && !pz.texto.isEmpty()) ? a.filas->columna(pz.texto) : -1;
            const int n = a.filas ? a.filas->cuenta(c, a.ini, a.fin) : 0;
            t = formatear(qint64(n), pz.formato, a);
            break;
        }
        }
        hayValores = true;
        if (!t.trimmed().isEmpty()) algunValor = true;
        r += t;
    }
    if (todosVacios) *todosVacios = hayValores && !algunValor;
    return r;
}

// ---------------------------------------------------------------------------------------
// Layout.

struct Bloque {
    QList<Elemento> elementos;  // coordinates relative to the block's top-left corner
    double alto = 0;
    bool tieneMarcas = false;
};

struct FuenteMedida {
    QFont fuente;
    QFontMetricsF metricas{QFont()};
};

// A figure: a number as the formatting prints it, with its sign, its currency symbol or unit
// and a "per unit" ("9.999.999,99 €", "-3,50", "66,67 %", "149,99 € / kg", "1,125 kg").
bool esFigura(const QString& texto) {
    static const QRegularExpression kFigura(
        QStringLiteral(R"(^[-+\x{2212}]?\(?\d[\d.,]*\)?(\s?[^\s\d]{1,4})?(\s?/\s?[^\s\d]{1,6})?$)"));
    const QString t = texto.trimmed();
    return !t.isEmpty() && !t.contains('\n') && kFigura.match(t).hasMatch();
}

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

class Compositor {
public:
    Compositor(const TrabajoImpresion& t, const Ganchos& g, plataforma::ConexionBD& bd) : t_(t), g_(g), bd_(bd) {
        moneda_ = t.moneda;
    }

    Documento componer(const Definicion& def);
    Filas consultar(const Definicion& def, const Seleccion* sel, const QString& orden, const Ambito& padre,
                    const QList<QVariant>& enlace);

private:
    // --- the job's scratch rows
    void unir(const Definicion& def, Filas& f);
    void ordenarUnidas(const Definicion& def, Filas& f);
    struct FilasUnidas {
        bool leidas = false;  // `columnas` known
        FilasTrabajo filas;
        QSet<QString> pedidas;
    };
    QHash<QString, FilasUnidas> unidas_;  // by the rows' name in lower case

    // --- bands
    Bloque componerBanda(const BandaDef& b, Ambito& a, double ancho);
    void componerElemento(const ElementoDef& e, Ambito& a, double ancho, double x, double y, Bloque& salida,
                          double* altoReal);
    void componerTexto(const ElementoDef& e, const Ambito& a, double x, double y, Bloque& salida, double* altoReal);
    Bloque componerSubinforme(const Definicion& sub, const QString& nombre, const Ambito& padre, double ancho);
    Bloque componerFilas(const Definicion& def, const Filas& filas, Ambito base, double ancho);
    // The one walk over a report's records, for the pages and for a subreport's block alike:
    // the report header (or the no-data bands); for each record the headers of the groups it
    // opens, its detail and the footers of the groups it closes; then the report footer.
    // `poner` lays out a set of bands in their scope; `abreGrupo` runs before a group's header
    // is laid out, `antesDelPie` before the report footer.
    struct Recorrido {
        std::function<void(const Bandas&, Ambito&)> poner;
        std::function<void(const GrupoDef&, Ambito&)> abreGrupo;
        std::function<void()> antesDelPie;
    };
    void recorrer(const Definicion& def, const Filas& filas, Ambito a, const Recorrido& r);
    const FuenteMedida& fuente(const EstiloTexto& e);
    bool bandaVisible(const BandaDef& b, const Ambito& a) const;

    // --- pages
    void nuevaPagina(const Ambito& a);
    void cerrarPagina();
    void colocar(const Bandas& bandas, Ambito& a);
    void colocarBloque(Bloque b, const BandaDef& def, const Ambito& a);
    void ponerEnPagina(const Bloque& b, double x, double y);
    void colocarDetalleColumnas(const BandaDef& b, Ambito& a);
    void cerrarFilaColumnas();
    double espacioPaginaNueva() const { return yMax_ - yInicioContenido_; }

    const TrabajoImpresion& t_;
    const Ganchos& g_;
    plataforma::ConexionBD& bd_;
    QString moneda_;
    const Definicion* def_ = nullptr;
    Documento doc_;
    QHash<QString, FuenteMedida> fuentes_;
    QHash<QString, QImage> fotos_;
    QHash<const Definicion*, QStringList> columnas_;

    double y_ = 0, yMax_ = 0, yInicioContenido_ = 0, x0_ = 0, ancho_ = 0, altoPie_ = 0;
    bool paginaAbierta_ = false;
    bool saltoPendiente_ = false;
    Ambito ambitoPagina_;
    // multi-column detail
    int columna_ = 0;
    double altoCelda_ = 0;
};

const FuenteMedida& Compositor::fuente(const EstiloTexto& e) {
    const QString clave = QString("%1|%2|%3%4%5").arg(e.familia).arg(e.puntos).arg(e.negrita).arg(e.cursiva).arg(e.subrayada);
    auto it = fuentes_.find(clave);
    if (it == fuentes_.end()) {
        FuenteMedida fm;
        QStringList familias;
        for (const QString& f : e.familia.split(',', Qt::SkipEmptyParts)) familias << f.trimmed();
        fm.fuente = QFont(familias.value(0));
        fm.fuente.setFamilies(familias);
        fm.fuente.setPixelSize(std::max(1, int(std::lround(e.puntos * 20))));
        fm.fuente.setBold(e.negrita);
        fm.fuente.setItalic(e.cursiva);
        fm.fuente.setUnderline(e.subrayada);
        fm.fuente.setHintingPreference(QFont::PreferNoHinting);
        fm.fuente.setKerning(true);
        fm.metricas = QFontMetricsF(fm.fuente);
        it = fuentes_.insert(clave, fm);
    }
    return *it;
}

bool Compositor::bandaVisible(const BandaDef& b, const Ambito& a) const {
    if (b.ocultarSiVacio.isEmpty()) return true;
    for (const QString& c : b.ocultarSiVacio)
        if (!vacio(a.columna(c))) return true;
    return false;
}

void Compositor::componerTexto(const ElementoDef& e, const Ambito& a, double x, double y, Bloque& salida,
                               double* altoReal) {
    bool todosVacios = false;
    QString texto = resolver(e.texto, a, &todosVacios);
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
                lineas << QString();
                continue;
            }
            if (fm.metricas.horizontalAdvance(par) <= interior) {
                lineas << par;
                continue;
            }
            QTextLayout tl(par, fm.fuente);
            QTextOption op;
            op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            tl.setTextOption(op);
            tl.beginLayout();
            while (true) {
                QTextLine l = tl.createLine();
                if (!l.isValid()) break;
                l.setLineWidth(interior);
                QString trozo = par.mid(l.textStart(), l.textLength());
                while (trozo.endsWith(' ')) trozo.chop(1);
                lineas << trozo;
            }
            tl.endLayout();
        }
        while (lineas.size() > 1 && lineas.last().trimmed().isEmpty()) lineas.removeLast();
    }
    const double contenido = lineas.size() * alturaLinea + 2 * e.relleno;
    const double alto = std::max(e.alto, contenido);
    *altoReal = alto;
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
    if (horizontal & Qt::AlignJustify) horizontal = Qt::AlignLeft;
    const QString origen = origenDe(e.texto);
    for (int i = 0; i < lineas.size(); ++i) {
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

QImage cargarFotoMedida(QHash<QString, QImage>& cache, const QString& ruta, QSize max) {
    const QString clave = ruta + QString("|%1x%2").arg(max.width()).arg(max.height());
    auto it = cache.find(clave);
    if (it != cache.end()) return *it;
    const QImage img = cargarFoto(ruta, max);
    cache.insert(clave, img);
    return img;
}

void Compositor::componerElemento(const ElementoDef& def, Ambito& a, double ancho, double x, double y, Bloque& salida,
                                  double* altoReal) {
    ElementoDef e = def;
    if (e.ancho <= 0 && !(e.tipo == ElementoDef::Tipo::Linea && e.alto > 0)) e.ancho = std::max(1.0, ancho - e.x + e.ancho);
    *altoReal = e.alto;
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
        const QSize max(std::max(1, int(e.ancho / 1440.0 * kPppFotos)), std::max(1, int(e.alto / 1440.0 * kPppFotos)));
        const QImage img = cargarFotoMedida(fotos_, ruta, max);
        if (img.isNull()) return;
        QRectF caja(x, y, e.ancho, e.alto);
        if (e.ajustarImagen) {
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
    std::stable_sort(orden.begin(), orden.end(), [&](int i, int j) { return b.elementos[i].y < b.elementos[j].y; });
    QVector<Colocado> colocados;
    colocados.reserve(orden.size());
    double fondo = b.alto;
    constexpr double kTolerancia = 1.0;
    QVector<int> diferidos;  // rects and lines that reach the bottom of the band
    auto finX = [&](const ElementoDef& e) { return e.ancho > 0 ? e.x + e.ancho : ancho + e.ancho; };
    for (int k = 0; k < orden.size();) {
        int finFila = k + 1;
        while (finFila < orden.size() && b.elementos[orden[finFila]].y - b.elementos[orden[k]].y <= kTolerancia) ++finFila;
        const double yFila = b.elementos[orden[k]].y;
        double nuevaY = yFila;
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
                diferidos << orden[m];
                colocados.append({e.x, ex1, e.y, e.y + e.alto, nuevaY + e.alto});
                continue;
            }
            double altoReal = e.alto;
            componerElemento(e, a, ancho, e.x, nuevaY + desplazamiento, bloque, &altoReal);
            colocados.append({e.x, ex1, e.y, e.y + e.alto, nuevaY + altoReal});
            fondo = std::max(fondo, nuevaY + altoReal + (b.alto - std::min(b.alto, e.y + e.alto)));
        }
        k = finFila;
    }
    fondo = std::max(fondo, b.alto);
    for (int i : diferidos) {
        ElementoDef e = b.elementos[i];
        double nuevaY = e.y;
        e.alto = std::max(e.alto, fondo - e.y);
        double altoReal = 0;
        Bloque aparte;
        componerElemento(e, a, ancho, e.x, nuevaY + desplazamiento, aparte, &altoReal);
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
        r.partible = true;
        bloque.elementos.prepend(r);
    }
    return bloque;
}

// ---------------------------------------------------------------------------------------
// Records and groups.

struct Rangos {
    // For each group level, the first row of each group and where it ends.
    QVector<QVector<int>> fin;   // fin[g][i]: end of the group of level g that holds row i
    QVector<QVector<bool>> abre; // abre[g][i]: row i starts a group of level g
};

bool mismaClave(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    double x = 0, y = 0;
    const bool na = a.typeId() != QMetaType::QString && comoNumero(a, &x);
    const bool nb = b.typeId() != QMetaType::QString && comoNumero(b, &y);
    if (na && nb) return x == y;
    return a.toString().trimmed().compare(b.toString().trimmed(), Qt::CaseInsensitive) == 0;
}

Rangos calcularRangos(const Definicion& def, const Filas& f) {
    Rangos r;
    const int n = int(f.filas.size());
    const int g = int(def.grupos.size());
    r.fin.resize(g);
    r.abre.resize(g);
    for (int k = 0; k < g; ++k) {
        r.fin[k].resize(n);
        r.abre[k].resize(n);
    }
    for (int i = 0; i < n; ++i) {
        bool cambia = i == 0;
        for (int k = 0; k < g; ++k) {
            if (!cambia) cambia = !mismaClave(f.valor(i, def.grupos[k].campo), f.valor(i - 1, def.grupos[k].campo));
            r.abre[k][i] = cambia;
        }
    }
    for (int k = 0; k < g; ++k) {
        int fin = n;
        for (int i = n - 1; i >= 0; --i) {
            r.fin[k][i] = fin;
            if (r.abre[k][i]) fin = i;
        }
    }
    return r;
}

Filas Compositor::consultar(const Definicion& def, const Seleccion* sel, const QString& orden, const Ambito& padre,
                            const QList<QVariant>& enlace) {
    QVariantList valores;
    auto valorDe = [&padre](const QString& n) { return padre.parametro(n); };
    const QString campos = sustituirParametros(def.datos.campos, valorDe, valores);
    const QString desde = sustituirParametros(def.datos.desde, valorDe, valores);
    const QString base = "SELECT " + campos + " FROM " + desde;

    // The names of the result columns, to tell a dotted column ("Prodpro.IDPROVEEDOR") from a
    // table and its column.
    auto cacheada = columnas_.constFind(&def);
    if (cacheada == columnas_.constEnd()) {
        QStringList nombres;
        try {
            QSqlQuery q = bd_.consulta(base + " LIMIT 0", valores);
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) nombres << rec.fieldName(i);
        } catch (const plataforma::ErrorBD& e) {
            throw errorDeDatos(def.nombre, e);
        }
        cacheada = columnas_.insert(&def, nombres);
    }
    const QStringList columnas = *cacheada;
    auto resolverCampo = [&columnas](const QString& tabla, const QString& campo) -> QString {
        const QString punteado = tabla + "." + campo;
        for (const QString& c : columnas)
            if (!tabla.isEmpty() && c.compare(punteado, Qt::CaseInsensitive) == 0) return plataforma::nombreSql(c);
        if (tabla.isEmpty()) return plataforma::nombreSql(campo);
        return plataforma::nombreSql(tabla) + "." + plataforma::nombreSql(campo);
    };

    QStringList condiciones;
    if (!def.datos.donde.trimmed().isEmpty()) condiciones << "(" + sustituirParametros(def.datos.donde, valorDe, valores) + ")";
    QString textoFiltro;
    if (sel && !sel->vacia()) {
        textoFiltro = sel->sql(resolverCampo, valores);
        condiciones << "(" + textoFiltro + ")";
    }
    for (int i = 0; i < def.datos.enlace.size(); ++i) {
        condiciones << "(" + def.datos.enlace[i].first + " = ?)";
        valores << enlace.value(i);
    }
    QStringList ordenes;
    for (const auto& g : def.grupos)
        ordenes << (g.orden.isEmpty() ? resolverCampo(QString(), g.campo) : sustituirParametros(g.orden, valorDe, valores)) +
                       (g.descendente ? " DESC" : "");
    if (!orden.trimmed().isEmpty()) {
        QString o = orden.trimmed();
        QString sentido = " ASC";
        if (o.startsWith('-')) sentido = " DESC";
        if (o.startsWith('-') || o.startsWith('+')) o = o.mid(1).trimmed();
        if (!o.startsWith('{') || !o.endsWith('}'))
            throw ErrorInforme(QString("El campo de orden «%1» del informe «%2» no es válido.").arg(orden, def.nombre));
        o = o.mid(1, o.size() - 2).trimmed();
        const int punto = o.indexOf('.');
        ordenes << (punto < 0 ? resolverCampo(QString(), o) : resolverCampo(o.left(punto), o.mid(punto + 1))) + sentido;
    }
    if (!def.datos.orden.trimmed().isEmpty()) ordenes << sustituirParametros(def.datos.orden, valorDe, valores);
    QString sql = base;
    if (!condiciones.isEmpty()) sql += " WHERE " + condiciones.join(" AND ");
    if (!ordenes.isEmpty()) sql += " ORDER BY " + ordenes.join(", ");

    Filas f;
    f.columnas = columnas;
    for (int i = 0; i < columnas.size(); ++i) f.indice.insert(columnas[i].toLower(), i);
    try {
        QSqlQuery q = bd_.consulta(sql, valores);
        const int n = int(columnas.size());
        while (q.next()) {
            QVector<QVariant> fila(n);
            for (int i = 0; i < n; ++i) fila[i] = q.value(i);
            f.filas.append(std::move(fila));
        }
    } catch (const plataforma::ErrorBD& e) {
        // Tell which field of the selection the report does not have.
        if (sel)
            for (const auto& c : sel->campos()) {
                try {
                    QVariantList v2;
                    QString b2 = "SELECT " + sustituirParametros(def.datos.campos, valorDe, v2) + " FROM " +
                                 sustituirParametros(def.datos.desde, valorDe, v2);
                    bd_.consulta(b2 + " WHERE " + resolverCampo(c.first, c.second) + " IS NULL LIMIT 0", v2);
                } catch (const plataforma::ErrorBD& falta) {
                    // Only a column the data lacks; the database failing again is told as such.
                    if (plataforma::motivoErrorBD(falta) != plataforma::MotivoErrorBD::Estructura) throw errorDeDatos(def.nombre, e);
                    throw ErrorInforme(QString("La fórmula de selección nombra el campo {%1} que el informe «%2» no tiene.")
                                           .arg(c.first.isEmpty() ? c.second : c.first + "." + c.second, def.nombre));
                }
            }
        throw errorDeDatos(def.nombre, e);
    }
    unir(def, f);
    ordenarUnidas(def, f);
    return f;
}

void Compositor::ordenarUnidas(const Definicion& def, Filas& f) {
    if (def.datos.ordenUnido.isEmpty()) return;
    QList<QPair<int, bool>> claves;
    for (const auto& [columna, descendente] : def.datos.ordenUnido) {
        const int c = f.columna(columna);
        if (c < 0)
            throw ErrorInforme(QString("El informe «%1» se ordena por la columna «%2», que no tiene.").arg(def.nombre, columna));
        claves.append({c, descendente});
    }
    auto comparar = [](const QVariant& a, const QVariant& b) {
        bool na = false, nb = false;
        const double x = a.toDouble(&na), y = b.toDouble(&nb);
        if (na && nb && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
            return x < y ? -1 : (x > y ? 1 : 0);
        return plataforma::compararGenerico(a.toString(), b.toString());
    };
    std::stable_sort(f.filas.begin(), f.filas.end(), [&](const QVector<QVariant>& a, const QVector<QVariant>& b) {
        for (const auto& [c, descendente] : claves) {
            const int r = comparar(a[c], b[c]);
            if (r != 0) return descendente ? r > 0 : r < 0;
        }
        return false;
    });
    f.acumulados.clear();
    f.noNulos.clear();
}

void Compositor::unir(const Definicion& def, Filas& f) {
    for (const auto& [nombre, columna] : def.datos.unir) {
        const int c = f.columna(columna);
        if (c < 0)
            throw ErrorInforme(QString("Las filas «%1» del informe «%2» se unen por la columna «%3», que el informe no tiene.")
                                   .arg(nombre, def.nombre, columna));
        const CalculoFilas calculo = t_.buscarFilas(nombre);
        if (!calculo)
            throw ErrorInforme(
                QString("El informe «%1» necesita las cifras «%2», que quien lo imprime no le ha dado.").arg(def.nombre, nombre));
        FilasUnidas& u = unidas_[nombre.toLower()];
        QStringList faltan;
        QSet<QString> vistas;
        for (const auto& fila : f.filas) {
            const QString k = claveFila(fila[c]);
            if (!u.pedidas.contains(k) && !vistas.contains(k)) {
                vistas.insert(k);
                faltan << k;
            }
        }
        if (!faltan.isEmpty() || !u.leidas) {
            FilasTrabajo nuevas;
            try {
                nuevas = calculo(bd_, faltan);
            } catch (const plataforma::ErrorBD& e) {
                throw ErrorInforme(QString("No se han podido calcular las cifras «%1» del informe «%2».")
                                       .arg(nombre, def.nombre) +
                                   "\n\n" + plataforma::explicarErrorBD(e));
            }
            if (!u.leidas) {
                u.filas.columnas = nuevas.columnas;
                u.leidas = true;
            } else if (nuevas.columnas != u.filas.columnas && !nuevas.filas.isEmpty()) {
                throw ErrorInforme(QString("Las cifras «%1» del informe «%2» cambian de columnas.").arg(nombre, def.nombre));
            }
            for (auto it = nuevas.filas.begin(); it != nuevas.filas.end(); ++it) u.filas.filas.insert(it.key(), it.value());
            for (const QString& k : faltan) u.pedidas.insert(k);
        }
        // The joined columns follow the record's own; one of the same name takes their place.
        QList<int> destino;
        for (const QString& col : u.filas.columnas) {
            int d = f.columna(col);
            if (d < 0) {
                d = int(f.columnas.size());
                f.columnas << col;
                f.indice.insert(col.toLower(), d);
                for (auto& fila : f.filas) fila.append(QVariant());
            }
            destino << d;
        }
        for (auto& fila : f.filas) {
            const auto it = u.filas.filas.constFind(claveFila(fila[c]));
            for (int i = 0; i < destino.size(); ++i)
                fila[destino[i]] = it == u.filas.filas.constEnd() ? QVariant() : it->value(i);
        }
    }
}

void Compositor::recorrer(const Definicion& def, const Filas& filas, Ambito a, const Recorrido& r) {
    const int n = int(filas.filas.size());
    sobreTodas(a, filas);
    r.poner(def.cabeceraInforme, a);
    if (n == 0) r.poner(def.sinDatos, a);
    const Rangos rangos = calcularRangos(def, filas);
    const int g = int(def.grupos.size());
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < g; ++k)
            if (rangos.abre[k][i]) {
                Ambito ag = a;
                ag.fila = i;
                ag.ini = i;
                ag.fin = rangos.fin[k][i];
                if (r.abreGrupo) r.abreGrupo(def.grupos[k], ag);
                r.poner(def.grupos[k].cabecera, ag);
            }
        Ambito ad = a;
        ad.fila = i;
        ad.ini = 0;
        ad.fin = i + 1;
        r.poner(def.detalle, ad);
        for (int k = g - 1; k >= 0; --k)
            if (rangos.fin[k][i] == i + 1) {
                int ini = i;
                while (ini > 0 && !rangos.abre[k][ini]) --ini;
                Ambito ag = a;
                ag.fila = i;
                ag.ini = ini;
                ag.fin = i + 1;
                r.poner(def.grupos[k].pie, ag);
            }
    }
    a.fila = n - 1;
    if (r.antesDelPie) r.antesDelPie();
    r.poner(def.pieInforme, a);
}

Bloque Compositor::componerFilas(const Definicion& def, const Filas& filas, Ambito a, double ancho) {
    Bloque total;
    Recorrido r;
    r.poner = [&](const Bandas& bandas, Ambito& am) {
        for (const auto& b : bandas) {
            if (!bandaVisible(b, am)) continue;
            Bloque bl = componerBanda(b, am, ancho);
            for (auto el : bl.elementos) {
                el.caja.translate(0, total.alto);
                total.elementos << el;
            }
            total.tieneMarcas = total.tieneMarcas || bl.tieneMarcas;
            total.alto += bl.alto;
        }
    };
    recorrer(def, filas, a, r);
    return total;
}

Bloque Compositor::componerSubinforme(const Definicion& sub, const QString& nombre, const Ambito& padre, double ancho) {
    QList<QVariant> enlace;
    for (const auto& en : sub.datos.enlace) {
        if (padre.filas && padre.filas->columna(en.second) < 0)
            throw ErrorInforme(QString("El subinforme «%1» se enlaza con la columna «%2», que el informe «%3» no tiene.")
                                   .arg(nombre, en.second, padre.def->nombre));
        enlace << padre.columna(en.second);
    }
    Ambito a;
    a.def = &sub;
    a.trabajo = &t_;
    a.sub = t_.buscarSubinforme(nombre);
    static const TrabajoSubinforme kVacio;
    if (!a.sub) a.sub = &kVacio;
    a.moneda = padre.moneda;
    const Filas filas = consultar(sub, nullptr, QString(), a, enlace);
    return componerFilas(sub, filas, a, ancho);
}

// ---------------------------------------------------------------------------------------
// Pages.

void Compositor::ponerEnPagina(const Bloque& b, double x, double y) {
    Pagina& p = doc_.paginas.last();
    for (auto el : b.elementos) {
        el.caja.translate(x, y);
        p.elementos << el;
    }
}

void Compositor::cerrarPagina() {
    if (!paginaAbierta_) return;
    Ambito a = ambitoPagina_;
    double y = doc_.papel.height() - doc_.margenInf - altoPie_;
    for (const auto& b : def_->piePagina) {
        if (!bandaVisible(b, a)) continue;
        Bloque bl = componerBanda(b, a, ancho_);
        ponerEnPagina(bl, x0_, y);
        y += bl.alto;
    }
    paginaAbierta_ = false;
}

void Compositor::nuevaPagina(const Ambito& a) {
    cerrarPagina();
    doc_.paginas.append(Pagina());
    paginaAbierta_ = true;
    saltoPendiente_ = false;
    columna_ = 0;
    ambitoPagina_ = a;
    y_ = doc_.margenSup;
    Ambito ac = a;
    for (const auto& b : def_->cabeceraPagina) {
        if (!bandaVisible(b, ac)) continue;
        Bloque bl = componerBanda(b, ac, ancho_);
        ponerEnPagina(bl, x0_, y_);
        y_ += bl.alto;
    }
    yInicioContenido_ = y_;
}

void Compositor::colocarBloque(Bloque b, const BandaDef& def, const Ambito& a) {
    const bool vacia = y_ <= yInicioContenido_ + 0.5;
    if (saltoPendiente_ || (def.nuevaPaginaAntes && !vacia)) nuevaPagina(a);
    ambitoPagina_ = a;
    const double reserva = def.reserva;
    if (y_ + b.alto + reserva <= yMax_ + 0.5) {
        ponerEnPagina(b, x0_, y_);
        y_ += b.alto;
    } else if (def.mantenerJunta && b.alto + reserva <= espacioPaginaNueva() && y_ > yInicioContenido_ + 0.5) {
        nuevaPagina(a);
        ponerEnPagina(b, x0_, y_);
        y_ += b.alto;
    } else {
        // Too tall for the page: cut between items, carrying the rest over; a band that asks
        // for room below its start begins on a new page when too little is left.
        if (y_ > yInicioContenido_ + 0.5 && yMax_ - y_ < reserva) nuevaPagina(a);
        while (true) {
            const double libre = yMax_ - y_;
            if (b.alto <= libre + 0.5) {
                ponerEnPagina(b, x0_, y_);
                y_ += b.alto;
                break;
            }
            double corte = libre;
            bool cambia = true;
            while (cambia) {
                cambia = false;
                for (const auto& el : b.elementos) {
                    if (el.partible) continue;
                    if (el.caja.top() < corte - 0.5 && el.caja.bottom() > corte + 0.5) {
                        corte = el.caja.top();
                        cambia = true;
                    }
                }
            }
            if (corte <= 0.5) {
                if (y_ > yInicioContenido_ + 0.5) {
                    nuevaPagina(a);
                    continue;
                }
                corte = libre;  // one item taller than a page: it is cut
            }
            Bloque arriba, abajo;
            for (const auto& el : b.elementos) {
                if (el.caja.bottom() <= corte + 0.5) {
                    arriba.elementos << el;
                } else if (el.caja.top() >= corte - 0.5) {
                    Elemento e2 = el;
                    e2.caja.translate(0, -corte);
                    abajo.elementos << e2;
                } else if (el.partible) {
                    Elemento e1 = el, e2 = el;
                    e1.caja.setBottom(corte);
                    e2.caja.setTop(corte);
                    e2.caja.translate(0, -corte);
                    arriba.elementos << e1;
                    abajo.elementos << e2;
                } else {
                    arriba.elementos << el;
                }
            }
            ponerEnPagina(arriba, x0_, y_);
            b.elementos = abajo.elementos;
            b.alto -= corte;
            nuevaPagina(a);
        }
    }
    if (def.nuevaPaginaDespues) saltoPendiente_ = true;
}

void Compositor::colocar(const Bandas& bandas, Ambito& a) {
    for (const auto& b : bandas) {
        if (!bandaVisible(b, a)) continue;
        if (b.columnas > 1 || b.filas > 0) {
            colocarDetalleColumnas(b, a);
            continue;
        }
        cerrarFilaColumnas();
        if (saltoPendiente_ && paginaAbierta_) nuevaPagina(a);
        if (b.nuevaPaginaAntes && y_ > yInicioContenido_ + 0.5) nuevaPagina(a);
        Bloque bl = componerBanda(b, a, ancho_);
        colocarBloque(std::move(bl), b, a);
    }
}

void Compositor::cerrarFilaColumnas() {
    if (columna_ > 0) {
        y_ += altoCelda_;
        columna_ = 0;
    }
}

void Compositor::colocarDetalleColumnas(const BandaDef& b, Ambito& a) {
    if (saltoPendiente_) nuevaPagina(a);
    const int n = b.columnas;
    const double anchoCelda = (ancho_ - (n - 1) * b.separacion) / n;
    altoCelda_ = b.filas > 0 ? espacioPaginaNueva() / b.filas : b.alto;
    if (columna_ == 0 && y_ + altoCelda_ > yMax_ + 0.5) nuevaPagina(a);
    Bloque bl = componerBanda(b, a, anchoCelda);
    // A cell keeps to its place: what does not fit is left out.
    Bloque recortado;
    for (const auto& el : bl.elementos)
        if (el.caja.top() < altoCelda_ - 0.5) recortado.elementos << el;
    ambitoPagina_ = a;
    ponerEnPagina(recortado, x0_ + columna_ * (anchoCelda + b.separacion), y_);
    if (++columna_ >= n) {
        columna_ = 0;
        y_ += altoCelda_;
    }
}

Documento Compositor::componer(const Definicion& def) {
    def_ = &def;
    ConfiguracionPagina cfg;
    cfg.papel = def.papel;
    cfg.horizontal = def.horizontal;
    cfg.margenSup = def.margenSup;
    cfg.margenInf = def.margenInf;
    cfg.margenIzq = def.margenIzq;
    cfg.margenDer = def.margenDer;
    if (g_.alIniciar) {
        try {
            g_.alIniciar(cfg);
        } catch (...) {
        }
    }
    doc_.titulo = t_.titulo.isEmpty() ? def.titulo : t_.titulo;
    doc_.papel = cfg.papel;
    doc_.horizontal = cfg.horizontal;
    doc_.margenSup = std::max(0.0, cfg.margenSup);
    doc_.margenInf = std::max(0.0, cfg.margenInf);
    doc_.margenIzq = std::max(0.0, cfg.margenIzq);
    doc_.margenDer = std::max(0.0, cfg.margenDer);
    x0_ = doc_.margenIzq;
    ancho_ = doc_.papel.width() - doc_.margenIzq - doc_.margenDer;
    if (ancho_ < 1440 / 4 || doc_.papel.height() - doc_.margenSup - doc_.margenInf < 1440 / 4)
        throw ErrorInforme(QString("Los márgenes del informe «%1» no dejan sitio en el papel.").arg(def.nombre));

    const Seleccion sel = Seleccion::analizar(t_.seleccion);
    Ambito a;
    a.def = &def;
    a.trabajo = &t_;
    a.moneda = &moneda_;
    const Filas filas = consultar(def, &sel, t_.orden, a, {});
    sobreTodas(a, filas);

    // The page footer's height, from the first record.
    altoPie_ = 0;
    {
        Ambito ap = a;
        for (const auto& b : def.piePagina)
            if (bandaVisible(b, ap)) altoPie_ += componerBanda(b, ap, ancho_).alto;
    }
    yMax_ = doc_.papel.height() - doc_.margenInf - altoPie_;
    nuevaPagina(a);
    if (yMax_ - yInicioContenido_ < 1440 / 4)
        throw ErrorInforme(QString("Las cabeceras y pies del informe «%1» no dejan sitio en la página.").arg(def.nombre));
    Recorrido r;
    r.poner = [this](const Bandas& bandas, Ambito& am) { colocar(bandas, am); };
    r.abreGrupo = [this](const GrupoDef& grupo, Ambito& ag) {
        cerrarFilaColumnas();
        if (grupo.nuevaPagina && ag.fila > 0 && y_ > yInicioContenido_ + 0.5) nuevaPagina(ag);
    };
    r.antesDelPie = [this] {
        cerrarFilaColumnas();
        saltoPendiente_ = false;
    };
    recorrer(def, filas, a, r);
    cerrarPagina();

    // Page numbers, now that the pages are known.
    const QString total = QString::number(doc_.paginas.size());
    for (int i = 0; i < doc_.paginas.size(); ++i) {
        const QString num = QString::number(i + 1);
        for (auto& el : doc_.paginas[i].elementos)
            if (el.tipo == Elemento::Tipo::Texto && el.texto.contains(QChar(1))) {
                el.texto.replace(kMarcaPagina, num);
                el.texto.replace(kMarcaPaginas, total);
            }
    }
    return doc_;
}

Definicion definicionParaTrabajo(const TrabajoImpresion& t) {
    QJsonObject json = leerJsonDefinicion(t.informe);
    const QJsonObject variantes = json.value("variantes").toObject();
    if (!variantes.isEmpty()) {
        const Seleccion sel = Seleccion::analizar(t.seleccion);
        for (const QString& tabla : sel.tablas())
            for (auto it = variantes.begin(); it != variantes.end(); ++it)
                if (it.key().compare(tabla, Qt::CaseInsensitive) == 0) {
                    json = fundir(json, it.value().toObject());
                    json.remove("variantes");
                    return interpretarDefinicion(t.informe, json);
                }
    }
    return interpretarDefinicion(t.informe, json);
}

}  // namespace

void registrarGanchos(const QString& informe, Ganchos g) { registroGanchos().insert(claveInforme(informe), std::move(g)); }

Ganchos ganchosDe(const QString& informe) { return registroGanchos().value(claveInforme(informe)); }

namespace {

// The largest photo decoded whole: a format that cannot decode at a smaller size (BMP, GIF)
// needs the whole picture in memory, 4 bytes a pixel, before it is scaled down.
constexpr qint64 kPixelesFotoMaximos = 256LL * 1000 * 1000;

// The toolkit refuses to decode a picture above a memory cap (128 MB: some 34 megapixels):
// raised as far as a photo of this size needs, never above kPixelesFotoMaximos.
void permitirFotoGrande(QSize tam) {
    if (!tam.isValid()) return;
    const qint64 pixeles = qint64(tam.width()) * tam.height();
    if (pixeles > kPixelesFotoMaximos) return;
    const int megas = int((pixeles * 4 + (1 << 20) - 1) >> 20) + 1;
    static QMutex cerrojo;
    QMutexLocker l(&cerrojo);
    if (QImageReader::allocationLimit() > 0 && QImageReader::allocationLimit() < megas)
        QImageReader::setAllocationLimit(megas);
}

}  // namespace

QImage cargarFoto(const QString& ruta, QSize maximo) {
    try {
        const QString r = ruta.trimmed();
        if (r.isEmpty() || r.contains(QChar(0)) || !plataforma::esFicheroNormal(r)) return {};
        QImageReader lector(r);
        lector.setAutoTransform(true);
        lector.setDecideFormatFromContent(true);
        if (!lector.canRead()) return {};
        const QSize tam = lector.size();
        if (maximo.isValid() && tam.isValid() && (tam.width() > maximo.width() || tam.height() > maximo.height()))
            lector.setScaledSize(tam.scaled(maximo, Qt::KeepAspectRatio));
        permitirFotoGrande(tam);
        QImage img = lector.read();
        if (img.isNull()) return {};
        return img;
    } catch (...) {
        return {};
    }
}

namespace {

// The job's database checked by the session and held for one read: the print shows one state of
// the file. A file that cannot be read is told as the report's data that cannot be read.
void leerComprobado(std::optional<plataforma::LecturaComprobada>& lectura, plataforma::ConexionBD& bd,
                    const QString& informe) {
    try {
        lectura.emplace(bd);
    } catch (const plataforma::ErrorBD& e) {
        if (e.codigo() == plataforma::kCodigoErrorSesion) throw;
        throw errorDeDatos(informe, e);
    }
}

}  // namespace

Documento componer(const Definicion& definicion, const TrabajoImpresion& trabajo, const Ganchos& ganchos) {
    try {
        plataforma::ConexionBD bd(trabajo.baseDatos, true);
        std::optional<plataforma::LecturaComprobada> lectura;
        leerComprobado(lectura, bd, definicion.nombre);
        Compositor c(trabajo, ganchos, bd);
        return c.componer(definicion);
    } catch (const plataforma::ErrorBD& e) {
        if (e.codigo() == plataforma::kCodigoErrorSesion) throw;  // told as every refused session is
        throw errorDeDatos(definicion.nombre, e, "No se puede leer la base de datos del informe «%1».");
    }
}

Documento componer(const TrabajoImpresion& trabajo) {
    if (trabajo.informe.trimmed().isEmpty()) throw ErrorInforme("No se ha indicado qué informe imprimir.");
    const Definicion def = definicionParaTrabajo(trabajo);
    return componer(def, trabajo, ganchosDe(trabajo.informe));
}

QList<QVariantMap> registros(const TrabajoImpresion& trabajo) {
    const Definicion def = definicionParaTrabajo(trabajo);
    QList<QVariantMap> r;
    try {
        plataforma::ConexionBD bd(trabajo.baseDatos, true);
        std::optional<plataforma::LecturaComprobada> lectura;
        leerComprobado(lectura, bd, def.nombre);
        Compositor c(trabajo, Ganchos{}, bd);
        const Seleccion sel = Seleccion::analizar(trabajo.seleccion);
        QString moneda = trabajo.moneda;
        Ambito a;
        a.def = &def;
        a.trabajo = &trabajo;
        a.moneda = &moneda;
        const Filas f = c.consultar(def, &sel, trabajo.orden, a, {});
        for (const auto& fila : f.filas) {
            QVariantMap m;
            for (int i = 0; i < f.columnas.size(); ++i) m.insert(f.columnas[i], fila[i]);
            r << m;
        }
    } catch (const plataforma::ErrorBD& e) {
        if (e.codigo() == plataforma::kCodigoErrorSesion) throw;
        throw errorDeDatos(def.nombre, e, "No se puede leer la base de datos del informe «%1».");
    }
    return r;
}

}  // namespace informes
