// brackle-sim: runs a mission file in the simulated host with the built
// script module and prints what the engine would have shown and done.
// "brackle-sim note ..." explains design notes instead (note_command.h).
// Exit status: 0 success; 1 the module leaked (ledger not balanced);
// 2 bad command line, unreadable or invalid mission, unusable module, or a
// run stopped by a message loop;
// 3 an internal fault of brackle-sim itself (out of memory, or an
// exception that no reader turned into a placed error: a defect to report).
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>

#include "mission_error.h"
#include "mission_reader.h"
#include "note_command.h"
#include "options.h"
#include "runner.h"
#include "sim/host.h"
#include "sim/pe/version_resource.h"
#include "timeline_output.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitLeaked = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitInternalFault = 3;

// First line of every run: which brackle-sim this is (BRACKLE_VERSION:
// CMake's project version) and, for a PE module, the version its resource
// gives, so a report says which builds met.
void PrintVersionLine(bool json, const std::string& moduleVersion) {
    if (json) {
        std::cout << "{\"kind\":\"version\",\"brackle-sim\":\"" BRACKLE_VERSION "\"";
        if (!moduleVersion.empty()) std::cout << ",\"module\":\"" << moduleVersion << "\"";
        std::cout << "}\n";
    } else {
        std::cout << "brackle-sim " BRACKLE_VERSION;
        if (!moduleVersion.empty()) std::cout << ", module version " << moduleVersion;
        std::cout << "\n";
    }
}

int Run(const brackle_sim::Options& options, const char* argv0) {
    // Made before the host, so it outlives every event the host records.
    const std::unique_ptr<brackle_sim::RunPrinter> printer =
        options.json ? brackle_sim::MakeJsonLinesPrinter(std::cout) : brackle_sim::MakeTextPrinter(std::cout);
    sim::SimHost host;
    brackle_sim::Mission mission = brackle_sim::ReadMission(options.missionFile, host);
    const std::string modulePath =
        options.modulePath.empty() ? brackle_sim::DefaultModulePath(argv0) : options.modulePath;
    PrintVersionLine(options.json, pe::ReadFileVersion(modulePath));
    const brackle_sim::RunReport report = brackle_sim::RunMission(mission, host, modulePath, *printer);
    printer->End(report, host);
    host.timeline.StreamTo(nullptr);
    std::cout.flush();
    if (!report.stopReason.empty()) {
        std::cerr << "brackle-sim: " << mission.file << ": " << report.stopReason << "\n";
        return kExitBadInput;
    }
    return host.ledger.Balanced() ? kExitSuccess : kExitLeaked;
}

// The program without its last line of defence: bad input is reported
// here (exit 2); anything else escapes to main.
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
    try {
        return Run(options, argc > 0 ? argv[0] : nullptr);
    } catch (const brackle_sim::MissionError& error) {
        std::cerr << "brackle-sim: " << error.what() << "\n";
        return kExitBadInput;
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return RunCommandLine(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "brackle-sim: internal fault: out of memory\n";
    } catch (const std::exception& error) {
        std::cerr << "brackle-sim: internal fault: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "brackle-sim: internal fault: an exception of unknown type\n";
    }
    return kExitInternalFault;
}
