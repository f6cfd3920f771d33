#!/usr/bin/env bash
# Installs what is missing, builds the three presets, then runs a mission in
# the simulated host: build/dev/brackle-sim loads build/dev/Brackle.so and
# plays examples/difficulty-hard.json.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build-all.sh dev linux32 win32

build/dev/brackle-sim examples/difficulty-hard.json
