// What changed between two runs of a mission: the records of an earlier
// run (its "brackle-sim --json" output) against this run's, compared line
// by line on their text form (each record's "lines"), the event numbers
// left out so that one added event does not make every later line differ.
// The one producer of the comparison's words, for the command line
// (--compare) and the page alike.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_OUTPUT_RUN_COMPARE_H
#define BRACKLE_TOOLS_BRACKLE_SIM_OUTPUT_RUN_COMPARE_H

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "tools/brackle-sim/common/json_lines.h"

namespace brackle_sim {

// The lines a run's records show, in order, as compared: every record's
// "lines" but the version, compare and exit records', an event's first line without its
// number. False with the reason in *error (naming the line of `jsonLines`)
// when a line is not a record of brackle-sim --json.
bool ComparableLines(const std::string& jsonLines, std::vector<std::string>* lines, std::string* error);

// A run's records as it makes them (written to the stream), with the lines
// ComparableLines would read from them, taken from the records themselves
// (a run's records run to tens of megabytes: they are not read back).
class ComparedRun : public RecordStream {
public:
    ComparedRun();
    void Take(const OrderedJson& record) override;

    std::string Text() const { return buffer_.str(); }  // the records as written
    // The lines, handed over once the run is made (a second call gives
    // none); false with the reason in *error when a record was no record
    // of brackle-sim --json.
    bool Lines(std::vector<std::string>* lines, std::string* error);

private:
    std::stringbuf buffer_;
    std::vector<std::string> lines_;
    std::string error_;
    std::size_t records_ = 0;
};

struct RunComparison {
    std::size_t removed = 0;         // lines of the earlier run that are not in this one
    std::size_t added = 0;           // lines of this run that were not in the earlier one
    bool tooMany = false;            // more lines differ than are shown (kMostDifferences)
    std::vector<std::string> lines;  // the text form: a blank line, a head line, then "- ..." and "+ ..." lines
};

// At most this many differing lines are worked out: past it the comparison
// says so (so its cost stays linear in the runs' length times this).
constexpr std::size_t kMostDifferences = 2000;

// Compares `before` (the earlier run, named `beforeName`) with `after`.
RunComparison CompareRuns(const std::vector<std::string>& before, const std::vector<std::string>& after,
                          const std::string& beforeName);

}  // namespace brackle_sim

#endif
