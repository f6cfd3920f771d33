// The stand-ins of the simulated Windows' DLLs as the loader finds them
// (i386 Linux builds only): one table of rows per DLL, each in the file
// of its DLL (win32_shims.cpp: kernel32 and the lookup; msvcrt_shims.cpp:
// msvcrt), and what every stand-in shares. Internal to sim/pe/.
#ifndef BRACKLE_SIM_PE_PROCESS_SHIM_TABLE_H
#define BRACKLE_SIM_PE_PROCESS_SHIM_TABLE_H

#include <cstddef>
#include <string>

// Every shim realigns the stack on entry: Windows code keeps 4-byte
// alignment, the Linux i386 ABI assumes 16. kernel32's are __stdcall,
// msvcrt's cdecl.
#define BRK_WINAPI __attribute__((stdcall, force_align_arg_pointer))
#define BRK_CRTAPI __attribute__((cdecl, force_align_arg_pointer))

namespace sim {
namespace pe32 {

// One import a module may name and what it is bound to: a function, or
// (`data`) the address of a variable.
struct Shim {
    const char* dll;
    const char* name;
    void* address;
    bool data;
};

struct ShimTable {
    const Shim* rows;
    std::size_t count;
};
ShimTable MsvcrtShims();

// The module stopped itself, or asked for what one simulated thread cannot
// give: "simulated Windows: <what>" on standard error, and the run ends as
// for any fault of the module (kModuleFaultStatus).
[[noreturn]] void StopModule(const std::string& what);

}  // namespace pe32
}  // namespace sim

#endif
