/*
 * Turns a message's name into a parameter read: set-up registers one handler, which matches a type
 * prefix and swaps the typed result into the caller's reply.
 */
#include "tests/param_probe/param_probe.h"

#include <cstring>
#include <utility>

#include "host/multi_parm.h"
#include "lib/notes/param_accessors.h"

void cScr_KRParamProbe::InitScriptData() {
    cScriptKR::InitScriptData();
    RegisterMessageHandler(nullptr, static_cast<tScrMsgHandler>(&cScr_KRParamProbe::OnAny));
}

namespace {

// Puts `value` in the host's reply record; what the record held before is
// freed with the wrapper.
void Answer(sMultiParm* reply, cMultiParm value) { std::swap(static_cast<sMultiParm&>(value), *reply); }

}  // namespace

long cScr_KRParamProbe::OnAny(sScrMsg* msg, sMultiParm* reply, eScrTraceAction) {
    const char* name = msg->messageName;
    // The comparisons read through name and Answer writes through reply, so neither may be null
    // past here.
    if (name == nullptr || reply == nullptr) return 1;
    // The prefix includes its space: "int deep" leaves "deep" at name + 4, while "integer" does
    // not match.
    if (std::strncmp(name, "int ", 4) == 0) {
        Answer(reply, cMultiParm(ParamGetInt(ObjectId(), name + 4, -1)));
        return 0;
    }
    if (std::strncmp(name, "float ", 6) == 0) {
        Answer(reply, cMultiParm(ParamGetFloat(ObjectId(), name + 6, -1.0f)));
        return 0;
    }
    return 1;
}
