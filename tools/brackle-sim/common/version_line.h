// The first line of everything brackle-sim prints: which brackle-sim this
// is, for the run and the note explainer alike.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_VERSION_LINE_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_VERSION_LINE_H

#include <ostream>
#include <string>

namespace brackle_sim {

// Prints "brackle-sim VERSION" and, when `moduleVersion` is not empty, the
// version the module's own resource gives. As JSON, the record carries its
// text form as "lines".
void PrintVersionLine(std::ostream& out, bool json, const std::string& moduleVersion);

}  // namespace brackle_sim

#endif
