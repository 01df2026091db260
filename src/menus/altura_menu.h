#pragma once
#include <QString>
#include <functional>

namespace plataforma {
class ConexionBD;
}

// The printed height of a tasting menu, which the menu layout uses to centre it on the page.
namespace menus {

// The height, in twips, of `texto` word-wrapped to `anchoTwips`.
using MedidaTexto = std::function<int(const QString& texto, int anchoTwips)>;
// The measure of the printed menu's font: Liberation Serif 8.25 points (the metric twin of Times
// New Roman), as a label that wraps its words.
MedidaTexto medidaMenuImpreso();

// Mirar_Altura: 500 + 350 per wine (distinct) + 910 per classification (distinct) + per dish row
// the height of its sheet's name wrapped to 5280 twips plus 180 (a missing or nameless sheet is
// measured as "-"). From the stored rows of menu `idMenu`. Also left in shell::Altura_menu.
long Mirar_Altura(plataforma::ConexionBD& bd, qint64 idMenu, const MedidaTexto& medir = medidaMenuImpreso());

}  // namespace menus
