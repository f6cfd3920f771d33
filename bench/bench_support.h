// Shared pieces of the benchmarks: a simulated host wired to the module's
// globals, a heap-allocation counter, and the registry of comparisons that
// the ratio table prints at the end of a run.
#ifndef BRACKLE_BENCH_BENCH_SUPPORT_H
#define BRACKLE_BENCH_BENCH_SUPPORT_H

#include <cstdint>
#include <functional>
#include <string>

#include "sim/host.h"

namespace bench {

// A simulated host whose pointers the module's globals hold from its
// making, or its latest Activate, until another host's Activate or its end.
class WiredHost {
public:
    WiredHost();
    ~WiredHost();
    // Points the module's globals at this host again. Each benchmark's
    // world calls it before use: benchmarks run interleaved, and another
    // world's host may have been wired since.
    void Activate();
    sim::SimHost host;
};

// Heap allocations (global operator new) made by this process so far.
uint64_t HeapAllocations();
// Bytes the process has in use on the heap (global operator new) now, and
// the most it had since the last ResetHeapPeak.
long long HeapBytesInUse();
long long HeapPeakBytes();
void ResetHeapPeak();
// Host-allocator Alloc calls made on `host` so far.
long HostAllocations(sim::SimHost& host);

// One line of the ratio table: `measured` against `reference` (benchmark
// names), with the goal's limit. kind "within": ratio must be <= limit;
// kind "faster": reference/measured must be >= limit. A limit of 0 shows
// the ratio without a goal. Each time is divided by its units first (a
// whole run's time by its objects, say, for a cost per object).
struct Comparison {
    std::string label;
    std::string measured;
    std::string reference;
    double limit;
    bool faster;
    double measuredUnits = 1;
    double referenceUnits = 1;
};
void AddComparison(const Comparison& comparison);

// A line of the ratio table that is not a time: `ratio` is called once,
// after every benchmark ran, and must be <= limit. `unit` follows the
// figure and the limit ("x" for a ratio; " B" for a byte count, say).
struct ComputedRatio {
    std::string label;
    std::function<double()> ratio;
    double limit;
    std::string unit = "x";
};
void AddComputedRatio(ComputedRatio computed);

// An allocation probe: runs `operation` `repeat` times after one warm-up
// call and reports heap and host allocations per call in the table. With
// `zeroIsGoal` false the counts are shown without a goal (the process heap
// is shared with the simulated host, whose own allocations count too).
struct AllocationProbe {
    std::string label;
    std::function<void()> operation;
    std::function<long()> hostAllocations;
    bool zeroIsGoal = true;
};
void AddAllocationProbe(AllocationProbe probe);

}  // namespace bench

#endif
