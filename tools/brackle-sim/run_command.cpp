#include "tools/brackle-sim/run_command.h"

#include <memory>

#include "tools/brackle-sim/common/mission_error.h"
#include "tools/brackle-sim/common/exit_status.h"
#include "tools/brackle-sim/run/runner.h"
#include "sim/host.h"
#include "sim/loader.h"
#include "tools/brackle-sim/common/json_lines.h"
#include "tools/brackle-sim/output/timeline_output.h"

namespace brackle_sim {

int RunMissionCommand(const MissionReadFunction& read, const std::string& missionName, const ModuleSource& module,
                      bool json, std::ostream& out, std::ostream& err, Wording wording) {
    // Made before the host, so it outlives every event the host records.
    const std::unique_ptr<RunPrinter> printer = json ? MakeJsonLinesPrinter(out) : MakeTextPrinter(out);
    sim::SimHost host;
    Mission mission = read(host);
    RunReport report;
    if (module.linked != nullptr) {
        if (wording == Wording::kCommandLine) PrintVersionLine(out, json, "");
        const std::unique_ptr<sim::LoadedModule> library = sim::LoadedModule::Linked(module.linked);
        report = RunMissionOn(mission, host, *library, "the module", *printer);
    } else {
        // The version comes from the bytes the loader read, not a second reading.
        std::unique_ptr<sim::LoadedModule> library = OpenModule(module.path, host);
        if (wording == Wording::kCommandLine) PrintVersionLine(out, json, library->Version());
        report = RunMissionOn(mission, host, *library, module.path, *printer);
        library.reset();
    }
    printer->End(report, host);
    host.timeline.StreamTo(nullptr);
    out.flush();
    if (!report.stopReason.empty()) {
        err << (wording == Wording::kCommandLine ? "brackle-sim: " : "") << missionName << ": " << report.stopReason << "\n";
        return kExitBadInput;
    }
    return host.ledger.Balanced() ? kExitSuccess : kExitLeaked;
}

}  // namespace brackle_sim
