/*
 * Fills and searches the plain values that make up a print job. The setters write into the job's
 * public lists and maps and return the object itself, so calls chain. Names are matched without
 * regard to case by linear scans, both when storing and when looking up, so a repeated name
 * replaces the earlier entry. Formula fields go by number instead, and scratch rows by the key
 * text that claveFila writes.
 */
#include "trabajo.h"

namespace informes {
namespace {

// A repeated name is overwritten in place, so it keeps its first position in the list.
void poner(QList<ValorNombrado>& lista, ValorNombrado v) {
    for (auto& x : lista)
        if (x.nombre.compare(v.nombre, Qt::CaseInsensitive) == 0) {
            x = std::move(v);
            return;
        }
    lista.append(std::move(v));
}

}  // namespace

// Splits at the first '=': "a='Ca'n Pere'" gives the text Ca'n Pere, since just the outer pair of
// quotes is stripped, and "a=5" gives 5 marked as a number. "a=" gives an empty text, not a
// number.
ValorNombrado leerFormulaNombrada(const QString& texto) {
    const int igual = texto.indexOf('=');
    if (igual <= 0)
        throw ErrorInforme(QString("La fórmula «%1» no tiene la forma nombre='valor'.").arg(texto));
    ValorNombrado v;
    v.nombre = texto.left(igual).trimmed();
    const QString resto = texto.mid(igual + 1).trimmed();
    if (resto.size() >= 2 && (resto.startsWith('\'') || resto.startsWith('"')) && resto.endsWith(resto.front())) {
        v.valor = resto.mid(1, resto.size() - 2);
    } else if (resto.size() == 1 && (resto == "'" || resto == "\"")) {
        v.valor.clear();
    } else {
        v.valor = resto;
        v.numero = !resto.isEmpty();
    }
    return v;
}

void FilasTrabajo::poner(const QVariant& clave, QVariantList valores) { filas.insert(claveFila(clave), std::move(valores)); }

// Both sides of a join must yield the same text, so 5 and 5.0 both become "5"; 17 digits keep
// distinct fractional doubles apart.
QString claveFila(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (d == double(qint64(d))) return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    default: return v.toString().trimmed();
    }
}

TrabajoSubinforme& TrabajoSubinforme::valor(const QString& n, const QString& v) {
    poner(valores, {n, v, false});
    return *this;
}

TrabajoSubinforme& TrabajoSubinforme::formula(int numero, const QString& v) {
    formulas.insert(numero, v);
    return *this;
}

TrabajoImpresion::TrabajoImpresion(const QString& inf, const QString& tit) : informe(inf), titulo(tit) {}

TrabajoImpresion& TrabajoImpresion::valor(const QString& n, const QString& v) {
    poner(valores, {n, v, false});
    return *this;
}

TrabajoImpresion& TrabajoImpresion::valorNumero(const QString& n, double v) {
    // Fifteen significant digits write 0.1 as "0.1"; seventeen would show its binary rounding.
    poner(valores, {n, QString::number(v, 'g', 15), true});
    return *this;
}

TrabajoImpresion& TrabajoImpresion::formulaNombrada(const QString& texto) {
    poner(valores, leerFormulaNombrada(texto));
    return *this;
}

TrabajoImpresion& TrabajoImpresion::formula(int numero, const QString& v) {
    formulas.insert(numero, v);
    return *this;
}

TrabajoImpresion& TrabajoImpresion::filas(const QString& nombre, FilasTrabajo f) {
    // Fixed rows are wrapped as a calculation that ignores the connection and the keys, so readers
    // handle one kind of entry.
    return filas(nombre, CalculoFilas([f = std::move(f)](plataforma::ConexionBD&, const QStringList&) { return f; }));
}

TrabajoImpresion& TrabajoImpresion::filas(const QString& nombre, CalculoFilas calculo) {
    // QMap keys are case-sensitive, so a spelling that differs in case must be erased before
    // inserting. The loop stops there because the erased iterator is no longer valid.
    for (auto it = tablas.begin(); it != tablas.end(); ++it)
        if (it.key().compare(nombre, Qt::CaseInsensitive) == 0) {
            tablas.erase(it);
            break;
        }
    tablas.insert(nombre, std::move(calculo));
    return *this;
}

CalculoFilas TrabajoImpresion::buscarFilas(const QString& nombre) const {
    for (auto it = tablas.begin(); it != tablas.end(); ++it)
        if (it.key().compare(nombre, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

// The reference points into the list: adding another subreport may move the elements, so finish
// using it first.
TrabajoSubinforme& TrabajoImpresion::subinforme(const QString& nombre) {
    for (auto& s : subinformes)
        if (s.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return s;
    subinformes.append(TrabajoSubinforme{nombre, {}, {}});
    return subinformes.last();
}

// The pointer stays good until the list of values changes.
const ValorNombrado* TrabajoImpresion::buscarValor(const QString& nombre) const {
    for (const auto& v : valores)
        if (v.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

const TrabajoSubinforme* TrabajoImpresion::buscarSubinforme(const QString& nombre) const {
    for (const auto& s : subinformes)
        if (s.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

}  // namespace informes
