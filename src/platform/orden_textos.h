#pragma once
#include <QStringList>
#include <optional>
#include <vector>

namespace plataforma {

// The order of ordenarTextos (bd.h) as a permutation, for lists that sort something else by
// their texts: the i-th text in order is textos[orden[i]]; equal texts keep their order.
std::vector<int> ordenTextos(const QStringList& textos);

// The generic order of the grids' sort buttons (query results, lookup tables): a cell that reads
// as a number (LeerNumeroEstricto: "099", "1.250,5"; not "1a" or "12 kg") comes before every
// text; numbers compare by value, texts in the program's order (compararTexto). A strict weak
// order whatever the mix: 1, 9, "099", 10, "1a", "9b" in any starting order give one order.
// A key refers to its cell, which outlives it.
struct ClaveGenerica {
    explicit ClaveGenerica(const QString& celda);
    const QString* texto;
    std::optional<double> numero;
};
int compararGenerico(const ClaveGenerica& a, const ClaveGenerica& b);
int compararGenerico(const QString& a, const QString& b);

}  // namespace plataforma
