/*
 * Writes records as single JSON lines and builds the ledger's record. WriteJsonLine and
 * AsWrittenInJson pass the same dump arguments, and must go on doing so for their texts to match.
 */
#include "tools/brackle-sim/common/json_lines.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "sim/host.h"

namespace brackle_sim {

void WriteJsonLine(std::ostream& out, const OrderedJson& line) {
    out << line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) << "\n";
    // A RecordStream gets the record as it was before replacement, so its strings may still hold
    // invalid UTF-8.
    if (auto* records = dynamic_cast<RecordStream*>(&out)) records->Take(line);
}

std::string AsWrittenInJson(const std::string& text) {
    // ASCII is written as it is: the common case costs one pass over the text.
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return text;
    // Dumping replaces the invalid bytes and parsing undoes the quotes and escapes.
    return OrderedJson::parse(OrderedJson(text).dump(-1, ' ', false, OrderedJson::error_handler_t::replace))
        .get<std::string>();
}

OrderedJson LedgerRecord(const sim::SimHost& host) {
    std::vector<std::string> problems;
    std::istringstream report(host.ledger.Report());
    for (std::string line; std::getline(report, line);) {
        if (!line.empty()) problems.push_back(line);
    }
    // An empty report gives an empty array.
    return OrderedJson{{"kind", "ledger"}, {"balanced", host.ledger.Balanced()}, {"problems", problems}};
}

}  // namespace brackle_sim
