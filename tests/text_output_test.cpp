// Text output: the display-time rule, screen text with its time and colour,
// the 999-character limit, and the two routes of monitor text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstring>
#include <string>

#include "host/exceptions.h"
#include "lib/text/detail/format_buffer.h"
#include "lib/text/text_output.h"
#include "support/library_fixture.h"

namespace {

TEST(CalcTextTime, CountsWordsWithTheShortWordCarry) {
    struct Case {
        const char* text;
        int words;  // as counted, before the minimum of 10
    };
    const Case cases[] = {
        {"", 0},
        {"Object 12 is being used as Difficulty Debug\nDifficulty processed as 'Hard' (1)", 8},
        {"aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh iiiii jjjjj kkkkk lllll", 12},
        {"one two three four five six seven eight nine ten eleven twelve", 9},
        {"a b c d e", 1},
        {"abc", 0},
        {" abc", 1},
        {"abcd", 1},
        {"abcde   \n\t fghij klmno pqrst uvwxy zabcd efghi jklmn opqrs tuvwx yzabc", 11},
        {"abcde fghij klmno pqrst uvwxy zabcd efghi jklmn opqrs tuvwx yzabc", 11},
        {"ab\vcd\fef\rgh", 1},                     // every ASCII white space separates
        {"\xA0\xA0\xA0\xA0 \x85\x85\x85\x85", 2},  // bytes above 0x7F are letters
        {"   ", 0},                                // leading blanks are one empty word: carry only
        // Above the floor of ten, where each rule shows in the time:
        {"abcd efgh ijkl mnop qrst uvwx yzab cdef ghij klmn opqr", 11},            // four bytes make a word
        {"abcde fghij klmno pqrst uvwxy zabcd efghi jklmn opqrs tuvwx abcd", 11},  // also the last run
        {" abc abcde fghij klmno pqrst uvwxy zabcd efghi jklmn opqrs tuvwx yzabc",
         12},  // leading blank feeds the carry
        {" \t\n abc abcde fghij klmno pqrst uvwxy zabcd efghi jklmn opqrs tuvwx yzabc", 12},  // once per run
        {"abc abcde fghij klmno pqrst uvwxy zabcd efghi jklmn opqrs tuvwx yzabc", 11},        // no blank: no carry
        // Two-letter words: carry 1, then 2 + 1 short, then 2 + 2 counts once.
        {"ab cd ef gh ij kl mn op qr st uv wx yz ab cd ef gh ij kl mn op qr st uv wx yz ab cd ef gh ij kl mn", 11},
    };
    for (const Case& c : cases) {
        const int expectedWords = c.words < 10 ? 10 : c.words;
        EXPECT_EQ(CalcTextTime(c.text, 500), expectedWords * 500) << '"' << c.text << '"';
    }
    EXPECT_EQ(CalcTextTime(nullptr, 500), 5000);
    EXPECT_EQ(CalcTextTime("", 0), 0);
}

TEST(CalcTextTime, HugeProductsWrapAsThirtyTwoBitArithmetic) {
    // 10 words at INT_MAX ms each: the 32-bit product wraps to -10.
    EXPECT_EQ(CalcTextTime("", INT_MAX), -10);
    EXPECT_EQ(CalcTextTime("", INT_MIN), 0);
    EXPECT_EQ(CalcTextTime("", -500), -5000);
    std::string many;
    for (int i = 0; i < 1000; ++i) many += "words ";
    EXPECT_EQ(CalcTextTime(many.c_str(), 3000000), -1294967296);
}

class TextOutputTest : public LibraryTest {};

TEST_F(TextOutputTest, DisplayPrintfShowsTheTextInColourZeroForItsWordTime) {
    DisplayPrintf("Object %i is being used as Difficulty Debug\nDifficulty processed as 'Hard' (%i)", 12, 1);
    auto screen = host.timeline.OfKind("screen");
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_EQ(screen[0].text, "Object 12 is being used as Difficulty Debug\nDifficulty processed as 'Hard' (1)");
    EXPECT_EQ(screen[0].timeMs, 5000);
    EXPECT_EQ(screen[0].colour, 0u);
}

TEST_F(TextOutputTest, DisplayPrintfKeepsTheFirst999Characters) {
    const std::string longText = std::string(1494, 'x') + " tail";  // 1500 characters, two words
    DisplayPrintf("%s", longText.c_str());
    auto screen = host.timeline.OfKind("screen");
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_EQ(screen[0].text, longText.substr(0, 999));
    EXPECT_EQ(screen[0].timeMs, 5000);  // timed on what is shown: one word

    DisplayPrintf("%s", std::string(999, 'y').c_str());  // exactly the limit: kept whole
    EXPECT_EQ(host.timeline.OfKind("screen").back().text, std::string(999, 'y'));
}

TEST_F(TextOutputTest, ShowStringPassesTextColourThenTime) {
    ShowString("Hello", 6500, 0x00FF8040u);
    auto screen = host.timeline.OfKind("screen");
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_EQ(screen[0].text, "Hello");
    EXPECT_EQ(screen[0].timeMs, 6500);
    EXPECT_EQ(screen[0].colour, 0x00FF8040u);
}

TEST_F(TextOutputTest, MissingDarkUIServiceThrowsAndShowsNothing) {
    host.faults.missing.insert("IDarkUISrv");
    try {
        DisplayPrintf("Hello %s", "there");
        FAIL() << "no exception";
    } catch (const no_interface& failure) {
        EXPECT_STREQ(failure.what(), "interface not available (IDarkUISrv)");
    }
    EXPECT_THROW(ShowString("Hello", 1, 2), no_interface);
    EXPECT_TRUE(host.timeline.OfKind("screen").empty());
}

TEST_F(TextOutputTest, DebugPrintfUsesTheMonitorWhenItIsSet) {
    DebugPrintf("value %d of %s", 3, "x");
    EXPECT_EQ(host.timeline.Events().size(), 1u);
    EXPECT_EQ(MonitorLines(), std::vector<std::string>{"value 3 of x\n"});
    for (const auto& name : host.Obtained()) EXPECT_NE(name, "IDebugScrSrv");
}

TEST_F(TextOutputTest, DebugPrintfFallsBackToTheDebugService) {
    g_pfnMPrintf = nullptr;
    DebugPrintf("value %d", 3);
    DebugPrintf("%s", std::string(1200, 'z').c_str());
    auto prints = host.timeline.OfKind("debug-print");
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0].text, "value 3");
    EXPECT_EQ(prints[0].args, std::vector<std::string>(7, ""));
    EXPECT_EQ(prints[1].text, std::string(999, 'z'));
    EXPECT_TRUE(MonitorLines().empty());
}

