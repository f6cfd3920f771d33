// "brackle-sim note --json": a note's reading as JSON lines, one object per
// line with "kind" first, for tools and for the web page, which shows these
// records and nothing it works out itself. Every record but the version
// carries "lines": exactly the lines the text form prints for it (from
// note_text.h, the one producer), [] where it prints none. In order:
//   {"kind":"version",...}                         as a run's first line
//   {"kind":"note","text":...,"mission":...}       the note; mission null without one
//   {"kind":"cache","built":false,"why":...}       only when the module's cache could not be built
//   {"kind":"entry","entry":N,"offset":B,"length":L,"form":...,"raw":...,
//    "name":...,"value":...,"ignoredFor":M,"readAs":...,"readBy":...}
//       entry N (from 1) is the note's bytes [B, B+L); form is "empty",
//       "no-name", "name-only", "value" or "hidden"; name and value as the
//       module keys and returns them (absent where the form has none);
//       ignoredFor: the earlier entry of the same name that wins (absent
//       when the entry counts); readAs: what the scripts' readers read
//       (absent when not asked); readBy: what the scripts in view read
//       with the readers they declare (absent when none declares)
//   {"kind":"summary","warnings":W}                between the entries and the warnings
//   {"kind":"warning","entry":N,"offset":B,"length":L,"markOffset":MB,
//    "markLength":ML,"text":...}
//       in the words of the text form; [B, B+L) are the bytes of entry N,
//       [MB, MB+ML) the note's bytes the warning is about (NoteWarning)
//   {"kind":"ledger","balanced":...,"problems":[...]}
//   {"kind":"declared","lines":[...]}              what the module's classes declare (when it carries declarations)
//   {"kind":"hint"}                                only when no mission was given
// Offsets and lengths count the UTF-8 bytes of the note as given. Texts
// that are not valid UTF-8 have the bad bytes replaced.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_JSON_H
#define BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_JSON_H

#include <ostream>
#include <string>

#include "tools/brackle-sim/note/note_reading.h"

namespace sim {
class SimHost;
}

namespace brackle_sim {

// `mission` null: the note is read without one.
void PrintNoteJson(std::ostream& out, const std::string& text, const std::string* mission);
void PrintNoteCacheFailureJson(std::ostream& out, const std::string& why);
// The entries, the summary, then the warnings.
void PrintNoteReadingJson(std::ostream& out, const NoteReading& reading);
void PrintNoteLedgerJson(std::ostream& out, const sim::SimHost& host);
void PrintNoteHintJson(std::ostream& out, NoteWording wording);

}  // namespace brackle_sim

#endif
