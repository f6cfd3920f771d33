// Link-tools service: flavor numbers and single links' records and data.
#ifndef BRACKLE_HOST_SERVICES_LINK_TOOLS_SRV_H
#define BRACKLE_HOST_SERVICES_LINK_TOOLS_SRV_H

#include "host/records.h"
#include "host/unknown.h"

struct ILinkToolsSrv : IUnknown {
    BRK_INTERFACE_INFO("ILinkToolsSrv", IID_ILinkToolsScriptService);
    BRK_UNUSED_SLOT(4);
    BRK_UNUSED_SLOT(5);
    virtual int BRK_CALL LinkKindNamed(const char* name) = 0;  // 6: the flavor number
    BRK_UNUSED_SLOT(7);
    virtual tResult BRK_CALL LinkGet(tLinkId id, sLink& out) = 0;  // 8
    // 9: the link's data (`field` null: all of it). REQUIRES: `out` holds nothing.
    virtual tResult BRK_CALL LinkGetData(sMultiParm& out, tLinkId id, const char* field) = 0;
};

#endif
