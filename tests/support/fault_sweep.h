// The fault sweep: a table of the module's public operations, each run in a
// fresh simulated host first with everything present and then once for
// every service or manager it obtained, with that one made missing; and
// the allocation sweep, which runs an operation with its Nth host
// allocation failing for N = 1, 2, ... until a run makes fewer than N.
//
// A row owns nothing between runs: `arrange` builds its small world in the
// given host (everything present; what it obtains is not counted), `act`
// calls the operation once and describes what came out as a text, and
// `cleanup` gives back what the arrangement took (a parameter cache, a
// loaded module). The runner turns an exception escaping `act` into the
// outcome "no_interface: <what>" (or "null_pointer: ...", "exception: ...")
// and, after cleanup, requires the host's ledger to balance.
//
// What a run must give:
//   - with nothing missing: no exception at all;
//   - with service S missing: "no_interface: interface not available (S)",
//     unless the row documents another outcome for S in `fallbacks`;
//   - with the Nth allocation failing: the outcome of the full run or one
//     of the row's `allocFailures` (the documented failure results).
#ifndef BRACKLE_TESTS_SUPPORT_FAULT_SWEEP_H
#define BRACKLE_TESTS_SUPPORT_FAULT_SWEEP_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/host.h"

namespace sweep {

// The host of one run, with the module's three globals pointing at it.
struct Run {
    sim::SimHost& host;
    // Free-form state a row's arrange hands to its act (ids, pointers).
    std::map<std::string, long> numbers;
    std::map<std::string, void*> pointers;
};

using Step = std::function<void(Run&)>;
using Act = std::function<std::string(Run&)>;

struct Row {
    std::string operation;
    Step arrange;  // may be empty
    Act act;
    Step cleanup = {};  // may be empty; runs with nothing missing
    // Outcome when the named service is missing, where the documented
    // failure is a fallback rather than no_interface.
    std::map<std::string, std::string> fallbacks = {};
    // Names that the host's record of obtained interfaces cannot see
    // (reached through a reference the host handed out) but that the
    // operation asks for: swept like obtained ones.
    std::vector<std::string> alsoMissing = {};
    // Outcomes accepted when a host allocation fails, besides the full
    // run's. Empty: the row is not part of the allocation sweep unless it
    // allocates (then only the full outcome is accepted).
    std::vector<std::string> allocFailures = {};
};

// Figures of one sweep, for the record.
struct Totals {
    int operations = 0;
    int faultRuns = 0;
    int allocRuns = 0;
    int allocatingOperations = 0;
    std::vector<std::string> failures;  // one line per wrong run
};

// Runs `row` fully and with each obtained name missing; adds to `totals`.
void SweepMissing(const Row& row, Totals& totals);
// Runs `row` with its Nth host allocation failing, N = 1 until a run
// reaches fewer than N allocations; adds to `totals`.
void SweepAllocations(const Row& row, Totals& totals);

// The outcome text of an exception message as the runner writes it.
std::string NoInterface(const std::string& name);

}  // namespace sweep

#endif
