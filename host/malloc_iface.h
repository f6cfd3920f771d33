// The host allocator. Every text or vector that crosses the boundary inside
// a host record is allocated and freed here.
#ifndef BRACKLE_HOST_MALLOC_IFACE_H
#define BRACKLE_HOST_MALLOC_IFACE_H

#include <cstdint>

#include "host/unknown.h"

struct IMalloc : IUnknown {
    virtual void* BRK_CALL Alloc(uint32_t size) = 0;  // 4: null when out of memory
    BRK_UNUSED_SLOT(5);                               // (reallocation)
    virtual void BRK_CALL Free(void* block) = 0;      // 6: null is allowed
    BRK_UNUSED_SLOT(7);
    BRK_UNUSED_SLOT(8);
    BRK_UNUSED_SLOT(9);
};

#endif
