// Sending messages between objects: directly through the script manager
// (the reply dropped, or, with the module's own KRSendForReply, handed
// back), or along an object's "ControlDevice" links through the link
// service. Data values are only read; the caller keeps them.
#ifndef BRACKLE_LIB_MESSAGES_MESSAGING_H
#define BRACKLE_LIB_MESSAGES_MESSAGING_H

#include <optional>

#include "host/multi_parm.h"

// g_mpUndef: the library's shared empty data value, for callers that need
// to pass "no data" (for instance to SimpleSend). Undefined from module load
// to unload; the module never stores anything in it. Clearing it at unload
// gives back a text or vector a caller may have stored meanwhile.
extern cMultiParm g_mpUndef;

// Sends `message` from `sender` to `receiver` now, with three data values,
// and discards the reply (a text or vector reply is given back to the host
// allocator). REQUIRES: g_pScriptManager is set.
void SimpleSend(int sender, int receiver, const char* message, const cMultiParm& data1, const cMultiParm& data2,
                const cMultiParm& data3);

// Queues `message` for later delivery; returns the host's answer.
// REQUIRES: g_pScriptManager is set.
long SimplePost(int sender, int receiver, const char* message, const cMultiParm& data1, const cMultiParm& data2,
                const cMultiParm& data3);

// Broadcasts `message` with `data` along `object`'s "ControlDevice" links
// (one broadcast call; the host walks the links). Returns the host's
// result. Throws no_interface("ILinkSrv") or ("ILinkToolsSrv"), nothing sent.
int CDSend(const char* message, int object, const cMultiParm& data);

// Sends `message` from `sender` to `receiver` now, with three data values
// (only read; the caller keeps them), and returns the reply the receiver's
// scripts wrote: undefined when none did. A text or vector reply is the
// caller's, given back to the host allocator when the returned wrapper
// goes. When the host allocator fails while the reply is handed over, the
// reply is undefined. Throws nothing of its own.
// REQUIRES: g_pScriptManager is set.
cMultiParm KRSendForReply(int sender, int receiver, const char* message, const cMultiParm& data1 = g_mpUndef,
                          const cMultiParm& data2 = g_mpUndef, const cMultiParm& data3 = g_mpUndef);

// A reply read by its kind: the value when the reply is of that kind, else
// nullopt (or null for a text). Nothing is converted from another kind:
// an integer reply is no text, an undefined reply (no script answered) is
// none of them. A boolean (kMT_Bool) is a kind of its own.
// The text is the reply's own: it lives as long as the reply is unchanged.
std::optional<int> KRReplyInt(const cMultiParm& reply);
std::optional<float> KRReplyFloat(const cMultiParm& reply);
std::optional<bool> KRReplyBool(const cMultiParm& reply);
const char* KRReplyText(const cMultiParm& reply);
std::optional<mxs_vector> KRReplyVector(const cMultiParm& reply);

#endif
