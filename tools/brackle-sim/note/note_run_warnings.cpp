/*
 * Collects the notes of the objects that carry scripts, groups them by note text and class list,
 * and reads each group once through its first object. The shared reading then becomes one record
 * for the whole group, dropped when it has no warnings. A map finds the group and a separate list
 * of keys fixes the output order. The library scope is opened only after grouping has found at
 * least one note to read.
 */
#include "tools/brackle-sim/note/note_run_warnings.h"

#include <map>
#include <utility>

#include "sim/host.h"
#include "sim/managers/property_manager.h"
#include "sim/object_model.h"
#include "tools/brackle-sim/common/display_quote.h"
#include "tools/brackle-sim/common/library_scope.h"
#include "tools/brackle-sim/note/note_declared.h"
#include "tools/brackle-sim/note/note_reading.h"
#include "tools/brackle-sim/note/note_text.h"

namespace brackle_sim {

namespace {

// The result is part of the grouping key as well as display text, so the same classes in another
// order make another group.
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

std::vector<MissionNoteWarnings> MissionNoteWarningsOf(sim::SimHost& host, const Mission& mission,
                                                       const ModuleDeclarations* declarations) {
    // Each object's classes, in file order; then objects grouped by note and classes.
    std::map<int, std::vector<std::string>> classesOf;
    for (const ScriptPlacement& placement : mission.scripts) {
        classesOf[placement.objectId].push_back(mission.ClassOf(placement));
    }
    // The map sorts by note text, so `order` keeps the sequence in which keys were first met.
    // Objects are visited by ascending id: if 5 and 9 share a key and 7 has its own, the groups
    // come out as {5, 9}, then {7}.
    std::map<std::pair<std::string, std::string>, std::vector<int>> groups;
    std::vector<std::pair<std::string, std::string>> order;
    for (const auto& [obj, classes] : classesOf) {
        const sim::WorldObject* object = host.world.Find(obj);
        if (object == nullptr) continue;
        const auto note = object->properties.find(sim::kDesignNoteProperty);
        if (note == object->properties.end()) continue;
        const auto key = std::make_pair(note->second.text, Joined(classes));
        auto& members = groups[key];
        // An empty list means operator[] has just created the group, so each key enters `order`
        // once; this test must stay before the push_back.
        if (members.empty()) order.push_back(key);
        members.push_back(obj);
    }
    std::vector<MissionNoteWarnings> result;
    if (order.empty()) return result;
    const LibraryScope library(host);
    // Without a cache the caller gets an empty result, the same as for a mission whose notes raise
    // no warnings.
    if (library.Cache() == nullptr) return result;
    const ModuleDeclarations none{};
    for (const auto& key : order) {
        const std::vector<int>& objects = groups[key];
        // Any member would give the same class list, since the list is in the key; the first has
        // the lowest id.
        const int first = objects.front();
        std::string where = "on object " + ObjectLabel(&host.world, first);
        if (objects.size() > 1) where = "on these objects";
        const ScriptsInView scripts =
            ClassesOf(declarations != nullptr ? *declarations : none, classesOf[first], where);
        NoteReading reading = ReadNoteForDesigner(key.first);
        AddDeclaredReadings(reading, first, scripts, &host.world, true, NoteWording::kCommandLine);
        if (reading.warnings.empty()) continue;
        MissionNoteWarnings group;
        group.objects = objects;
        group.note = key.first;
        // Counts the warnings without the head line, so `lines` ends up one longer: 2 warnings
        // give 3 lines.
        group.warnings = reading.warnings.size();
        std::string labels;
        for (int obj : objects) labels += (labels.empty() ? "" : ", ") + ObjectLabel(&host.world, obj);
        group.lines.push_back(std::string(objects.size() == 1 ? "note of object " : "note of objects ") + labels +
                              " (" + key.second + ") " + QuoteForDisplay(key.first) + ": " +
                              std::to_string(reading.warnings.size()) +
                              (reading.warnings.size() == 1 ? " warning" : " warnings"));
        for (const NoteWarning& warning : reading.warnings) group.lines.push_back(NoteWarningLine(warning));
        result.push_back(std::move(group));
    }
    return result;
}

}  // namespace brackle_sim
