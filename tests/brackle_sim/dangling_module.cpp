// A stand-in script module for brackle-sim's memory-error status. It offers
// one class under the difficulty script's name whose instances, on "Sim",
// keep the address of a text the module already freed and read through it:
// a dangling reference, which the dev build's sanitizers stop at. Nothing
// leaks, so the ledger alone would call the run clean.
#include <cstring>
#include <memory>
#include <new>

#include "host/host_globals.h"
#include "host/malloc_iface.h"
#include "host/script_ifaces.h"
#include "host/script_man.h"
#include "tests/brackle_sim/stand_in_module.h"

namespace {

// Read through a volatile pointer, so the compiler keeps the read.
char ReadThrough(const char* volatile text) { return text[0]; }

class DanglingScript : public stand_in::CountedScript {
public:
    const char* BRK_CALL GetClassName() override { return "KRDifficultyDebug"; }
    long BRK_CALL ReceiveMessage(sScrMsg* msg, sMultiParm*, eScrTraceAction) override {
        if (msg == nullptr || msg->messageName == nullptr || std::strcmp(msg->messageName, "Sim") != 0) return 1;
        const char* kept = nullptr;
        {
            std::unique_ptr<char[]> name(new char[8]());
            kept = name.get();
        }  // freed here; `kept` still points at it
        return ReadThrough(kept);
    }
};

IScript* BRK_CALLBACK MakeDanglingScript(const char*, int) {
    return stand_in::WithFirstReference(new (std::nothrow) DanglingScript);
}

const sScrClassEntry kClasses[] = {{"Dangling", "KRDifficultyDebug", "CustomScript", &MakeDanglingScript}};

stand_in::TableModule g_module("Dangling", kClasses, 1);

}  // namespace

IScriptModule& stand_in::Module() { return g_module; }
