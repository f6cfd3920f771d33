// kernel32 and msvcrt as a PE module sees them in the simulated host.
// kernel32 shims are __stdcall; msvcrt shims are cdecl and forward to the C
// library where the contracts match. Every shim realigns the stack on entry:
// Windows code keeps 4-byte alignment, the Linux i386 ABI assumes 16.
// An import without a shim here refuses the load that asks for it, naming
// it (pe_image.cpp), as Windows refuses a DLL whose imports it cannot find.
#if defined(__i386__) && defined(__linux__)

#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "sim/pe/win32_process.h"

// msvcrt's _setjmp3 and longjmp on its jmp_buf (16 words: EBP, EBX, EDI,
// ESI, ESP, EIP, the SEH registration at FS:0, the try level, a cookie,
// ...), in assembly: no C function can return twice. longjmp puts back the
// registration as it was; nothing here has SEH frames of its own to unwind.
extern "C" {
void brk_setjmp3();
void brk_longjmp();
}
__asm__(
    ".text\n"
    ".p2align 4\n"
    ".hidden brk_setjmp3\n"
    ".globl brk_setjmp3\n"
    "brk_setjmp3:\n"
    "    movl 4(%esp), %edx\n"
    "    movl %ebp, 0(%edx)\n"
    "    movl %ebx, 4(%edx)\n"
    "    movl %edi, 8(%edx)\n"
    "    movl %esi, 12(%edx)\n"
    "    leal 4(%esp), %ecx\n"
    "    movl %ecx, 16(%edx)\n"
    "    movl (%esp), %ecx\n"
    "    movl %ecx, 20(%edx)\n"
    "    movl %fs:0, %ecx\n"
    "    movl %ecx, 24(%edx)\n"
    "    movl $-1, 28(%edx)\n"
    "    movl $0x56433230, 32(%edx)\n"
    "    xorl %eax, %eax\n"
    "    ret\n"
    ".p2align 4\n"
    ".hidden brk_longjmp\n"
    ".globl brk_longjmp\n"
    "brk_longjmp:\n"
    "    movl 4(%esp), %edx\n"
    "    movl 8(%esp), %eax\n"
    "    testl %eax, %eax\n"
    "    jnz 1f\n"
    "    incl %eax\n"
    "1:  movl 24(%edx), %ecx\n"
    "    movl %ecx, %fs:0\n"
    "    movl 0(%edx), %ebp\n"
    "    movl 4(%edx), %ebx\n"
    "    movl 8(%edx), %edi\n"
    "    movl 12(%edx), %esi\n"
    "    movl 16(%edx), %esp\n"
    "    jmp *20(%edx)\n");

#define BRK_WINAPI __attribute__((stdcall, force_align_arg_pointer))
#define BRK_CRTAPI __attribute__((cdecl, force_align_arg_pointer))

namespace sim {
namespace pe32 {

namespace {

typedef uint32_t DWORD;
typedef int BOOL;
typedef void* HANDLE;

const char kSharedGccRuntime[] = "libgcc_s_dw2-1.dll";
// Only the addresses of these two objects matter, never their contents. They must stay separate
// objects, since GetProcAddress knows the shared runtime by its address.
char g_sharedRuntimeHandle;  // its address is the shared runtime's module handle
char g_fakeHandle;           // events, semaphores, duplicated handles

ProcessSettings g_settings;
ProcessLog g_log;
ImageInfo g_image;
// GetLastError answers from this variable. The shims here do not update the last-error field of
// the thread block, which EnsureThreadBlock sets to 0.
DWORD g_lastError = 0;
constexpr unsigned kTlsSlots = 64;
// These serve TlsAlloc and its companions; implicit TLS blocks live in the array that
// SetImplicitTls fills. Use is tracked apart from the value because null is a legitimate value for
// a slot in use.
void* g_tlsValues[kTlsSlots];
bool g_tlsUsed[kTlsSlots];
int g_vectoredHandlers = 0;

// The module stopped itself, or asked for what one simulated thread cannot
// give: the run ends as for any fault of the module.
[[noreturn]] void Fatal(const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "simulated Windows: %s\n", what.c_str());
    std::fflush(stderr);
    _exit(kModuleFaultStatus);
}

// A null on either side is no match, even when both are null.
bool SameNoCase(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }

// The file name part of a path ("C:\x\Brackle.osm" -> "Brackle.osm").
const char* BaseName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        // Either separator counts, and the last one wins; a path that ends in a separator gives an
        // empty name.
        if (*p == '\\' || *p == '/') name = p + 1;
    }
    return name;
}

