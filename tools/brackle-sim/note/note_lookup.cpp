#include "tools/brackle-sim/note/note_lookup.h"

#include <set>
#include <string_view>
#include <vector>

#include "host/engine_text.h"
#include "tools/brackle-sim/note/note_reading.h"
#include "sim/object_model.h"

namespace brackle_sim {

namespace {

const std::string* OwnNote(const sim::World& world, int obj) {
    const sim::WorldObject* object = world.Find(obj);
    if (object == nullptr) return nullptr;
    auto found = object->properties.find("DesignNote");
    return found != object->properties.end() ? &found->second.text : nullptr;
}

std::string RelationTo(const sim::World& world, int ancestor, int child) {
    const sim::WorldObject* object = world.Find(child);
    const bool isArchetype = object != nullptr && object->archetype == ancestor;
    return std::string(isArchetype ? "archetype of " : "metaproperty of ") + std::to_string(child);
}

// True for an entry that a lookup of its name stops at: one that gives or
// hides a value, not one an earlier entry of the same name shadows.
bool DecidesItsName(const NoteEntryReading& entry) {
    const bool named = entry.kind == eNoteEntryKind::kNameOnly || entry.kind == eNoteEntryKind::kValue ||
                       entry.kind == eNoteEntryKind::kHidden;
    return named && entry.shadowedBy < 0;
}

// The entry that decides `name` in a note: the first of that name, or -1.
int DecidingEntry(const NoteReading& reading, const std::string& name) {
    for (size_t i = 0; i < reading.entries.size(); ++i) {
        const NoteEntryReading& entry = reading.entries[i];
        if (DecidesItsName(entry) && EqualNoCase(entry.name, name)) return static_cast<int>(i);
    }
    return -1;
}

// One object's step: what its own note says about `name`.
LookupStep StepAt(const sim::World& world, int obj, int depth, std::string relation, const std::string& name) {
    LookupStep step;
    step.object = obj;
    step.depth = depth;
    step.relation = std::move(relation);
    if (const std::string* note = OwnNote(world, obj)) {
        const NoteReading reading = ReadNoteForDesigner(*note);
        for (const NoteWarning& warning : reading.warnings) {
            step.noteWarnings.push_back("entry " + std::to_string(warning.entry + 1) + ": " + warning.text);
        }
        step.entry = DecidingEntry(reading, name);
        step.outcome = LookupOutcome::kNoEntry;
        if (step.entry >= 0) {
            const NoteEntryReading& entry = reading.entries[static_cast<size_t>(step.entry)];
            step.entryText = entry.raw;
            step.outcome = entry.kind == eNoteEntryKind::kHidden ? LookupOutcome::kHidden : LookupOutcome::kValue;
            step.value = entry.value;
        }
    }
    return step;
}

// The cache's lookup over the world's one walk of the inheritance: each
// step recorded in the cache's order, a value ending the walk and a hiding
// mark its own branch (the visitor's answers).
void Walk(const sim::World& world, int obj, const std::string& name, LookupTrace& trace) {
    sim::WalkInheritance(world, obj, [&](const sim::AncestorVisit& each) {
        std::string relation =
            each.depth == 0 ? std::string("the object asked about") : RelationTo(world, each.object, each.child);
        trace.steps.push_back(StepAt(world, each.object, each.depth, std::move(relation), name));
        const LookupStep& step = trace.steps.back();
        if (step.outcome == LookupOutcome::kValue) {
            trace.value = step.value;
            trace.supplier = each.object;
            return sim::AncestorAnswer::kStop;
        }
        return step.outcome == LookupOutcome::kHidden ? sim::AncestorAnswer::kSkipItsAncestors
                                                      : sim::AncestorAnswer::kDescend;
    });
}

}  // namespace

std::vector<std::string> ReadableNames(const sim::World& world, int obj) {
    std::vector<std::string> names;
    if (world.Find(obj) == nullptr) return names;
    std::set<std::string, stringless_nocase> seen;
    for (const int each : sim::SelfAndAllAncestors(world, obj)) {
        const std::string* note = OwnNote(world, each);
        if (note == nullptr) continue;
        for (const NoteEntryReading& entry : ReadNoteForDesigner(*note).entries) {
            if (DecidesItsName(entry) && seen.insert(entry.name).second) names.push_back(entry.name);
        }
    }
    return names;
}

LookupTrace TraceNoteLookup(const sim::World& world, int obj, const std::string& name) {
    LookupTrace trace;
    Walk(world, obj, name, trace);
    return trace;
}

}  // namespace brackle_sim
