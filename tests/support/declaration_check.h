// The declaration check: runs a script class in a simulated host and holds
// what it asked for against what its class declares (script/declaration.h).
// A class that reads a note parameter or tests, reads or writes a quest
// variable it did not declare, or reads a parameter with a reader other
// than the declared one, fails it; so does a class that declares nothing.
//
// One call in a class's unit test:
//     EXPECT_THAT(CheckReadsAgainstDeclaration(host, "KRMyClass", cScr_KRMyClass::kDeclaration,
//                                              {kObject}, [&] { ...make it, send it messages... }),
//                 ::testing::IsEmpty());
// The quest variables are seen by the host's quest service; the note
// parameters by the library's read log (lib/notes/param_read_log.h), which
// counts only in a debug build and only in the copy of the library the test
// links: run the class from the module linked into the test
// (sim::LoadedModule::Linked(&ScriptModuleInit)), not from a module file.
#ifndef BRACKLE_TESTS_SUPPORT_DECLARATION_CHECK_H
#define BRACKLE_TESTS_SUPPORT_DECLARATION_CHECK_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lib/notes/param_read_log.h"
#include "script/declaration.h"

namespace sim {
class SimHost;
}

// What one run asked: each quest variable with how (SimQuestSrv::asked),
// and the read log.
struct sObservedReads {
    std::map<std::string, uint8_t> quests;
    param_read_log::sLog params;
};

// One line per read in `seen` that `declaration` (of `className`) does not
// name; empty when the class kept to its declaration. Note parameters
// count on the objects in `objects` only (the ones the class is on); quest
// variables that a note's "$" value named are the designer's and do not
// count.
std::vector<std::string> UndeclaredReads(const std::string& className, const sScriptDeclaration& declaration,
                                         const sObservedReads& seen, const std::vector<int>& objects);

// Runs `drive` with the read log on and the host's record of quest
// variables asked cleared, then gives UndeclaredReads of what it saw; a
// line more when this build does not count note reads (a release build).
// REQUIRES: `host` has the quest service installed.
std::vector<std::string> CheckReadsAgainstDeclaration(sim::SimHost& host, const std::string& className,
                                                      const sScriptDeclaration& declaration,
                                                      const std::vector<int>& objects,
                                                      const std::function<void()>& drive);

#endif
