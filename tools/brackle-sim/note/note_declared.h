// A note read as the scripts that will read it declare (common/
// script_declarations.h): which classes are in view (those on an object,
// or every class of the module when the note is on no object), what each
// reads of an entry with the reader it declares, and what only the
// declarations can tell a designer: an entry no script reads (with the
// nearest names that are read, or the quest variable of that name a script
// reads instead), a value the declared reader misreads.
//
// The declarations decide only where they are whole: when every class in
// view declares. Then an entry's value surprises are kept only for the
// readers declared for it ("names no object" only where a script reads
// the name as an object). On an object, an entry that none of its scripts
// reads is warned and not read further. On no object (every class of the
// module in view: the note may be meant for scripts of another module),
// an entry no class reads keeps the readings of every reader and their
// surprises but "names no object" (no script reads it as an object), and
// is warned only where a near name or a quest variable of that name is
// read. Where
// a class in view declares nothing, or none is in view, the note is
// explained as without declarations.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_DECLARED_H
#define BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_DECLARED_H

#include <string>
#include <vector>

#include "tools/brackle-sim/common/script_declarations.h"
#include "tools/brackle-sim/common/wording.h"

namespace sim {
struct World;
}

namespace brackle_sim {

struct NoteReading;
struct ValueReadings;

struct ScriptsInView {
    // How the warnings name the place: "of the module", "on object 5 \"Door\"".
    std::string where;
    std::vector<const ClassDeclaration*> declared;  // in view and declaring, in table order
    std::vector<std::string> undeclared;            // in view and declaring nothing
    bool everyClass = false;                        // every class of the module: the note is on no object
    // True when the declarations decide: some class in view, each declaring.
    bool Whole() const { return !declared.empty() && undeclared.empty(); }
};

// Every class of the module that declares (a module that carries no
// declarations: none). REQUIRES: `declarations` outlives the result.
ScriptsInView EveryClassOf(const ModuleDeclarations& declarations);

// The classes `classNames` (as a mission places them; repeats once), on the
// place `where`. REQUIRES: `declarations` outlives the result.
ScriptsInView ClassesOf(const ModuleDeclarations& declarations, const std::vector<std::string>& classNames,
                        std::string where);

// Fills each counted entry's `readBy` from the readers its scripts in view
// declare and, where the declarations are whole, replaces its generic
// readings and surprises with those of the declared readers and warns
// about the entries no script reads. `obj`, `world`, `missionGiven`,
// `wording`: as for AddScriptReadings, which this call replaces.
// REQUIRES: as AddScriptReadings.
void AddDeclaredReadings(NoteReading& reading, int obj, const ScriptsInView& scripts, const sim::World* world,
                         bool missionGiven, NoteWording wording);

struct ValueSurprise;

// Whether a value surprise of parameter `name` is said where `scripts` are
// in view: always where their declarations are not whole; else only when
// a reader declared for the name is one it is true of, or, for a name no
// script reads, unless it is about object names alone. The one rule both
// the note's reading and the object view's lookups keep.
bool SurpriseHolds(const ScriptsInView& scripts, const std::string& name, const ValueSurprise& surprise);

// "read by KRLift as time 5000 ms (5 s)[; by ...]" for `name` with `value`
// as the scripts in view declare, "" when none declares a reader for it.
// `readings`: ReadAsScripts's for the name; the rest as DescribeReading.
std::string ReadByLine(const ScriptsInView& scripts, const std::string& name, const std::string& value,
                       const ValueReadings& readings, const sim::World* world, bool missionGiven, NoteWording wording);

}  // namespace brackle_sim

#endif
