/*
 * Walks the links that matched a flavor and two ends, as a list of ids fixed at construction, and
 * holds the helpers for link records, data addresses and unknown flavor names. Link and Data look
 * the current id up in the world at each call, so a removed link is noticed and no pointer to a
 * link is kept. Done and ID go by the position alone.
 */
#include "sim/managers/link_query.h"

#include <memory>

namespace sim {

SimLinkQuery::SimLinkQuery(SimHost& host, int flavor, int source, int dest) : SimComObject(host, Lifetime::Transient) {
    for (const auto& link : host.world.links) {
        if (World::LinkMatches(link, flavor, source, dest)) m_ids.push_back(link.id);
    }
}

ILinkQuery* SimLinkQuery::Make(SimHost& host, int flavor, int source, int dest) {
    // Owned here until the module's reference is recorded (see AddRef).
    std::unique_ptr<SimLinkQuery> query(new SimLinkQuery(host, flavor, source, dest));
    query->AddRef();
    return query.release();
}

// Called from Next and not from the reading methods, so removing the current link does not move
// the walk by itself. With ids 4, 7 and 9 and link 7 removed, Next from 4 passes 7 and stops at 9.
void SimLinkQuery::SkipRemoved() {
    while (m_position < m_ids.size() && Host().world.FindLink(m_ids[m_position]) == nullptr) ++m_position;
}

int BRK_CALL SimLinkQuery::Done() {
    if (CalledAfterRelease("Done")) return 1;
    return m_position >= m_ids.size() ? 1 : 0;
}

tResult BRK_CALL SimLinkQuery::Link(sLink* out) {
    if (CalledAfterRelease("Link")) return kE_FAIL;
    if (out == nullptr || m_position >= m_ids.size()) return kE_FAIL;
    const WorldLink* link = Host().world.FindLink(m_ids[m_position]);
    // The current link was removed: this fails although Done still answers 0, and the caller has
    // to call Next to go on.
    if (link == nullptr) return kE_FAIL;
    FillLinkRecord(*link, *out);
    return kS_OK;
}

tLinkId BRK_CALL SimLinkQuery::ID() {
    if (CalledAfterRelease("ID")) return 0;
    return m_position < m_ids.size() ? m_ids[m_position] : 0;
}

void* BRK_CALL SimLinkQuery::Data() {
    if (CalledAfterRelease("Data")) return nullptr;
    if (m_position >= m_ids.size()) return nullptr;
    WorldLink* link = Host().world.FindLink(m_ids[m_position]);
    return link == nullptr ? nullptr : LinkDataAddress(*link);
}

tResult BRK_CALL SimLinkQuery::Next() {
    if (CalledAfterRelease("Next")) return kE_FAIL;
    // The test keeps the position at the end, so further calls there change nothing and still
    // answer kS_OK.
    if (m_position < m_ids.size()) ++m_position;
    SkipRemoved();
    return kS_OK;
}

void RecordUnknownFlavor(SimHost& host, const char* asker, const std::string& name) {
    TimelineEvent event;
    event.kind = "unknown-flavor";
    const LedgerDelivery& delivery = host.ledger.Delivery();
    event.object = delivery.what != LedgerDelivery::What::None ? delivery.object : 0;
    event.text = name;
    event.args.push_back(asker);
    // Compared as a std::string, by content, so the caller need not pass one particular pointer.
    if (std::string(asker) == "ILinkToolsSrv") {
        host.timeline.Hold(std::move(event));
    } else {
        host.timeline.Add(std::move(event));
    }
}

void TakeUnknownFlavorAsEvery(SimHost& host, int flavor) {
    // Returns before TakeHeld, so a query with a real flavor leaves the held record untouched.
    if (flavor != 0) return;
    TimelineEvent held = host.timeline.TakeHeld();
    if (held.kind.empty()) return;
    // A held record of another kind is added unchanged; it has already been taken, so dropping it
    // here would lose it.
    if (held.kind == "unknown-flavor") held.args.push_back(kTakenAsEveryFlavor);
    host.timeline.Add(std::move(held));
}

void FillLinkRecord(const WorldLink& link, sLink& out) {
    out.sourceObj = link.source;
    out.destObj = link.dest;
    // The record's field gets 16 bits, so a flavor number must fit in int16_t to arrive whole.
    out.kind = static_cast<int16_t>(link.flavor);
}

void* LinkDataAddress(WorldLink& link) {
    // An empty vector's data() may be null, which the caller would read as a link without data.
    static uint8_t noBytes[1] = {0};
    if (!link.hasData) return nullptr;
    return link.data.empty() ? noBytes : link.data.data();
}

}  // namespace sim
