// The side stacks of the calls between the host and a PE module (i386
// Linux builds only): the guarded calls from the host under way (Context)
// and the stand-ins the module called under way (ImportContext), innermost
// last. The generated call paths push and pop them (call_guard.cpp, whose
// assembly reads them at the offsets it checks); the report of a fault
// reads them (fault_report.cpp). Internal to sim/pe/process/.
#ifndef BRACKLE_SIM_PE_PROCESS_CALL_FRAMES_H
#define BRACKLE_SIM_PE_PROCESS_CALL_FRAMES_H

#include <cstdint>

#include "sim/pe/process/call_guard.h"

namespace sim {
namespace pe32 {

// Guarded calls nested at once; deeper ones go unchecked.
constexpr uint32_t kGuardDepth = 256;

struct Frame {
    GuardRecord* record;
    uint32_t stackPointer;  // at entry: it points at the caller's return address
    uint32_t returnAddress;
    uint32_t unused;
};

struct Context {
    uint32_t depth;
    uint32_t eax;
    uint32_t edx;
    void (*report)(Frame*, uint32_t);
    Frame frames[kGuardDepth];
};
// The stand-ins under way, innermost last. A longjmp out of a stand-in's
// callback (only _initterm calls back) leaves its frame behind, under the
// live ones: a frame is live while the stack pointer lies below its own.
struct ImportFrame {
    ImportRecord* record;
    uint32_t stackPointer;
    uint32_t returnAddress;
    uint32_t unused;
};
struct ImportContext {
    uint32_t depth;
    void* after;
    ImportFrame frames[kGuardDepth];
};
extern Context g_context;
extern ImportContext g_imports;

// Ends the run for a guarded call whose callee popped other than its
// record's bytes; `stackAfter` is the stack pointer it returned with.
extern "C" __attribute__((cdecl, noreturn)) void BrkGuardReport(Frame* frame, uint32_t stackAfter);

// Tells a crash of the module's code, or of a stand-in on what the module
// passed, as the module's fault (fault_report.cpp). Idempotent.
void InstallCrashReport();

}  // namespace pe32
}  // namespace sim

#endif
