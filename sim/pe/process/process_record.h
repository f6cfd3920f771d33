// The simulated 32-bit Windows process around a PE module, as one record
// each way: the settings a mission or test gives it (ProcessSettings, from
// the mission's faults straight to the loader and on to the shims) and what
// the module asked of it (ProcessLog). Portable declarations: every build
// carries the settings; only the i386 Linux build has a process to apply
// them to, and other builds ignore them.
#ifndef BRACKLE_SIM_PE_PROCESS_PROCESS_RECORD_H
#define BRACKLE_SIM_PE_PROCESS_PROCESS_RECORD_H

#include <map>
#include <string>
#include <vector>

namespace sim {

struct ProcessSettings {
    // The process already holds the shared GCC runtime (libgcc_s_dw2-1.dll),
    // as when another module of the game was built with it: the real DLL
    // beside the module when there is one (loaded before the module), else
    // one GetModuleHandleA finds whose GetProcAddress gives recording
    // frame-registration functions.
    bool sharedGccRuntime = false;
    // GetVersion answers Windows NT 4.0 (the entry point then loads its
    // companion library) instead of Windows 10.
    bool oldWindows = false;
    // The image is never mapped at its preferred base: relocations are applied.
    bool awayFromBase = false;
};

// What the module asked of the simulated system since its load.
struct ProcessLog {
    std::vector<std::string> loadLibrary;     // names given to LoadLibraryA/W, in order
    int sharedRegisterFrameInfo = 0;          // calls of the shared runtime's __register_frame_info
    int sharedDeregisterFrameInfo = 0;        // and __deregister_frame_info
    std::map<std::string, long> importCalls;  // "KERNEL32.dll!TlsAlloc" -> calls
};

}  // namespace sim

#endif
