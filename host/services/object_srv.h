// Object service: existence, names, metaproperties and inheritance.
// Operations that answer through an out parameter also return a reference to
// it; the caller reads the value through that reference.
#ifndef BRACKLE_HOST_SERVICES_OBJECT_SRV_H
#define BRACKLE_HOST_SERVICES_OBJECT_SRV_H

#include "host/unknown.h"

struct IObjectSrv : IUnknown {
    BRK_INTERFACE_INFO("IObjectSrv", IID_IObjectScriptService);
    BRK_UNUSED_SLOT(4);
    BRK_UNUSED_SLOT(5);
    BRK_UNUSED_SLOT(6);
    BRK_UNUSED_SLOT(7);
    BRK_UNUSED_SLOT(8);
    BRK_UNUSED_SLOT(9);
    virtual true_bool& BRK_CALL Exists(true_bool& result, int obj) = 0;  // 10
    BRK_UNUSED_SLOT(11);
    BRK_UNUSED_SLOT(12);
    virtual int& BRK_CALL Named(int& result, const char* name) = 0;                             // 13: 0 when none
    virtual tResult BRK_CALL AddMetaProperty(int obj, int metaProp) = 0;                        // 14
    virtual tResult BRK_CALL RemoveMetaProperty(int obj, int metaProp) = 0;                     // 15
    virtual true_bool& BRK_CALL HasMetaProperty(true_bool& result, int obj, int metaProp) = 0;  // 16
    virtual true_bool& BRK_CALL InheritsFrom(true_bool& result, int obj, int archetype) = 0;    // 17
    BRK_UNUSED_SLOT(18);
    BRK_UNUSED_SLOT(19);
    BRK_UNUSED_SLOT(20);
    BRK_UNUSED_SLOT(21);
    BRK_UNUSED_SLOT(22);
    BRK_UNUSED_SLOT(23);
    // 24: resolves `name` relative to `refObj`; 0 when none.
    virtual int& BRK_CALL RelativeNamed(int& result, int refObj, const char* name) = 0;
};

#endif
