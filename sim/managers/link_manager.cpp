#include "sim/managers/link_manager.h"

#include <cstring>
#include <vector>

#include "sim/managers/link_query.h"

namespace sim {

ILinkQuery* BRK_CALL SimRelation::Query(int src, int dst) { return SimLinkQuery::Make(Host(), m_flavor, src, dst); }

int BRK_CALL SimRelation::AnyLinks(int src, int dst) {
    for (const auto& link : Host().world.links) {
        if (World::LinkMatches(link, m_flavor, src, dst)) return 1;
    }
    return 0;
}

IRelation* BRK_CALL SimLinkManager::GetRelationNamed(const char* name) {
    const int flavor = name ? Host().world.FlavorNumber(name) : 0;
    if (flavor == 0) return nullptr;
    auto* relation = new SimRelation(Host(), flavor);
    relation->AddRef();
    return relation;
}

tLinkId BRK_CALL SimLinkManager::Add(int src, int dst, int flavor, void* data) {
    const LinkDataFormat format = Host().world.FlavorFormat(flavor);
    // Copy first: `data` may point into a link of the same world.
    std::vector<uint8_t> bytes;
    bool hasData = data != nullptr && format.kind != LinkDataKind::None;
    if (hasData) {
        const auto* begin = static_cast<const uint8_t*>(data);
        const std::size_t size =
            format.kind == LinkDataKind::Text ? std::strlen(static_cast<const char*>(data)) + 1 : format.bytes;
        bytes.assign(begin, begin + size);
    }
    WorldLink& link = Host().world.AddLink(flavor, src, dst);
    link.hasData = hasData;
    link.dataIsText = hasData && format.kind == LinkDataKind::Text;
    link.data = std::move(bytes);
    return link.id;
}

tResult BRK_CALL SimLinkManager::Remove(tLinkId id) { return Host().world.RemoveLink(id) ? kS_OK : kE_FAIL; }

int BRK_CALL SimLinkManager::Get(tLinkId id, sLink* out) {
    const WorldLink* link = Host().world.FindLink(id);
    if (link == nullptr || out == nullptr) return 0;
    FillLinkRecord(*link, *out);
    return 1;
}

void InstallLinkManager(SimHost& host) { host.InstallManager<SimLinkManager>(IID_ILinkManager); }

}  // namespace sim
