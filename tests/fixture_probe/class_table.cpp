// The class table of the test module FixtureProbe: the probe alone.
#include "module/script_module.h"
#include "script/script_factory.h"
#include "tests/fixture_probe/fixture_probe.h"

namespace {

const sScrClassEntry kScriptClasses[] = {
    {"Brackle", "KRFixtureProbe", "CustomScript", &MakeScript<cScr_KRFixtureProbe>},
};

}  // namespace

const sScrClassEntry* const cScriptModule::sm_ScriptsArray = kScriptClasses;
const uint32_t cScriptModule::sm_ScriptsArraySize = sizeof kScriptClasses / sizeof kScriptClasses[0];
