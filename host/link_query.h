// A host link query: walks a set of links one at a time, and the linkset
// record in which the link service hands one out.
#ifndef BRACKLE_HOST_LINK_QUERY_H
#define BRACKLE_HOST_LINK_QUERY_H

#include "host/records.h"
#include "host/unknown.h"

struct ILinkQuery : IUnknown {
    BRK_INTERFACE_INFO("ILinkQuery", IID_IUnknown);
    virtual int BRK_CALL Done() = 0;                // 4: non-zero when no current link is left
    virtual tResult BRK_CALL Link(sLink* out) = 0;  // 5: the current link's record
    virtual tLinkId BRK_CALL ID() = 0;              // 6: the current link's id
    virtual void* BRK_CALL Data() = 0;              // 7: the current link's data, or null
    virtual tResult BRK_CALL Next() = 0;            // 8: moves to the next link
};

// What the link service's all-links query writes: one reference to a link
// query, or null when there is nothing to list. The set owns that reference
// and releases it when destroyed. REQUIRES: passed to the host empty.
struct linkset {
    ILinkQuery* query = nullptr;

    linkset() = default;
    linkset(const linkset&) = delete;
    linkset& operator=(const linkset&) = delete;
    ~linkset() {
        if (query != nullptr) query->Release();
    }
    // True while the set has a current link.
    bool AnyLinksLeft() const { return query != nullptr && query->Done() == 0; }
};

#endif
