// The warnings of a mission's design notes, as a run shows them before its
// timeline: each object that the mission puts scripts on and that has a
// note of its own, its note read by the explainer as those scripts declare
// (note_declared.h), once per note: objects with the same note and the
// same scripts share one record. A note without warnings says nothing, so
// a changed note is seen to change something or nothing.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_RUN_WARNINGS_H
#define BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_RUN_WARNINGS_H

#include <string>
#include <vector>

#include "tools/brackle-sim/common/mission.h"
#include "tools/brackle-sim/common/script_declarations.h"

namespace sim {
class SimHost;
}

namespace brackle_sim {

struct MissionNoteWarnings {
    std::vector<int> objects;  // in order of id
    std::string note;
    size_t warnings = 0;
    std::vector<std::string> lines;  // the head line, then one line per warning
};

// The notes with warnings, in order of their first object's id.
// `declarations`: what the module's classes declare (null: not known; the
// notes are then read by every reader). REQUIRES: `mission` was read into
// `host` and nothing has run yet; no LibraryScope is open on `host`.
std::vector<MissionNoteWarnings> MissionNoteWarningsOf(sim::SimHost& host, const Mission& mission,
                                                       const ModuleDeclarations* declarations);

}  // namespace brackle_sim

#endif
