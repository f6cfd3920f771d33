// JSON lines as brackle-sim writes them, for the run's printer and the note
// explainer alike: one object per line, keys in the order given ("kind"
// first), and the ledger's verdict in one record shape.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_JSON_LINES_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_JSON_LINES_H

#include <nlohmann/json.hpp>
#include <ostream>

namespace sim {
class SimHost;
}

namespace brackle_sim {

using OrderedJson = nlohmann::ordered_json;

// Writes `line` and a newline. Invalid UTF-8 (a module's text may hold
// any bytes) is replaced, never a reason to stop.
void WriteJsonLine(std::ostream& out, const OrderedJson& line);

// {"kind":"ledger","balanced":B,"problems":[each non-empty line of the
// ledger's report]}.
OrderedJson LedgerRecord(const sim::SimHost& host);

}  // namespace brackle_sim

#endif
