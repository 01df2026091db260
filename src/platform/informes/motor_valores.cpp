// The values of a report: the job's named values and formulas, a record's columns, totals and
// counts, each formatted as its field says.
#include "motor_interno.h"

#include "platform/errores.h"
#include "platform/formato.h"

#include <QDate>
#include <cmath>

namespace informes::interno {

// The phrase is UTF-8 text whose %1 takes the report's name; the explanation of the database error
// follows after a blank line.
ErrorInforme errorDeDatos(const QString& informe, const plataforma::ErrorBD& e, const char* frase) {
    return ErrorInforme(QString::fromUtf8(frase).arg(informe) + "\n\n" + plataforma::explicarErrorBD(e), plataforma::causaDe(e));
}

// Text of blanks only counts as empty, but a zero does not: its text is "0".
bool vacio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Numbers are true when not zero, and text is true unless it is one of the words for no. The
// comparison is with the exact text, so "0" is false but "0,00" is true.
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

// Rewrites each :name as ? and appends its value, so the marks and the values keep the same order.
// A name used twice is asked for and appended twice, because the marks are positional. For example
// "a = :x AND b = ':y'" becomes "a = ? AND b = ':y'" with the one value of x.
QString sustituirParametros(const QString& sql, const std::function<QVariant(const QString&)>& valorDe,
                            QVariantList& valores) {
    QString r;
    r.reserve(sql.size());
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Quoted text and [names] are copied whole, so a colon inside them starts no parameter. A
        // doubled quote works as two quoted stretches side by side; one left open runs to the end
        // of the text.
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
            // The loop's own ++i then lands on the first character after the name.
            i = j - 1;
            continue;
        }
        r += c;
    }
    return r;
}

// The range is half open, from ini up to but not including fin. With no rows the current row is
// -1. Only the address of the rows is kept, so they must outlive the use of the scope.
void sobreTodas(Ambito& a, const Filas& filas) {
    const int n = int(filas.filas.size());
    a.filas = &filas;
    a.ini = 0;
    a.fin = n;
    a.fila = n > 0 ? 0 : -1;
}

namespace {

QString numeroSimple(double d) {
    // Below 1e15 a whole double converts to an integer exactly, and this avoids the exponent that
    // 12 significant digits would give 1234567890123.
    if (std::isfinite(d) && std::fabs(d) < 1e15 && d == std::floor(d)) return QString::number(qint64(d));
    QString s = QString::number(d, 'g', 12);
    s.replace('.', plataforma::separadorDecimal());
    return s;
}

}  // namespace

// Returns whether the value could be read as a number. A typed null number would read as 0 here,
// so formatear() turns nulls away first.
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
    // Only text that the plain reading refuses, such as "12,5", gets here; "1.234" has already
    // been read with the point as its decimal mark.
    if (!ok) *d = plataforma::LeerNumero(s, &ok);
    return ok;
}

// A value that does not suit its format comes back as its own text, not as an error, and so does
// one with an unknown format.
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
        // Both words have six letters, so in "moneda@21,22" the list starts at position 7.
        // Formulas 21 and 22 are tried in turn and the first symbol that is not empty replaces the
        // scope's own.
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
        // A Bool arrives here as the text "true" or "false", which no word above matches, and
        // comoNumero() turns it into 1 or 0.
        if (comoNumero(v, &d)) return d != 0 ? "Sí" : "No";
        return v.toString();
    }
    if (fl == "mayusculas") return v.toString().toUpper();
    if (fl == "minusculas") return v.toString().toLower();
    // Tested after the named formats; the pattern is passed on with its original case.
    if (f.contains('#') || f.contains('0')) {
        if (!comoNumero(v, &d)) return v.toString();
        return plataforma::Format(d, f);
    }
    return v.toString();
}

// The first piece that is not literal text gives the origin. A formula piece with alternatives is
// named by its first number, even when resolver() shows a later one.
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


QString resolver(const Plantilla& p, const Ambito& a, bool* todosVacios) {
    QString r;
    bool hayValores = false, algunValor = false;
    for (const auto& pz : p) {
        QString t;
        switch (pz.tipo) {
        case PiezaTexto::Tipo::Literal: r += pz.texto; continue;
        case PiezaTexto::Tipo::Columna: t = formatear(a.columna(pz.texto), pz.formato, a); break;
        case PiezaTexto::Tipo::Formula:
            // The numbers are alternatives: the first formula with a result is used, and the rest
            // are not asked for.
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

}  // namespace informes::interno