bool IsSharedRuntime(const char* name) { return name != nullptr && SameNoCase(BaseName(name), kSharedGccRuntime); }

std::string Narrow(const uint16_t* wide) {
    std::string text;
    // Works unit by unit, so a surrogate pair becomes two question marks. That is enough to
    // compare ASCII module names, and a null pointer gives an empty string.
    for (; wide != nullptr && *wide; ++wide) text.push_back(*wide < 0x80 ? static_cast<char>(*wide) : '?');
    return text;
}

// ------------------------------------------- the shared runtime's functions
// What a libgcc_s_dw2-1.dll elsewhere in the process would do, as far as the
// module can tell: accept the registration. These record and do nothing else.
BRK_CRTAPI void SharedRegisterFrameInfo(const void*, void*) { ++g_log.sharedRegisterFrameInfo; }
BRK_CRTAPI void* SharedDeregisterFrameInfo(const void*) {
    ++g_log.sharedDeregisterFrameInfo;
    return nullptr;
}

// ------------------------------------------------------------------ kernel32
BRK_WINAPI DWORD GetVersion() {
    // Windows 10 (10.0, build 19045) or Windows NT 4.0 (4.0, build 1381).
    return g_settings.oldWindows ? 0x05650004u : 0x4AE5000Au;
}
BRK_WINAPI DWORD GetLastError() { return g_lastError; }
BRK_WINAPI void SetLastError(DWORD code) { g_lastError = code; }

HANDLE ModuleHandle(const char* name) {
    // With no image set the base is 0, so the answer is then a null handle.
    if (name == nullptr) return reinterpret_cast<HANDLE>(g_image.base);  // no program image: the module's own
    if (IsSharedRuntime(name)) return g_settings.sharedGccRuntime ? &g_sharedRuntimeHandle : nullptr;
    // The directory and letter case are ignored but the extension is not: for an image named
    // "Brackle.osm", "C:\x\BRACKLE.OSM" matches and "Brackle" does not.
    if (g_image.base != 0 && SameNoCase(BaseName(name), g_image.fileName.c_str())) {
        return reinterpret_cast<HANDLE>(g_image.base);
    }
    g_lastError = 126;  // ERROR_MOD_NOT_FOUND
    return nullptr;
}
BRK_WINAPI HANDLE GetModuleHandleA(const char* name) { return ModuleHandle(name); }
BRK_WINAPI HANDLE GetModuleHandleW(const uint16_t* name) {
    // Null has to be passed on before narrowing: Narrow would make it an empty name, which no
    // longer asks for the module itself.
    if (name == nullptr) return ModuleHandle(nullptr);
    return ModuleHandle(Narrow(name).c_str());
}
HANDLE LoadLibrary(const std::string& name) {
    // Recorded before the outcome is known, so the log also holds the names that were refused.
    g_log.loadLibrary.push_back(name);
    if (IsSharedRuntime(name.c_str()) && g_settings.sharedGccRuntime) return &g_sharedRuntimeHandle;
    g_lastError = 126;  // nothing else can be loaded here
    return nullptr;
}
BRK_WINAPI HANDLE LoadLibraryA(const char* name) { return LoadLibrary(name ? name : ""); }
BRK_WINAPI HANDLE LoadLibraryW(const uint16_t* name) { return LoadLibrary(Narrow(name)); }
// Loads are not counted, so there is nothing to release and the handle stays usable.
BRK_WINAPI BOOL FreeLibrary(HANDLE) { return 1; }
BRK_WINAPI void* GetProcAddress(HANDLE module, const char* name) {
    // Windows passes an ordinal as a pointer whose high word is zero. Such a value must be caught
    // before the string comparisons read through it; a null name is caught here too.
    if (reinterpret_cast<uintptr_t>(name) < 0x10000) return nullptr;  // by ordinal: none here
    if (module == &g_sharedRuntimeHandle) {
        if (std::strcmp(name, "__register_frame_info") == 0) return reinterpret_cast<void*>(&SharedRegisterFrameInfo);
        if (std::strcmp(name, "__deregister_frame_info") == 0) {
            return reinterpret_cast<void*>(&SharedDeregisterFrameInfo);
        }
        return nullptr;
    }
    // The test for a base of 0 matters after ClearCurrentImage: without it a null module handle
    // would equal the empty image's base.
    if (g_image.base != 0 && reinterpret_cast<uintptr_t>(module) == g_image.base && g_image.findExport) {
        return g_image.findExport(g_image.base, name);
    }
    g_lastError = 127;  // ERROR_PROC_NOT_FOUND
    return nullptr;
}

