// kernel32 as a PE module sees it in the simulated host, and the lookup of
// every stand-in (msvcrt's are in msvcrt_shims.cpp), with the state of the
// simulated process they share. An import without a stand-in refuses the
// load that asks for it, naming it (pe_image.cpp), as Windows refuses a DLL
// whose imports it cannot find.
#if defined(__i386__) && defined(__linux__)

#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "sim/pe/process/shim_table.h"
#include "sim/pe/process/win32_process.h"

namespace sim {
namespace pe32 {

namespace {

typedef uint32_t DWORD;
typedef int BOOL;
typedef void* HANDLE;

const char kSharedGccRuntime[] = "libgcc_s_dw2-1.dll";
char g_sharedRuntimeHandle;  // its address is the shared runtime's module handle
char g_fakeHandle;           // events, semaphores, duplicated handles

ProcessSettings g_settings;
ProcessLog g_log;
ImageInfo g_image;
DWORD g_lastError = 0;
constexpr unsigned kTlsSlots = 64;
void* g_tlsValues[kTlsSlots];
bool g_tlsUsed[kTlsSlots];
int g_vectoredHandlers = 0;

bool SameNoCase(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }

// The file name part of a path ("C:\x\Brackle.osm" -> "Brackle.osm").
const char* BaseName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/') name = p + 1;
    }
    return name;
}

bool IsSharedRuntime(const char* name) { return name != nullptr && SameNoCase(BaseName(name), kSharedGccRuntime); }

std::string Narrow(const uint16_t* wide) {
    std::string text;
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
    if (name == nullptr) return reinterpret_cast<HANDLE>(g_image.base);  // no program image: the module's own
    if (IsSharedRuntime(name)) return g_settings.sharedGccRuntime ? &g_sharedRuntimeHandle : nullptr;
    if (g_image.base != 0 && SameNoCase(BaseName(name), g_image.fileName.c_str())) {
        return reinterpret_cast<HANDLE>(g_image.base);
    }
    g_lastError = 126;  // ERROR_MOD_NOT_FOUND
    return nullptr;
}
BRK_WINAPI HANDLE GetModuleHandleA(const char* name) { return ModuleHandle(name); }
BRK_WINAPI HANDLE GetModuleHandleW(const uint16_t* name) {
    if (name == nullptr) return ModuleHandle(nullptr);
    return ModuleHandle(Narrow(name).c_str());
}
HANDLE LoadLibrary(const std::string& name) {
    g_log.loadLibrary.push_back(name);
    if (IsSharedRuntime(name.c_str()) && g_settings.sharedGccRuntime) return &g_sharedRuntimeHandle;
    g_lastError = 126;  // nothing else can be loaded here
    return nullptr;
}
BRK_WINAPI HANDLE LoadLibraryA(const char* name) { return LoadLibrary(name ? name : ""); }
BRK_WINAPI HANDLE LoadLibraryW(const uint16_t* name) { return LoadLibrary(Narrow(name)); }
BRK_WINAPI BOOL FreeLibrary(HANDLE) { return 1; }
BRK_WINAPI void* GetProcAddress(HANDLE module, const char* name) {
    if (reinterpret_cast<uintptr_t>(name) < 0x10000) return nullptr;  // by ordinal: none here
    if (module == &g_sharedRuntimeHandle) {
        if (std::strcmp(name, "__register_frame_info") == 0) return reinterpret_cast<void*>(&SharedRegisterFrameInfo);
        if (std::strcmp(name, "__deregister_frame_info") == 0) {
            return reinterpret_cast<void*>(&SharedDeregisterFrameInfo);
        }
        return nullptr;
    }
    if (g_image.base != 0 && reinterpret_cast<uintptr_t>(module) == g_image.base && g_image.findExport) {
        return g_image.findExport(g_image.base, name);
    }
    g_lastError = 127;  // ERROR_PROC_NOT_FOUND
    return nullptr;
}

BRK_WINAPI HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(-1); }
BRK_WINAPI HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(-2); }
BRK_WINAPI DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
BRK_WINAPI DWORD GetCurrentThreadId() { return static_cast<DWORD>(getpid()); }
BRK_WINAPI int GetThreadPriority(HANDLE) { return 0; }  // THREAD_PRIORITY_NORMAL
BRK_WINAPI BOOL SetThreadPriority(HANDLE, int) { return 1; }
BRK_WINAPI BOOL DuplicateHandle(HANDLE, HANDLE source, HANDLE, HANDLE* target, DWORD, BOOL, DWORD) {
    if (target) *target = source == reinterpret_cast<HANDLE>(-2) ? &g_fakeHandle : source;
    return 1;
}
BRK_WINAPI BOOL CloseHandle(HANDLE) { return 1; }
BRK_WINAPI HANDLE CreateEventA(void*, BOOL, BOOL, const char*) { return &g_fakeHandle; }
BRK_WINAPI HANDLE CreateSemaphoreA(void*, long, long, const char*) { return &g_fakeHandle; }
BRK_WINAPI HANDLE CreateSemaphoreW(void*, long, long, const uint16_t*) { return &g_fakeHandle; }
BRK_WINAPI BOOL SetEvent(HANDLE) { return 1; }
BRK_WINAPI BOOL ResetEvent(HANDLE) { return 1; }
BRK_WINAPI BOOL ReleaseSemaphore(HANDLE, long, long* previous) {
    if (previous) *previous = 0;
    return 1;
}
// One thread: nothing is ever waited for by another.
BRK_WINAPI DWORD WaitForSingleObject(HANDLE, DWORD) { return 0; }  // WAIT_OBJECT_0
BRK_WINAPI void Sleep(DWORD) {}

