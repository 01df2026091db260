#pragma once
#include <QString>
#include <array>
#include <optional>

namespace plataforma {
class ConexionBD;
}

// The covers control's figures: twelve cells (six typologies, two services), their nine totals,
// the six typology names and the summary of the portion controls of a date.
namespace control {

// A covers cell takes at most this many digits: every value and total stays a whole number.
inline constexpr int kMaxDigitosCubiertos = 9;

// The nine totals: per typology (first + second service), per service, and the grand total.
struct SumasCubiertos {
    std::array<QString, 6> tipologias;
    QString servicio1, servicio2, total;
};
// `celdas`: Tipo_1_A … Tipo_6_A, then Tipo_1_B … Tipo_6_B. An empty cell counts 0; "0042"
// counts 42. Totals are written as plain digits.
SumasCubiertos Sumar(const std::array<QString, 12>& celdas);
// A cell's text is acceptable: empty, or digits only and at most kMaxDigitosCubiertos of them.
bool celdaCubiertosValida(const QString& texto);

// The six typology names (empty when the names row is missing or a name is Null).
std::array<QString, 6> nombresTipologias(plataforma::ConexionBD& bd);
// Stores typology `n` (1 to 6) as `nombre` in the names row (adding the row when it is missing).
void renombrarTipologia(plataforma::ConexionBD& bd, int n, const QString& nombre);

// The portion summary of the controls of date `fechaTexto` (as shown), with both figures
// written as plain numbers in the locale.
QString textoResumenRaciones(const QString& fechaTexto, double primerServicio, double segundoServicio);

}  // namespace control
