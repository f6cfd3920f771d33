// The object view: where an object's design-note parameters come from in
// a mission, as "brackle-sim note --mission FILE --object OBJECT [NAME]"
// prints it and the page's object view shows it (both call these, so the
// two cannot differ), and the mission's objects for the page's picker.
// Each lookup is walked over the simulated world step by step
// (note_lookup.h) and checked against the module's own parameter cache.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_OBJECT_VIEW_H
#define BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_OBJECT_VIEW_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/brackle-sim/common/mission.h"
#include "tools/brackle-sim/common/wording.h"

namespace sim {
class SimHost;
struct World;
}  // namespace sim

namespace brackle_sim {

struct ScriptsInView;

// Reads the mission with `readMission` into `host` and returns the object
// `objectText` names in it: the object of that name, else of that id.
// Throws MissionError when the mission cannot be read, or when no object
// is named or numbered so ("FILE: no object is named or numbered "X"").
int ReadMissionObject(sim::SimHost& host, const MissionReadFunction& readMission, const std::string& objectText);

// The text form, line by line: how the module finds `name` for `obj`
// (which object on the inheritance path supplied it, or which hiding mark
// hid it) and what the readers read; without `name`, a head line and the
// lookup of every name `obj` can read, one library scope serving them all
// (one cache build, one walk per name); then what the ledger says when the
// readers left it unbalanced. REQUIRES: `obj` is an object of `host`'s
// world; no LibraryScope is open on `host`.
// `scripts` (may be null): the scripts on `obj` and what they declare
// (note_declared.h); each value is then also shown as they read it, and its
// warnings kept to what holds for their readers (SurpriseHolds).
std::vector<std::string> ObjectLookupLines(sim::SimHost& host, int obj, const std::optional<std::string>& name,
                                           Wording wording, const ScriptsInView* scripts = nullptr);

// The same as JSON lines: the version line; without `name`, a "names"
// record {"kind":"names","object":ID,"names":[...],"text":HEAD}; one
// {"kind":"lookup","name":N,"lines":[...]} per name with the text form's
// lines; the ledger record. REQUIRES: as ObjectLookupLines.
void PrintObjectLookupJson(std::ostream& out, sim::SimHost& host, int obj, const std::optional<std::string>& name,
                           Wording wording, const ScriptsInView* scripts = nullptr);

// The objects of `world`, for a picker of the object to look up: one JSON
// line each, in order of id,
//   {"kind":"object","id":ID,"name":N,"archetype":A,"value":V,"label":L}
// with archetype 0 for none, V the text the lookup's OBJECT takes for it
// (its name, or its id when it has none) and L how the lookup names it,
// with its archetype.
void PrintObjectsJson(std::ostream& out, const sim::World& world);

}  // namespace brackle_sim

#endif
