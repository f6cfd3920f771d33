// One entry of a "DesignNote" text, read by the grammar that the parameter
// cache (and every tool that shows what the cache sees) follows.
//
// A note is split into entries with strqsep (";" outside quotes). Each
// entry, leading white space skipped, is
//   - nothing, or "=" first: ignored;
//   - without "=": a name (trailing white space kept) with an empty value;
//   - name "=" value: the name before the first "=" (trailing white space
//     kept, quote bytes kept); a value starting with "!" is the hiding mark;
//     otherwise the value's leading white space is skipped and one pair of
//     enclosing quotes removed (the opening quote, and the last byte when it
//     is the same quote and not the opening one). Nothing else is unquoted.
#ifndef BRACKLE_LIB_NOTES_NOTE_GRAMMAR_H
#define BRACKLE_LIB_NOTES_NOTE_GRAMMAR_H

#include <cstddef>
#include <cstring>

#include "lib/text/text_split.h"

// Whether `c` is a quote of the note grammar (a byte of kNoteQuotes: the
// double quote or the apostrophe). The end of a text (0) is not.
inline bool IsNoteQuote(char c) { return c != '\0' && std::strchr(kNoteQuotes, c) != nullptr; }

enum class eNoteEntryKind {
    kIgnoredEmpty,   // nothing but white space
    kIgnoredNoName,  // begins with "=" (after white space)
    kNameOnly,       // no "=": present with an empty value
    kValue,          // name = value
    kHidden,         // name = !...: the hiding mark
};

struct sNoteEntry {
    eNoteEntryKind kind;
    const char* name;   // NUL-terminated inside the token; null for ignored entries
    const char* value;  // NUL-terminated; "" for kNameOnly; null when ignored or hidden
};

// Reads one token that strqsep returned, in place: the first "=" and a
// dropped closing quote are overwritten with zero bytes so that name and
// value are texts of their own. REQUIRES: token not null, writable.
sNoteEntry ReadNoteEntry(char* token);

// One entry of a note as the walk over the note meets it: what the grammar
// reads (texts inside the walked copy) and where the entry lies in the note.
struct sNoteEntryAt {
    sNoteEntry entry;
    size_t offset;         // first byte of the entry, from the start of the note
    size_t length;         // its bytes, without the ";" that ends it
    size_t unclosedQuote;  // where in the entry a quote that never closes opens; kNoUnclosedQuote: none
};
constexpr size_t kNoUnclosedQuote = static_cast<size_t>(-1);

// The one walk over a note's entries, in note order, ignored entries
// included: splits `text` with the module's splitter (";" outside quotes),
// reads each piece with ReadNoteEntry and calls visit(const sNoteEntryAt&).
// The parameter cache and every tool that shows what it reads go through
// here, so they cannot read a note two ways. `text` is cut in place (the
// entries' texts point into it) and read up to its first zero byte, as the
// module reads a note. Cost linear in the text; allocates nothing.
// REQUIRES: text not null, writable.
template <class Visit>
void ForEachNoteEntry(char* text, Visit&& visit) {
    char* cursor = text;
    char* unclosed = nullptr;
    while (char* token = SplitQuotedTokenAt(&cursor, kNoteDelimiters, kNoteQuotes, &unclosed)) {
        // A token that a ";" ended has it overwritten right before the cursor.
        const size_t length = cursor != nullptr ? static_cast<size_t>(cursor - token) - 1 : std::strlen(token);
        const size_t quote = unclosed != nullptr ? static_cast<size_t>(unclosed - token) : kNoUnclosedQuote;
        const size_t offset = static_cast<size_t>(token - text);
        visit(sNoteEntryAt{ReadNoteEntry(token), offset, length, quote});
    }
}

// Drops one pair of enclosing quotes from a value text in place, as the
// grammar does: returns the value's start (after an opening double quote or
// apostrophe) and cuts the last byte when it is the same quote and not the
// opening one. REQUIRES: value not null, writable.
char* UnquoteNoteValue(char* value);

#endif
