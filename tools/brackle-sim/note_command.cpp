#include "tools/brackle-sim/note_command.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <ostream>
#include <stdexcept>

#include "tools/brackle-sim/common/library_scope.h"
#include "lib/notes/param_cache.h"
#include "tools/brackle-sim/common/mission_error.h"
#include "tools/brackle-sim/mission/mission_reader.h"
#include "tools/brackle-sim/note/note_json.h"
#include "tools/brackle-sim/note/note_values.h"
#include "tools/brackle-sim/common/exit_status.h"
#include "tools/brackle-sim/run_command.h"
#include "sim/host.h"
#include "sim/object_model.h"
#include "sim/managers/property_manager.h"

namespace brackle_sim {

namespace {


std::string ObjectLabel(const sim::World& world, int obj) {
    const sim::WorldObject* object = world.Find(obj);
    std::string label = std::to_string(obj);
    if (object != nullptr && !object->name.empty()) label += " " + QuoteForDisplay(object->name);
    return label;
}

void PrintEntry(std::ostream& out, const NoteReading& reading, size_t index) {
    const NoteEntryReading& entry = reading.entries[index];
    out << "  entry " << index + 1 << ": ";
    switch (entry.kind) {
        case eNoteEntryKind::kIgnoredEmpty:
            out << "empty, ignored";
            break;
        case eNoteEntryKind::kIgnoredNoName:
            out << QuoteForDisplay(entry.raw) << ": no name, ignored";
            break;
        case eNoteEntryKind::kNameOnly:
            out << QuoteForDisplay(entry.name) << " -> " << QuoteForDisplay(entry.value)
                << " (no \"=\": present with an empty value)";
            break;
        case eNoteEntryKind::kValue:
            out << QuoteForDisplay(entry.name) << " -> " << QuoteForDisplay(entry.value);
            break;
        case eNoteEntryKind::kHidden:
            out << QuoteForDisplay(entry.name)
                << " hidden (hiding mark: a lookup that reaches this object stops here without a value)";
            break;
    }
    if (entry.shadowedBy >= 0) out << "  [ignored: entry " << entry.shadowedBy + 1 << " has this name]";
    out << "\n";
    if (!entry.scriptsRead.empty()) out << "      read as " << entry.scriptsRead << "\n";
}

// The object named or numbered by `text` in the world, or 0.
int FindObject(const sim::World& world, const std::string& text) {
    if (int named = sim::FindNamed(world, text)) return named;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || number < INT32_MIN || number > INT32_MAX) return 0;
    return world.Find(static_cast<int>(number)) != nullptr ? static_cast<int>(number) : 0;
}

// A positive id that no object of `world` has, for a note tried out on an
// object of its own: above every id in use, or else the first free one.
int UnusedObjectId(const sim::World& world) {
    int highest = 0;
    for (const auto& entry : world.objects) highest = std::max(highest, entry.first);
    if (highest < INT32_MAX) return highest + 1;
    int id = 1;
    while (world.Find(id) != nullptr) ++id;
    return id;
}

// The readers, like the module, must give back all they took from the host.
void ReportUnbalancedLedger(std::ostream& out, const sim::SimHost& host) {
    if (host.ledger.Balanced()) return;
    out << "WARNING: the module's readers did not give back everything they took from the host:\n"
        << host.ledger.Report();
}

// The note on an object of its own (in the mission FILE's world when one
// is given), read by the grammar and by the scripts' typed readers.
int RunTextForm(const std::string& text, const std::string& file, bool json, std::ostream& out) {
    MissionReadFunction read;
    if (!file.empty()) read = [&file](sim::SimHost& host) { return ReadMission(file, host); };
    ExplainNote(text, file, read, json, out);
    return kExitSuccess;
}

int RunMissionForm(const std::string& file, const std::string& objectText, const std::string& name,
                   std::ostream& out, std::ostream& err) {
    sim::SimHost host;
    ReadMission(file, host);
    const int obj = FindObject(host.world, objectText);
    if (obj == 0) {
        err << "brackle-sim note: " << file << ": no object is named or numbered " << QuoteForDisplay(objectText)
            << "\n";
        return kExitBadInput;
    }
    PrintNoteLookup(out, host, obj, name);
    ReportUnbalancedLedger(out, host);
    return kExitSuccess;
}

}  // namespace

