// The text form of a note's reading, line by line: the one producer of the
// lines "brackle-sim note" prints for a note. The text printer writes them
// and the JSON records carry them as "lines", so the page shows these very
// words and composes none. Each function gives a record's lines without
// their newlines, in the order they are printed; `wording` picks the page's
// words where the command line's ("--mission FILE") do not apply.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_TEXT_H
#define BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_TEXT_H

#include <string>
#include <vector>

#include "tools/brackle-sim/common/script_declarations.h"
#include "tools/brackle-sim/note/note_reading.h"

namespace sim {
class SimHost;
}

namespace brackle_sim {

// "Note "TEXT" as the module reads it[ (on a new object in MISSION)]:".
// `mission` null: read without one.
std::string NoteHeadLine(const std::string& text, const std::string* mission);

// The line of a cache that could not be built on the mission's host.
std::string NoteCacheFailureLine(const std::string& why);

// Entry `index`'s line and, where the readers were asked, its "read as"
// line; none for a note that has no entries but empty ones (its summary
// says so). REQUIRES: index < reading.entries.size().
std::vector<std::string> NoteEntryLines(const NoteReading& reading, size_t index);

// What stands between the entries and the warnings: "  no entries" for a
// note of empty entries only, then "No warnings." or "N warning(s):".
std::vector<std::string> NoteSummaryLines(const NoteReading& reading);

// One warning's line under the summary.
std::string NoteWarningLine(const NoteWarning& warning);

// The lines of a ledger the readers left unbalanced; none when balanced.
std::vector<std::string> NoteLedgerLines(const sim::SimHost& host);

// What the module's classes declare, for a note read against every one
// of them: a head line, then the declarations' own lines.
std::vector<std::string> NoteDeclaredLines(const ModuleDeclarations& declarations);

// The closing hint of a note read without a mission.
std::string NoteMissionHintLine(NoteWording wording);

}  // namespace brackle_sim

#endif
