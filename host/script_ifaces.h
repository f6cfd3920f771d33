// The two interfaces the module implements for the host: the module object
// (IScriptModule) and one script instance per scripted object (IScript).
#ifndef BRACKLE_HOST_SCRIPT_IFACES_H
#define BRACKLE_HOST_SCRIPT_IFACES_H

#include "host/records.h"
#include "host/unknown.h"

struct IScript : IUnknown {
    BRK_INTERFACE_INFO("IScript", IID_IScript);
    virtual const char* BRK_CALL GetClassName() = 0;                                                   // 4
    virtual long BRK_CALL ReceiveMessage(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace) = 0;  // 5
};

struct IScriptModule : IUnknown {
    BRK_INTERFACE_INFO("IScriptModule", IID_IScriptModule);
    virtual const char* BRK_CALL GetName() = 0;                                // 4
    virtual const sScrClassEntry* BRK_CALL GetFirstClass(tScrIter* iter) = 0;  // 5
    virtual const sScrClassEntry* BRK_CALL GetNextClass(tScrIter* iter) = 0;   // 6
    virtual void BRK_CALL EndClassIter(tScrIter* iter) = 0;                    // 7
};

#endif
