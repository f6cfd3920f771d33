// The comparison's reader of an earlier run: which lines of brackle-sim
// --json it takes the text form from, and which it refuses as no record;
// and a run compared as it is made, whose lines are those its records read
// as once written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/brackle-sim/common/json_lines.h"
#include "tools/brackle-sim/output/run_compare.h"

namespace {

using brackle_sim::ComparableLines;
using brackle_sim::ComparedRun;
using brackle_sim::OrderedJson;

// Each case hands ComparableLines one whole text and wants success with one flat list of lines:
// the lines of all records are joined in order, and where one record ends and the next begins is
// not kept.
TEST(ComparableLines, TakesEachRecordsLinesInOrder) {
    struct Case {
        const char* what;
        std::string jsonLines;
        std::vector<std::string> lines;
    };
    // In the event case `seq` is 12 and the first line is "  12  object 5 moved", so the number
    // and the blanks around it go and "object 5 moved" stays. The second line, "  7 below", keeps
    // both its number and its indent. The escape case builds its expected text with an explicit
    // length of 3, because a plain literal would end at the NUL after "a".
    const Case cases[] = {
        {"records in order, blank lines between them skipped",
         "{\"kind\":\"a\",\"lines\":[\"one\",\"two\"]}\n\n{\"kind\":\"b\",\"lines\":[\"three\"]}\n",
         {"one", "two", "three"}},
        {"the last line without a newline", "{\"kind\":\"a\",\"lines\":[\"one\"]}", {"one"}},
        {"line ends of CR LF",
         "{\"kind\":\"a\",\"lines\":[\"one\"]}\r\n{\"kind\":\"b\",\"lines\":[\"two\"]}\r\n",
         {"one", "two"}},
        {"not the run: the version, an earlier comparison, the page's exit record",
         "{\"kind\":\"version\",\"lines\":[\"v\"]}\n{\"kind\":\"compare\",\"lines\":[\"c\"]}\n"
         "{\"kind\":\"exit\",\"status\":0,\"lines\":[\"e\"]}\n{\"kind\":\"a\",\"lines\":[\"kept\"]}\n",
         {"kept"}},
        {"an event's first line without its number, and only its first",
         "{\"kind\":\"event\",\"seq\":12,\"lines\":[\"  12  object 5 moved\",\"  7 below\"]}\n",
         {"object 5 moved", "  7 below"}},
        {"fields in any order, objects and arrays among them, escapes read",
         "{\"lines\":[\"a\\u0000b\",\"\\\"q\\\"\"],\"more\":{\"lines\":[1],\"kind\":2},\"list\":[[\"x\"]],\"kind\":"
         "\"a\"}\n",
         {std::string("a\0b", 3), "\"q\""}},
        {"a field given twice counts as its last",
         "{\"kind\":\"exit\",\"lines\":[1],\"kind\":\"a\",\"lines\":[\"last\"]}\n",
         {"last"}},
        {"an empty run", "", {}},
    };
    for (const Case& c : cases) {
        // Both outputs are made anew for each case, so neither lines nor an error can carry over
        // from the case before.
        std::vector<std::string> lines;
        std::string error;
        EXPECT_TRUE(ComparableLines(c.jsonLines, &lines, &error)) << c.what << ": " << error;
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

// One bad record fails the whole text, even when good records stand before it. The cases go from
// text that is not JSON, through JSON that is no object, to objects whose `kind` or `lines` has
// the wrong type.
TEST(ComparableLines, RefusesALineThatIsNoRecord) {
    struct Case {
        const char* what;
        std::string jsonLines;
        int line;
    };
    const Case cases[] = {
        {"not JSON", "{\"kind\":\"a\",\"lines\":[\"one\"]}\n{\"kind\":\n", 2},
        {"two values on a line", "{\"kind\":\"a\",\"lines\":[]} {}\n", 1},
        {"an array", "[\"kind\",\"lines\"]\n", 1},
        {"a string", "\"kind\"\n", 1},
        {"no kind", "{\"lines\":[\"one\"]}\n", 1},
        {"a kind that is no string", "{\"kind\":1,\"lines\":[\"one\"]}\n", 1},
        {"a kind that is an object", "{\"kind\":{\"kind\":\"a\"},\"lines\":[\"one\"]}\n", 1},
        {"no lines", "{\"kind\":\"a\"}\n", 1},
        {"lines that are no array", "{\"kind\":\"a\",\"lines\":\"one\"}\n", 1},
        {"a line that is no string", "{\"kind\":\"a\",\"lines\":[\"one\",2]}\n", 1},
        {"a line that is an array", "{\"kind\":\"a\",\"lines\":[[\"one\"]]}\n", 1},
        {"lines given twice, the last no array", "{\"kind\":\"a\",\"lines\":[\"one\"],\"lines\":null}\n", 1},
        {"a CR alone on a line", "{\"kind\":\"a\",\"lines\":[]}\n\r\n", 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        std::string error;
        EXPECT_FALSE(ComparableLines(c.jsonLines, &lines, &error)) << c.what;
        // The message is the same for every kind of refusal, so only the line number tells them
        // apart. What `lines` holds after a refusal is not asserted.
        EXPECT_EQ(error, "line " + std::to_string(c.line) + ": not a record of brackle-sim --json") << c.what;
    }
}

// The same records are read by two paths: as text through ComparableLines, and straight from the
// run through Lines. Both must agree even where writing changes the bytes, as it does for text
// that is not valid UTF-8.
TEST(ComparedRun, TakesTheLinesItsRecordsReadOnceWritten) {
    ComparedRun run;
    // The "screen" record puts `lines` before `kind` and carries a stray 0xFF and a three-byte
    // character cut after two bytes. The exit record needs a real empty array, since lines that
    // are no array make a record invalid.
    const OrderedJson records[] = {
        {{"kind", "version"}, {"lines", {"brackle-sim 1"}}},
        {{"kind", "event"}, {"seq", 3}, {"lines", {"   3  object 5 moved", "   4 not a number"}}},
        {{"lines", {"caf\xC3\xA9", "bad \xFF byte", "cut \xE2\x82"}}, {"kind", "screen"}},
        {{"kind", "compare"}, {"lines", {"", "Compared with ..."}}},
        {{"kind", "exit"}, {"status", 0}, {"lines", OrderedJson::array()}},
    };
    for (const OrderedJson& record : records) brackle_sim::WriteJsonLine(run, record);
    std::vector<std::string> read, taken;
    std::string error;
    ASSERT_TRUE(ComparableLines(run.Text(), &read, &error)) << error;
    ASSERT_TRUE(run.Lines(&taken, &error)) << error;
    EXPECT_EQ(taken, read);
    // The expected lines are also spelled out, because two paths wrong in the same way would still
    // equal each other. The stray byte and the cut character each become one replacement
    // character, EF BF BD.
    EXPECT_EQ(taken, (std::vector<std::string>{"object 5 moved", "   4 not a number", "caf\xC3\xA9",
                                               "bad \xEF\xBF\xBD byte", "cut \xEF\xBF\xBD"}));
}

// A run counts its records from 1 and words its refusal as ComparableLines does. The bad record
// stands between two good ones, so the number 2 can come neither from the first record nor from
// the last.
TEST(ComparedRun, SaysWhichRecordIsNone) {
    ComparedRun run;
    brackle_sim::WriteJsonLine(run, OrderedJson{{"kind", "a"}, {"lines", {"one"}}});
    brackle_sim::WriteJsonLine(run, OrderedJson{{"kind", "a"}, {"lines", {1}}});
    brackle_sim::WriteJsonLine(run, OrderedJson{{"kind", "a"}, {"lines", {"three"}}});
    std::vector<std::string> lines;
    std::string error;
    EXPECT_FALSE(run.Lines(&lines, &error));
    EXPECT_EQ(error, "line 2: not a record of brackle-sim --json");
}

}  // namespace
