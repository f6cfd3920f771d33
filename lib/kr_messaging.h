// The module's own send: like SimpleSend, but the reply comes back.
#ifndef BRACKLE_LIB_KR_MESSAGING_H
#define BRACKLE_LIB_KR_MESSAGING_H

#include <optional>

#include "host/multi_parm.h"
#include "lib/empty_data_value.h"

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
