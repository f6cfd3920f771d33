// The simulated host catches two mistakes a script makes with what the
// host gave it, whatever the build: a call through a host object after the
// module gave back its last reference, and a text given back to the host
// after the module freed it. The module's side is played by plain calls on
// the host's interfaces, as a script's code would make them; the runs of
// the FaultProbe module (tests/fault_probe) show the same inside a built
// module.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/guid.h"
#include "host/link_query.h"
#include "host/scr_str.h"
#include "host/services/data_srv.h"
#include "host/services/link_srv.h"
#include "host/services/quest_srv.h"
#include "sim/core_objects.h"
#include "sim/host.h"
#include "sim/services/quest_srv.h"

namespace {

using sim::Ledger;
using sim::LedgerDelivery;

class SimMisuseTest : public ::testing::Test {
protected:
    template <class T>
    T* Take(const GUID& iid) {
        return reinterpret_cast<T*>(host.ScriptManager()->GetService(&iid));
    }
    std::vector<sim::TimelineEvent> Reported(const char* kind) const { return host.timeline.OfKind(kind); }

    sim::SimHost host;
};

TEST_F(SimMisuseTest, ACallAfterTheLastReleaseIsReportedOnceWithTheReleaseAndRefused) {
    host.world.quests["probe"] = 3;
    IQuestSrv* quest = Take<IQuestSrv>(IID_IQuestScriptService);
    // A second reference taken and given back: the first still holds it.
    Take<IQuestSrv>(IID_IQuestScriptService)->Release();
    EXPECT_EQ(quest->Get("probe"), 3);
    {
        Ledger::DeliveryScope delivery(host.ledger, LedgerDelivery::What::Message, 7, "TurnOn");
        quest->Release();
    }
    EXPECT_TRUE(host.ledger.Balanced());
    {
        Ledger::DeliveryScope delivery(host.ledger, LedgerDelivery::What::Message, 9, "Sim");
        EXPECT_EQ(quest->Get("probe"), 0);  // refused
        EXPECT_EQ(quest->Set("probe", 5, 0), kE_FAIL);
    }
    EXPECT_EQ(host.world.quests["probe"], 3);
    const auto reported = Reported("called-after-release");
    ASSERT_EQ(reported.size(), 1u);  // once per release, however many calls follow
    EXPECT_EQ(reported[0].object, 9);
    EXPECT_EQ(reported[0].text, "IQuestSrv::Get");
    EXPECT_EQ(reported[0].args, std::vector<std::string>{"during \"TurnOn\" to object 7"});
    ASSERT_EQ(host.ledger.Problems().size(), 1u);
    EXPECT_EQ(host.ledger.Problems()[0],
              "IQuestSrv::Get called during \"Sim\" to object 9 after the module released its last reference to it "
              "(released during \"TurnOn\" to object 7); the host refused the call");

    // Taken again, the object answers again.
    IQuestSrv* again = Take<IQuestSrv>(IID_IQuestScriptService);
    EXPECT_EQ(again->Get("probe"), 3);
    again->Release();
}

TEST_F(SimMisuseTest, TheHostsOwnCallsAreNeverTakenForTheModules) {
    // No reference was ever handed out: a call from the host's side (or a
    // test's) through the object is not a call after a release.
    EXPECT_EQ(host.Service<sim::SimQuestSrv>()->Exists("probe"), 0);
    EXPECT_TRUE(Reported("called-after-release").empty());
    EXPECT_TRUE(host.ledger.Balanced());
}

TEST_F(SimMisuseTest, AReleasedQueryStaysAStandInThatReportsAndRefuses) {
    host.world.AddLink(1, 10, 11);
    ILinkSrv* links = Take<ILinkSrv>(IID_ILinkScriptService);
    ILinkQuery* kept = nullptr;
    {
        linkset all;
        links->GetAll(all, 0, 10, 0);
        kept = all.query;
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Done(), 1);  // refused: a walk that stops
    EXPECT_EQ(kept->ID(), 0);
    EXPECT_EQ(Reported("called-after-release").size(), 1u);
    EXPECT_EQ(Reported("called-after-release")[0].text, "ILinkQuery::Done");
    // The host keeps a bounded number of them: later ones push the first
    // out, deleted (the dev build's address sanitizer watches that path).
    for (std::size_t i = 0; i < sim::SimHost::kKeptReleased + 1; ++i) {
        linkset more;
        links->GetAll(more, 0, 10, 0);
    }
    links->Release();
    host.ledger.Clear();
}

// The host allocator keeps freed blocks only where no address sanitizer
// keeps them (it reports the read itself, exit status 4 in brackle-sim).
#if defined(__SANITIZE_ADDRESS__)
#define BRK_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRK_TEST_ADDRESS_SANITIZER 1
#endif
#endif

TEST_F(SimMisuseTest, AFreedHostTextGivenBackIsReportedWithItsOriginsAndRefused) {
#ifdef BRK_TEST_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer keeps freed memory in this build";
#else
    host.world.stringTables["books/Letter"]["page_0"] = "Meet me at midnight.";
    IDataSrv* data = Take<IDataSrv>(IID_IDataScriptService);
    IQuestSrv* quest = Take<IQuestSrv>(IID_IQuestScriptService);
    cScrStr page;
    {
        Ledger::DeliveryScope delivery(host.ledger, LedgerDelivery::What::Message, 7, "FrobBook");
        data->GetString(page, "..\\books\\Letter", "page_0", "", "strings");
        // As cScrStr::Free does, through the host allocator.
        host.Malloc()->Free(const_cast<char*>(static_cast<const char*>(page)));
    }
    // What the module would read now: the host's fill, ending inside the block.
    const std::string read = static_cast<const char*>(page);
    EXPECT_EQ(read, std::string(std::strlen("Meet me at midnight."), '\xDD'));
    {
        Ledger::DeliveryScope delivery(host.ledger, LedgerDelivery::What::Message, 7, "Show");
        EXPECT_EQ(quest->Set(page, 1, 0), kE_FAIL);
    }
    EXPECT_TRUE(host.world.quests.empty());
    const auto reported = Reported("freed-text-used");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].text, "IQuestSrv::Set");
    EXPECT_EQ(reported[0].args, (std::vector<std::string>{"from IDataSrv::GetString during \"FrobBook\" to object 7",
                                                          "during \"FrobBook\" to object 7"}));
    ASSERT_EQ(host.ledger.Problems().size(), 1u);
    data->Release();
    quest->Release();

    // Kept for a bounded while: after as many later frees, the block is no
    // longer the host's to find.
    auto* malloc = static_cast<sim::SimMalloc*>(host.Malloc());
    EXPECT_NE(malloc->FreedBlockHolding(page), nullptr);
    for (std::size_t i = 0; i < sim::SimMalloc::kKeptFreedBlocks; ++i) malloc->Free(malloc->Alloc(8));
    EXPECT_EQ(malloc->FreedBlockHolding(page), nullptr);
#endif
}

}  // namespace
