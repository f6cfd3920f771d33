// Loads the module as the engine does: opens the library, finds its one
// export, and calls it with a simulated host's three pointers. Closing the
// library runs the module's unload step.
#ifndef BRACKLE_SIM_LOADER_H
#define BRACKLE_SIM_LOADER_H

#include <memory>
#include <string>
#include <vector>

#include "host/host_globals.h"
#include "host/malloc_iface.h"
#include "host/script_ifaces.h"
#include "host/script_man.h"

namespace sim {

class SimHost;

typedef int(BRK_CALL* tModuleInitFunc)(const char* moduleName, IScriptMan* scriptManager,
                                       tMPrintfFunc monitorPrintf, IMalloc* allocator, IScriptModule** result);

// One script class as the module's class table offers it.
struct OfferedClass {
    std::string moduleName;
    std::string className;
    std::string baseClassName;
    tScriptFactory factory = nullptr;
};

class LoadedModule {
public:
    // Opens the library at `path`; null with a reason in *error when it
    // cannot be opened or has no ScriptModuleInit.
    static std::unique_ptr<LoadedModule> Open(const std::string& path, std::string* error);
    ~LoadedModule();  // closes the library
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // Calls ScriptModuleInit with `host`'s script manager, allocator and
    // monitor function (each replaceable by null to test refusals). Returns
    // its result; *module receives what the module put in the result place.
    int Init(SimHost& host, const char* moduleName, IScriptModule** module, bool withScriptManager = true,
             bool withAllocator = true, bool withMonitor = true);

    // Walks the class table of `module` as the engine does.
    static std::vector<OfferedClass> Classes(IScriptModule* module);

private:
    LoadedModule(void* handle, tModuleInitFunc init) : m_handle(handle), m_init(init) {}
    void* m_handle;
    tModuleInitFunc m_init;
};

}  // namespace sim

#endif
