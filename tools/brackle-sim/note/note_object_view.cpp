/*
 * Answers where a design-note parameter of an object comes from, as text lines or as JSON records.
 * An object is first resolved from a name or number; each wanted name is then walked through the
 * inheritance, printed step by step, and compared with what the module's cache returns. Both
 * output forms take their lookup lines from one helper, which opens a single library scope for the
 * whole request and closes it before the caller reads the host's ledger. A separate listing writes
 * out the world's objects with the text that selects each.
 */
#include "tools/brackle-sim/note/note_object_view.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "lib/notes/param_cache.h"
#include "sim/host.h"
#include "sim/object_model.h"
#include "tools/brackle-sim/common/display_quote.h"
#include "tools/brackle-sim/common/json_lines.h"
#include "tools/brackle-sim/common/library_scope.h"
#include "tools/brackle-sim/common/mission_error.h"
#include "tools/brackle-sim/common/version_line.h"
#include "tools/brackle-sim/note/note_declared.h"
#include "tools/brackle-sim/note/note_json.h"
#include "tools/brackle-sim/note/note_lookup.h"
#include "tools/brackle-sim/note/note_text.h"
#include "tools/brackle-sim/note/note_values.h"

namespace brackle_sim {

namespace {

// The object named or numbered by `text` in the world, or 0.
int FindObject(const sim::World& world, const std::string& text) {
    // A name wins over a number: with an object named "12", the text "12" finds that object even
    // if another has id 12.
    if (int named = sim::FindNamed(world, text)) return named;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12x" stops at "x" and an empty text converts nothing, so
    // both give 0. The range check comes before the casts to int below, which could otherwise
    // change the value.
    if (end == text.c_str() || *end != '\0' || number < INT32_MIN || number > INT32_MAX) return 0;
    return world.Find(static_cast<int>(number)) != nullptr ? static_cast<int>(number) : 0;
}

// A newline at the very end adds no empty last line, while blank lines in between are kept.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::istringstream in(text); std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Indentation shows an ancestor's level up to this depth; deeper steps keep
// that indentation and name their level, so a chain of thousands of
// ancestors prints in space linear in its length.
constexpr int kMaxShownIndent = 16;

// Two spaces per level plus two, so depth 3 gets 8 spaces; depth 20 is held at 34 and gets "[level
// 20] " after them. A nonzero `extra` is for a line below a step, which is indented further but
// does not repeat the level.
std::string StepIndent(int depth, int extra) {
    const int shown = depth < kMaxShownIndent ? depth : kMaxShownIndent;
    std::string indent(static_cast<size_t>(shown) * 2 + 2 + static_cast<size_t>(extra), ' ');
    if (depth > kMaxShownIndent && extra == 0) indent += "[level " + std::to_string(depth) + "] ";
    return indent;
}

// The lookup of `name` for `obj`, with the library already lent to `host`
// by `library`: the walk step by step, the result, the cache's answer when
// it disagrees, and what the readers read.
void PrintScopedLookup(std::ostream& out, sim::SimHost& host, const LibraryScope& library, int obj,
                       const std::string& name, Wording wording, const ScriptsInView* scripts) {
    const sim::World& world = host.world;
    const LookupTrace trace = TraceNoteLookup(world, obj, name);
    out << "Looking up " << QuoteForDisplay(name) << " for object " << ObjectLabel(&world, obj)
        << " (notes as the mission file sets them, before any event):\n";
    // Points into `trace.steps`, which is const here, so the pointer stays valid until the
    // function returns.
    const LookupStep* hider = nullptr;
    for (const LookupStep& step : trace.steps) {
        out << StepIndent(step.depth, 0) << ObjectLabel(&world, step.object) << " (" << step.relation << "): ";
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
                // Several branches can each end in a hiding mark; the first one met is the one the
                // result names.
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
            << ObjectLabel(&world, trace.supplier) << "\n";
        // A value ends the walk, so a mark recorded along with one was met earlier, and the value
        // was reached by another path.
        if (hider != nullptr) {
            out << "(The hiding mark of object " << ObjectLabel(&world, hider->object)
                << " ends only its own branch of the inheritance; the lookup went on with the next one.)\n";
        }
    } else if (hider != nullptr) {
        out << "Result: no value; hidden by entry " << hider->entry + 1 << " of object "
            << ObjectLabel(&world, hider->object) << " (readers give their default)\n";
    } else {
        out << "Result: no value (readers give their default)\n";
    }
    const char* cached = library.Cache()->Retrieve(obj, name);
    // The first test catches one side having a value and the other none; past it a non-null
    // `cached` implies that `trace.value` is set, so the dereference holds. The comparison is by
    // text, not by pointer. A mismatch only prints a warning: the lines below still use the walk's
    // value.
    if ((cached != nullptr) != trace.value.has_value() || (cached != nullptr && *trace.value != cached)) {
        out << "WARNING: the module's own cache answers "
            << (cached != nullptr ? QuoteForDisplay(cached) : std::string("no value"))
            << "; the walk above disagrees.\n";
    }
    if (!trace.value) return;
    // A mission is given, so the wording changes none of these words.
    const ValueReadings readings = ReadAsScripts(obj, name, true);
    out << "Read as " << DescribeReadings(*trace.value, readings, &world, true, wording) << "\n";
    if (scripts != nullptr) {
        const std::string readBy = ReadByLine(*scripts, name, *trace.value, readings, &world, true, wording);
        // The caption replaces the 8 characters of "read by ", so ReadByLine must start a
        // non-empty line with them: the cut goes by length and does not check the words.
        if (!readBy.empty()) out << "Read by its scripts: " << readBy.substr(std::string("read by ").size()) << "\n";
    }
    for (const ValueSurprise& surprise : ValueSurprises(*trace.value, readings, &world, true)) {
        if (scripts != nullptr && !SurpriseHolds(*scripts, name, surprise)) continue;
        out << "warning, " << surprise.text << "\n";
    }
}

// The lookups of one request: the names asked about (one, or every name
// `obj` can read), each lookup's lines, and, for every name, the head line.
struct Lookups {
    // `names[i]` belongs with `lines[i]`; the JSON output indexes both with one counter.
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> lines;  // one per name
    std::optional<std::string> head;              // without a name asked
};

Lookups LookUp(sim::SimHost& host, int obj, const std::optional<std::string>& name, Wording wording,
               const ScriptsInView* scripts) {
    Lookups lookups;
    // A name asked for is looked up even when no note holds it, which gives a "no value" result
    // instead of an empty list.
    lookups.names = name ? std::vector<std::string>{*name} : ReadableNames(host.world, obj);
    {
        // The block ends the scope here, so both callers consult the ledger only after it has
        // closed.
        const LibraryScope library(host);
        for (const std::string& one : lookups.names) {
            std::ostringstream text;
            PrintScopedLookup(text, host, library, obj, one, wording, scripts);
            lookups.lines.push_back(SplitLines(text.str()));
        }
    }
    if (name) return lookups;
    const std::size_t count = lookups.names.size();
    lookups.head = count == 0
                       ? "Object " + ObjectLabel(&host.world, obj) +
                             " has no names in its notes: no note on its inheritance path names any (readers give "
                             "their default)"
                       : "Object " + ObjectLabel(&host.world, obj) + " has " + std::to_string(count) +
                             (count == 1 ? " name" : " names") +
                             " in its own note and its ancestors' notes (first seen first), whether or not a"
                             " script reads them:";
    return lookups;
}

}  // namespace

int ReadMissionObject(sim::SimHost& host, const MissionReadFunction& readMission, const std::string& objectText) {
    const Mission mission = readMission(host);
    const int obj = FindObject(host.world, objectText);
    // FindObject answers 0 for no match, so the text "0" ends here too unless an object bears it
    // as a name.
    if (obj == 0) {
        throw MissionError("", "no object is named or numbered " + QuoteForDisplay(objectText)).InFile(mission.file);
    }
    return obj;
}

std::vector<std::string> ObjectLookupLines(sim::SimHost& host, int obj, const std::optional<std::string>& name,
                                           Wording wording, const ScriptsInView* scripts) {
    const Lookups lookups = LookUp(host, obj, name, wording, scripts);
    std::vector<std::string> lines;
    if (lookups.head) lines.push_back(*lookups.head);
    for (const std::vector<std::string>& lookup : lookups.lines) {
        // The blank line sets each lookup apart from the head or the lookup before it; a single
        // name asked for has no head and starts directly.
        if (lookups.head) lines.emplace_back();
        lines.insert(lines.end(), lookup.begin(), lookup.end());
    }
    // The readers, like the module, must give back all they took from the host.
    const std::vector<std::string> ledger = NoteLedgerLines(host);
    lines.insert(lines.end(), ledger.begin(), ledger.end());
    return lines;
}

void PrintObjectLookupJson(std::ostream& out, sim::SimHost& host, int obj, const std::optional<std::string>& name,
                           Wording wording, const ScriptsInView* scripts) {
    // The lookups finish before the first record is written, so an exception thrown in them leaves
    // `out` untouched.
    const Lookups lookups = LookUp(host, obj, name, wording, scripts);
    PrintVersionLine(out, true, "");
    if (lookups.head) {
        WriteJsonLine(
            out, OrderedJson{{"kind", "names"}, {"object", obj}, {"names", lookups.names}, {"text", *lookups.head}});
    }
    // When the object can read no names this writes nothing, and the output is the version line, a
    // "names" record with an empty list and the ledger record.
    for (std::size_t i = 0; i < lookups.names.size(); ++i) {
        WriteJsonLine(out, OrderedJson{{"kind", "lookup"}, {"name", lookups.names[i]}, {"lines", lookups.lines[i]}});
    }
    PrintNoteLedgerJson(out, host);
}

void PrintObjectsJson(std::ostream& out, const sim::World& world) {
    std::vector<int> ids;
    ids.reserve(world.objects.size());
    // Ids are copied out and sorted so that the output order does not depend on the container's;
    // `at` below cannot miss, since the ids come from that same container.
    for (const auto& entry : world.objects) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    for (const int id : ids) {
        const sim::WorldObject& object = world.objects.at(id);
        std::string label = ObjectLabel(&world, id);
        if (object.archetype != 0) label += ", archetype " + ObjectLabel(&world, object.archetype);
        // An object 5 named "Door" gets the value "Door"; a nameless object 7 gets "7", which
        // FindObject parses back to 7.
        WriteJsonLine(out, OrderedJson{{"kind", "object"},
                                       {"id", id},
                                       {"name", object.name},
                                       {"archetype", object.archetype},
                                       {"value", object.name.empty() ? std::to_string(id) : object.name},
                                       {"label", label}});
    }
}

}  // namespace brackle_sim
