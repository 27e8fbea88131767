#!/usr/bin/env bash
# Installs what is missing, builds and starts the meter. Until the meter's windows exist it
# writes the sample tariff table into a demo data folder, prices example calls with it and reads
# a sample modem-log session into the demo register.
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
echo "Una sesión del registro del módem, leída al registro de llamadas ($demo/RegDat.log):"
printf '%s\r\n' \
    "12-14-2026 18:00:00.10 - Standard Modem in use." \
    "12-14-2026 18:00:02.40 - Dialing." \
    "12-14-2026 18:00:25.00 - Recv: CONNECT 33600" \
    "12-14-2026 18:42:10.00 - Hanging up the modem." \
    "12-14-2026 18:42:10.00 - Session Statistics:" \
    "12-14-2026 18:42:10.00 -                Reads : 4718592 bytes" \
    "12-14-2026 18:42:10.00 -                Writes: 524288 bytes" \
    "12-14-2026 18:42:10.50 - Standard Modem closed." >"$demo/modemlog.txt"
"$cli" leer-log --datos "$demo" --log "$demo/modemlog.txt" >/dev/null
"$cli" registro --datos "$demo"
