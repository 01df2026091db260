#include "formato.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace plataforma {
namespace {

// The length of a number's text as a box of numbers counts it: blanks around it and its group
// separators aside.
qsizetype largoNumero(const QString& texto);
// The characters of `texto` that `admite` does not take, once each, in the order they come: each
// character as a reader sees it (a letter with its accents, an emoji with its joiners), which is
// refused when one of its units is.
QStringList noAdmitidos(const QString& texto, const std::function<bool(QChar)>& admite);
// What a box with a list of allowed characters (or a name box, which takes no apostrophe) says
// of a paste holding characters it does not take (`caracteres`, as noAdmitidos gives them),
// naming each whole, and one that shows nothing by its code (U+200F).
QString caracteresNoAdmitidos(const QStringList& caracteres);
// A text as a message quotes it: whole when short, else its start and an ellipsis, so that a paste
// of ten thousand characters never runs off the message box.
QString citar(const QString& texto);

// Decimal digits of |valor| rounded to `decimales` places, half away from zero, working on
// the 15-significant-digit form. Returns integer and fraction digit strings. Works on plain
// characters: every amount a window shows passes here.
void digitosRedondeados(double valor, int decimales, std::string* entero, std::string* fraccion, bool* negativo) {
    *negativo = std::signbit(valor) && valor != 0.0;
    const double absoluto = std::fabs(valor);
    std::string kept;
    if (absoluto == 0.0 || !std::isfinite(absoluto)) {
        kept = "0";
    } else {
        char forma[48];  // d.dddddddddddddde±XX
        const auto fin = std::to_chars(forma, forma + sizeof forma, absoluto, std::chars_format::scientific, 14).ptr;
        char digitos[15];
        digitos[0] = forma[0];
        std::memcpy(digitos + 1, forma + 2, 14);
        const char* e = std::find(forma, fin, 'e');
        int exponente = 0;
        std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), fin, exponente);
        // digitos[i] weighs 10^(exponente - i). The last kept digit has weight 10^(-decimales).
        const int ultimo = exponente + decimales;  // index of the last kept digit
        if (ultimo < -1) {
            kept = "0";
        } else if (ultimo == -1) {
            kept = digitos[0] >= '5' ? "1" : "0";
        } else {
            kept.assign(digitos, size_t(std::min(ultimo + 1, 15)));
            if (int(kept.size()) < ultimo + 1) kept.append(size_t(ultimo + 1) - kept.size(), '0');
            if (ultimo + 1 < 15 && digitos[ultimo + 1] >= '5') {
                int i = int(kept.size()) - 1;
                while (i >= 0) {
                    if (kept[size_t(i)] == '9') {
                        kept[size_t(i)] = '0';
                        --i;
                    } else {
                        ++kept[size_t(i)];
                        break;
                    }
                }
                if (i < 0) kept.insert(kept.begin(), '1');
            }
        }
    }
    // kept holds the digits from the highest weight down to 10^(-decimales).
    if (int(kept.size()) < decimales + 1) kept.insert(0, size_t(decimales + 1) - kept.size(), '0');
    *entero = kept.substr(0, kept.size() - size_t(decimales));
    *fraccion = kept.substr(kept.size() - size_t(decimales));
    const size_t ceros = std::min(entero->find_first_not_of('0'), entero->size() - 1);
    entero->erase(0, ceros);
}

// The number that rounded digits write.
double numeroDe(const std::string& entero, const std::string& fraccion, bool negativo) {
    const std::string forma = entero + '.' + fraccion;
    double r = 0;
    std::from_chars(forma.data(), forma.data() + forma.size(), r);
    return negativo ? -r : r;
}

}  // namespace

QChar separadorDecimal() {
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QChar('.') : s.at(0);
}

QChar separadorMiles() { return separadorDecimal() == ',' ? QChar('.') : QChar(','); }

QString FormatoEntero(qint64 valor) {
    const QString digitos = QString::number(valor);
    const qsizetype signo = valor < 0 ? 1 : 0;
    QString r = digitos.left(signo);
    const qsizetype n = digitos.size() - signo;
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) r.append(separadorMiles());
        r.append(digitos[signo + i]);
    }
    return r;
}

double redondear(double valor, int decimales) {
    std::string entero, fraccion;
    bool negativo = false;
    digitosRedondeados(valor, decimales, &entero, &fraccion, &negativo);
    return numeroDe(entero, fraccion, negativo);
}

