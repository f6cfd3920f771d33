/*
 * Hands direct sends to the script manager and broadcasts to the link service, holding no state
 * beyond the shared empty value. A reply from KRSendForReply can go to the KRReply readers, which
 * check the type tag before they touch the matching field, because the fields are meaningful only
 * under their own tag.
 */
#include "lib/messages/messaging.h"

#include "host/host_globals.h"
#include "host/script_man.h"
#include "lib/links/link_services.h"

cMultiParm g_mpUndef;

void SimpleSend(int sender, int receiver, const char* message, const cMultiParm& data1, const cMultiParm& data2,
                const cMultiParm& data3) {
    cMultiParm reply;  // cleared on the way out
    g_pScriptManager->SendScriptMessage(reply, sender, receiver, message, data1, data2, data3);
}

long SimplePost(int sender, int receiver, const char* message, const cMultiParm& data1, const cMultiParm& data2,
                const cMultiParm& data3) {
    return g_pScriptManager->PostScriptMessage(sender, receiver, message, data1, data2, data3);
}

int CDSend(const char* message, int object, const cMultiParm& data) {
    cLinkServices services;
    const int flavor = services.FlavorNumber("ControlDevice");
    return services.link->BroadcastOnAllLinks(object, message, flavor, data);
}

cMultiParm KRSendForReply(int sender, int receiver, const char* message, const cMultiParm& data1,
                          const cMultiParm& data2, const cMultiParm& data3) {
    cMultiParm reply;  // the host writes into it
    g_pScriptManager->SendScriptMessage(reply, sender, receiver, message, data1, data2, data3);
    return reply;
}

std::optional<int> KRReplyInt(const cMultiParm& reply) {
    // The optional keeps a real zero apart from no integer reply: a reply of 0 gives an optional
    // holding 0.
    if (reply.type != kMT_Int) return std::nullopt;
    return reply.i;
}

std::optional<float> KRReplyFloat(const cMultiParm& reply) {
    if (reply.type != kMT_Float) return std::nullopt;
    return reply.f;
}

std::optional<bool> KRReplyBool(const cMultiParm& reply) {
    if (reply.type != kMT_Bool) return std::nullopt;
    // A boolean is kept in the integer field, and every nonzero value counts as true, so 2 reads
    // as true.
    return reply.i != 0;
}

const char* KRReplyText(const cMultiParm& reply) {
    if (reply.type != kMT_String || reply.psz == nullptr) return nullptr;
    return reply.psz;
}

std::optional<mxs_vector> KRReplyVector(const cMultiParm& reply) {
    if (reply.type != kMT_Vector || reply.pVector == nullptr) return std::nullopt;
    // Returns a copy, so unlike the pointer from KRReplyText the result stays usable after the
    // reply is gone.
    return *reply.pVector;
}
