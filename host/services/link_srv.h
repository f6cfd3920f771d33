// Link service: link sets, single links and broadcasts along links.
#ifndef BRACKLE_HOST_SERVICES_LINK_SRV_H
#define BRACKLE_HOST_SERVICES_LINK_SRV_H

#include "host/link_query.h"
#include "host/records.h"
#include "host/unknown.h"

struct ILinkSrv : IUnknown {
    BRK_INTERFACE_INFO("ILinkSrv", IID_ILinkScriptService);
    BRK_UNUSED_SLOT(4);
    BRK_UNUSED_SLOT(5);
    BRK_UNUSED_SLOT(6);
    BRK_UNUSED_SLOT(7);
    BRK_UNUSED_SLOT(8);
    // 9: every link of `flavor` (0: any) from `src` to `dst` (0: any object).
    virtual linkset& BRK_CALL GetAll(linkset& result, int flavor, int src, int dst) = 0;
    // 10: one such link, the service's choice; 0 when none.
    virtual tLinkId& BRK_CALL GetOne(tLinkId& result, int flavor, int src, int dst) = 0;
    BRK_UNUSED_SLOT(11);
    // 12: sends `message` along `obj`'s links of `flavor`.
    virtual int BRK_CALL BroadcastOnAllLinks(const int& obj, const char* message, int flavor,
                                             const sMultiParm& data) = 0;
};

#endif
