/*
 * Loads a module, creates the mission's scripts in a simulated host and plays all events in order,
 * returning the module's name and classes. Classes are matched by a linear search, and each
 * placement is resolved before any script is created. ModuleReference and the inner block keep the
 * teardown order: scripts, then module object, then library.
 */
#include "runner.h"

#include <memory>

#include "mission_error.h"
#include "sections.h"
#include "sim/host.h"
#include "sim/loader.h"
#include "sim/script_instances.h"

namespace brackle_sim {

namespace {

// The host's reference to the module object, given back on every path.
class ModuleReference {
public:
    // Takes over the reference that Init handed out without adding one, so the destructor's single
    // Release balances it. Null is allowed and releases nothing.
    explicit ModuleReference(IScriptModule* module) : m_module(module) {}
    ~ModuleReference() {
        if (m_module != nullptr) m_module->Release();
    }
    // Copying is ruled out because two holders of one reference would release it twice.
    ModuleReference(const ModuleReference&) = delete;
    ModuleReference& operator=(const ModuleReference&) = delete;
    IScriptModule* get() const { return m_module; }

private:
    IScriptModule* m_module;
};

// The first match in table order wins. The result refers to an element of `offered`, so the vector
// must outlive it.
const sim::OfferedClass& FindClass(const std::vector<sim::OfferedClass>& offered, const ScriptPlacement& placement,
                                   const std::string& missionFile) {
    for (const sim::OfferedClass& candidate : offered) {
        if (SameNameNoCase(candidate.className, placement.className)) return candidate;
    }
    std::string names;
    for (const sim::OfferedClass& candidate : offered) names += (names.empty() ? "" : ", ") + candidate.className;
    throw MissionError(missionFile, placement.path + ": the module offers no script class \"" + placement.className +
                                        "\" (it offers: " + (names.empty() ? "nothing" : names) + ")");
}

}  // namespace

RunReport RunMission(Mission& mission, sim::SimHost& host, const std::string& modulePath) {
    std::string error;
    sim::LoadOptions options;
    options.sharedGccRuntime = host.faults.sharedGccRuntime;
    std::unique_ptr<sim::LoadedModule> library = sim::LoadedModule::Open(modulePath, &error, options);
    if (!library) throw MissionError(modulePath, "cannot load the module: " + error);

    RunReport report;
    {
        IScriptModule* raw = nullptr;
        const int accepted = library->Init(host, "Brackle", &raw);
        // Built before the test, so a module handed out along with a refusal is still released
        // when the exception unwinds.
        ModuleReference module(raw);
        if (accepted != 1 || raw == nullptr) throw MissionError(modulePath, "ScriptModuleInit refused the host");
        report.moduleName = raw->GetName() != nullptr ? raw->GetName() : "";

        // Declared before the scripts, so it is destroyed after them. It must not grow once
        // `chosen` holds pointers to its elements.
        const std::vector<sim::OfferedClass> offered = sim::LoadedModule::Classes(raw);
        for (const sim::OfferedClass& entry : offered) report.classes.push_back(entry.className);
        std::vector<const sim::OfferedClass*> chosen;
        for (const ScriptPlacement& placement : mission.scripts) {
            chosen.push_back(&FindClass(offered, placement, mission.file));
        }

        // Scripts go before the module reference, the module before the library.
        sim::ScriptInstances scripts(host);
        for (std::size_t i = 0; i < chosen.size(); ++i) scripts.Create(*chosen[i], mission.scripts[i].objectId);
        MissionRun run{host, scripts};
        for (const auto& event : mission.events) event->Run(run);
    }
    // The block above has already released the scripts and the module object. On an exception the
    // same order holds, because `library` was declared outside that block.
    library.reset();
    return report;
}

}  // namespace brackle_sim
