/*
 * Words the outcome of the mission's allocation fault from the host's settings and its allocator's
 * counters.
 */
#include "tools/brackle-sim/output/run_ending.h"

#include "sim/core_objects.h"
#include "sim/host.h"

namespace brackle_sim {

std::string AllocationFaultText(const sim::SimHost& host) {
    const sim::Faults& faults = host.faults;
    if (faults.failAllocAt <= 0) return "";
    // The cast is unchecked: it relies on the host's allocator being a SimMalloc.
    const auto* allocator = static_cast<const sim::SimMalloc*>(host.Malloc());
    if (allocator->FailedCalls() == 0) {
        return "never fired: the mission asked Alloc call " + std::to_string(faults.failAllocAt) +
               " to fail, and the module made " + std::to_string(allocator->AllocCalls()) + " Alloc call(s)";
    }
    std::string text = "Alloc call " + std::to_string(allocator->FirstFailedCall()) + " (" +
                       std::to_string(allocator->FirstFailedSize()) + " bytes) returned null";
    // The first failure is already told above, so three failed calls read as that one "and the 2
    // Alloc call(s) after it".
    if (allocator->FailedCalls() > 1) {
        text += ", and the " + std::to_string(allocator->FailedCalls() - 1) + " Alloc call(s) after it";
    }
    return text;
}

}  // namespace brackle_sim
