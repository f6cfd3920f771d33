#include "tools/brackle-sim/run/runner.h"

#include <memory>
#include <unordered_map>

#include "host/com_ref.h"
#include "host/engine_text.h"
#include "tools/brackle-sim/common/mission_error.h"
#include "sim/host.h"
#include "sim/loader.h"
#include "sim/script_instances.h"
#include "sim/managers/property_manager.h"

namespace brackle_sim {

namespace {

using ClassesByName = std::unordered_map<std::string, const sim::OfferedClass*, stringhash_nocase, stringequal_nocase>;

// The lookup uses the map; `offered` serves only the error message, which lists the classes in
// table order. The returned reference points into the vector behind the map, so that vector must
// outlive it.
const sim::OfferedClass& FindClass(const ClassesByName& byName, const std::vector<sim::OfferedClass>& offered,
                                   const ScriptPlacement& placement, const Mission& mission) {
    const std::string& className = mission.ClassOf(placement);
    const auto found = byName.find(className);
    if (found != byName.end()) return *found->second;
    std::string names;
    for (const sim::OfferedClass& candidate : offered) names += (names.empty() ? "" : ", ") + candidate.className;
    throw MissionError(mission.PathOf(placement), "the module offers no script class " + Quoted(className) +
                                                      " (it offers: " + (names.empty() ? "nothing" : names) + ")")
        .InFile(mission.file);
}

// The runner may drive a module it cannot see into (a Windows DLL), so the
// managers a parameter cache needs come from the host's side.
bool IsCacheManager(const std::string& name) {
    for (const char* manager : sim::kDesignNoteFollowerManagers) {
        if (name == manager) return true;
    }
    return false;
}

// The cache listens for DesignNote changes from its birth: a module that
// asked for the cache's managers and left no listener has no cache. (A
// module that never asked has none to build.)
std::string ParamCacheProblem(sim::SimHost& host) {
    // An empty result means no problem was found. The causes are tried in order: a refused manager
    // is named first, then a module that never asked is cleared, and only then is the missing
    // property or listener blamed. Without a property manager there is nothing to judge.
    auto* properties = host.Manager<sim::SimPropertyManager>();
    if (properties == nullptr || properties->DesignNote().ListenerCount() != 0) return "";
    std::string refused;
    for (const std::string& name : host.Refused()) {
        if (IsCacheManager(name)) refused += (refused.empty() ? "" : ", ") + name;
    }
    if (!refused.empty()) return "the host refused " + refused;
    bool asked = false;
    for (const std::string& name : host.Obtained()) asked = asked || IsCacheManager(name);
    if (!asked) return "";
    if (host.faults.missingProperties.count(sim::kDesignNoteProperty) != 0) {
        return "the host has no \"DesignNote\" property";
    }
    return "the module registered no DesignNote listener";
}

// Moves the simulated clock on to the next event's time, with a "clock"
// line (value: the time in ms) when it moves.
void AdvanceClock(sim::SimHost& host, int atMs) {
    if (atMs <= host.timeline.ClockMs()) return;
    host.timeline.SetClockMs(atMs);
    sim::TimelineEvent event;
    event.kind = "clock";
    event.value = atMs;
    host.timeline.Add(std::move(event));
}

}  // namespace

std::unique_ptr<sim::LoadedModule> OpenModule(const std::string& modulePath, sim::SimHost& host) {
    std::string error;
    std::unique_ptr<sim::LoadedModule> library = sim::LoadedModule::Open(modulePath, &error, host.faults.process);
    if (!library) throw MissionError("", "cannot load the module: " + error).InFile(modulePath);
    return library;
}

RunReport RunMission(Mission& mission, sim::SimHost& host, const std::string& modulePath, RunPrinter& printer) {
    std::unique_ptr<sim::LoadedModule> library = OpenModule(modulePath, host);
    RunReport report = RunMissionOn(mission, host, *library, modulePath, printer);
    library.reset();
    return report;
}

RunReport RunMissionOn(Mission& mission, sim::SimHost& host, sim::LoadedModule& library, const std::string& moduleLabel,
                       RunPrinter& printer) {
    RunReport report;
    {
        IScriptModule* raw = nullptr;
        const int accepted = library.Init(host, "Brackle", &raw);
        const cComRef<IScriptModule> module(raw);
        if (accepted != 1 || !module) throw MissionError("", "ScriptModuleInit refused the host").InFile(moduleLabel);
        report.moduleName = module->GetName() != nullptr ? module->GetName() : "";
        report.paramCacheProblem = ParamCacheProblem(host);

        const std::vector<sim::OfferedClass> offered = sim::LoadedModule::Classes(module.get());
        ClassesByName byName;
        for (const sim::OfferedClass& entry : offered) {
            report.classes.push_back(entry.className);
            byName.emplace(entry.className, &entry);  // the first of two equal names wins, as a walk would
        }
        std::vector<const sim::OfferedClass*> chosen;
        chosen.reserve(mission.scripts.size());
        for (const ScriptPlacement& placement : mission.scripts) {
            chosen.push_back(&FindClass(byName, offered, placement, mission));
        }

        printer.Begin(mission, report);
        host.timeline.StreamTo(&printer);
        // Scripts go before the module reference, the module before the library.
        sim::ScriptInstances scripts(host);
        for (std::size_t i = 0; i < chosen.size(); ++i) scripts.Create(*chosen[i], mission.scripts[i].objectId);
        MissionRun run{host, scripts};
        for (const auto& event : mission.events) {
            AdvanceClock(host, event->atMs);
            event->Run(run);
            scripts.DeliverPosted();
            if (scripts.Stopped()) break;
        }
        report.stopReason = scripts.StopReason();
    }
    return report;
}

}  // namespace brackle_sim
