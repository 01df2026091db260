// The formatting module: reading numbers and dates as typed, and showing numbers in every
// pattern the windows use. Nothing may crash, and what is shown reads back.
#include "comun_fuzz.h"
#include "platform/formato.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::localeEspanol();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    using namespace plataforma;
    static const QString patrones[] = {"#,##0.00", "#,##0.000", "#,##0.0000", "#,##", "0.00", "0"};
    fuzz::Lector l(datos, n);
    const uint8_t modo = l.byte();
    const double x = l.real();
    const QString t = l.texto();

    bool ok = false;
    const double leido = LeerNumero(t, &ok);
    if (!ok && leido != 0) fuzz::fallo("LeerNumero sin ok da un valor", t);
    const QDate f = LeerFecha(t);
    if (f.isValid() && LeerFecha(FormatoFecha(f)) != f) fuzz::fallo("fecha que no vuelve", t);
    (void)FechaDesdeBD(QVariant(t));
    if (f.isValid()) (void)FechaLarga(f);

    for (double v : {x, leido}) {
        const QString& p = patrones[modo % 6];
        double mostrado = 0;
        const QString s = Format(v, p, &mostrado);
        (void)FormatoMoneda(v, "€");
        (void)TextoNumero(v);
        (void)redondear(v, modo % 8);
        (void)CLng(v);
        // A shown number reads back as the number it shows.
        if (std::isfinite(v) && std::fabs(v) < 1e12 && !s.isEmpty()) {
            bool ok2 = false;
            const double r = LeerNumero(s, &ok2);
            if (!ok2 || std::fabs(r - mostrado) > 1e-9 * std::max(1.0, std::fabs(mostrado)))
                fuzz::fallo("un número mostrado no se lee igual", s);
        }
    }
    return 0;
}