// Windows' fixed pseudo handles: -1 for the process and, below, -2 for the thread. DuplicateHandle
// tests for the second value, so the two places must agree.
BRK_WINAPI HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(-1); }
BRK_WINAPI HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(-2); }
BRK_WINAPI DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
// The thread id equals the process id, as in the thread block that EnsureThreadBlock fills, so
// code that reads FS:0x24 directly gets the same number.
BRK_WINAPI DWORD GetCurrentThreadId() { return static_cast<DWORD>(getpid()); }
BRK_WINAPI int GetThreadPriority(HANDLE) { return 0; }  // THREAD_PRIORITY_NORMAL
BRK_WINAPI BOOL SetThreadPriority(HANDLE, int) { return 1; }
BRK_WINAPI BOOL DuplicateHandle(HANDLE, HANDLE source, HANDLE, HANDLE* target, DWORD, BOOL, DWORD) {
    // A duplicate of the thread's pseudo handle becomes an ordinary-looking handle; any other
    // source is handed back unchanged, the process's -1 included.
    if (target) *target = source == reinterpret_cast<HANDLE>(-2) ? &g_fakeHandle : source;
    return 1;
}
BRK_WINAPI BOOL CloseHandle(HANDLE) { return 1; }
// Every event and semaphore is this one handle, with no name, count or signal state behind it.
// That is why setting, resetting and closing can simply succeed.
BRK_WINAPI HANDLE CreateEventA(void*, BOOL, BOOL, const char*) { return &g_fakeHandle; }
BRK_WINAPI HANDLE CreateSemaphoreA(void*, long, long, const char*) { return &g_fakeHandle; }
BRK_WINAPI HANDLE CreateSemaphoreW(void*, long, long, const uint16_t*) { return &g_fakeHandle; }
BRK_WINAPI BOOL SetEvent(HANDLE) { return 1; }
BRK_WINAPI BOOL ResetEvent(HANDLE) { return 1; }
BRK_WINAPI BOOL ReleaseSemaphore(HANDLE, long, long* previous) {
    // No count is kept, so the previous count is reported as 0 whatever was released before.
    if (previous) *previous = 0;
    return 1;
}
// One thread: nothing is ever waited for by another.
BRK_WINAPI DWORD WaitForSingleObject(HANDLE, DWORD) { return 0; }  // WAIT_OBJECT_0
// Returns at once. GetTickCount64 follows the system's clock, so a module that measures its own
// sleep sees almost no time pass.
BRK_WINAPI void Sleep(DWORD) {}

// One thread: a critical section is never contended.
BRK_WINAPI void InitializeCriticalSection(void*) {}
// The caller's structure is never read or written, so entering again on the same thread needs no
// recursion count.
BRK_WINAPI void EnterCriticalSection(void*) {}
BRK_WINAPI BOOL TryEnterCriticalSection(void*) { return 1; }
BRK_WINAPI void LeaveCriticalSection(void*) {}
BRK_WINAPI void DeleteCriticalSection(void*) {}

// Hands out the lowest free slot: with 0, 1 and 2 in use, freeing 1 makes the next call return 1.
// The value is cleared because a new slot must read as null.
BRK_WINAPI DWORD TlsAlloc() {
    for (unsigned i = 0; i < kTlsSlots; ++i) {
        if (!g_tlsUsed[i]) {
            g_tlsUsed[i] = true;
            g_tlsValues[i] = nullptr;
            return i;
        }
    }
    return 0xFFFFFFFFu;  // TLS_OUT_OF_INDEXES
}
BRK_WINAPI void* TlsGetValue(DWORD index) {
    if (index >= kTlsSlots || !g_tlsUsed[index]) {
        g_lastError = 87;  // ERROR_INVALID_PARAMETER
        return nullptr;
    }
    // Success clears the last error, as a stored null and a failure both return null and only
    // GetLastError tells them apart.
    g_lastError = 0;
    return g_tlsValues[index];
}
BRK_WINAPI BOOL TlsSetValue(DWORD index, void* value) {
    if (index >= kTlsSlots || !g_tlsUsed[index]) return 0;
    g_tlsValues[index] = value;
    return 1;
}
BRK_WINAPI BOOL TlsFree(DWORD index) {
    if (index >= kTlsSlots || !g_tlsUsed[index]) {
        g_lastError = 87;  // ERROR_INVALID_PARAMETER
        return 0;
    }
    g_tlsUsed[index] = false;
    g_tlsValues[index] = nullptr;
    return 1;
}

