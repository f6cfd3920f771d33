// "brackle-sim note": a level designer's view of design notes, from the
// module's own parser and readers (the module's library, linked in and lent
// to a simulated host for the command's length).
//   brackle-sim note [--mission FILE] 'TEXT'
//       every entry of TEXT as the module reads it, what the scripts' typed
//       readers make of each value ("$" quest variables and object names
//       read against the mission FILE, when given), and warnings for what
//       usually is a mistake;
//   brackle-sim note [--mission FILE] [--json] --file NOTE-FILE
//       the same for the note in NOTE-FILE, every byte of it ("-": standard
//       input), so a note of any size can be explained;
//   brackle-sim note [--mission FILE] --json 'TEXT'
//       the same as JSON lines (note_json.h), as the web page shows it;
//   brackle-sim note --module PATH ...
//       the note forms above read as the classes of the module at PATH
//       declare (default: the module beside the program);
//   brackle-sim note --wording page ...
//       the note forms above in the web page's words (which name no option
//       of this command), so the page's words can be checked against these;
//   brackle-sim note --mission FILE --object OBJECT NAME
//       how the module finds parameter NAME for OBJECT (id or name) in the
//       mission: which object on the inheritance path supplied the value,
//       or which hiding mark hid it.
// Exit status: 0 done (warnings included); 2 bad command line or mission.
#ifndef BRACKLE_TOOLS_SIM_NOTE_COMMAND_H
#define BRACKLE_TOOLS_SIM_NOTE_COMMAND_H

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/brackle-sim/common/script_declarations.h"
#include "tools/brackle-sim/note/note_lookup.h"
#include "tools/brackle-sim/note/note_reading.h"
#include "tools/brackle-sim/run_command.h"

namespace sim {
class SimHost;
}

namespace brackle_sim {

// True when the command line asks for the note sub-command.
bool IsNoteCommand(int argc, char** argv);

// Runs it; `argv[1]` is "note". `linked`: the declarations of the module
// linked into the program (the page), used instead of a module file's.
int RunNoteCommand(int argc, char** argv, std::ostream& out, std::ostream& err,
                   const ModuleDeclarations* linked = nullptr);

// The usage lines of the sub-command, ending in a newline.
std::string NoteUsageText();

// Explains the note `text` on a new object of its own, in the world that
// `readMission` reads (no mission when it is empty; `missionName` names it):
// its entries, what the readers read and the warnings, as text or as JSON
// lines. Throws MissionError when the mission cannot be read (nothing
// printed then). `wording`: where the words are shown (the page asks for
// its own, without command-line words). `declarations`: what the module's
// classes declare they read (null: not known); the note, on no object, is
// read as every class of the module declares (note/note_declared.h).
void ExplainNote(const std::string& text, const std::string& missionName, const MissionReadFunction& readMission,
                 bool json, std::ostream& out, NoteWording wording = NoteWording::kCommandLine,
                 const ModuleDeclarations* declarations = nullptr);

// Prints a note's entries, with what the readers read where known, and
// its warnings.
void PrintNoteReading(std::ostream& out, const NoteReading& reading);

// Prints a lookup through the world of `host` and what the readers read
// for it, and checks the result against the module's own parameter cache
// built on that host. REQUIRES: no LibraryScope is open on `host`.
void PrintNoteLookup(std::ostream& out, sim::SimHost& host, int obj, const std::string& name);

// The objects of `world`, for a picker of the object to look up: one JSON
// line each, in order of id,
//   {"kind":"object","id":ID,"name":N,"archetype":A,"value":V,"label":L}
// with archetype 0 for none, V the text the lookup's OBJECT takes for it
// (its name, or its id when it has none) and L how the lookup names it,
// with its archetype.
void PrintObjectsJson(std::ostream& out, const sim::World& world);

}  // namespace brackle_sim

#endif
