#include "tools/brackle-sim/output/run_compare.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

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

// The lines of a record of kind `kind` (`seq`: it has a field "seq") as
// compared, added to *lines: none of a record that is not the run itself;
// an event's first line without its number.
void AddComparable(const std::string& kind, bool seq, std::vector<std::string>* shown,
                   std::vector<std::string>* lines) {
    // Not the run itself: which brackle-sim, an earlier comparison, the page's exit record.
    if (kind == "version" || kind == "compare" || kind == "exit") return;
    bool first = true;
    for (std::string& line : *shown) {
        lines->push_back(first && seq ? WithoutNumber(line) : std::move(line));
        first = false;
    }
}

// One line of brackle-sim --json as the JSON reader goes through it (its
// events, nlohmann's SAX interface), kept only as far as the comparison
// needs it: no tree of the record is built, as a run's records run to tens
// of megabytes. Read as the record's tree would be: a field given twice
// counts as its last.
struct RecordLines {
    using Json = nlohmann::json;

    bool object = false;             // the line is an object
    bool hasKind = false;            // with a field "kind",
    bool kindIsString = false;       // a string,
    std::string kind;                // this one;
    bool hasSeq = false;             // a field "seq"
    bool hasLines = false;           // a field "lines", an array,
    bool linesAreStrings = true;     // of strings only,
    std::vector<std::string> lines;  // these

    bool null() { return Scalar(nullptr); }
    bool boolean(bool) { return Scalar(nullptr); }
    bool number_integer(Json::number_integer_t) { return Scalar(nullptr); }
    bool number_unsigned(Json::number_unsigned_t) { return Scalar(nullptr); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return Scalar(nullptr); }
    bool string(Json::string_t& text) { return Scalar(&text); }
    bool binary(Json::binary_t&) { return Scalar(nullptr); }
    bool start_object(std::size_t) {
        if (depth_ == 0) object = true;
        Container();
        return true;
    }
    bool end_object() {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) {
        if (depth_ == 1 && key_ == "lines") {
            hasLines = true;
            linesAreStrings = true;
            lines.clear();
            inLines_ = true;
            ++depth_;
            return true;
        }
        Container();
        return true;
    }
    bool end_array() {
        if (--depth_ == 1) inLines_ = false;
        return true;
    }
    bool key(Json::string_t& name) {
        if (depth_ == 1) key_ = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    int depth_ = 0;    // of the objects and arrays the reader is in
    std::string key_;  // the record's field being read
    bool inLines_ = false;

    // A value that is no object or array (`text`: it, when a string).
    bool Scalar(std::string* text) {
        if (depth_ == 1) {
            Field(text);
        } else if (depth_ == 2 && inLines_) {
            if (text != nullptr) {
                lines.push_back(std::move(*text));
            } else {
                linesAreStrings = false;
            }
        }
        return true;
    }
    // The start of an object or array, but for the record's lines.
    void Container() {
        if (depth_ == 1) Field(nullptr);
        if (depth_ == 2 && inLines_) linesAreStrings = false;
        ++depth_;
    }
    // The value of the record's field key_ (`text`: it, when a string).
    void Field(const std::string* text) {
        if (key_ == "kind") {
            hasKind = true;
            kindIsString = text != nullptr;
            kind = text != nullptr ? *text : std::string();
        } else if (key_ == "lines") {
            hasLines = false;
            lines.clear();
        } else if (key_ == "seq") {
            hasSeq = true;
        }
    }
};

}  // namespace

bool ComparableLines(const std::string& jsonLines, std::vector<std::string>* lines, std::string* error) {
    size_t number = 0;
    for (size_t at = 0; at < jsonLines.size();) {
        size_t end = jsonLines.find('\n', at);
        if (end == std::string::npos) end = jsonLines.size();
        const char* const first = jsonLines.data() + at;
        const char* const last = jsonLines.data() + end;
        at = end + 1;
        ++number;
        if (first == last) continue;
        RecordLines record;
        if (!nlohmann::json::sax_parse(first, last, &record) || !record.object || !record.hasKind ||
            !record.kindIsString || !record.hasLines || !record.linesAreStrings) {
            *error = "line " + std::to_string(number) + ": not a record of brackle-sim --json";
            return false;
        }
        AddComparable(record.kind, record.hasSeq, &record.lines, lines);
    }
    return true;
}

ComparedRun::ComparedRun() : RecordStream(nullptr) { rdbuf(&buffer_); }

void ComparedRun::Take(const OrderedJson& record) {
    ++records_;
    if (!error_.empty()) return;
    const auto kind = record.find("kind");
    const auto shown = record.find("lines");
    bool isRecord =
        record.is_object() && kind != record.end() && kind->is_string() && shown != record.end() && shown->is_array();
    std::vector<std::string> lines;
    if (isRecord) {
        for (const OrderedJson& line : *shown) {
            isRecord = line.is_string();
            if (!isRecord) break;
            // As the line reads once written.
            lines.push_back(AsWrittenInJson(line.get_ref<const std::string&>()));
        }
    }
    if (!isRecord) {
        error_ = "line " + std::to_string(records_) + ": not a record of brackle-sim --json";
        return;
    }
    AddComparable(kind->get_ref<const std::string&>(), record.contains("seq"), &lines, &lines_);
}

bool ComparedRun::Lines(std::vector<std::string>* lines, std::string* error) {
    if (!error_.empty()) {
        *error = error_;
        return false;
    }
    *lines = std::move(lines_);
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
