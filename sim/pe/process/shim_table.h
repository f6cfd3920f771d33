// The stand-ins of the simulated Windows' DLLs as the loader finds them
// (i386 Linux builds only): tables of rows, each in the file of its part
// of a DLL (win32_shims.cpp: kernel32 and the lookup; kernel32_clocks.cpp,
// kernel32_memory.cpp; msvcrt_shims.cpp: msvcrt), and what every stand-in
// shares. Internal to sim/pe/process/.
#ifndef BRACKLE_SIM_PE_PROCESS_SHIM_TABLE_H
#define BRACKLE_SIM_PE_PROCESS_SHIM_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every shim realigns the stack on entry: Windows code keeps 4-byte
// alignment, the Linux i386 ABI assumes 16. kernel32's are __stdcall,
// msvcrt's cdecl.
#define BRK_WINAPI __attribute__((stdcall, force_align_arg_pointer))
#define BRK_CRTAPI __attribute__((cdecl, force_align_arg_pointer))

namespace sim {
namespace pe32 {

// The Windows types the stand-ins' signatures are written in, as the
// 32-bit Windows ABI lays them out.
typedef uint32_t DWORD;
typedef int BOOL;
typedef void* HANDLE;

// One import a module may name and what it is bound to: a function, or
// (`data`) the address of a variable.
struct Shim {
    const char* dll;
    const char* name;
    void* address;
    bool data;
    // Reached with no frame of its call (call_guard.h, ImportRecord::framed):
    // it reads or replaces its own return address.
    bool frameless = false;
    // It works on the host's standard streams (ImportRecord::streams).
    bool streams = false;
};

// The row of DLL `dll`'s import `name` (the DLL's name in any letter
// case); null when the simulated Windows has none.
const Shim* LookUpShim(const std::string& dll, const std::string& name);
// Every row of every simulated DLL, for the sweep of the stand-ins.
std::vector<Shim> AllShims();

// ------------------------------------------------ what the module passed
// Windows maps nothing in the lowest 64 KB: an address there (null
// included) is never one the module could mean.
constexpr uintptr_t kLowestMapped = 0x10000;

// The module passed the stand-in under way an address it cannot use, or a
// length that runs past the end of the address space: one line naming the
// stand-in and its call site (the frame the import thunk keeps), and the
// run ends as for any fault of the module.
[[noreturn]] void BadAddress(const void* address);
[[noreturn]] void BadLength(std::size_t length);
// The same for a stand-in reached without a frame (Shim::frameless): its
// key ("msvcrt.dll!longjmp") and the return address it was called with.
// Async-signal-safe.
[[noreturn]] void BadAddressFrom(const char* key, uint32_t address, uint32_t returnAddress);

// The code of a frameless stand-in: while an instruction in [low, high)
// runs, the module's return address is still at the stack pointer, so a
// memory fault there is a bad address the module passed, told with its
// call site (call_guard.cpp).
struct RawStandIn {
    const char* key;
    uintptr_t low, high;
};
const RawStandIn* RawStandIns(std::size_t* count);

// `p` when the stand-in may follow it; reports it otherwise.
template <typename T>
T* Followed(T* p) {
    if (reinterpret_cast<uintptr_t>(p) < kLowestMapped) BadAddress(p);
    return p;
}
// The same for a pointer the caller may leave null (an optional result).
template <typename T>
T* Optional(T* p) {
    return p == nullptr ? p : Followed(p);
}
// `bytes` bytes from `p` (none: anything goes), `p` answered.
template <typename T>
T* FollowedRange(T* p, std::size_t bytes) {
    if (bytes == 0) return p;
    Followed(p);
    if (reinterpret_cast<uintptr_t>(p) + bytes - 1 < reinterpret_cast<uintptr_t>(p)) BadLength(bytes);
    return p;
}

struct ShimTable {
    const Shim* rows;
    std::size_t count;
};
ShimTable MsvcrtShims();
ShimTable Kernel32ClockShims();
ShimTable Kernel32MemoryShims();
// The last error GetLastError answers, for stand-ins outside win32_shims.cpp.
void SetLastErrorCode(uint32_t code);

// The module stopped itself, or asked for what one simulated thread cannot
// give: "simulated Windows: <what>" on standard error, and the run ends as
// for any fault of the module (kModuleFaultStatus).
[[noreturn]] void StopModule(const std::string& what);

}  // namespace pe32
}  // namespace sim

#endif
