// Prints a run as it happens: the mission's header, each timeline event the
// moment the host records it (so memory does not grow with the run and a
// long run shows its progress), then the end of the run: the quest
// variables as they ended, what went wrong on the host's side (a parameter
// cache that could not be built, an allocation fault that fired, a run
// stopped by a message loop), and the ledger's verdict. Two forms:
//  - text, for a person: one numbered entry per event, with the object it
//    concerns; texts that span lines are shown line by line under it;
//  - JSON lines, for tools: one object per line ("kind" says which), the
//    mission first, then every event with all its fields, then the end.
// How each event kind reads as text is in the table of timeline_text.cpp;
// kinds not listed there are printed generically, so new host events show
// up without further work.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_OUTPUT_TIMELINE_OUTPUT_H
#define BRACKLE_TOOLS_BRACKLE_SIM_OUTPUT_TIMELINE_OUTPUT_H

#include <memory>
#include <ostream>

#include "tools/brackle-sim/common/run_report.h"

namespace brackle_sim {

// Each writes to `out`, which must outlive the printer.
std::unique_ptr<RunPrinter> MakeTextPrinter(std::ostream& out);
std::unique_ptr<RunPrinter> MakeJsonLinesPrinter(std::ostream& out);

}  // namespace brackle_sim

#endif
