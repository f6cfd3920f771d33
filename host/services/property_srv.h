// Property service: reads and writes objects' properties as variant records.
// Texts and vectors written into a record come from the host allocator and
// belong to the record's owner.
#ifndef BRACKLE_HOST_SERVICES_PROPERTY_SRV_H
#define BRACKLE_HOST_SERVICES_PROPERTY_SRV_H

#include "host/records.h"
#include "host/unknown.h"

struct IPropertySrv : IUnknown {
    BRK_INTERFACE_INFO("IPropertySrv", IID_IPropertyScriptService);
    BRK_UNUSED_SLOT(4);
    BRK_UNUSED_SLOT(5);
    // 6: `field` null reads the whole property. REQUIRES: `out` holds nothing.
    virtual tResult BRK_CALL Get(sMultiParm& out, int obj, const char* prop, const char* field) = 0;
    BRK_UNUSED_SLOT(7);
    virtual tResult BRK_CALL Set(int obj, const char* prop, const sMultiParm& value) = 0;  // 8
    BRK_UNUSED_SLOT(9);
    virtual tResult BRK_CALL Add(int obj, const char* prop) = 0;  // 10
    BRK_UNUSED_SLOT(11);
    BRK_UNUSED_SLOT(12);
    virtual int BRK_CALL Possessed(int obj, const char* prop) = 0;  // 13: non-zero when obj has it
};

#endif
