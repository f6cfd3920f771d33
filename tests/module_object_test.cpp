// The module object and the entry point: reference counting, interface
// answers, the class walk, and ScriptModuleInit's refusals. The first group
// uses the module's code linked into the test; the second loads the built
// library through its export, as the engine does.
#include <gtest/gtest.h>

#include <cstring>

#include "module/class_table_check.h"
#include "module/entry_point.h"
#include "module/legacy_windows.h"
#include "module/script_module.h"
#include "support/library_fixture.h"
#include "support/module_fixture.h"
#include "support/shipped_classes.h"

namespace {

class ModuleObjectTest : public LibraryTest {
protected:
    void TearDown() override {
        // The module object is global and shared by all tests in the process, so references left
        // by one test would shift the counts in the next. The loop ends because Release returns
        // the count after the decrement, and 0 once it is down.
        while (g_ScriptModule.Release() != 0) {
        }
        LibraryTest::TearDown();
    }
};

TEST_F(ModuleObjectTest, AddRefReturnsTheCountBeforeAndReleaseTheCountAfter) {
    // Unlike the usual COM convention, this returns the old count: the first reference gives 0,
    // the second 1.
    EXPECT_EQ(g_ScriptModule.AddRef(), 0u);
    EXPECT_EQ(g_ScriptModule.AddRef(), 1u);
    EXPECT_EQ(g_ScriptModule.Release(), 1u);
    EXPECT_EQ(g_ScriptModule.Release(), 0u);
    EXPECT_EQ(g_ScriptModule.Release(), 0u);  // at 0 nothing changes
    EXPECT_EQ(g_ScriptModule.RefCount(), 0);
    // Returning 0 again shows that the extra Release did not push the count to -1. The reference
    // taken here is dropped in TearDown.
    EXPECT_EQ(g_ScriptModule.AddRef(), 0u);
}

TEST_F(ModuleObjectTest, QueryInterfaceAnswers) {
    struct Case {
        const char* label;
        const GUID* iid;
        tResult status;
    };
    const Case cases[] = {
        {"IUnknown", &IID_IUnknown, kS_OK},
        {"IScriptModule", &IID_IScriptModule, kS_OK},
        {"IScript", &IID_IScript, kE_NOINTERFACE},
        {"ISimManager", &IID_ISimManager, kE_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Read anew for each case, since a successful query keeps its reference: the first row
        // starts at 0, the second at 1, the rest at 2.
        const int32_t before = g_ScriptModule.RefCount();
        // A recognisable non-null value, so that "left alone" can be told from "set to null".
        void* place = reinterpret_cast<void*>(0x1234);
        EXPECT_EQ(g_ScriptModule.QueryInterface(*c.iid, &place), c.status);
        if (c.status == kS_OK) {
            // The result comes back as void*, so it must be the address of the IScriptModule part
            // for the caller's cast to be valid. IUnknown gets the same pointer.
            EXPECT_EQ(place, static_cast<IScriptModule*>(&g_ScriptModule));
            EXPECT_EQ(g_ScriptModule.RefCount(), before + 1);
        } else {
            EXPECT_EQ(place, reinterpret_cast<void*>(0x1234));  // untouched
            EXPECT_EQ(g_ScriptModule.RefCount(), before);
        }
    }
}

TEST_F(ModuleObjectTest, ClassWalkVisitsEveryRowOnceAndRestarts) {
    // A walk over an empty table would prove nothing below.
    ASSERT_GT(cScriptModule::sm_ScriptsArraySize, 0u);
    tScrIter iter{};
    uint32_t visited = 0;
    for (const sScrClassEntry* row = g_ScriptModule.GetFirstClass(&iter); row != nullptr;
         row = g_ScriptModule.GetNextClass(&iter)) {
        // Ties the walk to access by index: the n-th step must give the very same row, not an
        // equal copy.
        EXPECT_EQ(row, cScriptModule::GetScript(visited));
        EXPECT_STREQ(row->moduleName, "Brackle");
        ++visited;
    }
    EXPECT_EQ(visited, cScriptModule::sm_ScriptsArraySize);
    EXPECT_EQ(g_ScriptModule.GetNextClass(&iter), nullptr);  // and stays at the end
    EXPECT_EQ(g_ScriptModule.GetNextClass(&iter), nullptr);
    g_ScriptModule.EndClassIter(&iter);
    // The iterator that ran to the end, and was then closed, can be used again and starts at row
    // 0.
    EXPECT_EQ(g_ScriptModule.GetFirstClass(&iter), cScriptModule::GetScript(0));
    EXPECT_EQ(cScriptModule::GetScript(cScriptModule::sm_ScriptsArraySize), nullptr);
    // The largest index, where a bounds test written as index + 1 would wrap to 0 and wrongly
    // pass.
    EXPECT_EQ(cScriptModule::GetScript(0xFFFFFFFFu), nullptr);
}

TEST_F(ModuleObjectTest, EntryPointStoresThePointersEvenWhenItRefuses) {
    struct Case {
        const char* label;
        bool withScriptManager;
        bool withAllocator;
        int result;
    };
    // The accepting row has to stay last. It leaves one reference behind, and a refusing row after
    // it would find a count of 1 where it expects 0.
    const Case cases[] = {
        {"no allocator", true, false, 0},
        {"no script manager", false, true, 0},
        {"neither", false, false, 0},
        {"both", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        IScriptMan* scriptManager = c.withScriptManager ? host.ScriptManager() : nullptr;
        IMalloc* allocator = c.withAllocator ? host.Malloc() : nullptr;
        // Starts as non-null, so the refusals have to clear it themselves.
        IScriptModule* result = reinterpret_cast<IScriptModule*>(0x1);
        const char* name = "Brackle";
        EXPECT_EQ(ScriptModuleInit(name, scriptManager, &sim::SimHost::MonitorPrintf, allocator, &result), c.result);
        // These three hold in every row: the globals are overwritten even by a refused call, with
        // null where null was passed.
        EXPECT_EQ(g_pScriptManager, scriptManager);
        EXPECT_EQ(g_pMalloc, allocator);
        EXPECT_EQ(g_pfnMPrintf, &sim::SimHost::MonitorPrintf);
        if (c.result == 1) {
            EXPECT_EQ(result, static_cast<IScriptModule*>(&g_ScriptModule));
            // The host receives exactly one reference with the pointer, and a refusal takes none.
            EXPECT_EQ(g_ScriptModule.RefCount(), 1);
            EXPECT_EQ(g_ScriptModule.GetName(), name);  // the host's pointer, not a copy
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(g_ScriptModule.RefCount(), 0);
        }
    }
}

// Only the low four bits decide, and values below 5 need the library. 0x23F00A04 ends in 4 and
// does; 0x23F00106 ends in 6 and does not; 0x14 counts as 4, not as 20.
TEST(LegacyWindowsTest, CompanionLibraryOnlyForLowMajorVersions) {
    struct Case {
        uint32_t versionValue;
        bool needed;
    };
    const Case cases[] = {
        {0x00000004, true},   // major 4
        {0x00000003, true},   // major 3
        {0x00000005, false},  // major 5
        {0x0000000F, false},  // major 15
        {0x00000010, true},   // major 16: low four bits are 0
        {0x00000014, true},   // major 20: low four bits are 4
        {0x23F00106, false},  // build and minor bits do not matter
        {0x23F00A04, true},
    };
    for (const Case& c : cases) {
        // Printed in hex, so a failure shows the value as the table writes it.
        EXPECT_EQ(NeedsCompanionLibrary(c.versionValue), c.needed) << std::hex << c.versionValue;
    }
}

class LoadedModuleTest : public ModuleTest {};

TEST_F(LoadedModuleTest, HostSeesTheModuleThroughItsExport) {
    // An assertion, because without a module the calls below would go through a null pointer.
    ASSERT_EQ(Init("Brackle"), 1);
    ASSERT_NE(module, nullptr);
    EXPECT_STREQ(module->GetName(), "Brackle");
    EXPECT_EQ(ClassRows(), ShippedClassRows());
    // The rows as the host reads them keep the table's rules (on Brackle.osm
    // too, where this suite runs through the PE loader).
    const std::vector<sim::OfferedClass> offered = sim::LoadedModule::Classes(module);
    std::vector<sScrClassEntry> rows;
    rows.reserve(offered.size());
    // By reference on purpose: the rows keep only c_str() pointers into these strings. A copy in
    // the loop would die with each pass, and `offered` must likewise outlive `rows` unchanged.
    for (const sim::OfferedClass& each : offered) {
        rows.push_back({each.moduleName.c_str(), each.className.c_str(), each.baseClassName.c_str(), each.factory});
    }
    // An empty description means that no rule was broken.
    EXPECT_EQ(DescribeClassTableFinding(rows.data(), CheckClassTable(rows.data(), static_cast<uint32_t>(rows.size()))),
              "");
    void* place = nullptr;
    EXPECT_EQ(module->QueryInterface(IID_IScript, &place), kE_NOINTERFACE);
    EXPECT_EQ(place, nullptr);
    // Drops to 0 at once: the only reference was the one from Init, and the refused query added
    // none.
    EXPECT_EQ(module->Release(), 0u);
    // That reference is given back now, so the fixture's pointer must not stand for one any more.
    module = nullptr;
}

TEST_F(LoadedModuleTest, RefusesAHostWithoutAllocator) {
    IScriptModule* result = nullptr;
    // The script manager is offered and the allocator is not, the same refusal as in the linked-in
    // table but through the built library's export.
    EXPECT_EQ(library->Init(host, "Brackle", &result, true, false), 0);
    EXPECT_EQ(result, nullptr);
}

}  // namespace
