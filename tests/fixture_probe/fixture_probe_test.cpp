// The unit-test fixture (tests/support/script_fixture.h) written as a script
// programmer writes a test, with nothing but the fixture: it reads what a
// script did (a reply, a broadcast, a post, a screen text's colour and
// time, a book it showed) and sets what a script reads (string tables,
// random draws, properties and quest variables during the test), creates a
// script named after the first delivery, and reports a set-up mistake at
// the test's own line.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/script_fixture.h"

namespace {

class FixtureProbeTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        Object(7, "Lever").Script("KRFixtureProbe");
        Object(12, "Door");
        Object(21, "Lamp");
    }
};

TEST_F(FixtureProbeTest, ReadsAReplyABroadcastAColouredTimedTextAndABook) {
    SetNote("Lever",
            "answer=open;text=Every single word here counts once toward twelve whole words being shown;"
            "colour=#FF0000");
    Link("Lever", "ControlDevice", "Door");
    Link("Lever", "ControlDevice", "Lamp");
    Link("Lever", "Owns", "Door");
    Book("Letter", {"Dear Garrett", "Second page"});
    SetProperty("Lever", "Book", "Letter");

    Send("Ask", "Lever");
    EXPECT_EQ(Reply().type, kMT_String);
    EXPECT_EQ(Reply().text, "open");
    EXPECT_EQ(Reply().shown, "\"open\"");

    Send("Shout", "Lever");
    EXPECT_EQ(Broadcasts(), std::vector<std::string>{"broadcast \"TurnOn\" 7 along \"ControlDevice\" -> 12, 21 [5]"});

    Send("Show", "Lever");
    Send("Read", "Lever");
    // Twelve long words, 12 x 500 ms; two words count as the ten-word minimum.
    EXPECT_EQ(ScreenTexts(),
              (std::vector<ScreenText>{
                  {"Every single word here counts once toward twelve whole words being shown", 0x0000FF, 6000},
                  {"Dear Garrett", 0, 5000}}));
}

TEST_F(FixtureProbeTest, TheReplyIsTheLastSendsAndUndefinedWhenNoScriptWroteOne) {
    Quest("Kills", 4);
    Send("Count", "Lever");
    EXPECT_EQ(Reply().type, kMT_Int);
    EXPECT_EQ(Reply().intValue, 4);
    Send("Shout", "Lever");
    EXPECT_EQ(Reply().type, kMT_Undef);
    EXPECT_EQ(Reply().shown, "");
    Send("Count", "Lever");
    EXPECT_NONFATAL_FAILURE(Send("Count", "Nobody"), "no object has that name");
    EXPECT_EQ(Reply().type, kMT_Undef);  // a send that reached nothing has no reply
}

// As the guide's "Contracts that bite" says: names without case; a
// misspelt one reaches no handler and is answered 1.
TEST_F(FixtureProbeTest, MessageNamesAreComparedWithoutCaseAndAMisspeltOneIsAnsweredOne) {
    SetNote("Lever", "answer=yes");
    EXPECT_EQ(Send("aSK", "Lever"), std::vector<long>{0});
    EXPECT_EQ(Reply().text, "yes");
    EXPECT_EQ(Send("Aks", "Lever"), std::vector<long>{1});
    EXPECT_EQ(Reply().type, kMT_Undef);
}

TEST_F(FixtureProbeTest, QuestValuesPropertiesAndStringTablesChangeBetweenDeliveries) {
    Send("Count", "Lever");
    Quest("Kills", 9);
    Send("Count", "Lever");
    EXPECT_EQ(Reply().intValue, 9);

    StringTable("books/Note", "page_0", "First");
    SetProperty("Lever", "Book", "Note");
    Send("Read", "Lever");
    StringTable("books/Note", "page_0", "Rewritten");
    Send("Read", "Lever");
    EXPECT_EQ(Screen(), (std::vector<std::string>{"First", "Rewritten"}));
}

TEST_F(FixtureProbeTest, QueuedRandomDrawsComeFirstThenTheHostsOwnSequence) {
    RandomDraws({4});
    RandomDraws({2, 6});  // joins the queue
    Send("Draw", "Lever");
    Send("Draw", "Lever");
    Send("Draw", "Lever");
    Send("Draw", "Lever");
    const std::vector<std::string> shown = Screen();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3),
              (std::vector<std::string>{"drew 4", "drew 2", "drew 6"}));
    EXPECT_EQ(shown[3].rfind("drew ", 0), 0u);
}

