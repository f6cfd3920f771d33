// The link service: link sets, single-link lookups and broadcasts along
// links, over the world's links.
//
// - GetAll hands out a link query over the matching links (world order,
//   ascending id), or leaves the set empty (null) when no link matches.
// - GetOne answers the first matching link in world order, 0 when none.
// - BroadcastOnAllLinks records one "broadcast" timeline event (object: the
//   sender; text: the message; value: the flavor number; flavor: its name,
//   "" for 0 and for a number no flavor has; args: the data
//   value's description, then each destination reached, in world order)
//   and answers the number of links the message went along. With script
//   instances on the host the message is then delivered to each
//   destination's scripts in that order, sent by the object.
#ifndef BRACKLE_SIM_SERVICES_LINK_SRV_H
#define BRACKLE_SIM_SERVICES_LINK_SRV_H

#include "host/services/link_srv.h"
#include "sim/com_object.h"

namespace sim {

class SimLinkSrv : public SimComObject<ILinkSrv> {
public:
    explicit SimLinkSrv(SimHost& host) : SimComObject(host, Lifetime::HostOwned) {}

    linkset& BRK_CALL GetAll(linkset& result, int flavor, int src, int dst) override;
    tLinkId& BRK_CALL GetOne(tLinkId& result, int flavor, int src, int dst) override;
    int BRK_CALL BroadcastOnAllLinks(const int& obj, const char* message, int flavor, const sMultiParm& data) override;
};

void InstallLinkSrv(SimHost& host);

}  // namespace sim

#endif
