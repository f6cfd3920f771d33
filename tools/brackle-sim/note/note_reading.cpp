#include "tools/brackle-sim/note/note_reading.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "host/engine_text.h"
#include "lib/text/text_split.h"
#include "tools/brackle-sim/common/unseen_characters.h"
#include "tools/brackle-sim/note/note_lookalikes.h"

namespace brackle_sim {

namespace {

bool EndsInWhiteSpace(const std::string& text) { return !text.empty() && IsWhiteSpace(text.back()); }

// The name without its trailing white space.
std::string Trimmed(std::string text) {
    while (EndsInWhiteSpace(text)) text.pop_back();
    return text;
}

// Where the value of a "name=value" entry starts: after "=" and blanks.
size_t ValueStart(const std::string& raw) {
    const size_t equals = raw.find('=');
    if (equals == std::string::npos) return std::string::npos;
    size_t start = equals + 1;
    while (start < raw.size() && IsWhiteSpace(raw[start])) ++start;
    return start;
}

// A value quoted on the left whose closing quote is followed by blanks:
// the module keeps the quote and the blanks in the value.
bool KeepsItsClosingQuote(const std::string& raw) {
    const size_t start = ValueStart(raw);
    if (start == std::string::npos || start >= raw.size() || !IsNoteQuote(raw[start])) return false;
    const size_t closing = raw.rfind(raw[start]);
    if (closing == start) return false;
    for (size_t i = closing + 1; i < raw.size(); ++i) {
        if (!IsWhiteSpace(raw[i])) return false;
    }
    return closing + 1 < raw.size();
}

bool IsNamed(eNoteEntryKind kind) {
    return kind == eNoteEntryKind::kNameOnly || kind == eNoteEntryKind::kValue || kind == eNoteEntryKind::kHidden;
}

// Names of the entries written as "name=..." in `text`, a stretch of note
// that a quote swallowed; each piece between ";" read as an entry.
std::vector<std::string> SwallowedNames(const std::string& text) {
    std::vector<std::string> names;
    std::string copy = text;
    char* cursor = copy.data();
    while (char* piece = SplitToken(&cursor, kNoteDelimiters)) {
        const sNoteEntry read = ReadNoteEntry(piece);
        if (read.kind == eNoteEntryKind::kValue || read.kind == eNoteEntryKind::kHidden) names.push_back(read.name);
    }
    return names;
}

// A warning about the note's bytes [at, at + length).
void Warn(NoteReading& reading, int index, std::string text, size_t at, size_t length) {
    reading.warnings.push_back(NoteWarning{index, std::move(text), at, length});
}

// A warning about the whole entry.
void WarnOfEntry(NoteReading& reading, int index, std::string text) {
    const NoteEntryReading& entry = reading.entries[static_cast<size_t>(index)];
    Warn(reading, index, std::move(text), entry.offset, entry.raw.size());
}

// A quote opened inside a word ("don't") that closed only after a ";", so
// what followed it became part of this entry's value.
void CheckQuoteInsideWord(NoteReading& reading, int index, const NoteEntryReading& entry) {
    const size_t swallowedAt = entry.raw.find(';');  // a ";" left in an entry was inside quotes
    if (swallowedAt == std::string::npos) return;
    // The first quote of an entry always opens a quoted stretch.
    const size_t quote = entry.raw.find_first_of(kNoteQuotes);
    if (quote == 0 || quote >= swallowedAt) return;
    const auto inWord = [](char c) { return !IsWhiteSpace(c) && c != '=' && c != ';'; };
    if (!inWord(entry.raw[quote - 1])) return;
    size_t wordStart = quote, wordEnd = quote + 1;
    while (wordStart > 0 && inWord(entry.raw[wordStart - 1])) --wordStart;
    while (wordEnd < entry.raw.size() && inWord(entry.raw[wordEnd])) ++wordEnd;

    const std::string swallowed = entry.raw.substr(swallowedAt + 1);
    std::string text = std::string(entry.raw[quote] == '\'' ? "the apostrophe" : "the double quote") + " in " +
                       QuoteForDisplay(entry.raw.substr(wordStart, wordEnd - wordStart)) +
                       " opens a quoted stretch that runs past \";\", so " + QuoteForDisplay(swallowed) +
                       " is read as part of this entry";
    const std::vector<std::string> lost = SwallowedNames(swallowed);
    for (size_t i = 0; i < lost.size(); ++i) {
        const char* joint = i > 0 ? ", " : lost.size() == 1 ? " and the entry " : " and the entries ";
        text += joint + QuoteForDisplay(lost[i]);
    }
    if (!lost.empty()) text += lost.size() == 1 ? " is lost" : " are lost";
    if (IsNamed(entry.kind)) {
        const std::string meant = entry.raw.substr(0, swallowedAt);
        const size_t equals = meant.find('=');
        if (equals != std::string::npos) {
            const std::string otherQuote = entry.raw[quote] == '\'' ? "\"" : "'";
            const std::string name = SkipWhiteSpace(meant.substr(0, equals).c_str());
            const std::string value = SkipWhiteSpace(meant.substr(equals + 1).c_str());
            text += " (put a value that holds a quote in the other kind of quotes, as in " + name + "=" + otherQuote +
                    value + otherQuote + ")";
        }
    }
    Warn(reading, index, text, entry.offset + quote, 1);
}

// What most likely left the quote at `quote` open, and what to do.
std::string UnclosedQuoteAdvice(const std::string& raw, size_t quote) {
    const char mark = raw[quote];
    const char* kindName = mark == '\'' ? "apostrophe" : "double quote";
    for (size_t at = raw.find(mark, quote + 1); at != std::string::npos; at = raw.find(mark, at + 1)) {
        if (raw[at - 1] == '\\') {
            return std::string("a backslash right before the closing ") + kindName +
                   " keeps it from closing the quote: remove the backslash";
        }
    }
    if (quote == ValueStart(raw)) return std::string("the value's opening ") + kindName + " has no closing one: add it";
    if (mark == '\'') return "an apostrophe in a value, as in don't, opens a quote: put the value in double quotes";
    return "a double quote in a value opens a quote: put the value in apostrophes";
}

// "a= !": only a "!" right after "=" hides; after a blank it is the value.
void CheckBlankBeforeHidingMark(NoteReading& reading, int index, const NoteEntryReading& entry) {
    if (entry.kind != eNoteEntryKind::kValue || entry.value.empty() || entry.value[0] != '!') return;
    const size_t start = ValueStart(entry.raw);
    const size_t afterEquals = entry.raw.find('=') + 1;
    if (start == std::string::npos || start == afterEquals) return;
    Warn(reading, index,
         "the blank before \"!\" makes " + QuoteForDisplay(entry.value) + " the value, not a hiding mark (write " +
             Trimmed(SkipWhiteSpace(entry.name.c_str())) + "=! to hide the name)",
         entry.offset + afterEquals, start - afterEquals);
}

// `text` without the characters a designer cannot see, and without
// trailing white space: what the name looks like.
std::string AsSeen(const std::string& text) {
    std::string seen;
    for (size_t at = 0; at < text.size();) {
        const TextCharacter character = CharacterAt(text, at);
        if (character.validUtf8 && UnseenCharacterName(character.codePoint) == nullptr) {
            seen.append(text, at, character.length);
        }
        at += character.length;
    }
    return Trimmed(seen);
}

// A no-break space and its kind are no white space to the module: kept
// in a name, the name is not the one it looks like; kept in a value, the
// readers do not skip it.
void CheckUnseenCharacters(NoteReading& reading, int index, const NoteEntryReading& entry) {
    if (!IsNamed(entry.kind)) return;
    const std::string inName = FirstUnseenCharacter(entry.name);
    if (!inName.empty()) {
        const UnseenCharacterPlace place = FindUnseenCharacter(entry.name);
        std::string text = "the name " + QuoteForDisplay(entry.name) + " holds " + inName +
                           ", which the module keeps as part of the name";
        const std::string seen = AsSeen(entry.name);
        if (!seen.empty() && seen != entry.name)
            text += ", so a lookup of " + QuoteForDisplay(seen) + " does not find it";
        Warn(reading, index, text + " (type the name again)", entry.nameOffset + place.at, place.length);
    }
    const std::string inValue = FirstUnseenCharacter(entry.value);
    if (!inValue.empty()) {
        const UnseenCharacterPlace place = FindUnseenCharacter(entry.value);
        Warn(reading, index,
             "the value " + QuoteForDisplay(entry.value) + " holds " + inValue +
                 ", which the readers take as an ordinary character, not as white space",
             entry.valueOffset + place.at, place.length);
    }
}

void AddWarnings(NoteReading& reading, int index) {
    const NoteEntryReading& entry = reading.entries[static_cast<size_t>(index)];
    if (entry.unclosedQuote != std::string::npos) {
        const size_t swallowed = entry.raw.find(';');
        std::string text = "a quote in this entry never closes, so the rest of the note belongs to it";
        if (swallowed != std::string::npos) {
            text += "; the text after it (" + QuoteForDisplay(entry.raw.substr(swallowed + 1)) +
                    ") is not read as entries of its own";
        }
        text += " (" + UnclosedQuoteAdvice(entry.raw, entry.unclosedQuote) + ")";
        Warn(reading, index, text, entry.offset + entry.unclosedQuote, 1);
    }
    if (entry.unclosedQuote == std::string::npos) CheckQuoteInsideWord(reading, index, entry);
    if (entry.kind == eNoteEntryKind::kIgnoredNoName) {
        WarnOfEntry(reading, index, "this entry has no name before \"=\" and is ignored");
    }
    if (IsNamed(entry.kind) && EndsInWhiteSpace(entry.name)) {
        const size_t kept = Trimmed(entry.name).size();
        Warn(reading, index,
             "the name " + QuoteForDisplay(entry.name) + " ends in white space, so a lookup of " +
                 QuoteForDisplay(Trimmed(entry.name)) + " does not find it (write the name right before \"=\")",
             entry.nameOffset + kept, entry.name.size() - kept);
    }
    if (entry.shadowedBy >= 0) {
        const NoteEntryReading& first = reading.entries[static_cast<size_t>(entry.shadowedBy)];
        Warn(reading, index,
             "ignored: entry " + std::to_string(entry.shadowedBy + 1) + " already defines " +
                 QuoteForDisplay(first.name) + " (the first entry of a name wins; letter case does not matter)",
             entry.nameOffset, entry.name.size());
    }
    if (entry.kind == eNoteEntryKind::kValue && KeepsItsClosingQuote(entry.raw)) {
        const size_t closing = entry.raw.rfind(entry.raw[ValueStart(entry.raw)]);
        Warn(reading, index,
             "white space after the closing quote keeps the quote in the value: " + QuoteForDisplay(entry.value),
             entry.offset + closing + 1, entry.raw.size() - closing - 1);
    }
    CheckBlankBeforeHidingMark(reading, index, entry);
    CheckUnseenCharacters(reading, index, entry);
}

// Empty entries between two ";" (or before the first) mean nothing to the
// module; the one after a note's final ";" is how notes usually end.
void WarnOfEmptyEntries(NoteReading& reading) {
    for (size_t i = 0; i + 1 < reading.entries.size(); ++i) {
        const NoteEntryReading& entry = reading.entries[i];
        if (entry.kind != eNoteEntryKind::kIgnoredEmpty) continue;
        // Not the last entry, so a ";" ends it: the mark a designer can see.
        Warn(reading, static_cast<int>(i),
             "this entry is empty (nothing but white space before its \";\"), so the module skips it;"
             " was a value meant here?",
             entry.offset + entry.raw.size(), 1);
    }
}

// The module reads a note as a C text, up to its first NUL: what follows is
// never read, in the words the timeline uses for a note event.
void WarnOfNul(NoteReading& reading, const std::string& note) {
    const size_t nul = note.find('\0');
    if (nul == std::string::npos || reading.entries.empty()) return;
    Warn(reading, static_cast<int>(reading.entries.size() - 1), NulInNoteText(note.substr(nul)), nul,
         note.size() - nul);
}

}  // namespace

std::string NulInNoteText(const std::string& unseen) {
    return "the note holds a NUL byte; the module reads it only up to there and never sees " + QuoteForDisplay(unseen);
}

NoteReading ReadNoteForDesigner(const std::string& note) {
    NoteReading reading;
    std::string copy = note;
    char* const base = copy.data();
    // The first entry of each name, by name without regard to case.
    std::unordered_map<std::string, int, stringhash_nocase, stringequal_nocase> firstOfName;
    ForEachNoteEntry(base, [&](const sNoteEntryAt& at) {
        NoteEntryReading entry;
        entry.raw = note.substr(at.offset, at.length);
        entry.offset = at.offset;
        entry.unclosedQuote = at.unclosedQuote;
        entry.kind = at.entry.kind;
        if (at.entry.name != nullptr) {
            entry.name = at.entry.name;
            entry.nameOffset = static_cast<size_t>(at.entry.name - base);
        }
        entry.valueOffset = at.offset + at.length;
        if (at.entry.kind == eNoteEntryKind::kValue) entry.valueOffset = static_cast<size_t>(at.entry.value - base);
        if (at.entry.value != nullptr) entry.value = at.entry.value;
        if (IsNamed(entry.kind)) {
            const auto first = firstOfName.emplace(entry.name, static_cast<int>(reading.entries.size()));
            if (!first.second) entry.shadowedBy = first.first->second;
        }
        reading.entries.push_back(std::move(entry));
        AddWarnings(reading, static_cast<int>(reading.entries.size() - 1));
    });
    WarnOfEmptyEntries(reading);
    WarnOfNul(reading, note);
    // The module reads no further than a NUL: neither do the lookalikes.
    AddLookalikeWarnings(reading, note.substr(0, note.find('\0')));
    std::stable_sort(reading.warnings.begin(), reading.warnings.end(),
                     [](const NoteWarning& a, const NoteWarning& b) { return a.entry < b.entry; });
    return reading;
}

}  // namespace brackle_sim
