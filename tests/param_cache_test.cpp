// The parameter cache: lookup through the inheritance, hiding marks, what is
// kept, the host's listeners, and construction and destruction against the
// host (references and listeners given back on every path).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/exceptions.h"
#include "lib/param_cache.h"
#include "lib/param_cache_global.h"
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
    SimManager().DispatchEvent(1);
    SimManager().DispatchEvent(4);
    EXPECT_EQ(Cache().CachedObjects(), 2u);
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
    const char* missing;           // interface name, or "DesignNote" for the property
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
