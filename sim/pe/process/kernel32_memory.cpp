// kernel32's memory queries as a PE module sees them in the simulated
// host: what the system says of the mapping that holds an address, in
// Windows' words, so a C runtime that makes a section writable for a
// moment (pseudo-relocations) and then puts it back finds the truth.
#if defined(__i386__) && defined(__linux__)

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>

#include "sim/pe/process/shim_table.h"

namespace sim {
namespace pe32 {

namespace {

struct MemoryInfo {  // MEMORY_BASIC_INFORMATION, 28 bytes
    uintptr_t base;
    uintptr_t allocationBase;
    DWORD allocationProtect;
    uintptr_t regionSize;
    DWORD state;
    DWORD protect;
    DWORD type;
};
constexpr DWORD kMemCommit = 0x1000, kMemFree = 0x10000, kMemPrivate = 0x20000;

// Windows' page protections and the system's; the first row of a system
// protection is the one Windows reports for it (write-copy is never reported).
struct Protection {
    DWORD windows;
    int system;
};
const Protection kProtections[] = {
    {0x01, PROT_NONE},                           // PAGE_NOACCESS
    {0x02, PROT_READ},                           // PAGE_READONLY
    {0x04, PROT_READ | PROT_WRITE},              // PAGE_READWRITE
    {0x08, PROT_READ | PROT_WRITE},              // PAGE_WRITECOPY
    {0x10, PROT_EXEC},                           // PAGE_EXECUTE
    {0x20, PROT_READ | PROT_EXEC},               // PAGE_EXECUTE_READ
    {0x40, PROT_READ | PROT_WRITE | PROT_EXEC},  // PAGE_EXECUTE_READWRITE
    {0x80, PROT_READ | PROT_WRITE | PROT_EXEC},  // PAGE_EXECUTE_WRITECOPY
};
DWORD WindowsProtection(int prot) {
    for (const Protection& row : kProtections) {
        if (row.system == prot) return row.windows;
    }
    return (prot & PROT_WRITE) != 0 ? 0x04 : 0x01;  // write-only has no Windows name
}
bool SystemProtection(DWORD windows, int* prot) {
    for (const Protection& row : kProtections) {
        if (row.windows == (windows & 0xFFu)) {
            *prot = row.system;
            return true;
        }
    }
    return false;
}
// The mapping holding `address` in /proc/self/maps: false when none does.
bool FindMapping(uintptr_t address, uintptr_t* start, uintptr_t* end, int* prot) {
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) return false;
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long low = 0, high = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &low, &high, perms) != 3) continue;
        if (address < low || address >= high) continue;
        *start = low;
        *end = high;
        *prot =
            (perms[0] == 'r' ? PROT_READ : 0) | (perms[1] == 'w' ? PROT_WRITE : 0) | (perms[2] == 'x' ? PROT_EXEC : 0);
        found = true;
    }
    std::fclose(maps);
    return found;
}
BRK_WINAPI size_t VirtualQuery(const void* address, MemoryInfo* info, size_t size) {
    if (info == nullptr || size < sizeof(MemoryInfo)) {
        SetLastErrorCode(24);  // ERROR_BAD_LENGTH
        return 0;
    }
    FollowedRange(info, sizeof(MemoryInfo));
    const uintptr_t page = reinterpret_cast<uintptr_t>(address) & ~uintptr_t{0xFFF};
    uintptr_t start = 0, end = 0;
    int prot = 0;
    if (!FindMapping(page, &start, &end, &prot)) {
        *info = MemoryInfo{page, 0, 0, 0x1000, kMemFree, 0x01, 0};
    } else {
        *info = MemoryInfo{page,       start, WindowsProtection(prot), end - page, kMemCommit, WindowsProtection(prot),
                           kMemPrivate};
    }
    return sizeof(MemoryInfo);
}
BRK_WINAPI BOOL VirtualProtect(void* address, size_t size, DWORD protection, DWORD* old) {
    int prot = 0;
    const uintptr_t first = reinterpret_cast<uintptr_t>(address) & ~uintptr_t{0xFFF};
    const uintptr_t last = (reinterpret_cast<uintptr_t>(address) + size + 0xFFF) & ~uintptr_t{0xFFF};
    uintptr_t start = 0, end = 0;
    int was = 0;
    if (old == nullptr || !SystemProtection(protection, &prot) || !FindMapping(first, &start, &end, &was)) {
        SetLastErrorCode(87);
        return 0;
    }
    Followed(old);
    if (mprotect(reinterpret_cast<void*>(first), last - first, prot) != 0) {
        SetLastErrorCode(487);  // ERROR_INVALID_ADDRESS
        return 0;
    }
    *old = WindowsProtection(was);
    return 1;
}

#define K(name, fn) \
    { "KERNEL32.dll", name, reinterpret_cast<void*>(&fn), false }

const Shim kRows[] = {
    K("VirtualProtect", VirtualProtect),
    K("VirtualQuery", VirtualQuery),
};

#undef K

}  // namespace

ShimTable Kernel32MemoryShims() { return ShimTable{kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace pe32
}  // namespace sim

#endif
