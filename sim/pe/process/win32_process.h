// The simulated 32-bit Windows process that a PE module runs in (i386
// Linux builds only): the settings it runs under and what the module asked
// of the system (sim/pe/process/process_record.h), and the kernel32/msvcrt shims
// its imports resolve to. One thread; one module (with the DLLs loaded with
// it) at a time.
#ifndef BRACKLE_SIM_PE_PROCESS_WIN32_PROCESS_H
#define BRACKLE_SIM_PE_PROCESS_WIN32_PROCESS_H

#include <cstdint>
#include <string>

#include "sim/pe/process/process_record.h"

namespace sim {
namespace pe32 {

// A fault of the module (a crash in its code, a broken calling convention,
// a stop it asked for) ends the run with one line on standard error, what
// was printed before kept, and this exit status: that of a module that
// cannot be loaded.
constexpr int kModuleFaultStatus = 2;

// Ends the run for a fault of the module: `line` (one line, its newline
// included) on standard error and exit status kModuleFaultStatus, standard
// output flushed first when `flushStdout` (never from inside a stream
// operation). Async-signal-safe when !flushStdout. With a catcher set, the
// line goes to it instead: the sweep of the stand-ins (tests) sees every
// fault in one process. REQUIRES: a catcher never returns (it jumps back).
[[noreturn]] void EndForModuleFault(const char* line, bool flushStdout);
typedef void (*FaultCatcher)(const char* line);
void SetFaultCatcher(FaultCatcher catcher);

// The settings the loaded image runs under (set before each load) and
// what it asked of the system.
ProcessSettings& Settings();
ProcessLog& Log();

// The shim for DLL `dll`'s import `name`: its address and whether it is data
// (the import table then holds the data's address). False: no shim.
bool FindShim(const std::string& dll, const std::string& name, void** address, bool* data);
// True for a DLL the simulated Windows provides (KERNEL32.dll, msvcrt.dll,
// in any letter case): its imports resolve to stand-ins or not at all.
bool IsSimulatedDll(const std::string& dll);

// The images loaded now (the module and the DLLs loaded with it), which the
// shims answer GetModuleHandleA(its name), LoadLibraryA(its name) and
// GetProcAddress for; the last added is the module (GetModuleHandleA(NULL)),
// attached after the DLLs it imports.
struct ImageInfo {
    uintptr_t base = 0;
    std::string fileName;  // "Brackle.osm"
    void* (*findExport)(uintptr_t base, const char* name) = nullptr;
};
void AddLoadedImage(const ImageInfo& image);
void RemoveLoadedImage(uintptr_t base);

// The state that belongs to one load of a module and its DLLs (TLS slots,
// handlers, the last error) is dropped before each load and after its
// unload.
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
