// The root of every host interface, and the slot macros with which the
// interfaces keep each operation at the host's position.
//
// Interfaces are tables of operations in a fixed order. Positions count
// QueryInterface as 1, AddRef as 2 and Release as 3. Positions the module
// never calls are declared as placeholders, so that the position of each
// declared operation is visible in its interface and checked by tests
// (tests/interface_positions_test.cpp). An implementer answers a
// placeholder with E_NOTIMPL; the simulated host gives all of them that
// body in one place (sim/com_object.h).
#ifndef BRACKLE_HOST_UNKNOWN_H
#define BRACKLE_HOST_UNKNOWN_H

#include "host/call_conv.h"
#include "host/guid.h"
#include "host/types.h"

// A placeholder for the operation at position n, which the module never calls.
#define BRK_UNUSED_SLOT(n) virtual tResult BRK_CALL UnusedSlot##n() = 0

// Binds an interface to the name that a failed lookup reports and to its id.
#define BRK_INTERFACE_INFO(nameText, iidValue)     \
    static constexpr const char* kName = nameText; \
    static constexpr const GUID* kIid = &iidValue

struct IUnknown {
    BRK_INTERFACE_INFO("IUnknown", IID_IUnknown);
    virtual tResult BRK_CALL QueryInterface(const GUID& iid, void** out) = 0;  // 1
    virtual tRefCount BRK_CALL AddRef() = 0;                                   // 2
    virtual tRefCount BRK_CALL Release() = 0;                                  // 3
};

#endif
