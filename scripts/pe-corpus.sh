#!/usr/bin/env bash
# Gives the simulated host's PE loader real Windows files that nobody here
# wrote, none of them a script module: the PE files of Debian packages (the
# mingw-w64 i686 GCC runtimes of both thread flavours, the mingw-w64 i686
# development files, zlib for mingw-w64, NSIS and its plug-ins), downloaded
# with apt-get download (not installed) and unpacked into a temporary
# folder. Every file that begins with "MZ" is run through
#   qemu-i386 build/linux32/brackle-sim examples/difficulty-hard.json --module FILE
# and must be refused: exit status 2 and exactly one line on standard error.
# Prints a line for each file that is not, a tally of the reasons, and exits
# 1 when any file gave another outcome. Needs the network and a linux32 build
# (scripts/build-all.sh linux32); not part of scripts/test.sh.
# Usage: scripts/pe-corpus.sh [PACKAGE...]   (default: the list below)
set -euo pipefail
cd "$(dirname "$0")/.."

sim=build/linux32/brackle-sim
mission=examples/difficulty-hard.json
packages=("$@")
if ((${#packages[@]} == 0)); then
  packages=(gcc-mingw-w64-i686-win32-runtime gcc-mingw-w64-i686-posix-runtime mingw-w64-i686-dev
            libz-mingw-w64 nsis nsis-common)
fi
if [[ ! -x $sim ]]; then
  echo "pe-corpus: $sim is missing: build it first (scripts/build-all.sh linux32)" >&2
  exit 2
fi
emulator=()
if command -v qemu-i386 >/dev/null; then emulator=(qemu-i386); fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# As root, apt-get warns that its own user cannot write here; that is all.
(cd "$work" && apt-get download "${packages[@]}" >/dev/null 2> >(grep -v '^W: Download is performed unsandboxed' >&2))
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/root"; done

# One file: "ok <first words of the reason>" or "BAD <what happened>".
check_one() {
  local file=$1 status=0 lines
  "${emulator[@]}" "$sim" "$mission" --module "$file" >"$file.out" 2>"$file.err" </dev/null || status=$?
  lines=$(wc -l <"$file.err")
  if [[ $status == 2 && $lines == 1 ]]; then
    # The reason without the path, cut before what names one file's details.
    sed -e "s|^brackle-sim: $file: cannot load the module: ||" -e 's/ *[(:;].*//' -e 's/^/ok /' "$file.err"
  else
    echo "BAD exit $status, $lines lines on stderr: ${file#"$work/root"}: $(head -c 300 "$file.err" | tr '\n' '|')"
  fi
  rm -f "$file.out" "$file.err"
}
export -f check_one
export sim mission work
export emulator_word="${emulator[*]}"

find "$work/root" -type f -print0 | xargs -0 -r sh -c \
  'for f; do if [ "$(head -c 2 "$f")" = MZ ]; then printf "%s\0" "$f"; fi; done' sh >"$work/files"
total=$(tr -cd '\0' <"$work/files" | wc -c)
xargs -0 -r -n 1 -P 3 bash -c 'emulator=($emulator_word); check_one "$1"' bash <"$work/files" >"$work/results"

grep '^BAD ' "$work/results" || true
echo "pe-corpus: $total PE files from ${#packages[@]} packages; refused with one line and exit 2:"
grep '^ok ' "$work/results" | sed 's/^ok //' | sort | uniq -c | sort -rn
bad=$(grep -c '^BAD ' "$work/results" || true)
echo "pe-corpus: $((total - bad)) of $total refused as they should be, $bad not"
((bad == 0))
