#!/usr/bin/env bash
# clang-tidy 14 over every C++ source of the project, with the checks of
# the top-level .clang-tidy, at zero findings (headers of the project are
# checked where the sources include them).
#   tools/checks/tidy.sh [file...]    all sources, or only those given; fails on any finding
# The compile commands come from the `checks` preset (configure only, in
# build/checks: clang 14, with the tests, benchmarks and fuzz targets), so
# a source added later is checked with no change here. BRACKLE_CHECK_JOBS
# (default 2) clang-tidy processes run at once.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
jobs=${BRACKLE_CHECK_JOBS:-2}
clang_tidy=${CLANG_TIDY:-clang-tidy-14}
if ! command -v "$clang_tidy" >/dev/null; then
  echo "tidy: $clang_tidy not found (Debian: clang-tidy-14; scripts/install-deps.sh installs it)" >&2
  exit 2
fi

# Configure again every time: a new source joins the compile commands.
# The sources the build writes (the guide's examples) are written first.
if ! configured=$(cmake --preset checks 2>&1) ||
   ! generated=$(cmake --build build/checks --target brackle_generated_sources 2>&1); then
  printf '%s\n' "${configured:-}" "${generated:-}" >&2
  echo "tidy: the checks preset does not configure" >&2
  exit 2
fi

if (($# > 0)); then
  files=("$@")
else
  mapfile -t files < <(python3 - "$root" <<'PY'
import json, os, sys
root = sys.argv[1]
entries = json.load(open(os.path.join(root, "build", "checks", "compile_commands.json")))
inside = {os.path.normpath(os.path.join(e["directory"], e["file"])) for e in entries}
build = os.path.join(root, "build") + os.sep
for path in sorted(inside):
    if path.startswith(root + os.sep) and not path.startswith(build):
        print(os.path.relpath(path, root))
PY
)
fi

# Findings in the project's own headers count; those under build/ (the
# guide's extracted examples) and outside the checkout do not.
folders=$(git ls-files | awk -F/ 'NF > 1 && $1 != "build" {print $1}' | sort -u | paste -sd'|')
header_filter="^${root}/(${folders})/"

start=$SECONDS
output=$(printf '%s\n' "${files[@]}" |
         xargs -P "$jobs" -n 4 "$clang_tidy" -p build/checks --quiet --header-filter="$header_filter" 2>/dev/null || true)
# A header's finding shows once per source that includes it: count it once.
findings=$(printf '%s\n' "$output" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' | sort -u || true)
if [[ -n "$findings" ]]; then
  count=$(printf '%s\n' "$findings" | wc -l)
  printf '%s\n' "$findings" | sed "s|^${root}/||" >&2
  echo "tidy: $count findings in ${#files[@]} sources ($((SECONDS - start)) s); fix them, or mark one taken by design with NOLINT(<check>) and its reason" >&2
  exit 1
fi
echo "tidy: no findings in ${#files[@]} sources ($((SECONDS - start)) s)"
