// A design note explained, as "brackle-sim note [--mission FILE] TEXT"
// prints it and the page's note view shows it: the note put on an object
// of its own (in the mission's world when one is given), read by the
// module's grammar and by the scripts' typed readers, with the warnings.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_EXPLAIN_H
#define BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_EXPLAIN_H

#include <ostream>
#include <string>

#include "tools/brackle-sim/common/mission.h"
#include "tools/brackle-sim/common/script_declarations.h"
#include "tools/brackle-sim/common/wording.h"
#include "tools/brackle-sim/note/note_reading.h"

namespace brackle_sim {

// Explains the note `text` on a new object of its own, in the world that
// `readMission` reads (no mission when it is empty; `missionName` names it):
// its entries, what the readers read and the warnings, as text or as JSON
// lines. Throws MissionError when the mission cannot be read (nothing
// printed then). `wording`: where the words are shown (the page asks for
// its own, without command-line words). `declarations`: what the module's
// classes declare they read (null: not known); the note, on no object, is
// read as every class of the module declares (note_declared.h), and ends
// with what they declare.
void ExplainNote(const std::string& text, const std::string& missionName, const MissionReadFunction& readMission,
                 bool json, std::ostream& out, NoteWording wording = NoteWording::kCommandLine,
                 const ModuleDeclarations* declarations = nullptr);

// Prints a note's entries, with what the readers read where known, and
// its warnings.
void PrintNoteReading(std::ostream& out, const NoteReading& reading);

}  // namespace brackle_sim

#endif
