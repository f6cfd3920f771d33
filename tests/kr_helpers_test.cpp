// The module's own helpers for scripts (KR..., in the headers of lib/): boolean and colour
// parameter readers, formatted screen text with time and colour, a send
// that gives back its reply, quest variables, the destinations of links
// (list and walk) with link removal, and an object's name. Each test ends
// with the ledger balanced (the library fixture checks it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/exceptions.h"
#include "lib/links/kr_links.h"
#include "lib/links/link_queries.h"
#include "lib/messages/messaging.h"
#include "lib/notes/kr_param_readers.h"
#include "lib/notes/quest_values.h"
#include "lib/text/text_output.h"
#include "sim/core_objects.h"
#include "sim/services/quest_srv.h"
#include "tests/support/link_world_fixture.h"
#include "tests/support/note_world.h"

namespace {

// Object 1 inherits from archetype 10, whose note alone holds "inherited" and "tint", so a value
// that object 1's own note lacks can still come from its ancestor. The base SetUp runs first
// because the objects, notes and quest values are put into the world it prepares.
class KRParamReadersTest : public NoteWorldTest {
protected:
    void SetUp() override {
        NoteWorldTest::SetUp();
        AddObject(10, "Arch");
        AddObject(1, "Thing", 10);
        SetNote(10, "inherited=t;tint=#00FF00");
        // A quest value of 3 reads as true although the note text "3" reads as false: a referenced
        // variable is tested as a number, a literal by its text.
        host.world.quests["On"] = 3;
        host.world.quests["Off"] = 0;
        host.world.quests["Blue"] = 0xFF0000;
        InitParamCache();
    }
};

TEST_F(KRParamReadersTest, BooleansByTheVariantsTextRule) {
    struct Case {
        const char* note;
        bool withFalse;  // the reader's answer with default false
        bool withTrue;   // and with default true
    };
    const Case cases[] = {
        {"flag=1", true, true},   {"flag=true", true, true},    {"flag=T", true, true},
        {"flag=0", false, false}, {"flag=false", false, false}, {"flag=yes", false, false},
        {"flag=3", false, false}, {"flag= 1", true, true},      {"flag=", false, false},
        {"flag", false, false},   {"other=1", false, true},     {"flag=!", false, true},
        {"flag=$On", true, true}, {"flag=$Off", false, false},  {"flag=$Nobody", false, true},
        {"FLAG=t", true, true},   {"flag='t'", true, true},
    };
    for (const Case& c : cases) {
        SetNote(1, c.note);
        EXPECT_EQ(KRParamGetBool(1, "flag", false), c.withFalse) << c.note;
        EXPECT_EQ(KRParamGetBool(1, "flag", true), c.withTrue) << c.note;
    }
    EXPECT_TRUE(KRParamGetBool(1, "inherited", false));
}

TEST_F(KRParamReadersTest, ColoursWithDefaultsAndQuestVariables) {
    struct Case {
        const char* note;
        uint32_t expected;  // with default 0x123456
    };
    const Case cases[] = {
        {"tint=#FF8000", 33023},
        {"tint=#ff8000", 33023},
        {"tint=FF8000", 0},
        {"tint=#FF80", 0},
        {"tint=", 0},
        {"tint=!", 0x123456},
        {"other=#FFFFFF", 0x00FF00},
        {"tint=$Blue", 0xFF0000},
        {"tint=$Nobody", 0x123456},
    };
    for (const Case& c : cases) {
        SetNote(1, c.note);
        EXPECT_EQ(KRParamGetColor(1, "tint", 0x123456), c.expected) << c.note;
    }
}

// The archetype's tint is #00FF00, yet the answer is the default 7, so without the cache the notes
// are not consulted.
TEST_F(KRParamReadersTest, WithoutACacheTheDefaultWithoutAskingTheHost) {
    ReleaseParamCache();
    host.faults.missing.insert("IQuestSrv");
    EXPECT_TRUE(KRParamGetBool(1, "inherited", true));
    EXPECT_EQ(KRParamGetColor(1, "tint", 7u), 7u);
}

// Literal values must stay readable while the quest service is missing. #0000FF also shows the
// byte order from the other end: blue lands in the high byte, giving 0xFF0000.
TEST_F(KRParamReadersTest, OnlyAQuestReferenceNeedsTheQuestService) {
    host.faults.missing.insert("IQuestSrv");
    SetNote(1, "flag=t;tint=#0000FF;q=$On");
    EXPECT_TRUE(KRParamGetBool(1, "flag", false));
    EXPECT_EQ(KRParamGetColor(1, "tint", 0), 0xFF0000u);
    // A missing service throws instead of falling back to the default, unlike a reference to a
    // variable that does not exist.
    EXPECT_THROW(KRParamGetBool(1, "q", false), no_interface);
    EXPECT_THROW(KRParamGetColor(1, "q", 0), no_interface);
}

class KRHelpersTest : public LibraryTest {};

TEST_F(KRHelpersTest, ShowPrintfFormatsAndPassesTimeAndColour) {
    KRShowPrintf(2500, 0x0080FF, "%s has %d", "Lamp", 3);
    // Longer than the formatting buffer, so that the cut to 999 characters shows in the recorded
    // text.
    std::string long_text(1500, 'x');
    KRShowPrintf(100, 1, "%s", long_text.c_str());
    const auto screen = host.timeline.OfKind("screen");
    // An ASSERT, because the indexing below would run past the end if a text had not been
    // recorded.
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_EQ(screen[0].text, "Lamp has 3");
    EXPECT_EQ(screen[0].timeMs, 2500);
    EXPECT_EQ(screen[0].colour, 0x0080FFu);
    EXPECT_EQ(screen[1].text, std::string(999, 'x'));  // DisplayPrintf's buffer rule
    host.faults.missing.insert("IDarkUISrv");
    EXPECT_THROW(KRShowPrintf(1, 0, "gone"), no_interface);
}

TEST_F(KRHelpersTest, SendForReplyGivesTheReplyBack) {
    // The simulated manager answers a send with whatever nextReply holds, so the test sets it
    // before each call.
    auto* manager = static_cast<sim::SimScriptMan*>(host.ScriptManager());
    manager->nextReply.type = kMT_String;
    manager->nextReply.text = "opened";
    {
        // The block limits the reply's life: its destructor must give the text back before the
        // fixture compares the ledger. The last argument is optional message data, left out in the
        // later sends.
        const cMultiParm reply = KRSendForReply(1, 2, "TurnOn", cMultiParm(5));
        ASSERT_EQ(reply.type, kMT_String);
        EXPECT_STREQ(static_cast<const char*>(reply), "opened");
    }  // the reply's text goes back to the host here: the ledger checks it
    manager->nextReply.type = kMT_Int;
    manager->nextReply.intValue = 7;
    EXPECT_EQ(static_cast<int>(KRSendForReply(1, 2, "Count")), 7);
    // An undefined reply keeps its type, so a caller can tell "no answer" from an integer 0.
    manager->nextReply.type = kMT_Undef;
    EXPECT_EQ(KRSendForReply(1, 2, "Nothing").type, kMT_Undef);
    const auto sends = host.timeline.OfKind("send");
    ASSERT_EQ(sends.size(), 3u);
    EXPECT_EQ(sends[0].text, "TurnOn");
}

TEST_F(KRHelpersTest, QuestVariablesGetWithDefaultAndSet) {
    // The variable does not exist yet, so the caller's default comes back.
    EXPECT_EQ(KRQuestGet("Kills", -1), -1);
    KRQuestSet("Kills", 4);
    EXPECT_EQ(host.Service<sim::SimQuestSrv>()->lastSetFlags, 0);  // the set's third argument
    EXPECT_EQ(KRQuestGet("Kills", -1), 4);
    EXPECT_EQ(KRQuestGet("kills", -1), -1);  // letter case counts
    // The set writes through to the world's own quest table, not to a copy held by the helper.
    EXPECT_EQ(host.world.quests.at("Kills"), 4);
    // The variable exists by now, but reading and setting it both still need the service.
    host.faults.missing.insert("IQuestSrv");
    EXPECT_THROW(KRQuestGet("Kills", 0), no_interface);
    EXPECT_THROW(KRQuestSet("Kills", 1), no_interface);
}

class KRLinksTest : public LinkWorldTest {};

TEST_F(KRLinksTest, DestinationsAsAListAndARangeFor) {
    std::vector<int> dests;
    std::vector<tLinkId> links;
    // The returned list is a temporary, and the range-for keeps it alive until the loop ends.
    for (const sKRLinkDest& each : KRLinkDests("Route", 10)) {
        dests.push_back(each.dest);
        links.push_back(each.link);
    }
    // One entry per link in link order, so object 20 appears three times; duplicates are not
    // merged.
    EXPECT_EQ(dests, (std::vector<int>{20, 21, 20, 22, 20}));
    EXPECT_EQ(links, (std::vector<tLinkId>{1, 2, 3, 4, 5}));
    // Object 10 has the five Route links and one of another flavor. A null name means every
    // flavor, unlike a name that no flavor has.
    EXPECT_EQ(KRLinkDests(nullptr, 10).size(), 6u);  // every flavor
    EXPECT_TRUE(KRLinkDests("Route", 30).empty());
    ExpectBalanced();  // nothing held once the list is made
}

// The host answers 0 for a name no flavor has, and 0 lists every flavor;
// the helpers give nothing for such a name (a misspelling), while the
// library's own query keeps the host's rule.
TEST_F(KRLinksTest, ANameNoFlavorHasGivesNoLinks) {
    for (const char* misspelt : {"Rout", "", "ControlDevic"}) {
        EXPECT_TRUE(KRLinkDests(misspelt, 10).empty()) << '"' << misspelt << '"';
        EXPECT_EQ(KRForEachLinkDest(misspelt, 10, [](int, tLinkId) {}), 0) << '"' << misspelt << '"';
    }
    EXPECT_EQ(KRLinkDests("route", 10).size(), 5u);  // names without regard to case
    EXPECT_EQ(IterateLinks(
                  "Rout", 10, 0, [](ILinkSrv*, ILinkQuery*, IScript*, void*) { return 1; }, nullptr, nullptr),
              6);
    ExpectBalanced();
}

// Links 1, 3 and 5 all lead to 20: it is there once, where it came first.
TEST_F(KRLinksTest, DistinctDestinationsOnceEachInTheOrderOfTheirFirstLink) {
    EXPECT_EQ(KRLinkDestObjects("Route", 10), (std::vector<int>{20, 21, 22}));
    EXPECT_TRUE(KRLinkDestObjects("Route", 30).empty());
    EXPECT_TRUE(KRLinkDestObjects("Rout", 10).empty());  // KRLinkDests' rule for a misspelt name
    ExpectBalanced();
}

TEST_F(KRLinksTest, AWalkWithALambdaStopsWhenItSaysSo) {
    std::vector<int> seen;
    // A lambda that returns nothing cannot stop the walk, so the count equals the number of links.
    EXPECT_EQ(KRForEachLinkDest("Route", 10, [&](int dest, tLinkId) { seen.push_back(dest); }), 5);
    EXPECT_EQ(seen.size(), 5u);
    int calls = 0;
    // The first call makes calls 1 and sees object 20, so it returns true and the walk goes on.
    // The second makes calls 2, and 2 < 2 is false, so it stops. The stopping call is counted too,
    // giving 2.
    EXPECT_EQ(KRForEachLinkDest("Route", 10, [&](int dest, tLinkId) { return ++calls < 2 && dest == 20; }), 2);
    // A local type that nothing else throws, so catching it proves the lambda's own exception came
    // through the walk unchanged.
    struct Stop {};
    EXPECT_THROW(KRForEachLinkDest("Route", 10, [](int, tLinkId) { throw Stop(); }), Stop);
    ExpectBalanced();
}

TEST_F(KRLinksTest, RemovingTheLinksOfAWalk) {
    // Links 1, 3 and 5 are removed while the walk stands on them, and it must still reach links 2
    // and 4. The count of 5 is visits, not removals.
    const int removed = KRForEachLinkDest("Route", 10, [](int dest, tLinkId link) {
        if (dest == 20) {
            EXPECT_TRUE(KRLinkRemove(link));
        }
    });
    EXPECT_EQ(removed, 5);
    std::vector<int> left;
    for (const sKRLinkDest& each : KRLinkDests("Route", 10)) left.push_back(each.dest);
    EXPECT_EQ(left, (std::vector<int>{21, 22}));
    EXPECT_FALSE(KRLinkRemove(1));  // already gone
    EXPECT_FALSE(KRLinkRemove(0));  // no link: the host is not asked
}

TEST_F(KRLinksTest, MissingServicesAreNamed) {
    for (const char* missing : {"ILinkSrv", "ILinkToolsSrv"}) {
        // Assignment replaces the whole set, so the service from the previous round is available
        // again and the message must name the current one.
        host.faults.missing = {missing};
        try {
            KRLinkDests("Route", 10);
            ADD_FAILURE() << missing;
        } catch (const no_interface& failure) {
            EXPECT_EQ(std::string(failure.what()), std::string("interface not available (") + missing + ")");
        }
    }
    host.faults.missing = {"ILinkManager"};
    EXPECT_THROW(KRLinkRemove(3), no_interface);
    // The failed removal happens before the world changes: all nine links are still there.
    EXPECT_EQ(host.world.links.size(), 9u);
}

}  // namespace
