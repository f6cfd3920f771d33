// brackle-sim at the size of a real mission: the cost per loaded object and
// per delivered message, and the peak memory per object, for missions of
// 1,000, 10,000 and 100,000 objects that each carry the difficulty script.
// The goal is that cost does not grow with the mission: each figure at
// 100,000 objects against the same figure at 1,000, measured in this run.
// The run is the tool's own: ReadMission, then RunMission with the built
// module loaded from its file, every event streamed to a printer that only
// counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench_support.h"
#include "mission_reader.h"
#include "runner.h"
#include "sim/host.h"
#include "timeline_output.h"

namespace {

constexpr int kSmall = 1000;
constexpr int kLarge = 100000;
constexpr int kEvents = 8;  // "Sim" to every object, starting and ending in turn

// A mission file of `objects` scripted objects and kEvents events, written
// once per size and removed when the program ends.
class MissionFile {
public:
    explicit MissionFile(int objects)
        : m_path(std::string(P_tmpdir) + "/brackle-scale-" + std::to_string(getpid()) + "-" +
                 std::to_string(objects) + ".json") {
        std::ofstream out(m_path, std::ios::binary);
        out << "{\n  \"quests\": { \"DebugDifficulty\": 1 },\n  \"objects\": [\n";
        for (int id = 1; id <= objects; ++id) {
            out << "    { \"id\": " << id << ", \"name\": \"Marker" << id
                << "\", \"scripts\": [\"KRDifficultyDebug\"] }" << (id < objects ? ",\n" : "\n");
        }
        out << "  ],\n  \"events\": [\n";
        for (int e = 0; e < kEvents; ++e) {
            out << "    { \"message\": \"Sim\", \"starting\": " << (e % 2 == 0 ? "true" : "false") << " }"
                << (e + 1 < kEvents ? ",\n" : "\n");
        }
        out << "  ]\n}\n";
    }
    ~MissionFile() { std::remove(m_path.c_str()); }
    MissionFile(const MissionFile&) = delete;
    MissionFile& operator=(const MissionFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& MissionPath(int objects) {
    static MissionFile small(kSmall), medium(10000), large(kLarge);
    return objects == kSmall ? small.Path() : objects == kLarge ? large.Path() : medium.Path();
}

class CountingPrinter : public brackle_sim::RunPrinter {
public:
    void Begin(const brackle_sim::Mission&, const brackle_sim::RunReport&) override {}
    void Take(const sim::TimelineEvent&) override { ++events; }
    void End(const brackle_sim::RunReport&, const sim::SimHost&) override {}
    long events = 0;
};

// Reads and runs the mission; returns the events printed.
long RunWholeMission(int objects) {
    CountingPrinter printer;
    sim::SimHost host;
    brackle_sim::Mission mission = brackle_sim::ReadMission(MissionPath(objects), host);
    brackle_sim::RunMission(mission, host, BRACKLE_MODULE_PATH, printer);
    host.timeline.StreamTo(nullptr);
    return printer.events;
}

void BM_Scale_LoadMission(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    MissionPath(objects);
    for (auto _ : state) {
        sim::SimHost host;
        benchmark::DoNotOptimize(brackle_sim::ReadMission(MissionPath(objects), host).scripts.size());
    }
}
BENCHMARK(BM_Scale_LoadMission)->Arg(kSmall)->Arg(10000)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// The whole run (module load, script creation, kEvents deliveries per
// object, release) after an untimed read.
void BM_Scale_RunMission(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CountingPrinter printer;
        sim::SimHost host;
        brackle_sim::Mission mission = brackle_sim::ReadMission(MissionPath(objects), host);
        state.ResumeTiming();
        brackle_sim::RunMission(mission, host, BRACKLE_MODULE_PATH, printer);
        host.timeline.StreamTo(nullptr);
    }
}
BENCHMARK(BM_Scale_RunMission)->Arg(kSmall)->Arg(10000)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// Peak bytes in use on the heap while one whole mission is read and run,
// per object.
double PeakBytesPerObject(int objects) {
    MissionPath(objects);
    bench::ResetHeapPeak();
    const long long before = bench::HeapBytesInUse();
    RunWholeMission(objects);
    return static_cast<double>(bench::HeapPeakBytes() - before) / objects;
}

const bool kRegistered = [] {
    const std::string small = std::to_string(kSmall);
    const std::string large = std::to_string(kLarge);
    bench::AddComparison({"load: per object, 100,000 vs 1,000 objects", "BM_Scale_LoadMission/" + large,
                          "BM_Scale_LoadMission/" + small, 1.5, false, kLarge, kSmall});
    bench::AddComparison({"run: per delivered message, 100,000 vs 1,000 objects", "BM_Scale_RunMission/" + large,
                          "BM_Scale_RunMission/" + small, 1.5, false, kLarge, kSmall});
    bench::AddComputedRatio({"run: peak heap bytes per object, 100,000 vs 1,000", [] {
                                 const double small = PeakBytesPerObject(kSmall);
                                 const double large = PeakBytesPerObject(kLarge);
                                 std::printf("(peak heap bytes per object: %.0f at 1,000, %.0f at 100,000)\n", small,
                                             large);
                                 return large / small;
                             },
                             1.5});
    return true;
}();

}  // namespace