// The handler is remembered, never called: nothing here raises SEH exceptions.
BRK_WINAPI void* AddVectoredExceptionHandler(DWORD, void* handler) {
    ++g_vectoredHandlers;
    // The handler's own address serves as the registration handle, so a non-null handler reads as
    // success.
    return handler;
}
BRK_WINAPI DWORD RemoveVectoredExceptionHandler(void*) {
    // Only the number of registrations is kept. The argument is not compared with anything, and
    // removal fails once the count is back to 0.
    if (g_vectoredHandlers == 0) return 0;
    --g_vectoredHandlers;
    return 1;
}

BRK_WINAPI BOOL IsDebuggerPresent() { return 0; }
// The text goes through "%s", so percent signs in it are printed and not taken as a format.
BRK_WINAPI void OutputDebugStringA(const char* text) { std::fprintf(stderr, "%s", text ? text : ""); }
BRK_WINAPI uint64_t GetTickCount64() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole milliseconds, rounded down: 12 s and 345678901 ns give 12345. The monotonic clock
    // keeps the count from jumping when the system's date is set.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec / 1000000);
}
BRK_WINAPI void GetSystemTimeAsFileTime(uint32_t* fileTime) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // 100 ns intervals since 1601-01-01.
    const uint64_t ticks = (static_cast<uint64_t>(now.tv_sec) + 11644473600ull) * 10000000ull + now.tv_nsec / 100;
    // The low half comes first. At the Unix epoch the count is 116444736000000000
    // (0x019DB1DED53E8000), stored as 0xD53E8000 and then 0x019DB1DE.
    fileTime[0] = static_cast<uint32_t>(ticks);
    fileTime[1] = static_cast<uint32_t>(ticks >> 32);
}

// One process, one thread: no other to suspend, inspect or run on another
// processor. The answers are what Windows gives for a request it refuses.
constexpr DWORD kErrorAccessDenied = 5;
constexpr DWORD kErrorNotSupported = 50;
BRK_WINAPI BOOL GetHandleInformation(HANDLE, DWORD* flags) {
    if (flags) *flags = 0;
    return 1;
}
BRK_WINAPI BOOL GetProcessAffinityMask(HANDLE, uintptr_t* process, uintptr_t* system) {
    if (process) *process = 1;  // one processor
    if (system) *system = 1;
    return 1;
}
BRK_WINAPI BOOL SetProcessAffinityMask(HANDLE, uintptr_t mask) {
    if ((mask & 1u) != 0) return 1;
    g_lastError = 87;  // ERROR_INVALID_PARAMETER: no such processor
    return 0;
}
BRK_WINAPI HANDLE OpenProcess(DWORD, BOOL, DWORD id) {
    if (id == static_cast<DWORD>(getpid())) return &g_fakeHandle;
    g_lastError = kErrorAccessDenied;
    return nullptr;
}
BRK_WINAPI BOOL GetThreadContext(HANDLE, void*) {
    g_lastError = kErrorNotSupported;
    return 0;
}
BRK_WINAPI BOOL SetThreadContext(HANDLE, const void*) {
    g_lastError = kErrorNotSupported;
    return 0;
}
BRK_WINAPI DWORD SuspendThread(HANDLE) {
    g_lastError = kErrorNotSupported;
    return 0xFFFFFFFFu;
}
BRK_WINAPI DWORD ResumeThread(HANDLE) {
    g_lastError = kErrorNotSupported;
    return 0xFFFFFFFFu;
}
BRK_WINAPI DWORD WaitForMultipleObjects(DWORD, const HANDLE*, BOOL, DWORD) { return 0; }  // WAIT_OBJECT_0
BRK_WINAPI void RaiseException(DWORD code, DWORD, DWORD, const uintptr_t*) {
    char text[96];
    std::snprintf(text, sizeof text, "the module raised the Windows exception 0x%08x, which nothing here delivers",
                  static_cast<unsigned>(code));
    Fatal(text);
}

