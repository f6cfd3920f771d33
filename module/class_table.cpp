// The module's class table: one row per script class the module offers.
#include "module/script_module.h"

const sScrClassEntry* const cScriptModule::sm_ScriptsArray = nullptr;
const uint32_t cScriptModule::sm_ScriptsArraySize = 0;
