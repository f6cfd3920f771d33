// The link manager and its relations: links by flavor name, added and
// removed.
//
// - GetRelationNamed: a relation (one reference, deleted when released) for
//   the flavor of that name (without regard to case), null when none (a
//   non-null name no flavor has is recorded: RecordUnknownFlavor).
// - Add: a new link (next id, placed last in world order) with its own copy
//   of the data, taken as the flavor's format says (text up to its NUL, or
//   the format's byte count; a flavor without data, or a null pointer, gives
//   a link without data). Answers the new id.
// - Remove: deletes the link (S_OK), E_FAIL when there is none. A link
//   query walking over it goes on to the next link (sim/managers/link_query.h).
// - Get: fills the record, non-zero when the link exists; otherwise the
//   record is left as it was and the answer is 0.
// Add and Remove are timeline events, "link-added" and "link-removed"
// (object: the source; text: the flavor's name; value: the link id; args:
// the destination and the link's data: a text in double quotes, bytes in
// hex such as "[01 00 00 00]", "" for none).
// AddAs and RemoveAs are the same operations on the host's side, for links
// the world itself makes or breaks (a mission's events), recorded under
// the kind they are given.
// A relation's Query lists its flavor's links from src to dst (0: any) in
// world order, always as a query (possibly empty); AnyLinks answers 1 when
// at least one such link exists.
#ifndef BRACKLE_SIM_MANAGERS_LINK_MANAGER_H
#define BRACKLE_SIM_MANAGERS_LINK_MANAGER_H

#include "host/managers/link_manager.h"
#include "sim/com_object.h"
#include "sim/core_objects.h"

namespace sim {

class SimRelation : public SimComObject<IRelation> {
public:
    SimRelation(SimHost& host, int flavor) : SimComObject(host, Lifetime::Transient), m_flavor(flavor) {}

    ILinkQuery* BRK_CALL Query(int src, int dst) override;
    int BRK_CALL AnyLinks(int src, int dst) override;

private:
    int m_flavor;
};

class SimLinkManager : public SimManagerObject<ILinkManager> {
public:
    explicit SimLinkManager(SimHost& host) : SimManagerObject(host) {}

    IRelation* BRK_CALL GetRelationNamed(const char* name) override;
    tLinkId BRK_CALL Add(int src, int dst, int flavor, void* data) override;
    tResult BRK_CALL Remove(tLinkId id) override;
    int BRK_CALL Get(tLinkId id, sLink* out) override;

    // Add and Remove, recorded as `kind` (see the header).
    tLinkId AddAs(const char* kind, int src, int dst, int flavor, const void* data);
    bool RemoveAs(const char* kind, tLinkId id);
};

void InstallLinkManager(SimHost& host);

}  // namespace sim

#endif
