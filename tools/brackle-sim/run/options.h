// The command line of brackle-sim:
//   brackle-sim MISSION [--module PATH] [--json] [--compare EARLIER.json]
//   brackle-sim [--module PATH] --declarations [--json]
//   brackle-sim --version
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_RUN_OPTIONS_H
#define BRACKLE_TOOLS_BRACKLE_SIM_RUN_OPTIONS_H

#include <string>

namespace brackle_sim {

struct Options {
    std::string missionFile;
    std::string modulePath;  // a file path (a bare name made "./NAME"); empty: the module beside the program
    bool json = false;
    std::string compareFile;  // --compare: an earlier run's --json output to compare with; empty: none
    bool help = false;
    bool version = false;       // --version: print the version and stop
    bool declarations = false;  // --declarations: print what the module's classes declare and stop
};

// Reads the arguments (argv[1..argc-1]). Throws std::invalid_argument with
// a one-line reason for a missing mission, an unknown option, a second
// mission or --module without a path (or with an empty one).
Options ParseOptions(int argc, char** argv);

// The usage text, ending in a newline.
std::string UsageText();

// The module file that sits beside the running program (`argv0` is the
// fallback when the system cannot say where the program is).
std::string DefaultModulePath(const char* argv0);

}  // namespace brackle_sim

#endif
