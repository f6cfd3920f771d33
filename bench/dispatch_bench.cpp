// Message dispatch against its reference: one case-insensitive compare of
// the message name and one call through a member-function pointer.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_support.h"
#include "host/engine_text.h"
#include "script/difficulty_debug.h"

namespace {

// A difficulty-debug instance (its three handlers registered) and the two
// messages: one that a handler takes and ends, one that nothing takes.
struct DispatchWorld {
    // The wired member is declared first, so the module's globals already point at its host when
    // the script is made here. The messages go to object 42, the id the script is made with.
    DispatchWorld() {
        script = cScr_KRDifficultyDebug::MakeKRDifficultyDebug("KRDifficultyDebug", 42);
        std::memset(&handled, 0, sizeof handled);
        handled.recipient = 42;
        handled.messageName = "BeginScript";
        // Copying keeps the two messages alike in all but the name, so a difference in time comes
        // from the name alone.
        unhandled = handled;
        unhandled.messageName = "TurnOn";
    }
    bench::WiredHost wired;
    IScript* script = nullptr;
    sScrMsg handled;
    sScrMsg unhandled;
    sMultiParm reply{};
};

// Builds the world on the first call. The benchmarks call this before their loops, so neither
// construction nor rewiring is timed.
DispatchWorld& World() {
    static DispatchWorld world;
    world.wired.Activate();
    return world;
}

void BM_ReceiveMessage_Handled(benchmark::State& state) {
    DispatchWorld& world = World();
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.script->ReceiveMessage(&world.handled, &world.reply, kScrTraceNone));
    }
}
BENCHMARK(BM_ReceiveMessage_Handled);

void BM_ReceiveMessage_Unhandled(benchmark::State& state) {
    DispatchWorld& world = World();
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.script->ReceiveMessage(&world.unhandled, &world.reply, kScrTraceNone));
    }
}
BENCHMARK(BM_ReceiveMessage_Unhandled);

struct ReferenceTarget {
    // Reads the message so that the call does a little real work; for recipient 42 it returns 0.
    long Handle(sScrMsg* msg, sMultiParm*, eScrTraceAction) { return msg->recipient == 0 ? 1 : 0; }
};

void BM_Reference_CompareAndMemberCall(benchmark::State& state) {
    DispatchWorld& world = World();
    ReferenceTarget target;
    long (ReferenceTarget::*handler)(sScrMsg*, sMultiParm*, eScrTraceAction) = &ReferenceTarget::Handle;
    // Equal to the handled message's name, so the compare runs to the end of the string and the
    // member call is made on each iteration.
    const char* registeredName = "BeginScript";
    for (auto _ : state) {
        // Makes the compiler treat the pointer and the name as unknown each time round; otherwise
        // it could resolve the call or the compare in advance.
        benchmark::DoNotOptimize(handler);
        benchmark::DoNotOptimize(registeredName);
        long result = 1;
        if (StrEqualNoCase(world.handled.messageName, registeredName)) {
            result = (target.*handler)(&world.handled, &world.reply, kScrTraceNone);
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_Reference_CompareAndMemberCall);

// The initializer runs before main and fills the registries that main prints. The benchmark names
// must match the registered functions exactly, or the row is left out.
const bool kRegistered = [] {
    // The limit of 4.0 with faster false means at most four times the reference: 40 ns against 10
    // ns just meets it.
    bench::AddComparison({"dispatch: handled message vs compare + member call", "BM_ReceiveMessage_Handled",
                          "BM_Reference_CompareAndMemberCall", 4.0, false});
    bench::AddComparison({"dispatch: message no handler takes vs compare + member call", "BM_ReceiveMessage_Unhandled",
                          "BM_Reference_CompareAndMemberCall", 4.0, false});
    // zeroIsGoal keeps its default of true, so any heap or host allocation in the repeated calls
    // is a miss.
    bench::AddAllocationProbe({"dispatch of a handled message",
                               [] {
                                   DispatchWorld& world = World();
                                   world.script->ReceiveMessage(&world.handled, &world.reply, kScrTraceNone);
                               },
                               [] { return bench::HostAllocations(World().wired.host); }});
    bench::AddAllocationProbe({"dispatch of a message no handler takes",
                               [] {
                                   // World() is called inside the operation because another
                                   // world's host may be wired by the time the probes run.
                                   DispatchWorld& world = World();
                                   world.script->ReceiveMessage(&world.unhandled, &world.reply, kScrTraceNone);
                               },
                               [] { return bench::HostAllocations(World().wired.host); }});
    return true;
}();

}  // namespace
