#include "note_command.h"

#include <cstring>
#include <exception>
#include <ostream>
#include <stdexcept>

#include "host/host_globals.h"
#include "lib/param_cache.h"
#include "mission_error.h"
#include "sim/host.h"
#include "sim/object_model.h"

namespace brackle_sim {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitBadInput = 2;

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
            out << "empty";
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
}

// The object named or numbered by `text` in the world, or 0.
int FindObject(const sim::World& world, const std::string& text) {
    if (int named = sim::FindNamed(world, text)) return named;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || number < INT32_MIN || number > INT32_MAX) return 0;
    return world.Find(static_cast<int>(number)) != nullptr ? static_cast<int>(number) : 0;
}

// What the module's own cache answers, on this host; nullopt with a reason
// in *why when the cache cannot be built (the mission's faults).
std::optional<std::string> CacheAnswer(sim::SimHost& host, int obj, const std::string& name, bool* built,
                                       std::string* why) {
    IScriptMan* savedManager = g_pScriptManager;
    IMalloc* savedMalloc = g_pMalloc;
    g_pScriptManager = host.ScriptManager();
    g_pMalloc = host.Malloc();
    std::optional<std::string> answer;
    *built = false;
    try {
        cParamCache cache(host.ScriptManager());
        *built = true;
        if (const char* value = cache.Retrieve(obj, name)) answer = value;
    } catch (const std::exception& failure) {
        *why = failure.what();
    }
    g_pScriptManager = savedManager;
    g_pMalloc = savedMalloc;
    return answer;
}

int RunTextForm(const std::string& text, std::ostream& out) {
    out << "Note " << QuoteForDisplay(text) << " as the module reads it:\n";
    PrintNoteReading(out, ReadNoteForDesigner(text));
    return kExitDone;
}

int RunMissionForm(const std::string& file, const std::string& objectText, const std::string& name,
                   std::ostream& out, std::ostream& err) {
    sim::SimHost host;
    LoadMissionWorld(file, host);
    const int obj = FindObject(host.world, objectText);
    if (obj == 0) {
        err << "brackle-sim note: " << file << ": no object is named or numbered " << QuoteForDisplay(objectText)
            << "\n";
        return kExitBadInput;
    }
    PrintNoteLookup(out, host, obj, name);
    return kExitDone;
}

}  // namespace

bool IsNoteCommand(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], "note") == 0; }

std::string NoteUsageText() {
    return "usage: brackle-sim note 'TEXT'\n"
           "       brackle-sim note --mission FILE --object OBJECT NAME\n"
           "  Shows a design note's entries exactly as the module reads them, with\n"
           "  warnings; or where OBJECT's parameter NAME comes from in a mission.\n";
}

void PrintNoteReading(std::ostream& out, const NoteReading& reading) {
    // Empty entries (";;", a trailing ";") mean nothing; they keep their numbers.
    size_t shown = 0;
    for (size_t i = 0; i < reading.entries.size(); ++i) {
        if (reading.entries[i].kind == eNoteEntryKind::kIgnoredEmpty) continue;
        PrintEntry(out, reading, i);
        ++shown;
    }
    if (shown == 0) out << "  no entries\n";
    if (reading.warnings.empty()) {
        out << "No warnings.\n";
        return;
    }
    out << reading.warnings.size() << (reading.warnings.size() == 1 ? " warning:\n" : " warnings:\n");
    for (const NoteWarning& warning : reading.warnings) {
        out << "  entry " << warning.entry + 1 << ": " << warning.text << "\n";
    }
}

void PrintNoteLookup(std::ostream& out, sim::SimHost& host, int obj, const std::string& name) {
    const sim::World& world = host.world;
    const LookupTrace trace = TraceNoteLookup(world, obj, name);
    out << "Looking up " << QuoteForDisplay(name) << " for object " << ObjectLabel(world, obj)
        << " (notes as the mission file sets them, before any event):\n";
    const LookupStep* hider = nullptr;
    for (const LookupStep& step : trace.steps) {
        out << "  " << std::string(static_cast<size_t>(step.depth) * 2, ' ') << ObjectLabel(world, step.object)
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
            out << "  " << std::string(static_cast<size_t>(step.depth) * 2 + 2, ' ') << "warning, " << warning << "\n";
        }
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

    bool built = false;
    std::string why;
    const std::optional<std::string> cached = CacheAnswer(host, obj, name, &built, &why);
    if (!built) {
        out << "(The module's cache could not be built on this mission's host: " << why << ".)\n";
    } else if (cached != trace.value) {
        out << "WARNING: the module's own cache answers "
            << (cached ? QuoteForDisplay(*cached) : std::string("no value")) << "; the walk above disagrees.\n";
    }
}

int RunNoteCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args(argv + 2, argv + argc);
    if (args.size() == 1 && args[0] != "--help" && args[0] != "--mission") return RunTextForm(args[0], out);
    if (args.size() == 1 && args[0] == "--help") {
        out << NoteUsageText();
        return kExitDone;
    }
    std::string file, object, name;
    bool haveName = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--mission" && i + 1 < args.size()) {
            file = args[++i];
        } else if (args[i] == "--object" && i + 1 < args.size()) {
            object = args[++i];
        } else if (!haveName && args[i].rfind("--", 0) != 0) {
            name = args[i];
            haveName = true;
        } else {
            err << "brackle-sim note: unexpected argument " << QuoteForDisplay(args[i]) << "\n" << NoteUsageText();
            return kExitBadInput;
        }
    }
    if (file.empty() || object.empty() || !haveName) {
        err << "brackle-sim note: give either one note text, or --mission FILE --object OBJECT NAME\n"
            << NoteUsageText();
        return kExitBadInput;
    }
    try {
        return RunMissionForm(file, object, name, out, err);
    } catch (const MissionError& failure) {
        err << "brackle-sim note: " << failure.what() << "\n";
        return kExitBadInput;
    }
}

}  // namespace brackle_sim