TEST_F(FixtureProbeTest, APostIsReadBackAndABroadcastWithoutLinksReachesNone) {
    Object(3, "Caller");
    Send("Ping", "Lever", "Caller");
    EXPECT_EQ(Sent(), std::vector<std::string>{"post \"Pong\" 7 -> 3"});
    Link("Lever", "Owns", "Door");
    Link("Door", "ControlDevice", "Lamp");  // the flavor exists; the lever has none of it
    Send("Shout", "Lever");
    ASSERT_EQ(Broadcasts().size(), 1u);
    EXPECT_NE(Broadcasts()[0].find("-> none [5]"), std::string::npos) << Broadcasts()[0];
}

TEST_F(FixtureProbeTest, AScriptNamedAfterTheFirstDeliveryIsMadeThen) {
    Send("Count", "Lever");
    Object(30, "Late").Note("answer=late").Script("KRFixtureProbe");
    Send("Ask", "Late");
    EXPECT_EQ(Reply().text, "late");
    EXPECT_NONFATAL_FAILURE(Object(31).Script("KRNoSuchProbe"),
                            "Script(\"KRNoSuchProbe\") on object 31: the module offers no such class");
}

TEST_F(FixtureProbeTest, ASetUpMistakeIsReportedAtTheTestsOwnLine) {
    struct Case {
        const char* what;
        std::function<int()> mistake;  // makes the mistake; answers the line it is on
        const char* message;
    };
    // Each mistake and its __LINE__ stand on one line (the failure must
    // name that line), so the table is laid out by hand:
    // clang-format off
    const Case cases[] = {
        {"a link to an unknown name", [this] { Link("Lever", "ControlDevice", "Dorr"); return __LINE__; },
         "Link(\"ControlDevice\") to \"Dorr\""},
        {"a second object of one id", [this] { Object(12, "Gate"); return __LINE__; }, "Object(12)"},
        {"an archetype never made", [this] { Object(40).Archetype("Doors"); return __LINE__; },
         "Archetype of object 40"},
        {"a note on an unknown object", [this] { SetNote(99, "x=1"); return __LINE__; }, "SetNote on object 99"},
        {"a property on an unknown object", [this] { SetProperty(98, "Book", "Letter"); return __LINE__; },
         "SetProperty(\"Book\") on object 98"},
        {"the note set as a property", [this] { SetProperty("Door", "DesignNote", "x=1"); return __LINE__; },
         "the note is set with SetNote"},
        {"a send to an unknown name", [this] { Send("Ask", "Leverr"); return __LINE__; }, "Send(\"Ask\") to"},
        {"a class the module lacks", [this] { Object(41).Script("KRNoSuchProbe"); return __LINE__; },
         "the module offers no such class"},
        {"a link broken that was never made", [this] { Unlink(99); return __LINE__; },
         "Unlink(99): no link has that id"},
    };
    // clang-format on
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        ::testing::TestPartResultArray failures;
        int line = 0;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            line = each.mistake();
            Start();  // a script's mistake shows when the scripts start
        }
        ASSERT_EQ(failures.size(), 1) << "one failure for the mistake";
        const ::testing::TestPartResult& failure = failures.GetTestPartResult(0);
        EXPECT_NE(std::string(failure.message()).find(each.message), std::string::npos) << failure.message();
        EXPECT_STREQ(failure.file_name(), __FILE__);
        EXPECT_EQ(failure.line_number(), line);
    }
}

// A pending script's mistake is reported at its Script() line even when the
// first delivery, on another line, is what creates the scripts.
TEST_F(FixtureProbeTest, AMistakeFoundAtTheFirstDeliveryNamesTheScriptCallsLine) {
    ::testing::TestPartResultArray failures;
    int line = 0;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The call and its __LINE__ on one line, laid out by hand:
        // clang-format off
        Object(50).Script("KRNoSuchProbe"); line = __LINE__;
        // clang-format on
        Send("Count", "Lever");
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.GetTestPartResult(0).line_number(), line);
}

// A test that keeps a host text on purpose leaves the ledger unchecked;
// the fixture frees the text all the same, so this program passes under
// LeakSanitizer (dev build) instead of failing at its exit.
TEST_F(FixtureProbeTest, AHostTextLeftUncheckedIsFreedAtTheEnd) {
    Send("Count", "Lever");
    ASSERT_NE(host.AllocText("kept by the test"), nullptr);
    LeaveLedgerUnchecked("keeps a host text to show it is freed");
}

