#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks included), runs one short round of the
# benchmarks, a brief round of the fuzz targets and then every test (the test summary is the last
# thing printed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/instalar_dependencias.sh
scripts/compilar.sh
# One short round of the benchmarks: their figures are printed, never judged; only a crash
# or an error of a benchmark fails the run.
scripts/rendimiento.sh --rapido
# A few seconds of each fuzz target on its corpus (only where clang is installed): a crash fails
# the run.
scripts/fuzz.sh --breve
# Two tests a core: several tests spend seconds waiting on a locked database, so a second test
# per core uses that time (on two cores -j4 took 164 s where -j2 took 226 s).
cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$((2 * $(nproc)))"
