// A simulated link query: the links of one flavor between two objects, in
// the world's link order (ascending id), handed to the module with one
// reference and deleted when the module releases it.
//
// The query lists the links that matched when it was made. Next skips links
// removed meanwhile; removing the current link keeps the walk in place until
// Next, which then moves on to the link that followed it (the player-link
// fix-up relies on this). Links added during the walk are not listed. While
// the current link is removed, ID still names it, Link fails and Data is
// null (also for a first link removed before the walk began).
#ifndef BRACKLE_SIM_MANAGERS_LINK_QUERY_H
#define BRACKLE_SIM_MANAGERS_LINK_QUERY_H

#include <cstddef>
#include <string>
#include <vector>

#include "host/link_query.h"
#include "sim/com_object.h"

namespace sim {

class SimLinkQuery : public SimComObject<ILinkQuery> {
public:
    // Links of `flavor` (0: any) from `source` to `dest` (0: any object).
    SimLinkQuery(SimHost& host, int flavor, int source, int dest);

    // A new query with one reference for the caller.
    static ILinkQuery* Make(SimHost& host, int flavor, int source, int dest);

    int BRK_CALL Done() override;
    tResult BRK_CALL Link(sLink* out) override;
    tLinkId BRK_CALL ID() override;
    void* BRK_CALL Data() override;
    tResult BRK_CALL Next() override;

    bool Empty() const { return m_ids.empty(); }

private:
    void SkipRemoved();
    std::vector<int> m_ids;
    std::size_t m_position = 0;
};

// Records that the module asked `asker` ("ILinkToolsSrv": a flavor number,
// "ILinkManager": a relation) for the flavor `name`, which the world does
// not have: an "unknown-flavor" event (object: the object whose delivery
// asked, 0 outside deliveries; text: the name; args: the asker, then, for
// the link-tools service, kTakenAsEveryFlavor when the module's next ask
// of the host was a link-service query with the answer 0).
//
// The answer 0 means every flavor to the link service, but a helper of the
// module may refuse to use it (KRLinkDests gives no links): so the record
// of a link-tools answer is held on the timeline until the next ask shows
// which, taken by TakeUnknownFlavorAsEvery or added as it is.
void RecordUnknownFlavor(SimHost& host, const char* asker, const std::string& name);

// The second argument of an "unknown-flavor" record whose answer 0 the
// module then used in a link-service query (as every flavor).
inline constexpr const char* kTakenAsEveryFlavor = "taken as every flavor";

// Called by each link-service operation that takes a flavor number: with
// `flavor` 0, the held "unknown-flavor" record, if any, is completed with
// kTakenAsEveryFlavor and added.
void TakeUnknownFlavorAsEvery(SimHost& host, int flavor);

// Fills `out` from a world link.
void FillLinkRecord(const WorldLink& link, sLink& out);

// The address the module sees as a link's data: null without data, a
// shared zero byte for data of no bytes.
void* LinkDataAddress(WorldLink& link);

}  // namespace sim

#endif
