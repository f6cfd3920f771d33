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
// The command reads its arguments and files and says what is wrong with
// them; what it prints comes from the note job (note/note_explain.h,
// note/note_object_view.h), which the page calls as well.
// Exit status: 0 done (warnings included); 2 bad command line or mission.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_NOTE_COMMAND_H
#define BRACKLE_TOOLS_BRACKLE_SIM_NOTE_COMMAND_H

#include <iosfwd>
#include <optional>
#include <string>

#include "tools/brackle-sim/common/script_declarations.h"

namespace brackle_sim {

// True when the command line asks for the note sub-command.
bool IsNoteCommand(int argc, char** argv);

// Runs it; `argv[1]` is "note".
int RunNoteCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

// What the module file at `path` declares, or null when it cannot be read
// (a note is then explained without declarations, as for a module that
// carries none).
std::optional<ModuleDeclarations> DeclarationsOf(const std::string& path);

// The usage lines of the sub-command, ending in a newline.
std::string NoteUsageText();

}  // namespace brackle_sim

#endif
