// Parameter lookups against their reference: one search in a map keyed by
// the name, the least any cache could do. The module's lookup goes through
// the cache of an object whose own note is parsed already and, for an
// inherited value, through the host's ancestor query to the archetype.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include "bench_support.h"
#include "lib/nocase.h"
#include "lib/param_accessors.h"
#include "lib/param_cache.h"
#include "lib/param_cache_global.h"
#include "sim/services/property_manager.h"

namespace {

constexpr int kArchetype = -10;
constexpr int kObject = 5;

// An object with a note of its own and an archetype with another; both
// notes parsed once before measuring.
struct LookupWorld {
    LookupWorld() {
        sim::World& world = wired.host.world;
        world.Ensure(kArchetype).name = "Door";
        sim::WorldObject& object = world.Ensure(kObject);
        object.name = "FrontDoor";
        object.archetype = kArchetype;
        auto& notes = wired.host.Manager<sim::SimPropertyManager>()->DesignNote();
        notes.Write(kArchetype, std::string("delay=5s; sound=creak; locked=1; speed=2; range=10"));
        notes.Write(kObject, std::string("target=Lever1; count=3; msg='Hello; world'; flag; x=1"));
        InitParamCache();
        ParamGetInt(kObject, "count", 0);
        ParamGetInt(kObject, "speed", 0);
        reference = {{"target", "Lever1"}, {"count", "3"}, {"msg", "Hello; world"}, {"flag", ""}, {"x", "1"}};
    }
    ~LookupWorld() { ReleaseParamCache(); }
    bench::WiredHost wired;
    std::map<std::string, std::string, stringless_nocase> reference;
};

LookupWorld& World() {
    static LookupWorld world;
    return world;
}

void BM_ParamGetInt_OwnNote(benchmark::State& state) {
    World();
    for (auto _ : state) benchmark::DoNotOptimize(ParamGetInt(kObject, "count", 0));
}
BENCHMARK(BM_ParamGetInt_OwnNote);

void BM_ParamGetInt_Inherited(benchmark::State& state) {
    World();
    for (auto _ : state) benchmark::DoNotOptimize(ParamGetInt(kObject, "speed", 0));
}
BENCHMARK(BM_ParamGetInt_Inherited);

void BM_Reference_MapFindAndStrtol(benchmark::State& state) {
    LookupWorld& world = World();
    const char* name = "count";
    for (auto _ : state) {
        benchmark::DoNotOptimize(name);
        auto found = world.reference.find(name);
        benchmark::DoNotOptimize(std::strtol(found->second.c_str(), nullptr, 0));
    }
}
BENCHMARK(BM_Reference_MapFindAndStrtol);

const bool kRegistered = [] {
    bench::AddComparison({"cached parameter, own note vs map find + strtol", "BM_ParamGetInt_OwnNote",
                          "BM_Reference_MapFindAndStrtol", 4.0, false});
    bench::AddComparison({"cached parameter, from the archetype vs map find + strtol", "BM_ParamGetInt_Inherited",
                          "BM_Reference_MapFindAndStrtol", 0, false});
    bench::AddAllocationProbe({"cached parameter lookup (own note)", [] { ParamGetInt(kObject, "count", 0); },
                               [] { return bench::HostAllocations(World().wired.host); }});
    // No probe for an inherited value: the ancestor query that the host
    // hands out for it is the simulated host's own allocation, not the module's.
    return true;
}();

}  // namespace
