#!/usr/bin/env bash
# Installs what is missing, builds the three presets, then lets the simulated
# host load build/dev/Brackle.so and show what the module offers.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build-all.sh dev linux32 win32

if [[ -x build/dev/brackle-sim && -f examples/difficulty-hard.json ]]; then
  build/dev/brackle-sim examples/difficulty-hard.json
else
  echo "main: build/dev/brackle-sim or examples/difficulty-hard.json is not there yet; built:"
  ls -l build/dev/Brackle.so build/linux32/Brackle.so build/win32/Brackle.osm 2>/dev/null || true
fi
