// brackle-sim: runs a mission file in the simulated host with the built
// script module and prints what the engine would have shown and done.
// "brackle-sim note ..." explains design notes instead (note_command.h).
// Exit status: 0 success; 1 the module leaked (ledger not balanced);
// 2 bad command line, unreadable or invalid mission, unusable module, or a
// run stopped by a message loop;
// 3 an internal fault of brackle-sim itself (out of memory, or an
// exception that no reader turned into a placed error: a defect to report);
// 4 (builds with sanitizers) a memory error the sanitizers found.
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "tools/brackle-sim/declarations_command.h"
#include "tools/brackle-sim/mission/mission_reader.h"
#include "tools/brackle-sim/note_command.h"
#include "tools/brackle-sim/common/exit_status.h"
#include "tools/brackle-sim/run/options.h"
#include "tools/brackle-sim/run_command.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>
#endif

namespace {

using brackle_sim::kExitBadInput;
using brackle_sim::kExitSuccess;

int Run(const brackle_sim::Options& options, const char* argv0) {
    brackle_sim::ModuleSource module;
    module.path = options.modulePath.empty() ? brackle_sim::DefaultModulePath(argv0) : options.modulePath;
    const brackle_sim::MissionReadFunction read = [&options](sim::SimHost& host) {
        return brackle_sim::ReadMission(options.missionFile, host);
    };
    if (options.compareFile.empty()) {
        return brackle_sim::RunMissionCommand(read, options.missionFile, module, options.json, std::cout, std::cerr);
    }
    std::ifstream in(options.compareFile, std::ios::binary);
    if (!in) {
        std::cerr << "brackle-sim: " << options.compareFile << ": cannot open the earlier run\n";
        return brackle_sim::kExitBadInput;
    }
    const std::string earlier((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return brackle_sim::RunMissionCommand(read, options.missionFile, module, options.json, std::cout, std::cerr,
                                          brackle_sim::Wording::kCommandLine, &earlier, options.compareFile);
}

// The program without its last line of defence (ExitStatusOf in main):
// a bad command line is reported here, a bad mission or module there.
int RunCommandLine(int argc, char** argv) {
    if (brackle_sim::IsNoteCommand(argc, argv)) return brackle_sim::RunNoteCommand(argc, argv, std::cout, std::cerr);
    brackle_sim::Options options;
    try {
        options = brackle_sim::ParseOptions(argc, argv);
    } catch (const std::invalid_argument& error) {
        std::cerr << "brackle-sim: " << error.what() << "\n" << brackle_sim::UsageText();
        return kExitBadInput;
    }
    if (options.version) {
        std::cout << "brackle-sim " BRACKLE_VERSION "\n";
        return kExitSuccess;
    }
    if (options.help) {
        std::cout << brackle_sim::UsageText();
        return kExitSuccess;
    }
    if (options.declarations) {
        const std::string path = options.modulePath.empty()
                                     ? brackle_sim::DefaultModulePath(argc > 0 ? argv[0] : nullptr)
                                     : options.modulePath;
        return brackle_sim::RunDeclarationsCommand(path, options.json, std::cout, std::cerr);
    }
    return Run(options, argc > 0 ? argv[0] : nullptr);
}

// The undefined-behaviour sanitizer's options text "exitcode=N" for
// kExitMemoryError, made at compile time: it is read before the program's
// own start-up.
static_assert(brackle_sim::kExitMemoryError >= 0 && brackle_sim::kExitMemoryError <= 9);
constexpr char kSanitizerExitOptions[] = {
    'e', 'x', 'i', 't', 'c', 'o', 'd', 'e', '=', static_cast<char>('0' + brackle_sim::kExitMemoryError), '\0'};

// The status main is about to return; -1 while the run goes on.
int g_finishedStatus = -1;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer ends the program. While the run goes on it found a
// memory error. After main it found memory still held at exit: a run whose
// ledger saw a leak keeps the ledger's status (the host blocks the module
// kept are among what it found); any other is the module's own heap.
void OnSanitizerDeath() {
    _exit(g_finishedStatus == brackle_sim::kExitLeaked ? brackle_sim::kExitLeaked : brackle_sim::kExitMemoryError);
}
#endif

}  // namespace

// The undefined-behaviour sanitizer asks for these defaults when the
// program starts (a build without it never calls them); UBSAN_OPTIONS
// still comes after, and wins.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the sanitizer runtime calls
extern "C" __attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return kSanitizerExitOptions;
}

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(&OnSanitizerDeath);
#endif
    g_finishedStatus =
        brackle_sim::ExitStatusOf("brackle-sim: ", std::cerr, [&] { return RunCommandLine(argc, argv); });
    return g_finishedStatus;
}
