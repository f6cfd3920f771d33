// A stand-in script module for brackle-sim's leak check. It offers one
// class under the difficulty script's name whose instances obtain the quest
// service on every message and never give it back, so the host's ledger
// must catch it. Everything else is released properly.
#include <new>

#include "host/host_globals.h"
#include "host/malloc_iface.h"
#include "host/script_ifaces.h"
#include "host/script_man.h"
#include "tests/brackle_sim/stand_in_module.h"

namespace {

IScriptMan* g_host = nullptr;

class LeakyScript : public stand_in::CountedScript {
public:
    const char* BRK_CALL GetClassName() override { return "KRDifficultyDebug"; }
    long BRK_CALL ReceiveMessage(sScrMsg*, sMultiParm*, eScrTraceAction) override {
        g_host->GetService(&IID_IQuestScriptService);  // the reference is dropped on the floor
        return 0;
    }
};

IScript* BRK_CALLBACK MakeLeakyScript(const char*, int) {
    return stand_in::WithFirstReference(new (std::nothrow) LeakyScript);
}

const sScrClassEntry kClasses[] = {{"Leaky", "KRDifficultyDebug", "CustomScript", &MakeLeakyScript}};

stand_in::TableModule g_module("Leaky", kClasses, 1);

}  // namespace

extern "C" __attribute__((visibility("default"))) int BRK_CALL ScriptModuleInit(const char*, IScriptMan* scriptManager,
                                                                                 tMPrintfFunc, IMalloc*,
                                                                                 IScriptModule** result) {
    g_host = scriptManager;
    *result = &g_module;
    return 1;
}
