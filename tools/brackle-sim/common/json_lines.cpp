/*
 * Writes JSON values as single lines and turns the ledger's text report into an array of problems.
 */
#include "tools/brackle-sim/common/json_lines.h"

#include <sstream>
#include <string>
#include <vector>

#include "sim/host.h"

namespace brackle_sim {

void WriteJsonLine(std::ostream& out, const OrderedJson& line) {
    // An indent of -1 keeps the dump on one line; the default error handler would throw on invalid
    // UTF-8.
    out << line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) << "\n";
}

OrderedJson LedgerRecord(const sim::SimHost& host) {
    std::vector<std::string> problems;
    std::istringstream report(host.ledger.Report());
    for (std::string line; std::getline(report, line);) {
        if (!line.empty()) problems.push_back(line);
    }
    return OrderedJson{{"kind", "ledger"}, {"balanced", host.ledger.Balanced()}, {"problems", problems}};
}

}  // namespace brackle_sim
