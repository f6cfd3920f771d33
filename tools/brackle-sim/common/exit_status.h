// brackle-sim's exit statuses and the last line of defence that gives them,
// for the command line (main.cpp) and the web page (which shows the same
// status and message) alike.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_EXIT_STATUS_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_EXIT_STATUS_H

#include <exception>
#include <new>
#include <optional>
#include <ostream>

#include "tools/brackle-sim/common/mission_error.h"

namespace brackle_sim {

constexpr int kExitSuccess = 0;
constexpr int kExitLeaked = 1;         // the module left references or blocks (ledger not balanced)
constexpr int kExitBadInput = 2;       // bad command line, mission or note; unusable module; a run stopped by a loop
constexpr int kExitInternalFault = 3;  // brackle-sim itself failed: a defect to report
// The dev build's sanitizers found a memory error (a module that used a
// dangling reference, overran a buffer, or leaked its own heap): the
// sanitizer's report on standard error says where. main.cpp makes it the
// sanitizers' status, so it is never taken for a leak the ledger saw (a
// run whose ledger saw one keeps 1, whatever the sanitizer adds at exit).
constexpr int kExitMemoryError = 4;

// Runs `work`, which returns an exit status, and turns what it throws into
// the status and a line on `err` after `prefix` (the program's name and
// ": " at the command line, nothing on the page): a MissionError (bad
// input) as it is, anything else as an internal fault. When `missionError`
// is not null, a MissionError is also copied there, for a caller that
// shows its place by its fields. Throws nothing.
template <class Work>
int ExitStatusOf(const char* prefix, std::ostream& err, Work&& work,
                 std::optional<MissionError>* missionError = nullptr) noexcept {
    try {
        try {
            return work();
        } catch (const MissionError& error) {
            if (missionError != nullptr) *missionError = error;
            err << prefix << error.what() << "\n";
            return kExitBadInput;
        } catch (const std::bad_alloc&) {
            err << prefix << "internal fault: out of memory\n";
        } catch (const std::exception& error) {
            err << prefix << "internal fault: " << error.what() << "\n";
        } catch (...) {
            err << prefix << "internal fault: an exception of unknown type\n";
        }
    } catch (...) {
        // Writing the message failed too: the status still says what happened.
    }
    return kExitInternalFault;
}

}  // namespace brackle_sim

#endif
