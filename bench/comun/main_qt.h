#pragma once
#include <functional>

// The benchmark programs that run inside a QApplication (bench/comun/main_qt.cpp).
namespace bench {

// Runs `f` after the last benchmark, while the application still exists (windows kept
// between benchmarks are destroyed there).
void alTerminar(std::function<void()> f);

}  // namespace bench
