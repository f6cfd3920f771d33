// Choosing a "ScriptParams" link at random by weight.
//
// Each link counts as many times as its weight (see lib/links/link_weight.h) in a
// list where every link is put at the front, so the list holds the links in
// the reverse of the order the link set yields them. The random index into
// that list is drawn from the data service, and the chosen link is the
// list's entry there. The list is never built: its entries are found from
// running sums of the weights, so a weight of two billion costs nothing.
//
// The data service draws within a 32-bit signed bound, so an index can be
// at most INT32_MAX: the list can have at most 2^31 entries. When the sum of
// the weights exceeds that, each weight w becomes max(1, floor(w * (2^31 - n)
// / sum)), n being the number of links with a weight of at least 1; the
// scaled weights sum to at most 2^31, keep their proportions to within one
// entry, and every link with a positive weight stays possible. Below the
// bound, the choice is exactly the list's.
#ifndef BRACKLE_LIB_LINKS_WEIGHTED_LINKS_H
#define BRACKLE_LIB_LINKS_WEIGHTED_LINKS_H

#include <cstdint>
#include <vector>

#include "host/records.h"

// A random "ScriptParams" link from source to dest (0: any), chosen by
// weight; 0 when no link has a weight of at least 1 (then the data service
// is not asked). The out record (may be null) is written only when a link
// is chosen. Throws no_interface("ILinkSrv"), ("ILinkToolsSrv") or
// ("IDataSrv"), or std::out_of_range("vector [] access out of range") when
// the draw falls outside the list.
tLinkId GetAnyWeightedLink(int source, int dest, sLink* out);

// The weighted candidates, in the order the link set yielded them.
class cWeightedLinks {
public:
    // The list can hold at most this many entries (indices 0 to INT32_MAX).
    static constexpr uint64_t kListLimit = uint64_t{1} << 31;

    // Adds `weight` entries of `id` at the front; none for a weight below 1.
    void PutFirst(tLinkId id, int32_t weight);
    bool Empty() const { return m_links.empty(); }
    // Entries of the (possibly scaled) list.
    uint64_t ListLength() const;
    // The list's entry at `index`. REQUIRES: index < ListLength().
    tLinkId At(uint64_t index) const;
    // Draws an index in [0, ListLength() - 1] from the data service and
    // returns the entry there. REQUIRES: !Empty().
    tLinkId ChooseAtRandom() const;

private:
    struct Entry {
        tLinkId id;
        uint32_t weight;
    };
    // The weight `entry` has in the list (scaled when the sum is too large).
    uint64_t ListWeight(const Entry& entry) const;
    std::vector<Entry> m_links;
    uint64_t m_sum = 0;
};

#endif
