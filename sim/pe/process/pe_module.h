// A script module that is a PE file, as the loader (sim/loader.cpp) holds
// it: one interface, with the simulated host's own PE loader behind it in
// i386 Linux builds (sim/pe/process/pe_image.h) and a stub everywhere else that
// refuses every file with the reason. The loader asks it for the export
// it will call and has the module's objects and factories guarded by it.
#ifndef BRACKLE_SIM_PE_PROCESS_PE_MODULE_H
#define BRACKLE_SIM_PE_PROCESS_PE_MODULE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/module_entry.h"
#include "host/script_ifaces.h"
#include "sim/pe/process/process_record.h"

namespace sim {

class PeModule {
public:
    // Loads the PE file `file` (read from `path`) into a simulated Windows
    // process with `settings`; null with a reason in *error (a damaged or
    // unsuitable file, one that does not export `requiredExport` in its
    // code, or a build that cannot run PE code).
    static std::unique_ptr<PeModule> Open(const std::string& path, const std::vector<uint8_t>& file,
                                          const std::string& requiredExport, const ProcessSettings& settings,
                                          std::string* error);
    // What the PE module loaded last asked of the simulated Windows, from its
    // load on, kept after it closes (its unload step included). Empty in
    // builds without a PE loader.
    static ProcessLog LastLog();
    // A factory the host may call in place of `factory`: when it lies in an
    // open PE module, it guards the call and the script it returns.
    // Factories of other modules (and null) pass unchanged.
    static tScriptFactory GuardAnyFactory(tScriptFactory factory);

    virtual ~PeModule() = default;  // unloads the image

    // The export `name`, guarded as a function that pops `pops` bytes of
    // arguments; null with a reason when the image does not export it or
    // it lies outside the image's executable sections.
    virtual void* GuardedExport(const std::string& name, uint32_t pops, std::string* error) = 0;
    // Guards the operations of the module object the module handed out.
    virtual void GuardModuleObject(IScriptModule* module) = 0;
    // The file version its version resource holds ("" when none).
    virtual const std::string& Version() const = 0;
    // Where the image lies and where it wanted to.
    virtual uintptr_t Base() const = 0;
    virtual uintptr_t PreferredBase() const = 0;
};

}  // namespace sim

#endif
