#!/usr/bin/env bash
# Installs what is missing, builds only what the main job needs (the
# simulated host brackle-sim and the module Brackle.so in the optimised
# release preset, the product Brackle.osm in win32), then runs a mission in
# the simulated host: build/release/brackle-sim loads build/release/Brackle.so
# and plays examples/difficulty-hard.json. scripts/test.sh builds and tests
# everything (with the sanitizer builds).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build() {  # build PRESET TARGET...
  local preset=$1 start=$SECONDS
  shift
  echo "== build $preset: $*"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j 2 --target "$@"
  echo "== build $preset: $((SECONDS - start)) s"
}
build release brackle-sim Brackle
build win32 Brackle

build/release/brackle-sim examples/difficulty-hard.json
