/*
 * Writes every record through one dump helper, so all share the same key order and the same UTF-8
 * handling. Event numbers come from positions in the host's timeline, and the ledger's report is
 * cut into an array of lines for the closing record. The host is only read.
 */
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "sim/host.h"
#include "timeline_output.h"

namespace brackle_sim {

namespace {

// Drops blank lines, so "a\n\nb\n" gives two entries and an empty report gives an empty array.
std::vector<std::string> ReportLines(const std::string& report) {
    std::vector<std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace

void PrintRunAsJsonLines(std::ostream& out, const Mission& mission, const RunReport& report,
                         const sim::SimHost& host) {
    // Keys in a fixed, readable order: kind first.
    using json = nlohmann::ordered_json;
    // Invalid UTF-8 from the module is replaced, never a reason to stop.
    const auto dump = [&out](const json& line) { out << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n"; };

    dump(json{{"kind", "mission"},
              {"file", mission.file},
              {"description", mission.description},
              {"module", report.moduleName},
              {"classes", report.classes}});
    const auto& events = host.timeline.Events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const sim::TimelineEvent& e = events[i];
        // seq counts from 1, matching the number the text form prints; zero and empty fields are
        // written too, so event records all have the same keys.
        dump(json{{"seq", i + 1},
                  {"kind", e.kind},
                  {"object", e.object},
                  {"text", e.text},
                  {"args", e.args},
                  {"timeMs", e.timeMs},
                  {"colour", e.colour},
                  {"value", e.value}});
    }
    dump(json{{"kind", "ledger"}, {"balanced", host.ledger.Balanced()}, {"problems", ReportLines(host.ledger.Report())}});
}

}  // namespace brackle_sim
