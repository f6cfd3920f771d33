// The FS segment of 32-bit Windows code: a thread information block (TIB)
// reached through an LDT descriptor (modify_ldt, which qemu-i386 supports).
// The Linux i386 C library uses GS for its own thread data, so FS is free.
#if defined(__i386__) && defined(__linux__)

#include <asm/ldt.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cerrno>
#include <cstring>
#include <string>

#include "sim/pe/process/win32_process.h"

namespace sim {
namespace pe32 {

namespace {

// Offsets in the TIB (winternl's NT_TIB and TEB).
constexpr unsigned kExceptionList = 0x00;
constexpr unsigned kStackBase = 0x04;
constexpr unsigned kStackLimit = 0x08;
constexpr unsigned kSelf = 0x18;
constexpr unsigned kProcessId = 0x20;
constexpr unsigned kThreadId = 0x24;
constexpr unsigned kTlsPointer = 0x2C;
constexpr unsigned kPeb = 0x30;
constexpr unsigned kLastError = 0x34;
constexpr unsigned kTlsArraySlots = 64;

alignas(4096) uint8_t g_block[0x1000];  // the TIB; TlsSlots at 0xE10 stay unused (TlsGetValue has its own)
uint8_t g_peb[0x1000];                  // a zeroed PEB: not being debugged, no loader data
void* g_tlsArray[kTlsArraySlots];
bool g_ready = false;

void Put(unsigned offset, uint32_t value) { std::memcpy(g_block + offset, &value, sizeof value); }
uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

bool EnsureThreadBlock(std::string* error) {
    if (g_ready) return true;
    uintptr_t low = 0, high = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* stack = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &stack, &size) == 0) {
            low = reinterpret_cast<uintptr_t>(stack);
            high = low + size;
        }
        pthread_attr_destroy(&attr);
    }
    if (high == 0) {  // the bounds are unknown: around the current frame
        const uintptr_t here = reinterpret_cast<uintptr_t>(&low);
        high = (here + 0x10000) & ~uintptr_t(0xFFF);
        low = here - 0x100000;
    }
    Put(kExceptionList, 0xFFFFFFFFu);  // the end of the SEH chain
    Put(kStackBase, static_cast<uint32_t>(high));
    Put(kStackLimit, static_cast<uint32_t>(low));
    Put(kSelf, Address(g_block));
    Put(kProcessId, static_cast<uint32_t>(getpid()));
    Put(kThreadId, static_cast<uint32_t>(getpid()));
    Put(kTlsPointer, Address(g_tlsArray));
    Put(kPeb, Address(g_peb));
    Put(kLastError, 0);

    user_desc desc{};
    desc.entry_number = 0;
    desc.base_addr = Address(g_block);
    desc.limit = sizeof g_block - 1;
    desc.seg_32bit = 1;
    desc.contents = 0;  // data
    desc.read_exec_only = 0;
    desc.limit_in_pages = 0;
    desc.seg_not_present = 0;
    desc.useable = 1;
    if (syscall(SYS_modify_ldt, 1, &desc, sizeof desc) != 0) {
        if (error)
            *error = std::string("cannot give the module an FS segment (modify_ldt: ") + std::strerror(errno) + ")";
        return false;
    }
    const uint16_t selector = (0 << 3) | 4 | 3;  // LDT entry 0, ring 3
    __asm__ volatile("movw %0, %%fs" : : "r"(selector));
    g_ready = true;
    return true;
}

void SetImplicitTls(uint32_t index, void* block) {
    if (index < kTlsArraySlots) g_tlsArray[index] = block;
}

}  // namespace pe32
}  // namespace sim

#endif
