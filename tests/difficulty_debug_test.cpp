// The difficulty-debug script end to end: the module is loaded through its
// export, the script is made by its class-table factory and receives
// messages from the simulated host, as in the engine. Every case ends with
// everything released and the ledger balanced.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/script_instances.h"
#include "sim/services/quest_srv.h"
#include "support/module_fixture.h"
#include "support/shipped_classes.h"

namespace {

// The number is also spelled out as 12 in kHeader and in the expected monitor texts below, so a
// change here has to be carried into each of them.
constexpr int kObject = 12;
const char* const kHeader = "Object 12 is being used as Difficulty Debug\n";

class DifficultyDebugTest : public ScriptClassTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        SetUpClass("KRDifficultyDebug");
    }

    IScript* Create() { return scripts->Create(scriptClass, kObject); }

    // Delivers "Sim" and returns the one script's answer.
    long Sim(bool starting) {
        sim::Message message = sim::Message::Sim(starting, kObject);
        std::vector<long> answers = scripts->Deliver(message);
        // EXPECT_EQ lets the test go on after a mismatch, so the return below has to cope with no
        // answers: -99 then fails the caller's comparison with 0 or 1, where answers[0] would read
        // an empty vector.
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? -99 : answers[0];
    }
};

TEST_F(DifficultyDebugTest, TheClassTableOffersTheShippedRows) {
    const std::vector<std::string> rows = ClassRows();
    EXPECT_EQ(rows, ShippedClassRows());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Brackle KRDifficultyDebug CustomScript"), rows.end());
}

TEST_F(DifficultyDebugTest, StartingSimulationAppliesTheDebugDifficulty) {
    struct Case {
        const char* name;
        std::map<std::string, int32_t> quests;
        std::optional<int> written;  // value written to "difficulty", if any
        std::string shown;           // after the header line
    };
    // A value out of range is still written and commanded: 3 goes into "difficulty" and only the
    // text on screen calls it invalid. -1 shows the same text as an undefined quest variable but
    // is written, which is why `written` is checked apart from `shown`. The last two cases expect
    // no write, because names are matched by case and because an existing "Difficulty" takes
    // precedence over "DebugDifficulty".
    const Case cases[] = {
        {"normal", {{"DebugDifficulty", 0}}, 0, "Difficulty processed as 'Normal' (0)"},
        {"hard", {{"DebugDifficulty", 1}}, 1, "Difficulty processed as 'Hard' (1)"},
        {"expert", {{"DebugDifficulty", 2}}, 2, "Difficulty processed as 'Expert' (2)"},
        {"invalid high", {{"DebugDifficulty", 3}}, 3, "Invalid difficulty specified (3)"},
        {"invalid low", {{"DebugDifficulty", -2}}, -2, "Invalid difficulty specified (-2)"},
        {"minus one", {{"DebugDifficulty", -1}}, -1, "No difficulty defined."},
        {"undefined", {}, std::nullopt, "No difficulty defined."},
        {"other case only", {{"debugdifficulty", 2}}, std::nullopt, "No difficulty defined."},
        {"difficulty set", {{"Difficulty", 2}, {"DebugDifficulty", 1}}, std::nullopt, "No difficulty defined."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.timeline.Clear();
        // Replaces the whole map, so the "difficulty" that an earlier case had written is gone
        // before this one starts.
        host.world.quests = c.quests;
        sim::SimQuestSrv& questService = *host.Service<sim::SimQuestSrv>();
        // The service outlives a single case. Without the reset, the 0 left by an earlier write
        // would satisfy the flags check below even if this case passed no flags.
        questService.lastSetFlags.reset();
        ASSERT_NE(Create(), nullptr);
        EXPECT_EQ(Sim(true), 0);

        const auto screen = host.timeline.OfKind("screen");
        ASSERT_EQ(screen.size(), 1u);
        EXPECT_EQ(screen[0].text, kHeader + c.shown);
        EXPECT_EQ(screen[0].timeMs, 5000);
        EXPECT_EQ(screen[0].colour, 0u);

        const auto writes = host.timeline.OfKind("quest-set");
        const auto commands = host.timeline.OfKind("command");
        if (c.written) {
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].text, "difficulty");
            EXPECT_EQ(writes[0].value, *c.written);
            EXPECT_EQ(host.world.quests.at("difficulty"), *c.written);
            EXPECT_EQ(questService.lastSetFlags, 0);  // the set's third argument
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0].text, "process_difficulty");
            // The command is expected with all seven of its arguments present and empty, not with
            // an empty list.
            EXPECT_EQ(commands[0].args, std::vector<std::string>(7, ""));
        } else {
            EXPECT_TRUE(writes.empty());
            EXPECT_TRUE(commands.empty());
        }
        EXPECT_TRUE(Texts("monitor").empty());
        // Sim expects exactly one answer, so this case's instance is given back before the next
        // case creates its own, and before the balance is checked.
        scripts->ReleaseAll();
        ExpectBalancedWhileHeld();
    }
}

