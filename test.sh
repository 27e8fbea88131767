#!/usr/bin/env bash
# Installs what is missing, configures, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/dependencias.sh
brivalon_instalar_dependencias
brivalon_compilar build RelWithDebInfo
export QT_QPA_PLATFORM=offscreen
estado=0
# The window tests under Xvfb and the stand-in pppd's drive real processes and a real X server;
# on a loaded machine one of them may miss a moment. A test that fails is run once more and
# both runs are shown: one that fails twice fails the command.
ctest --test-dir build --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)" \
  --repeat until-pass:2 || estado=$?
# Why a test was skipped (the Debian package's test without the Debian tools).
grep -h '^Se omite' build/Testing/Temporary/LastTest.log 2>/dev/null || true
exit "$estado"
