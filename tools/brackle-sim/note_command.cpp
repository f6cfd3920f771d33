#include "tools/brackle-sim/note_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "tools/brackle-sim/common/json_lines.h"
#include "tools/brackle-sim/common/library_scope.h"
#include "lib/notes/param_cache.h"
#include "tools/brackle-sim/common/mission_error.h"
#include "tools/brackle-sim/mission/mission_reader.h"
#include "tools/brackle-sim/note/note_declared.h"
#include "tools/brackle-sim/note/note_json.h"
#include "tools/brackle-sim/note/note_lookup.h"
#include "tools/brackle-sim/note/note_text.h"
#include "tools/brackle-sim/note/note_values.h"
#include "tools/brackle-sim/common/exit_status.h"
#include "tools/brackle-sim/run/options.h"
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

void PrintLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) out << line << "\n";
}

// The readers, like the module, must give back all they took from the host.
void ReportUnbalancedLedger(std::ostream& out, const sim::SimHost& host) { PrintLines(out, NoteLedgerLines(host)); }

// A note file's bytes, all of them ("-": standard input). Throws
// NoteFileError with the reason when it cannot be read.
struct NoteFileError {
    std::string reason;
};

std::string ReadNoteFile(const std::string& file) {
    if (file == "-") {
        std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        if (std::cin.bad()) throw NoteFileError{"cannot read it"};
        return text;
    }
    std::error_code ignored;
    // A folder opens as an empty stream on some systems; say what it is.
    if (std::filesystem::is_directory(file, ignored)) throw NoteFileError{"a folder, not a note file"};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw NoteFileError{std::string("cannot open: ") + std::strerror(errno)};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw NoteFileError{"cannot read the file"};
    return text;
}

// The note on an object of its own (in the mission FILE's world when one
// is given), read by the grammar and by the scripts' typed readers.
int RunTextForm(const std::string& text, const std::string& file, bool json, std::ostream& out,
                NoteWording wording, const ModuleDeclarations* declarations) {
    MissionReadFunction read;
    if (!file.empty()) read = [&file](sim::SimHost& host) { return ReadMission(file, host); };
    ExplainNote(text, file, read, json, out, wording, declarations);
    return kExitSuccess;
}

// What the module at `path` declares, or null when it cannot be read (the
// note is then explained without declarations, as for a module that
// carries none).
std::optional<ModuleDeclarations> DeclarationsOf(const std::string& path) {
    ModuleDeclarations declarations;
    std::string ignored;
    if (!ReadModuleDeclarations(path, &declarations, &ignored)) return std::nullopt;
    return declarations;
}

void PrintScopedLookup(std::ostream& out, sim::SimHost& host, const LibraryScope& library, int obj,
                       const std::string& name);

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::istringstream in(text); std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every name OBJECT can read, each looked up as the one-name form looks it
// up, under one head line; one library scope serves them all, so the cost
// is one cache build and one walk per name. JSON: a "names" record, then
// one "lookup" record per name with the text form's lines.
void PrintAllLookups(std::ostream& out, sim::SimHost& host, int obj, bool json) {
    const std::vector<std::string> names = ReadableNames(host.world, obj);
    std::vector<std::vector<std::string>> lookups;
    {
        const LibraryScope library(host);
        for (const std::string& name : names) {
            std::ostringstream one;
            PrintScopedLookup(one, host, library, obj, name);
            lookups.push_back(SplitLines(one.str()));
        }
    }
    const std::string head =
        names.empty()
            ? "Object " + ObjectLabel(host.world, obj) +
                  " can read no names: no note on its inheritance path names any (readers give their default)"
            : "Object " + ObjectLabel(host.world, obj) + " can read " + std::to_string(names.size()) +
                  (names.size() == 1 ? " name" : " names") +
                  " (from its own note and its ancestors' notes, first seen first):";
    if (json) {
        PrintVersionLine(out, true, "");
        WriteJsonLine(out, OrderedJson{{"kind", "names"}, {"object", obj}, {"names", names}, {"text", head}});
        for (size_t i = 0; i < names.size(); ++i) {
            WriteJsonLine(out, OrderedJson{{"kind", "lookup"}, {"name", names[i]}, {"lines", lookups[i]}});
        }
        PrintNoteLedgerJson(out, host);
        return;
    }
    out << head << "\n";
    for (const std::vector<std::string>& lines : lookups) {
        out << "\n";
        PrintLines(out, lines);
    }
    ReportUnbalancedLedger(out, host);
}

