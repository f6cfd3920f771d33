// A stand-in script module for brackle-sim's leak check. It offers one
// class under the difficulty script's name whose instances obtain the quest
// service on every message and never give it back, so the host's ledger
// must catch it. Everything else is released properly.
#include <new>

#include "host/host_globals.h"
#include "host/malloc_iface.h"
#include "host/script_ifaces.h"
#include "host/script_man.h"

namespace {

IScriptMan* g_host = nullptr;

class LeakyScript : public IScript {
public:
    tResult BRK_CALL QueryInterface(const GUID&, void**) override { return kE_NOINTERFACE; }
    tRefCount BRK_CALL AddRef() override { return static_cast<tRefCount>(++m_count); }
    tRefCount BRK_CALL Release() override {
        if (--m_count > 0) return static_cast<tRefCount>(m_count);
        delete this;
        return 0;
    }
    const char* BRK_CALL GetClassName() override { return "KRDifficultyDebug"; }
    long BRK_CALL ReceiveMessage(sScrMsg*, sMultiParm*, eScrTraceAction) override {
        g_host->GetService(&IID_IQuestScriptService);  // the reference is dropped on the floor
        return 0;
    }

private:
    int m_count = 0;
};

IScript* BRK_CALLBACK MakeLeakyScript(const char*, int) {
    LeakyScript* script = new (std::nothrow) LeakyScript;
    if (script != nullptr) script->AddRef();
    return script;
}

const sScrClassEntry kClasses[] = {{"Leaky", "KRDifficultyDebug", "CustomScript", &MakeLeakyScript}};

class LeakyModule : public IScriptModule {
public:
    tResult BRK_CALL QueryInterface(const GUID&, void**) override { return kE_NOINTERFACE; }
    tRefCount BRK_CALL AddRef() override { return 1; }
    tRefCount BRK_CALL Release() override { return 0; }
    const char* BRK_CALL GetName() override { return "Leaky"; }
    const sScrClassEntry* BRK_CALL GetFirstClass(tScrIter*) override { return &kClasses[0]; }
    const sScrClassEntry* BRK_CALL GetNextClass(tScrIter*) override { return nullptr; }
    void BRK_CALL EndClassIter(tScrIter*) override {}
};

LeakyModule g_module;

}  // namespace

extern "C" __attribute__((visibility("default"))) int BRK_CALL ScriptModuleInit(const char*, IScriptMan* scriptManager,
                                                                                 tMPrintfFunc, IMalloc*,
                                                                                 IScriptModule** result) {
    g_host = scriptManager;
    *result = &g_module;
    return 1;
}
