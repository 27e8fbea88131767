#!/usr/bin/env bash
# Installs what is missing, builds and starts the meter. Until the meter's windows exist it
# writes the sample tariff table into a demo data folder, prices example calls with it, and makes
# a call with the built-in modem simulator that the demo register then takes from the modem log.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/dependencias.sh
brivalon_instalar_dependencias
brivalon_compilar build RelWithDebInfo
cli=build/src/cli/brivalon-cli
demo=build/demo
mkdir -p "$demo"
[ -f "$demo/Tarifas.Dat" ] || "$cli" tarifas --ejemplo "$demo"
echo
echo "Tabla de tarifas de ejemplo ($demo/Tarifas.Dat):"
"$cli" tarifas --datos "$demo"
echo
echo "Una llamada del lunes 14 de diciembre de 2026, de 21:58:00 a 22:03:30, con Metropolitana:"
"$cli" precio --datos "$demo" "2026-12-14 21:58:00" "2026-12-14 22:03:30"
echo
echo "Otra, de 10:00:00 a 10:05:30, con un bono 50DIA al que le quedan 3 minutos:"
"$cli" precio --datos "$demo" --bono 1:00:03:00 "2026-12-14 10:00:00" "2026-12-14 10:05:30"
echo
echo "Una llamada con el simulador de módem, leída luego al registro de llamadas ($demo/RegDat.log):"
[ -f "$demo/Simulador.cfg" ] || "$cli" simulador estado --datos "$demo" >/dev/null
sed -i 's/^retardo = .*/retardo = 1/' "$demo/Simulador.cfg"
"$cli" simulador colgar --datos "$demo" >/dev/null
"$cli" simulador marcar "Línea simulada" --datos "$demo"
sleep 2
"$cli" simulador estado --datos "$demo"
sleep 2
"$cli" simulador colgar --datos "$demo"
"$cli" leer-log --datos "$demo" >/dev/null
"$cli" registro --datos "$demo"
