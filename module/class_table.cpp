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

// The declarations laid out for the tools, in a section the engine does
// not look at.
BRACKLE_DECLARATION_TEXT(kDeclarationText, kScriptClasses, kDeclarations);

// A bad row stops the build here, naming the row and its problem
// (factories are left to ClassTableTest: see class_table_check.h).
constexpr sClassTableFinding kTableFinding = CheckClassTable(kScriptClasses, eFactoryCheck::kSkip);
static_assert(ClassTableRowIsSound<kTableFinding.row, kTableFinding.problem>());

}  // namespace

const sScrClassEntry* const cScriptModule::sm_ScriptsArray = kScriptClasses;
const uint32_t cScriptModule::sm_ScriptsArraySize = sizeof kScriptClasses / sizeof kScriptClasses[0];

const char* ModuleDeclarationText(size_t* size) {
    if (size != nullptr) *size = sizeof kDeclarationText.bytes - 1;
    return kDeclarationText.bytes;
}

const sScriptDeclaration& ClassDeclarationOfRow(uint32_t row) { return kDeclarations[row]; }
