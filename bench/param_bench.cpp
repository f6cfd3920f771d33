// Design-note parameter reads: the cached read against a plain map lookup,
// against re-reading the note each time, through inheritance, at scale; and
// parsing against one pass over the same text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_support.h"
#include "host/engine_text.h"
#include "lib/notes/object_params.h"
#include "lib/notes/param_accessors.h"
#include "lib/notes/param_cache.h"
#include "lib/notes/param_cache_global.h"
#include "sim/managers/property_manager.h"
#include "sim/managers/trait_manager.h"

namespace {

// A reused object query, counted as a host counts references (an
// increment, no bookkeeping): owned by the trait manager below, handed out
// again once the module has released it.
class ReusedQuery : public IObjectQuery {
public:
    explicit ReusedQuery(std::vector<ReusedQuery*>& idle) : m_idle(idle) {}
    virtual ~ReusedQuery() = default;

    void Start(const std::vector<int>* objects) {
        m_objects = objects;
        m_index = 0;
    }
    tResult BRK_CALL QueryInterface(const GUID& iid, void** out) override {
        if (iid != IID_IUnknown) return kE_NOINTERFACE;
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return kS_OK;
    }
    tRefCount BRK_CALL AddRef() override { return static_cast<tRefCount>(++m_count); }
    tRefCount BRK_CALL Release() override {
        if (--m_count == 0) m_idle.push_back(this);  // never allocates: reserved for all
        return static_cast<tRefCount>(m_count);
    }
    int BRK_CALL Done() override { return m_index >= m_objects->size() ? 1 : 0; }
    int BRK_CALL Object() override { return m_index < m_objects->size() ? (*m_objects)[m_index] : 0; }
    tResult BRK_CALL Next() override {
        if (m_index < m_objects->size()) ++m_index;
        return kS_OK;
    }

private:
    std::vector<ReusedQuery*>& m_idle;
    const std::vector<int>* m_objects = nullptr;
    size_t m_index = 0;
    int m_count = 0;
};

// A trait manager whose inheritance the benchmark states (object -> the
// objects its ancestor query yields, in order) and whose queries are reused,
// so that the host allocates nothing per query: the allocation counts and
// times of a look-up over inheritance are then the module's own.
class StatedTraitManager : public sim::SimTraitManager {
public:
    explicit StatedTraitManager(sim::SimHost& host) : SimTraitManager(host) {}

    IObjectQuery* BRK_CALL Query(int obj, uint32_t type) override {
        auto found = ancestors.find(obj);
        if (type != kTraitQueryAncestors || found == ancestors.end()) return nullptr;
        if (m_idle.empty()) {
            m_all.push_back(std::make_unique<ReusedQuery>(m_idle));
            m_idle.reserve(m_all.size());  // a release never allocates
            m_idle.push_back(m_all.back().get());
        }
        ReusedQuery* query = m_idle.back();
        m_idle.pop_back();
        query->Start(&found->second);
        query->AddRef();
        return query;
    }

