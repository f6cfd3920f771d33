// The simulated 32-bit Windows process that a PE module runs in (i386
// Linux builds only): the switches a test or mission sets, what the module
// asked of the system, and the kernel32/msvcrt shims its imports resolve to.
// One thread; one image loaded at a time shares these switches.
#ifndef BRACKLE_SIM_PE_WIN32_PROCESS_H
#define BRACKLE_SIM_PE_WIN32_PROCESS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {
namespace pe32 {

struct ProcessSwitches {
    // GetModuleHandleA("libgcc_s_dw2-1.dll") answers a handle and
    // GetProcAddress on it gives recording frame-registration functions, as
    // when another module of the game brought the shared GCC runtime.
    bool sharedGccRuntime = false;
    // GetVersion answers Windows NT 4.0 (the entry point then loads its
    // companion library) instead of Windows 10.
    bool oldWindows = false;
};

// What the module asked of the simulated system since the last load.
struct ProcessLog {
    std::vector<std::string> loadLibrary;   // names given to LoadLibraryA/W, in order
    int sharedRegisterFrameInfo = 0;        // calls of the shared runtime's __register_frame_info
    int sharedDeregisterFrameInfo = 0;      // and __deregister_frame_info
    std::map<std::string, long> importCalls;  // "KERNEL32.dll!TlsAlloc" -> calls
};

ProcessSwitches& Switches();
ProcessLog& Log();

// The shim for DLL `dll`'s import `name`: its address and whether it is data
// (the import table then holds the data's address). False: no shim.
bool FindShim(const std::string& dll, const std::string& name, void** address, bool* data);

// The image the shims answer GetModuleHandleA(its name) and GetProcAddress for.
struct ImageInfo {
    uintptr_t base = 0;
    std::string fileName;  // "Brackle.osm"
    void* (*findExport)(uintptr_t base, const char* name) = nullptr;
};
void SetCurrentImage(const ImageInfo& image);
void ClearCurrentImage();

// The state that belongs to one loaded image (TLS slots, handlers) is
// dropped when it unloads.
void ResetPerImageState();

// Gives the calling thread what 32-bit Windows code expects of FS: a thread
// information block (self pointer at FS:0x18, stack bounds, an exception
// list terminator, the TLS array at FS:0x2C). Idempotent. False with a
// reason when the system refuses the segment.
bool EnsureThreadBlock(std::string* error);
// Sets the implicit-TLS block of slot `index` (FS:0x2C array).
void SetImplicitTls(uint32_t index, void* block);

}  // namespace pe32
}  // namespace sim

#endif