// The classes the mission places on `obj`, in file order.
std::vector<std::string> ClassesPlacedOn(const Mission& mission, int obj) {
    std::vector<std::string> classes;
    for (const ScriptPlacement& placement : mission.scripts) {
        if (placement.objectId == obj) classes.push_back(mission.ClassOf(placement));
    }
    return classes;
}

// The object's own note read as the scripts the mission puts on it declare:
// a head line, then the note's entries, summary and warnings as the text
// form prints a note. Nothing when the object has no note of its own, or
// no script on it declares (its lookups above say all there is).
void PrintObjectNoteReading(std::ostream& out, sim::SimHost& host, const Mission& mission, int obj,
                            const ModuleDeclarations* declarations, bool json) {
    if (declarations == nullptr) return;
    const sim::WorldObject* object = host.world.Find(obj);
    if (object == nullptr) return;
    const auto note = object->properties.find(sim::kDesignNoteProperty);
    if (note == object->properties.end()) return;
    const std::vector<std::string> classes = ClassesPlacedOn(mission, obj);
    const ScriptsInView scripts = ClassesOf(*declarations, classes, "on object " + ObjectLabel(host.world, obj));
    if (scripts.declared.empty()) return;
    NoteReading reading = ReadNoteForDesigner(note->second.text);
    {
        const LibraryScope library(host);
        if (library.Cache() == nullptr) return;
        AddDeclaredReadings(reading, obj, scripts, &host.world, true, NoteWording::kCommandLine);
    }
    std::string names;
    for (const std::string& name : classes) names += (names.empty() ? "" : ", ") + name;
    const std::string head = "Its own note, read as its scripts (" + names + ") declare:";
    if (json) {
        WriteJsonLine(out, OrderedJson{{"kind", "object-note"}, {"object", obj}, {"lines", TextLines{head}}});
        PrintNoteReadingJson(out, reading);
        return;
    }
    out << "\n" << head << "\n";
    PrintNoteReading(out, reading);
}

int RunMissionForm(const std::string& file, const std::string& objectText, const std::optional<std::string>& name,
                   bool json, std::ostream& out, std::ostream& err, const ModuleDeclarations* declarations) {
    sim::SimHost host;
    const Mission mission = ReadMission(file, host);
    const int obj = FindObject(host.world, objectText);
    if (obj == 0) {
        err << "brackle-sim note: " << file << ": no object is named or numbered " << QuoteForDisplay(objectText)
            << "\n";
        return kExitBadInput;
    }
    if (!name) {
        PrintAllLookups(out, host, obj, json);
        PrintObjectNoteReading(out, host, mission, obj, declarations, json);
        return kExitSuccess;
    }
    if (json) {
        std::ostringstream one;
        PrintNoteLookup(one, host, obj, *name);
        PrintVersionLine(out, true, "");
        WriteJsonLine(out, OrderedJson{{"kind", "lookup"}, {"name", *name}, {"lines", SplitLines(one.str())}});
        PrintNoteLedgerJson(out, host);
        return kExitSuccess;
    }
    PrintNoteLookup(out, host, obj, *name);
    ReportUnbalancedLedger(out, host);
    return kExitSuccess;
}

}  // namespace