TEST_F(TextOutputTest, DebugPrintfDropsTheTextWhenNoRouteExists) {
    g_pfnMPrintf = nullptr;
    host.faults.missing.insert("IDebugScrSrv");
    EXPECT_NO_THROW(DebugPrintf("lost %d", 1));
    EXPECT_TRUE(host.timeline.Events().empty());
}

// The buffer rule whatever the runtime's formatter leaves: the buffer
// starts as an earlier call left the stack, and the formatter writes
// nothing (a format it refuses), or all 1000 bytes with no terminator (a
// runtime that cuts without terminating).
std::string FormattedWith(tFormatter formatter, const char* format, ...) {
    FormatBuffer buffer;
    std::memset(buffer.text, 'q', sizeof buffer.text);
    va_list values;
    va_start(values, format);
    FormatWith(formatter, buffer, format, values);
    va_end(values);
    return std::string(buffer.text);
}

TEST(FormatBuffer, TheTextIsTerminatedAndEmptyWhateverTheFormatterLeaves) {
    const tFormatter writesNothing = [](char*, std::size_t, const char*, va_list) { return -1; };
    const tFormatter fillsUnterminated = [](char* text, std::size_t size, const char*, va_list) {
        std::memset(text, 'z', size);
        return -1;
    };
    const tFormatter library = [](char* text, std::size_t size, const char* format, va_list values) {
        return std::vsnprintf(text, size, format, values);
    };
    EXPECT_EQ(FormattedWith(writesNothing, "%s", "lost"), "");
    EXPECT_EQ(FormattedWith(fillsUnterminated, "%s", "long"), std::string(999, 'z'));
    EXPECT_EQ(FormattedWith(library, "%s #%i", "Object", 12), "Object #12");
    EXPECT_EQ(FormattedWith(library, "%s", ""), "");
}

}  // namespace
