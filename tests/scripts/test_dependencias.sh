#!/usr/bin/env bash
# The wait for another apt in scripts/dependencias.sh, over lock files of the test's own: free
# files pass at once and silently; a held one (a POSIX lock, as apt takes, or a BSD one) is said
# in Spanish, waited for, and after the limit told with what to do; released, the wait ends.
set -uo pipefail
raiz=$1
. "$raiz/scripts/dependencias.sh"
tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$tmp"' EXIT
fallos=0
falla() { echo "FALLO: $*" >&2; fallos=$((fallos + 1)); }
export BRIVALON_PAUSA_APT=1
export BRIVALON_CERROJOS_APT="$tmp/lock-frontend $tmp/lock $tmp/no-existe"
touch "$tmp/lock-frontend" "$tmp/lock"

# Free: nothing said, success.
salida=$(BRIVALON_ESPERA_APT=0 brivalon_esperar_apt 2>&1) || falla "libre: no debe fallar"
[ -z "$salida" ] || falla "libre: no debe decir nada: $salida"

for modo in posix bsd; do
  if [ "$modo" = posix ]; then
    command -v python3 >/dev/null || { echo "Se omite el cerrojo POSIX: falta python3"; continue; }
    python3 -c "import fcntl,sys,time
f=open(sys.argv[1],'w'); fcntl.lockf(f,fcntl.LOCK_EX); open(sys.argv[2],'w').close(); time.sleep(30)" \
      "$tmp/lock" "$tmp/cogido" &
  else
    # The holder is the process itself, so that ending it lets go of the lock.
    ( exec 9>"$tmp/lock"; flock 9; : > "$tmp/cogido"; exec sleep 30 ) &
  fi
  tenedor=$!
  for _ in $(seq 100); do [ -e "$tmp/cogido" ] && break; sleep 0.1; done
  # Held, no time to wait: said, what to do said, failure.
  salida=$(BRIVALON_ESPERA_APT=0 brivalon_esperar_apt 2>&1) && falla "$modo: ocupado debe fallar"
  grep -q "Otro programa está instalando" <<<"$salida" || falla "$modo: sin aviso: $salida"
  grep -q "vuelva a ejecutar la orden" <<<"$salida" || falla "$modo: sin qué hacer: $salida"
  # Released while waiting: the wait ends with success.
  ( sleep 1; kill "$tenedor" ) &
  salida=$(BRIVALON_ESPERA_APT=60 brivalon_esperar_apt 2>&1) || falla "$modo: liberado debe seguir"
  grep -q "Ya está libre" <<<"$salida" || falla "$modo: sin aviso de fin: $salida"
  wait "$tenedor" 2>/dev/null
  rm -f "$tmp/cogido"
done
exit "$fallos"
