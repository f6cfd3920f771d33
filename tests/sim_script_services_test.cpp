// The simulated quest, debug and dark-UI services record what the engine
// would have done on the timeline, with the texts copied.
#include <gtest/gtest.h>

#include <optional>

#include "sim/host.h"
#include "sim/services/dark_ui_srv.h"
#include "sim/services/debug_srv.h"
#include "sim/services/quest_srv.h"

namespace {

TEST(SimQuestSrv, NamesAreCaseSensitiveAndWritesAreRecorded) {
    sim::SimHost host;
    auto* quests = host.Service<sim::SimQuestSrv>();
    ASSERT_NE(quests, nullptr);
    // Written straight into the world's map, not through Set, so it leaves no timeline event and
    // the single write counted below is the one for "difficulty".
    host.world.quests["Difficulty"] = 3;

    EXPECT_EQ(quests->Exists("Difficulty"), 1);
    EXPECT_EQ(quests->Exists("difficulty"), 0);
    // An absent name reads as 0, just like a variable whose value is 0. Only Exists tells the two
    // apart.
    EXPECT_EQ(quests->Get("difficulty"), 0);
    EXPECT_EQ(quests->lastSetFlags, std::nullopt);
    EXPECT_EQ(quests->Set("difficulty", -2, 5), kS_OK);
    EXPECT_EQ(quests->lastSetFlags, 5);  // the third argument, kept for tests
    EXPECT_EQ(quests->Get("difficulty"), -2);
    EXPECT_EQ(quests->Get("Difficulty"), 3);
    // A null name is refused before anything is recorded: the flags stay at 5 and the timeline
    // still has one write.
    EXPECT_EQ(quests->Set(nullptr, 1, 0), kE_FAIL);
    EXPECT_EQ(quests->lastSetFlags, 5);

    auto writes = host.timeline.OfKind("quest-set");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].text, "difficulty");
    EXPECT_EQ(writes[0].value, -2);
}

TEST(SimDebugScrSrv, CommandAndPrintKeepEveryText) {
    sim::SimHost host;
    auto* debug = host.Service<sim::SimDebugScrSrv>();
    ASSERT_NE(debug, nullptr);
    cScrStr empty;
    // The seven texts after the command keep their positions, blanks included, so "a" must be
    // found at index 1 and "g" at index 6. Dropping blanks would shift them.
    debug->Command("process_difficulty", empty, "a", empty, empty, empty, empty, "g");
    debug->MPrint("hello", empty, empty, empty, empty, empty, empty, empty);

    const auto& events = host.timeline.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, "command");
    EXPECT_EQ(events[0].text, "process_difficulty");
    EXPECT_EQ(events[0].args, (std::vector<std::string>{"", "a", "", "", "", "", "g"}));
    EXPECT_EQ(events[1].kind, "debug-print");
    EXPECT_EQ(events[1].text, "hello");
    EXPECT_EQ(events[1].args, std::vector<std::string>(7, ""));
}

TEST(SimDarkUISrv, ScreenTextAndBookAreRecorded) {
    sim::SimHost host;
    auto* ui = host.Service<sim::SimDarkUISrv>();
    ASSERT_NE(ui, nullptr);
    ui->TextMessage("Hello", 0x00FF00u, 6500);
    ui->ReadBook("note1", "pbook");
    // A null message is still an event, recorded with an empty text, so the count of three
    // includes it.
    ui->TextMessage(nullptr, 0, 0);

    const auto& events = host.timeline.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, "screen");
    EXPECT_EQ(events[0].text, "Hello");
    EXPECT_EQ(events[0].colour, 0x00FF00u);
    EXPECT_EQ(events[0].timeMs, 6500);
    EXPECT_EQ(events[1].kind, "book");
    EXPECT_EQ(events[1].text, "note1");
    EXPECT_EQ(events[1].args, std::vector<std::string>{"pbook"});
    EXPECT_EQ(events[2].text, "");
}

TEST(SimScriptServices, MissingServiceAnswersWithTheNullService) {
    sim::SimHost host;
    host.faults.missing.insert("IQuestSrv");
    IUnknown* answer = host.LookupService(IID_IQuestScriptService);
    void* nullView = nullptr;
    // A missing service is not answered with null. The caller gets an object that says yes to the
    // null-service query, and that is how absence is recognised.
    EXPECT_EQ(answer->QueryInterface(IID_INullScriptService, &nullView), kS_OK);
    // Two references are held here, one from the lookup and one from the query. Both have to go
    // before the ledger can balance.
    static_cast<IUnknown*>(nullView)->Release();
    answer->Release();
    EXPECT_TRUE(host.ledger.Balanced()) << host.ledger.Report();
}

}  // namespace
