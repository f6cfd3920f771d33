/*
 * Translates flavor names to numbers and reads single links by id out of the world. The two link
 * readers share one pattern: find the link, fail with kE_FAIL if it is missing, else fill the
 * caller's record. Name lookups also leave a trace in namesAsked, whether or not the name is
 * known.
 */
#include "sim/services/link_tools_srv.h"

#include <string>

#include "sim/managers/link_query.h"

namespace sim {

int BRK_CALL SimLinkToolsSrv::LinkKindNamed(const char* name) {
    if (CalledAfterRelease("LinkKindNamed") || GivenFreedText("LinkKindNamed", {name})) return 0;
    namesAsked.push_back(name ? name : "(null)");
    if (name == nullptr) return 0;
    const int number = Host().world.FlavorNumber(name);
    // The answer 0 reads as "every flavor" in the link service's queries:
    // a trap the timeline shows where it is set.
    if (number == 0) RecordUnknownFlavor(Host(), "ILinkToolsSrv", name);
    return number;
}

tResult BRK_CALL SimLinkToolsSrv::LinkGet(tLinkId id, sLink& out) {
    if (CalledAfterRelease("LinkGet")) return kE_FAIL;
    const WorldLink* link = Host().world.FindLink(id);
    if (link == nullptr) return kE_FAIL;
    FillLinkRecord(*link, out);
    return kS_OK;
}

tResult BRK_CALL SimLinkToolsSrv::LinkGetData(sMultiParm& out, tLinkId id, const char* field) {
    if (CalledAfterRelease("LinkGetData") || GivenFreedText("LinkGetData", {field})) return kE_FAIL;
    Ledger::OperationScope operation(Host().ledger, "ILinkToolsSrv", "LinkGetData");
    // The record is made undefined before any check, so each later failure return leaves it that
    // way; type is set only once a value is in place.
    out.bits = 0;
    out.type = kMT_Undef;
    const WorldLink* link = Host().world.FindLink(id);
    if (link == nullptr || field != nullptr || !link->hasData) return kE_FAIL;
    if (link->dataIsText) {
        out.psz = Host().AllocText(link->Text());
        if (out.psz == nullptr) return kE_FAIL;
        out.type = kMT_String;
        return kS_OK;
    }
    if (link->data.size() == 4) {
        uint32_t value = 0;
        // Goes from the last byte to the first, so byte 0 ends up lowest: bytes 44, 1, 0, 0 give
        // 0, 0, 1, then 256 + 44 = 300.
        for (int i = 3; i >= 0; --i) value = (value << 8) | link->data[static_cast<std::size_t>(i)];
        out.bits = value;
        out.type = kMT_Int;
        return kS_OK;
    }
    return kE_FAIL;
}

void InstallLinkToolsSrv(SimHost& host) { host.InstallService<SimLinkToolsSrv>(IID_ILinkToolsScriptService); }

}  // namespace sim
