#!/usr/bin/env bash
# Builds the fuzz preset (clang 14, libFuzzer, ASan+UBSan) and runs every
# fuzz target of tests/fuzz/ for a bounded time: fuzz.sh [SECONDS] [TARGET...]
# (default 60 s each, every target). Each run starts from the target's seed
# corpus in tests/fuzz/corpus/<target>/ and grows a working corpus under
# build/fuzz/corpus/<target>/ (not committed). An input that breaks a
# property or trips a sanitizer is saved to tests/fuzz/regressions/<target>/
# (commit it: the ordinary test build replays it) and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(note_grammar note_edit text_convert text_output multi_parm pe_reader)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 2

failed=()
for target in "${targets[@]}"; do
  seeds=tests/fuzz/corpus/$target
  work=build/fuzz/corpus/$target
  found=tests/fuzz/regressions/$target
  mkdir -p "$work" "$found"
  echo "== fuzz $target for ${seconds} s"
  log=build/fuzz/$target.log
  if build/fuzz/fuzz_"$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$found/" "$work" "$seeds" >"$log" 2>&1; then
    runs=$(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "== fuzz $target: ${runs:-?} executions, no finding"
  else
    failed+=("$target")
    tail -n 40 "$log"
    echo "== fuzz $target: FINDING saved under $found/" >&2
  fi
  # An empty regressions folder is not kept in the repository.
  rmdir "$found" 2>/dev/null || true
done
rmdir tests/fuzz/regressions 2>/dev/null || true

if ((${#failed[@]} > 0)); then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds} s without a finding"
