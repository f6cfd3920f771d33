#!/usr/bin/env bash
# Configures and builds the presets named on the command line (default: the
# three the project ships with), one after another: the machines have 2 cores.
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
if ((${#presets[@]} == 0)); then
  presets=(dev linux32 win32)
fi

for preset in "${presets[@]}"; do
  echo "== build $preset"
  start=$SECONDS
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j 2
  echo "== build $preset: $((SECONDS - start)) s"
done
