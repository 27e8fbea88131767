#!/usr/bin/env bash
# The shape of src/: its folders include one another without a cycle and its functions stay
# under 150 lines. The checker is first shown to catch both faults in small trees of the test's
# own, so that a check that passes on src/ means something. The second argument says which of
# the two to check: carpetas or funciones.
set -uo pipefail
raiz=$1
que=$2
revisor="python3 $raiz/scripts/estructura.py"
command -v python3 >/dev/null || { echo "Se omite la revisión de la estructura: falta python3"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fallos=0
falla() { echo "FALLO: $*" >&2; fallos=$((fallos + 1)); }

if [ "$que" = carpetas ]; then
# A tree whose folders a, b and c include one another in a ring (one include written from the
# including file's folder), then the same tree with the ring cut.
arbol="$tmp/ciclo"
mkdir -p "$arbol/a" "$arbol/b" "$arbol/c" "$arbol/d"
printf '#include "b/y.h"\n' > "$arbol/a/x.h"
printf '#include "../c/z.h"\n#include <vector>\n' > "$arbol/b/y.h"
printf '#pragma once\n' > "$arbol/c/z.h"
printf '#include "a/x.h"\n#include "c/z.h"\n' > "$arbol/d/w.cpp"
printf '#include "c/z.h"\n#include "no/existe.h"\n' > "$arbol/a/x.cpp"
$revisor carpetas "$arbol" > "$tmp/sin_ciclo" 2>&1 || falla "sin ciclo: no debe fallar: $(cat "$tmp/sin_ciclo")"
grep -qx 'a -> b (1) c (1)' "$tmp/sin_ciclo" || falla "sin ciclo: falta a -> b, c: $(cat "$tmp/sin_ciclo")"
grep -qx 'b -> c (1)' "$tmp/sin_ciclo" || falla "sin ciclo: el include relativo no cuenta"
printf '#include "a/x.h"\n' > "$arbol/c/z.cpp"
if $revisor carpetas "$arbol" > "$tmp/con_ciclo" 2>&1; then
  falla "con ciclo: debe fallar"
fi
grep -q 'Ciclo entre las carpetas a, b, c:' "$tmp/con_ciclo" || falla "con ciclo: no nombra a, b, c: $(cat "$tmp/con_ciclo")"
grep -q 'c/z.cpp:1: a/x.h' "$tmp/con_ciclo" || falla "con ciclo: no nombra el include que lo cierra"
grep -q 'd/w.cpp' "$tmp/con_ciclo" && falla "con ciclo: d no está en el ciclo"
$revisor carpetas "$raiz/src" > "$tmp/src" 2>&1 || falla "src/ tiene un ciclo entre carpetas: $(cat "$tmp/src")"
fi

if [ "$que" = funciones ]; then

# Functions of a given length, among what the counter must not take for one: a long table, a
# class body, braces inside texts and comments, a function inside a class and one in a namespace.
cuerpo() { # name lines: a function whose body (braces included) spans that many lines
  echo "int $1(int x) {"
  for ((i = 0; i < $2 - 3; i++)); do echo '    x += 1; // }'; done
  echo '    return x;'
  echo '}'
}
mkdir -p "$tmp/f/m"
{
  echo 'namespace n {'
  echo 'const int tabla[] = {'
  for ((i = 0; i < 300; i++)); do echo "  $i,"; done
  echo '};'
  echo 'class C {'
  echo 'public:'
  cuerpo dentro 151 | sed 's/^/    /'
  echo '};'
  cuerpo justa 150
  echo 'const char* t = "{{{";'
  cuerpo larga 152
  echo '} // namespace n'
} > "$tmp/f/m/a.cpp"
$revisor funciones "$tmp/f" > "$tmp/largas"
[ $? -eq 1 ] || falla "funciones: debe fallar con funciones largas"
grep -q '^m/a.cpp:.*: 152 líneas: int larga(int x)' "$tmp/largas" || falla "funciones: falta larga: $(cat "$tmp/largas")"
grep -q ': 151 líneas: .*int dentro(int x)' "$tmp/largas" || falla "funciones: falta la de la clase: $(cat "$tmp/largas")"
grep -q 'justa\|tabla' "$tmp/largas" && falla "funciones: cuenta lo que no es largo: $(cat "$tmp/largas")"
$revisor funciones "$tmp/f" 152 > /dev/null || falla "funciones: con 152 líneas de límite no hay ninguna larga"

# The sources themselves.
for carpeta in "$raiz"/src/*/; do
  nombre=$(basename "$carpeta")
  $revisor funciones "$carpeta" > "$tmp/largas_src" || falla "src/$nombre tiene funciones de más de 150 líneas: $(cat "$tmp/largas_src")"
done
fi

[ "$fallos" -eq 0 ] || exit 1
echo "src/: $que bien."
