#!/usr/bin/env bash
# Installs what is missing, builds and starts the meter on a demo data folder (build/demo) with
# the built-in modem simulator and the sample tariff table. Dial "Línea simulada" with the
# connect button of the "Llamada" page, watch the call priced every second, hang up, and find it
# on the "Registro" page. Other dials and hang-ups can come from another terminal:
#   build/src/cli/brivalon-cli simulador marcar "Línea simulada" --datos build/demo
set -euo pipefail
cd "$(dirname "$0")"
. scripts/dependencias.sh
brivalon_instalar_dependencias
brivalon_compilar build RelWithDebInfo
cli=build/src/cli/brivalon-cli
demo=build/demo
mkdir -p "$demo"
[ -f "$demo/Tarifas.Dat" ] || "$cli" tarifas --ejemplo "$demo"
# The demo never touches the user's login (no start-at-login entry for the build tree).
grep -qs '^ *sesion *=' "$demo/Brivalon.cfg" || echo 'sesion = no' >> "$demo/Brivalon.cfg"
echo "Tabla de tarifas de ejemplo ($demo/Tarifas.Dat):"
"$cli" tarifas --datos "$demo"
echo
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No hay pantalla gráfica: el medidor necesita un escritorio (X11 o Wayland)." >&2
  echo "Una llamada con el simulador desde la línea de órdenes:" >&2
  "$cli" simulador colgar --datos "$demo" >/dev/null
  "$cli" simulador marcar "Línea simulada" --datos "$demo"
  sleep 7
  "$cli" simulador estado --datos "$demo"
  "$cli" simulador colgar --datos "$demo"
  "$cli" leer-log --datos "$demo" >/dev/null || true
  "$cli" registro --datos "$demo"
  exit 0
fi
echo "Iniciando el medidor con el simulador (datos en $demo)..."
exec build/src/shell/brivalon --datos "$demo" --simulador
