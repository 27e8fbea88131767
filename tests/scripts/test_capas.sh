#!/usr/bin/env bash
# Each target of src/ compiles with the headers of its own folder and of the folders it stands
# on, and cannot reach those of a layer above it or of a folder beside it: an include of the
# wrong way fails to compile. Arguments: the C++ compiler and the file that gives, one target a
# line, the folders that target compiles with.
set -uo pipefail
compilador=$1
carpetas=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fallos=0
falla() { echo "FALLO: $*" >&2; fallos=$((fallos + 1)); }

# Whether the target finds the header: with -MG a header that is not found is written bare in
# the dependencies, one that is found with the folder it was found in.
encuentra() {
  local objetivo=$1 cabecera=$2 opciones
  opciones=$(grep "^$objetivo " "$carpetas" | cut -d' ' -f2-)
  printf '#include "%s"\n' "$cabecera" > "$tmp/prueba.cpp"
  "$compilador" -std=c++20 -E -MM -MG $opciones "$tmp/prueba.cpp" -o "$tmp/dependencias" ||
    { falla "$objetivo: no se pudo preprocesar $cabecera"; return 2; }
  tr -s ' \\\n' '\n' < "$tmp/dependencias" | grep -q "/$cabecera\$"
}

# target | headers it must find | headers it must not find
vistos=0
while IFS='|' read -r objetivo si no; do
  objetivo=$(echo $objetivo)
  [ -z "$objetivo" ] && continue
  if ! grep -q "^$objetivo " "$carpetas"; then
    echo "Se omite $objetivo: no se construye aquí"
    continue
  fi
  for cabecera in $si; do
    encuentra "$objetivo" "$cabecera" || falla "$objetivo no ve $cabecera"
  done
  for cabecera in $no; do
    encuentra "$objetivo" "$cabecera" && falla "$objetivo ve $cabecera, de una capa que no le toca"
  done
  vistos=$((vistos + 1))
done <<'TABLA'
brivalon_core | core/fecha.h core/bono.h core/llamada.h | register/log.h settings/ajustes.h platform/plataforma.h
brivalon_register | register/log.h core/llamada.h | settings/ajustes.h platform/plataforma.h monitor/camino.h
brivalon_settings | settings/ajustes.h core/bono.h | register/log.h platform/plataforma.h
brivalon_platform | platform/plataforma.h register/log.h settings/ajustes.h | monitor/camino.h ventanas/numeros.h hook/gancho.h
brivalon_monitor | monitor/camino.h platform/sistema.h | ventanas/numeros.h tools/informe.h shell/fmain.h
brivalon_gancho | hook/gancho.h register/log.h | monitor/camino.h cli/argumentos.h
brivalon_ventanas_modelo | ventanas/numeros.h register/log.h | platform/plataforma.h monitor/camino.h tools/informe.h
brivalon_tools_modelo | tools/copias.h ventanas/filtro_registro.h platform/plataforma.h | monitor/camino.h shell/fmain.h
brivalon_ventanas | ventanas/fbono.h settings/ajustes.h | tools/ffiltro.h shell/fmain.h monitor/medidor.h
brivalon_tools | tools/ffiltro.h ventanas/fbono.h | shell/fmain.h editor/reglas.h monitor/medidor.h
brivalon_editor | editor/reglas.h ventanas/ventanas_propias.h | shell/fmain.h tools/ffiltro.h
brivalon_shell | shell/fmain.h tools/ffiltro.h monitor/medidor.h | editor/reglas.h cli/argumentos.h
TABLA

# Every target built here has its line in the table.
construidos=$(grep -c . "$carpetas")
[ "$vistos" -eq "$construidos" ] || falla "se revisan $vistos objetivos de los $construidos que se construyen"

[ "$fallos" -eq 0 ] || exit 1
echo "Cada objetivo ve sólo sus capas."
