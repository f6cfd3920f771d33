/*
 * Builds the version text once and prints it plain or inside a JSON record, so both forms carry
 * the same wording.
 */
#include "tools/brackle-sim/common/version_line.h"

#include <vector>

#include "tools/brackle-sim/common/json_lines.h"

namespace brackle_sim {

void PrintVersionLine(std::ostream& out, bool json, const std::string& moduleVersion) {
    std::string line = "brackle-sim " BRACKLE_VERSION;
    if (!moduleVersion.empty()) line += ", module version " + moduleVersion;
    if (!json) {
        out << line << "\n";
        return;
    }
    OrderedJson record{{"kind", "version"}, {"brackle-sim", BRACKLE_VERSION}};
    // Without a module version the key is absent, not empty.
    if (!moduleVersion.empty()) record["module"] = moduleVersion;
    record["lines"] = std::vector<std::string>{line};
    WriteJsonLine(out, record);
}

}  // namespace brackle_sim
