#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang into build-fuzz/ and runs each for a given time.
#
#   scripts/fuzz.sh [--breve] [--solo-compilar | --sin-compilar] [-j N] [SEGUNDOS] [objetivo ...]
#
# SEGUNDOS (default 60) is the time of each target; objetivos are names such as fuzz_ini
# (default: all). -j N runs N targets at once (default 1). --breve is the round of the test
# command: 5 seconds each, and nothing at all (but a note) when clang is not installed.
# --solo-compilar only builds the targets; --sin-compilar runs them as an earlier call built them
# (the test command builds them while the benchmarks run).
# Each target starts from its seed corpus in fuzz/corpus/<name>/ and keeps what it finds in
# build-fuzz/corpus/<name>/; a crash or hang leaves its input in build-fuzz/fallos/<name>/ and
# the script ends with an error. A fixed crash's input goes into fuzz/corpus/<name>/.
set -euo pipefail
cd "$(dirname "$0")/.."
breve=0
compilar=1
correr=1
paralelo=1
segundos=60
objetivos=()
while [ $# -gt 0 ]; do
  case "$1" in
    --breve) breve=1; segundos=5 ;;
    --solo-compilar) correr=0 ;;
    --sin-compilar) compilar=0 ;;
    -j) paralelo="$2"; shift ;;
    -j*) paralelo="${1#-j}" ;;
    [0-9]*) segundos="$1" ;;
    *) objetivos+=("$1") ;;
  esac
  shift
done
if ! command -v clang++ >/dev/null; then
  if [ "$breve" = 1 ]; then
    echo "fuzz: clang++ no está instalado; se omite la ronda breve de fuzzing."
    exit 0
  fi
  echo "fuzz: hace falta clang++ (apt-get install clang)." >&2
  exit 1
fi
todos=(fuzz_seleccion fuzz_ini fuzz_formato fuzz_condiciones fuzz_intercambio fuzz_jet fuzz_pregunta)
[ ${#objetivos[@]} -eq 0 ] && objetivos=("${todos[@]}")

if [ "$compilar" = 1 ]; then
  lanzador=()
  command -v ccache >/dev/null && lanzador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # The brief round builds without optimisation (CMakeLists.txt, RESTAURANTE_FUZZ_BREVE).
  breve_cmake=OFF
  [ "$breve" = 1 ] && breve_cmake=ON
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DRESTAURANTE_FUZZ=ON -DRESTAURANTE_FUZZ_BREVE="$breve_cmake" "${lanzador[@]}" >/dev/null
  cmake --build build-fuzz -j"${FUZZ_JOBS_COMPILACION:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}" --target "${objetivos[@]}"
fi
[ "$correr" = 1 ] || exit 0

ejecutar() {
  local o="$1" nombre="${1#fuzz_}"
  local trabajo="build-fuzz/corpus/$nombre" fallos="build-fuzz/fallos/$nombre" r=0
  # libFuzzer ends the process without running destructors: the temporary folders of a run
  # go into one folder of the build, emptied before the next run of that target.
  local temporal="$PWD/build-fuzz/temporal/$nombre"
  rm -rf "$temporal"
  mkdir -p "$trabajo" "$fallos" "$temporal"
  # Leaks of Qt's process-wide caches are not faults of the parsers.
  TMPDIR="$temporal" ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 QT_QPA_PLATFORM=offscreen \
    build-fuzz/fuzz/"$o" "$trabajo" "fuzz/corpus/$nombre" -max_total_time="$segundos" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$fallos/" -print_final_stats=1 >"build-fuzz/fuzz/$o.log" 2>&1 || r=$?
  local cov execs
  cov=$(grep -o 'cov: [0-9]*' "build-fuzz/fuzz/$o.log" | tail -1 || true)
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/fuzz/$o.log" | grep -o '[0-9]*$' || true)
  if [ $r -eq 0 ]; then
    echo "fuzz: $o  ${segundos} s  ${execs:-?} ejecuciones  ${cov:-}  sin fallos"
  else
    echo "fuzz: $o FALLA (véanse build-fuzz/fuzz/$o.log y $fallos/)" >&2
    tail -40 "build-fuzz/fuzz/$o.log" >&2
  fi
  return $r
}

estado=0
activos=0
for o in "${objetivos[@]}"; do
  if [ "$activos" -ge "$paralelo" ]; then
    wait -n || estado=1
    activos=$((activos - 1))
  fi
  ejecutar "$o" &
  activos=$((activos + 1))
done
while [ "$activos" -gt 0 ]; do
  wait -n || estado=1
  activos=$((activos - 1))
done
exit $estado
