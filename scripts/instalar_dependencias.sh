#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; only the missing ones.
set -euo pipefail
paquetes=(
  build-essential cmake ninja-build ccache pkg-config lld clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-translations-l10n libgl-dev
  libsqlite3-dev sqlite3 libsodium-dev libxlsxwriter-dev libzip-dev zlib1g-dev mdbtools-dev
  libbenchmark-dev
  xvfb xauth poppler-utils fonts-dejavu-core
)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if [ ${#faltan[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Instalando: ${faltan[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${faltan[@]}"
fi