// Text: the one code page here is single-byte, each byte the UTF-16 unit
// of the same value (the "C" locale, which is all msvcrt offers here).
BRK_WINAPI BOOL IsDBCSLeadByteEx(DWORD, uint8_t) { return 0; }
// Both count the terminating NUL when the length given is -1, and with
// no room given answer the room needed, as Windows does.
BRK_WINAPI int MultiByteToWideChar(DWORD, DWORD, const char* text, int bytes, uint16_t* wide, int room) {
    if (text == nullptr || bytes == 0 || room < 0) {
        g_lastError = 87;
        return 0;
    }
    // A negative length takes in the NUL: "abc" counts 4 with -1 but 3 with an explicit 3, and
    // then no terminator is written.
    const int count = bytes < 0 ? static_cast<int>(std::strlen(text)) + 1 : bytes;
    if (room == 0) return count;
    if (room < count) {
        g_lastError = 122;  // ERROR_INSUFFICIENT_BUFFER
        return 0;
    }
    // The cast to uint8_t prevents sign extension: byte 0xE9 must become 0x00E9, not 0xFFE9.
    for (int i = 0; i < count; ++i) wide[i] = static_cast<uint8_t>(text[i]);
    return count;
}
BRK_WINAPI int WideCharToMultiByte(DWORD, DWORD, const uint16_t* wide, int units, char* text, int room,
                                   const char* fallback, BOOL* usedFallback) {
    if (wide == nullptr || units == 0 || room < 0) {
        g_lastError = 87;
        return 0;
    }
    int count = units;
    if (units < 0) {
        // Starts at 1 to count the NUL itself, so the text "ab" gives 3.
        count = 1;
        while (wide[count - 1] != 0) ++count;
    }
    // Cleared before the size query returns, so the caller's flag has a value on that path as
    // well.
    if (usedFallback) *usedFallback = 0;
    if (room == 0) return count;
    if (room < count) {
        g_lastError = 122;
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        // The limit is 0x100 here, not the 0x80 of Narrow, so every byte widened by
        // MultiByteToWideChar comes back unchanged. A unit such as 0x20AC becomes the fallback's
        // first character, or '?' without one. One unit always makes one byte, which is why
        // `count` serves as the output size.
        const bool fits = wide[i] < 0x100;
        if (!fits && usedFallback) *usedFallback = 1;
        text[i] = fits ? static_cast<char>(wide[i]) : fallback != nullptr ? fallback[0] : '?';
    }
    return count;
}

