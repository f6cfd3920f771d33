// Link manager and relations: links by flavor name, added and removed.
#ifndef BRACKLE_HOST_MANAGERS_LINK_MANAGER_H
#define BRACKLE_HOST_MANAGERS_LINK_MANAGER_H

#include "host/link_query.h"
#include "host/records.h"
#include "host/unknown.h"

struct IRelation : IUnknown {
    BRK_INTERFACE_INFO("IRelation", IID_IUnknown);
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
    // 15: the links from src to dst, with one reference.
    virtual ILinkQuery* BRK_CALL Query(int src, int dst) = 0;
    BRK_UNUSED_SLOT(16);
    BRK_UNUSED_SLOT(17);
    BRK_UNUSED_SLOT(18);
    virtual int BRK_CALL AnyLinks(int src, int dst) = 0;  // 19: non-zero when any
};

struct ILinkManager : IUnknown {
    BRK_INTERFACE_INFO("ILinkManager", IID_ILinkManager);
    BRK_UNUSED_SLOT(4);
    // 5: the relation of that name with one reference, or null.
    virtual IRelation* BRK_CALL GetRelationNamed(const char* name) = 0;
    BRK_UNUSED_SLOT(6);
    BRK_UNUSED_SLOT(7);
    BRK_UNUSED_SLOT(8);
    BRK_UNUSED_SLOT(9);
    BRK_UNUSED_SLOT(10);
    // 11: a new link with its own copy of the flavor's data.
    virtual tLinkId BRK_CALL Add(int src, int dst, int flavor, void* data) = 0;
    virtual tResult BRK_CALL Remove(tLinkId id) = 0;       // 12
    virtual int BRK_CALL Get(tLinkId id, sLink* out) = 0;  // 13: non-zero when found
};

#endif
