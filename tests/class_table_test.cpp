// The class table checked as a table: the module's own rows, and the check
// itself on tables made bad one way at a time, each failure naming its row.
#include <gtest/gtest.h>

#include "module/class_table_check.h"
#include "module/script_module.h"

namespace {

// Rows need a factory that is not null to count as sound; this one makes no script.
IScript* BRK_CALLBACK NoScript(const char*, int) { return nullptr; }

// The defaults make a sound row, so a case spells out only what it makes bad. The class name comes
// first here, while sScrClassEntry takes the module name first.
sScrClassEntry Row(const char* className, const char* moduleName = "Brackle", const char* base = "CustomScript",
                   tScriptFactory factory = &NoScript) {
    return sScrClassEntry{moduleName, className, base, factory};
}

// The finding refers to its row by index, so the same rows must be passed again to describe it. An
// empty text means the table is sound.
std::string Verdict(const std::vector<sScrClassEntry>& rows) {
    const sClassTableFinding finding = CheckClassTable(rows.data(), static_cast<uint32_t>(rows.size()));
    return DescribeClassTableFinding(rows.data(), finding);
}

TEST(ClassTableTest, EveryRowOfTheModulesTableIsSound) {
    // An empty table also passes the check, so without this line a table that lost its rows would
    // go unnoticed.
    ASSERT_GT(cScriptModule::sm_ScriptsArraySize, 0u);
    EXPECT_EQ(
        DescribeClassTableFinding(cScriptModule::sm_ScriptsArray,
                                  CheckClassTable(cScriptModule::sm_ScriptsArray, cScriptModule::sm_ScriptsArraySize)),
        "");
}

TEST(ClassTableTest, ABadRowIsNamedWithWhatIsWrong) {
    struct Case {
        const char* label;
        std::vector<sScrClassEntry> rows;
        std::string verdict;
    };
    // Rows count from 0, and a repeated name is charged to the later row: "krbriefing" in row 2 is
    // reported as repeating row 0. A null name is written as null without quotes, an empty one as
    // "". In the last case both rows are bad, but only row 0's module name is reported.
    const Case cases[] = {
        {"sound", {Row("KRBriefing"), Row("KRDoor")}, ""},
        {"empty table", {}, ""},
        {"wrong base",
         {Row("KRBriefing"), Row("KRDoor", "Brackle", "CustomScrpt")},
         "class table row 1 \"KRDoor\": base class \"CustomScrpt\", expected \"CustomScript\""},
        {"base in other case",
         {Row("KRDoor", "Brackle", "customscript")},
         "class table row 0 \"KRDoor\": base class \"customscript\", expected \"CustomScript\""},
        {"no base",
         {Row("KRDoor", "Brackle", nullptr)},
         "class table row 0 \"KRDoor\": base class null, expected \"CustomScript\""},
        {"wrong module",
         {Row("KRDoor", "Brakle")},
         "class table row 0 \"KRDoor\": module name \"Brakle\", expected \"Brackle\""},
        {"duplicate in other case",
         {Row("KRBriefing"), Row("KRDoor"), Row("krbriefing")},
         "class table row 2 \"krbriefing\": the class name repeats row 0's \"KRBriefing\" without regard to "
         "letter case"},
        {"exact duplicate",
         {Row("KRDoor"), Row("KRDoor")},
         "class table row 1 \"KRDoor\": the class name repeats row 0's \"KRDoor\" without regard to letter case"},
        {"no factory", {Row("KRDoor", "Brackle", "CustomScript", nullptr)}, "class table row 0 \"KRDoor\": no factory"},
        {"empty class name", {Row("")}, "class table row 0 \"\": no class name"},
        {"null class name", {Row("KRDoor"), Row(nullptr)}, "class table row 1 null: no class name"},
        {"first bad row wins",
         {Row("KRDoor", "Brakle"), Row("KRLamp", "Brackle", "CustomScrpt")},
         "class table row 0 \"KRDoor\": module name \"Brakle\", expected \"Brackle\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Verdict(c.rows), c.verdict) << c.label;
    }
}

// The same check runs where a table is defined, in a constant expression.
constexpr sScrClassEntry kTwins[] = {
    {"Brackle", "KRBriefing", "CustomScript", &NoScript},
    {"Brackle", "krBRIEFING", "CustomScript", &NoScript},
};
// The two names differ only in letter case, so the comparison that ignores case must itself work
// in a constant expression. If it no longer does, this file stops compiling.
static_assert(CheckClassTable(kTwins, eFactoryCheck::kSkip).problem == eClassRowProblem::kDuplicateName);
// As at run time, the later of the two rows is the one named.
static_assert(CheckClassTable(kTwins, eFactoryCheck::kSkip).row == 1);

}  // namespace