    std::unordered_map<int, std::vector<int>> ancestors;

private:
    std::vector<std::unique_ptr<ReusedQuery>> m_all;
    std::vector<ReusedQuery*> m_idle;
};

// Inheritance shapes for the growth rows, each from a first id up: a
// chain (each object inherits from the next) and a ladder of shared
// ancestors (the first object and, at every level, both objects inherit
// from both objects of the next level: 2^levels paths over 2*levels+1
// objects). The top holds "top". Returns the objects made.
int AddChain(StatedTraitManager& traits, sim::SimDesignNoteProperty& notes, sim::World& world, int first, int objects) {
    for (int id = first; id < first + objects; ++id) {
        world.Ensure(id);
        if (id + 1 < first + objects) traits.ancestors[id] = {id + 1};
    }
    notes.Write(first + objects - 1, std::string("top=1"));
    return objects;
}
int AddLadder(StatedTraitManager& traits, sim::SimDesignNoteProperty& notes, sim::World& world, int first, int levels) {
    // Level L (1..levels) holds first+2L-1 and first+2L.
    world.Ensure(first);
    traits.ancestors[first] = {first + 1, first + 2};
    for (int level = 1; level <= levels; ++level) {
        for (int id : {first + 2 * level - 1, first + 2 * level}) {
            world.Ensure(id);
            if (level < levels) traits.ancestors[id] = {first + 2 * level + 1, first + 2 * level + 2};
        }
    }
    notes.Write(first + 2 * levels, std::string("top=1"));
    return 2 * levels + 1;
}

constexpr int kDeepChain = 2000001;
constexpr int kDeepChainObjects = 20000;
constexpr int kShortChain = 3000001;
constexpr int kShortChainObjects = 100;
constexpr int kLadder = 4000001;
constexpr int kLadderLevels = 30;
constexpr int kLadderObjects = 2 * kLadderLevels + 1;
constexpr int kLadderChain = 5000001;  // a chain of as many objects as the ladder

// A note of `entries` entries "p0=0;p1=1;...", the read name among them.
std::string NoteOf(int entries) {
    std::string note;
    for (int i = 0; i < entries; ++i) note += "p" + std::to_string(i) + "=" + std::to_string(i) + ";";
    return note;
}

constexpr int kNoteEntries = 10;
const char* const kReadName = "P7";  // case differs from the note's "p7"

// A host with the cache built and `objects` objects carrying a ten-entry
// note, each read once so that its map is cached; objects 1..3 form a
// three-level inheritance chain whose root alone holds "depth".
class ParamWorld {
public:
    explicit ParamWorld(int objects) {
        sim::SimDesignNoteProperty& notes = wired.host.Manager<sim::SimPropertyManager>()->DesignNote();
        StatedTraitManager& traits = wired.host.InstallManager<StatedTraitManager>(IID_ITraitManager);
        const std::string note = NoteOf(kNoteEntries);
        for (int id = 1; id <= objects; ++id) {
            wired.host.world.Ensure(id);
            notes.Write(id, note);
        }
        // 1000001 <- 1000002 <- 1000003: "depth" lives on the root only.
        for (int level = 0; level < 3; ++level) {
            sim::WorldObject& object = wired.host.world.Ensure(kChainRoot + level);
            object.archetype = level == 0 ? 0 : kChainRoot + level - 1;
            if (level > 0) traits.ancestors[kChainRoot + level] = {kChainRoot + level - 1};
            notes.Write(kChainRoot + level, level == 0 ? note + "depth=3;" : note);
        }
        AddChain(traits, notes, wired.host.world, kDeepChain, kDeepChainObjects);
        AddChain(traits, notes, wired.host.world, kShortChain, kShortChainObjects);
        AddLadder(traits, notes, wired.host.world, kLadder, kLadderLevels);
        AddChain(traits, notes, wired.host.world, kLadderChain, kLadderObjects);
        InitParamCache();
        for (int id = 1; id <= objects; ++id) ParamGetInt(id, kReadName, -1);
        ParamGetInt(kChainRoot + 2, "depth", -1);
        // A fixed, scattered order of objects to read, the same for every size.
        uint32_t state = 12345;
        for (int i = 0; i < 4096; ++i) {
            state = state * 1664525u + 1013904223u;
            readOrder.push_back(1 + static_cast<int>((state >> 8) % static_cast<uint32_t>(objects)));
        }
    }
    ~ParamWorld() { ReleaseParamCache(); }

