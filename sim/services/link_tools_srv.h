// The link-tools service: flavor numbers by name, and one link's record or
// data by id.
//
// - LinkKindNamed: the flavor's number (names without regard to case), 0
//   when no flavor has that name (0 also stands for "any flavor" in link
//   queries: the host does not tell the two apart); a name no flavor has
//   is recorded on the timeline (RecordUnknownFlavor).
// - LinkGet: fills the record and answers S_OK; an unknown id leaves the
//   record as it was and answers E_FAIL.
// - LinkGetData: text data reads as a text value (host-allocated copy up to
//   its first NUL); other data of exactly 4 bytes reads as an integer
//   (little-endian); anything else, a link without data, an unknown id or a
//   field name (links here have no fields) leaves the value undefined. Only
//   the text case answers with an allocation.
#ifndef BRACKLE_SIM_SERVICES_LINK_TOOLS_SRV_H
#define BRACKLE_SIM_SERVICES_LINK_TOOLS_SRV_H

#include <string>
#include <vector>

#include "host/services/link_tools_srv.h"
#include "sim/com_object.h"

namespace sim {

class SimLinkToolsSrv : public SimComObject<ILinkToolsSrv> {
public:
    explicit SimLinkToolsSrv(SimHost& host) : SimComObject(host, Lifetime::HostOwned) {}

    int BRK_CALL LinkKindNamed(const char* name) override;
    tResult BRK_CALL LinkGet(tLinkId id, sLink& out) override;
    tResult BRK_CALL LinkGetData(sMultiParm& out, tLinkId id, const char* field) override;

    // Names asked of LinkKindNamed, in order (null asked as "(null)").
    std::vector<std::string> namesAsked;
};

void InstallLinkToolsSrv(SimHost& host);

}  // namespace sim

#endif
