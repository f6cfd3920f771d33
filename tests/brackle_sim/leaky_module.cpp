// A stand-in script module for brackle-sim's leak check. It offers one
// class under the difficulty script's name whose instances obtain the quest
// service and a 16-byte host block on every message and never give either
// back, so the host's ledger must catch both and say where they came from.
// Everything else is released properly.
#include <new>

#include "host/host_globals.h"
#include "host/malloc_iface.h"
#include "host/script_ifaces.h"
#include "host/script_man.h"
#include "tests/brackle_sim/stand_in_module.h"

namespace {

using stand_in::g_allocator;
using stand_in::g_host;

class LeakyScript : public stand_in::CountedScript {
public:
    const char* BRK_CALL GetClassName() override { return "KRDifficultyDebug"; }
    long BRK_CALL ReceiveMessage(sScrMsg*, sMultiParm*, eScrTraceAction) override {
        g_host->GetService(&IID_IQuestScriptService);  // the reference is dropped on the floor
        g_allocator->Alloc(16);                        // and so is the block
        return 0;
    }
};

IScript* BRK_CALLBACK MakeLeakyScript(const char*, int) {
    return stand_in::WithFirstReference(new (std::nothrow) LeakyScript);
}

const sScrClassEntry kClasses[] = {{"Leaky", "KRDifficultyDebug", "CustomScript", &MakeLeakyScript}};

stand_in::TableModule g_module("Leaky", kClasses, 1);

}  // namespace

IScriptModule& stand_in::Module() { return g_module; }
