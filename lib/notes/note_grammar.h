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
#ifndef BRACKLE_LIB_NOTE_GRAMMAR_H
#define BRACKLE_LIB_NOTE_GRAMMAR_H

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

// Drops one pair of enclosing quotes from a value text in place, as the
// grammar does: returns the value's start (after an opening double quote or
// apostrophe) and cuts the last byte when it is the same quote and not the
// opening one. REQUIRES: value not null, writable.
char* UnquoteNoteValue(char* value);

#endif
