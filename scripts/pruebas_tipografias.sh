#!/usr/bin/env bash
# Runs the tests under several sets of fonts, each one what a machine would have with some
# common font packages installed, without installing anything: the packages are fetched with
# `apt-get download`, unpacked with `dpkg-deb -x` into a cache folder, and every set gets a
# fonts.conf of its own, which the tests read through FONTCONFIG_FILE.
#
#   scripts/pruebas_tipografias.sh                 every test under each of the four sets
#   scripts/pruebas_tipografias.sh basico noto     only those sets
#   PRUEBAS='prueba_ventanas|prueba_listas' scripts/pruebas_tipografias.sh
#                                                  only the tests of that ctest regex
#   TRABAJOS=3 scripts/pruebas_tipografias.sh      three tests at a time (all cores by default)
#   scripts/pruebas_tipografias.sh --preparar urw  prepares the set and prints the path of its
#                                                  fonts.conf, to start the program under it:
#     FONTCONFIG_FILE=<that file> build/programa/Restaurante
#
# Sets: basico (the fonts the install script installs: fonts-dejavu-core), urw (+ fonts-urw-base35,
# which ghostscript and ImageMagick bring), noto (+ fonts-noto-core, Noto Sans as the default
# sans, as a KDE desktop has it), liberation (+ fonts-liberation2).
# The cache lives in $RESTAURANTE_TIPOGRAFIAS (by default ~/.cache/restaurante/tipografias).
# Builds what is missing first; fails when a test fails under any set.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz_proyecto=$PWD

pruebas=${PRUEBAS:-.}
conjuntos=()
solo_preparar=0
for a in "$@"; do
  case "$a" in
    --preparar) solo_preparar=1 ;;
    basico | urw | noto | liberation) conjuntos+=("$a") ;;
    *) echo "Uso: $0 [--preparar] [basico] [urw] [noto] [liberation]" >&2; exit 2 ;;
  esac
done
[ ${#conjuntos[@]} -gt 0 ] || conjuntos=(basico urw noto liberation)

cache=${RESTAURANTE_TIPOGRAFIAS:-${XDG_CACHE_HOME:-$HOME/.cache}/restaurante/tipografias}
mkdir -p "$cache/deb" "$cache/paquetes" "$cache/conjuntos"

# Unpacks a Debian package into $cache/paquetes/<name> (downloaded once).
desempaquetar() {
  local p=$1
  [ -d "$cache/paquetes/$p" ] && return 0
  if ! ls "$cache/deb/${p}_"*.deb >/dev/null 2>&1; then
    echo "Descargando $p"
    # apt-get download writes into the current folder.
    (cd "$cache/deb" && apt-get download -q "$p" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
    ls "$cache/deb/${p}_"*.deb >/dev/null 2>&1 || { echo "No se ha podido descargar $p (¿apt-get update?)" >&2; exit 1; }
  fi
  rm -rf "$cache/paquetes/$p.tmp"
  dpkg-deb -x "$(ls "$cache/deb/${p}_"*.deb | head -n 1)" "$cache/paquetes/$p.tmp"
  mv "$cache/paquetes/$p.tmp" "$cache/paquetes/$p"
}

# Writes the set's fonts.conf: the fonts of its packages only (never the machine's font folders),
# the machine's fontconfig rules (without the user's own) and the rules its packages bring.
preparar() {
  local conjunto=$1
  shift
  local dir="$cache/conjuntos/$conjunto"
  rm -rf "$dir/conf.d"
  mkdir -p "$dir/conf.d" "$dir/cache"
  local f
  for f in /etc/fonts/conf.d/*.conf; do
    case "$(basename "$f")" in 50-user.conf) continue ;; esac
    [ -e "$f" ] && ln -s "$(readlink -f "$f")" "$dir/conf.d/$(basename "$f")"
  done
  local p destino
  for p in "$@"; do
    desempaquetar "$p"
    for f in "$cache/paquetes/$p"/etc/fonts/conf.d/*.conf; do
      [ -L "$f" ] || [ -f "$f" ] || continue
      destino=$(readlink "$f" || true)
      case "$destino" in
        "") destino=$f ;;
        /*) destino="$cache/paquetes/$p$destino" ;;
        *) destino="$(dirname "$f")/$destino" ;;
      esac
      ln -sf "$destino" "$dir/conf.d/$(basename "$f")"
    done
  done
  {
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    for p in "$@"; do echo "  <dir>$cache/paquetes/$p/usr/share/fonts</dir>"; done
    echo "  <cachedir>$dir/cache</cachedir>"
    echo "  <include ignore_missing=\"yes\">$dir/conf.d</include>"
    if [ "$conjunto" = noto ]; then
      # Noto Sans before every other sans, as a desktop that chose it has it.
      for g in sans-serif sans; do
        echo "  <alias binding=\"same\"><family>$g</family><prefer><family>Noto Sans</family></prefer></alias>"
      done
    fi
    echo '</fontconfig>'
  } >"$dir/fonts.conf"
  FONTCONFIG_FILE="$dir/fonts.conf" fc-cache "$dir" >/dev/null 2>&1 || true
}

paquetes_de() {
  case "$1" in
    basico) echo fonts-dejavu-core ;;
    urw) echo fonts-dejavu-core fonts-urw-base35 ;;
    noto) echo fonts-dejavu-core fonts-noto-core ;;
    liberation) echo fonts-dejavu-core fonts-liberation2 ;;
  esac
}

if [ "$solo_preparar" = 1 ]; then
  for c in "${conjuntos[@]}"; do
    # shellcheck disable=SC2046
    preparar "$c" $(paquetes_de "$c")
    echo "$cache/conjuntos/$c/fonts.conf"
  done
  exit 0
fi

scripts/compilar.sh
cd "$raiz_proyecto/build"
declare -A resultado
fallo=0
for c in "${conjuntos[@]}"; do
  # shellcheck disable=SC2046
  preparar "$c" $(paquetes_de "$c")
  conf="$cache/conjuntos/$c/fonts.conf"
  echo
  echo "=== Tipografías: $c ($(paquetes_de "$c")); sans = $(FONTCONFIG_FILE="$conf" fc-match -f '%{family[0]}' sans-serif)," \
    "cursive = $(FONTCONFIG_FILE="$conf" fc-match -f '%{family[0]}' cursive)"
  registro="$cache/conjuntos/$c/ctest.log"
  if FONTCONFIG_FILE="$conf" QT_QPA_PLATFORM=offscreen ctest -R "$pruebas" --output-on-failure -j"${TRABAJOS:-$(nproc)}" \
       >"$registro" 2>&1; then
    resultado[$c]="bien: $(grep -E 'tests passed' "$registro" | tail -n 1)"
  else
    resultado[$c]="FALLO: $(grep -E 'tests passed|tests failed' "$registro" | tail -n 1)"
    grep -E '^\s*[0-9]+ - |FAIL!|defecto' "$registro" | head -n 40 || true
    fallo=1
  fi
done
echo
echo "Resumen (registros en $cache/conjuntos/<conjunto>/ctest.log):"
for c in "${conjuntos[@]}"; do printf '  %-11s %s\n' "$c" "${resultado[$c]}"; done
exit $fallo
