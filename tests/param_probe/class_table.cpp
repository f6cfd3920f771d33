// The class table of the test module ParamProbe: the probe alone.
#include "module/script_module.h"
#include "script/script_factory.h"
#include "tests/param_probe/param_probe.h"

namespace {

const sScrClassEntry kScriptClasses[] = {
    {"Brackle", "KRParamProbe", "CustomScript", &MakeScript<cScr_KRParamProbe>},
};

}  // namespace

const sScrClassEntry* const cScriptModule::sm_ScriptsArray = kScriptClasses;
const uint32_t cScriptModule::sm_ScriptsArraySize = sizeof kScriptClasses / sizeof kScriptClasses[0];
