// Moving links from the player-factory object to the player.
#include <string>
#include <vector>

#include "host/com_ref.h"
#include "host/exceptions.h"
#include "host/service_access.h"
#include "lib/links/player_links.h"
#include "tests/support/library_fixture.h"

namespace {

// Fills a simulated world with links, runs FixupPlayerLinks or its callback, and compares the
// whole list of links with the expected one, so that a lost, doubled or wrongly changed link
// shows. The factory is known to the code under test only through the PlayerFactory link that
// AddFactoryLink makes. Moved links stand at the end of the list, after those left alone, which
// makes the order part of each expectation.
constexpr int kFactory = 500;
constexpr int kPlayer = 7;

class PlayerLinksTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        sim::World& world = host.world;
        // The flavors differ in their data: four raw bytes, text, and none at all, so a move has
        // to copy each kind properly.
        contains = world.AddFlavor("Contains", {sim::LinkDataKind::Bytes, 4});
        scriptParams = world.AddFlavor("ScriptParams");
        control = world.AddFlavor("ControlDevice", {sim::LinkDataKind::None, 0});
        factory = world.AddFlavor("PlayerFactory", {sim::LinkDataKind::None, 0});
    }
    // The factory is the source of this link; its destination, object 1, plays no part in the
    // expectations beyond staying the same.
    void AddFactoryLink() { host.world.AddLink(factory, kFactory, 1); }

    // "flavor source->dest data" for every link, in world order.
    std::vector<std::string> Links() const {
        std::vector<std::string> described;
        for (const auto& link : host.world.links) {
            std::string text = host.world.FlavorName(link.flavor) + " " + std::to_string(link.source) + "->" +
                               std::to_string(link.dest);
            if (link.hasData) {
                // Reads the text up to its closing zero, so text data must include one.
                text += link.dataIsText ? " \"" + std::string(reinterpret_cast<const char*>(link.data.data())) + "\""
                                        : " bytes";
                if (!link.dataIsText)
                    for (uint8_t byte : link.data) text += " " + std::to_string(byte);
            }
            described.push_back(text);
        }
        return described;
    }

    // Flavor ids, filled in by SetUp for each test.
    int contains = 0, scriptParams = 0, control = 0, factory = 0;
};

TEST_F(PlayerLinksTest, LinksToTheFactoryMoveToThePlayerWithTheirData) {
    AddFactoryLink();
    host.world.AddBytesLink(contains, 30, kFactory, {1, 2, 3, 4});
    host.world.AddTextLink(scriptParams, 30, kFactory, "hello");
    host.world.AddLink(control, 30, kFactory);
    host.world.AddTextLink(scriptParams, kFactory, 30, "back");          // other direction: stays
    host.world.AddTextLink(scriptParams, 30, 31, "elsewhere");           // other object: stays
    host.world.AddTextLink(scriptParams, 40, kFactory, "other source");  // other source: stays

    FixupPlayerLinks(30, kPlayer);

    EXPECT_EQ(Links(), (std::vector<std::string>{
                           "PlayerFactory 500->1",
                           "ScriptParams 500->30 \"back\"",
                           "ScriptParams 30->31 \"elsewhere\"",
                           "ScriptParams 40->500 \"other source\"",
                           "Contains 30->7 bytes 1 2 3 4",
                           "ScriptParams 30->7 \"hello\"",
                           "ControlDevice 30->7",
                       }));
}

TEST_F(PlayerLinksTest, TheCallbackMovesTheCurrentLinkAndAnswersOne) {
    // Called directly, as IterateLinks would, on a link set of two links.
    AddFactoryLink();
    host.world.AddTextLink(scriptParams, 30, kFactory, "first");
    host.world.AddTextLink(scriptParams, 30, kFactory, "second");
    cComRef<ILinkSrv> links = GetScriptService<ILinkSrv>();
    linkset set;
    links->GetAll(set, scriptParams, 30, kFactory);
    // An ASSERT, because the callback works on the query's current link and there must be one.
    ASSERT_TRUE(set.AnyLinksLeft());
    // The player's id travels as a number inside the void pointer, by way of intptr_t, and must
    // not be followed as an address.
    EXPECT_EQ(FixupPlayerLinksFunc(links.get(), set.query, nullptr, reinterpret_cast<void*>(intptr_t{kPlayer})), 1);
    // Only the first link has moved: going on to the next is the caller's part, not the
    // callback's.
    EXPECT_EQ(Links(), (std::vector<std::string>{
                           "PlayerFactory 500->1",
                           "ScriptParams 30->500 \"second\"",
                           "ScriptParams 30->7 \"first\"",
                       }));
}

TEST_F(PlayerLinksTest, SourceZeroMovesEveryObjectsLinks) {
    AddFactoryLink();
    host.world.AddTextLink(scriptParams, 30, kFactory, "a");
    host.world.AddTextLink(scriptParams, 40, kFactory, "b");
    // Source 0 stands for any object, while each moved link keeps its own source, 30 or 40.
    FixupPlayerLinks(0, kPlayer);
    EXPECT_EQ(Links(), (std::vector<std::string>{
                           "PlayerFactory 500->1",
                           "ScriptParams 30->7 \"a\"",
                           "ScriptParams 40->7 \"b\"",
                       }));
}

TEST_F(PlayerLinksTest, WithoutAFactoryLinkNothingChanges) {
    host.world.AddTextLink(scriptParams, 30, kFactory, "a");
    // With no PlayerFactory link there is no factory to find, so even a link to object 500 stays,
    // and no exception is expected.
    FixupPlayerLinks(30, kPlayer);
    EXPECT_EQ(Links(), (std::vector<std::string>{"ScriptParams 30->500 \"a\""}));
}

TEST_F(PlayerLinksTest, MissingLinkManagerChangesNothing) {
    AddFactoryLink();
    host.world.AddTextLink(scriptParams, 30, kFactory, "a");
    host.world.AddTextLink(scriptParams, 30, kFactory, "b");
    // Two links are there, so a move that stopped halfway would differ from this copy.
    const std::vector<std::string> before = Links();
    host.faults.missing = {"ILinkManager"};
    try {
        FixupPlayerLinks(30, kPlayer);
        // Without this line the test would pass the try block quietly if nothing were thrown.
        ADD_FAILURE() << "no exception";
    } catch (const no_interface& error) {
        EXPECT_STREQ(error.name(), "ILinkManager");
    }
    EXPECT_EQ(Links(), before);
}

}  // namespace