void ExplainNote(const std::string& text, const std::string& missionName, const MissionReadFunction& readMission,
                 bool json, std::ostream& out, NoteWording wording, const ModuleDeclarations* declarations) {
    sim::SimHost host;
    const bool missionGiven = static_cast<bool>(readMission);
    if (missionGiven) readMission(host);
    const int obj = UnusedObjectId(host.world);
    sim::PropertyValue note;
    note.type = kMT_String;
    note.text = text;
    host.world.Ensure(obj).properties[sim::kDesignNoteProperty] = note;

    NoteReading reading = ReadNoteForDesigner(text);
    std::string cacheFailure;
    {
        LibraryScope library(host);
        if (library.Cache() != nullptr) {
            if (declarations != nullptr) {
                AddDeclaredReadings(reading, obj, EveryClassOf(*declarations), &host.world, missionGiven, wording);
            } else {
                AddScriptReadings(reading, obj, &host.world, missionGiven, wording);
            }
        } else {
            cacheFailure = library.CacheFailure();
        }
    }
    const bool cacheBuilt = cacheFailure.empty();
    // What the classes the note was read against declare, so a designer sees
    // what they read (nothing for a module that carries no declarations).
    const std::vector<std::string> declared =
        declarations != nullptr && declarations->carried ? NoteDeclaredLines(*declarations) : std::vector<std::string>{};
    if (json) {
        PrintVersionLine(out, true, "");
        PrintNoteJson(out, text, missionGiven ? &missionName : nullptr);
        if (!cacheBuilt) PrintNoteCacheFailureJson(out, cacheFailure);
        PrintNoteReadingJson(out, reading);
        PrintNoteLedgerJson(out, host);
        if (!declared.empty()) WriteJsonLine(out, OrderedJson{{"kind", "declared"}, {"lines", declared}});
        if (!missionGiven) PrintNoteHintJson(out, wording);
        return;
    }
    out << NoteHeadLine(text, missionGiven ? &missionName : nullptr) << "\n";
    if (!cacheBuilt) out << NoteCacheFailureLine(cacheFailure) << "\n";
    PrintNoteReading(out, reading);
    ReportUnbalancedLedger(out, host);
    PrintLines(out, declared);
    if (!missionGiven) out << NoteMissionHintLine(wording) << "\n";
}

bool IsNoteCommand(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], "note") == 0; }

std::string NoteUsageText() {
    return "usage: brackle-sim note [--mission FILE] 'TEXT'\n"
           "       brackle-sim note [--mission FILE] --file NOTE-FILE   (- for standard input)\n"
           "       brackle-sim note --mission FILE --object OBJECT [NAME]\n"
           "       brackle-sim note --module PATH ...   (read as that module's classes declare)\n"
           "  Shows a design note's entries exactly as the module reads them, what the\n"
           "  scripts' readers make of each value, and warnings; or where OBJECT's\n"
           "  parameter NAME comes from in a mission (without NAME: every name OBJECT\n"
           "  can read, from its own note and its ancestors'). --file reads the note from a file,\n"
           "  every byte of it (a note of any size). --json before TEXT: the reading\n"
           "  as JSON lines (\"kind\" first), as the web page shows it. --wording page:\n"
           "  the web page's words, which name no option of this command.\n";
}

void PrintNoteReading(std::ostream& out, const NoteReading& reading) {
    for (size_t i = 0; i < reading.entries.size(); ++i) PrintLines(out, NoteEntryLines(reading, i));
    PrintLines(out, NoteSummaryLines(reading));
    for (const NoteWarning& warning : reading.warnings) out << NoteWarningLine(warning) << "\n";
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
    const LibraryScope library(host);
    PrintScopedLookup(out, host, library, obj, name);
}

namespace {

// PrintNoteLookup with the library already lent to `host` by `library`.
void PrintScopedLookup(std::ostream& out, sim::SimHost& host, const LibraryScope& library, int obj,
                       const std::string& name) {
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
    out << "Read as " << DescribeReadings(*trace.value, readings, &world, true, NoteWording::kCommandLine) << "\n";
    for (const ValueSurprise& surprise : ValueSurprises(*trace.value, readings, &world, true)) {
        out << "warning, " << surprise.text << "\n";
    }
}

}  // namespace

