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
# the run. One target a core at once (each runs on one), as many cores as the build uses.
scripts/fuzz.sh --breve -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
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
  TMPDIR="$(mktemp -d /dev/shm/restaurante-pruebas.XXXXXX)"
  chmod 1777 "$TMPDIR"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
# Two tests a core: several tests spend seconds waiting on a locked database, so a second test
# per core uses that time (on two cores -j4 took 164 s where -j2 took 226 s). The cores are those
# CMAKE_BUILD_PARALLEL_LEVEL gives, where set, as for the build.
nucleos="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$((2 * nucleos))"
