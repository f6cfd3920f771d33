// The module's own send: like SimpleSend, but the reply comes back.
#ifndef BRACKLE_LIB_KR_MESSAGING_H
#define BRACKLE_LIB_KR_MESSAGING_H

#include "host/multi_parm.h"
#include "lib/messages/empty_data_value.h"

// Sends `message` from `sender` to `receiver` now, with three data values
// (only read; the caller keeps them), and returns the reply the receiver's
// scripts wrote: undefined when none did. A text or vector reply is the
// caller's, given back to the host allocator when the returned wrapper
// goes. When the host allocator fails while the reply is handed over, the
// reply is undefined. Throws nothing of its own.
// REQUIRES: g_pScriptManager is set.
cMultiParm KRSendForReply(int sender, int receiver, const char* message, const cMultiParm& data1 = g_mpUndef,
                          const cMultiParm& data2 = g_mpUndef, const cMultiParm& data3 = g_mpUndef);

#endif
