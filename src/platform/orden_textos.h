#pragma once
#include <QStringList>
#include <vector>

namespace plataforma {

// The order of ordenarTextos (bd.h) as a permutation, for lists that sort something else by
// their texts: the i-th text in order is textos[orden[i]]; equal texts keep their order.
std::vector<int> ordenTextos(const QStringList& textos);

}  // namespace plataforma
