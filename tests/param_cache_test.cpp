// The parameter cache: lookup through the inheritance, hiding marks, what is
// kept, the host's listeners, and construction and destruction against the
// host (references and listeners given back on every path).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/exceptions.h"
#include "lib/notes/param_cache.h"
#include "lib/notes/param_cache_global.h"
#include "sim/object_model.h"
#include "tests/support/note_world.h"

namespace {

class ParamCacheTest : public NoteWorldTest {
protected:
    cParamCache& Cache() {
        if (g_pParamCache == nullptr) InitParamCache();
        return *g_pParamCache;
    }
    std::optional<std::string> Get(int obj, const char* name) { return Text(Cache().Retrieve(obj, name)); }
};

TEST_F(ParamCacheTest, OwnNoteFirstThenAncestorsDepthFirst) {
    // 1 <- archetype 10 (note) <- archetype 100 (note); 1 also has metaproperty 20.
    AddObject(100, "Root");
    AddObject(10, "Arch", 100);
    AddObject(20, "Meta");
    AddObject(1, "Thing", 10, {20});
    SetNote(1, "own=1");
    SetNote(10, "arch=10;shared=arch");
    SetNote(100, "root=100;deep=root");
    SetNote(20, "shared=meta;deep=meta");

    EXPECT_EQ(Get(1, "own"), "1");
    EXPECT_EQ(Get(1, "arch"), "10");
    EXPECT_EQ(Get(1, "root"), "100");
    // The metaproperty (most recently added first) comes before the archetype.
    EXPECT_EQ(Get(1, "shared"), "meta");
    EXPECT_EQ(Get(1, "deep"), "meta");
    EXPECT_EQ(Get(1, "SHARED"), "meta");
    EXPECT_EQ(Get(1, "none"), std::nullopt);
    // Only the own note counts for RetrieveSingle.
    EXPECT_EQ(Text(Cache().RetrieveSingle(1, "own")), "1");
    EXPECT_EQ(Text(Cache().RetrieveSingle(1, "arch")), std::nullopt);
}

TEST_F(ParamCacheTest, AnAncestorsAncestorsComeBeforeTheNextAncestor) {
    // 1 inherits from metaproperty 20 (whose archetype 200 has x) and from
    // archetype 10 (which has x too): depth first, 200's x wins.
    AddObject(200, "MetaRoot");
    AddObject(20, "Meta", 200);
    AddObject(10, "Arch");
    AddObject(1, "Thing", 10, {20});
    SetNote(200, "x=deep");
    SetNote(10, "x=arch");
    EXPECT_EQ(Get(1, "x"), "deep");
    SetNote(20, "x=meta");
    EXPECT_EQ(Get(1, "x"), "meta");
}

TEST_F(ParamCacheTest, HidingMarksEndOnlyTheirBranch) {
    AddObject(10, "Arch");
    AddObject(20, "Meta");
    AddObject(30, "Other");
    AddObject(1, "Thing", 10, {20});
    AddObject(2, "Thing2", 30, {20});
    SetNote(10, "a=!");
    SetNote(20, "a=5");
    SetNote(30, "a=6;b=!");
    AddObject(3, "Hider", 30);
    SetNote(3, "a=!");

    // Archetype hides, metaproperty gives: 5 whichever comes first.
    EXPECT_EQ(Get(1, "a"), "5");
    host.world.Find(1)->metaProperties.clear();
    EXPECT_EQ(Get(1, "a"), std::nullopt);
    // An own hiding mark hides everything inherited.
    EXPECT_EQ(Get(3, "a"), std::nullopt);
    EXPECT_EQ(Get(2, "b"), std::nullopt);
    EXPECT_FALSE(Cache().RetrieveSingle(3, "a"));
}

TEST_F(ParamCacheTest, HidingMarkOnArchetypeLosesToLaterMetaproperty) {
    // The query yields metaproperties first; put the hiding mark on the
    // metaproperty to check the other order as well.
    AddObject(10, "Arch");
    AddObject(20, "Meta");
    AddObject(1, "Thing", 10, {20});
    SetNote(20, "a=!");
    SetNote(10, "a=5");
    EXPECT_EQ(Get(1, "a"), "5");
}

// The look-up over inheritance as plainly stated: own note, then each
// ancestor's whole branch in the host's order, first value wins, a hiding
// mark ends its own branch. Recursive and without memory, so only for the
// small worlds below.
std::optional<std::string> ReferenceLookup(const sim::World& world, int obj, const std::string& name) {
    const sim::WorldObject* object = world.Find(obj);
    if (object != nullptr) {
        auto note = object->properties.find("DesignNote");
        if (note != object->properties.end()) {
            tParamMap map;
            g_pParamCache->Parse(map, note->second.text.c_str());
            if (const tParamMap::sEntry* entry = map.Find(name)) {
                return entry->value ? std::optional<std::string>(entry->value) : std::nullopt;
            }
        }
    }
    for (int ancestor : sim::DirectAncestors(world, obj)) {
        if (auto value = ReferenceLookup(world, ancestor, name)) return value;
    }
    return std::nullopt;
}

// A ladder of shared ancestors: the bottom object `base` inherits from two
// parents, and at every level both parents inherit from the same two of the
// next level (archetype base+2i+1, metaproperty base+2i+2 for level i).
// Returns the objects of the top level.
std::pair<int, int> BuildLadder(sim::World& world, int base, int levels) {
    for (int level = levels; level >= 0; --level) {
        const int left = base + 2 * level - 1;
        const int right = base + 2 * level;
        const int nextLeft = base + 2 * level + 1;
        const int nextRight = base + 2 * level + 2;
        for (int obj : level == 0 ? std::vector<int>{base} : std::vector<int>{left, right}) {
            sim::WorldObject& object = world.Ensure(obj);
            object.archetype = level < levels ? nextLeft : 0;
            object.metaProperties = level < levels ? std::vector<int>{nextRight} : std::vector<int>{};
        }
    }
    return {base + 2 * levels - 1, base + 2 * levels};
}

TEST_F(ParamCacheTest, SharedAncestorsGiveTheWinnerOfTheDepthFirstOrder) {
    // A diamond: 1 inherits from meta 20 and archetype 10; both inherit
    // from 30. 30 is reached first through 20.
    AddObject(30, "Shared");
    AddObject(20, "Meta", 30);
    AddObject(10, "Arch", 30);
    AddObject(1, "Thing", 10, {20});
    struct Case {
        const char* shared;
        const char* arch;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"a=shared", "a=arch", "shared"},  // through the first branch, before the archetype
        {"b=1", "a=arch", "arch"},         // the shared one gave nothing: the archetype decides
        {"a=!", "a=arch", "arch"},         // hidden in the first branch, given by the second
        {"a=!", "b=1", std::nullopt},      // met again through the second branch: still nothing
    };
    for (const Case& each : cases) {
        SetNote(30, std::string(each.shared));
        SetNote(10, std::string(each.arch));
        EXPECT_EQ(Get(1, "a"), each.expected) << each.shared << " / " << each.arch;
        EXPECT_EQ(Get(1, "a"), ReferenceLookup(host.world, 1, "a")) << each.shared << " / " << each.arch;
    }
}

