// Sending messages between objects: directly through the script manager,
// or along an object's "ControlDevice" links through the link service.
// Data values are only read; the caller keeps them.
#ifndef BRACKLE_LIB_MESSAGING_H
#define BRACKLE_LIB_MESSAGING_H

#include "host/multi_parm.h"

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

#endif
