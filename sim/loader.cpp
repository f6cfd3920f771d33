/*
 * Opens a script module and reaches its entry function by one of three routes: the system's
 * loader, the simulated host's PE loader, or a function linked into the program. Outside Windows,
 * Open chooses between the first two by the file's first two bytes. Each route ends in m_init,
 * which Init calls the same way whatever its source. The destructor unloads what was opened, so a
 * LoadedModule must outlive the module object and factories obtained from its library.
 */
#include "sim/loader.h"

#include "host/engine_text.h"
#include "sim/host.h"
#include "sim/pe/format/file_bytes.h"

#if defined(_WIN32)
// Declared by hand, without windows.h. The signatures and __stdcall must match kernel32, or 32-bit
// calls would leave the stack unbalanced.
extern "C" __declspec(dllimport) void* __stdcall LoadLibraryA(const char* fileName);
extern "C" __declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
extern "C" __declspec(dllimport) int __stdcall FreeLibrary(void* module);
#else
#include <dlfcn.h>
#endif

namespace sim {

namespace {

constexpr char kEntryName[] = "ScriptModuleInit";

void* OpenLibrary(const std::string& path, std::string* error) {
#if defined(_WIN32)
    void* handle = LoadLibraryA(path.c_str());
    if (handle == nullptr && error) *error = "the library cannot be loaded";
#else
    // RTLD_NOW makes unresolved symbols fail here, with a reason, instead of at a first call
    // later; RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded
    // afterwards.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr && error) *error = dlerror();
#endif
    return handle;
}

void* FindExport(void* handle, const char* name) {
#if defined(_WIN32)
    return GetProcAddress(handle, name);
#else
    return dlsym(handle, name);
#endif
}

void CloseLibrary(void* handle) {
#if defined(_WIN32)
    FreeLibrary(handle);
#else
    dlclose(handle);
#endif
}

// The size test comes first because a file may hold fewer than two bytes.
bool IsPeFile(const std::vector<uint8_t>& start) { return start.size() >= 2 && start[0] == 'M' && start[1] == 'Z'; }

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::Open(const std::string& path, std::string* error,
                                                 const ProcessSettings& settings) {
    std::string reason;
    // Made before anything is opened, so each early return below releases what was opened so far
    // through the destructor.
    std::unique_ptr<LoadedModule> loaded(new LoadedModule);
    std::vector<uint8_t> bytes;
    // A path that cannot be read fails here with its own reason, before either loader sees it.
    if (!pe::ReadFileBytes(path, &bytes, &reason, 2)) {
        if (error) *error = reason;
        return nullptr;
    }
#if !defined(_WIN32)
    // Windows loads its own DLLs; elsewhere a PE file goes to the simulated
    // host's PE loader, or is refused with the reason.
    if (IsPeFile(bytes)) {
        // Read once, whole: the version and every record come from these bytes.
        if (!pe::ReadFileBytes(path, &bytes, &reason)) {
            if (error) *error = reason;
            return nullptr;
        }
        loaded->m_pe = PeModule::Open(path, bytes, kEntryName, settings, &reason);
        if (loaded->m_pe) {
            loaded->m_init = reinterpret_cast<tScriptModuleInitFunc>(
                loaded->m_pe->GuardedExport(kEntryName, kScriptModuleInitArgumentBytes, &reason));
        }
        // One test covers both failures: without an image m_init was never set, and without a
        // callable export it was set to null. Either way `reason` comes from the step that failed.
        if (!loaded->m_init) {
            if (error) *error = reason;  // the caller names the file
            return nullptr;              // the destructor unloads the image
        }
        return loaded;
    }
#else
    (void)settings;
    (void)&IsPeFile;
#endif
    loaded->m_handle = OpenLibrary(path, &reason);
    if (loaded->m_handle == nullptr) {
        if (error) *error = reason;
        return nullptr;
    }
    void* symbol = FindExport(loaded->m_handle, kEntryName);
    if (symbol == nullptr) {
        if (error) *error = std::string("the library does not export ") + kEntryName;
        return nullptr;  // the destructor closes the library
    }
    loaded->m_init = reinterpret_cast<tScriptModuleInitFunc>(symbol);
    return loaded;
}

// m_handle and m_pe stay null, which is why the destructor has nothing to unload and Version
// returns "".
std::unique_ptr<LoadedModule> LoadedModule::Linked(tScriptModuleInitFunc init) {
    std::unique_ptr<LoadedModule> linked(new LoadedModule);
    linked->m_init = init;
    return linked;
}

// At most one of the two is set: Open returns from the PE route before it reaches the system's
// loader.
LoadedModule::~LoadedModule() {
    m_pe.reset();
    if (m_handle != nullptr) CloseLibrary(m_handle);
}

int LoadedModule::Init(SimHost& host, const char* moduleName, IScriptModule** module, bool withScriptManager,
                       bool withAllocator, bool withMonitor) {
    const int result =
        m_init(moduleName, withScriptManager ? host.ScriptManager() : nullptr,
               withMonitor ? &SimHost::MonitorPrintf : nullptr, withAllocator ? host.Malloc() : nullptr, module);
    // Must follow the call, which is what produces the object. It runs whatever the result, so the
    // caller should set *module to null beforehand in case the entry writes nothing.
    if (m_pe && module != nullptr) m_pe->GuardModuleObject(*module);
    return result;
}

// The result points into `offered` and is valid only while that vector is unchanged.
const OfferedClass* FindOfferedClass(const std::vector<OfferedClass>& offered, std::string_view name) {
    for (const OfferedClass& each : offered) {
        if (EqualNoCase(each.className, name)) return &each;
    }
    return nullptr;
}

// Copies each row's texts, with null read as "", so the names do not depend on the module's table
// afterwards. The factories still lead into the module. EndClassIter closes the walk once a null
// row has ended it.
std::vector<OfferedClass> LoadedModule::Classes(IScriptModule* module) {
    std::vector<OfferedClass> classes;
    tScrIter iter{};
    for (const sScrClassEntry* row = module->GetFirstClass(&iter); row != nullptr; row = module->GetNextClass(&iter)) {
        classes.push_back(OfferedClass{row->moduleName ? row->moduleName : "", row->className ? row->className : "",
                                       row->baseClassName ? row->baseClassName : "",
                                       PeModule::GuardAnyFactory(row->factory)});
    }
    module->EndClassIter(&iter);
    return classes;
}

std::string LoadedModule::Version() const { return m_pe ? m_pe->Version() : std::string(); }

uintptr_t LoadedModule::PeBase() const { return m_pe ? m_pe->Base() : 0; }

uintptr_t LoadedModule::PePreferredBase() const { return m_pe ? m_pe->PreferredBase() : 0; }

// Needs no LoadedModule, so the record can be asked for even when Open returned null.
ProcessLog LoadedModule::LastPeRecord() { return PeModule::LastLog(); }

}  // namespace sim
