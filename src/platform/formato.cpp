#include "formato.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace plataforma {
namespace {

// Decimal digits of |valor| rounded to `decimales` places, half away from zero, working on
// the 15-significant-digit form. Returns integer and fraction digit strings.
void digitosRedondeados(double valor, int decimales, QString* entero, QString* fraccion, bool* negativo) {
    *negativo = std::signbit(valor) && valor != 0.0;
    const QString e = QString::number(std::fabs(valor), 'e', 14);  // d.dddddddddddddde±XX
    const int posE = e.indexOf('e');
    QString digitos = e.left(posE);
    digitos.remove('.');
    const int exponente = e.mid(posE + 1).toInt();
    // digitos[i] weighs 10^(exponente - i). The last kept digit has weight 10^(-decimales).
    const int ultimo = exponente + decimales;  // index of the last kept digit
    QString kept;
    if (ultimo < -1 || std::fabs(valor) == 0.0) {
        kept = "0";
    } else if (ultimo == -1) {
        kept = (digitos[0] >= '5') ? "1" : "0";
    } else {
        kept = digitos.left(std::min<int>(ultimo + 1, digitos.size()));
        while (kept.size() < ultimo + 1) kept.append('0');
        if (ultimo + 1 < digitos.size() && digitos[ultimo + 1] >= '5') {
            int i = kept.size() - 1;
            while (i >= 0) {
                if (kept[i] == '9') {
                    kept[i] = '0';
                    --i;
                } else {
                    kept[i] = QChar(kept[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0) kept.prepend('1');
        }
    }
    // kept holds the digits from the highest weight down to 10^(-decimales).
    if (kept.size() < decimales + 1) kept = QString(decimales + 1 - kept.size(), '0') + kept;
    *entero = kept.left(kept.size() - decimales);
    *fraccion = kept.right(decimales);
    while (entero->size() > 1 && entero->startsWith('0')) entero->remove(0, 1);
    if (entero->isEmpty()) *entero = "0";
}

}  // namespace

QChar separadorDecimal() {
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QChar('.') : s.at(0);
}

QChar separadorMiles() { return separadorDecimal() == ',' ? QChar('.') : QChar(','); }

double redondear(double valor, int decimales) {
    QString entero, fraccion;
    bool negativo = false;
    digitosRedondeados(valor, decimales, &entero, &fraccion, &negativo);
    const double r = (entero + "." + fraccion).toDouble();
    return negativo ? -r : r;
}

QString Format(double valor, const QString& patron) {
    const int punto = patron.indexOf('.');
    const QString parteEntera = punto < 0 ? patron : patron.left(punto);
    const int decimales = punto < 0 ? 0 : int(patron.size() - punto - 1);
    const bool agrupar = parteEntera.contains(',');
    const bool ceroObligado = parteEntera.contains('0');

    QString entero, fraccion;
    bool negativo = false;
    digitosRedondeados(valor, decimales, &entero, &fraccion, &negativo);
    if (entero == "0" && !ceroObligado) entero.clear();
    if (agrupar && entero.size() > 3) {
        QString agrupado;
        const int n = entero.size();
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) agrupado.append(separadorMiles());
            agrupado.append(entero[i]);
        }
        entero = agrupado;
    }
    QString r = entero;
    if (decimales > 0) r += separadorDecimal() + fraccion;
    auto sinCifras = [](const QString& t) {
        return std::none_of(t.begin(), t.end(), [](QChar c) { return c >= '1' && c <= '9'; });
    };
    const bool todoCero = sinCifras(entero) && sinCifras(fraccion);
    if (negativo && !todoCero) r.prepend('-');
    return r;
}

QString FormatoMoneda(double valor, const QString& simbolo) { return Format(valor, "#,##0.00") + " " + simbolo; }

qint64 CLng(double valor) { return static_cast<qint64>(std::nearbyint(valor)); }

QString TextoNumero(double valor) {
    if (valor == 0.0 || !std::isfinite(valor)) return QStringLiteral("0");
    QString t = QString::number(valor, 'g', 15);
    const qsizetype e = t.indexOf('e');
    if (e >= 0) {
        // 1e-05 → 1E-05, as the runtime writes it.
        t[e] = 'E';
    }
    const QChar decimal = separadorDecimal();
    if (decimal != '.') t.replace('.', decimal);
    return t;
}

double LeerNumero(const QString& texto, bool* ok) {
    QString t = texto.trimmed();
    // A trailing currency symbol or unit is not part of the number.
    while (!t.isEmpty() && !t.back().isDigit() && t.back() != separadorDecimal()) t.chop(1);
    t = t.trimmed();
    t.remove(separadorMiles());
    t.remove(' ');
    t.replace(separadorDecimal(), '.');
    bool bien = false;
    const double v = t.toDouble(&bien);
    if (ok) *ok = bien;
    return bien ? v : 0.0;
}

QString FormatoFecha(const QDate& fecha) { return fecha.isValid() ? fecha.toString("dd/MM/yyyy") : QString(); }

QDate LeerFecha(const QString& texto) {
    static const QRegularExpression forma("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$");
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch()) return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QString FechaBD(const QDate& fecha) { return fecha.isValid() ? fecha.toString("yyyy-MM-dd") : QString(); }

QDate FechaDesdeBD(const QVariant& valor) {
    if (valor.isNull()) return {};
    if (valor.typeId() == QMetaType::QDate) return valor.toDate();
    if (valor.typeId() == QMetaType::QDateTime) return valor.toDateTime().date();
    const QString t = valor.toString().trimmed();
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
