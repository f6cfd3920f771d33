// Runs every benchmark, then prints the ratio table: each module operation
// against its reference from the same run, the goal, and the allocation
// counts per operation.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <new>
#include <vector>

#include "bench_support.h"
#include "host/host_globals.h"
#include "sim/core_objects.h"

namespace {

// Constant initialization sets these counters before any constructor runs, which matters because
// the replaced operator new below already counts allocations made during static initialization.
std::atomic<uint64_t> g_heapAllocations{0};
std::atomic<long long> g_heapBytes{0};
std::atomic<long long> g_heapPeak{0};

// Adds a signed change and raises the peak if the new total exceeds it. A failed exchange reloads
// peak, so the loop ends once this thread has stored its total or another has stored one at least
// as high. With a peak of 100, a total of 120 is stored and a total of 90 leaves it alone.
void CountBytes(long long delta) {
    const long long now = g_heapBytes += delta;
    long long peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
}

// The registries are function-local statics because benchmark files add to them from their own
// static initializers, whose order across files is unspecified. The first call builds the vector,
// whichever file makes it.
std::vector<bench::Comparison>& Comparisons() {
    static std::vector<bench::Comparison> comparisons;
    return comparisons;
}

std::vector<bench::ComputedRatio>& ComputedRatios() {
    static std::vector<bench::ComputedRatio> computed;
    return computed;
}

std::vector<bench::AllocationProbe>& Probes() {
    static std::vector<bench::AllocationProbe> probes;
    return probes;
}

// Keeps each benchmark's time per iteration (ns) beside the usual output:
// with repetitions, the least of them. On a shared or virtual machine
// other work only ever adds time, so the least repetition is the one that
// measures the code; repetitions interleaved at random spread a slow spell
// over every benchmark instead of one.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Skips aggregate rows such as mean and median, which would otherwise compete with
            // real repetitions for the minimum.
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
            benchmark::BenchmarkName name = run.run_name;
            // Drops the repetition suffix, so the key equals the plain benchmark name that a
            // Comparison gives, with its argument kept, as in "BM_Parse/10".
            name.repetitions.clear();
            // CPU time: other work on a shared machine inflates wall time unevenly.
            const double ns = run.GetAdjustedCPUTime();
            // emplace leaves an existing entry alone, so the next line lowers it only for a faster
            // repetition: 12, 10, 11 ends as 10.
            auto known = nsPerIteration.emplace(name.str(), ns);
            if (!known.second && ns < known.first->second) known.first->second = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nsPerIteration;
};

}  // namespace

