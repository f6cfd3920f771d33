// Data service: string tables and random numbers.
#ifndef BRACKLE_HOST_SERVICES_DATA_SRV_H
#define BRACKLE_HOST_SERVICES_DATA_SRV_H

#include "host/scr_str.h"
#include "host/unknown.h"

struct IDataSrv : IUnknown {
    BRK_INTERFACE_INFO("IDataSrv", IID_IDataScriptService);
    BRK_UNUSED_SLOT(4);
    BRK_UNUSED_SLOT(5);
    // 6: the entry `key` of string table `table` in `folder`, or a copy of
    // `defaultText`, as host-allocated text written into `result`.
    virtual tResult BRK_CALL GetString(cScrStr& result, const char* table, const char* key, const char* defaultText,
                                       const char* folder) = 0;
    BRK_UNUSED_SLOT(7);
    BRK_UNUSED_SLOT(8);
    virtual int BRK_CALL RandInt(int low, int high) = 0;  // 9: within both bounds
};

#endif
