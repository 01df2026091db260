#pragma once
// What typing the keys of a pasted text leaves in a one-line box or prompt: Tab would move on and
// Enter accept, so none around the text; inside it, a blank for each run of tabs and line breaks,
// as a paste reads them; another control character, nothing (no key types it).
#include <QRegularExpression>
#include <QString>

namespace pruebas {

inline QString comoTecleado(const QString& pegado) {
    static const QRegularExpression kSaltos("[\t\r\n]+");
    static const QRegularExpression kBordes("^[\t\r\n]+|[\t\r\n]+$");
    static const QRegularExpression kControl("[\\x00-\\x08\\x0b-\\x0c\\x0e-\\x1f\\x7f]");
    return QString(pegado).remove(kBordes).replace(kSaltos, " ").remove(kControl);
}

}  // namespace pruebas
