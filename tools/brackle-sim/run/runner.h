// Runs a mission that was read into a simulated host: loads the module
// through its one export, creates the scripts the mission places (through
// the class table's factories, as the engine does), plays the events,
// releases everything and closes the module. What happens streams to the
// printer as it happens; the host's ledger then holds the verdict.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_RUN_RUNNER_H
#define BRACKLE_TOOLS_BRACKLE_SIM_RUN_RUNNER_H

#include <memory>
#include <string>
#include <vector>

#include "tools/brackle-sim/common/mission.h"
#include "tools/brackle-sim/common/run_report.h"

namespace sim {
class LoadedModule;
}

namespace brackle_sim {

// Throws MissionError (prefixed with the mission file or the module path)
// when the module cannot be loaded or refuses the host, or when the
// mission names a class the module does not offer; nothing runs then.
// Otherwise the printer's Begin has been called, every event reached it,
// and the caller ends the printing (RunPrinter::End) once it has the report.
// REQUIRES: `mission` was read into `host`; `printer` outlives the host's
// streaming to it (the caller stops it with host.timeline.StreamTo(nullptr)).
RunReport RunMission(Mission& mission, sim::SimHost& host, const std::string& modulePath, RunPrinter& printer);

// The module at `modulePath`, opened into `host`'s process settings; throws
// MissionError naming the path and the loader's reason when it cannot be.
std::unique_ptr<sim::LoadedModule> OpenModule(const std::string& modulePath, sim::SimHost& host);

// The same on a module already open (a loaded library, or the module linked
// into the program), named `moduleLabel` in errors; the caller closes it
// after the call.
RunReport RunMissionOn(Mission& mission, sim::SimHost& host, sim::LoadedModule& library, const std::string& moduleLabel,
                       RunPrinter& printer);

}  // namespace brackle_sim

#endif