// One thread: a critical section is never contended.
BRK_WINAPI void InitializeCriticalSection(void*) {}
BRK_WINAPI void EnterCriticalSection(void*) {}
BRK_WINAPI BOOL TryEnterCriticalSection(void*) { return 1; }
BRK_WINAPI void LeaveCriticalSection(void*) {}
BRK_WINAPI void DeleteCriticalSection(void*) {}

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
    return handler;
}
BRK_WINAPI DWORD RemoveVectoredExceptionHandler(void*) {
    if (g_vectoredHandlers == 0) return 0;
    --g_vectoredHandlers;
    return 1;
}

BRK_WINAPI BOOL IsDebuggerPresent() { return 0; }
BRK_WINAPI void OutputDebugStringA(const char* text) { std::fprintf(stderr, "%s", text ? text : ""); }
BRK_WINAPI uint64_t GetTickCount64() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec / 1000000);
}
BRK_WINAPI void GetSystemTimeAsFileTime(uint32_t* fileTime) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // 100 ns intervals since 1601-01-01.
    const uint64_t ticks = (static_cast<uint64_t>(now.tv_sec) + 11644473600ull) * 10000000ull + now.tv_nsec / 100;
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
    StopModule(text);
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
    const int count = bytes < 0 ? static_cast<int>(std::strlen(text)) + 1 : bytes;
    if (room == 0) return count;
    if (room < count) {
        g_lastError = 122;  // ERROR_INSUFFICIENT_BUFFER
        return 0;
    }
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
        count = 1;
        while (wide[count - 1] != 0) ++count;
    }
    if (usedFallback) *usedFallback = 0;
    if (room == 0) return count;
    if (room < count) {
        g_lastError = 122;
        return 0;
    }
    for (int i = 0; i < count; ++i) {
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

#define K(name, fn) {"KERNEL32.dll", name, reinterpret_cast<void*>(&fn), false}

const Shim kKernel32[] = {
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
};

#undef K

}  // namespace

ProcessSettings& Settings() { return g_settings; }
ProcessLog& Log() { return g_log; }

void StopModule(const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "simulated Windows: %s\n", what.c_str());
    std::fflush(stderr);
    _exit(kModuleFaultStatus);
}

bool FindShim(const std::string& dll, const std::string& name, void** address, bool* data) {
    for (const ShimTable table : {ShimTable{kKernel32, sizeof kKernel32 / sizeof kKernel32[0]}, MsvcrtShims()}) {
        for (std::size_t i = 0; i < table.count; ++i) {
            const Shim& shim = table.rows[i];
            if (SameNoCase(shim.dll, dll.c_str()) && name == shim.name) {
                *address = shim.address;
                *data = shim.data;
                return true;
            }
        }
    }
    return false;
}

void SetCurrentImage(const ImageInfo& image) { g_image = image; }
void ClearCurrentImage() { g_image = ImageInfo{}; }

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
