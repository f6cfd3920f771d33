#!/usr/bin/env bash
# Builds the web page (the web preset: build/web/brackle.html) and runs its
# browser tests (tests/web/page_test.js) in Chromium, Firefox ESR and
# WebKitGTK (the last on a virtual display, xvfb-run), comparing what the
# page shows with the dev build's brackle-sim.
# REQUIRES: build/dev/brackle-sim (scripts/build-all.sh dev) and what
# scripts/install-deps.sh installs. Screenshots go to build/web-test/.
set -euo pipefail
cd "$(dirname "$0")/.."

# emscripten's JavaScript optimiser needs node-acorn, which Debian installs
# where Node does not look by itself.
export NODE_PATH=/usr/share/nodejs
echo "== build web"
start=$SECONDS
cmake --preset web >/dev/null
cmake --build --preset web -j 2
echo "== build web: $((SECONDS - start)) s ($(stat -c %s build/web/brackle.html) bytes)"

# puppeteer-core, selenium-webdriver and axe-core, at the versions the
# lockfile pins.
stamp=tests/web/node_modules/.installed-from-lock
if ! cmp -s tests/web/package-lock.json "$stamp" 2>/dev/null; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  cp tests/web/package-lock.json "$stamp"
fi

[[ -x build/dev/brackle-sim ]] || { echo "web-test: build/dev/brackle-sim is missing (build the dev preset first)" >&2; exit 1; }
# The bundle the win32 test packed, when it is there: its page is checked too.
bundle=$(ls build/win32/bundle-test/Brackle-*.zip 2>/dev/null | head -n 1 || true)
if [[ -n "$bundle" ]]; then
  export BRACKLE_BUNDLE_ZIP=$bundle
fi
echo "== mission schema against the mission reader"
node tests/web/schema_test.js build/dev/brackle-sim .
echo "== test web (chromium, firefox, webkit)${bundle:+, and the page of $bundle}"
start=$SECONDS
xvfb-run -a node tests/web/page_test.js build/web/brackle.html build/dev/brackle-sim . build/web-test
echo "== test web: $((SECONDS - start)) s"
