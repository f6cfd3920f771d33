#!/usr/bin/env bash
# Installs what is missing, builds the three presets and runs every test:
# dev natively (sanitizers), linux32 under qemu-i386 (on Brackle.so and on
# the win32 build's Brackle.osm; its toolchain.* cases also build the DLL
# with -flto and with clang and lld, in build/win32-lto and
# build/win32-clang, and run it), win32 statically; builds the web page and
# runs its browser tests (scripts/web-test.sh); then runs the fuzz targets
# for a bounded time (scripts/fuzz.sh).
# Exits non-zero if any build or test fails; every preset's tests run anyway.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# win32 before linux32's tests: they run build/win32/Brackle.osm too (the
# shipped file, in the simulated host's PE loader); a missing DLL fails them.
# web before win32's tests: the release bundle's test packs the page.
bash scripts/build-all.sh dev win32 linux32 web

failed=()
for preset in dev linux32 win32; do
  echo "== test $preset"
  start=$SECONDS
  if ! ctest --preset "$preset" -j 2; then
    failed+=("$preset")
  fi
  echo "== test $preset: $((SECONDS - start)) s"
done

# The web page: built with emscripten and tested in chromium, firefox-esr and WebKitGTK
# against the dev build's brackle-sim (scripts/web-test.sh).
echo "== web"
start=$SECONDS
if ! bash scripts/web-test.sh; then
  failed+=("web")
fi
echo "== web: $((SECONDS - start)) s"

# Fuzzing in CI mode: every target for a bounded time (BRACKLE_FUZZ_SECONDS,
# default 30 s each; 0 skips), from the committed seed corpus.
fuzz_seconds=${BRACKLE_FUZZ_SECONDS:-30}
if ((fuzz_seconds > 0)); then
  echo "== fuzz (${fuzz_seconds} s per target)"
  start=$SECONDS
  if ! scripts/fuzz.sh "$fuzz_seconds"; then
    failed+=("fuzz")
  fi
  echo "== fuzz: $((SECONDS - start)) s"
fi

if ((${#failed[@]} > 0)); then
  echo "test: FAILED in ${failed[*]}" >&2
  exit 1
fi
echo "test: all presets passed"