void PrintObjectsJson(std::ostream& out, const sim::World& world) {
    std::vector<int> ids;
    ids.reserve(world.objects.size());
    for (const auto& entry : world.objects) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    for (const int id : ids) {
        const sim::WorldObject& object = world.objects.at(id);
        std::string label = ObjectLabel(world, id);
        if (object.archetype != 0) label += ", archetype " + ObjectLabel(world, object.archetype);
        WriteJsonLine(out, OrderedJson{{"kind", "object"},
                                       {"id", id},
                                       {"name", object.name},
                                       {"archetype", object.archetype},
                                       {"value", object.name.empty() ? std::to_string(id) : object.name},
                                       {"label", label}});
    }
}

int RunNoteCommand(int argc, char** argv, std::ostream& out, std::ostream& err, const ModuleDeclarations* linked) {
    std::vector<std::string> args(argv + 2, argv + argc);
    // One argument is the note, whatever it looks like ("--x=1" too).
    const std::string besideProgram = DefaultModulePath(argc > 0 ? argv[0] : nullptr);
    if (args.size() == 1 && args[0] != "--help" && args[0] != "--mission") {
        const std::optional<ModuleDeclarations> declarations =
            linked != nullptr ? std::optional<ModuleDeclarations>(*linked) : DeclarationsOf(besideProgram);
        return RunTextForm(args[0], "", false, out, NoteWording::kCommandLine, declarations ? &*declarations : nullptr);
    }
    if (args.size() == 1 && args[0] == "--help") {
        out << NoteUsageText();
        return kExitSuccess;
    }
    std::string file, object, positional, noteFile, modulePath;
    bool haveFile = false, haveObject = false, havePositional = false, haveNoteFile = false, json = false;
    bool haveModule = false;
    bool haveWording = false;
    NoteWording wording = NoteWording::kCommandLine;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--mission" && i + 1 < args.size() && !haveFile) {
            file = args[++i];
            haveFile = true;
        } else if (args[i] == "--module" && i + 1 < args.size() && !haveModule && !args[i + 1].empty()) {
            modulePath = args[++i];
            haveModule = true;
        } else if (args[i] == "--object" && i + 1 < args.size() && !haveObject) {
            object = args[++i];
            haveObject = true;
        } else if (args[i] == "--file" && i + 1 < args.size() && !haveNoteFile) {
            noteFile = args[++i];
            haveNoteFile = true;
        } else if (args[i] == "--wording" && i + 1 < args.size() && !haveWording &&
                   (args[i + 1] == "page" || args[i + 1] == "command-line")) {
            wording = args[++i] == "page" ? NoteWording::kPage : NoteWording::kCommandLine;
            haveWording = true;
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
    // One note: the text on the command line or a file, never both; the
    // object form names a parameter, not a note.
    const bool oneNote = haveObject ? !haveNoteFile : havePositional != haveNoteFile;
    if (!oneNote || (haveFile && file.empty()) || (haveNoteFile && noteFile.empty()) ||
        (haveObject && (object.empty() || !haveFile || haveNoteFile)) || (haveWording && haveObject)) {
        err << "brackle-sim note: give one note text or --file NOTE-FILE (with --mission FILE to read it against a"
               " mission), or --mission FILE --object OBJECT [NAME]\n"
            << NoteUsageText();
        return kExitBadInput;
    }
    const std::optional<ModuleDeclarations> declarations =
        linked != nullptr && !haveModule ? std::optional<ModuleDeclarations>(*linked)
                                         : DeclarationsOf(haveModule ? modulePath : besideProgram);
    const ModuleDeclarations* declared = declarations ? &*declarations : nullptr;
    try {
        if (haveNoteFile) return RunTextForm(ReadNoteFile(noteFile), file, json, out, wording, declared);
        if (!haveObject) return RunTextForm(positional, file, json, out, wording, declared);
        return RunMissionForm(file, object, havePositional ? std::optional<std::string>(positional) : std::nullopt,
                              json, out, err, declared);
    } catch (const NoteFileError& failure) {
        err << "brackle-sim note: " << (noteFile == "-" ? "standard input" : noteFile) << ": " << failure.reason
            << "\n";
        return kExitBadInput;
    } catch (const MissionError& failure) {
        err << "brackle-sim note: " << failure.what() << "\n";
        return kExitBadInput;
    }
}

}  // namespace brackle_sim
