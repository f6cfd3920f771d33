#include "tools/brackle-sim/output/run_compare.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

namespace brackle_sim {

namespace {

// "  12  object 5 ..." without its number: "object 5 ...".
std::string WithoutNumber(const std::string& line) {
    size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || line[at] < '0' || line[at] > '9') return line;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    while (at < line.size() && line[at] == ' ') ++at;
    return line.substr(at);
}

struct Edit {
    bool added;    // else removed
    size_t index;  // into `after` (added) or `before` (removed)
};

// The shortest edit script from `a` to `b` (Myers' greedy walk), or false
// when it takes more than `most` edits.
bool Diff(const std::vector<std::string>& a, const std::vector<std::string>& b, size_t most, std::vector<Edit>* edits) {
    const long n = static_cast<long>(a.size()), m = static_cast<long>(b.size());
    const long max = std::min<long>(n + m, static_cast<long>(most));
    const long offset = max + 1;
    std::vector<long> v(static_cast<size_t>(2 * max + 3), 0);
    std::vector<std::vector<long>> trace;
    for (long d = 0; d <= max; ++d) {
        trace.push_back(v);
        for (long k = -d; k <= d; k += 2) {
            long x = (k == -d || (k != d && v[k - 1 + offset] < v[k + 1 + offset])) ? v[k + 1 + offset]
                                                                                    : v[k - 1 + offset] + 1;
            long y = x - k;
            while (x < n && y < m && a[static_cast<size_t>(x)] == b[static_cast<size_t>(y)]) ++x, ++y;
            v[k + offset] = x;
            if (x >= n && y >= m) {
                // Walk back through the trace for the edits, then put them in order.
                long cx = n, cy = m;
                for (long back = d; back > 0; --back) {
                    const std::vector<long>& pv = trace[static_cast<size_t>(back)];  // after back - 1 edits
                    const long ck = cx - cy;
                    const bool down = ck == -back || (ck != back && pv[ck - 1 + offset] < pv[ck + 1 + offset]);
                    const long pk = down ? ck + 1 : ck - 1;
                    const long px = pv[pk + offset];
                    const long py = px - pk;
                    const long midX = down ? px : px + 1;  // where the edit leads, before its snake
                    while (cx > midX) --cx, --cy;
                    edits->push_back(down ? Edit{true, static_cast<size_t>(py)} : Edit{false, static_cast<size_t>(px)});
                    cx = px;
                    cy = py;
                }
                std::reverse(edits->begin(), edits->end());
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool ComparableLines(const std::string& jsonLines, std::vector<std::string>* lines, std::string* error) {
    std::istringstream in(jsonLines);
    size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty()) continue;
        const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        if (record.is_discarded() || !record.is_object() || !record.contains("kind") || !record["kind"].is_string() ||
            !record.contains("lines") || !record["lines"].is_array()) {
            *error = "line " + std::to_string(number) + ": not a record of brackle-sim --json";
            return false;
        }
        // Not the run itself: which brackle-sim, an earlier comparison, the page's exit record.
        if (record["kind"] == "version" || record["kind"] == "compare" || record["kind"] == "exit") continue;
        bool first = true;
        for (const nlohmann::json& text : record["lines"]) {
            if (!text.is_string()) {
                *error = "line " + std::to_string(number) + ": not a record of brackle-sim --json";
                return false;
            }
            const std::string shown = text.get<std::string>();
            lines->push_back(first && record.contains("seq") ? WithoutNumber(shown) : shown);
            first = false;
        }
    }
    return true;
}

RunComparison CompareRuns(const std::vector<std::string>& before, const std::vector<std::string>& after,
                          const std::string& beforeName) {
    RunComparison comparison;
    // The blank line before a part of the run belongs to the part (run_text.h).
    comparison.lines.push_back("");
    std::vector<Edit> edits;
    if (!Diff(before, after, kMostDifferences, &edits)) {
        comparison.tooMany = true;
        comparison.lines.push_back("Compared with " + beforeName + ": more than " + std::to_string(kMostDifferences) +
                                   " lines differ (not shown)");
        return comparison;
    }
    for (const Edit& edit : edits) (edit.added ? comparison.added : comparison.removed)++;
    if (edits.empty()) {
        comparison.lines.push_back("Compared with " + beforeName + ": the same, line for line");
        return comparison;
    }
    comparison.lines.push_back("Compared with " + beforeName + ": " + std::to_string(comparison.removed) +
                               (comparison.removed == 1 ? " line" : " lines") + " gone, " +
                               std::to_string(comparison.added) + (comparison.added == 1 ? " line" : " lines") +
                               " new:");
    for (const Edit& edit : edits) {
        comparison.lines.push_back(edit.added ? "+ " + after[edit.index] : "- " + before[edit.index]);
    }
    return comparison;
}

}  // namespace brackle_sim
