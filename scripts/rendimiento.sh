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
#   scripts/rendimiento.sh --compilacion DIR   the benchmarks already built in DIR (a build
#                                     folder such as build/), run as they are: no build step
#   scripts/rendimiento.sh --salida DIR   keeps the benchmarks' CSV files in DIR (made; one
#                                     folder per run): several runs' folders then give one table
#                                     of ranges, awk -v cpu=1 -f bench/tabla.awk r1/*.csv r2/*.csv ...
#
# Extra arguments go to every benchmark program (e.g. --benchmark_filter=arranque).
# Fails when a benchmark program crashes or reports an error; never because of a time.
set -euo pipefail
cd "$(dirname "$0")/.."
argumentos=(--benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
grande=0
compilacion=""
guardar=""
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    # Each benchmark's loop runs until it has taken 0.01 s: at 0.05 s the loops took half of the
    # round's processor time (58 s against 28 s for the 18 programs), for figures no one judges.
    --rapido) argumentos=(--benchmark_min_time=0.01) ;;
    --grande) grande=1 ;;
    --compilacion) compilacion="${2:?--compilacion necesita una carpeta}"; shift ;;
    --compilacion=*) compilacion="${1#--compilacion=}" ;;
    --salida) guardar="${2:?--salida necesita una carpeta}"; shift ;;
    --salida=*) guardar="${1#--salida=}" ;;
    *) extra+=("$1") ;;
  esac
  shift
done
if [ -n "$compilacion" ]; then
  compilacion="$(cd "$compilacion" && pwd)"
  if ! ls "$compilacion"/bench/*_bench >/dev/null 2>&1 || [ ! -f "$compilacion/bench/muestra.mdb" ]; then
    echo "rendimiento: $compilacion no tiene los programas de bench/ ni su muestra.mdb" \
         "(cmake --build $compilacion --target bench)" >&2
    exit 1
  fi
  if [ "$grande" = 1 ] && [ ! -f "$compilacion/bench/muestra_grande.mdb" ]; then
    "$compilacion/bench/make_sample_db" "$compilacion/bench/muestra_grande.mdb" --seed 1 --escala 4
  fi
else
  compilacion="$PWD/build"
  cmake --build build --target bench
  if [ "$grande" = 1 ]; then
    cmake --build build --target muestra_grande
  fi
fi
if [ "$grande" = 1 ]; then
  export RESTAURANTE_MUESTRA="$compilacion/bench/muestra_grande.mdb"
fi
if [ -n "$guardar" ]; then
  mkdir -p "$guardar"
  salida="$(cd "$guardar" && pwd)"
else
  salida=$(mktemp -d)
  trap 'rm -rf "$salida"' EXIT
fi
fallo=0
for programa in "$compilacion"/bench/*_bench; do
  [ -x "$programa" ] || continue
  nombre=$(basename "$programa")
  if ! QT_QPA_PLATFORM=offscreen "$programa" "${argumentos[@]}" "${extra[@]}" \
       --benchmark_out="$salida/$nombre.csv" --benchmark_out_format=csv; then
    echo "FALLO: $nombre no ha terminado bien" >&2
    fallo=1
  fi
done
echo
awk -f bench/tabla.awk "$salida"/*.csv || fallo=1
exit $fallo
