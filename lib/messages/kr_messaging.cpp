/*
 * Sends a message through the script manager and returns by value the reply record the host was
 * given to fill.
 */
#include "lib/messages/kr_messaging.h"

#include "host/host_globals.h"
#include "host/script_man.h"

cMultiParm KRSendForReply(int sender, int receiver, const char* message, const cMultiParm& data1,
                          const cMultiParm& data2, const cMultiParm& data3) {
    cMultiParm reply;  // the host writes into it
    g_pScriptManager->SendScriptMessage(reply, sender, receiver, message, data1, data2, data3);
    return reply;
}
