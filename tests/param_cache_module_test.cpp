// The module object's reference count bounds the parameter cache's life:
// through the built module as the engine loads it, and through the
// module's own object for the failure that AddRef passes on.
#include <gtest/gtest.h>

#include <string>

#include "host/exceptions.h"
#include "lib/notes/param_cache_global.h"
#include "module/script_module.h"
#include "sim/managers/property_manager.h"
#include "sim/managers/sim_manager.h"
#include "tests/support/library_fixture.h"
#include "tests/support/module_fixture.h"

namespace {

class ModuleCacheLifetime : public ModuleTest {
protected:
    size_t SimListeners() { return host.Manager<sim::SimSimManager>()->ListenerCount(); }
    size_t NoteListeners() { return host.Manager<sim::SimPropertyManager>()->DesignNote().ListenerCount(); }
};

TEST_F(ModuleCacheLifetime, FirstReferenceCreatesLastReleaseDestroys) {
    ASSERT_EQ(Init(), 1);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(SimListeners(), 1u);
    EXPECT_EQ(NoteListeners(), 1u);
    EXPECT_EQ(host.ledger.Outstanding("ITraitManager"), 1);
    EXPECT_EQ(host.ledger.Outstanding("IStringProperty"), 1);

    EXPECT_EQ(module->AddRef(), 1u);  // a second reference creates nothing
    EXPECT_EQ(SimListeners(), 1u);
    EXPECT_EQ(module->Release(), 1u);
    EXPECT_EQ(SimListeners(), 1u);
    EXPECT_EQ(module->Release(), 0u);  // the last one destroys the cache
    EXPECT_EQ(SimListeners(), 0u);
    EXPECT_EQ(NoteListeners(), 0u);
    ExpectBalanced();
    EXPECT_EQ(module->Release(), 0u);  // at 0: nothing happens

    EXPECT_EQ(module->AddRef(), 0u);  // from 0 again: a new cache
    EXPECT_EQ(SimListeners(), 1u);
    EXPECT_EQ(module->Release(), 0u);
}

TEST_F(ModuleCacheLifetime, HostWithoutDesignNoteStillGetsTheModule) {
    host.faults.missingProperties.insert("DesignNote");
    ASSERT_EQ(Init(), 1);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(SimListeners(), 0u);
    EXPECT_EQ(NoteListeners(), 0u);
    ExpectBalanced();
    EXPECT_EQ(module->Release(), 0u);  // its count stayed 0
}

// brackle-sim tells why a module has no cache from the host's own list of
// the managers a cache needs (it may be driving a module it cannot see
// into): refusing a manager of that list, and only such a manager, leaves
// the module without its DesignNote listener.
TEST_F(ModuleCacheLifetime, TheHostsListNamesExactlyTheManagersTheCacheNeeds) {
    const char* const managers[] = {"ITraitManager", "ISimManager", "IPropertyManager", "ILinkManager", "IContainSys"};
    for (const char* manager : managers) {
        SCOPED_TRACE(manager);
        bool listed = false;
        for (const char* needed : sim::kDesignNoteFollowerManagers) listed = listed || std::string(needed) == manager;
        host.faults.missing = {manager};
        ASSERT_EQ(Init(), 1);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(NoteListeners() == 0, listed);
        module->Release();
        host.faults.missing.clear();
    }
    ExpectBalanced();
}

class ModuleObjectCache : public LibraryTest {
protected:
    void TearDown() override {
        while (g_ScriptModule.Release() != 0) {
        }
        LibraryTest::TearDown();
    }
};

TEST_F(ModuleObjectCache, FailedFirstAddRefLeavesCountAtZeroAndNoCache) {
    host.faults.missingProperties.insert("DesignNote");
    EXPECT_THROW(g_ScriptModule.AddRef(), null_pointer);
    EXPECT_EQ(g_ScriptModule.RefCount(), 0);
    EXPECT_EQ(g_pParamCache, nullptr);
    ExpectBalanced();

    host.faults.missingProperties.clear();  // a later AddRef from 0 tries again
    EXPECT_EQ(g_ScriptModule.AddRef(), 0u);
    EXPECT_NE(g_pParamCache, nullptr);
    EXPECT_EQ(g_ScriptModule.Release(), 0u);
    EXPECT_EQ(g_pParamCache, nullptr);
}

}  // namespace
