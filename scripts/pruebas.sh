#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks included), runs one short round of the
# benchmarks, every test and a brief round of the fuzz targets (the test summary is printed again
# at the end, the last thing printed).
#
# On two cores without a compiler cache the run took 15 min 51 s (December 17 2026): the build
# 6½ minutes, the fuzz targets' build 4⅓ (a tree of its own, build-fuzz/, where the parsers and
# every library they reach are compiled again, instrumented), the tests 3⅗, the bench round and
# the fuzz round under a minute each; with the cuts of docs/desarrollo.md ("Build time") 12 min
# 41 s, the tests 4¼ of it. The fuzz targets' build now goes on at the lowest priority
# while the bench round and the tests run: it takes the processor time they leave (the bench
# round runs one program at a time; the tests wait on locked databases and on the processes they
# start) and holds them up very little; what is left of it then has the machine to itself.
# On a machine busy with other builds a process at the lowest priority gets almost nothing, so
# there the fuzz build comes after the tests as before (docs/desarrollo.md, "Build time").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/instalar_dependencias.sh
# No file of src/ longer than 1 200 lines (instant). Whether every header of src/ compiles on its
# own is the same script without --solo-longitud: 6 minutes of processor time (December 18 2026,
# -j2 on a busy machine), more than this run has to spare (README, "Tests").
scripts/comprobar_cabeceras.sh --solo-longitud
scripts/compilar.sh
nucleos="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
registro_fuzz="$(mktemp)"
resumen="$(mktemp)"
limpiar() {
  rm -f "$registro_fuzz" "$resumen"
  if [ -n "${carpeta_pruebas:-}" ]; then rm -rf "$carpeta_pruebas"; fi
}
trap limpiar EXIT
# Its output is shown when it fails (only where clang is installed; otherwise a note). It stays in
# this session: the system shares the processor between sessions first (its automatic groups),
# so a build started in a session of its own took half of it from the tests whatever its
# priority (the tests took 425 s instead of under 300 s). Once the tests are done it is alone, and
# its priority no longer matters.
nice -n 19 scripts/fuzz.sh --breve --solo-compilar -j "$nucleos" >"$registro_fuzz" 2>&1 </dev/null &
compilacion_fuzz=$!
# One short round of the benchmarks: their figures are printed, never judged; only a crash
# or an error of a benchmark fails the run.
estado=0
scripts/rendimiento.sh --rapido || estado=$?
# The tests' scratch files (databases, backups, settings) in a folder in memory where the system
# has one: a test's time went mostly to waiting for the disk to confirm each committed write
# (one test: 13.5 s with its files on disk, 2.6 s in memory), which a kill of the process, as the
# tests do it, never needs. The folder is open to every user like /tmp (a test works as an
# ordinary user there) and is removed at the end. Only with 1 GiB free there (a container's
# /dev/shm may be small); otherwise, or with RESTAURANTE_PRUEBAS_EN_DISCO=1, the usual one.
libre_kib=0
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  libre_kib="$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')"
fi
if [ -z "${RESTAURANTE_PRUEBAS_EN_DISCO:-}" ] && [ "${libre_kib:-0}" -ge 1048576 ]; then
  carpeta_pruebas="$(mktemp -d /dev/shm/restaurante-pruebas.XXXXXX)"
  chmod 1777 "$carpeta_pruebas"
fi
# Two tests a core: several tests spend seconds waiting on a locked database, so a second test
# per core uses that time (on two cores -j4 took 164 s where -j2 took 226 s). The cores are those
# CMAKE_BUILD_PARALLEL_LEVEL gives, where set, as for the build.
estado_pruebas=0
(cd build && TMPDIR="${carpeta_pruebas:-${TMPDIR:-/tmp}}" QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure -j"$((2 * nucleos))") | tee "$resumen" || estado_pruebas=$?
[ "$estado" -ne 0 ] || estado=$estado_pruebas
estado_fuzz=0
wait "$compilacion_fuzz" || estado_fuzz=$?
if [ "$estado_fuzz" -ne 0 ]; then
  cat "$registro_fuzz" >&2
  echo "fuzz: los objetivos no se han podido compilar" >&2
else
  # A few seconds of each fuzz target on its corpus (only where clang is installed): a crash
  # fails the run. One target a core at once (each runs on one), as many cores as the build uses.
  scripts/fuzz.sh --breve --sin-compilar -j "$nucleos" || estado_fuzz=$?
fi
[ "$estado" -ne 0 ] || estado=$estado_fuzz
# The test summary again, last.
echo
sed -n '/tests passed, /,$p' "$resumen"
exit "$estado"