    static constexpr int kChainRoot = 1000001;
    bench::WiredHost wired;
    std::vector<int> readOrder;
};

// One world at a time: the module's cache is a single global.
ParamWorld& WorldOf(int objects) {
    static std::unique_ptr<ParamWorld> world;
    static int size = 0;
    if (!world || size != objects) {
        world.reset();
        world = std::make_unique<ParamWorld>(objects);
        size = objects;
    }
    world->wired.Activate();
    return *world;
}

void BM_ParamGetInt_Cached(benchmark::State& state) {
    ParamWorld& world = WorldOf(100);
    for (auto _ : state) benchmark::DoNotOptimize(ParamGetInt(1, kReadName, -1));
    static_cast<void>(world);
}
BENCHMARK(BM_ParamGetInt_Cached);

void BM_ParamGetInt_ThreeLevelsUp(benchmark::State& state) {
    WorldOf(100);
    for (auto _ : state) benchmark::DoNotOptimize(ParamGetInt(ParamWorld::kChainRoot + 2, "depth", -1));
}
BENCHMARK(BM_ParamGetInt_ThreeLevelsUp);

// One look-up that walks a whole inheritance shape: to the value at the top
// of a chain, and for a name nobody has on the ladder and on its chain (the
// whole ladder is walked, every shared ancestor met twice).
struct ShapeLookup {
    const char* label;  // the benchmark's name, or the allocation probe's
    int obj;
    const char* name;
};
const ShapeLookup kShapeLookups[] = {
    {"BM_Lookup_DeepChain", kDeepChain, "top"},
    {"BM_Lookup_ShortChain", kShortChain, "top"},
    {"BM_Lookup_Ladder", kLadder, "absent"},
    {"BM_Lookup_LadderSizedChain", kLadderChain, "absent"},
};
const bool kShapeLookupsRegistered = [] {
    for (const ShapeLookup& lookup : kShapeLookups) {
        benchmark::RegisterBenchmark(lookup.label, [lookup](benchmark::State& state) {
            WorldOf(100);
            for (auto _ : state) benchmark::DoNotOptimize(ParamGetInt(lookup.obj, lookup.name, -1));
        });
    }
    return true;
}();

struct NoCaseStringLess {
    bool operator()(const std::string& a, const std::string& b) const { return StrCmpNoCase(a.c_str(), b.c_str()) < 0; }
};

void BM_Reference_MapLookupAndStrtol(benchmark::State& state) {
    std::map<std::string, std::string, NoCaseStringLess> note;
    for (int i = 0; i < kNoteEntries; ++i) note["p" + std::to_string(i)] = std::to_string(i);
    const std::string name = kReadName;
    for (auto _ : state) {
        auto found = note.find(name);
        benchmark::DoNotOptimize(found == note.end() ? -1 : std::strtol(found->second.c_str(), nullptr, 0));
    }
}
BENCHMARK(BM_Reference_MapLookupAndStrtol);

void BM_Reference_MapLookupAndStrtol_ThreeLevels(benchmark::State& state) {
    // The same answer found by looking in three objects' maps in turn.
    std::map<std::string, std::string, NoCaseStringLess> levels[3];
    for (auto& level : levels) {
        for (int i = 0; i < kNoteEntries; ++i) level["p" + std::to_string(i)] = std::to_string(i);
    }
    levels[2]["depth"] = "3";
    const std::string name = "depth";
    for (auto _ : state) {
        long value = -1;
        for (auto& level : levels) {
            auto found = level.find(name);
            if (found != level.end()) {
                value = std::strtol(found->second.c_str(), nullptr, 0);
                break;
            }
        }
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_Reference_MapLookupAndStrtol_ThreeLevels);

void BM_GetObjectParamInt_Uncached(benchmark::State& state) {
    WorldOf(100);
    for (auto _ : state) benchmark::DoNotOptimize(GetObjectParamInt(1, kReadName));
}
BENCHMARK(BM_GetObjectParamInt_Uncached);

// The same object read while N objects are cached: how the lookup scales
// with the cache's size.
void BM_ParamGetInt_AtScale(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    WorldOf(objects);
    const int middle = objects / 2;
    for (auto _ : state) benchmark::DoNotOptimize(ParamGetInt(middle, kReadName, -1));
}
BENCHMARK(BM_ParamGetInt_AtScale)->Arg(100)->Arg(10000)->Arg(100000);

// Scattered objects read in turn: adds the memory hierarchy's cost of a
// cache larger than the processor's caches (no goal: any container pays it).
void BM_ParamGetInt_AtScaleScattered(benchmark::State& state) {
    ParamWorld& world = WorldOf(static_cast<int>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParamGetInt(world.readOrder[next], kReadName, -1));
        next = (next + 1) & 4095;
    }
}
BENCHMARK(BM_ParamGetInt_AtScaleScattered)->Arg(100)->Arg(10000)->Arg(100000);

void BM_Parse(benchmark::State& state) {
    WorldOf(100);
    const std::string note = NoteOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tParamMap map;
        g_pParamCache->Parse(map, note.c_str());
        benchmark::DoNotOptimize(map.Size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * note.size()));
}
BENCHMARK(BM_Parse)->Arg(1)->Arg(10)->Arg(100);

