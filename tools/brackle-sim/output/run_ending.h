// What the end of a run says besides the ledger, worked out once for both
// printers from the host and the run's report.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_OUTPUT_RUN_ENDING_H
#define BRACKLE_TOOLS_BRACKLE_SIM_OUTPUT_RUN_ENDING_H

#include <string>

namespace sim {
class SimHost;
}

namespace brackle_sim {

// One line on the mission's allocation fault: which Alloc call it made fail
// (and how many after it), or that it never fired; "" when the mission
// asked for none.
std::string AllocationFaultText(const sim::SimHost& host);

}  // namespace brackle_sim

#endif
