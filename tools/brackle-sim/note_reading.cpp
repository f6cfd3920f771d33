/*
 * Splits a note into entries with the module's own tokenizer and entry parser and adds warnings
 * about what a designer probably did not intend. ReadNoteForDesigner goes through the note once;
 * it finds for each named entry the earlier one that overrides it, stores the entry and then lets
 * AddWarnings judge it. Entries refer to each other, and warnings to entries, by index from 0,
 * while the texts count from 1. QuoteForDisplay makes any bytes printable on one line for these
 * texts and for the other output of the command.
 */
#include "note_reading.h"

#include <cstdio>
#include <cstring>

#include "host/engine_text.h"
#include "lib/text_split.h"

namespace brackle_sim {

namespace {

bool EndsInWhiteSpace(const std::string& text) { return !text.empty() && IsWhiteSpace(text.back()); }

// The name without its trailing white space.
std::string Trimmed(std::string text) {
    while (EndsInWhiteSpace(text)) text.pop_back();
    return text;
}

// A value quoted on the left whose closing quote is followed by blanks:
// the module keeps the quote and the blanks in the value.
bool KeepsItsClosingQuote(const std::string& raw) {
    // For `a="x" ` the opening quote is at 2 and the last quote of the same kind at 4; only a
    // blank follows, so the answer is true. `a="x"` ends at its quote and `a="x"y` goes on with a
    // letter, so both are false.
    const size_t equals = raw.find('=');
    if (equals == std::string::npos) return false;
    size_t start = equals + 1;
    while (start < raw.size() && IsWhiteSpace(raw[start])) ++start;
    if (start >= raw.size() || (raw[start] != '"' && raw[start] != '\'')) return false;
    const size_t closing = raw.rfind(raw[start]);
    // The only quote of its kind is the opening one, so nothing closes it.
    if (closing == start) return false;
    for (size_t i = closing + 1; i < raw.size(); ++i) {
        if (!IsWhiteSpace(raw[i])) return false;
    }
    return closing + 1 < raw.size();
}

// `index` counts entries from 0; AddScriptReadings later sorts the warnings by it.
void Warn(NoteReading& reading, int index, std::string text) {
    reading.warnings.push_back(NoteWarning{index, std::move(text)});
}

void AddWarnings(NoteReading& reading, int index) {
    // The entry must already be in `reading.entries`. The reference stays valid because Warn
    // appends to the warnings only.
    const NoteEntryReading& entry = reading.entries[static_cast<size_t>(index)];
    if (entry.unclosedQuote) {
        // In `a=don't;b=2` the open quote makes the whole note one entry, and the text after the
        // first semicolon, "b=2", is quoted as what was lost.
        const size_t swallowed = entry.raw.find(';');
        std::string text = "a quote in this entry never closes, so the rest of the note belongs to it";
        if (swallowed != std::string::npos) {
            text += "; the text after it (" + QuoteForDisplay(entry.raw.substr(swallowed + 1)) +
                    ") is not read as entries of its own";
        }
        text += " (an apostrophe in a value, as in don't, opens a quote: put the value in double quotes)";
        Warn(reading, index, text);
    }
    if (entry.kind == eNoteEntryKind::kIgnoredNoName) {
        Warn(reading, index, "this entry has no name before \"=\" and is ignored");
    }
    const bool named = entry.kind == eNoteEntryKind::kNameOnly || entry.kind == eNoteEntryKind::kValue ||
                       entry.kind == eNoteEntryKind::kHidden;
    // `Speed =5` defines the name "Speed " with its blank, so a script that asks for "Speed"
    // misses it.
    if (named && EndsInWhiteSpace(entry.name)) {
        Warn(reading, index,
             "the name " + QuoteForDisplay(entry.name) + " ends in white space, so a lookup of " +
                 QuoteForDisplay(Trimmed(entry.name)) + " does not find it (write the name right before \"=\")");
    }
    if (entry.shadowedBy >= 0) {
        const NoteEntryReading& first = reading.entries[static_cast<size_t>(entry.shadowedBy)];
        Warn(reading, index,
             "ignored: entry " + std::to_string(entry.shadowedBy + 1) + " already defines " +
                 QuoteForDisplay(first.name) + " (the first entry of a name wins; letter case does not matter)");
    }
    if (entry.kind == eNoteEntryKind::kValue && KeepsItsClosingQuote(entry.raw)) {
        Warn(reading, index,
             "white space after the closing quote keeps the quote in the value: " + QuoteForDisplay(entry.value));
    }
}

}  // namespace

std::string QuoteForDisplay(const std::string& text) {
    std::string shown = "\"";
    // The unsigned type matters: a byte of 0x80 or more would be negative as a signed char and be
    // escaped as a control character. This way UTF-8 text passes through unchanged, while a byte
    // of 1 becomes \x01.
    for (unsigned char c : text) {
        switch (c) {
            case '"': shown += "\\\""; break;
            case '\\': shown += "\\\\"; break;
            case '\n': shown += "\\n"; break;
            case '\t': shown += "\\t"; break;
            case '\r': shown += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
                    shown += escaped;
                } else {
                    shown += static_cast<char>(c);
                }
        }
    }
    return shown + "\"";
}

NoteReading ReadNoteForDesigner(const std::string& note) {
    NoteReading reading;
    // The tokenizer works through a pointer to writable text, so it gets a copy; `offset` is the
    // distance from the start of that copy and so holds for the note too.
    std::string copy = note;
    char* const base = copy.data();
    char* cursor = base;
    bool unclosed = false;
    while (char* token = SplitQuotedToken(&cursor, kNoteDelimiters, kNoteQuotes, &unclosed)) {
        NoteEntryReading entry;
        // `raw` is copied before ReadNoteEntry is handed the token, so it keeps the text as the
        // tokenizer delivered it.
        entry.raw = token;
        entry.offset = static_cast<size_t>(token - base);
        entry.unclosedQuote = unclosed;
        const sNoteEntry read = ReadNoteEntry(token);
        entry.kind = read.kind;
        if (read.name != nullptr) entry.name = read.name;
        if (read.value != nullptr) entry.value = read.value;
        if (entry.kind == eNoteEntryKind::kNameOnly || entry.kind == eNoteEntryKind::kValue ||
            entry.kind == eNoteEntryKind::kHidden) {
            for (size_t i = 0; i < reading.entries.size(); ++i) {
                const NoteEntryReading& earlier = reading.entries[i];
                // Overridden entries are passed over, so `shadowedBy` names the winner and never a
                // link in a chain: in `A=1;a=2;A=3` the second and third entries both point to
                // index 0.
                if (earlier.shadowedBy < 0 && !earlier.name.empty() && EqualNoCase(earlier.name, entry.name)) {
                    entry.shadowedBy = static_cast<int>(i);
                    break;
                }
            }
        }
        reading.entries.push_back(std::move(entry));
        // The entry has been moved into the vector, so AddWarnings gets its index there.
        AddWarnings(reading, static_cast<int>(reading.entries.size() - 1));
    }
    return reading;
}

}  // namespace brackle_sim
