#!/usr/bin/env bash
# Builds the benchmarks of bench/ and runs them on the sample database (build/bench/muestra.mdb),
# then prints a table: every operation, its time, its reference (the raw SQLite reading that
# answers the same question, or a bare Qt program) and the ratio between them.
#
#   scripts/rendimiento.sh            5 repetitions of each benchmark, medians (some 17 minutes)
#   scripts/rendimiento.sh --rapido   one short round of each (the test run: checks they run)
#   RESTAURANTE_MUESTRA=/tmp/grande.mdb scripts/rendimiento.sh   on another database (made by
#                                     build/bench/make_sample_db, e.g. with --escala 4)
#   scripts/rendimiento.sh --grande   on the largest kitchen (build/bench/muestra_grande.mdb:
#                                     80 000 products, 12 000 sheets...), made first when missing
#
# Extra arguments go to every benchmark program (e.g. --benchmark_filter=arranque).
# Fails when a benchmark program crashes or reports an error; never because of a time.
set -euo pipefail
cd "$(dirname "$0")/.."
argumentos=(--benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
grande=0
case "${1:-}" in
  --rapido) argumentos=(--benchmark_min_time=0.05); shift ;;
  --grande) grande=1; shift ;;
esac
cmake --build build --target bench
if [ "$grande" = 1 ]; then
  cmake --build build --target muestra_grande
  export RESTAURANTE_MUESTRA="$PWD/build/bench/muestra_grande.mdb"
fi
salida=$(mktemp -d)
trap 'rm -rf "$salida"' EXIT
fallo=0
for programa in build/bench/*_bench; do
  [ -x "$programa" ] || continue
  nombre=$(basename "$programa")
  if ! QT_QPA_PLATFORM=offscreen "$programa" "${argumentos[@]}" "$@" \
       --benchmark_out="$salida/$nombre.csv" --benchmark_out_format=csv; then
    echo "FALLO: $nombre no ha terminado bien" >&2
    fallo=1
  fi
done
echo
awk -f bench/tabla.awk "$salida"/*.csv || fallo=1
exit $fallo
