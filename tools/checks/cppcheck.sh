#!/usr/bin/env bash
# cppcheck 2.10 over every C++ source of the project (its warning, style,
# performance and portability checks), at zero findings; what it is told
# to leave is in tools/checks/cppcheck-suppressions.txt, each with a reason.
#   tools/checks/cppcheck.sh    fails on any finding, listing them
# The sources and their flags come from the `checks` preset's compile
# commands (build/checks, as tools/checks/tidy.sh uses them), each source
# once, so a source added later is checked with no change here.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
jobs=${BRACKLE_CHECK_JOBS:-2}
if ! command -v cppcheck >/dev/null; then
  echo "cppcheck: not found (Debian: cppcheck; scripts/install-deps.sh installs it)" >&2
  exit 2
fi

if ! configured=$(cmake --preset checks 2>&1) ||
   ! generated=$(cmake --build build/checks --target brackle_generated_sources 2>&1); then
  printf '%s\n' "${configured:-}" "${generated:-}" >&2
  echo "cppcheck: the checks preset does not configure" >&2
  exit 2
fi

# A source compiled into several targets is checked once, with the flags
# of its first target; the build's own folder is left out.
work=build/checks/cppcheck
mkdir -p "$work"
python3 - "$root" "$work/compile_commands.json" <<'PY'
import json, os, sys
root, out = sys.argv[1], sys.argv[2]
entries = json.load(open(os.path.join(root, "build", "checks", "compile_commands.json")))
kept = {}
for entry in entries:
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root + os.sep) and not path.startswith(os.path.join(root, "build") + os.sep):
        kept.setdefault(path, entry)
json.dump(list(kept.values()), open(out, "w"), indent=1)
PY

start=$SECONDS
findings=$(cppcheck --project="$work/compile_commands.json" -j "$jobs" --quiet --std=c++17 \
                    --library=googletest --enable=warning,style,performance,portability \
                    --suppressions-list=tools/checks/cppcheck-suppressions.txt -i build \
                    --template='{file}:{line}:{column}: {severity}: {message} [{id}]' 2>&1 | sort -u)
if [[ -n "$findings" ]]; then
  count=$(printf '%s\n' "$findings" | wc -l)
  printf '%s\n' "$findings" | sed "s|^${root}/||" >&2
  echo "cppcheck: $count findings ($((SECONDS - start)) s); fix them, or add the finding to tools/checks/cppcheck-suppressions.txt with its reason" >&2
  exit 1
fi
echo "cppcheck: no findings ($((SECONDS - start)) s)"
