// The quote-aware splitter and the design-note grammar, as tables of texts
// and what they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/notes/param_cache.h"
#include "lib/text/text_split.h"
#include "tests/support/note_world.h"

namespace {

// Takes the text by value because tokens are cut in place: this copy is the buffer the splitter
// works on, and each token points into it until it is copied into the vector. The loop ends on the
// null token, not on an empty one, so "a;" gives "a" and then "".
std::vector<std::string> SplitAll(std::string text, const char* delimiters, const char* quotes) {
    std::vector<std::string> tokens;
    char* cursor = text.data();
    while (char* token = strqsep(&cursor, delimiters, quotes)) tokens.push_back(token);
    return tokens;
}

// The expected tokens keep their quotes and backslashes: splitting only finds the borders, and
// quotes are taken off later, when a note is parsed.
struct SplitCase {
    const char* text;
    std::vector<std::string> tokens;
};

TEST(Strqsep, SplitsOutsideQuotesOnly) {
    const SplitCase cases[] = {
        {"a;b;c", {"a", "b", "c"}},
        {"", {""}},
        {"a;", {"a", ""}},
        {";;", {"", "", ""}},
        {"a='x;y';b", {"a='x;y'", "b"}},
        {"a=\"x;y\";b", {"a=\"x;y\"", "b"}},
        {"a=\"it's\";b", {"a=\"it's\"", "b"}},  // the other quote byte inside is plain
        {"a='x\\';y';b", {"a='x\\';y'", "b"}},  // backslash-quote does not close
        {"a='x;b=2", {"a='x;b=2"}},             // unclosed: the rest is one token
        {"don't stop; go", {"don't stop; go"}},
        {"a\\;b", {"a\\", "b"}},  // backslash only matters before a quote
    };
    for (const auto& each : cases) {
        EXPECT_EQ(SplitAll(each.text, ";", "\"'"), each.tokens) << each.text;
    }
}

TEST(Strqsep, NullCursorAndUnclosedReport) {
    char* cursor = nullptr;
    EXPECT_EQ(strqsep(&cursor, ";", "'"), nullptr);

    std::string text = "a='x;b";
    cursor = text.data();
    bool unclosed = false;
    // The quote opened at offset 2 shields the ";", so the whole text is one token. The null
    // cursor checked below marks the end of the text.
    EXPECT_STREQ(SplitQuotedToken(&cursor, ";", "'", &unclosed), "a='x;b");
    EXPECT_TRUE(unclosed);
    EXPECT_EQ(cursor, nullptr);

    // The place-telling form names the quote that never closed, after one that did.
    std::string two = "a='y';c='x;b";
    cursor = two.data();
    char* unclosedAt = nullptr;
    EXPECT_STREQ(SplitQuotedTokenAt(&cursor, ";", "'", &unclosedAt), "a='y'");
    EXPECT_EQ(unclosedAt, nullptr);
    // The token's start is kept here because the next call sets the cursor to null.
    char* const second = cursor;
    EXPECT_STREQ(SplitQuotedTokenAt(&cursor, ";", "'", &unclosedAt), "c='x;b");
    // In "c='x;b" the quote is the third byte, hence offset 2 from the token's start.
    EXPECT_EQ(unclosedAt, second + 2);
    EXPECT_EQ(cursor, nullptr);
}

// Unlike strqsep, this splitter knows no quotes: the ";" between 'b and c' splits too.
TEST(Strsep, EveryDelimiterSplits) {
    std::string text = "a;;'b;c'";
    char* cursor = text.data();
    std::vector<std::string> tokens;
    while (char* token = strsep(&cursor, ";")) tokens.push_back(token);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "", "'b", "c'"}));

    // An empty text still holds one empty token. Only the call after it, with the cursor already
    // null, answers null.
    std::string empty;
    cursor = empty.data();
    EXPECT_STREQ(SplitToken(&cursor, ";"), "");
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(SplitToken(&cursor, ";"), nullptr);
}

// A parsed entry: name, and value or "<hidden>".
typedef std::vector<std::pair<std::string, std::string>> Entries;

// A name without "=" expects "", while a hidden entry expects "<hidden>", so the two stay
// distinct.
struct GrammarCase {
    const char* note;
    Entries entries;  // in name order (case folded)
};