TEST_F(ParamCacheTest, LadderLookupsMatchTheDepthFirstOrderAndAskEachObjectOnce) {
    const int levels = 6;
    const auto top = BuildLadder(host.world, 1, levels);
    Cache();
    // The query yields the metaproperty (right) first: the walk climbs the
    // right side 3, 5, ..., 13 to the top, then comes down again taking the
    // left parents it has not met yet.
    SetNote(top.first, std::string("a=topleft;c=top"));
    SetNote(top.second, std::string("a=topright;b=right;d=!"));
    SetNote(4, std::string("c=mid;d=4"));  // level 2, left
    SetNote(7, std::string("e=!"));        // level 3, right: hides its branch only
    SetNote(8, std::string("e=8"));        // level 4, left: reached again through 6
    for (const char* name : {"a", "b", "c", "d", "e", "absent"}) {
        EXPECT_EQ(Get(1, name), ReferenceLookup(host.world, 1, name)) << name;
    }
    EXPECT_EQ(Get(1, "a"), "topright");
    EXPECT_EQ(Get(1, "b"), "right");
    EXPECT_EQ(Get(1, "c"), "top");
    EXPECT_EQ(Get(1, "d"), "4");
    EXPECT_EQ(Get(1, "e"), "8");

    // A name nobody has: every object of the ladder is asked once.
    const int queries = Traits().queriesMade;
    EXPECT_EQ(Get(1, "absent"), std::nullopt);
    EXPECT_EQ(Traits().queriesMade - queries, 1 + 2 * levels);
}

