// JSON lines as brackle-sim writes them, for the run's printer and the note
// explainer alike: one object per line, keys in the order given ("kind"
// first), and the ledger's verdict in one record shape.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_JSON_LINES_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_JSON_LINES_H

#include <nlohmann/json.hpp>
#include <ostream>
#include <streambuf>
#include <string>

namespace sim {
class SimHost;
}

namespace brackle_sim {

using OrderedJson = nlohmann::ordered_json;

// A stream of records that is also handed each record WriteJsonLine writes
// to it, as it is written: a run compared as it is made
// (output/run_compare.h) takes its lines from the records themselves
// rather than reading its own output back.
class RecordStream : public std::ostream {
public:
    // Writes to `buffer`. REQUIRES: `buffer` outlives the stream.
    explicit RecordStream(std::streambuf* buffer) : std::ostream(buffer) {}
    // `record`, as WriteJsonLine writes it.
    virtual void Take(const OrderedJson& record) = 0;
};

// Writes `line` and a newline. Invalid UTF-8 (a module's text may hold
// any bytes) is replaced, never a reason to stop. A RecordStream is handed
// `line` too.
void WriteJsonLine(std::ostream& out, const OrderedJson& line);

// `text` as written in a JSON line and read back: invalid UTF-8 replaced
// as WriteJsonLine replaces it, the text itself when it is valid.
std::string AsWrittenInJson(const std::string& text);

// {"kind":"ledger","balanced":B,"problems":[each non-empty line of the
// ledger's report]}.
OrderedJson LedgerRecord(const sim::SimHost& host);

}  // namespace brackle_sim

#endif
