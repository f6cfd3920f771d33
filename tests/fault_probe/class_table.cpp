// The class table of the test module FaultProbe: the probe alone.
#include "module/script_module.h"
#include "script/script_factory.h"
#include "tests/fault_probe/fault_probe.h"

namespace {

const sScrClassEntry kScriptClasses[] = {
    {"Brackle", "KRFaultProbe", "CustomScript", &MakeScript<cScr_KRFaultProbe>},
};

}  // namespace

const sScrClassEntry* const cScriptModule::sm_ScriptsArray = kScriptClasses;
const uint32_t cScriptModule::sm_ScriptsArraySize = sizeof kScriptClasses / sizeof kScriptClasses[0];