TEST_F(DifficultyDebugTest, EndingSimulationDoesNothing) {
    host.world.quests["DebugDifficulty"] = 1;
    ASSERT_NE(Create(), nullptr);
    // Creating the script already obtains interfaces from the host, ISimManager among them.
    // Clearing the record here makes the check below cover the "Sim" message alone, which must not
    // ask for a single service although a debug difficulty is waiting.
    host.ClearObtained();
    EXPECT_EQ(Sim(false), 0);
    EXPECT_TRUE(host.Obtained().empty());
    EXPECT_TRUE(Texts("screen").empty());
    EXPECT_TRUE(Texts("quest-set").empty());
}

// The first start leaves "difficulty" in the quest data. That lower-case name does not count as
// the "Difficulty" that would stop the check, so the second start writes, commands and shows
// everything again: two of each, with the ending in between adding none.
TEST_F(DifficultyDebugTest, EveryStartRepeatsTheWholeCheck) {
    host.world.quests["DebugDifficulty"] = 2;
    ASSERT_NE(Create(), nullptr);
    EXPECT_EQ(Sim(true), 0);
    EXPECT_EQ(Sim(false), 0);
    EXPECT_EQ(Sim(true), 0);
    EXPECT_EQ(Texts("quest-set").size(), 2u);
    EXPECT_EQ(Texts("command").size(), 2u);
    EXPECT_EQ(Texts("screen").size(), 2u);
}

TEST_F(DifficultyDebugTest, BeginScriptIsAnsweredByTheLayer) {
    ASSERT_NE(Create(), nullptr);
    sim::Message begin("BeginScript", 0, kObject);
    EXPECT_EQ(scripts->Deliver(begin), std::vector<long>{0});
    void* found = nullptr;
    // The class name is given in lower case on purpose: the query has to find the instance
    // whatever the case of the name.
    sim::Message query = sim::Message::ScriptPtrQuery("krdifficultydebug", &found, kObject);
    EXPECT_EQ(scripts->Deliver(query), std::vector<long>{0});
    EXPECT_NE(found, nullptr);
    EXPECT_TRUE(Texts("screen").empty());
    EXPECT_TRUE(Texts("monitor").empty());
}

TEST_F(DifficultyDebugTest, MissingServicesAreReportedOnTheMonitor) {
    struct Case {
        const char* missing;
        bool written;
        bool commanded;
    };
    // The rows follow the order in which the script needs its services: quest data, then the
    // command, then the screen. What was done before the failing step stays done, so without
    // IDarkUISrv the write and the command have both happened. Creation succeeds in all three, as
    // the services are fetched when the message arrives.
    for (const Case& c :
         {Case{"IQuestSrv", false, false}, Case{"IDebugScrSrv", true, false}, Case{"IDarkUISrv", true, true}}) {
        SCOPED_TRACE(c.missing);
        host.timeline.Clear();
        host.faults.missing = {c.missing};
        host.world.quests = {{"DebugDifficulty", 1}};
        ASSERT_NE(Create(), nullptr);
        EXPECT_EQ(Sim(true), 1);
        EXPECT_EQ(Texts("monitor"), std::vector<std::string>{std::string("KRDifficultyDebug #12: Exception caught: \n"
                                                                         "interface not available (") +
                                                             c.missing + ")\n"});
        EXPECT_EQ(Texts("quest-set").size(), c.written ? 1u : 0u);
        EXPECT_EQ(Texts("command").size(), c.commanded ? 1u : 0u);
        EXPECT_TRUE(Texts("screen").empty());
        scripts->ReleaseAll();
        ExpectBalancedWhileHeld();
    }
}

TEST_F(DifficultyDebugTest, WithoutSimManagerTheFactoryReportsAndReturnsNull) {
    host.faults.missing = {"ISimManager"};
    // The factory is called directly, so that its null result and its report are seen without the
    // instance bookkeeping of Create.
    EXPECT_EQ(scriptClass.factory("KRDifficultyDebug", kObject), nullptr);
    EXPECT_EQ(Texts("monitor"), std::vector<std::string>{"KRDifficultyDebug #12: Failed to initialise script: "
                                                         "interface not available (ISimManager)\n"});
}

TEST_F(DifficultyDebugTest, RunningStateIsReadAtCreation) {
    // A script made while the simulation runs still acts only on a "Sim" start.
    host.world.simState = 1;
    host.world.quests["DebugDifficulty"] = 0;
    ASSERT_NE(Create(), nullptr);
    EXPECT_TRUE(Texts("screen").empty());
    EXPECT_EQ(Sim(true), 0);
    EXPECT_EQ(Texts("screen").size(), 1u);
}

}  // namespace