// Memory: what the system says of the mapping that holds an address, in
// Windows' words, so a C runtime that makes a section writable for a
// moment (pseudo-relocations) and then puts it back finds the truth.
struct MemoryInfo {  // MEMORY_BASIC_INFORMATION, 28 bytes
    // The module reads this structure by offset, so the order and the 4-byte width of each field
    // must stay as they are.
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
        *prot = (perms[0] == 'r' ? PROT_READ : 0) | (perms[1] == 'w' ? PROT_WRITE : 0) |
                (perms[2] == 'x' ? PROT_EXEC : 0);
        found = true;
    }
    std::fclose(maps);
    return found;
}
BRK_WINAPI size_t VirtualQuery(const void* address, MemoryInfo* info, size_t size) {
    if (info == nullptr || size < sizeof(MemoryInfo)) {
        g_lastError = 24;  // ERROR_BAD_LENGTH
        return 0;
    }
    const uintptr_t page = reinterpret_cast<uintptr_t>(address) & ~uintptr_t{0xFFF};
    uintptr_t start = 0, end = 0;
    int prot = 0;
    if (!FindMapping(page, &start, &end, &prot)) {
        *info = MemoryInfo{page, 0, 0, 0x1000, kMemFree, 0x01, 0};
    } else {
        *info = MemoryInfo{page, start, WindowsProtection(prot), end - page, kMemCommit, WindowsProtection(prot),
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
        g_lastError = 87;
        return 0;
    }
    if (mprotect(reinterpret_cast<void*>(first), last - first, prot) != 0) {
        g_lastError = 487;  // ERROR_INVALID_ADDRESS
        return 0;
    }
    *old = WindowsProtection(was);
    return 1;
}

// ------------------------------------------------------------------- msvcrt
// msvcrt's FILE is 32 bytes; the module reaches stdin, stdout and stderr as
// &_iob[0], [1], [2]. Any other FILE* never came from this host.
struct MsvcrtFile {
    char* ptr;
    int cnt;
    char* base;
    int flag;
    int file;
    int charbuf;
    int bufsiz;
    char* tmpfname;
};
MsvcrtFile g_iob[3] = {{nullptr, 0, nullptr, 0, 0, 0, 0, nullptr},
                       {nullptr, 0, nullptr, 0, 1, 0, 0, nullptr},
                       {nullptr, 0, nullptr, 0, 2, 0, 0, nullptr}};
int g_mbCurMax = 1;

FILE* HostStream(void* stream) {
    if (stream == &g_iob[0]) return stdin;
    if (stream == &g_iob[1]) return stdout;
    if (stream == &g_iob[2]) return stderr;
    Fatal("the module used a FILE* that is not stdin, stdout or stderr");
}

BRK_CRTAPI void Initterm(void (**begin)(), void (**end)()) {
    for (; begin < end; ++begin) {
        if (*begin != nullptr) (**begin)();
    }
}
BRK_CRTAPI void Lock(int) {}
BRK_CRTAPI void Unlock(int) {}
BRK_CRTAPI void SetUserMathErr(void*) {}
BRK_CRTAPI void AmsgExit(int code) { Fatal("the module's C runtime stopped (_amsg_exit " + std::to_string(code) + ")"); }
BRK_CRTAPI void Abort() { Fatal("the module called abort()"); }
BRK_CRTAPI void Exit(int code) {
    std::fprintf(stderr, "simulated Windows: the module called exit(%d)\n", code);
    std::exit(code);
}
BRK_CRTAPI int* Errno() { return &errno; }

BRK_CRTAPI void* Malloc(size_t size) { return std::malloc(size); }
BRK_CRTAPI void* Calloc(size_t count, size_t size) { return std::calloc(count, size); }
BRK_CRTAPI void* Realloc(void* block, size_t size) { return std::realloc(block, size); }
BRK_CRTAPI void Free(void* block) { std::free(block); }
BRK_CRTAPI char* Strdup(const char* text) { return strdup(text); }

BRK_CRTAPI void* Memcpy(void* to, const void* from, size_t n) { return std::memcpy(to, from, n); }
BRK_CRTAPI void* Memmove(void* to, const void* from, size_t n) { return std::memmove(to, from, n); }
BRK_CRTAPI void* Memset(void* to, int value, size_t n) { return std::memset(to, value, n); }
BRK_CRTAPI int Memcmp(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n); }
BRK_CRTAPI const void* Memchr(const void* a, int c, size_t n) { return std::memchr(a, c, n); }
BRK_CRTAPI size_t Strlen(const char* text) { return std::strlen(text); }
BRK_CRTAPI int Strcmp(const char* a, const char* b) { return std::strcmp(a, b); }
BRK_CRTAPI int Strncmp(const char* a, const char* b, size_t n) { return std::strncmp(a, b, n); }
BRK_CRTAPI const char* Strchr(const char* a, int c) { return std::strchr(a, c); }
BRK_CRTAPI const char* Strrchr(const char* a, int c) { return std::strrchr(a, c); }
BRK_CRTAPI long Strtol(const char* text, char** end, int base) { return std::strtol(text, end, base); }
BRK_CRTAPI unsigned long Strtoul(const char* text, char** end, int base) { return std::strtoul(text, end, base); }
BRK_CRTAPI int Atoi(const char* text) { return std::atoi(text); }
BRK_CRTAPI const char* Strerror(int code) { return std::strerror(code); }
BRK_CRTAPI size_t Wcslen(const uint16_t* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}
BRK_CRTAPI char* Ultoa(unsigned long value, char* buffer, int radix) {
    char digits[33];
    int n = 0;
    if (radix < 2 || radix > 36) radix = 10;
    do {
        const unsigned long digit = value % radix;
        digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= radix;
    } while (value != 0);
    for (int i = 0; i < n; ++i) buffer[i] = digits[n - 1 - i];
    buffer[n] = '\0';
    return buffer;
}
// The "C" locale's classification, which msvcrt and the C library share.
BRK_CRTAPI int Tolower(int c) { return std::tolower(c); }
BRK_CRTAPI int Islower(int c) { return std::islower(c); }
BRK_CRTAPI int Isupper(int c) { return std::isupper(c); }
BRK_CRTAPI int Isspace(int c) { return std::isspace(c); }
BRK_CRTAPI int Isxdigit(int c) { return std::isxdigit(c); }
// msvcrt numbers the categories differently (LC_ALL 0, LC_CTYPE 2): only
// the "C" locale is offered, and every query answers it.
BRK_CRTAPI const char* Setlocale(int, const char* locale) {
    if (locale == nullptr || locale[0] == '\0' || std::strcmp(locale, "C") == 0) return "C";
    return nullptr;
}
// The leading fields of lconv (decimal_point ... ) are laid out alike.
BRK_CRTAPI struct lconv* Localeconv() { return std::localeconv(); }

