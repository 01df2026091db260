#pragma once
#include <QString>

// The database the benchmarks run on: the file named by the environment variable
// RESTAURANTE_MUESTRA when it is set (e.g. one made by `make_sample_db --escala 4`), else the
// sample database the build made (build/bench/muestra.mdb).
namespace bench {

inline QString rutaMuestra() {
    const QString elegida = qEnvironmentVariable("RESTAURANTE_MUESTRA");
    return elegida.isEmpty() ? QStringLiteral(BENCH_MUESTRA) : elegida;
}

}  // namespace bench
