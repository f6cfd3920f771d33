// kernel32 as a PE module sees it in the simulated host, and the lookup of
// every stand-in (kernel32's clocks in kernel32_clocks.cpp, its memory in
// kernel32_memory.cpp, msvcrt's in msvcrt_shims.cpp), with the state of
// the simulated process they share. An import without a stand-in refuses the
// load that asks for it, naming it (pe_image.cpp), as Windows refuses a DLL
// whose imports it cannot find.
#if defined(__i386__) && defined(__linux__)

#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "sim/pe/process/shim_table.h"
#include "sim/pe/process/win32_process.h"

namespace sim {
namespace pe32 {

namespace {

const char kSharedGccRuntime[] = "libgcc_s_dw2-1.dll";
char g_sharedRuntimeHandle;  // its address is the shared runtime's module handle
char g_fakeHandle;           // events, semaphores, duplicated handles

ProcessSettings g_settings;
ProcessLog g_log;
std::vector<ImageInfo> g_images;  // the module's own among them, when loaded: see MainImage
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

// The loaded image named `name` (a path's last part counts), by its handle.
const ImageInfo* LoadedNamed(const char* name) {
    for (const ImageInfo& image : g_images) {
        if (SameNoCase(BaseName(name), image.fileName.c_str())) return &image;
    }
    return nullptr;
}
const ImageInfo* LoadedAt(HANDLE handle) {
    for (const ImageInfo& image : g_images) {
        if (reinterpret_cast<uintptr_t>(handle) == image.base) return &image;
    }
    return nullptr;
}
// The module is attached last, after the DLLs it imports.
uintptr_t MainImage() { return g_images.empty() ? 0 : g_images.back().base; }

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
    if (name == nullptr) return reinterpret_cast<HANDLE>(MainImage());  // no program image: the module's own
    if (const ImageInfo* image = LoadedNamed(name)) return reinterpret_cast<HANDLE>(image->base);
    if (IsSharedRuntime(name) && g_settings.sharedGccRuntime) return &g_sharedRuntimeHandle;
    g_lastError = 126;  // ERROR_MOD_NOT_FOUND
    return nullptr;
}
BRK_WINAPI HANDLE GetModuleHandleA(const char* name) { return ModuleHandle(Optional(name)); }
BRK_WINAPI HANDLE GetModuleHandleW(const uint16_t* name) {
    if (Optional(name) == nullptr) return ModuleHandle(nullptr);
    return ModuleHandle(Narrow(name).c_str());
}
HANDLE LoadLibrary(const std::string& name) {
    g_log.loadLibrary.push_back(name);
    if (const ImageInfo* image = LoadedNamed(name.c_str())) return reinterpret_cast<HANDLE>(image->base);
    if (IsSharedRuntime(name.c_str()) && g_settings.sharedGccRuntime) return &g_sharedRuntimeHandle;
    g_lastError = 126;  // nothing else can be loaded here
    return nullptr;
}
BRK_WINAPI HANDLE LoadLibraryA(const char* name) { return LoadLibrary(Optional(name) ? name : ""); }
BRK_WINAPI HANDLE LoadLibraryW(const uint16_t* name) { return LoadLibrary(Narrow(Optional(name))); }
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
    if (const ImageInfo* image = LoadedAt(module)) {
        if (void* found = image->findExport(image->base, name)) return found;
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
    if (Optional(target)) *target = source == reinterpret_cast<HANDLE>(-2) ? &g_fakeHandle : source;
    return 1;
}
BRK_WINAPI BOOL CloseHandle(HANDLE) { return 1; }
BRK_WINAPI HANDLE CreateEventA(void*, BOOL, BOOL, const char*) { return &g_fakeHandle; }
BRK_WINAPI HANDLE CreateSemaphoreA(void*, long, long, const char*) { return &g_fakeHandle; }
BRK_WINAPI HANDLE CreateSemaphoreW(void*, long, long, const uint16_t*) { return &g_fakeHandle; }
BRK_WINAPI BOOL SetEvent(HANDLE) { return 1; }
BRK_WINAPI BOOL ResetEvent(HANDLE) { return 1; }
BRK_WINAPI BOOL ReleaseSemaphore(HANDLE, long, long* previous) {
    if (Optional(previous)) *previous = 0;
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
BRK_WINAPI void OutputDebugStringA(const char* text) { std::fprintf(stderr, "%s", Optional(text) ? text : ""); }
// One process, one thread: no other to suspend, inspect or run on another
// processor. The answers are what Windows gives for a request it refuses.
constexpr DWORD kErrorAccessDenied = 5;
constexpr DWORD kErrorNotSupported = 50;
BRK_WINAPI BOOL GetHandleInformation(HANDLE, DWORD* flags) {
    if (Optional(flags)) *flags = 0;
    return 1;
}
BRK_WINAPI BOOL GetProcessAffinityMask(HANDLE, uintptr_t* process, uintptr_t* system) {
    if (Optional(process)) *process = 1;  // one processor
    if (Optional(system)) *system = 1;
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
    const int count = bytes < 0 ? static_cast<int>(std::strlen(Followed(text))) + 1 : bytes;
    FollowedRange(text, static_cast<std::size_t>(count));
    if (room == 0) return count;
    if (room < count) {
        g_lastError = 122;  // ERROR_INSUFFICIENT_BUFFER
        return 0;
    }
    FollowedRange(wide, static_cast<std::size_t>(count) * 2);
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
    Followed(wide);
    if (units < 0) {
        count = 1;
        while (wide[count - 1] != 0) ++count;
    }
    FollowedRange(wide, static_cast<std::size_t>(count) * 2);
    if (Optional(usedFallback)) *usedFallback = 0;
    if (room == 0) return count;
    if (room < count) {
        g_lastError = 122;
        return 0;
    }
    FollowedRange(text, static_cast<std::size_t>(count));
    Optional(fallback);
    for (int i = 0; i < count; ++i) {
        const bool fits = wide[i] < 0x100;
        if (!fits && usedFallback) *usedFallback = 1;
        text[i] = fits ? static_cast<char>(wide[i]) : fallback != nullptr ? fallback[0] : '?';
    }
    return count;
}

#define K(name, fn) \
    { "KERNEL32.dll", name, reinterpret_cast<void*>(&fn), false }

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
    K("GetThreadContext", GetThreadContext),
    K("GetThreadPriority", GetThreadPriority),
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
    K("WaitForMultipleObjects", WaitForMultipleObjects),
    K("WaitForSingleObject", WaitForSingleObject),
    K("WideCharToMultiByte", WideCharToMultiByte),
};

#undef K

// Every table of stand-ins, kernel32's in three files.
std::array<ShimTable, 4> Tables() {
    return {ShimTable{kKernel32, sizeof kKernel32 / sizeof kKernel32[0]}, Kernel32ClockShims(), Kernel32MemoryShims(),
            MsvcrtShims()};
}

}  // namespace

void SetLastErrorCode(uint32_t code) { g_lastError = code; }

ProcessSettings& Settings() { return g_settings; }
ProcessLog& Log() { return g_log; }

void StopModule(const std::string& what) {
    const std::string line = "simulated Windows: " + what + "\n";
    EndForModuleFault(line.c_str(), true);
}

std::vector<Shim> AllShims() {
    std::vector<Shim> rows;
    for (const ShimTable table : Tables()) {
        rows.insert(rows.end(), table.rows, table.rows + table.count);
    }
    return rows;
}

const Shim* LookUpShim(const std::string& dll, const std::string& name) {
    for (const ShimTable table : Tables()) {
        for (std::size_t i = 0; i < table.count; ++i) {
            const Shim& shim = table.rows[i];
            if (SameNoCase(shim.dll, dll.c_str()) && name == shim.name) return &shim;
        }
    }
    return nullptr;
}

bool FindShim(const std::string& dll, const std::string& name, void** address, bool* data) {
    const Shim* shim = LookUpShim(dll, name);
    if (shim == nullptr) return false;
    *address = shim->address;
    *data = shim->data;
    return true;
}

bool IsSimulatedDll(const std::string& dll) {
    for (const ShimTable table : Tables()) {
        if (table.count > 0 && SameNoCase(table.rows[0].dll, dll.c_str())) return true;
    }
    return false;
}

void AddLoadedImage(const ImageInfo& image) { g_images.push_back(image); }
void RemoveLoadedImage(uintptr_t base) {
    for (auto at = g_images.begin(); at != g_images.end(); ++at) {
        if (at->base == base) {
            g_images.erase(at);
            return;
        }
    }
}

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
