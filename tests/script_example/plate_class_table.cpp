// The class table of the pressure-plate example's test module: the guide's
// rows for KRPressurePlate and KRMessenger (docs/writing-scripts.md, "A
// third example").
#include "module/class_table_check.h"
#include "module/script_module.h"
#include "script/messenger.h"
#include "script/pressure_plate.h"
#include "script/script_factory.h"

namespace {

constexpr sScrClassEntry kScriptClasses[] = {
    {"Brackle", "KRPressurePlate", "CustomScript", &MakeScript<cScr_KRPressurePlate>},
    {"Brackle", "KRMessenger", "CustomScript", &MakeScript<cScr_KRMessenger>},
};

constexpr sClassTableFinding kTableFinding = CheckClassTable(kScriptClasses, eFactoryCheck::kSkip);
static_assert(ClassTableRowIsSound<kTableFinding.row, kTableFinding.problem>());

}  // namespace

const sScrClassEntry* const cScriptModule::sm_ScriptsArray = kScriptClasses;
const uint32_t cScriptModule::sm_ScriptsArraySize = sizeof kScriptClasses / sizeof kScriptClasses[0];
