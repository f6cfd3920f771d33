/*
 * Writes a note's reading as JSON lines, one record per call or, for the reading itself, one per
 * entry, then a summary, then one per warning. The functions share no state and do not check their
 * order; the caller's sequence of calls makes the stream. Each record's "lines" come from the same
 * producers as the text form, so a change of wording there reaches both outputs.
 */
#include "tools/brackle-sim/note/note_json.h"

#include <vector>

#include "sim/host.h"
#include "tools/brackle-sim/note/note_text.h"
#include "tools/brackle-sim/common/json_lines.h"

namespace brackle_sim {

namespace {

// The switch has no default, so a compiler can point out a kind that was added but not named; a
// value outside the enum falls through to "unknown".
const char* FormName(eNoteEntryKind kind) {
    switch (kind) {
        case eNoteEntryKind::kIgnoredEmpty:
            return "empty";
        case eNoteEntryKind::kIgnoredNoName:
            return "no-name";
        case eNoteEntryKind::kNameOnly:
            return "name-only";
        case eNoteEntryKind::kValue:
            return "value";
        case eNoteEntryKind::kHidden:
            return "hidden";
    }
    return "unknown";
}

bool HasName(eNoteEntryKind kind) {
    return kind == eNoteEntryKind::kNameOnly || kind == eNoteEntryKind::kValue || kind == eNoteEntryKind::kHidden;
}

// A name-only entry has a value as well, while a hidden one has a name but none.
bool HasValue(eNoteEntryKind kind) { return kind == eNoteEntryKind::kNameOnly || kind == eNoteEntryKind::kValue; }

}  // namespace

void PrintNoteJson(std::ostream& out, const std::string& text, const std::string* mission) {
    // "mission" is put in as null first because the object keeps insertion order: filling it later
    // leaves it ahead of "lines".
    OrderedJson line{{"kind", "note"}, {"text", text}, {"mission", nullptr}};
    if (mission != nullptr) line["mission"] = *mission;
    line["lines"] = OrderedJson::array({NoteHeadLine(text, mission)});
    WriteJsonLine(out, line);
}

void PrintNoteCacheFailureJson(std::ostream& out, const std::string& why) {
    WriteJsonLine(out, OrderedJson{{"kind", "cache"},
                                   {"built", false},
                                   {"why", why},
                                   {"lines", OrderedJson::array({NoteCacheFailureLine(why)})}});
}

void PrintNoteReadingJson(std::ostream& out, const NoteReading& reading) {
    for (std::size_t i = 0; i < reading.entries.size(); ++i) {
        const NoteEntryReading& entry = reading.entries[i];
        OrderedJson line{{"kind", "entry"},
                         {"entry", i + 1},
                         {"offset", entry.offset},
                         {"length", entry.raw.size()},
                         {"form", FormName(entry.kind)},
                         {"raw", entry.raw}};
        if (HasName(entry.kind)) line["name"] = entry.name;
        if (HasValue(entry.kind)) line["value"] = entry.value;
        // Entry indexes start at 0 inside and at 1 in the output, so shadowedBy 0 is a real entry
        // and prints as 1; a negative index means the entry is not overridden.
        if (entry.shadowedBy >= 0) line["ignoredFor"] = entry.shadowedBy + 1;
        if (!entry.scriptsRead.empty()) line["readAs"] = entry.scriptsRead;
        if (!entry.readBy.empty()) line["readBy"] = entry.readBy;
        line["lines"] = NoteEntryLines(reading, i);
        WriteJsonLine(out, line);
    }
    // Written even when the note has no entries or warnings.
    WriteJsonLine(
        out,
        OrderedJson{{"kind", "summary"}, {"warnings", reading.warnings.size()}, {"lines", NoteSummaryLines(reading)}});
    for (const NoteWarning& warning : reading.warnings) {
        OrderedJson line{{"kind", "warning"}, {"entry", warning.entry + 1}};
        // A warning whose index fits no entry is still written, without "offset" and "length";
        // index -1 would print as entry 0.
        if (warning.entry >= 0 && static_cast<std::size_t>(warning.entry) < reading.entries.size()) {
            const NoteEntryReading& entry = reading.entries[static_cast<std::size_t>(warning.entry)];
            line["offset"] = entry.offset;
            line["length"] = entry.raw.size();
        }
        line["markOffset"] = warning.markOffset;
        line["markLength"] = warning.markLength;
        line["text"] = warning.text;
        line["lines"] = OrderedJson::array({NoteWarningLine(warning)});
        WriteJsonLine(out, line);
    }
}

void PrintNoteLedgerJson(std::ostream& out, const sim::SimHost& host) {
    // The ledger's own fields come first, and "lines" is added at the end as in the other records.
    OrderedJson line = LedgerRecord(host);
    line["lines"] = NoteLedgerLines(host);
    WriteJsonLine(out, line);
}

void PrintNoteHintJson(std::ostream& out, NoteWording wording) {
    WriteJsonLine(out, OrderedJson{{"kind", "hint"}, {"lines", OrderedJson::array({NoteMissionHintLine(wording)})}});
}

}  // namespace brackle_sim
