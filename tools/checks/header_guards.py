#!/usr/bin/env python3
"""Header guards named after their paths.

Every header's guard is BRACKLE_ and its path from the top of the checkout,
upper case, with each character that is not a letter or a digit made "_":
lib/text/detail/number_read.h is guarded by BRACKLE_LIB_TEXT_DETAIL_NUMBER_READ_H.
The guard is the first #ifndef of the file, the #define right after it, and
(when it names the guard in a comment) the file's last #endif.

    tools/checks/header_guards.py          lists every header whose guard is wrong or missing; fails if any is
    tools/checks/header_guards.py --fix    renames the wrong guards (a missing guard is left to a person)
"""
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def expected_guard(path):
    return "BRACKLE_" + re.sub(r"[^A-Z0-9]", "_", path.upper())


def headers():
    listing = subprocess.run(["bash", os.path.join(ROOT, "tools", "checks", "cpp_files.sh")],
                             check=True, capture_output=True, text=True).stdout
    return [path for path in listing.splitlines() if path.endswith(".h")]


IFNDEF = re.compile(r"^#ifndef\s+(\w+)\s*$")
DEFINE = re.compile(r"^#define\s+(\w+)\s*$")
ENDIF = re.compile(r"^#endif\b(.*)$")


def find_guard(lines):
    """(index of #ifndef, index of #define, guard name), or None: the first
    directive of the file must be the #ifndef, with its #define next."""
    for index, line in enumerate(lines):
        if not line.startswith("#"):
            continue
        found = IFNDEF.match(line)
        if found and index + 1 < len(lines):
            defined = DEFINE.match(lines[index + 1])
            if defined and defined.group(1) == found.group(1):
                return index, index + 1, found.group(1)
        return None
    return None


def main(argv):
    fix = argv[1:] == ["--fix"]
    if argv[1:] and not fix:
        print("usage: tools/checks/header_guards.py [--fix]", file=sys.stderr)
        return 2
    wrong, missing, fixed = [], [], 0
    for path in headers():
        full = os.path.join(ROOT, path)
        with open(full, encoding="utf-8", newline="") as handle:
            text = handle.read()
        lines = text.split("\n")
        guard = find_guard(lines)
        if guard is None:
            missing.append(path)
            continue
        ifndef, define, name = guard
        want = expected_guard(path)
        if name == want:
            continue
        if not fix:
            wrong.append(f"{path}: {name}, should be {want}")
            continue
        lines[ifndef] = f"#ifndef {want}"
        lines[define] = f"#define {want}"
        for index in range(len(lines) - 1, define, -1):
            ended = ENDIF.match(lines[index])
            if ended:
                lines[index] = "#endif" + ended.group(1).replace(name, want)
                break
        with open(full, "w", encoding="utf-8", newline="") as handle:
            handle.write("\n".join(lines))
        fixed += 1
    for path in missing:
        print(f"header_guards: {path}: no guard (its first directive must be #ifndef {expected_guard(path)} "
              f"and #define it)", file=sys.stderr)
    for line in wrong:
        print(f"header_guards: {line}", file=sys.stderr)
    if fix:
        print(f"header_guards: renamed {fixed} guards")
    if wrong:
        print("header_guards: tools/checks/header_guards.py --fix renames them", file=sys.stderr)
    if wrong or missing:
        return 1
    if not fix:
        print(f"header_guards: every guard named after its path")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
