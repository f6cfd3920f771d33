// The module-heap sweep: each operation runs with its Nth allocation from
// the global operator new failing (std::bad_alloc, or null for the
// non-throwing form), for N = 1, 2, ... until a run makes fewer than N.
// A program of its own, because it replaces the global operator new.
//
// Only the Nth allocation fails; the simulated host's own allocations count
// too, so a failure may also arise inside a host call, which the module
// must contain the same way. The simulated host itself is not built to
// survive a failing operator new where it allocates from the host allocator
// or makes a query object (its ledger's bookkeeping can throw after the
// block or object exists), so operations on those paths (note building,
// link queries, link walks, object names) are swept for host-allocator
// failures only, in tests/fault_sweep_test.cpp. Each run must stay inside the documented
// boundary: the factory gives an instance or null, registration answers 1
// or 0 with its monitor line, ReceiveMessage answers 0 or 1 and lets
// nothing pass, the module object answers S_OK or E_FAIL, and a library
// function either finishes or lets std::bad_alloc pass (library functions
// catch nothing). Leaks are LeakSanitizer's to find at exit (dev preset).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "host/host_globals.h"
#include "host/multi_parm.h"
#include "lib/messages/messaging.h"
#include "lib/notes/kr_param_readers.h"
#include "lib/notes/quest_values.h"
#include "lib/text/text_output.h"
#include "lib/notes/param_accessors.h"
#include "lib/notes/param_cache_global.h"
#include "lib/links/possessions.h"
#include "module/script_module.h"
#include "script/difficulty_debug.h"
#include "script/script.h"
#include "sim/host.h"
#include "sim/message.h"
#include "sim/managers/contain_sys.h"
#include "sim/managers/property_manager.h"

