#!/usr/bin/env bash
# CPU use of the meter while idle: no call, the simulator's line free, the window shown
# offscreen (the monitor's and the clock's timers tick as always). Usage:
#   bench/medir_inactivo.sh [BRIVALON] [SECONDS]
set -euo pipefail
programa=${1:-build-bench/src/shell/brivalon}
segundos=${2:-30}
datos=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$datos"' EXIT
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$datos" "$programa" --datos "$datos" --simulador \
  >/dev/null 2>&1 &
pid=$!
sleep 3 # start-up done
tics=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
antes=$(cpu)
sleep "$segundos"
despues=$(cpu)
awk -v a="$antes" -v d="$despues" -v t="$tics" -v s="$segundos" \
  'BEGIN { printf "CPU inactivo: %.3f %% de un núcleo en %d s\n", (d - a) / t / s * 100, s }'
