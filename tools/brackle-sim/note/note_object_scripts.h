// The object view's last part: an object's own note read as the scripts the
// mission puts on it declare (note_declared.h), after its lookups, so a
// designer sees which of its entries its scripts read, with which reader,
// and which none reads. The command line and the page both show these
// lines.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_OBJECT_SCRIPTS_H
#define BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_OBJECT_SCRIPTS_H

#include <string>
#include <utility>
#include <vector>

#include "tools/brackle-sim/common/mission.h"
#include "tools/brackle-sim/common/script_declarations.h"
#include "tools/brackle-sim/note/note_declared.h"

namespace sim {
class SimHost;
struct World;
}  // namespace sim

namespace brackle_sim {

// Which classes a mission places on which object, kept from the Mission
// (which does not outlive its reading in the object view).
struct MissionScripts {
    std::vector<std::pair<int, std::string>> placed;  // object, class; in file order

    // The classes on `obj`, in file order.
    std::vector<std::string> On(int obj) const;
};
MissionScripts ScriptsOfMission(const Mission& mission);

// The scripts on `obj` as the view reads its notes: "on object 5 \"Door\"".
// REQUIRES: `declarations` outlives the result.
ScriptsInView ScriptsOnObject(const sim::World& world, const ModuleDeclarations& declarations,
                              const std::vector<std::string>& classes, int obj);

// A blank line, a head line naming the scripts, then the note's entries,
// summary and warnings as the explainer prints a note; none when the
// object has no note of its own, or no script on it declares, or
// `declarations` is null. REQUIRES: `obj` is an object of `host`'s world;
// no LibraryScope is open on `host`.
std::vector<std::string> ObjectNoteReadingLines(sim::SimHost& host, const std::vector<std::string>& classes, int obj,
                                                const ModuleDeclarations* declarations);

}  // namespace brackle_sim

#endif
