// The tools' reader of the declaration text a module carries, and of the
// section it lies in: a text that is not the form is refused whole, with
// the line; a module file's offsets are never taken on trust.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "sim/module_section.h"
#include "sim/pe/format/file_bytes.h"
#include "tools/brackle-sim/common/script_declarations.h"

namespace {

using brackle_sim::ModuleDeclarations;
using brackle_sim::ParseDeclarationText;

const std::string kHead = "brackle-declarations\t1\n";

// Records belong to the class line above them: the param, quest and message lines go to KRLift,
// and KRDoor starts again with none.
TEST(DeclarationTextTest, ReadsEachRecordOfTheForm) {
    const std::string text = kHead +
                             "class\tKRLift\n"
                             "param\tDelay\ttime\t1000\thow long it waits\n"
                             "quest\tFloor\ttested read\tthe floor\n"
                             "message\tTurnOn\n"
                             "class\tKRDoor\n"
                             "undeclared\tKROld\n"
                             "end\n";
    ModuleDeclarations read;
    std::string error;
    // The size takes in the string's terminating NUL, so a NUL after the "end" line must be
    // accepted.
    ASSERT_TRUE(ParseDeclarationText(text.data(), text.size() + 1, &read, &error)) << error;
    // The text names three classes, but the undeclared one is kept in a list of its own and does
    // not count here.
    ASSERT_EQ(read.classes.size(), 2u);
    EXPECT_TRUE(read.carried);
    // The text spells the name "KRLift"; looking it up in small letters shows that Find ignores
    // letter case.
    const brackle_sim::ClassDeclaration* lift = read.Find("krlift");
    ASSERT_NE(lift, nullptr);
    ASSERT_EQ(lift->params.size(), 1u);
    EXPECT_EQ(lift->params[0].reader, "time");
    EXPECT_EQ(lift->params[0].defaultValue, "1000");
    ASSERT_EQ(lift->quests.size(), 1u);
    // The use field holds words parted by a blank. "tested read" sets those two flags and leaves
    // `written` false.
    EXPECT_TRUE(lift->quests[0].tested && lift->quests[0].read && !lift->quests[0].written);
    EXPECT_EQ(lift->messages, std::vector<std::string>{"TurnOn"});
    EXPECT_TRUE(read.Find("KRDoor")->params.empty());
    EXPECT_EQ(read.undeclared, std::vector<std::string>{"KROld"});
    // An undeclared class is known by name only, so Find answers null for it just as for a name
    // the text does not hold.
    EXPECT_EQ(read.Find("KROld"), nullptr);
    const std::vector<std::string> lines = brackle_sim::DeclarationLines(read, {});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Class \"KROld\" declares nothing: the tools do not know what it reads");
}

// Each text breaks one rule. Most errors name the line at fault, but a text without its "end" has
// no such line, so that message carries no number.
TEST(DeclarationTextTest, RefusesATextThatIsNotTheForm) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"another head", "brackle-declarations\t2\nend\n",
         "declaration text line 1: not the declaration text (version 1)"},
        {"a record before any class", kHead + "message\tSim\nend\n",
         "declaration text line 2: a record the declaration text does not name"},
        {"an unknown record", kHead + "class\tK\nsound\tx\nend\n",
         "declaration text line 3: a record the declaration text does not name"},
        {"an unknown reader", kHead + "class\tK\nparam\tA\tnumber\t0\tm\nend\n",
         "declaration text line 3: a record the declaration text does not name"},
        {"a field missing", kHead + "class\tK\nparam\tA\ttime\t0\nend\n",
         "declaration text line 3: a record the declaration text does not name"},
        {"a quest used no way", kHead + "class\tK\nquest\tQ\t\tm\nend\n",
         "declaration text line 3: a record the declaration text does not name"},
        {"no end", kHead + "class\tK\n", "the declaration text ends before its \"end\""},
        {"a record after the end", kHead + "end\nclass\tK\n", "declaration text line 3: a record after \"end\""},
        {"cut by a NUL", kHead + std::string("class\tK\n\0end\n", 13), "the declaration text ends before its \"end\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleDeclarations read;
        std::string error;
        EXPECT_FALSE(ParseDeclarationText(c.text.data(), c.text.size(), &read, &error));
        EXPECT_EQ(error, c.error);
        // In several cases class K was read before the bad line, yet nothing of it may be left in
        // the result.
        EXPECT_TRUE(read.classes.empty());
    }
}

#ifdef BRACKLE_MODULE_PATH
// The built module's section, and the same file cut short: the section
// headers lie at the file's end, so the cut file's point outside it.
TEST(ModuleSectionTest, FindsTheSectionAndRefusesOffsetsOutsideTheFile) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(pe::ReadFileBytes(BRACKLE_MODULE_PATH, &bytes, &error)) << error;
    std::size_t at = 0, length = 0;
    ASSERT_EQ(sim::FindModuleSection(bytes.data(), bytes.size(), "brkdecl", &at, &length, &error),
              sim::eSectionFind::kFound);
    // The offset counts from the start of the file, and the section's first bytes must be the
    // declaration text's head line.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + at, kHead.size()), kHead);
    // A sound module without the section answers kNone, which callers can tell from the kNotModule
    // of a damaged file.
    EXPECT_EQ(sim::FindModuleSection(bytes.data(), bytes.size(), "nosuch", &at, &length, &error),
              sim::eSectionFind::kNone);
    // The cuts run from one byte missing down to three bytes left. Each must answer kNotModule and
    // not kNone, so that a damaged file is not taken for a module that merely carries no
    // declarations.
    for (const std::size_t cut : {bytes.size() - 1, bytes.size() / 2, std::size_t{40}, std::size_t{3}}) {
        SCOPED_TRACE(cut);
        // Without this, the text left by an earlier cut would satisfy the check below that an
        // error was given.
        error.clear();
        // A copy of exactly that size, so a read past it is a memory error.
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(sim::FindModuleSection(part.data(), part.size(), "brkdecl", &at, &length, &error),
                  sim::eSectionFind::kNotModule);
        EXPECT_FALSE(error.empty());
    }
}
#endif

}  // namespace
