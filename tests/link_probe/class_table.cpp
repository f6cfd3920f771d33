// The class table of the test module LinkProbe: the probe alone.
#include "module/script_module.h"
#include "script/script_factory.h"
#include "tests/link_probe/link_probe.h"

namespace {

const sScrClassEntry kScriptClasses[] = {
    {"Brackle", "KRLinkProbe", "CustomScript", &MakeScript<cScr_KRLinkProbe>},
};

}  // namespace

const sScrClassEntry* const cScriptModule::sm_ScriptsArray = kScriptClasses;
const uint32_t cScriptModule::sm_ScriptsArraySize = sizeof kScriptClasses / sizeof kScriptClasses[0];
