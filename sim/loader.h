// Loads the module as the engine does: opens the library, finds its one
// export, and calls it with a simulated host's three pointers. Closing the
// library runs the module's unload step.
//
// On i386 Linux builds (linux32) a PE file, such as the shipped
// Brackle.osm, is loaded by the simulated host's own PE loader
// (sim/pe/process/): its imports meet kernel32 and msvcrt shims or the DLLs
// beside it that it needs, and every call from the host into it is checked
// for the calling convention. Other files go through the
// system's loader (dlopen; LoadLibraryA on Windows).
#ifndef BRACKLE_SIM_LOADER_H
#define BRACKLE_SIM_LOADER_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_globals.h"
#include "host/malloc_iface.h"
#include "host/module_entry.h"
#include "host/script_ifaces.h"
#include "host/script_man.h"
#include "sim/pe/process/pe_module.h"
#include "sim/pe/process/process_record.h"

namespace sim {

class SimHost;

// One script class as the module's class table offers it.
struct OfferedClass {
    std::string moduleName;
    std::string className;
    std::string baseClassName;
    tScriptFactory factory = nullptr;
};

// The first of `offered` whose class name is `name` without regard to
// letter case, as the engine finds a class; null when none is.
const OfferedClass* FindOfferedClass(const std::vector<OfferedClass>& offered, std::string_view name);

class LoadedModule {
public:
    // Opens the library at `path`; null with a reason in *error when it
    // cannot be opened (a folder, not a module, a 64-bit, truncated or
    // damaged PE file) or has no ScriptModuleInit that can be called. A PE
    // file is read once; one without a callable ScriptModuleInit, with an
    // import the simulated Windows lacks or too large to map is refused
    // before any of its code runs. The
    // reasons of a PE file do not repeat its path: the caller names it.
    // `settings` shape the simulated Windows process around a PE module;
    // other modules ignore them.
    static std::unique_ptr<LoadedModule> Open(const std::string& path, std::string* error,
                                              const ProcessSettings& settings = ProcessSettings());
    // A module linked into the program itself (the web page, which cannot
    // open libraries): `init` is its ScriptModuleInit, reached from then on
    // exactly as a loaded library's export. Closing it unloads nothing.
    // REQUIRES: `init` is not null.
    static std::unique_ptr<LoadedModule> Linked(tScriptModuleInitFunc init);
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

    // The file version in a PE module's version resource, read from the
    // bytes it was loaded from ("" for other modules and for a PE file
    // without one).
    std::string Version() const;
    // True for a PE module loaded by the simulated host's own loader.
    bool IsPe() const { return m_pe != nullptr; }
    // Where the PE image lies and where it wanted to (0 for other modules).
    uintptr_t PeBase() const;
    uintptr_t PePreferredBase() const;
    // What the PE module loaded last asked of the simulated Windows, from
    // its load on, kept after it closes (its unload step included).
    static ProcessLog LastPeRecord();

private:
    LoadedModule() = default;
    void* m_handle = nullptr;
    std::unique_ptr<PeModule> m_pe;
    tScriptModuleInitFunc m_init = nullptr;
};

}  // namespace sim

#endif
