#include "tests/link_probe/link_probe.h"

#include <string>
#include <utility>

#include "host/multi_parm.h"
#include "lib/messages/messaging.h"
#include "lib/links/kr_links.h"
#include "lib/notes/param_accessors.h"

void cScr_KRLinkProbe::InitScriptData() {
    cScriptKR::InitScriptData();
    RegisterMessageHandler("Pull", static_cast<tScrMsgHandler>(&cScr_KRLinkProbe::OnPull));
    RegisterMessageHandler("Count", static_cast<tScrMsgHandler>(&cScr_KRLinkProbe::OnCount));
    RegisterMessageHandler("TurnOn", static_cast<tScrMsgHandler>(&cScr_KRLinkProbe::OnTurnOn));
}

namespace {

// Puts `value` in the host's reply record; what the record held before is
// freed with the wrapper.
void Answer(sMultiParm* reply, cMultiParm value) {
    if (reply != nullptr) std::swap(static_cast<sMultiParm&>(value), *reply);
}

}  // namespace

long cScr_KRLinkProbe::OnPull(sScrMsg*, sMultiParm*, eScrTraceAction) {
    CDSend("TurnOn", ObjectId(), g_mpUndef);
    return 1;
}

long cScr_KRLinkProbe::OnCount(sScrMsg*, sMultiParm* reply, eScrTraceAction) {
    // The parameter's text lives until the next host call: a copy first.
    const char* named = ParamGetString(ObjectId(), "buttons", nullptr);
    const std::string flavor = named != nullptr ? named : "";
    const auto dests = KRLinkDests(named != nullptr ? flavor.c_str() : nullptr, ObjectId());
    Answer(reply, cMultiParm(static_cast<int>(dests.size())));
    return 0;
}

long cScr_KRLinkProbe::OnTurnOn(sScrMsg*, sMultiParm* reply, eScrTraceAction) {
    Answer(reply, cMultiParm("on"));
    return 0;
}
