// A mission run from start to end, as "brackle-sim MISSION" does it and the
// web page does it too: read the mission into a fresh simulated host, print
// the version line, run it on the module, print the end of the run. The
// command line and the page differ only in where the mission's text and the
// module come from, so both show the same records for the same mission.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_RUN_COMMAND_H
#define BRACKLE_TOOLS_BRACKLE_SIM_RUN_COMMAND_H

#include <ostream>
#include <string>

#include "host/module_entry.h"
#include "tools/brackle-sim/common/mission.h"
#include "tools/brackle-sim/common/script_declarations.h"
#include "tools/brackle-sim/common/version_line.h"
#include "tools/brackle-sim/output/run_text.h"

namespace brackle_sim {

// Where the run's module comes from: the file at `path`, opened as the
// engine opens it, or, when `linked` is set, the module linked into the
// program, reached through that one entry point all the same.
struct ModuleSource {
    std::string path;
    tScriptModuleInitFunc linked = nullptr;
    // What the module's classes declare, for the notes' warnings before the
    // timeline: the linked module's (set by its program); for a file, read
    // from the file when this is null.
    const ModuleDeclarations* linkedDeclarations = nullptr;
};

// Reads, prints the warnings of the notes of the objects that carry
// scripts (note_run_warnings.h, once per note, before the timeline) and runs. Returns 0 (balanced ledger), 1 (the
// module Reads, prints and runs. Returns 0 (balanced ledger), 1 (the module leaked) or 2 (a message loop stopped the
// run: why on `err`, after the mission's name `missionName`). Throws MissionError for a mission that cannot be read or
// a module that cannot be used; nothing is printed on `out` then. With the page's wording there is no version line (the
// page shows its version once, not in each result) and the message on `err` does not start with the program's name.
// `earlier` (not null): the "--json" output of an earlier run (named
// `earlierName`) to compare this run with (output/run_compare.h): the run
// is printed as ever, then what changed, in its text lines or as one
// record {"kind":"compare","against":NAME,"same":B,"removed":R,"added":A,"lines":[...]}.
// Throws MissionError naming `earlierName` when `earlier` is not such output.
int RunMissionCommand(const MissionReadFunction& read, const std::string& missionName, const ModuleSource& module,
                      bool json, std::ostream& out, std::ostream& err, Wording wording = Wording::kCommandLine,
                      const std::string* earlier = nullptr, const std::string& earlierName = "");

}  // namespace brackle_sim

#endif
