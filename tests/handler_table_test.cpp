// The handler table against a plain model of it: after every step of a long
// run of registrations and removals over names that differ only in letter
// case (and the catch-all name), each key lists exactly the model's
// handlers in dispatch order. The table keeps every key's rows side by side
// in one sorted block, so a row placed in the wrong key shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "script/handler_table.h"
#include "script/script.h"

namespace {

class Handlers : public cScript {
public:
    long One(sScrMsg*, sMultiParm*, eScrTraceAction) { return 1; }
    long Two(sScrMsg*, sMultiParm*, eScrTraceAction) { return 2; }
    long Three(sScrMsg*, sMultiParm*, eScrTraceAction) { return 3; }
    long Four(sScrMsg*, sMultiParm*, eScrTraceAction) { return 4; }
};

const tScrMsgHandler kHandlers[] = {
    static_cast<tScrMsgHandler>(&Handlers::One), static_cast<tScrMsgHandler>(&Handlers::Two),
    static_cast<tScrMsgHandler>(&Handlers::Three), static_cast<tScrMsgHandler>(&Handlers::Four)};

// Names as a script would register them: the same key in several spellings.
const char* const kNames[] = {"", "Sim", "SIM", "sim", "BeginScript", "beginscript", "A", "a", "Zed", "TurnOn"};

std::string Folded(const char* name) {
    std::string folded(name);
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// The key's list as a walk over the table as it stands hands it out.
std::vector<tScrMsgHandler> Listed(const cHandlerTable& table, const char* name) {
    std::vector<tScrMsgHandler> handlers;
    cHandlerTable::tWalk walk = table.Walk(name, table.Newest());
    tScrMsgHandler handler;
    while (table.Next(walk, &handler)) handlers.push_back(handler);
    return handlers;
}

TEST(HandlerTable, MatchesAModelOfKeysAndDispatchOrder) {
    cHandlerTable table;
    std::map<std::string, std::vector<tScrMsgHandler>> model;  // folded name -> dispatch order
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int step = 0; step < 3000; ++step) {
        const char* name = kNames[next(std::size(kNames))];
        const tScrMsgHandler handler = kHandlers[next(std::size(kHandlers))];
        std::vector<tScrMsgHandler>& expected = model[Folded(name)];
        const bool listed = std::find(expected.begin(), expected.end(), handler) != expected.end();
        if (next(3) != 0) {
            ASSERT_EQ(table.Add(name, handler), !listed) << "step " << step << ", add under \"" << name << "\"";
            if (!listed) expected.insert(expected.begin(), handler);
        } else {
            ASSERT_EQ(table.Remove(name, handler), listed) << "step " << step << ", remove under \"" << name << "\"";
            if (listed) expected.erase(std::find(expected.begin(), expected.end(), handler));
        }
        for (const char* each : kNames) {
            ASSERT_EQ(Listed(table, each), model[Folded(each)]) << "step " << step << ", key \"" << each << "\"";
        }
    }
    table.Clear();
    for (const char* each : kNames) EXPECT_TRUE(Listed(table, each).empty());
}

}  // namespace
