// A design note read entry by entry exactly as the module's parameter cache
// reads it (the module's own splitter and entry grammar), with what a level
// designer usually did not mean pointed out.
#ifndef BRACKLE_TOOLS_SIM_NOTE_READING_H
#define BRACKLE_TOOLS_SIM_NOTE_READING_H

#include <string>
#include <vector>

#include "tools/brackle-sim/common/display_quote.h"  // the explainer's lines quote what it reads
#include "lib/notes/note_grammar.h"

namespace brackle_sim {

struct NoteEntryReading {
    std::string raw;          // the entry as written, between its delimiters
    size_t offset = 0;        // where it starts in the note (0-based byte)
    eNoteEntryKind kind = eNoteEntryKind::kIgnoredEmpty;
    std::string name;         // as the module keys it (trailing blanks kept)
    std::string value;        // as the module returns it (kValue, kNameOnly)
    size_t unclosedQuote = std::string::npos;  // where in `raw` a quote that never closes opens; npos: none
    int shadowedBy = -1;      // index of the earlier entry of the same name, -1 when it counts
    std::string scriptsRead;  // what the scripts' typed readers read (see note_values.h); empty: not asked
};

struct NoteWarning {
    int entry;  // index into the entries
    std::string text;
};

struct NoteReading {
    std::vector<NoteEntryReading> entries;  // in note order, ignored ones included
    std::vector<NoteWarning> warnings;      // in entry order
};

// The entries and the warnings of the grammar (the readers are not asked).
// Cost linear in the note's length.
NoteReading ReadNoteForDesigner(const std::string& note);

}  // namespace brackle_sim

#endif