namespace {

// Made before any sweep: a name built inside one would be an allocation
// of the check's own.
const std::string kContainIteration = sim::SimContainSys::kIterationLedgerName;

long g_newCalls = 0;
long g_failNewAt = 0;  // 0: the countdown is off

bool NextNewFails() {
    if (g_failNewAt == 0) return false;
    return ++g_newCalls == g_failNewAt;
}

void* Allocate(std::size_t size) {
    if (NextNewFails()) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// The replacements pair malloc with free on purpose; GCC's optimiser cannot
// see that every operator new here is ours and warns about the pairing.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void* operator new[](std::size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

constexpr int kObject = 12;

// A script that lets the sweep register a handler of its own.
class cProbeScript : public cScript {
public:
    cProbeScript() : cScript("Probe", kObject) {}
    long OnPing(sScrMsg*, sMultiParm*, eScrTraceAction) {
        pinged = true;
        return 1;
    }
    int Register() { return RegisterMessageHandler("Ping", static_cast<tScrMsgHandler>(&cProbeScript::OnPing)); }
    // Whether "Ping" reaches OnPing: the handler is in the table. The
    // record is built in place, and dispatch allocates nothing.
    bool HearsPing() {
        pinged = false;
        sScrMsg ping{};
        ping.recipient = kObject;
        ping.messageName = "Ping";
        sMultiParm reply{};
        ReceiveMessage(&ping, &reply, kScrTraceNone);
        return pinged;
    }
    bool pinged = false;
};

struct HeapRow {
    const char* operation;
    std::function<void(sim::SimHost&)> arrange;
    // Runs the operation with the countdown armed; returns "" when the
    // outcome is within the documented boundary, else what is wrong.
    std::function<std::string(sim::SimHost&)> act;
    std::function<void(sim::SimHost&)> cleanup;
};

std::string MonitorHas(sim::SimHost& host, const std::string& prefix) {
    for (const auto& event : host.timeline.OfKind("monitor")) {
        if (event.text.find(prefix) != std::string::npos) return "";
    }
    return "no monitor line \"" + prefix + "\"";
}

// ReceiveMessage of a starting "Sim" on a fresh difficulty-debug script.
std::string DeliverSim(sim::SimHost& host) {
    IScript* script = cScr_KRDifficultyDebug::MakeKRDifficultyDebug("KRDifficultyDebug", kObject);
    if (script == nullptr) return "";  // the factory's failure: null, nothing else
    sim::Message message = sim::Message::Sim(true, kObject);
    sMultiParm reply{};
    const long answer = script->ReceiveMessage(message.Record(), &reply, kScrTraceNone);
    script->Release();
    if (answer == 0) return "";
    if (answer == 1) return MonitorHas(host, "Exception caught: \n");
    return "answer " + std::to_string(answer);
}

std::vector<HeapRow> Rows() {
    auto noteWorld = [](sim::SimHost& host) {
        host.world.Ensure(40);
        host.Manager<sim::SimPropertyManager>()->DesignNote().Write(40, std::string("a=1;b='x;y';c=$Kills"));
        host.world.quests["Kills"] = 3;
    };
    return {
        {"MakeKRDifficultyDebug and InitScriptData", nullptr,
         [](sim::SimHost& host) -> std::string {
             IScript* script = cScr_KRDifficultyDebug::MakeKRDifficultyDebug("KRDifficultyDebug", kObject);
             if (script != nullptr) script->Release();
             (void)host;
             return "";
         },
         nullptr},
        {"RegisterMessageHandler", nullptr,
         [](sim::SimHost& host) -> std::string {
             cProbeScript* script = new (std::nothrow) cProbeScript;
             if (script == nullptr) return "";
             script->AddRef();
             const int result = script->Register();
             const bool registered = script->HearsPing();
             script->Release();
             g_failNewAt = 0;  // the checks below allocate; the sweep covers the operation alone
             // The answer says what happened: 1 with the handler in the
             // table, 0 with it absent and the failure on the monitor.
             if (result == 1) {
                 if (!registered) return "answered 1, but the handler is not in the table";
                 return MonitorHas(host, "Failed to register message: ").empty() ? "answered 1 after a failure line"
                                                                                 : "";
             }
             if (result == 0) {
                 if (registered) return "answered 0, but the handler is in the table";
                 return MonitorHas(host, "Failed to register message: Ping");
             }
             return "result " + std::to_string(result);
         },
         nullptr},
        {"ReceiveMessage Sim starting", [](sim::SimHost& host) { host.world.quests["DebugDifficulty"] = 1; },
         DeliverSim, nullptr},
        {"cScriptModule::QueryInterface (first reference creates the cache)", nullptr,
         [](sim::SimHost&) -> std::string {
             void* out = nullptr;
             const tResult status = g_ScriptModule.QueryInterface(IID_IScriptModule, &out);
             if (status != kS_OK && status != kE_FAIL) return "status " + std::to_string(status);
             while (g_ScriptModule.Release() != 0) {
             }
             return "";
         },
         nullptr},
        {"ParamGetInt through the cache",
         [noteWorld](sim::SimHost& host) {
             noteWorld(host);
             InitParamCache();
         },
         [](sim::SimHost&) -> std::string {
             try {
                 const int value = ParamGetInt(40, "c", -1);
                 return value == 3 ? "" : "value " + std::to_string(value);
             } catch (const std::bad_alloc&) {
                 return "";
             }
         },
         [](sim::SimHost&) { ReleaseParamCache(); }},
        // The walk over inheritance grows the cache's own storage on its
        // first use: a failure there passes as bad_alloc with every query
        // released and the storage usable again.
        {"ParamGetInt inherited through two levels",
         [noteWorld](sim::SimHost& host) {
             noteWorld(host);
             host.world.Ensure(41).archetype = 40;
             host.world.Ensure(42).archetype = 41;
             // The host's ledger learns the query's name here, outside the
             // sweep (its bookkeeping is not built to survive a failure).
             InitParamCache();
             ParamGetInt(42, "c", -1);
             ReleaseParamCache();
             InitParamCache();
         },
         [](sim::SimHost& host) -> std::string {
             try {
                 const int value = ParamGetInt(42, "c", -1);
                 return value == 3 ? "" : "value " + std::to_string(value);
             } catch (const std::bad_alloc&) {
             }
             // The one failure has happened: the next read works, and
             // nothing the failed walk opened is still held.
             const int again = ParamGetInt(42, "a", -1);
             if (again != 1) return "read after the failure gave " + std::to_string(again);
             if (host.ledger.Outstanding("IObjectQuery") != 0) return "an ancestor query is still held";
             return "";
         },
         [](sim::SimHost&) { ReleaseParamCache(); }},
        {"KRParamGetBool and KRParamGetColor through the cache",
         [noteWorld](sim::SimHost& host) {
             noteWorld(host);
             InitParamCache();
         },
         [](sim::SimHost&) -> std::string {
             try {
                 const bool flag = KRParamGetBool(40, "a", false);
                 const uint32_t colour = KRParamGetColor(40, "c", 0);
                 return flag && colour == 3 ? "" : "values " + std::to_string(flag) + " " + std::to_string(colour);
             } catch (const std::bad_alloc&) {
                 return "";
             }
         },
         [](sim::SimHost&) { ReleaseParamCache(); }},
        // The first containment walk on a host: a failure anywhere, in the
        // host's list of open walks or its ledger too, leaves no iteration
        // counted as held.
        {"GetSinglePossession",
         [](sim::SimHost& host) {
             host.world.Ensure(60);
             host.world.Ensure(51).archetype = 60;
             host.world.Ensure(50).contents = {51};
         },
         [](sim::SimHost& host) -> std::string {
             try {
                 const int found = GetSinglePossession(50, 60);
                 if (found != 51) return "found " + std::to_string(found);
             } catch (const std::bad_alloc&) {
             }
             if (host.ledger.Outstanding(kContainIteration) != 0) {
                 return "an iteration is still counted as held";
             }
             return "";
         },
         nullptr},
        {"KRQuestSet and KRQuestGet", nullptr,
         [](sim::SimHost&) -> std::string {
             try {
                 KRQuestSet("Kills", 4);
                 const int value = KRQuestGet("Kills", -1);
                 return value == 4 ? "" : "value " + std::to_string(value);
             } catch (const std::bad_alloc&) {
                 return "";
             }
         },
         nullptr},
        {"KRShowPrintf and KRSendForReply", nullptr,
         [](sim::SimHost&) -> std::string {
             try {
                 KRShowPrintf(100, 0xFF, "n=%d", 3);
                 const cMultiParm reply = KRSendForReply(1, 2, "Ping", cMultiParm(5));
                 return reply.type == kMT_Undef ? "" : "reply type " + std::to_string(reply.type);
             } catch (const std::bad_alloc&) {
                 return "";
             }
         },
         nullptr},
    };
}

TEST(ModuleHeapSweep, EveryAllocationCanFailInsideTheDocumentedBoundary) {
    int runs = 0;
    for (const HeapRow& row : Rows()) {
        for (long n = 1; n <= 100000; ++n) {
            sim::SimHost host;
            g_pScriptManager = host.ScriptManager();
            g_pMalloc = host.Malloc();
            g_pfnMPrintf = &sim::SimHost::MonitorPrintf;
            if (row.arrange) row.arrange(host);
            g_newCalls = 0;
            g_failNewAt = n;
            std::string problem;
            try {
                problem = row.act(host);
            } catch (const std::exception& caught) {
                problem = std::string("escaped: ") + caught.what();
            }
            const bool reached = g_newCalls >= n;
            g_failNewAt = 0;
            if (row.cleanup) row.cleanup(host);
            g_pScriptManager = nullptr;
            g_pMalloc = nullptr;
            g_pfnMPrintf = nullptr;
            ++runs;
            EXPECT_EQ(problem, "") << row.operation << " with allocation " << n << " failing";
            if (!reached) break;
        }
    }
    std::printf("module-heap sweep: %zu operations, %d runs\n", Rows().size(), runs);
}

}  // namespace
