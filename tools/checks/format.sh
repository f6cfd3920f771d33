#!/usr/bin/env bash
# The layout of the C++ files, by clang-format 14 with the top-level
# .clang-format.
#   tools/checks/format.sh          lists every file whose layout differs, fails if any does
#   tools/checks/format.sh --fix    lays out every file (the only way the tree is reformatted)
set -euo pipefail
cd "$(dirname "$0")/../.."
clang_format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$clang_format" >/dev/null; then
  echo "format: $clang_format not found (Debian: clang-format-14; scripts/install-deps.sh installs it)" >&2
  exit 2
fi

mapfile -t files < <(bash tools/checks/cpp_files.sh)
if [[ "${1:-}" == "--fix" ]]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P 4 "$clang_format" -i
  echo "format: laid out ${#files[@]} files"
  # A layout that a second run would change again never settles: say where
  # (lay those lines out by hand between "// clang-format off" and
  # "// clang-format on", with a comment before them that says why).
  exec bash "$0"
elif [[ $# -gt 0 ]]; then
  echo "usage: tools/checks/format.sh [--fix]" >&2
  exit 2
fi

# A file is listed when its formatted text differs from what is on disk.
export clang_format
unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P 4 sh -c '
  for file; do "$clang_format" "$file" | cmp -s - "$file" || printf "%s\n" "$file"; done' sh | sort)
if [[ -n "$unformatted" ]]; then
  count=$(printf '%s\n' "$unformatted" | wc -l)
  echo "format: $count of ${#files[@]} files are not laid out as .clang-format says (tools/checks/format.sh --fix lays them out):" >&2
  printf '  %s\n' $unformatted >&2
  exit 1
fi
echo "format: all ${#files[@]} files laid out"
