#!/usr/bin/env bash
# Lists the project's own C++ files (*.h, *.cpp), one a line, relative to
# the top of the checkout: every file git tracks or would track (so a file
# added but not yet committed is checked too), never what git ignores
# (build/, dist/). The format and header-guard checks read this list.
set -euo pipefail
cd "$(dirname "$0")/../.."
git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | sort -u | while read -r file; do
  [[ -f "$file" ]] && printf '%s\n' "$file"
done
