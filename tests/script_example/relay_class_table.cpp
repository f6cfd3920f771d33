// The class table of the relay example's test module: the guide's row for
// KRRelay (docs/writing-scripts.md, "A second example").
#include "module/class_table_check.h"
#include "module/script_module.h"
#include "script/relay.h"
#include "script/script_factory.h"

namespace {

constexpr sScrClassEntry kScriptClasses[] = {
    {"Brackle", "KRRelay", "CustomScript", &MakeScript<cScr_KRRelay>},
};

constexpr sClassTableFinding kTableFinding = CheckClassTable(kScriptClasses, eFactoryCheck::kSkip);
static_assert(ClassTableRowIsSound<kTableFinding.row, kTableFinding.problem>());

}  // namespace

const sScrClassEntry* const cScriptModule::sm_ScriptsArray = kScriptClasses;
const uint32_t cScriptModule::sm_ScriptsArraySize = sizeof kScriptClasses / sizeof kScriptClasses[0];
