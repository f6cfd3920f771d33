/*
 * Classifies one note token and cuts it in place, so the returned name and value point into the
 * caller's buffer and last no longer than it does.
 */
#include "lib/notes/note_grammar.h"

#include <cassert>
#include <cstring>

#include "host/engine_text.h"

char* UnquoteNoteValue(char* value) {
    assert(value != nullptr);
    if (!IsNoteQuote(*value)) return value;
    const char quote = *value;
    char* rest = value + 1;
    const size_t length = std::strlen(rest);
    // The length test covers a value that is a lone quote, which becomes empty; "a' keeps its last
    // byte because the quotes differ.
    if (length > 0 && rest[length - 1] == quote) rest[length - 1] = '\0';
    return rest;
}

sNoteEntry ReadNoteEntry(char* token) {
    assert(token != nullptr);
    char* start = SkipWhiteSpace(token);
    if (*start == '\0') return sNoteEntry{eNoteEntryKind::kIgnoredEmpty, nullptr, nullptr};
    if (*start == '=') return sNoteEntry{eNoteEntryKind::kIgnoredNoName, nullptr, nullptr};
    char* equals = std::strchr(start, '=');
    if (equals == nullptr) return sNoteEntry{eNoteEntryKind::kNameOnly, start, ""};
    *equals = '\0';
    char* value = equals + 1;
    // Tested before white space is skipped, so "x=!y" hides x but "x= !y" gives it the value "!y".
    if (*value == '!') return sNoteEntry{eNoteEntryKind::kHidden, start, nullptr};
    return sNoteEntry{eNoteEntryKind::kValue, start, UnquoteNoteValue(SkipWhiteSpace(value))};
}
