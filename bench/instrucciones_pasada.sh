#!/usr/bin/env bash
# Instructions of the pass that records one call, with 0, 4 000 and 32 000 calls in the register
# (valgrind's callgrind, counting only inside Log::AnadirLog): the work per call already in the
# register, whose goal is none (a pass looks at no more than the register's last 1 024 calls). Usage: bench/instrucciones_pasada.sh [BENCH_REGISTRO]
set -euo pipefail
programa=${1:-build-bench/bench/bench_registro}
if ! command -v valgrind >/dev/null 2>&1; then
  echo "Se omite el recuento de instrucciones de la pasada: no está valgrind."
  exit 0
fi
carpeta=$(mktemp -d)
trap 'rm -rf "$carpeta"' EXIT
declare -A total
for n in 0 4000 32000; do
  valgrind --tool=callgrind --toggle-collect='brivalon::Log::AnadirLog*' \
    --callgrind-out-file="$carpeta/$n.out" "$programa" \
    --benchmark_filter="BM_PasadaDeUnaLlamada/$n/" >/dev/null 2>&1
  total[$n]=$(awk '/^totals:/ {print $2}' "$carpeta/$n.out")
done
# The benchmark runs the pass 20 times.
awk -v a="${total[0]}" -v m="${total[4000]}" -v b="${total[32000]}" 'BEGIN {
  printf "instrucciones por pasada de una llamada: %d con 0 llamadas, %d con 4000, %d con 32000\n", a / 20, m / 20, b / 20
  printf "instrucciones por llamada ya en el registro, de 4000 a 32000: %.2f (objetivo: 0)\n", (b - m) / 20 / 28000
}'
