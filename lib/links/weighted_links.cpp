#include "lib/links/weighted_links.h"

#include <cassert>

#include "host/multi_parm.h"
#include "lib/links/detail/link_candidates.h"
#include "lib/links/link_services.h"
#include "lib/links/link_weight.h"

void cWeightedLinks::PutFirst(tLinkId id, int32_t weight) {
    if (weight < 1) return;
    m_links.push_back(Entry{id, static_cast<uint32_t>(weight)});
    m_sum += static_cast<uint32_t>(weight);
}

uint64_t cWeightedLinks::ListWeight(const Entry& entry) const {
    if (m_sum <= kListLimit) return entry.weight;
    const uint64_t count = m_links.size();
    if (count >= kListLimit) return 1;
    // weight < 2^31 and (limit - count) <= 2^31: the product fits 64 bits.
    const uint64_t scaled = entry.weight * (kListLimit - count) / m_sum;
    return scaled == 0 ? 1 : scaled;
}

uint64_t cWeightedLinks::ListLength() const {
    if (m_sum <= kListLimit) return m_sum;
    uint64_t length = 0;
    for (const Entry& entry : m_links) length += ListWeight(entry);
    // Only with 2^31 links or more can the scaled sum pass the limit; the
    // entries past it are then out of reach.
    return length < kListLimit ? length : kListLimit;
}

tLinkId cWeightedLinks::At(uint64_t index) const {
    assert(index < ListLength());
    // The front of the list holds the link added last.
    for (auto it = m_links.rbegin(); it != m_links.rend(); ++it) {
        const uint64_t weight = ListWeight(*it);
        if (index < weight) return it->id;
        index -= weight;
    }
    return 0;
}

tLinkId cWeightedLinks::ChooseAtRandom() const {
    assert(!Empty());
    const uint64_t length = ListLength();
    const int index = DrawRandomIndex(static_cast<int>(length - 1));
    if (static_cast<uint32_t>(index) >= length) ThrowCandidateOutOfRange();
    return At(static_cast<uint32_t>(index));
}

tLinkId GetAnyWeightedLink(int source, int dest, sLink* out) {
    cLinkServices services;
    const int flavor = services.FlavorNumber("ScriptParams");
    // Declared so that they go in this order: the value, the set, the list.
    cWeightedLinks candidates;
    linkset links;
    services.link->GetAll(links, flavor, source, dest);
    cMultiParm data;
    for (; links.AnyLinksLeft(); links.query->Next()) {
        const tLinkId id = links.query->ID();
        // The read requires an empty value; release the previous link's text.
        data.Unset();
        services.tools->LinkGetData(data, id, nullptr);
        candidates.PutFirst(id, LinkWeightFromText(static_cast<const char*>(data)));
    }
    if (candidates.Empty()) return 0;
    const tLinkId chosen = candidates.ChooseAtRandom();
    if (chosen != 0 && out != nullptr) services.tools->LinkGet(chosen, *out);
    return chosen;
}
