/*
 * Finds spots where a note is valid to the grammar but probably not what its writer meant, and
 * appends a warning with the bytes to mark. AddLookalikeWarnings runs one pass over the raw note
 * for characters that resemble grammar marks, then three checks on each entry already read. The
 * checks change nothing but the warnings list, so the entries must be filled in beforehand, with
 * offsets that count bytes of the same note.
 */
#include "tools/brackle-sim/note/note_lookalikes.h"

#include <algorithm>

#include "host/engine_text.h"
#include "tools/brackle-sim/common/display_quote.h"
#include "tools/brackle-sim/note/note_reading.h"

namespace brackle_sim {

namespace {

// A character that looks like one the grammar gives a meaning to, and is
// none to the module.
struct Lookalike {
    const char* bytes;  // its UTF-8
    const char* what;   // how a designer would call it
    const char* meant;  // the character it looks like
    const char* fix;    // what to write instead
};

// Every sequence starts with a byte of 0x80 or above, and CheckLookalikes relies on this to skip
// ASCII; a row that starts with an ASCII byte would never be found.
constexpr Lookalike kLookalikes[] = {
    {"\xE2\x80\x9C", "a typographic quote", "\"", "write \" (a straight double quote)"},
    {"\xE2\x80\x9D", "a typographic quote", "\"", "write \" (a straight double quote)"},
    {"\xE2\x80\x9E", "a typographic quote", "\"", "write \" (a straight double quote)"},
    {"\xE2\x80\xB3", "a double prime", "\"", "write \" (a straight double quote)"},
    {"\xC2\xAB", "a guillemet", "\"", "write \" (a straight double quote)"},
    {"\xC2\xBB", "a guillemet", "\"", "write \" (a straight double quote)"},
    {"\xEF\xBC\x82", "a full-width quote", "\"", "write \" (a straight double quote)"},
    {"\xE2\x80\x98", "a typographic apostrophe", "'", "write ' (a straight apostrophe)"},
    {"\xE2\x80\x99", "a typographic apostrophe", "'", "write ' (a straight apostrophe)"},
    {"\xE2\x80\xB2", "a prime", "'", "write ' (a straight apostrophe)"},
    {"\xEF\xBC\x87", "a full-width apostrophe", "'", "write ' (a straight apostrophe)"},
    {"\xEF\xBC\x9D", "a full-width equals sign", "=", "write ="},
    {"\xEF\xB9\xA6", "a small equals sign", "=", "write ="},
    {"\xE2\x81\xBC", "a superscript equals sign", "=", "write ="},
    {"\xEF\xBC\x9B", "a full-width semicolon", ";", "write ;"},
    {"\xEF\xB9\x94", "a small semicolon", ";", "write ;"},
    {"\xCD\xBE", "a Greek question mark", ";", "write ;"},
};

// The entry that holds the note's byte `at`: the last that starts at or
// before it.
int EntryAt(const NoteReading& reading, size_t at) {
    // Relies on entries in ascending order of offset, since the last match wins: with starts at 0,
    // 9 and 20, byte 12 belongs to index 1. The fallback of 0 needs at least one entry.
    int found = 0;
    for (size_t i = 0; i < reading.entries.size(); ++i) {
        if (reading.entries[i].offset <= at) found = static_cast<int>(i);
    }
    return found;
}

void Warn(NoteReading& reading, int entry, std::string text, size_t at, size_t length) {
    reading.warnings.push_back(NoteWarning{entry, std::move(text), at, length});
}

// A text of white space alone becomes empty, which callers use as "nothing left to suggest".
std::string Trimmed(const std::string& text) {
    size_t start = 0, end = text.size();
    while (start < end && IsWhiteSpace(text[start])) ++start;
    while (end > start && IsWhiteSpace(text[end - 1])) --end;
    return text.substr(start, end - start);
}

bool IsNamed(eNoteEntryKind kind) {
    return kind == eNoteEntryKind::kNameOnly || kind == eNoteEntryKind::kValue || kind == eNoteEntryKind::kHidden;
}

void CheckLookalikes(NoteReading& reading, const std::string& note) {
    // Without entries there is no index a warning could point to.
    if (reading.entries.empty()) return;
    for (size_t at = 0; at < note.size(); ++at) {
        if (static_cast<unsigned char>(note[at]) < 0x80) continue;
        for (const Lookalike& look : kLookalikes) {
            const std::string bytes = look.bytes;
            // Near the end of the note fewer bytes are compared, so a sequence that is cut short
            // does not match.
            if (note.compare(at, bytes.size(), bytes) != 0) continue;
            std::string text = QuoteForDisplay(bytes) + " is " + look.what + ", which the module does not read as " +
                               QuoteForDisplay(look.meant) + " but keeps as part of the text";
            // Only quotes would have protected a semicolon, so this consequence is not mentioned
            // for the other marks.
            if (std::string(look.meant) == "\"" || std::string(look.meant) == "'") {
                text += ", so a \";\" after it still ends the entry";
            }
            Warn(reading, EntryAt(reading, at), text + " (" + look.fix + ")", at, bytes.size());
            // Stops on the last byte of the match because the loop adds one more: a three-byte
            // mark at 10 moves `at` to 12, and the search goes on at 13.
            at += bytes.size() - 1;
            break;
        }
    }
}

// "!sound", "sound!=": a "!" in a name is part of the name; only "name=!"
// hides a name.
void CheckMarkInName(NoteReading& reading, int index, const NoteEntryReading& entry) {
    if (!IsNamed(entry.kind)) return;
    // Only the first "!" is marked, so a name gets one warning however many it holds, while the
    // suggested name drops them all.
    const size_t mark = entry.name.find('!');
    if (mark == std::string::npos) return;
    std::string meant = entry.name;
    meant.erase(std::remove(meant.begin(), meant.end(), '!'), meant.end());
    meant = Trimmed(meant);
    // Leading blanks and tabs do not count, so " !sound" still "starts with" the mark.
    const std::string where = mark == entry.name.find_first_not_of(" \t") ? " starts with" : " holds";
    std::string text =
        "the name " + QuoteForDisplay(entry.name) + where + " \"!\", which the module keeps as part of the name";
    // A name such as "!!" leaves nothing to hide, so no suggestion is made.
    if (!meant.empty()) text += ": to hide " + QuoteForDisplay(meant) + ", write " + meant + "=!";
    Warn(reading, index, text, entry.nameOffset + mark, 1);
}

// "delay=5s<line break>colour=#FFF": a line break ends no entry; the
// mark is on what the designer meant as the next entry.
void CheckEntriesOnLines(NoteReading& reading, int index, const NoteEntryReading& entry) {
    const std::string& text = entry.raw;
    for (size_t line = text.find('\n'); line != std::string::npos; line = text.find('\n', line + 1)) {
        // Skips the indent but stops at another line break, so an empty line is left to the next
        // round of the loop.
        size_t next = line + 1;
        while (next < text.size() && IsWhiteSpace(text[next]) && text[next] != '\n') ++next;
        const size_t end = std::min(text.find('\n', next), text.size());
        const size_t equals = text.find('=', next);
        // The line must hold a "=" of its own with something before it; one found beyond `end`
        // belongs to a later line.
        if (equals == std::string::npos || equals >= end || equals == next) continue;
        const std::string following = Trimmed(text.substr(next, end - next));
        // In "delay=5s", a line break, two spaces and "colour=#FFF", the break is byte 8 and
        // `next` is 11, so 11 bytes are marked from byte 11 of the entry. The return keeps it to
        // one warning per entry.
        Warn(reading, index,
             "a line break does not end an entry, so " + QuoteForDisplay(following) +
                 " is part of this entry (put ; between entries, at the end of each line)",
             entry.offset + next, following.size());
        return;
    }
}

// "msg=Going up; mind the doors": an unquoted text ends at its ";", and
// what follows becomes a name of its own.
void CheckCutText(NoteReading& reading, int index) {
    const NoteEntryReading& entry = reading.entries[static_cast<size_t>(index)];
    if (index == 0 || entry.kind != eNoteEntryKind::kNameOnly) return;
    const std::string name = Trimmed(entry.name);
    // A single word may well be a name meant to stand alone; only a name with a space inside looks
    // like the rest of a sentence.
    if (name.find(' ') == std::string::npos) return;
    const NoteEntryReading& before = reading.entries[static_cast<size_t>(index) - 1];
    if (before.kind != eNoteEntryKind::kValue || before.value.empty()) return;
    // A value that opens with a quote was already quoted, so the advice to quote it would not fit.
    if (before.value[0] == '"' || before.value[0] == '\'') return;
    // Joins the raw text and not the trimmed name, so blanks after the semicolon survive: "Going
    // up" and " mind the doors" become "Going up; mind the doors".
    const std::string whole = before.value + ";" + entry.raw;
    Warn(reading, index,
         QuoteForDisplay(name) + " is read as a name of its own: this text was cut at its \";\" (put it in quotes: " +
             Trimmed(before.name) + "=\"" + Trimmed(whole) + "\")",
         entry.nameOffset, entry.name.size());
}

}  // namespace

// Warnings are appended pass by pass, so a lookalike in the last entry comes before a "!" in the
// first one's name. The entry references stay valid meanwhile, because only the separate warnings
// list grows.
void AddLookalikeWarnings(NoteReading& reading, const std::string& note) {
    CheckLookalikes(reading, note);
    for (size_t i = 0; i < reading.entries.size(); ++i) {
        const NoteEntryReading& entry = reading.entries[i];
        CheckMarkInName(reading, static_cast<int>(i), entry);
        CheckEntriesOnLines(reading, static_cast<int>(i), entry);
        CheckCutText(reading, static_cast<int>(i));
    }
}

}  // namespace brackle_sim
