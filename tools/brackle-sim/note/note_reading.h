// A design note read entry by entry exactly as the module's parameter cache
// reads it (the module's own walk over the entries, ForEachNoteEntry), with
// what a level designer usually did not mean pointed out, each warning at
// the characters it is about.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_READING_H
#define BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_READING_H

#include <string>
#include <vector>

#include "tools/brackle-sim/common/display_quote.h"  // the explainer's lines quote what it reads
#include "lib/notes/note_grammar.h"
#include "tools/brackle-sim/common/wording.h"

namespace brackle_sim {

struct NoteEntryReading {
    std::string raw;         // the entry as written, between its delimiters
    size_t offset = 0;       // where it starts in the note (0-based byte)
    size_t nameOffset = 0;   // where `name` starts in the note (named kinds)
    size_t valueOffset = 0;  // where `value` starts in the note (kValue; kNameOnly: the entry's end)
    eNoteEntryKind kind = eNoteEntryKind::kIgnoredEmpty;
    std::string name;                          // as the module keys it (trailing blanks kept)
    std::string value;                         // as the module returns it (kValue, kNameOnly)
    size_t unclosedQuote = std::string::npos;  // where in `raw` a quote that never closes opens; npos: none
    int shadowedBy = -1;                       // index of the earlier entry of the same name, -1 when it counts
    std::string scriptsRead;  // what the scripts' typed readers read (see note_values.h); empty: not asked
    std::string
        readBy;  // what the scripts in view read with their declared readers (note_declared.h); empty: none declares
};

struct NoteWarning {
    int entry;  // index into the entries
    std::string text;
    // The note's bytes [markOffset, markOffset + markLength) that the warning
    // is about: inside its entry, the whole entry only when the warning is
    // about all of it. Two places differ: an empty entry's mark is the ";"
    // that ends it (the entry has no bytes), and a NUL's mark runs from the
    // NUL to the note's end (the bytes the module never sees).
    size_t markOffset = 0;
    size_t markLength = 0;
};

struct NoteReading {
    std::vector<NoteEntryReading> entries;  // in note order, ignored ones included
    std::vector<NoteWarning> warnings;      // in entry order
};

// The words for a note that holds a NUL byte, with `unseen` the note from
// that byte on: "the note holds a NUL byte; the module reads it only up to
// there and never sees "..."". One sentence for every place that shows a
// note (the explainer's warning; the timeline's note event says the same).
std::string NulInNoteText(const std::string& unseen);

// The entries and the warnings of the grammar (the readers are not asked).
// The note is read up to its first NUL byte, as the module reads it; a NUL
// is warned about on the last entry. Cost linear in the note's length.
NoteReading ReadNoteForDesigner(const std::string& note);

}  // namespace brackle_sim

#endif
