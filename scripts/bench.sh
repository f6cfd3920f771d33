#!/usr/bin/env bash
# Builds the optimised "bench" preset and runs the benchmarks, ending with a
# table of ratios (each module operation against its reference, measured in
# the same run) and allocation counts. Extra arguments go to the benchmark
# program, e.g. --benchmark_filter=Dispatch or --benchmark_min_time=1.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j 2 --target brackle_bench
# Three repetitions of each, interleaved at random; the ratio table takes
# the least time of each benchmark's repetitions.
exec build/bench/brackle_bench --benchmark_min_time=0.3 --benchmark_repetitions=3 \
    --benchmark_enable_random_interleaving=true "$@"