TEST_F(ParamCacheTest, RandomInheritanceMatchesTheDepthFirstOrder) {
    // Small worlds with shared ancestors everywhere, against the plain
    // recursive statement of the look-up.
    uint32_t state = 7;
    auto next = [&state](uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    Cache();
    for (int world = 0; world < 60; ++world) {
        const int objects = 12;
        for (int id = 1; id <= objects; ++id) {
            // Ancestors only among higher ids: no loops.
            std::vector<int> metas;
            for (int meta = id + 1; meta <= objects; ++meta) {
                if (next(4) == 0) metas.push_back(meta);
            }
            const int archetype = id < objects && next(2) == 0 ? id + 1 + static_cast<int>(next(objects - id)) : 0;
            AddObject(id, "", archetype, metas);
            const uint32_t note = next(4);
            SetNote(id, note == 0 ? std::optional<std::string>()
                                  : std::optional<std::string>(note == 1 ? "a=!" : "a=" + std::to_string(id)));
        }
        for (int id = 1; id <= objects; ++id) {
            EXPECT_EQ(Get(id, "a"), ReferenceLookup(host.world, id, "a")) << "world " << world << ", object " << id;
        }
    }
}

TEST_F(ParamCacheTest, DeepChainsAndLaddersEndWithTheRightValue) {
    // 20,000 archetypes in a line, the value at the far end.
    const int depth = 20000;
    for (int id = 1; id <= depth; ++id) AddObject(id, "", id < depth ? id + 1 : 0);
    SetNote(depth, std::string("deep=far"));
    EXPECT_EQ(Get(1, "deep"), "far");
    EXPECT_EQ(Get(1, "absent"), std::nullopt);

    // 30 levels of shared ancestors: 2^30 paths, 61 objects.
    const auto top = BuildLadder(host.world, 100001, 30);
    SetNote(top.second, std::string("rung=top"));
    EXPECT_EQ(Get(100001, "rung"), "top");
    EXPECT_EQ(Get(100001, "absent"), std::nullopt);
}

TEST_F(ParamCacheTest, AnInheritanceLoopEndsTheWalk) {
    // The host promises no loops; one that breaks the promise costs a
    // look-up nothing worse than a miss.
    AddObject(1, "A", 2);
    AddObject(2, "B", 3);
    AddObject(3, "C", 1);
    SetNote(3, std::string("c=3"));
    EXPECT_EQ(Get(1, "c"), "3");
    EXPECT_EQ(Get(1, "absent"), std::nullopt);
    EXPECT_EQ(Get(2, "absent"), std::nullopt);
}

TEST_F(ParamCacheTest, OnlyObjectsWithOwnNotesAreKeptAndParsedOnce) {
    AddObject(10, "Arch");
    AddObject(1, "Thing", 10);
    AddObject(2, "Bare");
    SetNote(10, "a=1;b=2");

    EXPECT_EQ(Get(2, "a"), std::nullopt);
    EXPECT_FALSE(Cache().IsCached(2));
    EXPECT_EQ(Get(1, "a"), "1");
    EXPECT_FALSE(Cache().IsCached(1));
    EXPECT_TRUE(Cache().IsCached(10));
    const int reads = Notes().simpleReads;
    const char* first = Cache().Retrieve(1, "b");
    EXPECT_EQ(Get(1, "a"), "1");
    EXPECT_EQ(Cache().Retrieve(1, "b"), first);  // same storage, not re-read
    EXPECT_EQ(Notes().simpleReads, reads);
}

TEST_F(ParamCacheTest, NullAncestorQueryCountsAsNoAncestors) {
    AddObject(10, "Arch");
    AddObject(1, "Thing", 10);
    SetNote(10, "a=1");
    Traits().answerNull = true;
    EXPECT_EQ(Get(1, "a"), std::nullopt);
    ReleaseParamCache();
}

TEST_F(ParamCacheTest, PropertyEventsDropOneObjectAndBit8DropsNothing) {
    AddObject(10, "Arch");
    AddObject(1, "Thing", 10);
    SetNote(1, "own=1");
    SetNote(10, "a=old");
    EXPECT_EQ(Get(1, "a"), "old");
    ASSERT_TRUE(Cache().IsCached(1));

    SetNote(10, "a=new");  // the game changes the archetype's note
    EXPECT_FALSE(Cache().IsCached(10));
    EXPECT_TRUE(Cache().IsCached(1));
    EXPECT_EQ(Get(1, "a"), "new");

    Notes().Fire(sim::kPropEventChanged | sim::kPropEventLoading, 10);
    EXPECT_TRUE(Cache().IsCached(10));
    Notes().Fire(sim::kPropEventRemoved, 10);
    EXPECT_FALSE(Cache().IsCached(10));

    SetNote(1, std::nullopt);  // removal drops too
    EXPECT_FALSE(Cache().IsCached(1));
    EXPECT_EQ(Get(1, "own"), std::nullopt);
}

TEST_F(ParamCacheTest, SimEventOfKind2EmptiesTheCacheOtherKindsDoNothing) {
    AddObject(1, "A");
    AddObject(2, "B");
    SetNote(1, "a=1");
    SetNote(2, "a=2");
    Get(1, "a");
    Get(2, "a");
    ASSERT_EQ(Cache().CachedObjects(), 2u);
    // Kinds outside the interest mask never reach the listener; those that
    // share its bit do, and only kind 2 itself empties the cache.
    for (uint32_t kind : {1u, 4u, 3u, 6u, 0x80000002u}) {
        SimManager().DispatchEvent(kind);
        EXPECT_EQ(Cache().CachedObjects(), 2u) << "kind " << kind;
    }
    SimManager().DispatchEvent(2);
    EXPECT_EQ(Cache().CachedObjects(), 0u);
    EXPECT_EQ(Get(2, "a"), "2");
}

TEST_F(ParamCacheTest, TouchAndReset) {
    AddObject(1, "A");
    AddObject(2, "B");
    SetNote(1, "a=1");
    SetNote(2, "a=2");
    Get(1, "a");
    Get(2, "a");
    Cache().Touch(1);
    Cache().Touch(3);
    EXPECT_FALSE(Cache().IsCached(1));
    EXPECT_TRUE(Cache().IsCached(2));
    Cache().Reset();
    EXPECT_EQ(Cache().CachedObjects(), 0u);
}

TEST_F(ParamCacheTest, HoldsTwoReferencesAndTwoListenersForItsLife) {
    InitParamCache();
    EXPECT_EQ(host.ledger.Outstanding("ITraitManager"), 1);
    EXPECT_EQ(host.ledger.Outstanding("IStringProperty"), 1);
    EXPECT_EQ(host.ledger.Outstanding("ISimManager"), 0);
    EXPECT_EQ(host.ledger.Outstanding("IPropertyManager"), 0);
    EXPECT_EQ(SimManager().ListenerCount(), 1u);
    EXPECT_EQ(Notes().ListenerCount(), 1u);

    // A second InitParamCache replaces the first: still one of each.
    InitParamCache();
    EXPECT_EQ(host.ledger.Outstanding("ITraitManager"), 1);
    EXPECT_EQ(SimManager().ListenerCount(), 1u);
    EXPECT_EQ(Notes().ListenerCount(), 1u);

    ReleaseParamCache();
    EXPECT_EQ(g_pParamCache, nullptr);
    EXPECT_EQ(SimManager().ListenerCount(), 0u);
    EXPECT_EQ(Notes().ListenerCount(), 0u);
    ExpectBalanced();
    ReleaseParamCache();  // nothing to release: harmless
}

TEST_F(ParamCacheTest, DestructionWithoutSimManagerSaysTheSimulationListenerStays) {
    InitParamCache();
    host.faults.missing.insert("ISimManager");
    ReleaseParamCache();
    // Everything the cache can reach is given back; the one registration it
    // cannot reach is named on the monitor.
    EXPECT_EQ(Notes().ListenerCount(), 0u);
    EXPECT_EQ(SimManager().ListenerCount(), 1u);
    EXPECT_EQ(MonitorLines(), std::vector<std::string>{std::string(cParamCache::kSimListenerLeftMessage) + "\n"});
    EXPECT_EQ(host.ledger.Outstanding("ITraitManager"), 0);
    EXPECT_EQ(host.ledger.Outstanding("IStringProperty"), 0);

    // With the manager there, no line is written.
    host.faults.missing.clear();
    InitParamCache();
    ReleaseParamCache();
    EXPECT_EQ(MonitorLines().size(), 1u);
}

struct ConstructionFailure {
    const char* missing;  // interface name, or "DesignNote" for the property
    const char* expectedMessage;
};

TEST_F(ParamCacheTest, ConstructionFailuresGiveBackEverything) {
    const ConstructionFailure cases[] = {
        {"ITraitManager", "interface not available (ITraitManager)"},
        {"ISimManager", "interface not available (ISimManager)"},
        {"IPropertyManager", "interface not available (IPropertyManager)"},
        {"IStringProperty", "interface not available (IStringProperty)"},
        {"DesignNote", "null pointer"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.missing);
        host.faults.missing.clear();
        host.faults.missingProperties.clear();
        if (std::string(each.missing) == "DesignNote") {
            host.faults.missingProperties.insert("DesignNote");
        } else {
            host.faults.missing.insert(each.missing);
        }
        std::string message;
        try {
            InitParamCache();
        } catch (const std::exception& failure) {
            message = failure.what();
        }
        EXPECT_EQ(message, each.expectedMessage);
        EXPECT_EQ(g_pParamCache, nullptr);
        EXPECT_EQ(SimManager().ListenerCount(), 0u);
        EXPECT_EQ(Notes().ListenerCount(), 0u);
        ExpectBalanced();
    }
}

TEST_F(ParamCacheTest, FailedInitLeavesNoCacheEvenWhenOneExisted) {
    InitParamCache();
    host.faults.missing.insert("IPropertyManager");
    EXPECT_THROW(InitParamCache(), no_interface);
    EXPECT_EQ(g_pParamCache, nullptr);
    EXPECT_EQ(SimManager().ListenerCount(), 0u);
    EXPECT_EQ(Notes().ListenerCount(), 0u);
}

}  // namespace