BRK_CRTAPI int Vfprintf(void* stream, const char* format, va_list args) {
    return std::vfprintf(HostStream(stream), format, args);
}
BRK_CRTAPI int Fprintf(void* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(HostStream(stream), format, args);
    va_end(args);
    return n;
}
BRK_CRTAPI int Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vprintf(format, args);
    va_end(args);
    return n;
}
BRK_CRTAPI int Fputc(int c, void* stream) { return std::fputc(c, HostStream(stream)); }
BRK_CRTAPI int Fputs(const char* text, void* stream) { return std::fputs(text, HostStream(stream)); }
BRK_CRTAPI size_t Fwrite(const void* data, size_t size, size_t count, void* stream) {
    return std::fwrite(data, size, count, HostStream(stream));
}
// The three standard descriptors only; closing one leaves the host's open.
BRK_CRTAPI int Read(int fd, void* buffer, unsigned count) {
    if (fd < 0 || fd > 2) {
        errno = EBADF;
        return -1;
    }
    return static_cast<int>(::read(fd, buffer, count));
}
BRK_CRTAPI int Close(int fd) {
    if (fd < 0 || fd > 2) {
        errno = EBADF;
        return -1;
    }
    return 0;
}
// One thread: none can be started, and the only one cannot end alone.
BRK_CRTAPI uintptr_t BeginThreadEx(void*, unsigned, void*, void*, unsigned, unsigned*) {
    errno = EAGAIN;
    return 0;
}
BRK_CRTAPI void EndThreadEx(unsigned code) {
    Fatal("the module ended the only thread (_endthreadex " + std::to_string(code) + ")");
}
BRK_CRTAPI int Getc(void* stream) { return std::getc(HostStream(stream)); }
BRK_CRTAPI int Ungetc(int c, void* stream) { return std::ungetc(c, HostStream(stream)); }

struct Shim {
    const char* dll;
    const char* name;
    void* address;
    bool data;
};

#define K(name, fn) {"KERNEL32.dll", name, reinterpret_cast<void*>(&fn), false}
#define C(name, fn) {"msvcrt.dll", name, reinterpret_cast<void*>(&fn), false}

