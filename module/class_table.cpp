// The module's class table: one row per script class the module offers.
#include "module/script_module.h"
#include "script/difficulty_debug.h"

namespace {

const sScrClassEntry kScriptClasses[] = {
    {"Brackle", "KRDifficultyDebug", "CustomScript", &cScr_KRDifficultyDebug::MakeKRDifficultyDebug},
};

}  // namespace

const sScrClassEntry* const cScriptModule::sm_ScriptsArray = kScriptClasses;
const uint32_t cScriptModule::sm_ScriptsArraySize = sizeof kScriptClasses / sizeof kScriptClasses[0];
