// The report selection formulas: any text either parses or throws ErrorInforme with a
// message; a parsed formula gives SQL with one bound value per `?`.
#include "comun_fuzz.h"
#include "platform/informes/seleccion.h"
#include "platform/informes/trabajo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::localeEspanol();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    const QString formula = fuzz::texto(datos, n);
    informes::Seleccion s;
    try {
        s = informes::Seleccion::analizar(formula);
    } catch (const informes::ErrorInforme& e) {
        if (QString::fromUtf8(e.what()).trimmed().isEmpty()) fuzz::fallo("error sin mensaje", formula);
        return 0;
    }
    (void)s.tablas();
    (void)s.campos();
    if (s.vacia()) return 0;
    QVariantList valores;
    const QString sql = s.sql([](const QString&, const QString&) { return QString("c"); }, valores);
    // Values never reach the text: every `?` is a bound value.
    const int marcas = int(sql.count('?'));
    if (marcas != valores.size()) fuzz::fallo("marcas y valores no casan", formula + " -> " + sql);
    // A literal round-trips through the escaping helper.
    const auto t = informes::Seleccion::analizar("{T.C}=" + informes::textoFormula(formula.left(200)));
    QVariantList v2;
    (void)t.sql([](const QString&, const QString&) { return QString("x"); }, v2);
    if (v2.size() != 1 || v2[0].toString() != formula.left(200)) fuzz::fallo("textoFormula no vuelve", formula.left(200));
    return 0;
}