const Shim kShims[] = {
    K("AddVectoredExceptionHandler", AddVectoredExceptionHandler),
    K("CloseHandle", CloseHandle),
    K("CreateEventA", CreateEventA),
    K("CreateSemaphoreA", CreateSemaphoreA),
    K("CreateSemaphoreW", CreateSemaphoreW),
    K("DeleteCriticalSection", DeleteCriticalSection),
    K("DuplicateHandle", DuplicateHandle),
    K("EnterCriticalSection", EnterCriticalSection),
    K("FreeLibrary", FreeLibrary),
    K("GetCurrentProcess", GetCurrentProcess),
    K("GetCurrentProcessId", GetCurrentProcessId),
    K("GetCurrentThread", GetCurrentThread),
    K("GetCurrentThreadId", GetCurrentThreadId),
    K("GetHandleInformation", GetHandleInformation),
    K("GetLastError", GetLastError),
    K("GetModuleHandleA", GetModuleHandleA),
    K("GetModuleHandleW", GetModuleHandleW),
    K("GetProcAddress", GetProcAddress),
    K("GetProcessAffinityMask", GetProcessAffinityMask),
    K("GetSystemTimeAsFileTime", GetSystemTimeAsFileTime),
    K("GetThreadContext", GetThreadContext),
    K("GetThreadPriority", GetThreadPriority),
    K("GetTickCount64", GetTickCount64),
    K("GetVersion", GetVersion),
    K("InitializeCriticalSection", InitializeCriticalSection),
    K("IsDBCSLeadByteEx", IsDBCSLeadByteEx),
    K("IsDebuggerPresent", IsDebuggerPresent),
    K("LeaveCriticalSection", LeaveCriticalSection),
    K("LoadLibraryA", LoadLibraryA),
    K("LoadLibraryW", LoadLibraryW),
    K("MultiByteToWideChar", MultiByteToWideChar),
    K("OpenProcess", OpenProcess),
    K("OutputDebugStringA", OutputDebugStringA),
    K("RaiseException", RaiseException),
    K("ReleaseSemaphore", ReleaseSemaphore),
    K("RemoveVectoredExceptionHandler", RemoveVectoredExceptionHandler),
    K("ResetEvent", ResetEvent),
    K("ResumeThread", ResumeThread),
    K("SetEvent", SetEvent),
    K("SetLastError", SetLastError),
    K("SetProcessAffinityMask", SetProcessAffinityMask),
    K("SetThreadContext", SetThreadContext),
    K("SetThreadPriority", SetThreadPriority),
    K("Sleep", Sleep),
    K("SuspendThread", SuspendThread),
    K("TlsAlloc", TlsAlloc),
    K("TlsFree", TlsFree),
    K("TlsGetValue", TlsGetValue),
    K("TlsSetValue", TlsSetValue),
    K("TryEnterCriticalSection", TryEnterCriticalSection),
    K("VirtualProtect", VirtualProtect),
    K("VirtualQuery", VirtualQuery),
    K("WaitForMultipleObjects", WaitForMultipleObjects),
    K("WaitForSingleObject", WaitForSingleObject),
    K("WideCharToMultiByte", WideCharToMultiByte),
    {"msvcrt.dll", "_iob", static_cast<void*>(g_iob), true},
    {"msvcrt.dll", "__mb_cur_max", static_cast<void*>(&g_mbCurMax), true},
    C("__setusermatherr", SetUserMathErr),
    C("_amsg_exit", AmsgExit),
    C("_beginthreadex", BeginThreadEx),
    C("_close", Close),
    C("_endthreadex", EndThreadEx),
    C("_errno", Errno),
    C("_initterm", Initterm),
    C("_lock", Lock),
    C("_read", Read),
    {"msvcrt.dll", "_setjmp3", reinterpret_cast<void*>(&brk_setjmp3), false},
    C("_unlock", Unlock),
    C("_strdup", Strdup),
    C("_ultoa", Ultoa),
    C("abort", Abort),
    C("atoi", Atoi),
    C("calloc", Calloc),
    C("exit", Exit),
    C("fprintf", Fprintf),
    C("fputc", Fputc),
    C("fputs", Fputs),
    C("free", Free),
    C("fwrite", Fwrite),
    C("getc", Getc),
    C("islower", Islower),
    C("isspace", Isspace),
    C("isupper", Isupper),
    C("isxdigit", Isxdigit),
    C("localeconv", Localeconv),
    {"msvcrt.dll", "longjmp", reinterpret_cast<void*>(&brk_longjmp), false},
    C("malloc", Malloc),
    C("memchr", Memchr),
    C("memcmp", Memcmp),
    C("memcpy", Memcpy),
    C("memmove", Memmove),
    C("memset", Memset),
    C("printf", Printf),
    C("realloc", Realloc),
    C("setlocale", Setlocale),
    C("strchr", Strchr),
    C("strcmp", Strcmp),
    C("strerror", Strerror),
    C("strlen", Strlen),
    C("strncmp", Strncmp),
    C("strrchr", Strrchr),
    C("strtol", Strtol),
    C("strtoul", Strtoul),
    C("tolower", Tolower),
    C("ungetc", Ungetc),
    C("vfprintf", Vfprintf),
    C("wcslen", Wcslen),
};

#undef K
#undef C

}  // namespace

// The shims read these settings when called, so a change also affects later calls of an image
// already loaded.
ProcessSettings& Settings() { return g_settings; }
// Nothing in this file empties the log, ResetPerImageState included; the reference lets a caller
// do so.
ProcessLog& Log() { return g_log; }

bool FindShim(const std::string& dll, const std::string& name, void** address, bool* data) {
    for (const Shim& shim : kShims) {
        if (SameNoCase(shim.dll, dll.c_str()) && name == shim.name) {
            *address = shim.address;
            *data = shim.data;
            return true;
        }
    }
    return false;
}

// The record is copied, so the caller's may go away, but the image and its findExport must stay
// valid until ClearCurrentImage.
void SetCurrentImage(const ImageInfo& image) { g_image = image; }
void ClearCurrentImage() { g_image = ImageInfo{}; }

// The next image starts with all slots free, so its first TlsAlloc returns 0 again. Settings, log
// and current image are kept; the image has its own ClearCurrentImage.
void ResetPerImageState() {
    for (unsigned i = 0; i < kTlsSlots; ++i) {
        g_tlsUsed[i] = false;
        g_tlsValues[i] = nullptr;
    }
    g_vectoredHandlers = 0;
    g_lastError = 0;
}

}  // namespace pe32
}  // namespace sim

#endif