void BM_Reference_OnePass(benchmark::State& state) {
    const std::string note = NoteOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const char* text = note.c_str();
        benchmark::DoNotOptimize(text);
        size_t separators = 0;
        for (const char* at = std::strchr(text, ';'); at != nullptr; at = std::strchr(at + 1, ';')) ++separators;
        benchmark::DoNotOptimize(separators + std::strlen(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * note.size()));
}
BENCHMARK(BM_Reference_OnePass)->Arg(1)->Arg(10)->Arg(100);

const bool kRegistered = [] {
    bench::AddComparison({"cached ParamGetInt vs nocase std::map + strtol", "BM_ParamGetInt_Cached",
                          "BM_Reference_MapLookupAndStrtol", 3.0, false});
    // Each level up is also a host ancestor query (reused by this host, so
    // it costs calls, not allocations), which the reference does not pay.
    bench::AddComparison({"cached ParamGetInt three levels up vs three map lookups", "BM_ParamGetInt_ThreeLevelsUp",
                          "BM_Reference_MapLookupAndStrtol_ThreeLevels", 3.0, false});
    // Growth of a look-up over inheritance: per object on a 20,000-deep
    // chain against a 100-deep one, and a ladder of 30 levels of shared
    // ancestors (2^30 paths) against a chain of as many objects.
    bench::AddComparison({"look-up per object, 20000-deep vs 100-deep chain", "BM_Lookup_DeepChain",
                          "BM_Lookup_ShortChain", 3.0, false, kDeepChainObjects, kShortChainObjects});
    bench::AddComparison({"look-up, 30-level shared ladder vs chain of 61 objects", "BM_Lookup_Ladder",
                          "BM_Lookup_LadderSizedChain", 3.0, false});
    bench::AddComparison({"cached ParamGetInt vs GetObjectParamInt (note re-read)", "BM_ParamGetInt_Cached",
                          "BM_GetObjectParamInt_Uncached", 10.0, true});
    bench::AddComparison({"cached read, 100000 vs 100 cached objects", "BM_ParamGetInt_AtScale/100000",
                          "BM_ParamGetInt_AtScale/100", 2.0, false});
    bench::AddComparison({"cached read, 10000 vs 100 cached objects", "BM_ParamGetInt_AtScale/10000",
                          "BM_ParamGetInt_AtScale/100", 2.0, false});
    bench::AddComparison({"scattered reads, 100000 vs 100 cached objects", "BM_ParamGetInt_AtScaleScattered/100000",
                          "BM_ParamGetInt_AtScaleScattered/100", 0, false});
    for (const char* entries : {"1", "10", "100"}) {
        bench::AddComparison({std::string("Parse of ") + entries + " entries vs one pass over the text",
                              std::string("BM_Parse/") + entries, std::string("BM_Reference_OnePass/") + entries, 0,
                              false});
    }
    // Each operation names its world first: the benchmark run last may
    // have left another, and making one must not count as the read's. The
    // heap is shared with the host, whose queries are reused here.
    const ShapeLookup probed[] = {
        {"cached ParamGetInt", 1, kReadName},
        {"cached ParamGetInt three levels up", ParamWorld::kChainRoot + 2, "depth"},
        {"look-up over a 20000-deep chain", kDeepChain, "top"},
        {"look-up over a 30-level shared ladder", kLadder, "absent"},
    };
    for (const ShapeLookup& read : probed) {
        bench::AddAllocationProbe({read.label,
                                   [read] {
                                       WorldOf(100);
                                       ParamGetInt(read.obj, read.name, -1);
                                   },
                                   [] { return bench::HostAllocations(WorldOf(100).wired.host); }});
    }
    return true;
}();

}  // namespace
