// Every link, messaging and weighted-link operation with each host service
// it uses missing: the exact no_interface (the first missing one in the
// order the operation obtains them), nothing written, nothing held.
#include <functional>
#include <string>
#include <vector>

#include "host/exceptions.h"
#include "lib/links/link_queries.h"
#include "lib/messages/messaging.h"
#include "lib/links/player_links.h"
#include "lib/links/weighted_links.h"
#include "tests/support/link_world_fixture.h"

namespace {

// Non-zero lets the iteration go on, so the callback never cuts short the operation under test.
int KeepGoing(ILinkSrv*, ILinkQuery*, IScript*, void*) { return 1; }

struct MissingCase {
    const char* name;
    // Drops the operation's result: these cases are judged by the exception and by what is left
    // unchanged.
    std::function<void(sLink*)> call;
    // The order is part of the test: the error must name the earliest missing entry, so a
    // reordered list fails even if it holds the same names.
    std::vector<std::string> services;  // in the order the operation obtains them
};

class MissingServiceTest : public LinkWorldTest {
protected:
    void SetUp() override {
        // Must come first, because the lines below add to the world and use the `route` flavor
        // that the base fixture provides.
        LinkWorldTest::SetUp();
        const int scriptParams = host.world.AddFlavor("ScriptParams");
        // Gives GetAnyWeightedLink(10, 20) a candidate. With an empty list it would not ask for
        // the data service, and its IDataSrv case would report nothing.
        host.world.AddTextLink(scriptParams, 10, 20, "2");
        const int factory = host.world.AddFlavor("PlayerFactory");
        host.world.AddLink(factory, 500, 1);
        // Together with the factory link from 500 this gives FixupPlayerLinks(30, 7) a link from
        // 30 to look at, so the link count taken in MissingReported has something to protect.
        host.world.AddTextLink(route, 30, 500, "moved");
    }

