// brackle-sim at the size of a real mission: the cost per loaded object and
// per delivered message, and the peak memory per object, for missions of
// 1,000, 10,000 and 100,000 objects that each carry the difficulty script;
// and the cost of reading a chain of 10,000 archetypes and 100,000 link
// flavors, each with a link that carries data. The goal is that cost does
// not grow with the mission: each figure at the large size against the
// same figure at the small one, measured in this run. The peak heap per
// object also has a goal of its own: at most 600 bytes for an object that
// carries an id, a name and a script.
// The run is the tool's own: ReadMission, then RunMission with the built
// module loaded from its file, every event streamed to a printer that only
// counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "tools/brackle-sim/mission/mission_reader.h"
#include "tools/brackle-sim/run/runner.h"
#include "sim/host.h"
#include "tools/brackle-sim/output/timeline_output.h"

namespace {

constexpr int kSmall = 1000;
constexpr int kLarge = 100000;
constexpr int kEvents = 8;  // "Sim" to every object, starting and ending in turn

// A mission file written once and removed when the program ends.
class MissionFile {
public:
    MissionFile(const std::string& kind, int size, const std::function<void(std::ostream&, int)>& write)
        : m_path(std::string(P_tmpdir) + "/brackle-scale-" + std::to_string(getpid()) + "-" + kind + "-" +
                 std::to_string(size) + ".json") {
        std::ofstream out(m_path, std::ios::binary);
        write(out, size);
    }
    ~MissionFile() { std::remove(m_path.c_str()); }
    MissionFile(const MissionFile&) = delete;
    MissionFile& operator=(const MissionFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// `objects` scripted objects and kEvents events.
void WriteScriptedObjects(std::ostream& out, int objects) {
    out << "{\n  \"quests\": { \"DebugDifficulty\": 1 },\n  \"objects\": [\n";
    for (int id = 1; id <= objects; ++id) {
        out << "    { \"id\": " << id << ", \"name\": \"Marker" << id << "\", \"scripts\": [\"KRDifficultyDebug\"] }"
            << (id < objects ? ",\n" : "\n");
    }
    out << "  ],\n  \"events\": [\n";
    for (int e = 0; e < kEvents; ++e) {
        out << "    { \"message\": \"Sim\", \"starting\": " << (e % 2 == 0 ? "true" : "false") << " }"
            << (e + 1 < kEvents ? ",\n" : "\n");
    }
    out << "  ]\n}\n";
}

// `archetypes` archetypes in one chain, each (after the first) inheriting
// from the one before it, named; the deepest inheritance a mission can have.
void WriteArchetypeChain(std::ostream& out, int archetypes) {
    out << "{\n  \"objects\": [\n";
    for (int id = 1; id <= archetypes; ++id) {
        out << "    { \"id\": " << id << ", \"name\": \"Arch" << id << "\"";
        if (id > 1) out << ", \"archetype\": \"Arch" << id - 1 << "\"";
        out << " }" << (id < archetypes ? ",\n" : "\n");
    }
    out << "  ]\n}\n";
}

// `flavors` link flavors that carry text, and one link with data of each.
void WriteFlavors(std::ostream& out, int flavors) {
    out << "{\n  \"objects\": [ { \"id\": 1, \"name\": \"From\" }, { \"id\": 2, \"name\": \"To\" } ],\n";
    out << "  \"flavors\": {\n";
    for (int i = 1; i <= flavors; ++i) out << "    \"Flavor" << i << "\": \"text\"" << (i < flavors ? ",\n" : "\n");
    out << "  },\n  \"links\": [\n";
    for (int i = 1; i <= flavors; ++i) {
        out << "    { \"flavor\": \"Flavor" << i << "\", \"from\": \"From\", \"to\": \"To\", \"data\": \"x\" }"
            << (i < flavors ? ",\n" : "\n");
    }
    out << "  ]\n}\n";
}

using MissionWriter = void (*)(std::ostream&, int);

// The mission of `kind` with `size` elements, written by `write` on first
// use and removed when the program ends.
const std::string& MissionPath(const std::string& kind, int size, MissionWriter write) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<MissionFile>> files;
    std::unique_ptr<MissionFile>& file = files[{kind, size}];
    if (!file) file = std::make_unique<MissionFile>(kind, size, write);
    return file->Path();
}

const std::string& ObjectsMission(int objects) { return MissionPath("objects", objects, WriteScriptedObjects); }

class CountingPrinter : public brackle_sim::RunPrinter {
public:
    void Begin(const brackle_sim::Mission&, const brackle_sim::RunReport&) override {}
    void Take(const sim::TimelineEvent&) override { ++events; }
    void End(const brackle_sim::RunReport&, const sim::SimHost&) override {}
    long events = 0;
};

// Reading only, per shape of mission: its benchmark, the sizes read, and
// the row comparing the per-element cost at the largest and the smallest.
struct LoadShape {
    const char* benchmark;
    const char* kind;
    MissionWriter write;
    std::vector<int> sizes;  // the first and the last are compared
    const char* row;
};
const std::vector<LoadShape>& LoadShapes() {
    static const std::vector<LoadShape> shapes = {
        {"BM_Scale_LoadMission",
         "objects",
         WriteScriptedObjects,
         {kSmall, 10000, kLarge},
         "load: per object, 100,000 vs 1,000 objects"},
        {"BM_Scale_LoadArchetypes",
         "archetypes",
         WriteArchetypeChain,
         {100, 10000},
         "load: per archetype, chain of 10,000 vs of 100"},
        {"BM_Scale_LoadFlavors",
         "flavors",
         WriteFlavors,
         {1000, 100000},
         "load: per flavor and its link, 100,000 vs 1,000"},
    };
    return shapes;
}

const bool kLoadsRegistered = [] {
    for (const LoadShape& shape : LoadShapes()) {
        auto* registered = benchmark::RegisterBenchmark(shape.benchmark, [&shape](benchmark::State& state) {
            const std::string& path = MissionPath(shape.kind, static_cast<int>(state.range(0)), shape.write);
            for (auto _ : state) {
                sim::SimHost host;
                brackle_sim::ReadMission(path, host);
                benchmark::DoNotOptimize(host.world.objects.size());
            }
        });
        for (int size : shape.sizes) registered->Arg(size);
        registered->Unit(benchmark::kMillisecond);
        const std::string few = std::to_string(shape.sizes.front()), many = std::to_string(shape.sizes.back());
        bench::AddComparison({shape.row, std::string(shape.benchmark) + "/" + many,
                              std::string(shape.benchmark) + "/" + few, 1.5, false,
                              static_cast<double>(shape.sizes.back()), static_cast<double>(shape.sizes.front())});
    }
    return true;
}();

// The whole run (module load, script creation, kEvents deliveries per
// object, release) after an untimed read.
void BM_Scale_RunMission(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CountingPrinter printer;
        sim::SimHost host;
        brackle_sim::Mission mission = brackle_sim::ReadMission(ObjectsMission(objects), host);
        state.ResumeTiming();
        brackle_sim::RunMission(mission, host, BRACKLE_MODULE_PATH, printer);
        host.timeline.StreamTo(nullptr);
    }
}
BENCHMARK(BM_Scale_RunMission)->Arg(kSmall)->Arg(10000)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// Peak bytes in use on the heap while one whole mission is read and run,
// per object: after reading alone, and for the whole.
struct PeakBytes {
    double reading;
    double whole;
};
PeakBytes PeakBytesPerObject(int objects) {
    ObjectsMission(objects);
    bench::ResetHeapPeak();
    const long long before = bench::HeapBytesInUse();
    PeakBytes peak{};
    {
        CountingPrinter printer;
        sim::SimHost host;
        brackle_sim::Mission mission = brackle_sim::ReadMission(ObjectsMission(objects), host);
        peak.reading = static_cast<double>(bench::HeapPeakBytes() - before) / objects;
        brackle_sim::RunMission(mission, host, BRACKLE_MODULE_PATH, printer);
        host.timeline.StreamTo(nullptr);
    }
    peak.whole = static_cast<double>(bench::HeapPeakBytes() - before) / objects;
    return peak;
}

// Measured once, for the two rows that show it.
const PeakBytes& Peak(int objects) {
    static const PeakBytes small = PeakBytesPerObject(kSmall);
    static const PeakBytes large = PeakBytesPerObject(kLarge);
    return objects == kSmall ? small : large;
}

const bool kRegistered = [] {
    const std::string small = std::to_string(kSmall);
    const std::string large = std::to_string(kLarge);
    bench::AddComparison({"run: per delivered message, 100,000 vs 1,000 objects", "BM_Scale_RunMission/" + large,
                          "BM_Scale_RunMission/" + small, 1.5, false, kLarge, kSmall});
    bench::AddComputedRatio({"run: peak heap bytes per object, 100,000 vs 1,000",
                             [] {
                                 const PeakBytes& small = Peak(kSmall);
                                 const PeakBytes& large = Peak(kLarge);
                                 std::printf(
                                     "(peak heap bytes per object: %.0f at 1,000, %.0f at 100,000; "
                                     "after reading alone %.0f and %.0f)\n",
                                     small.whole, large.whole, small.reading, large.reading);
                                 return large.whole / small.whole;
                             },
                             1.5});
    bench::AddComputedRatio(
        {"run: peak heap bytes per object at 100,000 objects", [] { return Peak(kLarge).whole; }, 600, " B"});
    return true;
}();

}  // namespace
