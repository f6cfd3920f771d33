#include "sim/loader.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "sim/host.h"
#include "sim/pe/pe_format.h"
#include "sim/pe/pe_image.h"
#include "sim/pe/win32_process.h"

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

#if !defined(_WIN32)
// The file's first `limit` bytes (all of it by default); false with a
// reason when it cannot be read.
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error,
              std::size_t limit = static_cast<std::size_t>(-1)) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    const std::streamoff size = in.tellg();
    bytes->resize(size > 0 ? std::min<std::size_t>(static_cast<std::size_t>(size), limit) : 0);
    in.seekg(0);
    if (!bytes->empty() && !in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()))) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    return true;
}
#endif

#if defined(__i386__) && defined(__linux__)
// Factories of PE modules, reached through host-side functions that call the
// module's factory through a guard (cdecl: it pops nothing) and guard the
// script it returns. A fixed table: a module offers few classes.
struct FactorySlot {
    pe32::PeImage* image = nullptr;
    tScriptFactory original = nullptr;
    tScriptFactory guarded = nullptr;
};
constexpr int kFactorySlots = 16;
FactorySlot g_factories[kFactorySlots];
std::vector<pe32::PeImage*> g_images;  // the PE images open now

template <int I>
IScript* BRK_CALLBACK GuardedFactory(const char* className, int objId) {
    FactorySlot& slot = g_factories[I];
    IScript* script = slot.guarded(className, objId);
    slot.image->GuardObject(script, pe32::ScriptShape());
    return script;
}

template <int... I>
constexpr std::array<tScriptFactory, sizeof...(I)> MakeFactoryTable(std::integer_sequence<int, I...>) {
    return {&GuardedFactory<I>...};
}
const std::array<tScriptFactory, kFactorySlots> kGuardedFactories =
    MakeFactoryTable(std::make_integer_sequence<int, kFactorySlots>());

pe32::PeImage* ImageHolding(const void* address) {
    for (pe32::PeImage* image : g_images) {
        if (image->Contains(address)) return image;
    }
    return nullptr;
}

tScriptFactory GuardFactory(tScriptFactory factory) {
    pe32::PeImage* image = ImageHolding(reinterpret_cast<const void*>(factory));
    if (image == nullptr) return factory;
    int free = -1;
    for (int i = 0; i < kFactorySlots; ++i) {
        if (g_factories[i].image == image && g_factories[i].original == factory) return kGuardedFactories[i];
        if (free < 0 && g_factories[i].image == nullptr) free = i;
    }
    if (free < 0) return factory;  // more classes than slots: unguarded
    g_factories[free].image = image;
    g_factories[free].original = factory;
    g_factories[free].guarded =
        reinterpret_cast<tScriptFactory>(image->Guarded(reinterpret_cast<void*>(factory), 0, "a script factory"));
    return kGuardedFactories[free];
}

void Forget(pe32::PeImage* image) {
    for (FactorySlot& slot : g_factories) {
        if (slot.image == image) slot = FactorySlot{};
    }
    for (auto it = g_images.begin(); it != g_images.end(); ++it) {
        if (*it == image) {
            g_images.erase(it);
            break;
        }
    }
}
#endif

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::Open(const std::string& path, std::string* error,
                                                 const LoadOptions& options) {
    std::string reason;
    std::unique_ptr<LoadedModule> loaded(new LoadedModule);
#if !defined(_WIN32)
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, &bytes, &reason, 2)) {
        if (error) *error = reason;
        return nullptr;
    }
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') {
        if (!ReadFile(path, &bytes, &reason)) {
            if (error) *error = reason;
            return nullptr;
        }
#if defined(__i386__) && defined(__linux__)
        pe32::Switches().sharedGccRuntime = options.sharedGccRuntime;
        pe32::Switches().oldWindows = options.oldWindows;
        pe32::PeImage::Options peOptions;
        peOptions.awayFromBase = options.awayFromBase;
        loaded->m_pe.reset(pe32::PeImage::Load(path, std::move(bytes), peOptions, &reason).release());
        if (!loaded->m_pe) {
            if (error) *error = path + ": " + reason;
            return nullptr;
        }
        g_images.push_back(loaded->m_pe.get());
        loaded->m_init = reinterpret_cast<tScriptModuleInitFunc>(loaded->m_pe->Guarded(
            loaded->m_pe->Export("ScriptModuleInit"), kScriptModuleInitArgumentBytes, "ScriptModuleInit"));
        return loaded;