class NoteGrammar : public NoteWorldTest {};

TEST_F(NoteGrammar, EntriesOfNotes) {
    // In "a=1;A=2;b=!;b=7" the first entry of a name wins whatever its case, and a hidden one
    // holds its place too, so b=7 is dropped. The "!" hides only directly after "=": "a= !" gives
    // the value "!". Blanks before a value go, those after it stay, and a closing quote is taken
    // off only as the value's last byte, so "a='x' " gives "x' ".
    const GrammarCase cases[] = {
        {"count=3; delay=5s;target=Lever1", {{"count", "3"}, {"delay", "5s"}, {"target", "Lever1"}}},
        {"Loud; msg='Hello; world'; x = 2", {{"Loud", ""}, {"msg", "Hello; world"}, {"x ", "2"}}},
        {"a=1;A=2;b=!;b=7", {{"a", "1"}, {"b", "<hidden>"}}},
        {"text=don't stop; speed=2", {{"text", "don't stop; speed=2"}}},
        {"Delay=5", {{"Delay", "5"}}},
        {"a=!;a=2", {{"a", "<hidden>"}}},
        {"a=1;a=!", {{"a", "1"}}},
        {"a= !", {{"a", "!"}}},
        {"a=!xyz", {{"a", "<hidden>"}}},
        {"a='x;y';b=2", {{"a", "x;y"}, {"b", "2"}}},
        {"a='x", {{"a", "x"}}},
        {"a='", {{"a", ""}}},
        {"a=\"\"", {{"a", ""}}},
        {"a='x' ;b=2", {{"a", "x' "}, {"b", "2"}}},
        {"a='x\\'y';b=2", {{"a", "x\\'y"}, {"b", "2"}}},
        {"a=  7  ", {{"a", "7  "}}},
        {"a=\"it's\"", {{"a", "it's"}}},
        {"'q'=1", {{"'q'", "1"}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"=5;;  ; \t", {}},
        {"", {}},
        {"\n\tname\r\n=v", {{"name\r\n", "v"}}},
    };
    cParamCache cache(host.ScriptManager());
    for (const auto& each : cases) {
        // A new map for each note, since Parse adds to what the map already holds.
        tParamMap map;
        cache.Parse(map, each.note);
        Entries got;
        for (const auto& entry : map.Entries()) {
            // A null value is the hiding mark; it must be replaced before a std::string is built
            // from it.
            got.emplace_back(std::string(entry.name), entry.value ? entry.value : "<hidden>");
        }
        EXPECT_EQ(got, each.entries) << each.note;
    }
}

TEST_F(NoteGrammar, AMapNeverFilledFindsNothing) {
    // Never filled, filled from a note read back as null, or from notes
    // without entries: every look-up answers null without reading an entry.
    cParamCache cache(host.ScriptManager());
    const char* const notes[] = {nullptr, "", ";;", "=5"};
    {
        const tParamMap never;
        EXPECT_TRUE(never.Empty());
        for (const char* name : {"a", "", "zzzz"}) EXPECT_EQ(never.Find(name), nullptr) << name;
    }
    for (const char* note : notes) {
        tParamMap map;
        cache.Parse(map, note);
        EXPECT_TRUE(map.Empty()) << (note ? note : "(null)");
        for (const char* name : {"a", "", "zzzz"}) EXPECT_EQ(map.Find(name), nullptr) << name;
    }
}

// The second note's B=9 meets the b already there and is dropped, while a=3 is new: b, c and a
// make three entries.
TEST_F(NoteGrammar, ParseIntoFilledMapKeepsFirstAndNullAddsNothing) {
    cParamCache cache(host.ScriptManager());
    tParamMap map;
    cache.Parse(map, "b=1;c=2");
    cache.Parse(map, "B=9;a=3");
    cache.Parse(map, nullptr);
    // Stops the test on a wrong count, because the lines below dereference what Find returns.
    ASSERT_EQ(map.Size(), 3u);
    EXPECT_STREQ(map.Find("b")->value, "1");
    EXPECT_STREQ(map.Find("A")->value, "3");
    EXPECT_EQ(map.Find("d"), nullptr);
}

}  // namespace
