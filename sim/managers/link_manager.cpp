/*
 * Gives the module relations by flavor name and edits the world's list of links. A relation
 * carries a flavor number and reads the world at each call, so it sees links added after it was
 * made. The manager's Add and Remove go through AddAs and RemoveAs, which also put the change on
 * the timeline. Both describe the link while the world still has it: after an addition, before a
 * removal.
 */
#include "sim/managers/link_manager.h"

#include <memory>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/managers/link_query.h"

namespace sim {

namespace {

// How a link's data reads on the timeline: a text in double quotes, bytes
// in hex ("[01 00 00 00]"), "" for none.
std::string DescribeLinkData(const WorldLink& link) {
    // Tested first, so that no data reads as "" while a byte block of length 0 reads as "[]".
    if (!link.hasData) return "";
    if (link.dataIsText) return "\"" + link.Text() + "\"";
    std::string text = "[";
    // Two hex digits and the closing NUL take three of these four bytes.
    char byte[4];
    for (std::size_t i = 0; i < link.data.size(); ++i) {
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned>(link.data[i]));
        text += (i == 0 ? "" : " ") + std::string(byte);
    }
    return text + "]";
}

// Records a link the module added or removed (see the header).
void RecordLinkChange(SimHost& host, const char* kind, const WorldLink& link) {
    TimelineEvent event;
    event.kind = kind;
    event.object = link.source;
    event.text = host.world.FlavorName(link.flavor);
    event.value = link.id;
    event.args = {std::to_string(link.dest), DescribeLinkData(link)};
    host.timeline.Add(std::move(event));
}

}  // namespace

ILinkQuery* BRK_CALL SimRelation::Query(int src, int dst) {
    if (CalledAfterRelease("Query")) return nullptr;
    // Opened before Make, which takes the module's reference, so that the reference falls within
    // this operation.
    Ledger::OperationScope operation(Host().ledger, "IRelation", "Query");
    return SimLinkQuery::Make(Host(), m_flavor, src, dst);
}

int BRK_CALL SimRelation::AnyLinks(int src, int dst) {
    if (CalledAfterRelease("AnyLinks")) return 0;
    // Scans the live list and stops at the first match; no query is made, so the caller has
    // nothing to release.
    for (const auto& link : Host().world.links) {
        if (World::LinkMatches(link, m_flavor, src, dst)) return 1;
    }
    return 0;
}

IRelation* BRK_CALL SimLinkManager::GetRelationNamed(const char* name) {
    if (CalledAfterRelease("GetRelationNamed") || GivenFreedText("GetRelationNamed", {name})) return nullptr;
    // A null name and an unknown one both end up as 0 and share the exit below. The null test
    // there is needed because RecordUnknownFlavor takes a std::string, which cannot be built from
    // a null pointer.
    const int flavor = name ? Host().world.FlavorNumber(name) : 0;
    if (flavor == 0) {
        if (name != nullptr) RecordUnknownFlavor(Host(), "ILinkManager", name);
        return nullptr;
    }
    Ledger::OperationScope operation(Host().ledger, "ILinkManager", "GetRelationNamed");
    // Owned here until the module's reference is recorded (see AddRef).
    std::unique_ptr<SimRelation> relation(new SimRelation(Host(), flavor));
    relation->AddRef();
    return relation.release();
}

tLinkId BRK_CALL SimLinkManager::Add(int src, int dst, int flavor, void* data) {
    if (CalledAfterRelease("Add")) return 0;
    return AddAs("link-added", src, dst, flavor, data);
}

tLinkId SimLinkManager::AddAs(const char* kind, int src, int dst, int flavor, const void* data) {
    const LinkDataFormat format = Host().world.FlavorFormat(flavor);
    // Copy first: `data` may point into a link of the same world.
    std::vector<uint8_t> bytes;
    bool hasData = data != nullptr && format.kind != LinkDataKind::None;
    if (hasData) {
        const auto* begin = static_cast<const uint8_t*>(data);
        // Text is measured up to its NUL and copied with it, so "abc" takes 4 bytes. Other data
        // has no length of its own: the caller must supply at least format.bytes readable bytes.
        const std::size_t size =
            format.kind == LinkDataKind::Text ? std::strlen(static_cast<const char*>(data)) + 1 : format.bytes;
        bytes.assign(begin, begin + size);
    }
    WorldLink& link = Host().world.AddLink(flavor, src, dst);
    link.hasData = hasData;
    link.dataIsText = hasData && format.kind == LinkDataKind::Text;
    link.data = std::move(bytes);
    // Comes last because the event's description is built from hasData, dataIsText and data, which
    // are set just above.
    RecordLinkChange(Host(), kind, link);
    return link.id;
}

tResult BRK_CALL SimLinkManager::Remove(tLinkId id) {
    if (CalledAfterRelease("Remove")) return kE_FAIL;
    return RemoveAs("link-removed", id) ? kS_OK : kE_FAIL;
}

bool SimLinkManager::RemoveAs(const char* kind, tLinkId id) {
    const WorldLink* link = Host().world.FindLink(id);
    if (link == nullptr) return false;
    // Recorded first, since the pointer refers to the world's own link and cannot be relied on
    // once RemoveLink has run.
    RecordLinkChange(Host(), kind, *link);
    Host().world.RemoveLink(id);
    return true;
}

int BRK_CALL SimLinkManager::Get(tLinkId id, sLink* out) {
    if (CalledAfterRelease("Get")) return 0;
    const WorldLink* link = Host().world.FindLink(id);
    // A missing link and a null record give the same answer, and nothing is written in either
    // case.
    if (link == nullptr || out == nullptr) return 0;
    FillLinkRecord(*link, *out);
    return 1;
}

void InstallLinkManager(SimHost& host) { host.InstallManager<SimLinkManager>(IID_ILinkManager); }

}  // namespace sim
