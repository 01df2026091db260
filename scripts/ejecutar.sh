#!/usr/bin/env bash
# Installs what is missing, builds what the program needs to start (the program, its libraries,
# the dialog library and the program folder's files; no tests, benchmarks or fuzz targets), and
# starts it from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/instalar_dependencias.sh
scripts/compilar.sh --target Restaurante
cd build/programa && exec ./Restaurante
