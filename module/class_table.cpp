// The module's class table: one row per script class the module offers.
// This is the one list of the classes Brackle ships; the tests compare
// against it, never against a count.
#include "module/class_table_check.h"
#include "module/declarations.h"
#include "module/script_module.h"
#include "script/difficulty_debug.h"

namespace {

constexpr sScrClassEntry kScriptClasses[] = {
    {"Brackle", "KRDifficultyDebug", "CustomScript", &cScr_KRDifficultyDebug::MakeKRDifficultyDebug},
};

// What each row's class declares (script/declaration.h), row for row;
// kDeclaresNothing for a class that declares nothing.
constexpr sScriptDeclaration kDeclarations[] = {
    cScr_KRDifficultyDebug::kDeclaration,
};
static_assert(sizeof kDeclarations / sizeof kDeclarations[0] == sizeof kScriptClasses / sizeof kScriptClasses[0],
              "each row of the class table has its declaration (kDeclaresNothing: none) at the same place");
constexpr size_t kRowCount = sizeof kScriptClasses / sizeof kScriptClasses[0];
static_assert(DeclarationProblem(kDeclarations, kRowCount)[0] == '\0',
              "a declaration is bad: DeclarationProblem (script/declaration.h) says what");

// The declarations laid out for the tools, in a section the engine does
// not look at; `used` keeps it in a module that never reads it itself.
constexpr size_t kDeclarationTextSize = DeclarationTextSize(kScriptClasses, kDeclarations, kRowCount);
#if defined(__ELF__) || defined(_WIN32)
__attribute__((section(BRACKLE_DECLARATION_SECTION), used))
#endif
constexpr sDeclarationText<kDeclarationTextSize> kDeclarationText =
    DeclarationText<kDeclarationTextSize>(kScriptClasses, kDeclarations, kRowCount);

// A bad row stops the build here, naming the row and its problem
// (factories are left to ClassTableTest: see class_table_check.h).
constexpr sClassTableFinding kTableFinding = CheckClassTable(kScriptClasses, eFactoryCheck::kSkip);
static_assert(ClassTableRowIsSound<kTableFinding.row, kTableFinding.problem>());

}  // namespace

const sScrClassEntry* const cScriptModule::sm_ScriptsArray = kScriptClasses;
const uint32_t cScriptModule::sm_ScriptsArraySize = sizeof kScriptClasses / sizeof kScriptClasses[0];

const char* ModuleDeclarationText(size_t* size) {
    if (size != nullptr) *size = kDeclarationTextSize - 1;
    return kDeclarationText.bytes;
}

const sScriptDeclaration& ClassDeclarationOfRow(uint32_t row) { return kDeclarations[row]; }
