// "brackle-sim --declarations": what each script class of a module declares
// it reads and writes (common/script_declarations.h), read from the module
// file alone, so any module can be shown (Brackle.so, the shipped
// Brackle.osm, a programmer's own). The page shows the same record for the
// module linked into it.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_DECLARATIONS_COMMAND_H
#define BRACKLE_TOOLS_BRACKLE_SIM_DECLARATIONS_COMMAND_H

#include <ostream>
#include <string>

#include "tools/brackle-sim/common/script_declarations.h"

namespace brackle_sim {

// Prints the declarations: their lines, or as JSON one record
//   {"kind":"declarations","carried":B,"classes":[{"class":N,"params":[{"name","reader","default","meaning"}],
//    "quests":[{"name","tested","read","written","meaning"}],"messages":[...]}],"undeclared":[NAME...],"lines":[...]}
void PrintDeclarations(std::ostream& out, const ModuleDeclarations& declarations, bool json);

// Reads the declarations of the module file at `path` and prints them.
// Returns 0, or 2 with the reason on `err` (after the path) when the file
// cannot be read or its declarations are damaged.
int RunDeclarationsCommand(const std::string& path, bool json, std::ostream& out, std::ostream& err);

}  // namespace brackle_sim

#endif
