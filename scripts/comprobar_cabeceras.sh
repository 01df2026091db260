#!/usr/bin/env bash
# Checks two rules of the source tree (docs/desarrollo.md, "Build time"):
#  - every header of src/ compiles on its own: a file that includes only it (twice, so that a
#    missing include guard shows too) is compiled without the precompiled header or a unity
#    batch, with the include paths, definitions and Qt flags the build gives the program's own
#    files (read from build/ through ninja);
#  - no file of src/ is longer than 1 200 lines.
# Fails naming every header that does not compile alone (with the compiler's first lines) and
# every file too long. Needs a build folder configured by scripts/compilar.sh (nothing of it has
# to be built: no header of src/ includes a generated file).
#
#   scripts/comprobar_cabeceras.sh           every header, as many at once as the machine has cores
#   scripts/comprobar_cabeceras.sh -j 2      two at once
#   scripts/comprobar_cabeceras.sh src/platform/bd.h ...   only those headers
#   scripts/comprobar_cabeceras.sh --solo-longitud   only the files' length (no build folder needed;
#                                                    scripts/pruebas.sh runs this part)
set -euo pipefail
cd "$(dirname "$0")/.."
compilacion="${RESTAURANTE_COMPILACION:-build}"
nucleos="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cabeceras=()
solo_longitud=0
while [ $# -gt 0 ]; do
  case "$1" in
    --solo-longitud) solo_longitud=1 ;;
    -j) nucleos="${2:?-j necesita un número}"; shift ;;
    -j*) nucleos="${1#-j}" ;;
    *) cabeceras+=("$1") ;;
  esac
  shift
done

estado=0

# Files too long.
largos="$(find src -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 wc -l |
  awk '$2 != "total" && $1 > 1200 { print "  " $2 ": " $1 " líneas" }')"
if [ -n "$largos" ]; then
  echo "Ficheros de src/ de más de 1 200 líneas:" >&2
  echo "$largos" >&2
  estado=1
fi

[ "$solo_longitud" -eq 0 ] || exit "$estado"

if [ ! -f "$compilacion/build.ninja" ]; then
  echo "No hay compilación configurada en $compilacion/: ejecute antes scripts/compilar.sh" >&2
  exit 1
fi

# The command the build compiles the program's main file with: the compiler, the definitions and
# the include paths every area's headers need (the program links them all). What only concerns
# the object file or the precompiled header is left out.
objeto="$(ninja -C "$compilacion" -t targets all 2>/dev/null |
  sed -n 's|^\(app/CMakeFiles/[^/]*/main\.cpp\.o\): .*|\1|p' | head -n 1)"
orden=""
[ -z "$objeto" ] || orden="$(ninja -C "$compilacion" -t commands -s "$objeto" 2>/dev/null | tail -n 1)"
if [ -z "$orden" ]; then
  echo "No se encuentra cómo compila $compilacion/ app/main.cpp (¿compilación de otro árbol?)" >&2
  exit 1
fi
read -r -a palabras <<<"$orden"
opciones=()
compilador=""
saltar=0
tomar=0
for p in "${palabras[@]}"; do
  if [ "$saltar" -gt 0 ]; then saltar=$((saltar - 1)); continue; fi
  if [ "$tomar" -gt 0 ]; then tomar=$((tomar - 1)); opciones+=("$p"); continue; fi
  if [ -z "$compilador" ]; then
    # The launcher (cmake -E env ..., ccache) comes before the compiler.
    case "$p" in
      *clang++ | *g++ | *c++ | *clang++-* | *g++-*) compilador="$p" ;;
    esac
    continue
  fi
  case "$p" in
    -MD | -c | -Winvalid-pch | -g* | -O*) ;;
    -MT | -MF | -o) saltar=1 ;;
    -Xclang) saltar=1 ;;  # only the precompiled header is passed this way
    -include | -include-pch) saltar=1 ;;
    -isystem | -iquote | -idirafter | -I | -D) opciones+=("$p"); tomar=1 ;;
    -*) opciones+=("$p") ;;
  esac
done
if [ -z "$compilador" ]; then
  echo "No se reconoce el compilador en: $orden" >&2
  exit 1
fi
# The definitions are quoted for the shell in the compilation database (-DX=\"...\").
for i in "${!opciones[@]}"; do opciones[$i]="${opciones[$i]//\\\"/\"}"; done

if [ ${#cabeceras[@]} -eq 0 ]; then
  mapfile -t cabeceras < <(find src -type f -name '*.h' | sort)
fi

trabajo="$(mktemp -d)"
trap 'rm -rf "$trabajo"' EXIT
printf '%s\n' "${opciones[@]}" >"$trabajo/opciones"

# One header: a file including only it, compiled for syntax; its errors kept beside.
comprobar() {
  local cabecera="$1" trabajo="$2" compilador="$3"
  local nombre
  nombre="$(printf '%s' "$cabecera" | tr '/.' '__')"
  local fuente="$trabajo/$nombre.cpp"
  local opciones=()
  mapfile -t opciones <"$trabajo/opciones"
  printf '#include "%s"\n#include "%s"\n' "$PWD/$cabecera" "$PWD/$cabecera" >"$fuente"
  if ! "$compilador" "${opciones[@]}" -fsyntax-only "$fuente" >"$trabajo/$nombre.err" 2>&1; then
    echo "$cabecera" >"$trabajo/$nombre.fallo"
  fi
}
export -f comprobar
printf '%s\0' "${cabeceras[@]}" |
  xargs -0 -P "$nucleos" -I{} bash -c 'comprobar "$1" "$2" "$3"' _ {} "$trabajo" "$compilador"

fallidas=0
for f in "$trabajo"/*.fallo; do
  [ -e "$f" ] || continue
  cabecera="$(cat "$f")"
  echo "No compila sola: $cabecera" >&2
  head -n 8 "${f%.fallo}.err" | sed 's/^/    /' >&2
  fallidas=$((fallidas + 1))
done
if [ "$fallidas" -gt 0 ]; then
  echo "$fallidas de ${#cabeceras[@]} cabeceras de src/ no compilan solas" >&2
  estado=1
else
  echo "Las ${#cabeceras[@]} cabeceras de src/ compilan solas"
fi
exit "$estado"