#else
        (void)options;
        pe::Headers headers;
        if (!pe::ReadHeaders(bytes.data(), bytes.size(), &headers, &reason)) {
            if (error) *error = path + ": " + reason;
        } else if (error) {
            *error = path + ": a Windows DLL; only the i386 build of the simulated host (linux32) loads PE files";
        }
        return nullptr;
#endif
    }
#else
    (void)options;
#endif
    loaded->m_handle = OpenLibrary(path, &reason);
    if (loaded->m_handle == nullptr) {
        if (error) *error = reason;
        return nullptr;
    }
    void* symbol = FindExport(loaded->m_handle, "ScriptModuleInit");
    if (symbol == nullptr) {
        if (error) *error = path + " does not export ScriptModuleInit";
        return nullptr;  // the destructor closes the library
    }
    loaded->m_init = reinterpret_cast<tScriptModuleInitFunc>(symbol);
    return loaded;
}

std::unique_ptr<LoadedModule> LoadedModule::Linked(tScriptModuleInitFunc init) {
    std::unique_ptr<LoadedModule> linked(new LoadedModule);
    linked->m_init = init;
    return linked;
}

void LoadedModule::PeImageDeleter::operator()(pe32::PeImage* image) const {
#if defined(__i386__) && defined(__linux__)
    delete image;
#else
    (void)image;  // never made here
#endif
}

LoadedModule::~LoadedModule() {
#if defined(__i386__) && defined(__linux__)
    if (m_pe) Forget(m_pe.get());
#endif
    m_pe.reset();
    if (m_handle != nullptr) CloseLibrary(m_handle);
}

int LoadedModule::Init(SimHost& host, const char* moduleName, IScriptModule** module, bool withScriptManager,
                       bool withAllocator, bool withMonitor) {
    const int result = m_init(moduleName, withScriptManager ? host.ScriptManager() : nullptr,
                              withMonitor ? &SimHost::MonitorPrintf : nullptr,
                              withAllocator ? host.Malloc() : nullptr, module);
#if defined(__i386__) && defined(__linux__)
    if (m_pe && module != nullptr) m_pe->GuardObject(*module, pe32::ScriptModuleShape());
#endif
    return result;
}

std::vector<OfferedClass> LoadedModule::Classes(IScriptModule* module) {
    std::vector<OfferedClass> classes;
    tScrIter iter{};
    for (const sScrClassEntry* row = module->GetFirstClass(&iter); row != nullptr; row = module->GetNextClass(&iter)) {
        tScriptFactory factory = row->factory;
#if defined(__i386__) && defined(__linux__)
        if (factory != nullptr) factory = GuardFactory(factory);
#endif
        classes.push_back(OfferedClass{row->moduleName ? row->moduleName : "", row->className ? row->className : "",
                                       row->baseClassName ? row->baseClassName : "", factory});
    }
    module->EndClassIter(&iter);
    return classes;
}

uintptr_t LoadedModule::PeBase() const {
#if defined(__i386__) && defined(__linux__)
    if (m_pe) return m_pe->Base();
#endif
    return 0;
}

uintptr_t LoadedModule::PePreferredBase() const {
#if defined(__i386__) && defined(__linux__)
    if (m_pe) return m_pe->PreferredBase();
#endif
    return 0;
}

Win32Record LoadedModule::LastPeRecord() {
    Win32Record record;
#if defined(__i386__) && defined(__linux__)
    {
        const pe32::ProcessLog& log = pe32::Log();
        record.loadLibrary = log.loadLibrary;
        record.sharedRegisterFrameInfo = log.sharedRegisterFrameInfo;
        record.sharedDeregisterFrameInfo = log.sharedDeregisterFrameInfo;
        record.importCalls = log.importCalls;
    }
#endif
    return record;
}

}  // namespace sim
