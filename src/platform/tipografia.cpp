#include "tipografia.h"
#include "ventanas.h"

#include <QApplication>
#include <QStringList>

namespace plataforma {

namespace {

const QString kSans = QStringLiteral("DejaVu Sans");
const QString kSerif = QStringLiteral("DejaVu Serif");
const QString kMono = QStringLiteral("DejaVu Sans Mono");

bool alguna(const QString& familia, std::initializer_list<const char*> nombres) {
    for (const char* n : nombres)
        if (familia.contains(QLatin1String(n), Qt::CaseInsensitive)) return true;
    return false;
}

}  // namespace

QString familiaInstalada(const QString& pedida) {
    const QString f = pedida.trimmed();
    for (const QString& propia : {kSans, kSerif, kMono})
        if (f.compare(propia, Qt::CaseInsensitive) == 0) return propia;
    if (alguna(f, {"mono", "courier", "consol", "fixed", "terminal", "typewriter"})) return kMono;
    // "Sans" first: "MS Sans Serif" and "Microsoft Sans Serif" are sans families.
    if (alguna(f, {"sans"})) return kSans;
    if (alguna(f, {"serif", "times", "roman", "georgia", "garamond", "palatino", "antiqua", "bookman",
                   "schoolbook", "cambria", "baskerville", "didot", "bodoni", "pagella", "termes"}))
        return kSerif;
    return kSans;
}

QFont fuente(const QString& pedida, qreal puntos) {
    const QString familia = familiaInstalada(pedida);
    QFont f(familia);
    f.setStyleHint(familia == kSerif  ? QFont::Serif
                   : familia == kMono ? QFont::Monospace
                                      : QFont::SansSerif);
    if (puntos > 0) f.setPointSizeF(puntos);
    // Full hinting (a desktop's choice) widens or narrows text by a few pixels; the windows
    // were measured with light hinting.
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

QFont fuentePrograma() { return fuente(kSans, 9); }

void establecerFuentePrograma() {
    establecerEstiloPrograma();
    QApplication::setFont(fuentePrograma());
}

}  // namespace plataforma
