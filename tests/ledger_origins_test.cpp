// The ledger's report says where each leaked reference and each unfreed
// host block came from: the host operation that handed it out and the
// delivery (or script creation) in progress. The module's side is played by
// plain calls on the host's interfaces, as a script's code would make them.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/guid.h"
#include "host/services/property_srv.h"
#include "sim/host.h"
#include "sim/ledger.h"
#include "sim/managers/contain_sys.h"

namespace {

using sim::Ledger;
using sim::LedgerDelivery;

// Derives from the plain gtest class, so nothing checks the balance automatically; tests that want
// that check call Balanced() themselves. Each test gets a new fixture and with it a new host and
// ledger.
class LedgerOriginsTest : public ::testing::Test {
protected:
    // Every call takes one reference that the caller must Release. The ledger files it under
    // whatever delivery scope is open at that moment.
    IUnknown* TakeQuestService() { return host.ScriptManager()->GetService(&IID_IQuestScriptService); }

    sim::SimHost host;
};

TEST_F(LedgerOriginsTest, LeakedReferenceNamesTheOperationAndTheDelivery) {
    const std::string message = "TurnOn";
    IUnknown* leaked = nullptr;
    {
        // The scope object marks the delivery as in progress until its destructor runs, so the
        // braces decide which calls belong to it.
        Ledger::DeliveryScope delivery(host.ledger, LedgerDelivery::What::Message, 7, message);
        leaked = TakeQuestService();
        // Taken and given back in a later delivery: not what leaked.
        Ledger::DeliveryScope nested(host.ledger, LedgerDelivery::What::Message, 9, "Ping");
        // Taken and released inside the inner delivery to object 9. The report must blame the
        // outer "TurnOn" for the remaining reference, though both came from the same operation.
        TakeQuestService()->Release();
    }
    // Both scopes have ended by now, so the origin must have been stored when the reference was
    // taken, not looked up when the report is made.
    EXPECT_EQ(host.ledger.Report(),
              "IQuestSrv: 1 reference(s) not released\n"
              "  from IScriptMan::GetService during \"TurnOn\" to object 7\n");
    leaked->Release();
    EXPECT_TRUE(host.ledger.Balanced()) << host.ledger.Report();
    EXPECT_EQ(host.ledger.Report(), "");
}

TEST_F(LedgerOriginsTest, EachKindOfOriginReadsAsItHappened) {
    // Taken with no scope open, which the report words as "outside any delivery".
    IUnknown* outside = TakeQuestService();
    IUnknown* inCreation = nullptr;
    {
        Ledger::DeliveryScope creation(host.ledger, LedgerDelivery::What::Creation, 7, "KRTurnOnCounter");
        inCreation = TakeQuestService();
        // Raises the count without asking the host for a service, so it gets an origin line of its
        // own. With the two services taken, that makes the 3 references reported.
        inCreation->AddRef();  // the module's own AddRef
    }
    void* block = nullptr;
    {
        Ledger::DeliveryScope delivery(host.ledger, LedgerDelivery::What::Message, 7, "Sim");
        {
            // A nested delivery ends: the outer one is the context again.
            Ledger::DeliveryScope nested(host.ledger, LedgerDelivery::What::Message, 8, "Inner");
        }
        // Allocated after the inner scope closed, so the block must be reported under "Sim" to
        // object 7 and not under "Inner" to object 8.
        block = host.Malloc()->Alloc(16);
    }
    const std::string report = host.ledger.Report();
    EXPECT_NE(report.find("IQuestSrv: 3 reference(s) not released\n"
                          "  from IScriptMan::GetService outside any delivery\n"
                          "  from IScriptMan::GetService while creating KRTurnOnCounter for object 7\n"
                          "  from the module's own AddRef while creating KRTurnOnCounter for object 7\n"),
              std::string::npos)
        << report;
    // The text inside the parentheses is not fixed here, so the line is checked in two halves
    // around it.
    EXPECT_NE(report.find("host allocation of 16 byte(s) not freed ("), std::string::npos) << report;
    EXPECT_NE(report.find(") from IMalloc::Alloc during \"Sim\" to object 7\n"), std::string::npos) << report;
    outside->Release();
    // Released twice, once for GetService and once for the extra AddRef.
    inCreation->Release();
    inCreation->Release();
    host.Malloc()->Free(block);
    EXPECT_TRUE(host.ledger.Balanced()) << host.ledger.Report();
}

TEST_F(LedgerOriginsTest, AHostOperationThatAllocatesForTheModuleIsNamed) {
    host.world.Ensure(7).name = "Lamp";
    sim::PropertyValue note;
    note.type = kMT_String;
    note.text = "limit=2";
    host.world.Ensure(7).properties["DesignNote"] = note;
    // Taken outside any delivery, as is the property read below, hence the wording expected in the
    // report.
    IUnknown* service = host.ScriptManager()->GetService(&IID_IPropertyScriptService);
    auto* properties = static_cast<IPropertySrv*>(service);
    sMultiParm value{};
    // The host allocates the returned text, and from here on the caller owns it. The block is
    // filed under the property call, not under IMalloc::Alloc.
    ASSERT_EQ(properties->Get(value, 7, "DesignNote", nullptr), kS_OK);
    // Given back before the report is made, so that the unfreed text is what remains.
    service->Release();
    const std::string report = host.ledger.Report();
    EXPECT_NE(report.find("not freed ("), std::string::npos) << report;
    EXPECT_NE(report.find(") from IPropertySrv::Get outside any delivery\n"), std::string::npos) << report;
    // The text came from the host's allocator, so it must go back through the same one.
    host.Malloc()->Free(value.psz);
}

TEST_F(LedgerOriginsTest, RepeatedOriginsAreCountedAndTheListIsShort) {
    std::vector<IUnknown*> held;
    // Twelve deliveries to different objects give twelve distinct origins. Object 1 takes two
    // references, so 13 are held in total.
    for (int object = 1; object <= 12; ++object) {
        Ledger::DeliveryScope delivery(host.ledger, LedgerDelivery::What::Message, object, "Sim");
        held.push_back(TakeQuestService());
        if (object == 1) held.push_back(TakeQuestService());
    }
    const std::string report = host.ledger.Report();
    // Equal origins are merged into one line with a count, while the heading still counts single
    // references.
    EXPECT_NE(report.find("IQuestSrv: 13 reference(s) not released\n"
                          "  from IScriptMan::GetService during \"Sim\" to object 1 (2 times)\n"
                          "  from IScriptMan::GetService during \"Sim\" to object 2\n"),
              std::string::npos)
        << report;
    // Twelve origins less the 4 summed up here leaves 8 that are listed.
    EXPECT_NE(report.find("  ... and 4 more origin(s)\n"), std::string::npos) << report;
    // A copy is a snapshot whose counts a test may adjust: its report lists
    // no more origins than references left.
    Ledger rest = host.ledger;
    // Removes 12 of the 13 references from the copy. The one left is listed under object 1 without
    // "(2 times)", since the count may not exceed what is still held.
    for (int i = 0; i < 12; ++i) rest.Released("IQuestSrv");
    EXPECT_EQ(rest.Report(),
              "IQuestSrv: 1 reference(s) not released\n"
              "  from IScriptMan::GetService during \"Sim\" to object 1\n");
    // Adjusting the copy left the host's own ledger alone, so all 13 references still have to be
    // released.
    for (IUnknown* each : held) each->Release();
    EXPECT_TRUE(host.ledger.Balanced()) << host.ledger.Report();
}

TEST_F(LedgerOriginsTest, RecordedProblemsAndOverReleasesFailTheBalance) {
    struct Case {
        const char* name;
        std::function<std::string(sim::SimHost&)> act;  // does the wrong thing; the report line it expects
    };
    const Case cases[] = {
        {"a block freed twice",
         [](sim::SimHost& h) {
             void* block = h.Malloc()->Alloc(8);
             h.Malloc()->Free(block);
             h.Malloc()->Free(block);
             // The address differs from run to run, so the expected line is built from the block
             // itself.
             std::ostringstream line;
             line << "Free of a block the host allocator does not hold (" << block << ")\n";
             return line.str();
         }},
        {"a reference released twice",
         [](sim::SimHost& h) {
             IUnknown* service = h.ScriptManager()->GetService(&IID_IQuestScriptService);
             service->Release();
             service->Release();
             // One reference was taken and two were released, so the excess is 1.
             return std::string("IQuestSrv: released 1 time(s) too often\n");
         }},
        {"an iteration ended that was never started",
         [](sim::SimHost& h) {
             // A zeroed record that no start call has filled in.
             sContainIter never{};
             h.Manager<sim::SimContainSys>()->IterEnd(&never);
             return std::string("IContainSys: end of an iteration it did not start\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The report is compared as a whole, so the previous case's problem must be gone first.
        host.ledger.Clear();
        const std::string line = c.act(host);
        EXPECT_FALSE(host.ledger.Balanced());
        EXPECT_EQ(host.ledger.Report(), line);
        const Ledger copy = host.ledger;  // a snapshot keeps the problem
        EXPECT_FALSE(copy.Balanced());
    }
    // A recorded problem has no matching release that would cancel it, so the last one is cleared
    // by hand.
    host.ledger.Clear();
}

}  // namespace
