/*
 * Runs one table row again and again, each time in a new simulated host, and compares the text
 * that came out with what the row documents. RunOnce does a single run with the fault it is given
 * and returns an Outcome; both sweeps start with a faultless run, whose obtained names or
 * allocation count decide which faulty runs follow. Wrong runs become lines in Totals::failures
 * and do not stop the sweep. The module's globals point at the run's host while it lasts, so runs
 * must not overlap.
 */
#include "tests/support/fault_sweep.h"

#include <algorithm>
#include <exception>

#include "host/exceptions.h"
#include "host/host_globals.h"
#include "sim/core_objects.h"

namespace sweep {

namespace {

struct Outcome {
    std::string text;
    bool threw = false;
    std::vector<std::string> obtained;  // distinct, in first-obtained order
    // Counts the act alone: the counter is reset after the arrangement and read before cleanup.
    long allocCalls = 0;
    bool balanced = false;
    std::string ledgerReport;
};

// One run of `row` in a fresh host with `missing` absent (empty: none) and
// the `failAllocAt`th allocation of the act failing (0: none).
Outcome RunOnce(const Row& row, const std::string& missing, long failAllocAt) {
    Outcome outcome;
    sim::SimHost host;
    g_pScriptManager = host.ScriptManager();
    g_pMalloc = host.Malloc();
    g_pfnMPrintf = &sim::SimHost::MonitorPrintf;
    auto* allocator = static_cast<sim::SimMalloc*>(host.Malloc());
    {
        Run run{host, {}, {}};
        if (row.arrange) row.arrange(run);
        // The arrangement ends here: the names it obtained are forgotten, and faults are switched
        // on only now, so that it runs with everything present.
        host.ClearObtained();
        if (!missing.empty()) host.faults.missing.insert(missing);
        allocator->ResetAllocCalls();
        host.faults.failAllocAt = failAllocAt;
        try {
            outcome.text = row.act(run);
        } catch (const no_interface& caught) {
            outcome.threw = true;
            outcome.text = std::string("no_interface: ") + caught.what();
        } catch (const null_pointer& caught) {
            outcome.threw = true;
            outcome.text = std::string("null_pointer: ") + caught.what();
        } catch (const std::exception& caught) {
            outcome.threw = true;
            outcome.text = std::string("exception: ") + caught.what();
        } catch (...) {
            outcome.threw = true;
            outcome.text = "unknown exception";
        }
        outcome.allocCalls = allocator->AllocCalls();
        for (const std::string& name : host.Obtained()) {
            if (std::find(outcome.obtained.begin(), outcome.obtained.end(), name) == outcome.obtained.end()) {
                outcome.obtained.push_back(name);
            }
        }
        // Faults are lifted before cleanup, which may need the very service that was missing.
        host.faults.missing.clear();
        host.faults.failAllocAt = 0;
        if (row.cleanup) row.cleanup(run);
    }
    // Read after cleanup, since what the arrangement took still counts as held until then.
    outcome.balanced = host.ledger.Balanced();
    outcome.ledgerReport = host.ledger.Report();
    g_pScriptManager = nullptr;
    g_pMalloc = nullptr;
    g_pfnMPrintf = nullptr;
    return outcome;
}

void CheckBalanced(const Row& row, const std::string& what, const Outcome& outcome, Totals& totals) {
    if (!outcome.balanced) {
        totals.failures.push_back(row.operation + " [" + what + "]: ledger does not balance:\n" + outcome.ledgerReport);
    }
}

}  // namespace

std::string NoInterface(const std::string& name) { return "no_interface: interface not available (" + name + ")"; }

void SweepMissing(const Row& row, Totals& totals) {
    ++totals.operations;
    const Outcome full = RunOnce(row, "", 0);
    if (full.threw) totals.failures.push_back(row.operation + " [nothing missing]: " + full.text);
    CheckBalanced(row, "nothing missing", full, totals);

    std::vector<std::string> names = full.obtained;
    for (const std::string& extra : row.alsoMissing) {
        if (std::find(names.begin(), names.end(), extra) == names.end()) names.push_back(extra);
    }
    for (const auto& fallback : row.fallbacks) {
        // A fallback for a name neither obtained nor listed in alsoMissing would never be put to
        // the test, so the row itself is reported.
        if (std::find(names.begin(), names.end(), fallback.first) == names.end()) {
            totals.failures.push_back(row.operation + ": documents a fallback for " + fallback.first +
                                      ", which it never obtained");
        }
    }
    for (const std::string& name : names) {
        ++totals.faultRuns;
        const Outcome faulty = RunOnce(row, name, 0);
        auto fallback = row.fallbacks.find(name);
        const std::string expected = fallback != row.fallbacks.end() ? fallback->second : NoInterface(name);
        // Only the text is compared, so a documented fallback must match the act's description
        // word for word.
        if (faulty.text != expected) {
            totals.failures.push_back(row.operation + " [" + name + " missing]: gave \"" + faulty.text +
                                      "\", documented \"" + expected + "\"");
        }
        CheckBalanced(row, name + " missing", faulty, totals);
    }
}

void SweepAllocations(const Row& row, Totals& totals) {
    const Outcome full = RunOnce(row, "", 0);
    if (full.allocCalls == 0) return;
    ++totals.allocatingOperations;
    constexpr long kLimit = 10000;  // far beyond any single operation
    // An act that makes 2 allocations, failing or not, takes 3 runs: n = 1 and n = 2 each fail
    // one, and n = 3 sees only 2 calls, so it must give the full run's text and ends the loop.
    for (long n = 1; n <= kLimit; ++n) {
        ++totals.allocRuns;
        const Outcome failing = RunOnce(row, "", n);
        const std::string what = "allocation " + std::to_string(n) + " fails";
        CheckBalanced(row, what, failing, totals);
        const bool reached = failing.allocCalls >= n;
        const bool accepted = failing.text == full.text ||
                              (reached && std::find(row.allocFailures.begin(), row.allocFailures.end(), failing.text) !=
                                              row.allocFailures.end());
        if (!accepted) {
            totals.failures.push_back(row.operation + " [" + what + "]: gave \"" + failing.text + "\"");
        }
        if (!reached) return;
    }
    // Getting here means that even the last run made at least kLimit allocations.
    totals.failures.push_back(row.operation + ": still allocating after " + std::to_string(kLimit) + " runs");
}

}  // namespace sweep