    // Runs `c` with exactly `missing` absent; returns the reported name, "" if none.
    std::string MissingReported(const MissingCase& c, const std::set<std::string>& missing) {
        host.faults.missing = missing;
        sLink out = UntouchedRecord();
        std::string reported;
        // Taken before the call: an operation that fails halfway must have neither added nor
        // removed a link.
        const std::size_t linksBefore = host.world.links.size();
        try {
            c.call(&out);
        } catch (const no_interface& error) {
            // Only no_interface is caught. Another exception type leaves the test and fails it.
            reported = error.name();
            EXPECT_EQ(std::string(error.what()), "interface not available (" + reported + ")");
        }
        // The host is made whole again before the checks and before the next call, which sets its
        // own missing services.
        host.faults.missing.clear();
        EXPECT_TRUE(SameRecord(out, UntouchedRecord()));
        EXPECT_EQ(host.world.links.size(), linksBefore);
        ExpectBalanced();
        return reported;
    }
};

TEST_F(MissingServiceTest, EachMissingServiceIsReportedByName) {
    const std::vector<std::string> linkServices = {"ILinkSrv", "ILinkToolsSrv"};
    // The data service comes last because the draw needs the number of candidates, which is known
    // only after the links are collected.
    const std::vector<std::string> linkRandom = {"ILinkSrv", "ILinkToolsSrv", "IDataSrv"};
    // The inherited forms go through these two and use neither ILinkSrv nor ILinkToolsSrv, so the
    // plain forms' lists do not fit them.
    const std::vector<std::string> walk = {"ITraitManager", "ILinkManager"};
    const std::vector<std::string> walkRandom = {"ITraitManager", "ILinkManager", "IDataSrv"};
    const MissingCase cases[] = {
        {"GetOneLinkInheritedSrc", [](sLink* out) { GetOneLinkInheritedSrc("Route", 10, 20, out); }, walk},
        {"GetOneLinkDest", [](sLink*) { GetOneLinkDest("Route", 10); }, linkServices},
        {"GetAnyLink", [](sLink* out) { GetAnyLink("Route", 10, 20, out); }, linkRandom},
        {"GetAnyLinkInheritedSrc", [](sLink* out) { GetAnyLinkInheritedSrc("Route", 10, 20, out); }, walkRandom},
        {"GetAnyLinkDest", [](sLink*) { GetAnyLinkDest("Route", 10); }, linkRandom},
        {"GetOneLinkByData", [](sLink* out) { GetOneLinkByData("Route", 10, 20, out, "alpha", -1); }, linkServices},
        {"GetOneLinkByDataDest", [](sLink*) { GetOneLinkByDataDest("Route", 10, "alpha", -1); }, linkServices},
        {"GetOneLinkByDataInheritedSrc",
         [](sLink* out) { GetOneLinkByDataInheritedSrc("Route", 10, 20, out, "alpha", -1); }, walk},
        {"GetAnyLinkByData", [](sLink* out) { GetAnyLinkByData("Route", 10, 20, out, "alpha", -1); }, linkRandom},
        {"GetAnyLinkByDataInheritedSrc",
         [](sLink* out) { GetAnyLinkByDataInheritedSrc("Route", 10, 20, out, "alpha", -1); }, walkRandom},
        {"IterateLinks", [](sLink*) { IterateLinks("Route", 10, 20, &KeepGoing, nullptr, nullptr); }, linkServices},
        {"IterateLinksByData",
         [](sLink*) { IterateLinksByData("Route", 10, 20, "alpha", -1, &KeepGoing, nullptr, nullptr); }, linkServices},
        {"GetAnyWeightedLink", [](sLink* out) { GetAnyWeightedLink(10, 20, out); }, linkRandom},
        {"FixupPlayerLinks", [](sLink*) { FixupPlayerLinks(30, 7); }, {"ILinkSrv", "ILinkToolsSrv", "ILinkManager"}},
        {"CDSend", [](sLink*) { CDSend("TurnOn", 10, cMultiParm(3)); }, linkServices},
    };
    for (const MissingCase& c : cases) {
        for (std::size_t i = 0; i < c.services.size(); ++i) {
            SCOPED_TRACE(std::string(c.name) + " without " + c.services[i]);
            // Alone, and together with every service obtained after it.
            EXPECT_EQ(MissingReported(c, {c.services[i]}), c.services[i]);
            // Removing one service at a time would not show the order. For GetAnyLink at i = 1
            // both ILinkToolsSrv and IDataSrv are absent, and the report must still name
            // ILinkToolsSrv; asking for IDataSrv first would give the wrong name. The cast keeps
            // the iterator arithmetic signed.
            std::set<std::string> laterToo(c.services.begin() + static_cast<long>(i), c.services.end());
            EXPECT_EQ(MissingReported(c, laterToo), c.services[i]);
        }
    }
}

TEST_F(MissingServiceTest, EmptyCandidateListNeverAsksForTheDataService) {
    // Any request for the service would now end in no_interface, so each plain 0 below also shows
    // that it was not needed.
    host.faults.missing = {"IDataSrv"};
    sLink out = UntouchedRecord();
    EXPECT_EQ(GetAnyLink("Route", 20, 10, &out), 0);
    EXPECT_EQ(GetAnyLinkDest("Route", 20), 0);
    // Links from 10 to 20 do exist here; it is the text that leaves the list empty. The calls with
    // 20 and 10 swapped find no links to begin with.
    EXPECT_EQ(GetAnyLinkByData("Route", 10, 20, &out, "zeta", -1), 0);
    EXPECT_EQ(GetAnyLinkInheritedSrc("Route", 11, 22, &out), 0);
    EXPECT_EQ(GetAnyLinkByDataInheritedSrc("Route", 10, 20, &out, "zeta", -1), 0);
    EXPECT_EQ(GetAnyWeightedLink(20, 10, &out), 0);
    EXPECT_TRUE(SameRecord(out, UntouchedRecord()));
    // Checks the host's own record of what was obtained, besides the results above.
    for (const auto& name : host.Obtained()) EXPECT_NE(name, "IDataSrv");
}

}  // namespace
