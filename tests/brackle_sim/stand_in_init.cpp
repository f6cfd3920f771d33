// The one export of every stand-in module: ScriptModuleInit keeps the
// host's script manager and allocator for the module's scripts and hands
// out the module's object, which never refuses the host.
#include "host/module_entry.h"
#include "tests/brackle_sim/stand_in_module.h"

namespace stand_in {

IScriptMan* g_host = nullptr;
IMalloc* g_allocator = nullptr;

}  // namespace stand_in

extern "C" __attribute__((visibility("default"))) int BRK_CALL ScriptModuleInit(const char*, IScriptMan* scriptManager,
                                                                                tMPrintfFunc, IMalloc* allocator,
                                                                                IScriptModule** result) {
    stand_in::g_host = scriptManager;
    stand_in::g_allocator = allocator;
    *result = &stand_in::Module();
    return 1;
}
