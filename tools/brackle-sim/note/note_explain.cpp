#include "tools/brackle-sim/note/note_explain.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sim/host.h"
#include "sim/managers/property_manager.h"
#include "sim/object_model.h"
#include "tools/brackle-sim/common/library_scope.h"
#include "tools/brackle-sim/common/json_lines.h"
#include "tools/brackle-sim/common/version_line.h"
#include "tools/brackle-sim/note/note_declared.h"
#include "tools/brackle-sim/note/note_json.h"
#include "tools/brackle-sim/note/note_text.h"
#include "tools/brackle-sim/note/note_values.h"

namespace brackle_sim {

namespace {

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
    const std::vector<std::string> declared = declarations != nullptr && declarations->carried
                                                  ? NoteDeclaredLines(*declarations)
                                                  : std::vector<std::string>{};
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
    // The readers, like the module, must give back all they took from the host.
    PrintLines(out, NoteLedgerLines(host));
    PrintLines(out, declared);
    if (!missionGiven) out << NoteMissionHintLine(wording) << "\n";
}

void PrintNoteReading(std::ostream& out, const NoteReading& reading) {
    for (size_t i = 0; i < reading.entries.size(); ++i) PrintLines(out, NoteEntryLines(reading, i));
    PrintLines(out, NoteSummaryLines(reading));
    for (const NoteWarning& warning : reading.warnings) out << NoteWarningLine(warning) << "\n";
}

}  // namespace brackle_sim
