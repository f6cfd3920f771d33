// Debug service: prints to the monitor and runs the host's debug commands.
// Each operation takes eight texts; the host does not free them.
#ifndef BRACKLE_HOST_SERVICES_DEBUG_SRV_H
#define BRACKLE_HOST_SERVICES_DEBUG_SRV_H

#include "host/scr_str.h"
#include "host/unknown.h"

struct IDebugScrSrv : IUnknown {
    BRK_INTERFACE_INFO("IDebugScrSrv", IID_IDebugScriptService);
    BRK_UNUSED_SLOT(4);
    BRK_UNUSED_SLOT(5);
    virtual tResult BRK_CALL MPrint(const cScrStr& s1, const cScrStr& s2, const cScrStr& s3, const cScrStr& s4,
                                    const cScrStr& s5, const cScrStr& s6, const cScrStr& s7,
                                    const cScrStr& s8) = 0;  // 6
    virtual tResult BRK_CALL Command(const cScrStr& command, const cScrStr& arg1, const cScrStr& arg2,
                                     const cScrStr& arg3, const cScrStr& arg4, const cScrStr& arg5, const cScrStr& arg6,
                                     const cScrStr& arg7) = 0;  // 7
};

#endif
