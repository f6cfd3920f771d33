// Trait manager and its object queries: the host's inheritance.
#ifndef BRACKLE_HOST_MANAGERS_TRAIT_MANAGER_H
#define BRACKLE_HOST_MANAGERS_TRAIT_MANAGER_H

#include <cstdint>

#include "host/unknown.h"

struct IObjectQuery : IUnknown {
    BRK_INTERFACE_INFO("IObjectQuery", IID_IUnknown);
    virtual int BRK_CALL Done() = 0;      // 4: non-zero when exhausted
    virtual int BRK_CALL Object() = 0;    // 5: the current object
    virtual tResult BRK_CALL Next() = 0;  // 6
};

// Ancestor query types the module uses.
constexpr uint32_t kTraitQueryAncestors = 1;               // used by the parameter cache
constexpr uint32_t kTraitQueryAllAncestors = 0x80000001u;  // used by the link walks

struct ITraitManager : IUnknown {
    BRK_INTERFACE_INFO("ITraitManager", IID_ITraitManager);
    BRK_UNUSED_SLOT(4);
    BRK_UNUSED_SLOT(5);
    BRK_UNUSED_SLOT(6);
    BRK_UNUSED_SLOT(7);
    BRK_UNUSED_SLOT(8);
    BRK_UNUSED_SLOT(9);
    BRK_UNUSED_SLOT(10);
    BRK_UNUSED_SLOT(11);
    BRK_UNUSED_SLOT(12);
    BRK_UNUSED_SLOT(13);
    BRK_UNUSED_SLOT(14);
    BRK_UNUSED_SLOT(15);
    BRK_UNUSED_SLOT(16);
    BRK_UNUSED_SLOT(17);
    BRK_UNUSED_SLOT(18);
    BRK_UNUSED_SLOT(19);
    // 20: the objects obj inherits from, with one reference, or null.
    virtual IObjectQuery* BRK_CALL Query(int obj, uint32_t type) = 0;
};

#endif
