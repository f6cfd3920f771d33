/*
 * Gives the host one interface to a loaded DLL, with a different body for each kind of build. On
 * i386 Linux, Open loads the DLL with its group and wraps it in a LoadedPe, which registers itself
 * in g_open. GuardAnyFactory searches that list for the image holding a factory and swaps the
 * factory for a host function tied to one row of g_factories. That function calls the original
 * through its guard and guards the script that comes back. In other builds Open ends in an error
 * and factories pass through unchanged.
 */
#include "sim/pe/process/pe_module.h"

#if defined(__i386__) && defined(__linux__)

#include <algorithm>
#include <array>
#include <utility>

#include "sim/pe/process/image_group.h"
#include "sim/pe/process/pe_image.h"
#include "sim/pe/process/win32_process.h"

namespace sim {

namespace {

class LoadedPe;

// Factories of PE modules, reached through host-side functions that call the
// module's factory through a guard (cdecl: it pops nothing) and guard the
// script it returns. A fixed table: a module offers few classes.
struct FactorySlot {
    // Null marks a free row. `original` is what a repeated request is matched against, and
    // `guarded` is what actually gets called.
    LoadedPe* module = nullptr;
    tScriptFactory original = nullptr;
    tScriptFactory guarded = nullptr;
};
// Sets both the number of rows and the number of GuardedFactory instances, which must agree.
constexpr int kFactorySlots = 16;
FactorySlot g_factories[kFactorySlots];
std::vector<LoadedPe*> g_open;  // the PE modules open now

// Owns the group and keeps a plain pointer to the module's image in it, so that pointer is good
// for as long as m_group lives.
class LoadedPe : public PeModule {
public:
    explicit LoadedPe(std::unique_ptr<pe32::ImageGroup> group)
        : m_group(std::move(group)), m_image(&m_group->Module()) {
        g_open.push_back(this);
    }
    // Emptying the rows lets later modules use them. A guarded factory handed out for this module
    // must not be called afterwards, since its row no longer holds a function. This body runs
    // before m_group is destroyed.
    ~LoadedPe() override {
        for (FactorySlot& slot : g_factories) {
            if (slot.module == this) slot = FactorySlot{};
        }
        g_open.erase(std::find(g_open.begin(), g_open.end(), this));
    }

    void* GuardedExport(const std::string& name, uint32_t pops, std::string* error) override {
        void* target = m_image->CallableExport(name, error);
        if (target == nullptr) return nullptr;
        // The guard is given a bare character pointer, so the name must outlive this call. Each
        // string is allocated on its own because a growing vector would move short strings along
        // with their characters.
        m_names.push_back(std::make_unique<std::string>(name));
        return m_image->Guarded(target, pops, m_names.back()->c_str());
    }
    void GuardModuleObject(IScriptModule* module) override { m_image->GuardObject(module, pe32::ScriptModuleShape()); }
    // REQUIRES: `factory` lies in this image.
    tScriptFactory GuardFactory(tScriptFactory factory);
    const std::string& Version() const override { return m_image->Version(); }
    uintptr_t Base() const override { return m_image->Base(); }
    uintptr_t PreferredBase() const override { return m_image->PreferredBase(); }

    pe32::PeImage& Image() { return *m_image; }

private:
    std::unique_ptr<pe32::ImageGroup> m_group;
    pe32::PeImage* m_image;  // the module's, in the group
    std::vector<std::unique_ptr<std::string>> m_names;
};

template <int I>
IScript* BRK_CALLBACK GuardedFactory(const char* className, int objId) {
    FactorySlot& slot = g_factories[I];
    IScript* script = slot.guarded(className, objId);
    slot.module->Image().GuardObject(script, pe32::ScriptShape());
    return script;
}

template <int... I>
constexpr std::array<tScriptFactory, sizeof...(I)> MakeFactoryTable(std::integer_sequence<int, I...>) {
    // Expands to the instances for 0 to 15 in order, so entry i of the table works on row i of
    // g_factories.
    return {&GuardedFactory<I>...};
}
const std::array<tScriptFactory, kFactorySlots> kGuardedFactories =
    MakeFactoryTable(std::make_integer_sequence<int, kFactorySlots>());

// Asking twice for the same factory gives the same host function and uses one row. The scan goes
// on past a free row because a match may follow: with row 0 free and row 1 matching, it answers
// entry 1.
tScriptFactory LoadedPe::GuardFactory(tScriptFactory factory) {
    int free = -1;
    for (int i = 0; i < kFactorySlots; ++i) {
        if (g_factories[i].module == this && g_factories[i].original == factory) return kGuardedFactories[i];
        if (free < 0 && g_factories[i].module == nullptr) free = i;
    }
    if (free < 0) return factory;  // more classes than slots: unguarded
    g_factories[free].module = this;
    g_factories[free].original = factory;
    g_factories[free].guarded =
        reinterpret_cast<tScriptFactory>(m_image->Guarded(reinterpret_cast<void*>(factory), 0, "a script factory"));
    return kGuardedFactories[free];
}

}  // namespace

std::unique_ptr<PeModule> PeModule::Open(const std::string& path, const std::vector<uint8_t>& file,
                                         const std::string& requiredExport, const ProcessSettings& settings,
                                         std::string* error) {
    // The settings are kept outside the module object, so each Open replaces those of the one
    // before, even if its load then fails.
    pe32::Settings() = settings;
    pe32::PeImage::Options options;
    options.awayFromBase = settings.awayFromBase;
    options.requiredExport = requiredExport;
    std::unique_ptr<pe32::ImageGroup> group = pe32::ImageGroup::Load(path, file, options, settings, error);
    if (!group) return nullptr;
    return std::make_unique<LoadedPe>(std::move(group));
}

ProcessLog PeModule::LastLog() { return pe32::Log(); }

// A null factory or one from the host's own code lies in no image and comes back as it is. That
// also holds for a factory guarded earlier, so guarding twice adds no second layer.
tScriptFactory PeModule::GuardAnyFactory(tScriptFactory factory) {
    for (LoadedPe* module : g_open) {
        if (factory != nullptr && module->Image().Contains(reinterpret_cast<const void*>(factory))) {
            return module->GuardFactory(factory);
        }
    }
    return factory;
}

}  // namespace sim

#else

#include "sim/pe/format/pe_format.h"

namespace sim {

// No PE loader here: the file is only read far enough to say what it is.
std::unique_ptr<PeModule> PeModule::Open(const std::string&, const std::vector<uint8_t>& file, const std::string&,
                                         const ProcessSettings&, std::string* error) {
    pe::Headers headers;
    // When the headers cannot be read, ReadHeaders has already given its reason; a readable file
    // gets the message about the build instead. The result is null either way.
    if (pe::ReadHeaders(file.data(), file.size(), &headers, error)) {
        pe::Fail(error, "a Windows DLL; only the i386 build of the simulated host (linux32) loads PE files");
    }
    return nullptr;
}

ProcessLog PeModule::LastLog() { return ProcessLog{}; }

tScriptFactory PeModule::GuardAnyFactory(tScriptFactory factory) { return factory; }

}  // namespace sim

#endif
