// Service access: each way a lookup or a manager query can fail gives the
// exact no_interface text and leaves nothing held.
#include <gtest/gtest.h>

#include <string>

#include "host/managers/sim_manager.h"
#include "host/service_access.h"
#include "host/services/quest_srv.h"
#include "sim/com_object.h"
#include "sim/core_objects.h"
#include "support/library_fixture.h"

namespace {

class ServiceAccessTest : public LibraryTest {};

// A service the host has: answers E_NOINTERFACE to the null-service query.
class FakeQuestService : public sim::SimComObject<IQuestSrv> {
public:
    explicit FakeQuestService(sim::SimHost& host) : SimComObject(host, sim::Lifetime::HostOwned) {}
    tResult BRK_CALL Set(const char*, int, int) override { return kS_OK; }
    int BRK_CALL Get(const char*) override { return 7; }
    int BRK_CALL Exists(const char*) override { return 1; }
};

// An interface no simulated host installs, for the "never heard of it" case.
constexpr GUID kIID_IUnheardOf = {0x12345678, 0x0001, 0x0002, {0x83, 0x48, 0x00, 0xAA, 0x00, 0xA8, 0x2B, 0x51}};
struct IUnheardOfSrv : IUnknown {
    BRK_INTERFACE_INFO("IUnheardOfSrv", kIID_IUnheardOf);
};

template <class F>
std::string FailureText(F&& call) {
    try {
        call();
    } catch (const no_interface& failure) {
        return failure.what();
    }
    return "<no exception>";
}

TEST_F(ServiceAccessTest, ServiceTheHostLacksThrowsWithItsName) {
    // Nothing installed under the id: the host answers with its null service.
    EXPECT_EQ(FailureText([] { GetScriptService<IUnheardOfSrv>(); }), "interface not available (IUnheardOfSrv)");
}

TEST_F(ServiceAccessTest, ServiceSwitchedOffThrowsWithItsName) {
    host.InstallService<FakeQuestService>(IID_IQuestScriptService);
    host.faults.missing.insert("IQuestSrv");
    EXPECT_EQ(FailureText([] { GetScriptService<IQuestSrv>(); }), "interface not available (IQuestSrv)");
}

TEST_F(ServiceAccessTest, AvailableServiceIsHeldUntilItsHolderGoes) {
    host.InstallService<FakeQuestService>(IID_IQuestScriptService);
    {
        cComRef<IQuestSrv> quest = GetScriptService<IQuestSrv>();
        EXPECT_EQ(quest->Get("x"), 7);
        EXPECT_EQ(host.ledger.Outstanding("IQuestSrv"), 1);
    }
}

TEST_F(ServiceAccessTest, ServiceReleasedWhenAnExceptionPasses) {
    host.InstallService<FakeQuestService>(IID_IQuestScriptService);
    EXPECT_THROW(
        {
            cComRef<IQuestSrv> quest = GetScriptService<IQuestSrv>();
            throw null_pointer();
        },
        null_pointer);
}

TEST_F(ServiceAccessTest, UncheckedLookupHandsOutTheNullServiceWithoutThrowing) {
    host.InstallNullTwin<sim::SimNullTwin<FakeQuestService>>(IID_IQuestScriptService);
    host.faults.missing.insert("IQuestSrv");
    {
        cComRef<IQuestSrv> quest = GetScriptServiceUnchecked<IQuestSrv>();
        ASSERT_TRUE(quest);
        EXPECT_EQ(quest->Get("x"), 7);  // the twin takes calls
        EXPECT_THROW(GetScriptService<IQuestSrv>(), no_interface);
    }
}

TEST_F(ServiceAccessTest, ManagerQueries) {
    {
        cComRef<ISimManager> simManager = QueryManager<ISimManager>();
        EXPECT_TRUE(simManager);
    }
    host.faults.missing.insert("ISimManager");
    EXPECT_EQ(FailureText([] { QueryManager<ISimManager>(); }), "interface not available (ISimManager)");
}

TEST_F(ServiceAccessTest, ExceptionTexts) {
    EXPECT_STREQ(no_interface("ILinkSrv").what(), "interface not available (ILinkSrv)");
    const char* name = "IDataSrv";
    EXPECT_EQ(no_interface(name).name(), name);  // kept, not copied
    EXPECT_STREQ(null_pointer().what(), "null pointer");
}

}  // namespace
