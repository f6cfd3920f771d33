#!/usr/bin/env bash
# Installs the Debian packages that building and testing Brackle needs.
# Quick and silent when everything is present; apt runs only for what is missing.
set -euo pipefail

# binutils-mingw-w64-i686 brings windres (the DLL's version resource);
# mingw-w64-i686-dev and g++-mingw-w64-i686 the notices that
# scripts/release.sh bundles for what is linked statically into the DLL;
# emscripten (with node-acorn for its optimiser) builds the web page;
# its browser tests run in chromium, firefox-esr and WebKitGTK (the
# MiniBrowser and WebKitWebDriver of webkit2gtk-driver, on a virtual
# display: xvfb, xauth); zip packs the release bundle.
# clang-14 with lld-14 builds Brackle.osm a second way for the toolchain
# checks of the linux32 tests (cmake/clang-mingw-i686.cmake); clang-14 also
# builds the fuzz targets.
packages=(
  cmake make g++ g++-multilib qemu-user
  g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
  googletest nlohmann-json3-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev lld-14
  emscripten node-acorn chromium firefox-esr webkit2gtk-driver xvfb xauth zip
)

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  if [[ "$status" != "installed" ]]; then
    missing+=("$pkg")
  fi
done

# The web page's build and browser tests need Node and npm (the editor
# component and esbuild come from npm, tools/brackle-web/package-lock.json;
# puppeteer-core and selenium-webdriver, tests/web/package-lock.json). A Node installed otherwise
# (with its own npm) is used as it is.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=()
if ((EUID != 0)); then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
