// What a run tells its printer: the report of the module and the run
// (RunReport), and the printer's side of the run (RunPrinter), which the
// runner streams to and the printers of output/ implement. Here so that
// the runner and the printers meet in one place below both.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_RUN_REPORT_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_RUN_REPORT_H

#include <string>
#include <vector>

#include "sim/timeline.h"
#include "tools/brackle-sim/common/mission.h"

namespace sim {
class SimHost;
}

namespace brackle_sim {

struct RunReport {
    std::string moduleName;            // as the module reports it
    std::vector<std::string> classes;  // the classes it offers, in table order
    // Why the module's parameter cache was not built once the module was
    // initialised (no DesignNote listener on the host); empty when it was.
    std::string paramCacheProblem;
    // Why the run stopped before its last event (a message loop); empty
    // when every event was played.
    std::string stopReason;
    // The classes whose declarations name no "Sim" among the messages they
    // handle: a run of only these never needed a starting "Sim". A class
    // that declares nothing is never here (what it handles is unknown).
    std::vector<std::string> classesWithoutSim;
};

// Events arrive through TimelineSink::Take between Begin and End.
class RunPrinter : public sim::TimelineSink {
public:
    virtual void Begin(const Mission& mission, const RunReport& report) = 0;
    // REQUIRES: the module is closed (the ledger is final).
    virtual void End(const RunReport& report, const sim::SimHost& host) = 0;
};

}  // namespace brackle_sim

#endif
