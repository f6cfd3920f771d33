// Records that the host passes to listener callbacks, and the callback
// shapes. The host calls listeners on its one script thread.
#ifndef BRACKLE_HOST_LISTENER_RECORDS_H
#define BRACKLE_HOST_LISTENER_RECORDS_H

#include <cstdint>

#include "host/call_conv.h"
#include "host/guid.h"

// A simulation event; only its kind is read.
struct sDispatchMsg {
    uint32_t kind;
};

struct sDispatchListenerDesc;

// Called by the simulation manager for events within the interest mask.
typedef int(BRK_CALLBACK* tSimListenerFunc)(const sDispatchMsg* msg, const sDispatchListenerDesc* desc);

// A simulation listener registration. The registrant's copy may be a
// temporary: the host keeps its own copy.
struct sDispatchListenerDesc {
    const GUID* pID;        // the id under which the listener is registered
    uint32_t interests;     // interest mask
    tSimListenerFunc func;  // the listener
    void* data;             // the registrant's user data
};

// A property event: event bits first, the object concerned at byte 8.
struct sPropertyListenMsg {
    uint32_t type;
    int32_t reserved;
    int32_t obj;
};

// The user-data pointer given at a property listener's registration.
struct PropListenerData__ {  // NOLINT(bugprone-reserved-identifier): the host's own name
    int32_t unused;
};
typedef PropListenerData__* PropListenerData;

// Called by a property for events within its listener's interest mask.
typedef void(BRK_CALLBACK* tPropertyListenFunc)(sPropertyListenMsg* msg, PropListenerData data);

// The handle a property hands out for a listener registration.
typedef int32_t tPropListenHandle;

#endif
