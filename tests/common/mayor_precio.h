#pragma once
#include "platform/formato.h"

#include <QString>
#include <algorithm>

// The largest purchase price a user can type where one is asked: up to 9.999.999,9999, as far as
// the kind's box takes it (its length, group separators not counted), every decimal kept.
struct MayorPrecio {
    QString texto;  // "9.999.999,9999", "99,9999"
    double valor;
    int enteras;    // its whole digits
};

// Digits grouped by three with the Spanish full stop ("1234567" → "1.234.567").
inline QString agruparCifras(const QString& cifras) {
    QString r;
    for (qsizetype i = 0; i < cifras.size(); ++i) {
        if (i > 0 && (cifras.size() - i) % 3 == 0) r += u'.';
        r += cifras[i];
    }
    return r;
}

inline MayorPrecio mayorPrecioCompra() {
    const plataforma::ReglaValor& r = plataforma::reglaValor(plataforma::TipoValor::PrecioCompra);
    const int enteras = std::clamp(r.largo - 1 - r.decimales, 1, 7);
    const QString cifras(enteras, u'9'), decimales(r.decimales, u'9');
    return {agruparCifras(cifras) + "," + decimales, (cifras + "." + decimales).toDouble(), enteras};
}
