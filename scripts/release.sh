#!/usr/bin/env bash
# Builds a release from a clean tree and writes dist/Brackle-<version>.zip
# (the version is project(Brackle VERSION ...) in CMakeLists.txt):
#   1. installs what is missing (scripts/install-deps.sh);
#   2. refuses uncommitted changes: a release is a commit;
#   3. exports that commit (git archive) into build/release-export/src, so no
#      build folder, untracked file or local change goes into the release;
#   4. builds the web page (the web preset) and the win32 and linux32
#      presets there and runs their tests;
#   5. packs the bundle (the release_bundle target of the win32 build,
#      cmake/release_bundle.cmake: Brackle.osm, the page brackle.html, the
#      designers' README.txt and guide) into dist/ of this checkout.
# It refuses a CHANGELOG.md whose "Unreleased" section still lists changes:
# they go under the version's heading first, so a bundle's changelog says
# what its DLL holds.
# Archive time stamps are the commit's time, so the same commit gives the
# same bundle.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

fail() {
  echo "release: $*" >&2
  exit 1
}

bash scripts/install-deps.sh

git rev-parse --verify -q HEAD >/dev/null || fail "not a git checkout with a commit: run it from a clone"
if [[ -n "$(git status --porcelain --untracked-files=no)" ]]; then
  git status --short --untracked-files=no >&2
  fail "uncommitted changes (above): commit or stash them; a release is built from a commit"
fi

version=$(sed -n 's/^project(Brackle VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || fail "no project(Brackle VERSION x.y.z ...) line in CMakeLists.txt"
commit=$(git rev-parse --short HEAD)

# What the bundle needs, checked before the long builds.
git cat-file -e HEAD:docs/designers.md 2>/dev/null ||
  fail "docs/designers.md (the designer's guide) is missing from commit $commit: the bundle needs it"
changelog=$(git show HEAD:CHANGELOG.md 2>/dev/null || true)
grep -q "^## \[$version\]" <<<"$changelog" ||
  fail "CHANGELOG.md has no section \"## [$version]\": describe the release there first"
unreleased=$(awk '/^## \[Unreleased\]/ { inside = 1; next } /^## / { inside = 0 } inside && /^[-*] / { n++ } END { print n + 0 }' <<<"$changelog")
((unreleased == 0)) ||
  fail "CHANGELOG.md lists $unreleased change(s) under \"Unreleased\": move them under \"## [$version]\" (or raise the version) first"
readme=$(git show HEAD:README.md)
grep -q "^Brackle is at version $version\. " <<<"$readme" ||
  fail "README.md does not say \"Brackle is at version $version.\" (section Version and release)"

echo "== release Brackle $version from commit $commit"
src=$root/build/release-export/src
rm -rf "$root/build/release-export"
mkdir -p "$src" "$root/dist"
git archive --format=tar HEAD | tar -x -C "$src"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH

cd "$src"
echo "== build web"
start=$SECONDS
cmake --preset web >/dev/null
cmake --build --preset web -j 2
echo "== web: $((SECONDS - start)) s"
for preset in win32 linux32; do
  echo "== build $preset"
  start=$SECONDS
  dist=()
  [[ $preset == win32 ]] && dist=(-DBRACKLE_DIST_DIR="$root/dist")
  cmake --preset "$preset" "${dist[@]}" >/dev/null
  cmake --build --preset "$preset" -j 2
  echo "== test $preset"
  ctest --preset "$preset" -j 2 || fail "tests of the $preset preset failed: no bundle written"
  echo "== $preset: $((SECONDS - start)) s"
done

echo "== bundle"
cmake --build --preset win32 --target release_bundle
zip=$root/dist/Brackle-$version.zip
[[ -f "$zip" ]] || fail "the release_bundle target did not write $zip"
echo "release: $zip"
cmake -E tar tf "$zip" | sed 's/^/  /'
cmake -E sha256sum "$zip"
