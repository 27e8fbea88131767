#!/usr/bin/env bash
# Builds the benchmarks with optimisation and runs them. Extra arguments go to every benchmark
# program (for instance --benchmark_filter=Tick).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/dependencias.sh
brivalon_instalar_dependencias
brivalon_compilar build-bench Release -DBRIVALON_TESTS=OFF
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  BRIVALON_CLI=build-bench/src/cli/brivalon-cli "$b" "$@"
done
echo "== instrucciones de la pasada"
bench/instrucciones_pasada.sh build-bench/bench/bench_registro