void ExplainNote(const std::string& text, const std::string& missionName, const MissionReadFunction& readMission,
                 bool json, std::ostream& out) {
    sim::SimHost host;
    const bool missionGiven = static_cast<bool>(readMission);
    if (missionGiven) readMission(host);
    const int obj = UnusedObjectId(host.world);
    sim::PropertyValue note;
    note.type = kMT_String;
    note.text = text;
    host.world.Ensure(obj).properties[sim::kDesignNoteProperty] = note;

    if (json) {
        PrintVersionLine(out, true, "");
        PrintNoteJson(out, text, missionGiven ? &missionName : nullptr);
    } else {
        out << "Note " << QuoteForDisplay(text) << " as the module reads it";
        if (missionGiven) out << " (on a new object in " << missionName << ")";
        out << ":\n";
    }
    NoteReading reading = ReadNoteForDesigner(text);
    {
        LibraryScope library(host);
        if (library.Cache() != nullptr) {
            AddScriptReadings(reading, obj, &host.world, missionGiven);
        } else if (json) {
            PrintNoteCacheFailureJson(out, library.CacheFailure());
        } else {
            out << "(The module's cache could not be built on this mission's host: " << library.CacheFailure()
                << "; every reader gives the script's default.)\n";
        }
    }
    if (json) {
        PrintNoteReadingJson(out, reading);
        PrintNoteLedgerJson(out, host);
        return;
    }
    PrintNoteReading(out, reading);
    ReportUnbalancedLedger(out, host);
    if (!missionGiven) {
        out << "(Give --mission FILE to read \"$\" quest variables and object names against a mission.)\n";
    }
}

bool IsNoteCommand(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], "note") == 0; }

std::string NoteUsageText() {
    return "usage: brackle-sim note [--mission FILE] 'TEXT'\n"
           "       brackle-sim note --mission FILE --object OBJECT NAME\n"
           "  Shows a design note's entries exactly as the module reads them, what the\n"
           "  scripts' readers make of each value, and warnings; or where OBJECT's\n"
           "  parameter NAME comes from in a mission. --json before TEXT: the reading\n"
           "  as JSON lines (\"kind\" first), as the web page shows it.\n";
}

void PrintNoteReading(std::ostream& out, const NoteReading& reading) {
    // A note of empty entries only (blank, or nothing but ";") has nothing to list.
    const bool anyEntry = std::any_of(reading.entries.begin(), reading.entries.end(), [](const NoteEntryReading& e) {
        return e.kind != eNoteEntryKind::kIgnoredEmpty;
    });
    for (size_t i = 0; anyEntry && i < reading.entries.size(); ++i) PrintEntry(out, reading, i);
    if (!anyEntry) out << "  no entries\n";
    if (reading.warnings.empty()) {
        out << "No warnings.\n";
        return;
    }
    out << reading.warnings.size() << (reading.warnings.size() == 1 ? " warning:\n" : " warnings:\n");
    for (const NoteWarning& warning : reading.warnings) {
        out << "  entry " << warning.entry + 1 << ": " << warning.text << "\n";
    }
}

// Indentation shows an ancestor's level up to this depth; deeper steps keep
// that indentation and name their level, so a chain of thousands of
// ancestors prints in space linear in its length.
namespace {

constexpr int kMaxShownIndent = 16;

std::string StepIndent(int depth, int extra) {
    const int shown = depth < kMaxShownIndent ? depth : kMaxShownIndent;
    std::string indent(static_cast<size_t>(shown) * 2 + 2 + static_cast<size_t>(extra), ' ');
    if (depth > kMaxShownIndent && extra == 0) indent += "[level " + std::to_string(depth) + "] ";
    return indent;
}

}  // namespace

