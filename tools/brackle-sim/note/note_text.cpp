/*
 * Turns a note's reading into finished display lines, with no newlines in the text added here, and
 * leaves printing to the caller. Entry lines and summary share one test for whether the note has
 * anything to list, so a blank note shows no entry lines and gets "no entries" in the summary
 * instead. Entries are indexed from 0 in the reading but numbered from 1 in the text, and entry
 * lines, shadowing remarks and warnings must all shift alike to point at the same entry.
 */
#include "tools/brackle-sim/note/note_text.h"

#include <algorithm>

#include "sim/host.h"
#include "tools/brackle-sim/common/display_quote.h"

namespace brackle_sim {

namespace {

// A note of empty entries only (blank, or nothing but ";") has nothing to list.
bool HasAnyEntry(const NoteReading& reading) {
    // An entry without a name still counts here, so it is listed as ignored. An empty vector gives
    // false, the same as a note of empty entries.
    return std::any_of(reading.entries.begin(), reading.entries.end(),
                       [](const NoteEntryReading& e) { return e.kind != eNoteEntryKind::kIgnoredEmpty; });
}

// The switch has no default, so a compiler can flag a kind that is added without its words; the
// return after it only serves a value outside the enumerators.
std::string EntryForm(const NoteEntryReading& entry) {
    switch (entry.kind) {
        case eNoteEntryKind::kIgnoredEmpty:
            return "empty, ignored";
        case eNoteEntryKind::kIgnoredNoName:
            return QuoteForDisplay(entry.raw) + ": no name, ignored";
        case eNoteEntryKind::kNameOnly:
            return QuoteForDisplay(entry.name) + " -> " + QuoteForDisplay(entry.value) +
                   " (no \"=\": present with an empty value)";
        case eNoteEntryKind::kValue:
            return QuoteForDisplay(entry.name) + " -> " + QuoteForDisplay(entry.value);
        case eNoteEntryKind::kHidden:
            return QuoteForDisplay(entry.name) +
                   " hidden (hiding mark: a lookup that reaches this object stops here without a value)";
    }
    return "";
}

}  // namespace

std::string NoteHeadLine(const std::string& text, const std::string* mission) {
    std::string line = "Note " + QuoteForDisplay(text) + " as the module reads it";
    if (mission != nullptr) line += " (on a new object in " + *mission + ")";
    return line + ":";
}

std::string NoteCacheFailureLine(const std::string& why) {
    return "(The module's cache could not be built on this mission's host: " + why +
           "; every reader gives the script's default.)";
}

std::vector<std::string> NoteEntryLines(const NoteReading& reading, size_t index) {
    // Only this early exit avoids the lookup below, which doesn't check `index`. Once one entry is
    // not empty, the empty ones get their lines too, which keeps the numbering without gaps.
    if (!HasAnyEntry(reading)) return {};
    const NoteEntryReading& entry = reading.entries[index];
    std::string line = "  entry " + std::to_string(index + 1) + ": " + EntryForm(entry);
    // Index 0 is a valid earlier entry, shown as "entry 1", so the test is >= 0 and not > 0.
    if (entry.shadowedBy >= 0) line += "  [ignored: entry " + std::to_string(entry.shadowedBy + 1) + " has this name]";
    std::vector<std::string> lines{line};
    if (!entry.scriptsRead.empty()) lines.push_back("      read as " + entry.scriptsRead);
    if (!entry.readBy.empty()) lines.push_back("      " + entry.readBy);
    return lines;
}

std::vector<std::string> NoteSummaryLines(const NoteReading& reading) {
    std::vector<std::string> lines;
    // The warning count still follows, so a blank note without warnings gives two lines: "  no
    // entries" and "No warnings."
    if (!HasAnyEntry(reading)) lines.push_back("  no entries");
    const size_t count = reading.warnings.size();
    if (count == 0) {
        lines.push_back("No warnings.");
    } else {
        lines.push_back(std::to_string(count) + (count == 1 ? " warning:" : " warnings:"));
    }
    return lines;
}

// Mission runs use this line as well, under their own head line, so a change of wording or indent
// shows in both places.
std::string NoteWarningLine(const NoteWarning& warning) {
    return "  entry " + std::to_string(warning.entry + 1) + ": " + warning.text;
}

std::vector<std::string> NoteLedgerLines(const sim::SimHost& host) {
    if (host.ledger.Balanced()) return {};
    // The readers, like the module, must give back all they took from the host.
    std::vector<std::string> lines{
        "WARNING: the module's readers did not give back everything they took from the host:"};
    const std::string report = host.ledger.Report();
    size_t start = 0;
    // Splits the report at its newlines. For "a\nb\n" the pieces are [0, 1) and [2, 3), then
    // `start` is 4, the size, and the loop ends without an extra empty line. A last line with no
    // newline ends at the size instead, and a blank line in the middle is kept as an empty string.
    while (start < report.size()) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        lines.push_back(report.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> NoteDeclaredLines(const ModuleDeclarations& declarations) {
    std::vector<std::string> lines{"Read against what the module's classes declare they read:"};
    // The indent sets the declarations under the head line, which is there even when no
    // declaration lines follow.
    for (std::string& line : DeclarationLines(declarations, {})) lines.push_back("  " + line);
    return lines;
}

std::string NoteMissionHintLine(NoteWording wording) {
    if (wording == NoteWording::kPage) {
        return "(Give a mission to read \"$\" quest variables and object names against it.)";
    }
    return "(Give --mission FILE to read \"$\" quest variables and object names against a mission.)";
}

}  // namespace brackle_sim
