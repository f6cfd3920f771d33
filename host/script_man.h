// The host's script manager: the door to every engine service. Services are
// reached by lookup (position 13), managers by QueryInterface.
#ifndef BRACKLE_HOST_SCRIPT_MAN_H
#define BRACKLE_HOST_SCRIPT_MAN_H

#include "host/records.h"
#include "host/unknown.h"

struct IScriptMan : IUnknown {
    BRK_INTERFACE_INFO("IScriptMan", IID_IUnknown);
    BRK_UNUSED_SLOT(4);
    BRK_UNUSED_SLOT(5);
    BRK_UNUSED_SLOT(6);
    BRK_UNUSED_SLOT(7);
    BRK_UNUSED_SLOT(8);
    BRK_UNUSED_SLOT(9);
    BRK_UNUSED_SLOT(10);
    BRK_UNUSED_SLOT(11);
    BRK_UNUSED_SLOT(12);
    // 13: returns the service with one reference for the caller; a host that
    // lacks the service hands out its null service instead.
    virtual IUnknown* BRK_CALL GetService(const GUID* iid) = 0;
    BRK_UNUSED_SLOT(14);
    BRK_UNUSED_SLOT(15);
    BRK_UNUSED_SLOT(16);
    BRK_UNUSED_SLOT(17);
    BRK_UNUSED_SLOT(18);
    BRK_UNUSED_SLOT(19);
    BRK_UNUSED_SLOT(20);
    BRK_UNUSED_SLOT(21);
    BRK_UNUSED_SLOT(22);
    BRK_UNUSED_SLOT(23);
    BRK_UNUSED_SLOT(24);
    BRK_UNUSED_SLOT(25);
    BRK_UNUSED_SLOT(26);
    // 27: delivers a message now; the host writes the reply into `reply`.
    virtual tResult BRK_CALL SendScriptMessage(sMultiParm& reply, int from, int to, const char* message,
                                               const sMultiParm& data1, const sMultiParm& data2,
                                               const sMultiParm& data3) = 0;
    // 28: queues a message for later delivery.
    virtual tResult BRK_CALL PostScriptMessage(int from, int to, const char* message, const sMultiParm& data1,
                                               const sMultiParm& data2, const sMultiParm& data3) = 0;
};

// The host's null service: what a lookup yields for a service the host lacks.
struct INullScriptService : IUnknown {
    BRK_INTERFACE_INFO("INullScriptService", IID_INullScriptService);
};

#endif