void PrintNoteLookup(std::ostream& out, sim::SimHost& host, int obj, const std::string& name) {
    const sim::World& world = host.world;
    const LookupTrace trace = TraceNoteLookup(world, obj, name);
    out << "Looking up " << QuoteForDisplay(name) << " for object " << ObjectLabel(world, obj)
        << " (notes as the mission file sets them, before any event):\n";
    const LookupStep* hider = nullptr;
    for (const LookupStep& step : trace.steps) {
        out << StepIndent(step.depth, 0) << ObjectLabel(world, step.object)
            << " (" << step.relation << "): ";
        switch (step.outcome) {
            case LookupOutcome::kNoOwnNote:
                out << "no note of its own";
                break;
            case LookupOutcome::kNoEntry:
                out << "its note has no entry of that name";
                break;
            case LookupOutcome::kValue:
                out << "entry " << step.entry + 1 << " " << QuoteForDisplay(step.entryText) << " gives "
                    << QuoteForDisplay(step.value);
                break;
            case LookupOutcome::kHidden:
                out << "entry " << step.entry + 1 << " " << QuoteForDisplay(step.entryText)
                    << " hides it: nothing above this object is asked";
                if (hider == nullptr) hider = &step;
                break;
        }
        out << "\n";
        for (const std::string& warning : step.noteWarnings) {
            out << StepIndent(step.depth, 2) << "warning, " << warning << "\n";
        }
    }
    const LibraryScope library(host);
    if (library.Cache() == nullptr) {
        // The walk above is what the note says; without a cache the readers never look.
        out << "Result: the readers give their default: the module's cache could not be built on this mission's"
               " host ("
            << library.CacheFailure() << ")";
        if (trace.value) out << "; with a cache the result would be " << QuoteForDisplay(*trace.value);
        out << "\n";
        return;
    }
    if (trace.value) {
        out << "Result: " << QuoteForDisplay(*trace.value) << ", supplied by object "
            << ObjectLabel(world, trace.supplier) << "\n";
        if (hider != nullptr) {
            out << "(The hiding mark of object " << ObjectLabel(world, hider->object)
                << " ends only its own branch of the inheritance; the lookup went on with the next one.)\n";
        }
    } else if (hider != nullptr) {
        out << "Result: no value; hidden by entry " << hider->entry + 1 << " of object "
            << ObjectLabel(world, hider->object) << " (readers give their default)\n";
    } else {
        out << "Result: no value (readers give their default)\n";
    }
    const char* cached = library.Cache()->Retrieve(obj, name);
    if ((cached != nullptr) != trace.value.has_value() || (cached != nullptr && *trace.value != cached)) {
        out << "WARNING: the module's own cache answers "
            << (cached != nullptr ? QuoteForDisplay(cached) : std::string("no value"))
            << "; the walk above disagrees.\n";
    }
    if (!trace.value) return;
    const ValueReadings readings = ReadAsScripts(obj, name, true);
    out << "Read as " << DescribeReadings(*trace.value, readings, &world, true) << "\n";
    for (const std::string& surprise : ValueSurprises(*trace.value, readings, &world, true)) {
        out << "warning, " << surprise << "\n";
    }
}

int RunNoteCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args(argv + 2, argv + argc);
    // One argument is the note, whatever it looks like ("--x=1" too).
    if (args.size() == 1 && args[0] != "--help" && args[0] != "--mission") return RunTextForm(args[0], "", false, out);
    if (args.size() == 1 && args[0] == "--help") {
        out << NoteUsageText();
        return kExitSuccess;
    }
    std::string file, object, positional;
    bool haveFile = false, haveObject = false, havePositional = false, json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--mission" && i + 1 < args.size() && !haveFile) {
            file = args[++i];
            haveFile = true;
        } else if (args[i] == "--object" && i + 1 < args.size() && !haveObject) {
            object = args[++i];
            haveObject = true;
        } else if (args[i] == "--json" && !json) {
            json = true;
        } else if (!havePositional && args[i].rfind("--", 0) != 0) {
            positional = args[i];
            havePositional = true;
        } else {
            err << "brackle-sim note: unexpected argument " << QuoteForDisplay(args[i]) << "\n" << NoteUsageText();
            return kExitBadInput;
        }
    }
    if (!havePositional || (haveFile && file.empty()) || (haveObject && (object.empty() || !haveFile)) ||
        (json && haveObject)) {
        err << "brackle-sim note: give one note text (with --mission FILE to read it against a mission),"
               " or --mission FILE --object OBJECT NAME\n"
            << NoteUsageText();
        return kExitBadInput;
    }
    try {
        if (!haveObject) return RunTextForm(positional, file, json, out);
        return RunMissionForm(file, object, positional, out, err);
    } catch (const MissionError& failure) {
        err << "brackle-sim note: " << failure.what() << "\n";
        return kExitBadInput;
    }
}

}  // namespace brackle_sim
