#include "sim/loader.h"

#include "sim/host.h"

#if defined(_WIN32)
extern "C" __declspec(dllimport) void* __stdcall LoadLibraryA(const char* fileName);
extern "C" __declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
extern "C" __declspec(dllimport) int __stdcall FreeLibrary(void* module);
#else
#include <dlfcn.h>
#endif

namespace sim {

namespace {

void* OpenLibrary(const std::string& path, std::string* error) {
#if defined(_WIN32)
    void* handle = LoadLibraryA(path.c_str());
    if (handle == nullptr && error) *error = "cannot load " + path;
#else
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

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::Open(const std::string& path, std::string* error) {
    void* handle = OpenLibrary(path, error);
    if (handle == nullptr) return nullptr;
    void* symbol = FindExport(handle, "ScriptModuleInit");
    if (symbol == nullptr) {
        if (error) *error = path + " does not export ScriptModuleInit";
        CloseLibrary(handle);
        return nullptr;
    }
    return std::unique_ptr<LoadedModule>(new LoadedModule(handle, reinterpret_cast<tModuleInitFunc>(symbol)));
}

LoadedModule::~LoadedModule() { CloseLibrary(m_handle); }

int LoadedModule::Init(SimHost& host, const char* moduleName, IScriptModule** module, bool withScriptManager,
                       bool withAllocator, bool withMonitor) {
    return m_init(moduleName, withScriptManager ? host.ScriptManager() : nullptr,
                  withMonitor ? &SimHost::MonitorPrintf : nullptr, withAllocator ? host.Malloc() : nullptr, module);
}

std::vector<OfferedClass> LoadedModule::Classes(IScriptModule* module) {
    std::vector<OfferedClass> classes;
    tScrIter iter{};
    for (const sScrClassEntry* row = module->GetFirstClass(&iter); row != nullptr; row = module->GetNextClass(&iter)) {
        classes.push_back(OfferedClass{row->moduleName ? row->moduleName : "", row->className ? row->className : "",
                                       row->baseClassName ? row->baseClassName : "", row->factory});
    }
    module->EndClassIter(&iter);
    return classes;
}

}  // namespace sim
