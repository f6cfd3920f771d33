// Slips of layout and characters that look right to a designer but that
// the module's grammar reads otherwise: typographic quotes and other
// lookalikes of the quote, "=" and ";" (full-width ＝ ；...), a "!" before
// or inside a name, entries on separate lines without ";", an unquoted
// text cut at its ";". Each is warned at its characters, with the fix in
// the designer's words. Nothing here reads a note itself: it looks at the
// entries the module's own walk found (note_reading.h).
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_LOOKALIKES_H
#define BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_LOOKALIKES_H

#include <string>

namespace brackle_sim {

struct NoteReading;

// Adds the warnings of `note` (the text `reading` was read from) to
// `reading`, each on the entry that holds its characters. Cost linear in
// the note's length. REQUIRES: `reading` is ReadNoteForDesigner(note)'s
// entries (warnings are sorted by entry afterwards by the caller).
void AddLookalikeWarnings(NoteReading& reading, const std::string& note);

}  // namespace brackle_sim

#endif