namespace {

// Format(), followed by a blank and the currency symbol when one is given, and the number the
// text shows.
QString formatear(double valor, const QString& patron, const QString* simbolo, double* mostrado) {
    const qsizetype punto = patron.indexOf(u'.');
    const qsizetype finEntera = punto < 0 ? patron.size() : punto;
    bool agrupar = false, ceroObligado = false;
    for (qsizetype i = 0; i < finEntera; ++i) {
        if (patron[i] == u',') agrupar = true;
        if (patron[i] == u'0') ceroObligado = true;
    }
    const int decimales = punto < 0 ? 0 : int(patron.size() - punto - 1);
    // Decimals written as "#" ("#,##0.00##") are shown only when they are not trailing zeros.
    int obligados = 0;
    while (obligados < decimales && patron[punto + 1 + obligados] == u'0') ++obligados;

    std::string entero, fraccion;
    bool negativo = false;
    digitosRedondeados(valor, decimales, &entero, &fraccion, &negativo);
    if (mostrado) *mostrado = numeroDe(entero, fraccion, negativo);
    while (int(fraccion.size()) > obligados && fraccion.back() == '0') fraccion.pop_back();
    if (entero == "0" && !ceroObligado) entero.clear();
    const bool todoCero = entero.find_first_of("123456789") == std::string::npos &&
                          fraccion.find_first_of("123456789") == std::string::npos;
    const QChar decimal = separadorDecimal();
    const QChar miles = decimal == u',' ? QChar(u'.') : QChar(u',');
    QString r;
    r.reserve(qsizetype(entero.size() + entero.size() / 3 + fraccion.size() + 3) + (simbolo ? simbolo->size() : 0));
    if (negativo && !todoCero) r.append(u'-');
    const size_t n = entero.size();
    for (size_t i = 0; i < n; ++i) {
        if (agrupar && i > 0 && (n - i) % 3 == 0) r.append(miles);
        r.append(QLatin1Char(entero[i]));
    }
    if (!fraccion.empty()) {
        r.append(decimal);
        r.append(QLatin1String(fraccion.data(), qsizetype(fraccion.size())));
    }
    if (simbolo) {
        r.append(u' ');
        r.append(*simbolo);
    }
    return r;
}

}  // namespace

QString Format(double valor, const QString& patron, double* mostrado) {
    return formatear(valor, patron, nullptr, mostrado);
}

QString FormatoMoneda(double valor, const QString& simbolo, double* mostrado) {
    return formatear(valor, patronDe(TipoValor::PrecioVenta), &simbolo, mostrado);
}

QString FormatoPrecioUnitario(double valor, const QString& simbolo, double* mostrado) {
    return formatear(valor, patronDe(TipoValor::PrecioCompra), &simbolo, mostrado);
}

QString TextoPrecioCompra(double valor) { return textoValor(TipoValor::PrecioCompra, valor); }

double precioCompra(double valor) { return valorTipo(TipoValor::PrecioCompra, valor); }

QVariant valorAGuardar(const QString& texto, const QString& mostrado, const QVariant& guardado, TipoValor tipo) {
    if (guardado.isValid() && texto == mostrado) return guardado;
    bool ok = false;
    const double v = LeerNumero(texto, &ok);
    if (!ok) return QVariant();
    if (reglaValor(tipo).entero) return QVariant(CLng(v));
    return valorTipo(tipo, v);
}

const QList<ReglaValor>& reglasValor() {
    static const QList<ReglaValor> kReglas{
        {TipoValor::PrecioCompra, "PrecioCompra", kPatronPrecioUnitario, 4, false, kLargoPrecioCompra},
        {TipoValor::PrecioVenta, "PrecioVenta", QStringLiteral("#,##0.00"), 2, false, 7},
        {TipoValor::Cantidad, "Cantidad", QStringLiteral("#,##0.0000"), 4, false, 7},
        {TipoValor::Porcentaje, "Porcentaje", QStringLiteral("#,##0.00"), 2, false, 7},
        {TipoValor::Entero, "Entero", QStringLiteral("#,##"), 0, true, 10},
        {TipoValor::Peso, "Peso", QStringLiteral("#,##0.000"), 3, false, 7},
        {TipoValor::Raciones, "Raciones", QStringLiteral("#,##0.0"), 1, false, 7},
        {TipoValor::PorcentajeFino, "PorcentajeFino", QStringLiteral("#,##0.000"), 3, false, 8},
    };
    return kReglas;
}

