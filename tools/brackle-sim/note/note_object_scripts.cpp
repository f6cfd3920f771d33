/*
 * Turns an object's own note into display lines that say how the scripts placed on that object
 * read it. A mission's placements are first copied into object and class pairs, which are filtered
 * by object to get one object's classes. Those classes, matched with the module's declarations,
 * then annotate the note's reading. Text is produced only once the library scope has closed, from
 * the finished reading.
 */
#include "tools/brackle-sim/note/note_object_scripts.h"

#include "sim/host.h"
#include "sim/managers/property_manager.h"
#include "sim/object_model.h"
#include "tools/brackle-sim/common/display_quote.h"
#include "tools/brackle-sim/common/library_scope.h"
#include "tools/brackle-sim/note/note_declared.h"
#include "tools/brackle-sim/note/note_reading.h"
#include "tools/brackle-sim/note/note_text.h"

namespace brackle_sim {

// Scans the whole list, so an object without scripts yields an empty list and a class placed twice
// on the object appears twice.
std::vector<std::string> MissionScripts::On(int obj) const {
    std::vector<std::string> classes;
    for (const auto& [object, className] : placed) {
        if (object == obj) classes.push_back(className);
    }
    return classes;
}

MissionScripts ScriptsOfMission(const Mission& mission) {
    MissionScripts scripts;
    for (const ScriptPlacement& placement : mission.scripts) {
        scripts.placed.emplace_back(placement.objectId, mission.ClassOf(placement));
    }
    return scripts;
}

ScriptsInView ScriptsOnObject(const sim::World& world, const ModuleDeclarations& declarations,
                              const std::vector<std::string>& classes, int obj) {
    return ClassesOf(declarations, classes, "on object " + ObjectLabel(&world, obj));
}

std::vector<std::string> ObjectNoteReadingLines(sim::SimHost& host, const std::vector<std::string>& classes, int obj,
                                                const ModuleDeclarations* declarations) {
    if (declarations == nullptr) return {};
    const sim::WorldObject* object = host.world.Find(obj);
    if (object == nullptr) return {};
    const auto note = object->properties.find(sim::kDesignNoteProperty);
    if (note == object->properties.end()) return {};
    const ScriptsInView scripts = ScriptsOnObject(host.world, *declarations, classes, obj);
    // With no declaring script there is nothing to add to the plain note, so this returns before
    // the library scope opens.
    if (scripts.declared.empty()) return {};
    NoteReading reading = ReadNoteForDesigner(note->second.text);
    {
        // The inner block ends the scope before the lines are built. A library without a cache
        // gives no lines at all, not a partial reading.
        const LibraryScope library(host);
        if (library.Cache() == nullptr) return {};
        AddDeclaredReadings(reading, obj, scripts, &host.world, true, NoteWording::kCommandLine);
    }
    std::string names;
    for (const std::string& name : classes) names += (names.empty() ? "" : ", ") + name;
    std::vector<std::string> lines{"", "Its own note, read as its scripts (" + names + ") declare:"};
    for (size_t i = 0; i < reading.entries.size(); ++i) {
        for (std::string& line : NoteEntryLines(reading, i)) lines.push_back(std::move(line));
    }
    for (std::string& line : NoteSummaryLines(reading)) lines.push_back(std::move(line));
    for (const NoteWarning& warning : reading.warnings) lines.push_back(NoteWarningLine(warning));
    return lines;
}

}  // namespace brackle_sim
