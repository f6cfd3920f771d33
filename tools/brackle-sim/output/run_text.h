// The text form of a run, record by record: the lines a person reads for
// each record the run's printers write. The text printer prints these lines
// and the JSON lines printer gives each record the same lines as its
// "lines" field, so the two forms cannot say different things and the web
// page shows brackle-sim's own words without composing any.
//
// Each function returns whole lines without their line ends; a record's
// lines, concatenated in record order, are the text form exactly (the blank
// lines between the parts of a run belong to the record after them).
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_OUTPUT_RUN_TEXT_H
#define BRACKLE_TOOLS_BRACKLE_SIM_OUTPUT_RUN_TEXT_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "tools/brackle-sim/common/mission.h"
#include "tools/brackle-sim/common/run_report.h"
#include "tools/brackle-sim/common/wording.h"
#include "sim/timeline.h"

namespace sim {
class SimHost;
}

namespace brackle_sim {

using TextLines = std::vector<std::string>;

// "mission FILE[: DESCRIPTION]", "module NAME offers CLASSES", "".
TextLines MissionLines(const Mission& mission, const RunReport& report);

// The `seq`-th event (from 1): its numbered head line, the object it
// concerns, indented by its depth, then each line of a text it carries.
TextLines EventLines(std::size_t seq, const sim::TimelineEvent& event);

// Ends one record of a run: it reaches the file or pipe before the host
// goes on, so a run that dies (a sanitizer's report, a crash in a handler)
// keeps every record up to the fault, the delivery it was in among them.
void EndRecord(std::ostream& out);

// The quest variables at the end, after a blank line; `events` is how many
// events the run had ("(nothing happened)" before the blank for none).
TextLines QuestLines(std::size_t events, const sim::SimHost& host);

// "parameter cache: not built: WHY".
TextLines ParamCacheLines(const std::string& why);

// "allocation fault: TEXT" (AllocationFaultText).
TextLines AllocationFaultLines(const std::string& text);

// The ledger's verdict, and each line of its report when not balanced.
TextLines LedgerLines(const sim::SimHost& host);

}  // namespace brackle_sim

#endif
