// Where a design-note parameter of an object comes from: the lookup the
// module's parameter cache makes (own note first, then depth first through
// the objects it inherits from, a hiding mark ending only its own branch),
// walked over the simulated world step by step so each step can be shown.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_LOOKUP_H
#define BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_LOOKUP_H

#include <optional>
#include <string>
#include <vector>

#include "sim/world.h"

namespace brackle_sim {

enum class LookupOutcome {
    kNoOwnNote,  // the object has no note of its own: its ancestors are asked
    kNoEntry,    // its note has no entry of that name: its ancestors are asked
    kValue,      // its note gives the value: the lookup ends
    kHidden,     // its note hides the name: this branch ends, the next ancestor of the asker is asked
};

struct LookupStep {
    int object = 0;
    int depth = 0;         // 0 for the object asked about
    std::string relation;  // "the object asked about", "metaproperty of 5", "archetype of 5"
    LookupOutcome outcome = LookupOutcome::kNoOwnNote;
    int entry = -1;                         // 0-based index of the deciding entry in the note
    std::string entryText;                  // that entry as written
    std::string value;                      // for kValue
    std::vector<std::string> noteWarnings;  // what looks like a mistake in this object's note
};

struct LookupTrace {
    std::vector<LookupStep> steps;  // in the order the module visits them
    std::optional<std::string> value;
    int supplier = 0;  // the object whose note gave the value
};

LookupTrace TraceNoteLookup(const sim::World& world, int obj, const std::string& name);

// Every name `obj` can read: the names the entries of its own note and of
// every note on its inheritance path give or hide, each once (names compared
// as the engine compares them, the first spelling kept), in the order the
// walk first meets them. Names a hiding mark hides are kept, so a lookup of
// each shows what hides it. REQUIRES: nothing; an unknown object has none.
std::vector<std::string> ReadableNames(const sim::World& world, int obj);

}  // namespace brackle_sim

#endif