void* operator new(std::size_t size) {
    // Counted before malloc, so an attempt that fails is counted too.
    ++g_heapAllocations;
    // malloc(0) may return null, which would look like exhaustion here, so a zero size asks for
    // one byte.
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        // Counts the block's usable size, not the requested one, because delete can ask for that
        // same figure again and the two cancel exactly.
        CountBytes(static_cast<long long>(malloc_usable_size(block)));
        return block;
    }
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    // The size must be read before free, while the block is still valid.
    if (block != nullptr) CountBytes(-static_cast<long long>(malloc_usable_size(block)));
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace bench {

WiredHost::WiredHost() { Activate(); }

void WiredHost::Activate() {
    g_pScriptManager = host.ScriptManager();
    g_pMalloc = host.Malloc();
    g_pfnMPrintf = nullptr;
}

WiredHost::~WiredHost() {
    // Only the host still wired may clear the globals; otherwise destroying an older one would
    // unwire its successor. The host member outlives this body, so the globals never point at a
    // destroyed host.
    if (g_pScriptManager != host.ScriptManager()) return;  // another host is wired
    g_pScriptManager = nullptr;
    g_pMalloc = nullptr;
}

uint64_t HeapAllocations() { return g_heapAllocations.load(); }

long long HeapBytesInUse() { return g_heapBytes.load(); }
long long HeapPeakBytes() { return g_heapPeak.load(); }
void ResetHeapPeak() { g_heapPeak = g_heapBytes.load(); }

void AddComputedRatio(ComputedRatio computed) { ComputedRatios().push_back(std::move(computed)); }

long HostAllocations(sim::SimHost& host) { return static_cast<sim::SimMalloc*>(host.Malloc())->AllocCalls(); }

void AddComparison(const Comparison& comparison) { Comparisons().push_back(comparison); }

void AddAllocationProbe(AllocationProbe probe) { Probes().push_back(std::move(probe)); }

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so whatever is left is an error and
    // nothing runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    int missed = 0;
    std::printf("\n%-58s %10s %14s  %s\n", "comparison", "ratio", "goal", "");
    for (const bench::Comparison& c : Comparisons()) {
        auto measured = reporter.nsPerIteration.find(c.measured);
        auto reference = reporter.nsPerIteration.find(c.reference);
        // A filter can leave either benchmark without a time; the row is then dropped and does not
        // count as missed.
        if (measured == reporter.nsPerIteration.end() || reference == reporter.nsPerIteration.end()) continue;
        const double measuredNs = measured->second / c.measuredUnits;
        const double referenceNs = reference->second / c.referenceUnits;
        // The division is turned round for "faster" goals so that a larger figure is better: 10 ns
        // measured against 200 ns gives 20x. Otherwise 30 ns against 10 ns gives 3x, and smaller
        // is better.
        const double ratio = c.faster ? referenceNs / measuredNs : measuredNs / referenceNs;
        const bool hasGoal = c.limit > 0;
        const bool met = !hasGoal || (c.faster ? ratio >= c.limit : ratio <= c.limit);
        if (!met) ++missed;
        char goal[32] = "(no goal)";
        if (hasGoal) std::snprintf(goal, sizeof goal, c.faster ? ">= %.0fx faster" : "<= %.1fx", c.limit);
        std::printf("%-58s %9.2fx %14s  %s\n", c.label.c_str(), ratio, goal, !hasGoal ? "" : met ? "met" : "MISSED");
    }

    for (const bench::ComputedRatio& c : ComputedRatios()) {
        const double ratio = c.ratio();
        const bool met = ratio <= c.limit;
        if (!met) ++missed;
        char goal[32], figure[32];
        // Ratios print with decimals, other units as whole numbers: a limit of 2 with "x" shows
        // "<= 2.0x", and 64 with " B" shows "<= 64 B".
        const bool isRatio = c.unit == "x";
        std::snprintf(goal, sizeof goal, isRatio ? "<= %.1f%s" : "<= %.0f%s", c.limit, c.unit.c_str());
        std::snprintf(figure, sizeof figure, isRatio ? "%.2f%s" : "%.0f%s", ratio, c.unit.c_str());
        std::printf("%-58s %10s %14s  %s\n", c.label.c_str(), figure, goal, met ? "met" : "MISSED");
    }

    constexpr int kRepeat = 1000;
    std::printf("\n%-58s %10s %14s\n", "allocations per operation", "heap", "host");
    for (const bench::AllocationProbe& probe : Probes()) {
        // The warm-up also builds any function-local world the operation uses, so that its
        // construction stays out of the counts.
        probe.operation();  // warm-up: first use may fill caches
        const uint64_t heapBefore = bench::HeapAllocations();
        const long hostBefore = probe.hostAllocations();
        for (int i = 0; i < kRepeat; ++i) probe.operation();
        const double heap = static_cast<double>(bench::HeapAllocations() - heapBefore) / kRepeat;
        const double hostAllocs = static_cast<double>(probe.hostAllocations() - hostBefore) / kRepeat;
        // Tests the unrounded averages: one allocation in 1000 calls is 0.001, which prints as
        // 0.00 but still misses the goal.
        const bool met = heap == 0.0 && hostAllocs == 0.0;
        if (probe.zeroIsGoal && !met) ++missed;
        std::printf("%-58s %10.2f %14.2f  %s\n", probe.label.c_str(), heap, hostAllocs,
                    !probe.zeroIsGoal ? "(no goal)"
                    : met             ? "met"
                                      : "MISSED");
    }
    std::printf("\n%s\n", missed == 0 ? "all goals met" : "some goals missed");
    // Missed goals appear only in the text; the exit status stays 0.
    return 0;
}