// ---- What happened, in brackle-sim's words

class FixtureTimelineTest : public FixtureProbeTest {
protected:
    void SetUp() override {
        FixtureProbeTest::SetUp();
        SetNote("Lever", "flavor=Contcat");  // "Contact" misspelt
        Link("Lever", "Contact", "Door");
    }
};

// The flavor line says what the script got: the module's helper none, the
// library's query every flavor's links (here the one "Contact" link).
TEST_F(FixtureTimelineTest, TimelineReadsTheRecordsAsBrackleSimPrintsThem) {
    Send("Find", "Lever");
    Send("Pick", "Lever");
    const std::string flavorLine = "flavor \"Contcat\" is not a flavor of this mission: ";
    EXPECT_EQ(
        Timeline(),
        (std::vector<std::string>{
            "   1  object 7      script KRFixtureProbe created",
            "   2  object 7      message \"Find\" delivered to KRFixtureProbe",
            "   3  object 7        " + flavorLine +
                "the module's link helper gave no links for it (KRLinkDests and its kin refuse a name that "
                "is no flavor, where the host's answer 0 would mean every flavor)",
            "   4                  on screen for 5000 ms, colour #000000:",
            "                        | found 0",
            "   5  object 7      KRFixtureProbe answered \"Find\": result 0, no reply",
            "   6  object 7      message \"Pick\" delivered to KRFixtureProbe",
            "   7  object 7        " + flavorLine + "the host answers 0, which the link service takes as every flavor",
            "   8                  on screen for 5000 ms, colour #000000:",
            "                        | picked 12",
            "   9  object 7      KRFixtureProbe answered \"Pick\": result 0, no reply",
        }));
}

// What a failing test prints: the last delivery and what followed it, in
// the numbering of the whole test.
TEST_F(FixtureTimelineTest, DeliveryTimelineIsTheLastDeliverysRecords) {
    EXPECT_TRUE(DeliveryTimeline().empty());
    Send("Pick", "Lever");
    Send("Find", "Lever");
    const std::vector<std::string> all = Timeline();
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(DeliveryTimeline(), std::vector<std::string>(all.begin() + 6, all.end()));
    EXPECT_EQ(DeliveryTimeline().front(), "   6  object 7      message \"Find\" delivered to KRFixtureProbe");
}

// Run by ctest alone (fixture_probe.failing_test_prints_its_delivery),
// which checks that the failure is followed by its delivery's timeline.
TEST_F(FixtureTimelineTest, DISABLED_AFailingTestPrintsItsDeliverysTimeline) {
    Send("Find", "Lever");
    EXPECT_EQ(Screen(), std::vector<std::string>{"found 1"});
}

// ---- A service missing or failing for one test

TEST_F(FixtureProbeTest, WithoutServiceTheHelperThrowsAndTheBaseClassSaysSo) {
    Quest("Kills", 4);
    WithoutService("IQuestSrv");
    EXPECT_EQ(Send("Count", "Lever"), std::vector<long>{1});
    EXPECT_EQ(Reply().type, kMT_Undef);
    EXPECT_EQ(Monitor(),
              std::vector<std::string>{"KRFixtureProbe #7: Exception caught: \ninterface not available (IQuestSrv)\n"});
    EXPECT_EQ(host.Refused(), std::vector<std::string>{"IQuestSrv"});
}

TEST_F(FixtureProbeTest, WithoutServiceOfANameTheHostDoesNotHaveIsAMistake) {
    EXPECT_NONFATAL_FAILURE(WithoutService("IQuestSvr"),
                            "WithoutService(\"IQuestSvr\"): the host has no service or manager of that name");
    EXPECT_TRUE(host.faults.missing.empty());
}

TEST_F(FixtureProbeTest, FailAllocationCountsFromNow) {
    SetNote("Lever", "answer=open");
    Send("Ask", "Lever");  // the note is read and cached: its allocations are behind us
    FailAllocation(1);
    Send("Ask", "Lever");
    EXPECT_EQ(Reply().type, kMT_Undef) << "the reply's text could not be made";
    Send("Ask", "Lever");
    EXPECT_EQ(Reply().text, "open") << "only the first call failed";
}

}  // namespace
