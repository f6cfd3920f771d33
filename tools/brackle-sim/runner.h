// Runs a mission that was read into a simulated host: loads the module
// through its one export, creates the scripts the mission places (through
// the class table's factories, as the engine does), plays the events,
// releases everything and closes the module. The host's timeline and
// ledger then hold what happened.
#ifndef BRACKLE_TOOLS_SIM_RUNNER_H
#define BRACKLE_TOOLS_SIM_RUNNER_H

#include <string>
#include <vector>

#include "mission.h"

namespace brackle_sim {

struct RunReport {
    std::string moduleName;              // as the module reports it
    std::vector<std::string> classes;    // the classes it offers, in table order
};

// Throws MissionError (prefixed with the mission file or the module path)
// when the module cannot be loaded or refuses the host, or when the
// mission names a class the module does not offer; nothing runs then.
// REQUIRES: `mission` was read into `host`.
RunReport RunMission(Mission& mission, sim::SimHost& host, const std::string& modulePath);

}  // namespace brackle_sim

#endif