const ReglaValor& reglaValor(TipoValor tipo) { return reglasValor()[qsizetype(tipo)]; }

const ReglaValor* reglaValor(const QString& nombre) {
    for (const ReglaValor& r : reglasValor())
        if (nombre == QLatin1String(r.nombre)) return &r;
    return nullptr;
}

QString textoValor(TipoValor tipo, double valor, double* mostrado) {
    const ReglaValor& r = reglaValor(tipo);
    // A whole number shows its 0 ("#,##" alone would show nothing).
    if (r.entero && valor == 0.0) {
        if (mostrado) *mostrado = 0.0;
        return QStringLiteral("0");
    }
    return Format(valor, r.patron, mostrado);
}

double valorTipo(TipoValor tipo, double valor) {
    const ReglaValor& r = reglaValor(tipo);
    return r.entero ? double(CLng(valor)) : redondear(valor, r.decimales);
}

namespace {
// What a whole-number box, cell or prompt reads as a whole number: `texto` without blanks around
// it and without a decimal separator that ends it after digits. "2," is 2, as the key rule leaves
// "2.." (a second separator dropped); "2,5" and "2,0" stay no whole number.
QString enteroSinSeparadorFinal(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.size() > 1 && t.endsWith(separadorDecimal())) return t.chopped(1);
    return t;
}
}  // namespace

std::optional<QVariant> leerValor(TipoValor tipo, const QString& texto, QString* aviso) {
    if (aviso) aviso->clear();
    const ReglaValor& r = reglaValor(tipo);
    const QString t = texto.trimmed();
    if (t.isEmpty() || separadorSolo(t)) return QVariant();
    if (const std::optional<QString> mal = numeroNoValido(t, r.entero)) {
        if (aviso) *aviso = *mal;
        return std::nullopt;
    }
    if (r.entero) {
        const std::optional<qint64> n = LeerEnteroEstricto(enteroSinSeparadorFinal(t));
        if (!n) {
            if (aviso) *aviso = "'" + citar(t) + "' no es un número entero. " + kSoloEnteros;
            return std::nullopt;
        }
        return QVariant(*n);
    }
    return QVariant(valorTipo(tipo, *LeerNumeroEstricto(t)));
}

bool patronEntero(const QString& patron) { return !patron.isEmpty() && !patron.contains(u'.'); }

namespace {
qsizetype largoNumero(const QString& texto) {
    const QString t = texto.trimmed();
    return t.size() - t.count(separadorMiles());
}
}  // namespace

std::optional<QString> respuestaFecha(const QString& texto) {
    const QString fecha = FormatoFecha(LeerFecha(texto));
    if (fecha.isEmpty() || fecha != texto) return std::nullopt;
    return fecha;
}

bool separadorSolo(const QString& texto) {
    const QString t = texto.trimmed();
    return t == QString(separadorDecimal()) || t == QString(separadorMiles());
}

std::optional<QString> respuestaImporte(const QString& texto, const QString& patron, QString* aviso, int largo,
                                        SeparadorSolo separador) {
    if (aviso) aviso->clear();
    if (texto.trimmed().isEmpty()) return QString();
    if (separador == SeparadorSolo::EsCero && separadorSolo(texto)) return respuestaImporte("0", patron);
    std::optional<QString> mal;
    if (largo > 0 && largoNumero(texto) > largo) mal = kRespuestaNoCabe.arg(largo);
    if (!mal) mal = numeroNoValido(texto, patronEntero(patron));
    const std::optional<double> valor = LeerNumeroEstricto(texto);
    if (!mal && !valor) mal = "'" + citar(texto.trimmed()) + "' no es un número válido.";
    if (mal) {
        if (aviso) *aviso = *mal;
        return std::nullopt;
    }
    return patron.isEmpty() ? texto : Format(*valor, patron);
}

