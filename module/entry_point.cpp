/*
 * Turns the host's start-up call into filled host globals and a counted reference to the single
 * static module object.
 */
#include "module/entry_point.h"

#include "module/legacy_windows.h"
#include "module/script_module.h"

#include <cassert>
#include <type_traits>

// A changed parameter or return type stops the build here instead of breaking the host's call at
// run time.
static_assert(std::is_same<decltype(&ScriptModuleInit), tScriptModuleInitFunc>::value,
              "ScriptModuleInit must have the type hosts call it with");

extern "C" int BRK_CALL ScriptModuleInit(const char* moduleName, IScriptMan* scriptManager, tMPrintfFunc monitorPrintf,
                                         IMalloc* allocator, IScriptModule** result) {
    assert(result != nullptr);
    *result = nullptr;
    LoadCompanionLibraryIfNeeded(moduleName);

    g_pScriptManager = scriptManager;
    g_pMalloc = allocator;
    g_pfnMPrintf = monitorPrintf;
    // A null monitorPrintf is accepted, so g_pfnMPrintf may be null after success.
    if (scriptManager == nullptr || allocator == nullptr) return 0;

    // GetName hands this same pointer back, so the host's string must outlive that use.
    g_ScriptModule.SetName(moduleName);
    // The status is not examined: a failed cache still leaves the module in
    // *result, usable without parameters.
    g_ScriptModule.QueryInterface(IID_IScriptModule, reinterpret_cast<void**>(result));
    return 1;
}
