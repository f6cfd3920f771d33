// Finding the first possession of an archetype in a container.
#include <string>

#include "host/exceptions.h"
#include "lib/links/possessions.h"
#include "sim/managers/contain_sys.h"
#include "tests/support/library_fixture.h"

namespace {

constexpr int kContainer = 1;
constexpr int kKey = 100;      // archetype
constexpr int kGoldKey = 101;  // archetype descending from kKey

class PossessionTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        host.world.Ensure(kKey);
        host.world.Ensure(kGoldKey).archetype = kKey;
        host.world.Ensure(5);
        // Object 6 reaches kKey only through kGoldKey, so a search looking just one archetype up
        // would answer 7.
        host.world.Ensure(6).archetype = kGoldKey;
        host.world.Ensure(7).archetype = kKey;
        host.world.Ensure(kContainer).contents = {5, 6, 7};
        host.world.Ensure(2);
    }
};

TEST_F(PossessionTest, FirstMatchInContainmentOrder) {
    EXPECT_EQ(GetSinglePossession(kContainer, kKey), 6);
    EXPECT_EQ(GetSinglePossession(kContainer, kGoldKey), 6);
    host.world.Ensure(kContainer).contents = {7, 6};
    EXPECT_EQ(GetSinglePossession(kContainer, kKey), 7);
}

TEST_F(PossessionTest, NoMatchOrNoContentsGivesZero) {
    EXPECT_EQ(GetSinglePossession(kContainer, 404), 0);
    EXPECT_EQ(GetSinglePossession(2, kKey), 0);
    EXPECT_EQ(GetSinglePossession(404, kKey), 0);
    EXPECT_EQ(host.ledger.Outstanding(sim::SimContainSys::kIterationLedgerName), 0);
}

TEST_F(PossessionTest, MissingServicesAreReportedInOrder) {
    struct Case {
        std::set<std::string> missing;
        const char* reported;
    };
    const Case cases[] = {
        {{"IObjectSrv"}, "IObjectSrv"},
        {{"IContainSys"}, "IContainSys"},
        {{"IObjectSrv", "IContainSys"}, "IObjectSrv"},
    };
    for (const Case& c : cases) {
        host.faults.missing = c.missing;
        try {
            GetSinglePossession(kContainer, kKey);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const no_interface& error) {
            EXPECT_STREQ(error.name(), c.reported);
        }
        ExpectBalanced();
    }
}

}  // namespace
