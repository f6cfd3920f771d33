#!/usr/bin/env bash
# Installs what is missing, builds the three presets and runs every test:
# dev natively (sanitizers), linux32 under qemu-i386, win32 statically.
# Exits non-zero if any build or test fails; every preset's tests run anyway.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build-all.sh dev linux32 win32

failed=()
for preset in dev linux32 win32; do
  echo "== test $preset"
  start=$SECONDS
  if ! ctest --preset "$preset" -j 2; then
    failed+=("$preset")
  fi
  echo "== test $preset: $((SECONDS - start)) s"
done

if ((${#failed[@]} > 0)); then
  echo "test: FAILED in ${failed[*]}" >&2
  exit 1
fi
echo "test: all presets passed"
