// Prints a finished run: the mission's header, the timeline, and the
// ledger's verdict. Two forms:
//  - text, for a person: one numbered entry per event, with the object it
//    concerns; texts that span lines are shown line by line under it;
//  - JSON lines, for tools: one object per line ("kind" says which), the
//    mission first, then every event with all its fields, then the ledger.
// How each event kind reads as text is in the table of timeline_text.cpp;
// kinds not listed there are printed generically, so new host events show
// up without further work.
#ifndef BRACKLE_TOOLS_SIM_TIMELINE_OUTPUT_H
#define BRACKLE_TOOLS_SIM_TIMELINE_OUTPUT_H

#include <ostream>

#include "mission.h"
#include "runner.h"

namespace sim {
class SimHost;
}

namespace brackle_sim {

void PrintRunAsText(std::ostream& out, const Mission& mission, const RunReport& report, const sim::SimHost& host);
void PrintRunAsJsonLines(std::ostream& out, const Mission& mission, const RunReport& report, const sim::SimHost& host);

}  // namespace brackle_sim

#endif