qint64 CLng(double valor) {
    // Out of range (a number typed as 1E+300) stays at the nearest end instead of wrapping.
    if (std::isnan(valor)) return 0;
    const double r = std::nearbyint(valor);
    if (r >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (r <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(r);
}

std::optional<qint64> LeerEnteroEstricto(const QString& texto, bool negativos) {
    const QString t = texto.trimmed();
    if (t.contains(separadorDecimal()) || (!negativos && t.startsWith(u'-')) || !LeerNumeroEstricto(t))
        return std::nullopt;
    QString cifras = t;
    cifras.remove(separadorMiles());
    bool ok = false;
    const qint64 v = cifras.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString TextoNumero(double valor) {
    if (valor == 0.0 || !std::isfinite(valor)) return QStringLiteral("0");
    QString t = QString::number(valor, 'g', 15);
    if (const qsizetype e = t.indexOf(u'e'); e >= 0) {
        // The same 15 digits written out: the decimal point moved by the exponent.
        const bool negativo = t.startsWith(u'-');
        QString cifras = t.mid(negativo ? 1 : 0, e - (negativo ? 1 : 0));
        const qsizetype punto = cifras.indexOf(u'.');
        const qsizetype enteras = (punto < 0 ? cifras.size() : punto) + t.mid(e + 1).toInt();
        cifras.remove(u'.');
        if (enteras <= 0) t = "0." + QString(-enteras, u'0') + cifras;
        else if (enteras >= cifras.size()) t = cifras + QString(enteras - cifras.size(), u'0');
        else t = cifras.left(enteras) + u'.' + cifras.mid(enteras);
        if (negativo) t.prepend(u'-');
    }
    const QChar decimal = separadorDecimal();
    if (decimal != u'.') t.replace(u'.', decimal);
    return t;
}

namespace {

// The plain forms of a number (-12, 3.25) read without the general parser: every quantity and
// amount of a costing passes here. Returns false for anything else, which the general parser
// then reads.
bool leerForma(const char* a, const char* b, double* valor) {
    const char* p = a;
    if (p < b && *p == '-') ++p;
    const char* cifras = p;
    while (p < b && *p >= '0' && *p <= '9') ++p;
    if (p == cifras) return false;
    if (p < b && *p == '.') {
        const char* decimales = ++p;
        while (p < b && *p >= '0' && *p <= '9') ++p;
        if (p == decimales) return false;
    }
    if (p != b) return false;
    const auto r = std::from_chars(a, b, *valor);
    return r.ec == std::errc() && r.ptr == b;
}

}  // namespace

double LeerNumero(const QString& texto, bool* ok) {
    const QChar decimal = separadorDecimal();
    const QChar miles = decimal == u',' ? QChar(u'.') : QChar(u',');
    QStringView t = QStringView(texto).trimmed();
    // A trailing currency symbol or unit is not part of the number.
    while (!t.isEmpty() && !t.back().isDigit() && t.back() != decimal) t.chop(1);
    t = t.trimmed();

    char forma[64];
    qsizetype n = 0;
    bool sencilla = t.size() < qsizetype(sizeof forma);
    for (qsizetype i = 0; sencilla && i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == miles || c == u' ') continue;
        if (c == decimal)
            forma[n++] = '.';
        else if (c.unicode() < 128)
            forma[n++] = char(c.unicode());
        else
            sencilla = false;
    }
    double v = 0;
    if (sencilla && leerForma(forma, forma + n, &v)) {
        if (ok) *ok = true;
        return v;
    }

    QString general = t.toString();
    general.remove(miles);
    general.remove(' ');
    general.replace(decimal, '.');
    bool bien = false;
    v = general.toDouble(&bien);
    if (ok) *ok = bien;
    return bien ? v : 0.0;
}

std::optional<double> LeerNumeroEstricto(const QString& texto) {
    const QChar decimal = separadorDecimal(), miles = separadorMiles();
    const QString t = texto.trimmed();
    const auto cifra = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = t.startsWith(u'-') ? 1 : 0;
    // The whole part: `grupo` counts the digits after the last group separator (-1: none yet).
    qsizetype enteras = 0, grupo = -1;
    for (; i < t.size() && t[i] != decimal; ++i) {
        if (cifra(t[i])) {
            ++enteras;
            if (grupo >= 0) ++grupo;
        } else if (t[i] == miles && enteras > 0 && (grupo < 0 ? enteras <= 3 : grupo == 3)) {
            grupo = 0;
        } else {
            return std::nullopt;
        }
    }
    if (grupo >= 0 && grupo != 3) return std::nullopt;
    qsizetype decimales = 0;
    if (i < t.size())
        for (++i; i < t.size(); ++i, ++decimales)
            if (!cifra(t[i])) return std::nullopt;
    if (enteras + decimales == 0) return std::nullopt;
    bool ok = false;
    const double v = LeerNumero(t, &ok);
    if (!ok) return std::nullopt;
    return v;
}

namespace {

bool todoCifras(QStringView t) {
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

std::optional<Tecleo> teclaNumerica(const QString& tecla, const QString& texto, int cursor, bool enteros,
                                    int maximo, QChar decimalC, QChar milesC) {
    if (tecla.size() != 1) return std::nullopt;
    const QChar c = tecla[0];
    const QString decimal(decimalC), miles(milesC);
    const bool esDecimal = c == decimalC, esMiles = c == milesC;
    cursor = qBound(0, cursor, int(texto.size()));
    // The length counts every character but the group separators.
    const bool lleno = maximo > 0 && texto.size() - texto.count(milesC) + 1 > maximo;
    if (enteros) {
        if (c >= u'0' && c <= u'9') return lleno ? std::nullopt : std::optional(Tecleo{-1, tecla, false});
        if (!esDecimal && !esMiles) return std::nullopt;
        // Either separator key types the decimal separator, so that no digits join and none is
        // ever a group separator ("1.500" shows "1,500", never 1 500); where the number is taken
        // it is refused as no whole number when digits follow it. A second one is dropped ("2.."
        // shows "2,", which is 2), as is one that the box's length has no room for.
        if (texto.contains(decimalC) || lleno) return std::nullopt;
        return Tecleo{-1, decimal, true};
    }
    const qsizetype posDecimal = texto.indexOf(decimalC);
    if (c >= u'0' && c <= u'9') return lleno ? std::nullopt : std::optional(Tecleo{-1, tecla, false});
    if (!esDecimal && !esMiles) return std::nullopt;
    const bool alFinal = cursor == texto.size();
    const qsizetype posMiles = texto.lastIndexOf(milesC);
    if (posDecimal < 0) {
        // Once group separators are in use, the full stop types another one (a group out of
        // place is refused where the number is taken, its digits never join).
        if (esMiles && posMiles >= 0) return Tecleo{-1, miles, false};
        // The first decimal separator of a number, whichever key typed it.
        return lleno ? std::nullopt : std::optional(Tecleo{-1, decimal, false});
    }
    // A second separator after a first one followed by exactly three digits, typed at the end:
    // the first was a group separator ("12.345,6" typed on a box that turned the full stop into
    // a comma). Its digits join the whole part.
    const QStringView antes = QStringView(texto).left(posDecimal);
    const QStringView despues = QStringView(texto).mid(posDecimal + 1);
    const QStringView signo = antes.startsWith(u'-') ? antes.mid(1) : antes;
    if (alFinal && posMiles < 0 && despues.size() == 3 && todoCifras(despues) && !signo.isEmpty() &&
        signo.size() <= 3 && todoCifras(signo))
        return Tecleo{int(posDecimal), esDecimal ? decimal : miles, false};
    return std::nullopt;
}

Cambio cambioDe(const QString& anterior, const QString& nuevo, int cursor, int inicio) {
    const qsizetype n = nuevo.size(), m = anterior.size();
    // Whatever stands after the cursor was there before.
    qsizetype sufijo = 0;
    while (sufijo < m && sufijo < n - cursor && nuevo[n - 1 - sufijo] == anterior[m - 1 - sufijo]) ++sufijo;
    const qsizetype limite = inicio >= 0 ? std::min<qsizetype>(inicio, m - sufijo) : m - sufijo;
    qsizetype desde = 0;
    while (desde < limite && desde < n - sufijo && nuevo[desde] == anterior[desde]) ++desde;
    return {nuevo.mid(desde, n - sufijo - desde), anterior.left(desde) + anterior.right(sufijo), int(desde)};
}

Pegado pegarNumero(const QString& pegado, const QString& texto, int cursor, const ReglaTecla& tecla, int maximo,
                   QChar miles) {
    Pegado r;
    r.texto = texto;
    r.cursor = qBound(0, cursor, int(texto.size()));
    const QString limpio = pegado.trimmed();
    for (QChar c : limpio) {
        const std::optional<Tecleo> t = tecla(QString(c), r.texto, r.cursor);
        if (!t) {
            r.aviso = kPegadoNoValido.arg(citar(limpio.simplified()));
            return r;
        }
        if (t->convertir >= 0) {
            r.texto[t->convertir] = miles;
            r.cursor = int(r.texto.size());
        }
        r.texto.insert(r.cursor, t->insertar);
        r.cursor += int(t->insertar.size());
        r.soloEnteros = r.soloEnteros || t->soloEnteros;
    }
    if (maximo > 0 && r.texto.size() - r.texto.count(miles) > maximo) r.aviso = kNumeroNoCabe.arg(maximo);
    return r;
}

namespace {
// What typing cannot put into a one-line box: a line break (Enter accepts or moves on) and a tab
// (Tab moves the focus), in every form a pasted text may bring them.
bool saltoOTabulador(QChar c) {
    switch (c.unicode()) {
    case u'\t': case u'\n': case u'\v': case u'\f': case u'\r': case 0x85: case 0x2028: case 0x2029: return true;
    default: return false;
    }
}
}  // namespace

Pegado pegarTexto(const QString& pegado, const QString& texto, int desde, int maximo, qsizetype antes,
                  const std::function<bool(QChar)>& admite) {
    // Line breaks and tabs around the paste go; a run of them inside becomes one blank.
    qsizetype inicio = 0, fin = pegado.size();
    while (inicio < fin && saltoOTabulador(pegado[inicio])) ++inicio;
    while (fin > inicio && saltoOTabulador(pegado[fin - 1])) --fin;
    QString linea;
    linea.reserve(fin - inicio);
    for (qsizetype i = inicio; i < fin; ++i) {
        if (saltoOTabulador(pegado[i])) {
            if (!saltoOTabulador(pegado[i - 1])) linea += u' ';
        } else if (pegado[i].category() != QChar::Other_Control) {
            linea += pegado[i];  // another control character no key types: it goes, as typed
        }
    }
    Pegado r;
    desde = qBound(0, desde, int(texto.size()));
    r.texto = texto;
    r.cursor = desde;
    if (admite) {
        // Typed, a blank the box does not take is dropped: around the paste, that loses nothing.
        if (!admite(u' ')) linea = linea.trimmed();
        if (const QStringList fuera = noAdmitidos(linea, admite); !fuera.isEmpty()) {
            r.aviso = caracteresNoAdmitidos(fuera);
            return r;
        }
    }
    r.texto.insert(desde, linea);
    r.cursor = desde + int(linea.size());
    if (maximo > 0 && r.texto.size() > maximo && r.texto.size() > antes) {
        r.aviso = kTextoNoCabe.arg(maximo);
        r.texto = texto;
        r.cursor = desde;
    }
    return r;
}

namespace {
// The places of a date box: a digit at each, but for the slashes at 2 and 5.
constexpr int kLargoFecha = 10;
bool barraFecha(int i) { return i == 2 || i == 5; }
int huecoFecha(int i) {
    while (i < kLargoFecha && barraFecha(i)) ++i;
    return i;
}
bool cifraFecha(QChar c) { return c >= u'0' && c <= u'9'; }
// The box's text, kFechaVaciaMascara when it is not one of the mask's.
QString textoDeMascara(const QString& texto) {
    if (texto.size() != kLargoFecha || texto[2] != u'/' || texto[5] != u'/') return kFechaVaciaMascara;
    return texto;
}
// One key typed into a date box at `i` of `t`: the cursor after it, or nothing when the box drops
// the key. A digit fills the place (past a slash it stands on); a slash moves past the next slash,
// and right after a slash it has nothing left to do.
std::optional<int> teclaFecha(QChar c, QString& t, int i) {
    if (i >= kLargoFecha) return std::nullopt;
    if (cifraFecha(c)) {
        if (barraFecha(i)) ++i;
        t[i] = c;
        return huecoFecha(i + 1);
    }
    if (c != u'/') return std::nullopt;
    if (barraFecha(i)) return huecoFecha(i + 1);
    if (i > 0 && barraFecha(i - 1)) return i;
    for (int n = i + 1; n < kLargoFecha; ++n)
        if (barraFecha(n)) return huecoFecha(n + 1);
    return std::nullopt;
}
}  // namespace

Pegado pegarFecha(const QString& pegado, const QString& texto, int cursor) {
    Pegado r;
    r.texto = textoDeMascara(texto);
    r.cursor = qBound(0, cursor, kLargoFecha);
    const QString limpio = pegado.trimmed();
    if (const QStringList fuera = noAdmitidos(limpio, [](QChar c) { return cifraFecha(c) || c == u'/'; });
        !fuera.isEmpty()) {
        r.aviso = caracteresNoAdmitidos(fuera);
        r.texto = textoDeMascara(texto);
        return r;
    }
    QString t = r.texto;
    int i = r.cursor;
    for (QChar c : limpio) {
        const std::optional<int> siguiente = teclaFecha(c, t, i);
        if (!siguiente) {
            // A digit past the last place, or a slash with none left to move past.
            r.aviso = cifraFecha(c) ? kTextoNoCabe.arg(kLargoFecha) : caracteresNoAdmitidos({QString(c)});
            return r;
        }
        i = *siguiente;
    }
    r.texto = t;
    r.cursor = i;
    return r;
}

Pegado insercionFecha(const QString& puesto, const QString& texto, int cursor) {
    // As QWidgetLineControl::maskString puts a text into a masked box, for this mask.
    Pegado r;
    QString t = textoDeMascara(texto);
    const QString fondo = t;
    const int desde = qBound(0, cursor, kLargoFecha);
    QString puestos;
    int i = desde;
    for (qsizetype k = 0; i < kLargoFecha && k < puesto.size();) {
        const QChar c = puesto[k];
        if (barraFecha(i)) {
            puestos += u'/';
            if (c == u'/') ++k;
            ++i;
            continue;
        }
        ++k;
        if (cifraFecha(c)) {
            puestos += c;
            ++i;
        } else if (c == u'/' && (puesto.size() != 1 || i == 0 || !barraFecha(i - 1))) {
            int n = i + 1;
            while (n < kLargoFecha && !barraFecha(n)) ++n;
            if (n < kLargoFecha) {
                puestos += fondo.mid(i, n - i + 1);
                i = n + 1;
            }
        }
    }
    t.replace(desde, puestos.size(), puestos);
    r.texto = t;
    r.cursor = huecoFecha(desde + int(puestos.size()));
    return r;
}

std::function<bool(QChar)> admiteDeLista(const QString& permitidos) {
    if (permitidos.isEmpty()) return {};
    return [permitidos](QChar c) { return permitidos.contains(c); };
}

namespace {
QStringList noAdmitidos(const QString& texto, const std::function<bool(QChar)>& admite) {
    QStringList fuera;
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
    qsizetype desde = 0;
    for (qsizetype hasta = limites.toNextBoundary(); hasta > desde; desde = hasta, hasta = limites.toNextBoundary()) {
        const QString caracter = texto.mid(desde, hasta - desde);
        if (!fuera.contains(caracter) && !std::all_of(caracter.cbegin(), caracter.cend(), admite)) fuera << caracter;
    }
    return fuera;
}

// Whether a code point shows nothing of its own: a control or format character (a direction
// mark, a joiner), a blank other than the space, a mark with nothing to sit on, a lone half of a
// pair, one of private use or of no character.
bool invisible(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
    }
}

// How a message names a character: itself when it shows (a letter with its accents, an emoji
// whole), the space and the tab by name, anything else by the code of each of its parts
// ("U+200F").
QStringList nombresDe(const QString& caracter) {
    if (caracter == u' ') return {QStringLiteral("el espacio")};
    if (caracter == u'\t') return {QStringLiteral("el tabulador")};
    const QList<uint> codigos = caracter.toUcs4();
    if (std::any_of(codigos.cbegin(), codigos.cend(), [](uint c) { return !invisible(char32_t(c)); }))
        return {caracter};
    QStringList r;
    for (uint c : codigos) r << QStringLiteral("U+%1").arg(c, 4, 16, QChar(u'0')).toUpper();
    return r;
}

QString caracteresNoAdmitidos(const QStringList& caracteres) {
    // At most a handful named: a long paste of letters names what stands in the way, not all.
    constexpr int kNombrados = 8;
    QStringList nombres;
    for (const QString& c : caracteres) nombres << nombresDe(c);
    const bool uno = nombres.size() == 1;
    if (nombres.size() > kNombrados) {
        nombres.resize(kNombrados);
        nombres << QStringLiteral("…");
    }
    return QString("El texto pegado lleva %1 que este campo no admite (%2); no se ha pegado nada.")
        .arg(uno ? QStringLiteral("un carácter") : QStringLiteral("caracteres"), nombres.join(u' '));
}
}  // namespace

namespace {
QString citar(const QString& texto) {
    constexpr qsizetype kLargo = 40;
    if (texto.size() <= kLargo) return texto;
    // Never half of a character written in two units (an emoji).
    qsizetype corte = kLargo - 10;
    if (texto[corte - 1].isHighSurrogate()) --corte;
    return texto.left(corte) + QStringLiteral("… (%1 caracteres)").arg(texto.size());
}
}  // namespace

QString MensajeLargo::arg(int maximo) const {
    const QString cuantos = maximo == 1 ? QStringLiteral("1 carácter") : QStringLiteral("%1 caracteres").arg(maximo);
    return QString::fromUtf8(antes_) + QStringLiteral(" como máximo ") + cuantos + QString::fromUtf8(despues_);
}

std::optional<QString> numeroNoValido(const QString& texto, bool enteros) {
    const QString t = texto.trimmed();
    const QString q = "'" + citar(t) + "'";
    // Empty, or a lone separator: each caller says what it stands for.
    if (t.isEmpty() || separadorSolo(t)) return std::nullopt;
    const std::optional<double> v = LeerNumeroEstricto(t);
    if (!v) return enteros ? q + " no es un número entero. " + kSoloEnteros
                           : q + " no es un número válido.";
    if (*v < 0) return q + " no es válido: este campo no admite números negativos.";
    // Significant digits: those after the leading zeros, the fraction's trailing zeros aside.
    QString entera, fraccion;
    bool enFraccion = false;
    for (QChar c : t) {
        if (c == separadorDecimal()) enFraccion = true;
        else if (c >= u'0' && c <= u'9') (enFraccion ? fraccion : entera) += c;
    }
    while (fraccion.endsWith(u'0')) fraccion.chop(1);
    QString cifrasNumero = entera + fraccion;
    while (cifrasNumero.startsWith(u'0')) cifrasNumero.remove(0, 1);
    if (cifrasNumero.size() > 15)
        return q + " tiene demasiadas cifras: un número admite 15 como máximo.";
    if (enteros && !LeerEnteroEstricto(enteroSinSeparadorFinal(t))) return q + " no es un número entero. " + kSoloEnteros;
    return std::nullopt;
}

namespace {

// Digits t[desde, desde + n) as a number, or false.
bool cifras(QStringView t, qsizetype desde, qsizetype n, int* v) {
    *v = 0;
    for (qsizetype i = desde; i < desde + n; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') return false;
        *v = *v * 10 + (c - u'0');
    }
    return true;
}

}  // namespace

QString FormatoFecha(const QDate& fecha) {
    if (!fecha.isValid()) return {};
    // Every dated row of a list passes here: the usual years written by hand, as Qt writes them.
    int a = 0, m = 0, d = 0;
    fecha.getDate(&a, &m, &d);
    if (a >= 1000 && a <= 9999) {
        const char16_t t[10] = {char16_t(u'0' + d / 10), char16_t(u'0' + d % 10), u'/',
                                char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'/',
                                char16_t(u'0' + a / 1000), char16_t(u'0' + a / 100 % 10),
                                char16_t(u'0' + a / 10 % 10), char16_t(u'0' + a % 10)};
        return QString(reinterpret_cast<const QChar*>(t), 10);
    }
    return fecha.toString("dd/MM/yyyy");
}

QDate LeerFecha(const QString& texto) {
    static const QRegularExpression forma("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$");
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch()) return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

bool fechaVacia(const QString& texto) {
    for (QChar c : texto)
        if (c != u'_' && c != u'/' && !c.isSpace()) return false;
    return true;
}

EstadoFecha estadoFecha(const QString& texto) {
    if (fechaVacia(texto)) return EstadoFecha::Vacia;
    return LeerFecha(texto.trimmed()).isValid() ? EstadoFecha::Valida : EstadoFecha::Incorrecta;
}

QString FechaBD(const QDate& fecha) { return fecha.isValid() ? fecha.toString("yyyy-MM-dd") : QString(); }

QDate FechaDesdeBD(const QVariant& valor) {
    if (valor.isNull()) return {};
    if (valor.typeId() == QMetaType::QDate) return valor.toDate();
    if (valor.typeId() == QMetaType::QDateTime) return valor.toDateTime().date();
    const QString t = valor.toString().trimmed();
    // The stored form read by hand (every dated row of a list passes here); any other shape
    // goes to the parsers.
    int a = 0, m = 0, dia = 0;
    if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-' && cifras(t, 0, 4, &a) && cifras(t, 5, 2, &m) &&
        cifras(t, 8, 2, &dia) && a >= 1)
        return QDate(a, m, dia);
    QDate d = QDate::fromString(t.left(10), "yyyy-MM-dd");
    if (!d.isValid()) d = LeerFecha(t);
    return d;
}

QString FechaLarga(const QDate& fecha) {
    QString t = QLocale().toString(fecha, QLocale::LongFormat);
    if (!t.isEmpty()) t[0] = t[0].toUpper();
    return t;
}

}  // namespace plataforma
