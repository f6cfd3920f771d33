/*
 * Gives an object a set of messages that each drive one library routine, so that a test can see
 * the result from outside. InitScriptData ties message names to handlers, and each handler then
 * works alone, keeping no state between messages. Results leave by the reply, by on-screen text or
 * a book, or by a further message. Every handler returns 0, so the return value tells nothing
 * about the outcome.
 */
#include "tests/fixture_probe/fixture_probe.h"

#include <string>

#include "host/service_access.h"
#include "host/services/data_srv.h"
#include "lib/links/kr_links.h"
#include "lib/links/link_queries.h"
#include "lib/text/book.h"
#include "lib/messages/messaging.h"
#include "lib/notes/kr_param_readers.h"
#include "lib/notes/quest_values.h"
#include "lib/text/text_output.h"
#include "lib/messages/multi_parm_assign.h"
#include "lib/notes/param_accessors.h"

void cScr_KRFixtureProbe::InitScriptData() {
    cScriptKR::InitScriptData();
    // The cast is needed because the handler is a member of this class, while registration takes
    // the common handler type. A new handler needs its own line here to be reached by name.
    RegisterMessageHandler("Ask", static_cast<tScrMsgHandler>(&cScr_KRFixtureProbe::OnAsk));
    RegisterMessageHandler("Count", static_cast<tScrMsgHandler>(&cScr_KRFixtureProbe::OnCount));
    RegisterMessageHandler("Shout", static_cast<tScrMsgHandler>(&cScr_KRFixtureProbe::OnShout));
    RegisterMessageHandler("Show", static_cast<tScrMsgHandler>(&cScr_KRFixtureProbe::OnShow));
    RegisterMessageHandler("Read", static_cast<tScrMsgHandler>(&cScr_KRFixtureProbe::OnRead));
    RegisterMessageHandler("Draw", static_cast<tScrMsgHandler>(&cScr_KRFixtureProbe::OnDraw));
    RegisterMessageHandler("Ping", static_cast<tScrMsgHandler>(&cScr_KRFixtureProbe::OnPing));
    RegisterMessageHandler("Find", static_cast<tScrMsgHandler>(&cScr_KRFixtureProbe::OnFind));
    RegisterMessageHandler("Pick", static_cast<tScrMsgHandler>(&cScr_KRFixtureProbe::OnPick));
}

long cScr_KRFixtureProbe::OnAsk(sScrMsg*, sMultiParm* reply, eScrTraceAction) {
    // A copy: the cache's text lives only until the next host call.
    const std::string answer = ParamGetString(ObjectId(), "answer", "");
    // Without a reply slot the answer is dropped; an object with no "answer" parameter replies
    // with an empty string.
    if (reply != nullptr) MultiParmAssignString(reply, answer.c_str());
    return 0;
}

long cScr_KRFixtureProbe::OnCount(sScrMsg*, sMultiParm* reply, eScrTraceAction) {
    // The fallback is 0, so an unset "Kills" and a stored 0 give the same reply.
    if (reply != nullptr) MultiParmAssignInt(reply, KRQuestGet("Kills", 0));
    return 0;
}

long cScr_KRFixtureProbe::OnShout(sScrMsg*, sMultiParm*, eScrTraceAction) {
    CDSend("TurnOn", ObjectId(), cMultiParm(5));
    return 0;
}

long cScr_KRFixtureProbe::OnShow(sScrMsg*, sMultiParm*, eScrTraceAction) {
    const uint32_t colour = KRParamGetColor(ObjectId(), "colour", 0);
    const std::string text = ParamGetString(ObjectId(), "text", "");
    KRShowText(text.c_str(), colour);
    return 0;
}

long cScr_KRFixtureProbe::OnRead(sScrMsg*, sMultiParm*, eScrTraceAction) {
    ShowBook(ObjectId(), false, 0);
    return 0;
}

long cScr_KRFixtureProbe::OnDraw(sScrMsg*, sMultiParm*, eScrTraceAction) {
    const int drawn = GetScriptService<IDataSrv>()->RandInt(1, 6);
    DisplayPrintf("drew %d", drawn);
    return 0;
}

long cScr_KRFixtureProbe::OnPing(sScrMsg* msg, sMultiParm*, eScrTraceAction) {
    // The answer goes to whoever sent the message, so msg must be valid here; the other handlers
    // ignore it.
    SimplePost(ObjectId(), msg->sender, "Pong", g_mpUndef, g_mpUndef, g_mpUndef);
    return 0;
}

long cScr_KRFixtureProbe::OnFind(sScrMsg*, sMultiParm*, eScrTraceAction) {
    const std::string flavor = ParamGetString(ObjectId(), "flavor", "");
    // size() is wider than int on some targets, and %d needs an int. Three destinations print
    // "found 3".
    DisplayPrintf("found %d", static_cast<int>(KRLinkDests(flavor.c_str(), ObjectId()).size()));
    return 0;
}

long cScr_KRFixtureProbe::OnPick(sScrMsg*, sMultiParm*, eScrTraceAction) {
    const std::string flavor = ParamGetString(ObjectId(), "flavor", "");
    // Prints the chosen destination itself, not a count as OnFind does with the same "flavor"
    // parameter.
    DisplayPrintf("picked %d", GetAnyLinkDest(flavor.c_str(), ObjectId()));
    return 0;
}
