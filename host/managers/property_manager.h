// Property manager, properties, and the string view of a property.
#ifndef BRACKLE_HOST_MANAGERS_PROPERTY_MANAGER_H
#define BRACKLE_HOST_MANAGERS_PROPERTY_MANAGER_H

#include <cstdint>

#include "host/listener_records.h"
#include "host/unknown.h"

// A property; the module only asks it for other views.
struct IProperty : IUnknown {
    BRK_INTERFACE_INFO("IProperty", IID_IUnknown);
};

struct IPropertyManager : IUnknown {
    BRK_INTERFACE_INFO("IPropertyManager", IID_IPropertyManager);
    BRK_UNUSED_SLOT(4);
    // 5: the property of that name with one reference, or null.
    virtual IProperty* BRK_CALL GetPropertyNamed(const char* name) = 0;
};

struct IStringProperty : IProperty {
    BRK_INTERFACE_INFO("IStringProperty", IID_IStringProperty);
    BRK_UNUSED_SLOT(4);
    BRK_UNUSED_SLOT(5);
    BRK_UNUSED_SLOT(6);
    BRK_UNUSED_SLOT(7);
    BRK_UNUSED_SLOT(8);
    BRK_UNUSED_SLOT(9);
    BRK_UNUSED_SLOT(10);
    virtual int BRK_CALL IsSimplyRelevant(int obj) = 0;  // 11: non-zero when obj has its own value
    BRK_UNUSED_SLOT(12);
    BRK_UNUSED_SLOT(13);
    // 14: registers a listener for events in `interests`; returns its handle.
    virtual tPropListenHandle BRK_CALL Listen(uint32_t interests, tPropertyListenFunc func, PropListenerData data) = 0;
    virtual tResult BRK_CALL Unlisten(tPropListenHandle handle) = 0;  // 15
    BRK_UNUSED_SLOT(16);
    BRK_UNUSED_SLOT(17);
    BRK_UNUSED_SLOT(18);
    BRK_UNUSED_SLOT(19);
    BRK_UNUSED_SLOT(20);
    BRK_UNUSED_SLOT(21);
    // 22: obj's own value, owned by the host and valid only during the call
    // that asked for it. Non-zero when there is one.
    virtual int BRK_CALL GetSimple(int obj, const char** out) = 0;
};

#endif
